#include "datagrid.h"

#include "controllook.h"
#include "textinput.h"

#include <common/engine/dataexport.h>
#include <core/engine/twips.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;
using core::Recordset;

namespace {

// Draws the columns that wrap their text wrapped, whatever the grid's own setting.
class ColumnWrapDelegate : public QStyledItemDelegate
{
public:
    explicit ColumnWrapDelegate(DataGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() < m_grid->columnCount() && m_grid->column(index.column()).wrap)
            option->features |= QStyleOptionViewItem::WrapText;
    }

private:
    const DataGrid *m_grid;
};

} // namespace

// Adds what only the grid knows to the recordset model: heading pictures and the marks.
class DataGrid::Proxy : public QIdentityProxyModel
{
public:
    explicit Proxy(DataGrid *grid)
        : QIdentityProxyModel(grid)
        , m_grid(grid)
    {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && m_grid->isMarked(index.row()))
            return m_grid->palette().color(QPalette::Highlight).lighter(170);
        const DataGridColumn *column = columnAt(index.column());
        if (!column)
            return QIdentityProxyModel::data(index, role);
        if (const DataGridDisplayRules *rules = m_grid->m_rules) {
            if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
                const QColor patch = rules->cellPatchColor(*m_grid, index.row(), index.column());
                if (patch.isValid())
                    return patch;
            }
            if (role == Qt::ForegroundRole) {
                const QColor text = rules->cellTextColor(*m_grid, index.row(), index.column());
                if (text.isValid())
                    return text;
            }
            if (role == Qt::FontRole)
                if (const std::optional<QFont> font = rules->rowFont(*m_grid, index.row()))
                    return *font;
            if (role == Qt::BackgroundRole) {
                const QColor cell = rules->cellBackColor(*m_grid, index.row(), index.column());
                if (cell.isValid())
                    return cell;
                const QColor row = rules->rowBackColor(*m_grid, index.row());
                if (row.isValid())
                    return row;
            }
            if (role == Qt::DecorationRole) {
                const QIcon picture = rules->cellPicture(*m_grid, index.row(), index.column());
                if (!picture.isNull())
                    return picture;
            }
            if (role == Qt::ToolTipRole)
                return rules->cellTip(*m_grid, index.row(), index.column());
            if (role == Qt::DisplayRole && !column->checkBox)
                return rules->cellText(*m_grid, index.row(), index.column(),
                                       shownText(*column, index));
        }
        if (role == Qt::BackgroundRole && column->backColor.isValid())
            return column->backColor;
        if (role == Qt::EditRole && m_grid->m_allowUpdate)
            return storedText(index);
        if (column->checkBox && role == Qt::CheckStateRole) {
            const QString stored = storedText(index);
            return stored.isEmpty() || stored == u"0"_s ? Qt::Unchecked : Qt::Checked;
        }
        if (column->checkBox && role == Qt::DisplayRole)
            return QString();
        if (role == Qt::DisplayRole)
            return shownText(*column, index);
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const DataGridColumn *column = orientation == Qt::Horizontal ? columnAt(section) : nullptr;
        if (column && role == Qt::DecorationRole && !column->headingPicture.isNull())
            return column->headingPicture;
        if (column && role == Qt::TextAlignmentRole && column->headingAlignment >= 0)
            return QVariant::fromValue(m_grid->alignmentOf(*column, column->headingAlignment));
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        if (m_grid->m_allowUpdate && m_grid->m_model->fieldOfColumn(index.column()) >= 0 &&
            (!m_grid->m_rules || m_grid->m_rules->mayEditColumn(*m_grid, index.column()))) {
            const DataGridColumn *column = columnAt(index.column());
            f |= column && column->checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        }
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
            return false;
        if (role == Qt::CheckStateRole)
            return m_grid->writeCell(index.row(), index.column(),
                                     value.toInt() == Qt::Checked ? 1 : 0);
        return role == Qt::EditRole && m_grid->writeCell(index.row(), index.column(), value);
    }
    void marksChanged()
    {
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                               {Qt::BackgroundRole});
    }

private:
    const DataGridColumn *columnAt(int section) const
    {
        return section >= 0 && section < m_grid->m_columns.size() ? &m_grid->m_columns.at(section)
                                                                  : nullptr;
    }
    // The text the cell shows before any display rule: a translated value, else the value as
    // the model formats it.
    QString shownText(const DataGridColumn &column, const QModelIndex &index) const
    {
        const QString formatted = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
        if (!column.valueItems.isEmpty()) {
            // A value stands as stored or as formatted (a date as "30.12.1899").
            const QString stored = storedText(index);
            for (const auto &[value, shown] : column.valueItems)
                if (value == stored || value == formatted)
                    return shown;
        }
        return formatted;
    }
    // The stored value as plain text ("1", "1.5"), empty for none.
    QString storedText(const QModelIndex &index) const
    {
        const QVariant value = QIdentityProxyModel::data(index, Qt::EditRole);
        return value.isNull() ? QString() : value.toString();
    }

    DataGrid *m_grid;
};

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , m_model(new core::RecordsetModel(this))
    , m_view(new QTableView(this))
    , m_filterBarWidget(new QWidget(this))
{
    m_proxy = new Proxy(this);
    m_proxy->setSourceModel(m_model);
    m_view->setObjectName(u"grid_view"_s);
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setItemDelegate(new ColumnWrapDelegate(this));
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setDefaultSectionSize(core::twipsToPixels(285));
    m_view->verticalHeader()->setMinimumSectionSize(1);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // The corner between the headings (the view's own button) and the headings' starts.
    m_view->horizontalHeader()->viewport()->installEventFilter(this);
    m_view->verticalHeader()->viewport()->installEventFilter(this);
    if (auto *corner = m_view->findChild<QAbstractButton *>())
        corner->installEventFilter(this);

    setHighlightRowColor(QColor());

    m_caption = new QLabel(this);
    m_caption->setObjectName(u"grid_caption"_s);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->hide();

    m_filterBarWidget->setObjectName(u"grid_filterbar"_s);
    m_filterBarWidget->setFixedHeight(QLineEdit().sizeHint().height());
    m_filterBarWidget->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_filterBarWidget);
    layout->addWidget(m_view);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::onViewCurrentChanged);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headClick);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                // Only a width the user dragged is taken over: the grid's own sizing in whole
                // pixels would turn 500 twips into 495.
                if (section < m_columns.size() && !m_view->isColumnHidden(section) && size > 0 &&
                    size != core::twipsToPixels(m_columns.at(section).width))
                    m_columns[section].width = core::pixelsToTwips(size);
                placeFilterEditors();
            });
    connect(m_view->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            &DataGrid::placeFilterEditors);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &DataGrid::placeFilterEditors);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_marks.erase(
            std::remove_if(m_marks.begin(), m_marks.end(),
                           [this](int b) { return !m_recordset || m_recordset->viewRowOf(b) < 0; }),
            m_marks.end());
        syncFromRecordset(m_recordset ? m_recordset->currentViewRow() : -1);
    });
}

DataGrid::~DataGrid()
{
    // The children outlive this part of the object; their last signals must not reach it.
    m_view->removeEventFilter(this);
    m_view->viewport()->removeEventFilter(this);
    disconnect(m_view->horizontalHeader(), nullptr, this, nullptr);
    disconnect(m_view->horizontalScrollBar(), nullptr, this, nullptr);
    disconnect(m_view->selectionModel(), nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
    if (m_recordset)
        disconnect(m_recordset, nullptr, this, nullptr);
    // A grid destroyed while shown would repaint its header from columns already gone.
    m_view->hide();
    m_view->setModel(nullptr);
}

void DataGrid::setRecordset(Recordset *recordset)
{
    if (m_recordset)
        disconnect(m_recordset, nullptr, this, nullptr);
    m_recordset = recordset;
    m_marks.clear();
    if (recordset)
        connect(recordset, &Recordset::currentChanged, this, &DataGrid::syncFromRecordset);
    reBind();
}

void DataGrid::reBind()
{
    if (!m_holdFields && !m_ownColumns) {
        m_columns.clear();
        for (int i = 0; m_recordset && i < m_recordset->fieldCount(); ++i) {
            if (sy_util::IsSecretColumn(m_recordset->field(i).name))
                continue;
            DataGridColumn c;
            c.caption = m_recordset->field(i).name;
            c.dataField = m_recordset->field(i).name;
            m_columns << c;
        }
    }
    m_model->setRecordset(m_recordset);
    applyColumns();
    syncFromRecordset(m_recordset ? m_recordset->currentViewRow() : -1);
}

void DataGrid::refresh()
{
    m_view->viewport()->update();
    m_view->horizontalHeader()->viewport()->update();
}

Qt::Alignment DataGrid::alignmentOf(const DataGridColumn &column, int code) const
{
    switch (code) {
    case GridAlignment::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case GridAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case GridAlignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        break;
    }
    const int field = m_recordset ? m_recordset->fieldIndex(column.dataField) : -1;
    if (field >= 0) {
        switch (m_recordset->field(field).type) {
        case core::FieldType::SmallInt:
        case core::FieldType::Integer:
        case core::FieldType::Single:
        case core::FieldType::Double:
        case core::FieldType::Currency:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            break;
        }
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

namespace {

// The width a column needs to show its whole heading, with the picture (a sort mark) standing
// before the caption: a design's width, drawn for a narrower font, or a saved one never cuts it.
int columnHeadingWidth(const QHeaderView *header, const DataGridColumn &column)
{
    const QFontMetrics metrics(header->font());
    int widest = 0;
    for (const QString &line : column.caption.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    if (!column.headingPicture.isNull())
        widest += header->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, header) + margin;
    return widest + 2 * margin + 2;
}

} // namespace

void DataGrid::applyColumns()
{
    // A column of a secret field (a saved layout may name one) binds no field and stays hidden.
    const auto secret = [](const DataGridColumn &c) {
        return sy_util::IsSecretColumn(c.dataField);
    };
    QList<core::RecordsetModel::Column> modelColumns;
    for (const auto &c : std::as_const(m_columns))
        modelColumns << core::RecordsetModel::Column{secret(c) ? QString() : c.dataField, c.caption,
                                                     alignmentOf(c, c.alignment), c.numberFormat};
    const int current = currentColumn();
    // An empty list would make the model show every field.
    if (modelColumns.isEmpty())
        modelColumns << core::RecordsetModel::Column{};
    m_model->setColumns(modelColumns);
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const bool shown =
            i < m_columns.size() && m_columns.at(i).visible && !secret(m_columns.at(i));
        m_view->setColumnHidden(i, !shown);
        if (shown)
            m_view->horizontalHeader()->resizeSection(
                i, std::max(columnHeadingWidth(m_view->horizontalHeader(), m_columns.at(i)),
                            core::twipsToPixels(m_columns.at(i).width)));
    }
    rebuildFilterBar();
    syncFromRecordset(m_recordset ? m_recordset->currentViewRow() : -1);
    if (current >= 0 && current < m_columns.size())
        setCurrentColumn(current);
}

void DataGrid::setColumn(int index, const DataGridColumn &column)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_ownColumns = true;
    m_columns[index] = column;
    applyColumns();
}

int DataGrid::addColumn(const DataGridColumn &column)
{
    m_ownColumns = true;
    m_columns << column;
    applyColumns();
    return int(m_columns.size()) - 1;
}

void DataGrid::removeColumn(int index)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_ownColumns = true;
    m_columns.removeAt(index);
    applyColumns();
}

void DataGrid::moveColumn(int index, int position)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_ownColumns = true;
    position = std::clamp(position, 0, int(m_columns.size()) - 1);
    m_columns.move(index, position);
    applyColumns();
}

void DataGrid::setColumns(const QList<DataGridColumn> &columns)
{
    m_ownColumns = true;
    m_columns = columns;
    applyColumns();
}

void DataGrid::clearColumns()
{
    m_ownColumns = true;
    m_columns.clear();
    applyColumns();
}

int DataGrid::currentColumn() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() && current.column() < m_columns.size() ? current.column() : -1;
}

void DataGrid::setCurrentColumn(int index)
{
    if (index < 0 || index >= m_columns.size())
        return;
    const int row = m_view->currentIndex().isValid()
                        ? m_view->currentIndex().row()
                        : (m_recordset ? m_recordset->currentViewRow() : -1);
    if (row < 0)
        return;
    m_view->selectionModel()->setCurrentIndex(m_view->model()->index(row, index),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
}

// ---- filter bar

void DataGrid::rebuildFilterBar()
{
    qDeleteAll(m_filterEditors);
    m_filterEditors.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        auto *edit = new QLineEdit(m_filterBarWidget);
        refuseLineBreaksAndNul(edit);
        edit->setObjectName(u"filter_"_s + QString::number(i));
        edit->setText(m_columns.at(i).filterText);
        edit->setVisible(m_columns.at(i).visible);
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            if (i < m_columns.size())
                m_columns[i].filterText = text;
            // A text the box's rule refuses (typed on after a NUL the program put there) filters
            // nothing: the rule has told the user why.
            if (singleLineTextProblem(text).isEmpty())
                Q_EMIT filterChange(i, text);
        });
        m_filterEditors << edit;
    }
    placeFilterEditors();
}

void DataGrid::placeFilterEditors()
{
    const QHeaderView *header = m_view->horizontalHeader();
    const int offset =
        m_view->frameWidth() +
        (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    for (int i = 0; i < m_filterEditors.size(); ++i) {
        QLineEdit *edit = m_filterEditors.at(i);
        const bool shown =
            i < m_columns.size() && m_columns.at(i).visible && !m_view->isColumnHidden(i);
        edit->setVisible(shown);
        if (shown)
            edit->setGeometry(offset + header->sectionViewportPosition(i), 0,
                              header->sectionSize(i), m_filterBarWidget->height());
    }
}

void DataGrid::setFilterBar(bool shown)
{
    m_filterBarShown = shown;
    m_filterBarWidget->setVisible(shown);
    placeFilterEditors();
}

void DataGrid::setFilterText(int index, const QString &text)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_columns[index].filterText = text;
    if (index < m_filterEditors.size())
        m_filterEditors.at(index)->setText(text);
}

void DataGrid::finishFilterEdit()
{
    for (int i = 0; i < m_filterEditors.size() && i < m_columns.size(); ++i)
        m_columns[i].filterText = m_filterEditors.at(i)->text();
}

void DataGrid::focusFilterBar()
{
    if (!m_filterBarShown)
        return;
    int col = currentColumn();
    if (col < 0 || col >= m_filterEditors.size() || !m_columns.at(col).visible) {
        col = -1;
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i).visible) {
                col = i;
                break;
            }
    }
    if (col < 0 || col >= m_filterEditors.size())
        return;
    m_filterEditors.at(col)->setFocus();
    m_filterEditors.at(col)->end(false);
}

QLineEdit *DataGrid::filterEditor(int index) const
{
    return index >= 0 && index < m_filterEditors.size() ? m_filterEditors.at(index) : nullptr;
}

// ---- current row, marks

void DataGrid::syncFromRecordset(int viewRow)
{
    if (m_syncing)
        return;
    m_syncing = true;
    if (viewRow < 0) {
        m_view->selectionModel()->clearCurrentIndex();
        m_view->clearSelection();
    } else {
        int col = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1;
        if (col < 0 || m_view->isColumnHidden(col)) {
            col = 0;
            while (col < m_model->columnCount() - 1 && m_view->isColumnHidden(col))
                ++col;
        }
        const QModelIndex index = m_view->model()->index(viewRow, col);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    }
    m_syncing = false;
}

void DataGrid::onViewCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    const Recordset::Bookmark lastRow =
        m_recordset && previous.isValid() ? m_recordset->bookmarkAt(previous.row()) : 0;
    if (!m_syncing && m_recordset && current.isValid() &&
        current.row() != m_recordset->currentViewRow()) {
        m_syncing = true;
        m_recordset->setAbsolutePosition(current.row() + 1);
        m_syncing = false;
    }
    if (current.row() != previous.row() || current.column() != previous.column())
        Q_EMIT rowColChange(lastRow, previous.isValid() ? previous.column() : -1);
}

bool DataGrid::isMarked(int viewRow) const
{
    return m_recordset && m_marks.contains(m_recordset->bookmarkAt(viewRow));
}

void DataGrid::toggleMark(int viewRow)
{
    if (!m_recordset)
        return;
    const Recordset::Bookmark b = m_recordset->bookmarkAt(viewRow);
    if (b <= 0)
        return;
    if (!m_marks.removeOne(b))
        m_marks << b;
    m_proxy->marksChanged();
}

void DataGrid::markAllRows()
{
    if (!m_recordset)
        return;
    m_marks.clear();
    for (int row = 0; row < m_recordset->viewRowCount(); ++row)
        if (const Recordset::Bookmark b = m_recordset->bookmarkAt(row); b > 0)
            m_marks << b;
    m_proxy->marksChanged();
}

void DataGrid::clearSelBookmarks()
{
    m_marks.clear();
    m_proxy->marksChanged();
}

// ---- looks

void DataGrid::setHighlightRowColor(const QColor &color)
{
    m_highlightColor = color;
    QPalette p = m_view->palette();
    // The grid's own pair to start from, so a highlight given and then taken back leaves the
    // normal one.
    const QPalette normal = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            p.setColor(group, role, normal.color(group, role));
    // The current row's text stays readable on any highlight (white on yellow is not).
    makeSelectionReadable(p, color);
    m_view->setPalette(p);
}

void DataGrid::setRowHeight(int twips)
{
    m_view->verticalHeader()->setDefaultSectionSize(std::max(1, core::twipsToPixels(twips)));
}

void DataGrid::setWrapText(bool wrap)
{
    m_view->setWordWrap(wrap);
}

void DataGrid::setAlternatingRowColors(bool on)
{
    m_view->setAlternatingRowColors(on);
}

void DataGrid::setCaption(const QString &text, const QColor &background)
{
    m_caption->setText(text);
    m_caption->setAutoFillBackground(background.isValid());
    QPalette p = palette();
    if (background.isValid())
        p.setColor(QPalette::Window, background);
    m_caption->setPalette(p);
    m_caption->setVisible(!text.isEmpty());
}

QString DataGrid::caption() const
{
    return m_caption->text();
}

void DataGrid::setHeadingColor(const QColor &color)
{
    m_headingColor = color;
    m_view->horizontalHeader()->setStyleSheet(
        color.isValid() ? u"QHeaderView::section { background-color: %1; }"_s.arg(color.name())
                        : QString());
}

void DataGrid::setCellTipDelay(int ms)
{
    m_cellTipDelay = std::max(0, ms);
    if (m_cellTipDelay == 0) {
        if (m_tipTimer)
            m_tipTimer->stop();
        return;
    }
    if (!m_tipTimer) {
        m_tipTimer = new QTimer(this);
        m_tipTimer->setSingleShot(true);
        connect(m_tipTimer, &QTimer::timeout, this, [this] {
            const QModelIndex index = m_view->indexAt(m_tipAt);
            const QString text =
                index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
            if (text.isEmpty()) {
                QToolTip::hideText();
                return;
            }
            // As rich text the tip wraps its lines.
            QToolTip::showText(m_view->viewport()->mapToGlobal(m_tipAt),
                               Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal),
                               m_view->viewport(), m_view->visualRect(index));
        });
    }
    m_tipTimer->setInterval(m_cellTipDelay);
    m_view->viewport()->setMouseTracking(true);
}

void DataGrid::setAllowUpdate(bool allow)
{
    m_allowUpdate = allow;
    m_view->setEditTriggers(allow ? QAbstractItemView::DoubleClicked |
                                        QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
}

void DataGrid::setDisplayRules(const DataGridDisplayRules *rules)
{
    m_rules = rules;
    refresh();
}

bool DataGrid::writeCell(int viewRow, int column, const QVariant &value)
{
    const int field = m_model->fieldOfColumn(column);
    if (!m_recordset || field < 0 || !m_recordset->setAbsolutePosition(viewRow + 1))
        return false;
    if (m_recordset->setValue(field, value) && m_recordset->update()) {
        if (m_rules)
            m_rules->cellEdited(*this, viewRow, column);
        return true;
    }
    m_recordset->cancelUpdate();
    return false;
}

QString DataGridDisplayRules::cellText(const DataGrid &, int, int, const QString &shown) const
{
    return shown;
}

QColor DataGridDisplayRules::rowBackColor(const DataGrid &, int) const
{
    return {};
}

std::optional<QFont> DataGridDisplayRules::rowFont(const DataGrid &, int) const
{
    return std::nullopt;
}

QColor DataGridDisplayRules::cellPatchColor(const DataGrid &, int, int) const
{
    return {};
}

QColor DataGridDisplayRules::cellBackColor(const DataGrid &, int, int) const
{
    return {};
}

QColor DataGridDisplayRules::cellTextColor(const DataGrid &, int, int) const
{
    return {};
}

QIcon DataGridDisplayRules::cellPicture(const DataGrid &, int, int) const
{
    return {};
}

namespace {

QIcon filledCircle(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return QIcon(pixmap);
}

} // namespace

QIcon statusPicture(const QString &name)
{
    if (name == QLatin1String("ALERT_GREEN")) {
        static const QIcon green = filledCircle(QColor(0, 170, 0));
        return green;
    }
    if (name == QLatin1String("ALERT_RED")) {
        static const QIcon red = filledCircle(QColor(220, 0, 0));
        return red;
    }
    return {};
}

QString DataGridDisplayRules::cellTip(const DataGrid &, int, int) const
{
    return {};
}

bool DataGridDisplayRules::mayEditColumn(const DataGrid &, int) const
{
    return true;
}

void DataGridDisplayRules::cellEdited(DataGrid &, int, int) const {}

// ---- events

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        Q_EMIT keyDown(key->key(), key->modifiers());
        if (!key->text().isEmpty() && key->text().at(0).unicode() >= 32)
            Q_EMIT keyPress(key->text().at(0).unicode());
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (m_typeSearch && mods == Qt::NoModifier && key->key() >= Qt::Key_Space &&
            key->key() < Qt::Key_Escape) {
            // Copied first: the search may give the grid another one.
            const std::function<void(int)> search = m_typeSearch;
            search(key->key());
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched != m_view &&
               watched != m_view->viewport() && watched->isWidgetType()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at =
            static_cast<QWidget *>(watched)->mapTo(m_view, mouse->position().toPoint());
        const int corner = core::twipsToPixels(240);
        if (mouse->button() == Qt::LeftButton && at.x() < corner && at.y() < corner) {
            Q_EMIT cornerClick();
            return true;
        }
    } else if (watched == m_view->viewport()) {
        if (m_cellTipDelay > 0) {
            if (event->type() == QEvent::ToolTip)
                return true; // the grid's own timer shows the tip
            if (event->type() == QEvent::MouseMove) {
                m_tipAt = static_cast<QMouseEvent *>(event)->position().toPoint();
                m_tipTimer->start();
            } else if (event->type() == QEvent::Leave) {
                m_tipTimer->stop();
            }
        }
        if (event->type() == QEvent::Resize)
            keepCurrentRowShown();
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint pos = mouse->position().toPoint();
            Q_EMIT mouseDown(mouse->button(), mouse->modifiers(), core::pixelsToTwips(pos.x()),
                             core::pixelsToTwips(pos.y()));
            if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
                const QModelIndex index = m_view->indexAt(pos);
                if (index.isValid()) {
                    toggleMark(index.row());
                    m_view->setFocus();
                    m_view->selectionModel()->setCurrentIndex(
                        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                }
                return true;
            }
            if (mouse->button() == Qt::LeftButton && !m_marks.isEmpty())
                clearSelBookmarks();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            Q_EMIT dblClick();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::keepCurrentRowShown()
{
    // Once the view has fitted its scroll bars to its new size: a form that takes its own size
    // after the list moved to a row (a register opened at its last row) still shows that row.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QModelIndex current = m_view->currentIndex();
            if (!current.isValid())
                return;
            QScrollBar *across = m_view->horizontalScrollBar();
            const int shownFrom = across->value();
            m_view->scrollTo(current);
            across->setValue(shownFrom);
        },
        Qt::QueuedConnection);
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFilterEditors();
}

} // namespace zorvu::common
