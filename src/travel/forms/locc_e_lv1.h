#pragma once

#include <common/forms/recordeditor.h>

#include <optional>
#include <vector>

namespace zorvu::travel {

// The locco list's filters, which a new drive starts from.
struct LoccoFilters
{
    std::optional<qint64> employee;
    std::optional<QString> vehicle;
};

// The editor of one locco drive (LOCC): the employee's name beside the number, the hours
// between the two times, the odometer, kilometre and amount chain, and in add mode the
// vehicle's previous drive as the proposal.
class locc_e_lv1 : public common::RecordEditor
{
    Q_OBJECT

public:
    locc_e_lv1(core::Recordset &prsLOCC, const LoccoFilters &filters, QWidget *parent = nullptr);

    int Isprava_Add(core::Recordset &prsLOCC) { return Stavka_Add(prsLOCC); }
    int Isprava_Edit(core::Recordset &prsLOCC) { return Stavka_Edit(prsLOCC); }
    // The hours between the two times into the hours input.
    void Obracun_sati();

protected:
    core::Validation validate() const override;
    void clearInputs() override;

private:
    void employeeChanged();
    void vehicleChanged();
    void startChanged();
    void endChanged();
    void kmChanged();
    void rateChanged();
    void setHours(const std::optional<core::Decimal> &hours);
    void setEnd(const core::Decimal &end);
    void recountAmount();

    core::Recordset &m_drives;
    LoccoFilters m_filters;
    bool m_settingEnd = false;
    bool m_settingHours = false;
};

} // namespace zorvu::travel
