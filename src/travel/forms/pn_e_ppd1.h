#pragma once

#include <common/forms/recordeditor.h>

#include <optional>

namespace zorvu::travel {

// The editor of one trip (PNEP): the employee's name and the route's places beside their
// codes, the trip date carried into the departure and return dates, the route's distance
// while none is typed, three code lists, and the trip's checks before the save.
class pn_e_ppd1 : public common::RecordEditor
{
    Q_OBJECT

public:
    // `filterEmployee`: the employee the trip list is filtered on, which a new trip proposes.
    pn_e_ppd1(core::Recordset &prsPNEP, std::optional<qint64> filterEmployee,
              QWidget *parent = nullptr);

    // Copy of the current trip as a new one; on an empty list an empty new trip.
    int Stavka_Clone(core::Recordset &prsPNEP);

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;

private:
    void employeeChanged();
    void dateChanged();
    void routeChanged();

    core::Recordset &m_trips;
    std::optional<qint64> m_filterEmployee;
};

} // namespace zorvu::travel
