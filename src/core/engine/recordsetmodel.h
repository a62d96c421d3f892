#pragma once

#include "recordset.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

namespace zorvu::core {

// A table model over a recordset for grids. It reads values straight from the recordset's
// rows when a cell is drawn (no copy, no statement) and follows the recordset's changes. A list
// read as needed shows the rows it read first and is counted afterwards (Recordset::countRows).
// Columns are bound to fields by name; a column whose field the recordset lacks shows
// nothing (a picture column, for example). Without columns every field is a column.
class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString caption;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QString numberFormat;
    };

    // The row's bookmark, for Qt::ItemDataRole values at and above Qt::UserRole.
    static constexpr int BookmarkRole = Qt::UserRole + 1;

    explicit RecordsetModel(QObject *parent = nullptr);

    void setRecordset(Recordset *recordset);
    Recordset *recordset() const { return m_recordset; }
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }
    // The field index a model column shows, -1 for none.
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void rebindFields();
    void reset();
    // A list that shows its first rows before it knows their number is counted once the
    // events queued before (the grid's first paint) have run.
    void countAfterShowing();

    QPointer<Recordset> m_recordset;
    QList<Column> m_columns;
    QList<int> m_fieldOfColumn;
    QList<int> m_typeOfColumn; // the field type of each column's field
    QList<QMetaObject::Connection> m_connections;
    // Each column's last number or date drawn with its text: a grid draws a column's cells one
    // row after the other, and rows repeat a column's amounts and days (zero above all).
    struct LastShown
    {
        quint64 bits = 0;
        int metaType = -1; // none yet
        QString text;
    };
    mutable std::vector<LastShown> m_lastShown;
};

// A value as a grid or a print shows it: numbers with a format such as "#,##0.00" or
// "###,###,##0.00;;#;#" (sections for positive, negative, zero; "#" alone prints nothing; a "#"
// after the decimal point an optional place, "0.00##" showing 0,50 and 0,1234) in Croatian
// separators (money exactly); without a format the general number (no grouping, only
// the decimals the value has, a single as its shortest decimal); dates as "dd.mm.yyyy" unless
// the format says otherwise ("dd.mm.yy"), a time of day alone as "hh:mm"; yes/no as "Da"/"Ne".
QString formatGridValue(const QVariant &value, int type, const QString &numberFormat);

namespace detail {
// formatGridValue without its shortcuts for common numbers, every value through the exact
// decimal route: the text the shortcuts are checked against. Not for showing values.
QString generalGridValue(const QVariant &value, int type, const QString &numberFormat);
} // namespace detail

} // namespace zorvu::core
