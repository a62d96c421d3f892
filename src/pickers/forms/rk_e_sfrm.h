#pragma once

#include <pickers/engine/layouteditor.h>

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <QPointer>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common {
class DataGrid;
class syLibClsPopUpMenu;
} // namespace zorvu::common

namespace zorvu::pickers {

// The grid column-layout editor: a grid's columns as rows of a small table the user adds
// to, changes, deletes and reorders; saved as the grid's layout in SFRM under a layout key
// and applied to the grid at once. "Inicijalizacija" deletes the saved layout, so the grid
// shows its built-in columns when it is next built.
class rk_e_sfrm : public common::WorkForm
{
    Q_OBJECT

public:
    // The one entry: makes sure of SFRM ("Otvaranje baze podataka nije uspjelo!" when it
    // cannot) and opens the editor modally on `pvar_tdbg`'s columns. The fields offered are
    // those of `pvar_table`, or of the key itself when it is empty. Columns on `withheld`
    // fields (those a user right hides from the user) are neither shown nor offered.
    static void Form_Init(const QString &pvar_sif, common::DataGrid *pvar_tdbg,
                          const QString &pvar_table, QWidget *parent = nullptr,
                          const QStringList &withheld = {});

    rk_e_sfrm(const QString &key, common::DataGrid *target, const QString &table,
              QWidget *parent = nullptr, const QStringList &withheld = {});
    ~rk_e_sfrm() override;

    core::Recordset &workSet() { return m_workSet; }
    common::DataGrid *grid() const { return m_grid; }
    common::syLibClsPopUpMenu *popupMenu() const { return m_popup; }

    void Layout_Prepare();
    void Layout_Save();
    void Layout_Reset();
    void Editor_Close();
    void Row_Add();
    void Row_Edit();
    void Row_Delete();
    void Row_MoveUp();
    void Row_MoveDown();

protected:
    void onOk() override { Layout_Save(); }
    void onCancel() override { Editor_Close(); }
    void onActivate() override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void popupClicked(const QString &key);
    // The inner height that makes the window as tall as the main window less a margin; 0 when
    // the main window's height is not known.
    int pinnedHeight() const;
    void focusGrid();
    // Runs a write of the stored layout; on success applies it to the grid and closes, on
    // failure logs and shows it and stays open.
    void finishWrite(const QString &procedure,
                     const std::function<core::Status(core::SyLibClsDataBase &)> &write);

    QString m_key;
    QPointer<common::DataGrid> m_target;
    QString m_table;
    QStringList m_withheld;
    // The withheld columns as the stored layout (else the grid) has them, saved back unchanged.
    WithheldRows m_withheldRows;
    core::Recordset m_workSet;
    common::DataGrid *m_grid = nullptr;
    common::syLibClsPopUpMenu *m_popup = nullptr;
    bool m_sized = false;
};

} // namespace zorvu::pickers
