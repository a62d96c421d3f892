#pragma once

#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

#include <optional>

namespace zorvu::common {

// Alignment codes of a grid column as layouts store them.
namespace GridAlignment {
constexpr int Left = 0;
constexpr int Right = 1;
constexpr int Center = 2;
constexpr int General = 3; // numbers right, everything else left
} // namespace GridAlignment

struct DataGridColumn
{
    QString caption;
    QString dataField; // the recordset field shown; may name no field (a picture column)
    int width = 1440;  // twips
    bool visible = true;
    int alignment = GridAlignment::General;
    QString numberFormat;
    QString filterText;
    QIcon headingPicture;
    int headingAlignment = -1; // a GridAlignment code; -1 leaves the heading's own
    QColor backColor;          // the cells' background; invalid leaves the grid's
    // Stored values shown as other texts ("1" as "N"); a value without an entry shows as is.
    QList<QPair<QString, QString>> valueItems;
    // A 0/1 value shown as a ticked or empty box; it only displays the value unless the grid
    // allows changes, when a click ticks (1) or clears (0) it.
    bool checkBox = false;
    // Wraps its text over the row's height even where the grid's other columns do not.
    bool wrap = false;
};

class DataGrid;

// What a grid's owner decides about particular cells while the grid draws and edits them: a
// list that computes, blanks or colours some of its cells, shows a tip or lets only one
// column be typed into. Every answer may be asked for often and must be cheap; the defaults
// change nothing. Rows are view rows of the grid's recordset, columns display positions.
class DataGridDisplayRules
{
public:
    virtual ~DataGridDisplayRules() = default;
    // The text a cell shows, given the text the grid would show.
    virtual QString cellText(const DataGrid &grid, int viewRow, int column,
                             const QString &shown) const;
    // A colour the whole row is painted in; invalid for the grid's own.
    virtual QColor rowBackColor(const DataGrid &grid, int viewRow) const;
    // The type the whole row is drawn in; nothing for the grid's own.
    virtual std::optional<QFont> rowFont(const DataGrid &grid, int viewRow) const;
    // A colour a cell is filled with, text included (a plain patch); invalid for none.
    virtual QColor cellPatchColor(const DataGrid &grid, int viewRow, int column) const;
    // A colour a cell's background is filled with, its text drawn over it as usual; invalid
    // for the row's or the column's own.
    virtual QColor cellBackColor(const DataGrid &grid, int viewRow, int column) const;
    // The colour of a cell's text (a style chosen by a rule on what the cell shows); invalid
    // for the grid's own.
    virtual QColor cellTextColor(const DataGrid &grid, int viewRow, int column) const;
    // A picture a cell shows before its text; a null icon for none.
    virtual QIcon cellPicture(const DataGrid &grid, int viewRow, int column) const;
    // The tip of a cell; empty for none.
    virtual QString cellTip(const DataGrid &grid, int viewRow, int column) const;
    // Whether a cell of the column may be changed in place (only asked while the grid allows
    // changes at all).
    virtual bool mayEditColumn(const DataGrid &grid, int column) const;
    // Called after a change in place was written to the row.
    virtual void cellEdited(DataGrid &grid, int viewRow, int column) const;
};

// The status pictures of the registers' status columns by their names: "ALERT_GREEN" (open)
// and "ALERT_RED" (locked), filled circles; a null icon for any other name.
QIcon statusPicture(const QString &name);

// The data-bound grid of list forms: a table view over a recordset that follows the
// recordset's current row both ways, a filter bar of one text box per column, rows marked
// with Ctrl+click (kept as bookmarks in marking order) and the events list forms react to.
// Rows are drawn straight from the recordset; nothing is copied into widgets.
class DataGrid : public QWidget
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Binds the grid to a recordset (borrowed). Without columns of its own the grid shows
    // every field; with holdFields() set, re-binding keeps the columns as they are.
    void setRecordset(core::Recordset *recordset);
    core::Recordset *recordset() const { return m_recordset; }
    void reBind();
    void refresh();
    void setHoldFields(bool hold) { m_holdFields = hold; }
    bool holdFields() const { return m_holdFields; }

    // Columns in display order.
    int columnCount() const { return int(m_columns.size()); }
    const DataGridColumn &column(int index) const { return m_columns.at(index); }
    void setColumn(int index, const DataGridColumn &column);
    int addColumn(const DataGridColumn &column);
    void removeColumn(int index);
    // Moves a column to display position `position` (0-based).
    void moveColumn(int index, int position);
    void clearColumns();
    // Every column at once: the grid is laid out once, not once per column.
    const QList<DataGridColumn> &columns() const { return m_columns; }
    void setColumns(const QList<DataGridColumn> &columns);
    // The current column; -1 when there is none.
    int currentColumn() const;
    void setCurrentColumn(int index);

    // The filter bar above the columns.
    void setFilterBar(bool shown);
    bool filterBar() const { return m_filterBarShown; }
    void setFilterText(int index, const QString &text);
    // Takes over what the user is typing in the filter bar (the texts are kept as typed).
    void finishFilterEdit();
    // Returns the keyboard focus to the current column's filter box.
    void focusFilterBar();
    QLineEdit *filterEditor(int index) const;

    // Bookmarks of the rows marked with Ctrl+click, in the order of marking.
    QList<core::Recordset::Bookmark> selBookmarks() const { return m_marks; }
    void clearSelBookmarks();
    // Marks every row of the set in view, in its order.
    void markAllRows();

    // Looks.
    void setHighlightRowColor(const QColor &color); // invalid colour: the normal highlight
    QColor highlightRowColor() const { return m_highlightColor; }
    void setRowHeight(int twips);
    // Wraps the text of every column (a column's own `wrap` wraps that column alone).
    void setWrapText(bool wrap);
    void setAlternatingRowColors(bool on);
    // The caption bar above the headings, hidden while its text is empty; an invalid colour
    // leaves its background to the style.
    void setCaption(const QString &text, const QColor &background = QColor());
    QString caption() const;
    // The background of the column headings; an invalid colour leaves them to the style.
    void setHeadingColor(const QColor &color);
    QColor headingColor() const { return m_headingColor; }
    // Shows a cell's tip (its ToolTipRole text, wrapped) once the pointer has rested on the
    // cell for `ms` milliseconds, in place of the platform's own delay; 0 leaves the tips to
    // the platform.
    void setCellTipDelay(int ms);
    int cellTipDelay() const { return m_cellTipDelay; }
    // The text of the grouping area, the strip that takes the headings of the columns to
    // group by. This grid has no grouped view, so the text is only kept.
    void setGroupByCaption(const QString &text) { m_groupByCaption = text; }
    QString groupByCaption() const { return m_groupByCaption; }
    // Whether the user may change cells in place (a double click, F2 or typing starts it);
    // a change is written to the recordset's row at once. Off by default.
    void setAllowUpdate(bool allow);
    bool allowUpdate() const { return m_allowUpdate; }
    // Where a key typed on the grid without Shift, Ctrl or Alt goes when it stands for a
    // character (its key code): to `search` instead of the view's own search of the first
    // column. Null gives the keys back to the view.
    void setTypeSearch(std::function<void(int keyCode)> search)
    {
        m_typeSearch = std::move(search);
    }
    // The owner's rules for particular cells (borrowed; null for none).
    void setDisplayRules(const DataGridDisplayRules *rules);
    const DataGridDisplayRules *displayRules() const { return m_rules; }

    QTableView *view() const { return m_view; }
    core::RecordsetModel *model() const { return m_model; }

Q_SIGNALS:
    void headClick(int colIndex);
    void keyDown(int keyCode, Qt::KeyboardModifiers shift);
    void keyPress(int keyAscii);
    void dblClick();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int xTwips, int yTwips);
    // The left button went down within 240 × 240 twips of the top-left corner of the rows
    // and headings (the corner between the headings, or the start of either heading); the
    // click does nothing else there.
    void cornerClick();
    // The current row or column changed; the arguments are the previous bookmark and column.
    void rowColChange(core::Recordset::Bookmark lastRow, int lastCol);
    void filterChange(int colIndex, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColumns();
    void rebuildFilterBar();
    void placeFilterEditors();
    void syncFromRecordset(int viewRow);
    // Brings the current row into view again when the rows' area has changed its size.
    void keepCurrentRowShown();
    void onViewCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void toggleMark(int viewRow);
    bool isMarked(int viewRow) const;
    // The alignment of a GridAlignment code; General takes the column's field type.
    Qt::Alignment alignmentOf(const DataGridColumn &column, int code) const;
    bool writeCell(int viewRow, int column, const QVariant &value);

    class Proxy;
    friend class Proxy;

    QPointer<core::Recordset> m_recordset;
    core::RecordsetModel *m_model = nullptr;
    Proxy *m_proxy = nullptr;
    QTableView *m_view = nullptr;
    QWidget *m_filterBarWidget = nullptr;
    QLabel *m_caption = nullptr;
    QList<QLineEdit *> m_filterEditors;
    QList<DataGridColumn> m_columns;
    QList<core::Recordset::Bookmark> m_marks;
    QColor m_highlightColor;
    QColor m_headingColor;
    QTimer *m_tipTimer = nullptr;
    QPoint m_tipAt;
    int m_cellTipDelay = 0;
    bool m_holdFields = false;
    bool m_filterBarShown = false;
    bool m_syncing = false;
    bool m_ownColumns = false;
    bool m_allowUpdate = false;
    std::function<void(int keyCode)> m_typeSearch;
    const DataGridDisplayRules *m_rules = nullptr;
    QString m_groupByCaption;
};

} // namespace zorvu::common
