#pragma once

#include <pickers/engine/pickerlayout.h>
#include <pickers/engine/pickerplacement.h>
#include <pickers/engine/pickerrules.h>
#include <pickers/engine/pickerupkeep.h>

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <QIcon>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QToolBar;
class QToolButton;

namespace zorvu::common {
class DataGrid;
struct DataGridColumn;
class DataGridDisplayRules;
class syLibClsPopUpMenu;
} // namespace zorvu::common

namespace zorvu::pickers {

class sy_find;

// The code-list picker: a grid over the caller's recordset, laid out for the list code, with
// the filter row, sorting, the find dialog and the column-layout editor; a pick writes the
// mapped fields into the calling form and closes. It borrows the recordset: it sorts,
// filters and moves it and never closes it.
class sy_brsif : public common::WorkForm
{
    Q_OBJECT

public:
    // The one entry: opens the picker modally and returns when it has closed. After a pick the
    // caller's mapped controls hold the row's values and one Enter key press is posted to the
    // control that then has the focus. Left and top are the wanted place in twips.
    static void LookUpSif(const QString &pvarLookUpID, core::Recordset &pvarRS, QWidget *pvarForm,
                          const FieldMap &pvarArrVarField, bool pvarAddEdit, double pvarLeft,
                          double pvarTop, const QString &pvarFilterText);

    // The sort marks of the headings ("COLUP", "COLDOWN"); the same picture for every call.
    static QIcon columnPicture(const QString &key);
    // The grid column of a layout's column.
    static common::DataGridColumn gridColumn(const PickerColumn &column);
    // The shading of the column the list is sorted by.
    static QColor sortedColumnColor();
    // Clears every column's sort mark and shading, then shades `column` and, when its sort
    // took, gives it the mark of `sort`'s direction.
    static void markSortedColumn(QList<common::DataGridColumn> &columns, int column,
                                 const QString &sort, bool sorted);

    sy_brsif(const QString &listCode, core::Recordset &rs, QWidget *callerForm,
             const FieldMap &fieldMap, bool addEdit, double left, double top,
             const QString &filterText, QWidget *parent = nullptr);
    ~sy_brsif() override;

    const QString &listCode() const { return m_listCode; }
    // The grid switches the list's layout turned on: rows styled by the list's row rule, and
    // cell tips.
    bool rowStyling() const { return m_rowStyling; }
    bool cellTips() const { return m_cellTips; }
    core::Recordset &recordset() const { return *m_rs; }
    QWidget *callerForm() const { return m_caller; }
    bool addEdit() const { return m_addEdit; }
    const QString &filterText() const { return m_filterText; }
    common::DataGrid *grid() const { return m_grid; }
    QToolBar *toolBar() const { return m_toolBar; }
    common::syLibClsPopUpMenu *popupMenu() const { return m_popup; }
    // The toolbar action of a key ("IDOK", ...; the filter button by its current key).
    QAction *toolAction(const QString &key) const;
    bool picked() const { return m_picked; }
    int filterMode() const { return m_filterMode; }
    bool filterRowShown() const { return m_filterRow == 1; }
    int sortedColumn() const { return m_sortedColumn; }
    bool notFound() const { return m_notFound; }
    // The grid as its layout left it (twips) and the window's place from it.
    int gridWidthTwips() const { return m_gridWidthTwips; }
    int gridHeightTwips() const { return m_gridHeightTwips; }
    int recordSelectorTwips() const;
    const PickerWindowRect &placement() const { return m_placement; }

    // The picker's operations.
    void Record_Pick();
    void Sort_CurrentColumn();
    void sortByColumn(int column);
    void FilterBar_On();
    void FilterBar_Off();
    void FilterBar_Toggle();
    void applyFilter();
    void setFilterMode(const QString &key);
    void Record_Find();
    void Seek_Prefix(const QString &text);
    void Seek_CallerValue();
    void Record_Mark();
    void Record_Unmark();
    void Records_MarkAll();
    void Records_UnmarkAll();
    void openLayoutEditor();
    void PopUpMenu1_ItemClick(const QString &sItemKey);

    // Upkeep of the list's rows through the forms that own the lists (their entries in
    // core::EntryRegistry), the state and card windows, the refresh, the exchange-rate list
    // and the article picture.
    void Record_Add();
    void Record_Clone();
    void Record_Edit();
    void Record_Delete();
    void Show_State();
    void Show_Card();
    void View_Refresh();
    void RateList_Show();
    void ArticleImage_Show(const QString &article);
    // Fields a user right withholds from this user in this list (the purchase price of the
    // price list): never shown, offered by the layout editor or listed by the find dialog.
    QStringList withheldFields() const;
    // The price list's rules of its loading (colours, formats, columns by the settings); run
    // again after the layout editor saved.
    void applyListRules();

    // Keeps the picker open while its own dialog (a message, an owning form) is shown over it.
    class OwnDialog
    {
    public:
        explicit OwnDialog(sy_brsif *picker);
        ~OwnDialog();
        OwnDialog(const OwnDialog &) = delete;
        OwnDialog &operator=(const OwnDialog &) = delete;

    private:
        QPointer<sy_brsif> m_picker;
    };

protected:
    void onOk() override {}
    void onCancel() override;
    void onActivate() override;
    void done(int result) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildToolBar();
    void buildPopupMenu();
    void layOutGrid();
    void placeWindow();
    // The window's outer size less its inner size, in pixels.
    QSize frameExtent() const;
    void focusGrid();
    // A character typed in the rows while the filter row is shown goes on in the current
    // column's filter box; false for any other key.
    bool typeIntoFilterRow(const QKeyEvent &key);
    void toolbarClicked(const QString &key);
    void setFilterKey(const QString &key);
    void styleFilterEditors();
    void showFilterRow(bool shown);
    void clearFilter();
    // Runs an owning form's entry over the picker; false when no such entry is registered.
    bool callOwner(const QString &entry, const QVariantList &arguments);
    void runUpkeep(UpkeepOperation operation);
    // Says that the list does not offer an operation (both lines, or the first alone).
    void notOffered(bool firstLineOnly = false);
    void requeryAtRow();
    // The list the picker shows from now on, which it owns (the chart with fresh balances).
    void takeRecordset(std::unique_ptr<core::Recordset> rs);
    void markRows(bool all, bool marked);
    void applicationFocusChanged();
    bool filterRowHasFocus() const;
    // The field of the list and the value of the calling form's control that the picker opens
    // on: the control the picker was opened from when the map names it, else the last control
    // the map names; false when the map names none of the form's controls.
    bool callerValue(QString &field, QString &value) const;

    QString m_listCode;
    QPointer<core::Recordset> m_rs;
    std::unique_ptr<core::Recordset> m_ownRs;
    std::unique_ptr<common::DataGridDisplayRules> m_displayRules;
    QPointer<QWidget> m_caller;
    FieldMap m_fieldMap;
    bool m_addEdit = false;
    double m_wantedLeft = 0;
    double m_wantedTop = 0;
    QString m_filterText;

    common::DataGrid *m_grid = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_filterButton = nullptr;
    common::syLibClsPopUpMenu *m_popup = nullptr;
    std::unique_ptr<sy_find> m_find;
    int m_gridWidthTwips = 0;
    QHash<QString, QColor> m_layoutColors; // by field (else caption)
    bool m_rowStyling = false;
    bool m_cellTips = false;
    int m_gridHeightTwips = 0;
    PickerWindowRect m_placement;
    QSize m_placedFrame; // the frame the placement was made for

    bool m_notFound = false;
    int m_filterRow = 1;
    int m_sortedColumn = 0;
    bool m_picked = false;
    int m_filterMode = 0;
    bool m_firstActivation = true;
    // Set once the picker (or a window of its own) has had the focus: only a window activated
    // after that is the user's leaving it.
    bool m_hadFocus = false;
    bool m_closing = false;
    int m_ownDialogs = 0;
};

// The display rules of particular lists (price list, article colours, colour cells, the
// catalogue-text tip, ticking employees) as the picker's grid asks for them.
std::unique_ptr<common::DataGridDisplayRules> makeDisplayRules(const sy_brsif &picker);

} // namespace zorvu::pickers
