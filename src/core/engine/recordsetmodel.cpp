#include "recordsetmodel.h"

#include <QDateTime>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

QString decimalText(const Decimal &value, const QString &formatText)
{
    // Without a format (most columns of a list), the shortest text of the value.
    if (formatText.isEmpty())
        return value.normalized().toString().replace(u'.', u',');
    // Sections: positive;negative;zero. An empty negative section takes the positive one with
    // a minus; a zero section without a digit placeholder shows nothing.
    const QStringList sections = formatText.split(u';');
    QString format = sections.first();
    if (value.isZero() && sections.size() > 2) {
        if (!sections.at(2).contains(u'0'))
            return QString();
        format = sections.at(2);
    } else if (value.isNegative() && sections.size() > 1 && !sections.at(1).isEmpty()) {
        format = sections.at(1);
    }
    if (format.isEmpty() || (!format.contains(u'0') && !format.contains(u'#'))) {
        QString text = value.normalized().toString();
        return text.replace(u'.', u',');
    }
    // Only optional digits ("#", "######"): a zero shows no digit at all.
    if (!format.contains(u'0') && value.isZero())
        return QString();
    const qsizetype point = format.indexOf(u'.');
    int places = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#');
             ++i)
            ++places;
    const bool grouping = format.left(point < 0 ? format.size() : point).contains(u',');
    return value.toCroatian(places, grouping);
}

// "dd.MM.yyyy", with " HH:mm:ss" after it when the time is not midnight, written digit by
// digit: a list shows thousands of dates, and a format parse per date costs more than the rest.
QString plainDateText(const QDateTime &value)
{
    const QDate day = value.date();
    const QTime time = value.time();
    if (day.year() < 1000 || day.year() > 9999)
        return time == QTime(0, 0) ? value.toString(u"dd.MM.yyyy"_s)
                                   : value.toString(u"dd.MM.yyyy HH:mm:ss"_s);
    char16_t text[19];
    const auto two = [&text](int at, int n) {
        text[at] = char16_t(u'0' + n / 10);
        text[at + 1] = char16_t(u'0' + n % 10);
    };
    two(0, day.day());
    text[2] = u'.';
    two(3, day.month());
    text[5] = u'.';
    two(6, day.year() / 100);
    two(8, day.year() % 100);
    if (time == QTime(0, 0))
        return QString(reinterpret_cast<const QChar *>(text), 10);
    text[10] = u' ';
    two(11, time.hour());
    text[13] = u':';
    two(14, time.minute());
    text[16] = u':';
    two(17, time.second());
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

QString dateText(const QDateTime &value, const QString &format)
{
    // A time of day alone ("hh:mm"): the minutes follow the hours as "mm" (or "nn").
    const bool datePart =
        format.contains(u'd', Qt::CaseInsensitive) || format.contains(u'y', Qt::CaseInsensitive);
    if (!datePart && format.contains(u'h', Qt::CaseInsensitive)) {
        QString qt = format;
        qt.replace(u"hh"_s, u"HH"_s, Qt::CaseInsensitive)
            .replace(u"nn"_s, u"mm"_s, Qt::CaseInsensitive);
        return value.toString(qt);
    }
    if (format.isEmpty() || !format.contains(u'y', Qt::CaseInsensitive))
        return plainDateText(value);
    // Month is "mm" next to days and years, minutes "nn"; hours "hh" run to 24.
    // Day and year letters count in either case ("DD.MM.YYYY").
    QString qt = format;
    qt.replace(u'D', u'd').replace(u'Y', u'y');
    qt.replace(u"mm"_s, u"MM"_s, Qt::CaseInsensitive)
        .replace(u"nn"_s, u"mm"_s, Qt::CaseInsensitive);
    qt.replace(u"hh"_s, u"HH"_s, Qt::CaseInsensitive);
    return value.toString(qt);
}

} // namespace

QString formatGridValue(const QVariant &value, int type, const QString &numberFormat)
{
    if (value.isNull())
        return QString();
    switch (type) {
    case FieldType::Currency:
        return decimalText(value.value<Money>().toDecimal(), numberFormat);
    case FieldType::Single:
        return decimalText(Decimal::fromFloatShortest(value.toFloat()), numberFormat);
    case FieldType::Double:
        return decimalText(Decimal::fromDoubleShortest(value.toDouble()), numberFormat);
    case FieldType::SmallInt:
    case FieldType::Integer:
        return decimalText(Decimal::fromInt(value.toLongLong()), numberFormat);
    case FieldType::Date:
    case FieldType::Timestamp:
        return dateText(value.toDateTime(), numberFormat);
    case FieldType::Boolean:
        return value.toBool() ? u"Da"_s : u"Ne"_s;
    case FieldType::Binary:
        return QString();
    default:
        return value.toString();
    }
}

RecordsetModel::RecordsetModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void RecordsetModel::setRecordset(Recordset *recordset)
{
    beginResetModel();
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_recordset = recordset;
    if (recordset) {
        m_connections
            << connect(recordset, &Recordset::rowsReset, this, &RecordsetModel::reset)
            << connect(recordset, &Recordset::rowChanged, this,
                       [this](int row) {
                           Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
                       })
            << connect(recordset, &Recordset::rowAboutToBeInserted, this,
                       [this](int row) { beginInsertRows(QModelIndex(), row, row); })
            << connect(recordset, &Recordset::rowInserted, this, [this] { endInsertRows(); })
            << connect(recordset, &Recordset::rowAboutToBeRemoved, this,
                       [this](int row) { beginRemoveRows(QModelIndex(), row, row); })
            << connect(recordset, &Recordset::rowRemoved, this, [this] { endRemoveRows(); })
            << connect(recordset, &QObject::destroyed, this, [this] { setRecordset(nullptr); });
    }
    rebindFields();
    endResetModel();
}

void RecordsetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    rebindFields();
    endResetModel();
}

void RecordsetModel::reset()
{
    beginResetModel();
    rebindFields();
    endResetModel();
}

void RecordsetModel::rebindFields()
{
    m_fieldOfColumn.clear();
    if (m_columns.isEmpty()) {
        for (int i = 0; m_recordset && i < m_recordset->fieldCount(); ++i)
            m_fieldOfColumn << i;
        return;
    }
    for (const auto &c : std::as_const(m_columns))
        m_fieldOfColumn << (m_recordset ? m_recordset->fieldIndex(c.field) : -1);
}

int RecordsetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_fieldOfColumn.size() ? m_fieldOfColumn.at(column) : -1;
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_recordset ? 0 : m_recordset->viewRowCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fieldOfColumn.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!m_recordset || !index.isValid())
        return QVariant();
    if (role == BookmarkRole)
        return m_recordset->bookmarkAt(index.row());
    const int field = fieldOfColumn(index.column());
    if (role == Qt::TextAlignmentRole) {
        if (!m_columns.isEmpty())
            return QVariant::fromValue(m_columns.at(index.column()).alignment);
        return QVariant();
    }
    if (field < 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QVariant value = m_recordset->valueAt(index.row(), field);
    if (role == Qt::EditRole)
        return value;
    const QString format =
        m_columns.isEmpty() ? QString() : m_columns.at(index.column()).numberFormat;
    return formatGridValue(value, m_recordset->field(field).type, format);
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!m_columns.isEmpty())
        return section < m_columns.size() ? m_columns.at(section).caption : QString();
    const int field = fieldOfColumn(section);
    return field >= 0 ? m_recordset->field(field).name : QString();
}

} // namespace zorvu::core
