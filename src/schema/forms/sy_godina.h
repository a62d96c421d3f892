#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace zorvu::common {
class DateInput;
class TextInput;
class sy_ctrla;
} // namespace zorvu::common

namespace zorvu::schema {

// The business-year change of the open company: the year, its range (administrators only)
// and "&Zapamti promjenu?"; a never-used year gets its tables when table checking is off.
class sy_godina : public QDialog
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
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void stepYear(int step);
    void restoreRange();

    QTabWidget *TabOne1;
    common::TextInput *tdbt_dcfg_firma_god;
    QPushButton *cmdb_dcfg_firma_god_minus;
    QPushButton *cmdb_dcfg_firma_god_plus;
    QCheckBox *chkb_krit_save;
    QLineEdit *tdbt_fgod_god;
    common::DateInput *tdbd_fgod_godrod;
    common::DateInput *tdbd_fgod_godrdo;
    QPushButton *cmdb_uredu;
    QPushButton *cmdb_odustani;
    QProgressBar *ProgressBar1;
    common::sy_ctrla *CtrlArray;

    // The open company's range when the dialog opened, given back on Cancel.
    QString m_keptFrom;
    QString m_keptTo;
    bool m_applied = false;
    std::function<void()> m_changed;
};

// Registers "sy_godina.Form_Init" in the entry registry; `changed` refreshes the main
// window's company state after a change.
void installBusinessYearEntries(QWidget *parent, const std::function<void()> &changed);

} // namespace zorvu::schema
