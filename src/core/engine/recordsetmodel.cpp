#include "recordsetmodel.h"

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// The places after a format's decimal point: `places` digit placeholders in all, the first
// `fixedPlaces` of them always shown (up to the last "0"), the "#" beyond only where the value
// has a digit other than a trailing zero there ("0.00##": 0.5 shows "0,50", 0.12345 "0,1234").
struct Places
{
    int places = 0;
    int fixedPlaces = 0;
};

Places decimalPlaces(QStringView format)
{
    Places result;
    const qsizetype point = format.indexOf(u'.');
    if (point < 0)
        return result;
    for (qsizetype i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#');
         ++i) {
        ++result.places;
        if (format[i] == u'0')
            result.fixedPlaces = result.places;
    }
    return result;
}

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
    const Places places = decimalPlaces(format);
    const bool grouping = format.left(point < 0 ? format.size() : point).contains(u',');
    if (places.fixedPlaces == places.places)
        return value.toCroatian(places.places, grouping);
    const Decimal shown = value.rounded(places.places).normalized();
    return shown.toCroatian(std::max(shown.scale(), places.fixedPlaces), grouping);
}

// "dd.MM.yyyy", with " HH:mm:ss" after it when the time is not midnight, written digit by
// digit: a list shows thousands of dates, and a format parse per date costs more than the rest.
QString plainDateText(const QDateTime &value)
{
    const QDate day = value.date();
    const QTime time = value.time();
    // One calendar reckoning for the three parts, not one for each.
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (year < 1000 || year > 9999)
        return time == QTime(0, 0) ? value.toString(u"dd.MM.yyyy"_s)
                                   : value.toString(u"dd.MM.yyyy HH:mm:ss"_s);
    char16_t text[19];
    const auto two = [&text](int at, int n) {
        text[at] = char16_t(u'0' + n / 10);
        text[at + 1] = char16_t(u'0' + n % 10);
    };
    two(0, dayOfMonth);
    text[2] = u'.';
    two(3, month);
    text[5] = u'.';
    two(6, year / 100);
    two(8, year % 100);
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

// How a whole number shows under a format: nothing, its shortest text, or a fixed number of
// places.
// Sections: positive;negative;zero. An empty negative section takes the positive one with a
// minus; a zero section without a digit placeholder shows nothing. Read from the text in place,
// for the shortcut of integers below, which meets the same formats on every cell of a column.
struct NumberLayout
{
    enum class Kind { Nothing, Shortest, Fixed };
    Kind kind = Kind::Shortest;
    int places = 0;
    bool grouping = false;
};

NumberLayout numberLayout(QStringView formatText, bool zero, bool negative)
{
    const auto section = [formatText](int n) {
        qsizetype from = 0;
        for (; n > 0; --n)
            from = formatText.indexOf(u';', from) + 1;
        const qsizetype to = formatText.indexOf(u';', from);
        return formatText.sliced(from, (to < 0 ? formatText.size() : to) - from);
    };
    const qsizetype sections = formatText.count(u';') + 1;
    QStringView format = section(0);
    if (zero && sections > 2) {
        format = section(2);
        if (!format.contains(u'0'))
            return {NumberLayout::Kind::Nothing};
    } else if (negative && sections > 1 && !section(1).isEmpty()) {
        format = section(1);
    }
    if (!format.contains(u'0') && !format.contains(u'#'))
        return {};
    if (!format.contains(u'0') && zero)
        return {NumberLayout::Kind::Nothing};
    const qsizetype point = format.indexOf(u'.');
    NumberLayout layout{NumberLayout::Kind::Fixed};
    // A whole number has no digit for an optional place to show.
    layout.places = decimalPlaces(format).fixedPlaces;
    layout.grouping = format.first(point < 0 ? format.size() : point).contains(u',');
    return layout;
}

QString integerText(std::int64_t value, const QString &format)
{
    const Decimal number = Decimal::fromInt(value);
    if (format.isEmpty())
        return number.toString();
    const NumberLayout layout = numberLayout(format, value == 0, value < 0);
    switch (layout.kind) {
    case NumberLayout::Kind::Nothing:
        return QString();
    case NumberLayout::Kind::Shortest:
        return number.toString();
    case NumberLayout::Kind::Fixed:
        break;
    }
    return number.toCroatian(layout.places, layout.grouping);
}

// The shortest round-trip decimal of a binary value with a comma, straight from its digits:
// the text the exact route gives wherever that route only copies the digits. Nullopt where it
// has more to do: not a finite number, more than 18 places to round, or more digits than a
// Decimal holds (38 always fit).
template <typename Binary> std::optional<QString> shortestText(Binary value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // A whole value below 2^63 shows as its exact digits (in fixed notation no shorter text
    // reads back, and of texts as long the closest wins), cheaper written than searched for;
    // -0 loses its sign as a decimal does.
    if (std::abs(value) < std::ldexp(Binary(1), 63) && value == std::trunc(value))
        return Decimal::fromInt(std::int64_t(value)).toString();
    char digits[48];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return std::nullopt;
    char16_t text[sizeof digits];
    qsizetype length = 0;
    int count = 0;
    int places = -1;
    for (const char *c = digits; c != result.ptr; ++c) {
        text[length++] = *c == '.' ? u',' : char16_t(*c);
        if (*c == '.') {
            places = 0;
        } else if (*c != '-') {
            ++count;
            if (places >= 0)
                ++places;
        }
    }
    if (places > Decimal::MaxScale || count > 38)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(text), length);
}

QString moneyText(Money value)
{
    const Decimal number = value.toDecimal().normalized();
    return number.toCroatian(number.scale(), false);
}

// The bits that tell a number or a local date and time from the others of its kind, where
// its text depends on nothing else; nullopt for any other value.
std::optional<quint64> shownBits(const QVariant &value)
{
    static const int moneyType = QMetaType::fromType<Money>().id();
    if (value.isNull())
        return std::nullopt;
    const void *data = value.constData();
    switch (value.typeId()) {
    case QMetaType::Int:
        return quint64(qint64(*static_cast<const int *>(data)));
    case QMetaType::LongLong:
        return quint64(*static_cast<const qlonglong *>(data));
    case QMetaType::Double:
        return std::bit_cast<quint64>(*static_cast<const double *>(data));
    case QMetaType::Float:
        return quint64(std::bit_cast<quint32>(*static_cast<const float *>(data)));
    case QMetaType::QDateTime: {
        const auto *dt = static_cast<const QDateTime *>(data);
        if (!dt->isValid() || dt->timeSpec() != Qt::LocalTime)
            return std::nullopt;
        return quint64(dt->date().toJulianDay() * 86400000 + dt->time().msecsSinceStartOfDay());
    }
    default:
        if (value.typeId() == moneyType)
            return quint64(static_cast<const Money *>(data)->raw());
        return std::nullopt;
    }
}

} // namespace

QString detail::generalGridValue(const QVariant &value, int type, const QString &numberFormat)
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

QString formatGridValue(const QVariant &value, int type, const QString &numberFormat)
{
    // The numbers of a list, most of what it draws, take shortcuts to the same text.
    if (!value.isNull()) {
        switch (type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
            return integerText(value.toLongLong(), numberFormat);
        case FieldType::Currency:
            if (numberFormat.isEmpty())
                return moneyText(value.value<Money>());
            break;
        case FieldType::Single:
            if (numberFormat.isEmpty())
                if (auto text = shortestText(value.toFloat()))
                    return *std::move(text);
            break;
        case FieldType::Double:
            if (numberFormat.isEmpty())
                if (auto text = shortestText(value.toDouble()))
                    return *std::move(text);
            break;
        default:
            break;
        }
    }
    return detail::generalGridValue(value, type, numberFormat);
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
            << connect(recordset, &Recordset::rowsAboutToBeAppended, this,
                       [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); })
            << connect(recordset, &Recordset::rowsAppended, this, [this] { endInsertRows(); })
            << connect(recordset, &QObject::destroyed, this, [this] { setRecordset(nullptr); });
    }
    rebindFields();
    endResetModel();
    countAfterShowing();
}

void RecordsetModel::countAfterShowing()
{
    if (!m_recordset || !m_recordset->countsLater())
        return;
    // Queued behind the grid's first paint; the rows past the first come in at the end.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_recordset && m_recordset->countsLater())
                m_recordset->countRows();
        },
        Qt::QueuedConnection);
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
    countAfterShowing();
}

void RecordsetModel::rebindFields()
{
    m_lastShown.clear();
    m_fieldOfColumn.clear();
    m_typeOfColumn.clear();
    if (m_columns.isEmpty()) {
        for (int i = 0; m_recordset && i < m_recordset->fieldCount(); ++i)
            m_fieldOfColumn << i;
    } else {
        for (const auto &c : std::as_const(m_columns))
            m_fieldOfColumn << (m_recordset ? m_recordset->fieldIndex(c.field) : -1);
    }
    // A set's fields change only with its rows (rowsReset), so each column's type is read once
    // here rather than for every cell drawn.
    for (const int field : std::as_const(m_fieldOfColumn))
        m_typeOfColumn << (field >= 0 ? m_recordset->field(field).type : FieldType::Text);
}

int RecordsetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_fieldOfColumn.size() ? m_fieldOfColumn.at(column) : -1;
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_recordset ? 0 : m_recordset->rowsInViewSoFar();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fieldOfColumn.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    const Recordset *recordset = m_recordset.data();
    if (!recordset || !index.isValid())
        return QVariant();
    if (role == BookmarkRole)
        return recordset->bookmarkAt(index.row());
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        if (!m_columns.isEmpty())
            return QVariant::fromValue(m_columns.at(column).alignment);
        return QVariant();
    }
    const int field = fieldOfColumn(column);
    if (field < 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    if (role == Qt::EditRole)
        return recordset->valueAt(index.row(), field);
    static const QString noFormat;
    const QString &format = m_columns.isEmpty() ? noFormat : m_columns.at(column).numberFormat;
    QVariant value = recordset->valueAt(index.row(), field);
    const int type = m_typeOfColumn.at(column);
    // A text shows as it is held: handed on, not copied into a new value.
    if ((type == FieldType::Text || type == FieldType::Memo) &&
        value.typeId() == QMetaType::QString && !value.isNull())
        return value;
    const std::optional<quint64> bits = shownBits(value);
    if (!bits)
        return formatGridValue(value, type, format);
    if (size_t(column) >= m_lastShown.size())
        m_lastShown.resize(size_t(column) + 1);
    LastShown &last = m_lastShown[size_t(column)];
    if (last.metaType != value.typeId() || last.bits != *bits) {
        last.text = formatGridValue(value, type, format);
        last.bits = *bits;
        last.metaType = value.typeId();
    }
    return last.text;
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
