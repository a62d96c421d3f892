#pragma once

#include "travelreportwindow.h"

#include <travel/engine/costsets.h>

class QProgressBar;

namespace zorvu::travel {

// "Putni nalozi - ispis putnih naloga po osobaba" of the per diems, travel and other costs per
// person: three work sets gathered from the working year's orders, printed person by person.
class pn_i_dneoso : public TravelReportWindow
{
    Q_OBJECT

public:
    explicit pn_i_dneoso(QWidget *parent = nullptr);
    ~pn_i_dneoso() override;

    static void Form_Init(QWidget *parent = nullptr);

    CostWorkSets &workSets() { return m_sets; }
    QProgressBar *progressBar() const { return m_progress; }

protected:
    bool personRange() const override { return true; }
    [[nodiscard]] core::Status LoadData() override;
    bool dataSelected() const override { return m_sets.filled(); }
    void PrintPageBlock() override;
    [[nodiscard]] core::Status PrintBody() override;

private:
    CostCriteria m_criteria;
    CostWorkSets m_sets;
    QProgressBar *m_progress = nullptr;
};

} // namespace zorvu::travel
