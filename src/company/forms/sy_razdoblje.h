#pragma once

#include <company/engine/postingperiod.h>

#include <common/forms/workform.h>

#include <functional>

namespace zorvu::common {
class DateInput;
}

namespace zorvu::company {

// The posting-period change of the open company: two dates and "&Zapamti promjenu?".
class sy_razdoblje : public common::WorkForm
{
    Q_OBJECT

public:
    // `changed` runs after an accepted change.
    explicit sy_razdoblje(QWidget *parent = nullptr, std::function<void()> changed = {});

    // Checks the user's period right and read right and that DCFG can be read, then shows
    // the dialog modally. `changed` runs after an accepted change (the status panels).
    static void Form_Init(QWidget *parent = nullptr, const std::function<void()> &changed = {});

    void ShowStoredPeriod();
    void ApplyPeriodChange();

protected:
    void onOk() override { ApplyPeriodChange(); }
    void onActivate() override { ShowStoredPeriod(); }

private:
    common::DateInput *tdbd_dcfg_firma_rod;
    common::DateInput *tdbd_dcfg_firma_rdo;
    std::function<void()> m_changed;
    // The stored period as the dialog last read it: what remembering checks against.
    StoredPeriod m_shown;
};

// Registers "sy_razdoblje.Form_Init" in the entry registry; `changed` refreshes the main
// window's company state after a change.
void installPeriodEntries(QWidget *parent, const std::function<void()> &changed);

} // namespace zorvu::company
