#pragma once

#include <admin/engine/documentkinds.h>

#include <schema/engine/documentkindrow.h>

#include <common/forms/workform.h>

#include <optional>

class QLineEdit;
class QTabWidget;

namespace zorvu::admin {

// "Postavke...": the settings of one document kind, its row of DOBR (and, for KAL, the four
// names of additional dependent costs of DCFG). One tab per known kind; only the tab of the
// kind it was opened with shows. OK saves the row (added when missing) and the names in one
// transaction and closes; a refused or failed save is shown and the dialog stays open with
// what was typed. Cancel and the close box save nothing.
class rk_e_set : public common::WorkForm
{
    Q_OBJECT

public:
    explicit rk_e_set(const QString &kindCode, QWidget *parent = nullptr);

    // The entry: the user's read right, the tables FISP, PJED, RISP, DOBR, DCFG and VAGADVAG
    // made sure of ("Otvaranje baze podataka nije uspjelo!" otherwise), then the dialog shows
    // modally. A caller that needs the new settings reads the row again afterwards. The
    // dialog's result, or -1 when it did not open.
    static int Form_Init(const QString &kindCode);

    const QString &kindCode() const { return m_kindCode; }

    // Reads the kind's row and the cost names into the inputs; a read that fails leaves them
    // empty.
    void LoadSettings();
    // Checks and saves the inputs of the kind's tab; false, the dialog left as it stands, when
    // a value is refused or the save fails (both shown).
    bool SaveSettings();

    // The four code pickers, placed under the input they fill.
    void PickBusinessUnit(QLineEdit *input);
    void PickDocumentType(QLineEdit *input);
    void PickText(QLineEdit *input);
    void PickLedgerDocumentType(QLineEdit *input);

protected:
    void onOk() override;
    void onActivate() override;
    void layOutFrames() override;

private:
    void showKindTab();
    void attachPickers();
    void fillLists();
    void clearInputs();
    void pick(QLineEdit *input, const QString &listCode);
    DocumentKindSettings settingsFromInputs() const;
    CostNames costNamesTyped() const;

    QString m_kindCode;
    QTabWidget *m_tabs = nullptr;
    std::optional<schema::DocumentKindRow> m_row; // as read; nothing when it could not be read
    std::optional<CostNames> m_costNamesShown;    // nothing when DCFG had no row
};

} // namespace zorvu::admin
