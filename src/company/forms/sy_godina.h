#pragma once

#include <common/forms/workform.h>

#include <functional>

class QProgressBar;

namespace zorvu::common {
class DateInput;
class TextInput;
} // namespace zorvu::common

namespace zorvu::company {

// The business-year change of the open company: the year, its range (administrators only)
// and "&Zapamti promjenu?"; a never-used year gets its tables when table checking is off.
class sy_godina : public common::WorkForm
{
    Q_OBJECT

public:
    // `changed` runs after an accepted change.
    explicit sy_godina(QWidget *parent = nullptr, std::function<void()> changed = {});

    // Checks the read right and makes sure of DCFG and the current year's PDVN and FGOD,
    // then shows the dialog modally. `changed` runs after an accepted change (the status
    // panels).
    static void Form_Init(QWidget *parent = nullptr, const std::function<void()> &changed = {});

    // The remembered year and its range.
    void ShowStoredYear();
    // The range of the year in the year input.
    void ShowYearRange();
    // OK: checks, switches the open company's year, stores it when asked, makes the tables.
    void ApplyYearChange();
    // Cancel: the range shown last is taken back from the open company.
    void CloseDialog();

protected:
    void onOk() override { ApplyYearChange(); }
    void onCancel() override { CloseDialog(); }
    void onActivate() override { ShowStoredYear(); }

private:
    void stepYear(int step);

    common::TextInput *tdbt_dcfg_firma_god;
    common::DateInput *tdbd_fgod_godrod;
    common::DateInput *tdbd_fgod_godrdo;
    QProgressBar *ProgressBar1;

    // The open company's range when the dialog opened, given back on Cancel.
    QString m_keptFrom;
    QString m_keptTo;
    std::function<void()> m_changed;
};

// Registers "sy_godina.Form_Init" in the entry registry; `changed` refreshes the main
// window's company state after a change.
void installBusinessYearEntries(QWidget *parent, const std::function<void()> &changed);

} // namespace zorvu::company
