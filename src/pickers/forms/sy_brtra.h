#pragma once

#include <pickers/engine/pickerrules.h>
#include <pickers/engine/transactionlayout.h>

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <QPointer>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;

namespace zorvu::common {
class DataGrid;
class DataGridDisplayRules;
class syLibClsPopUpMenu;
} // namespace zorvu::common

namespace zorvu::pickers {

class sy_find;

// The transaction picker: a grid over the caller's rows of documents or document lines, laid
// out for the list code, with a filter box on the sorted column, a sort choice, the find
// dialog, row marks and, for open items, the invoice-number correction; a pick writes the
// mapped fields into the calling form and closes. It borrows the recordset: it sorts,
// filters, moves and marks it and never closes it.
class sy_brtra : public common::WorkForm
{
    Q_OBJECT

public:
    // The one entry: opens the picker modally and returns when it has closed. After a pick the
    // caller's mapped controls hold the row's values; nothing else is sent to the caller.
    // The field map's control names are compared exactly and its indexes are not used.
    static void LookUpTra(const QString &pvarLookUpID, core::Recordset &pvarRS, QWidget *pvarForm,
                          const FieldMap &pvarArrVarField);

    sy_brtra(const QString &listCode, core::Recordset &rs, QWidget *callerForm,
             const FieldMap &fieldMap, QWidget *parent = nullptr);
    ~sy_brtra() override;

    const QString &listCode() const { return m_listCode; }
    core::Recordset &recordset() const { return *m_rs; }
    common::DataGrid *grid() const { return m_grid; }
    QToolBar *toolBar() const { return m_toolBar; }
    QLineEdit *filterBox() const { return m_filter; }
    QComboBox *sortChoice() const { return m_sort; }
    common::syLibClsPopUpMenu *popupMenu() const { return m_popup; }
    QAction *toolAction(const QString &key) const;
    bool picked() const { return m_picked; }
    bool notFound() const { return m_notFound; }
    // Where the window was placed, twips.
    const TransactionWindowRect &placement() const { return m_placement; }

    // The picker's operations.
    void Record_Pick();
    void Record_Find();
    void Sort_ByColumn(int column);
    void Seek_Prefix(const QString &text);
    void Record_Mark();
    void Record_Unmark();
    void Records_MarkAll();
    void Records_UnmarkAll();
    void PopUpMenu1_ItemClick(const QString &sItemKey);
    void toolbarClicked(const QString &key);

protected:
    void onOk() override {}
    void onCancel() override;
    void onActivate() override;
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void buildPopupMenu();
    void runLayout();
    void placeWindow();
    void focusGrid();
    void sortChoiceSelected(int index);
    void filterTextChanged(const QString &text);
    QString sortedField() const;
    void markRows(bool all, bool marked);
    void correctInvoice();

    QString m_listCode;
    QPointer<core::Recordset> m_rs;
    QPointer<QWidget> m_caller;
    FieldMap m_fieldMap;

    QToolBar *m_toolBar = nullptr;
    QLineEdit *m_filter = nullptr;
    QComboBox *m_sort = nullptr;
    common::DataGrid *m_grid = nullptr;
    common::syLibClsPopUpMenu *m_popup = nullptr;
    std::unique_ptr<common::DataGridDisplayRules> m_cells;
    std::unique_ptr<sy_find> m_find;
    TransactionGridPlan m_plan;
    TransactionWindowRect m_placement;

    bool m_notFound = false;
    bool m_picked = false;
    bool m_closing = false;
    bool m_loading = true;
};

} // namespace zorvu::pickers
