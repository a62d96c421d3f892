#pragma once

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace zorvu::common {
class DataGrid;
}

namespace zorvu::joppd {

// Page B of the register's current form: its rows in a work list, added, inserted, edited,
// deleted and cloned there, and written back with page A and the counts by the save. Every
// change of the work list marks it changed, so closing asks before the work is lost.
class joppd_e_obr1_strb1 : public common::WorkForm
{
    Q_OBJECT

public:
    // The work list is loaded before the window is made; `work` is handed over.
    // `asRead`: the stored rows as the work list was read from them, which the save checks.
    joppd_e_obr1_strb1(core::Recordset &forms, std::unique_ptr<core::Recordset> work, bool edit,
                       QWidget *parent = nullptr,
                       std::optional<std::vector<core::RowSnapshot>> asRead = std::nullopt);
    ~joppd_e_obr1_strb1() override;

    // The register's entries: the form's rows loaded, the list modally. Nothing without a
    // current form; a work list that cannot be built or loaded is reported and the list
    // stays closed.
    static int Obrazac_Edit(core::Recordset &forms, core::Recordset &pageB,
                            QWidget *parent = nullptr);
    static int Obrazac_View(core::Recordset &forms, core::Recordset &pageB,
                            QWidget *parent = nullptr);

    core::Recordset &workList() { return *m_work; }
    common::DataGrid *grid() const { return m_grid; }
    QToolBar *toolBar() const { return m_toolBar; }
    bool isChanged() const;

    // Writes the rows, page A and the counts and closes; in view mode only closes. False,
    // the window open, after a failure.
    bool Pohrani();
    // Esc, Shift+F10 and "&Odustni": asks before changes are lost.
    void Obrazac_Close();

    void Stavka_Add();
    void Stavka_Ins();
    void Stavka_Edit();
    void Stavka_Del();
    // Copies the selected row into a form the user picks; `clear` zeroes its amounts.
    void Stavka_Clone(bool clear);

protected:
    void onOk() override { Pohrani(); }
    void onCancel() override { Obrazac_Close(); }
    void onActivate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void toolbarClicked(const QString &key);
    void toggleFilter();
    void setChanged(bool changed);
    void afterEditor(int result);
    void layOut();

    core::Recordset &m_forms;
    std::unique_ptr<core::Recordset> m_work;
    bool m_edit;
    std::optional<std::vector<core::RowSnapshot>> m_asRead;
    bool m_activated = false;
    bool m_placed = false;
    QToolBar *m_toolBar = nullptr;
    QGroupBox *m_header = nullptr;
    QGroupBox *m_rows = nullptr;
    common::DataGrid *m_grid = nullptr;
    QCheckBox *m_changed = nullptr;
    QList<QPushButton *> m_buttons;
};

// Registers "joppd_e_obr1_strb1.Obrazac_Edit" and "…Obrazac_View" (the register's list and
// page B recordsets) and "joppd_e_obr1_strb93.Form_Init" (identifier and date).
void installPageBEntries();

} // namespace zorvu::joppd
