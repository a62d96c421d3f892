#pragma once

#include "travelreportwindow.h"

#include <travel/engine/orderlists.h>

#include <core/engine/recordset.h>

namespace zorvu::travel {

// "Putni nalozi - ispis putnih naloga po osobaba": the travel orders of a person range and
// period, detailed (with the optional JOPPD line) or one line per person.
class pn_i_pno : public TravelReportWindow
{
    Q_OBJECT

public:
    explicit pn_i_pno(PeriodKind kind, QWidget *parent = nullptr);
    ~pn_i_pno() override;

    static void Form_Init(int pvar_raz_tip, QWidget *parent = nullptr);

    core::Recordset &orders() { return m_orders; }
    const PersonListCriteria &criteria() const { return m_criteria; }

protected:
    bool personRange() const override { return true; }
    [[nodiscard]] core::Status LoadData() override;
    bool dataSelected() const override { return m_orders.isOpen(); }
    void PrintPageBlock() override;
    [[nodiscard]] core::Status PrintBody() override;

private:
    PeriodKind m_kind;
    PersonListCriteria m_criteria;
    core::Recordset m_orders;
};

} // namespace zorvu::travel
