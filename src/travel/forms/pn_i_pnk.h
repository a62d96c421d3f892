#pragma once

#include "travelreportwindow.h"

#include <travel/engine/orderlists.h>

#include <core/engine/recordset.h>

namespace zorvu::travel {

// "Putni nalozi - ispis knjige putnih naloga": the book of travel orders of a period by the
// date of the entry's kind, narrowed by person, vehicle and route under "=".
class pn_i_pnk : public TravelReportWindow
{
    Q_OBJECT

public:
    explicit pn_i_pnk(PeriodKind kind, QWidget *parent = nullptr);
    ~pn_i_pnk() override;

    // Makes sure of the employees and the working year's orders, then shows the form.
    static void Form_Init(int pvar_raz_tip, QWidget *parent = nullptr);

    PeriodKind kind() const { return m_kind; }
    core::Recordset &orders() { return m_orders; }
    // The criteria the last selection ran with.
    const BookCriteria &criteria() const { return m_criteria; }

protected:
    [[nodiscard]] core::Status LoadData() override;
    bool dataSelected() const override { return m_orders.isOpen(); }
    void PrintPageBlock() override;
    [[nodiscard]] core::Status PrintBody() override;

private:
    BookCriteria criteriaOfPanel() const;

    PeriodKind m_kind;
    BookCriteria m_criteria;
    core::Recordset m_orders;
};

} // namespace zorvu::travel
