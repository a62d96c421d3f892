// Saving and loading a recordset in the XML rowset format: a schema of typed attributes
// followed by one z:row element per row, a null value being a missing attribute.

#include "recordset.h"

#include "heldfiles.h"
#include "recordset_p.h"
#include "textfiles.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstdint>
#include <charconv>
#include <limits>
#include <optional>
#include <type_traits>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString NsSchema = u"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"_s;
const QString NsDataType = u"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"_s;
const QString NsRowset = u"urn:schemas-microsoft-com:rowset"_s;
const QString NsRow = u"#RowsetSchema"_s;

bool isXmlName(const QString &name)
{
    static const QRegularExpression re(u"\\A[A-Za-z_][A-Za-z0-9_.-]*\\z"_s);
    return re.match(name).hasMatch();
}

// A finite binary number as text that reads back as the same number: plain decimal digits
// where they hold it exactly, else (very large or very small values, many places) the
// shortest form with an exponent. A decimal has at most 18 places and 38 digits, so a larger
// value never goes through one.
template <typename Binary> QString binaryText(Binary x, Decimal (*shortest)(Binary))
{
    if (std::abs(x) < Binary(1e18)) {
        const QString plain = shortest(x).normalized().toString();
        bool ok = false;
        const Binary back = std::is_same_v<Binary, float> ? Binary(plain.toFloat(&ok))
                                                          : Binary(plain.toDouble(&ok));
        if (ok && back == x)
            return plain;
    }
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

// The value as the file holds it; nothing for a number the file cannot hold (infinite or not
// a number).
std::optional<QString> valueText(const QVariant &v, int type)
{
    switch (type) {
    case FieldType::Currency:
        return v.value<Money>().toDecimal().normalized().toString();
    case FieldType::Single:
        if (!std::isfinite(v.toFloat()))
            return std::nullopt;
        return binaryText(v.toFloat(), &Decimal::fromFloatShortest);
    case FieldType::Double:
        if (!std::isfinite(v.toDouble()))
            return std::nullopt;
        return binaryText(v.toDouble(), &Decimal::fromDoubleShortest);
    case FieldType::Date:
    case FieldType::Timestamp:
        return v.toDateTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s);
    case FieldType::Boolean:
        return v.toBool() ? u"True"_s : u"False"_s;
    case FieldType::Binary:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

// The value of an attribute as its field holds it; nothing for a number its type cannot hold
// (never wrapped, cut or read as 0). An empty number keeps its old reading.
std::optional<QVariant> valueFromText(const QString &text, int type)
{
    const bool empty = text.trimmed().isEmpty();
    bool ok = false;
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        const int n = text.toInt(&ok);
        const bool fits =
            type == FieldType::Integer || (n >= std::numeric_limits<std::int16_t>::min() &&
                                           n <= std::numeric_limits<std::int16_t>::max());
        if (empty || (ok && fits))
            return n;
        return std::nullopt;
    }
    case FieldType::Single: {
        // Read as a double: the shortest text of the largest float ("3.4028235e+38") lies a
        // little above it, and rounds to it, where a float reading would call it too large.
        const double wide = text.toDouble(&ok);
        constexpr double Largest = std::numeric_limits<float>::max();
        constexpr double RoundsToLargest = 0x1.ffffffp127; // halfway to the next power of two
        if (empty)
            return 0.0f;
        if (!ok || !(std::abs(wide) < RoundsToLargest))
            return std::nullopt;
        return std::abs(wide) <= Largest ? float(wide) : float(std::copysign(Largest, wide));
    }
    case FieldType::Double: {
        const double x = text.toDouble(&ok);
        if (empty || (ok && std::isfinite(x)))
            return x;
        return std::nullopt;
    }
    case FieldType::Currency:
        if (empty)
            return QVariant();
        if (const auto d = Decimal::parse(text.trimmed()))
            if (const auto m = Money::fromDecimal(*d))
                return QVariant::fromValue(*m);
        return std::nullopt;
    case FieldType::Date:
    case FieldType::Timestamp: {
        QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            dt = QDate::fromString(text, Qt::ISODate).startOfDay();
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Boolean: {
        const QString t = text.trimmed().toLower();
        return t == u"true"_s || t == u"1"_s || t == u"-1"_s;
    }
    case FieldType::Binary:
        return QByteArray::fromHex(text.toLatin1());
    default:
        return text;
    }
}

struct XmlType
{
    const char *dtType;
    const char *dbType;
    int maxLength;
    int precision;
};

XmlType xmlTypeOf(int type)
{
    switch (type) {
    case FieldType::SmallInt:
        return {"i2", nullptr, 2, 5};
    case FieldType::Integer:
        return {"int", nullptr, 4, 10};
    case FieldType::Single:
        return {"r4", nullptr, 4, 7};
    case FieldType::Double:
        return {"float", nullptr, 8, 15};
    case FieldType::Currency:
        return {"number", "currency", 8, 19};
    case FieldType::Date:
        return {"dateTime", "variantdate", 16, 0};
    case FieldType::Timestamp:
        return {"dateTime", "timestamp", 16, 19};
    case FieldType::Boolean:
        return {"boolean", nullptr, 2, 0};
    case FieldType::Binary:
        return {"bin.hex", nullptr, 1073741823, 0};
    case FieldType::Memo:
        return {"string", nullptr, 536870910, 0};
    default:
        return {"string", nullptr, 0, 0};
    }
}

int typeFromXml(const QString &dtType, const QString &dbType, bool isLong)
{
    const QString t = dtType.toLower();
    if (t == u"string"_s || t == u"uuid"_s)
        return isLong ? FieldType::Memo : FieldType::Text;
    if (t.startsWith(u"bin."_s))
        return FieldType::Binary;
    if (t == u"i1"_s || t == u"i2"_s || t == u"ui1"_s)
        return FieldType::SmallInt;
    if (t == u"int"_s || t == u"i4"_s || t == u"i8"_s || t == u"ui2"_s || t == u"ui4"_s)
        return FieldType::Integer;
    if (t == u"r4"_s)
        return FieldType::Single;
    if (t == u"float"_s || t == u"r8"_s)
        return FieldType::Double;
    if (t == u"number"_s || t == u"fixed.14.4"_s)
        return FieldType::Currency;
    if (t == u"boolean"_s)
        return FieldType::Boolean;
    if (t.startsWith(u"date"_s) || t.startsWith(u"time"_s))
        return dbType == u"variantdate"_s || t == u"date"_s ? FieldType::Date
                                                            : FieldType::Timestamp;
    return FieldType::Text;
}

} // namespace

Status Recordset::save(const QString &path)
{
    clearError();
    const auto refused = [this](const Failure &failure) {
        fail(failure.userText);
        return failure;
    };
    if (!d->open)
        return refused(Failure{u"Skup podataka nije otvoren."_s, path});
    // A row that cannot be stored or counted: the provider's words go to the log alone.
    if (!finishPendingEdit() || !countIfPending())
        return recordsetFailure(m_error, fileNotWrittenText(path, 0));
    WholeFileWriter file(path, FileAccess::OwnerOnly);
    if (Status begun = file.begin(); !begun)
        return refused(begun.failure());

    // Attribute names: the field's own name when it is an XML name, else a made-up one that no
    // other field uses (field names are unique without regard to case).
    QStringList xmlNames;
    for (int i = 0; i < fieldCount(); ++i) {
        QString name = d->fields.at(i).name;
        if (!isXmlName(name)) {
            name = u"c"_s + QString::number(i);
            while (fieldIndex(name) >= 0 || xmlNames.contains(name))
                name += u'_';
        }
        xmlNames << name;
    }

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeNamespace(NsSchema, u"s"_s);
    xml.writeNamespace(NsDataType, u"dt"_s);
    xml.writeNamespace(NsRowset, u"rs"_s);
    xml.writeNamespace(NsRow, u"z"_s);
    xml.writeStartElement(u"xml"_s);
    xml.writeStartElement(NsSchema, u"Schema"_s);
    xml.writeAttribute(u"id"_s, u"RowsetSchema"_s);
    xml.writeStartElement(NsSchema, u"ElementType"_s);
    xml.writeAttribute(u"name"_s, u"row"_s);
    xml.writeAttribute(u"content"_s, u"eltOnly"_s);
    xml.writeAttribute(NsRowset, u"updatable"_s, u"true"_s);
    for (int i = 0; i < fieldCount(); ++i) {
        const RecordsetField &f = d->fields.at(i);
        xml.writeStartElement(NsSchema, u"AttributeType"_s);
        xml.writeAttribute(u"name"_s, xmlNames.at(i));
        if (xmlNames.at(i) != f.name)
            xml.writeAttribute(NsRowset, u"name"_s, f.name);
        xml.writeAttribute(NsRowset, u"number"_s, QString::number(i + 1));
        if (f.nullable)
            xml.writeAttribute(NsRowset, u"nullable"_s, u"true"_s);
        xml.writeAttribute(NsRowset, u"writeunknown"_s, u"true"_s);
        if (!f.baseTable.isEmpty()) {
            xml.writeAttribute(NsRowset, u"basetable"_s, f.baseTable);
            xml.writeAttribute(NsRowset, u"basecolumn"_s, f.baseColumn);
        }
        if (f.autoIncrement)
            xml.writeAttribute(NsRowset, u"autoincrement"_s, u"true"_s);
        const XmlType t = xmlTypeOf(f.type);
        xml.writeEmptyElement(NsSchema, u"datatype"_s);
        xml.writeAttribute(NsDataType, u"type"_s, QString::fromLatin1(t.dtType));
        if (t.dbType)
            xml.writeAttribute(NsRowset, u"dbtype"_s, QString::fromLatin1(t.dbType));
        const int maxLength = f.type == FieldType::Text ? f.definedSize : t.maxLength;
        if (maxLength > 0)
            xml.writeAttribute(NsDataType, u"maxLength"_s, QString::number(maxLength));
        if (t.precision > 0)
            xml.writeAttribute(NsRowset, u"precision"_s, QString::number(t.precision));
        if (f.type == FieldType::Memo || f.type == FieldType::Binary)
            xml.writeAttribute(NsRowset, u"long"_s, u"true"_s);
        else if (f.type != FieldType::Text)
            xml.writeAttribute(NsRowset, u"fixedlength"_s, u"true"_s);
        if (!f.nullable)
            xml.writeAttribute(NsRowset, u"maybenull"_s, u"false"_s);
        xml.writeEndElement(); // AttributeType
    }
    xml.writeEmptyElement(NsSchema, u"extends"_s);
    xml.writeAttribute(u"type"_s, u"rs:rowbase"_s);
    xml.writeEndElement(); // ElementType
    xml.writeEndElement(); // Schema
    xml.writeStartElement(NsRowset, u"data"_s);
    for (size_t v = 0; v < m_view.size(); ++v) {
        const auto &values = rowValues(m_view[v]);
        xml.writeEmptyElement(NsRow, u"row"_s);
        for (int i = 0; i < fieldCount(); ++i) {
            if (values[i].isNull())
                continue;
            const auto text = valueText(values[i], d->fields.at(i).type);
            if (!text)
                return refused(
                    Failure{u"Vrijednost polja %1 nije broj koji se može zapisati; "
                            u"datoteka %2 nije zapisana."_s.arg(d->fields.at(i).name, path),
                            path});
            xml.writeAttribute(xmlNames.at(i), *text);
        }
    }
    xml.writeEndElement(); // data
    xml.writeEndElement(); // xml
    xml.writeEndDocument();
    // A failed write of the device is kept by it and fails the commit, which names the cause.
    if (xml.hasError())
        return refused(file.abandon(u"the XML writer failed"_s).failure());
    if (Status written = file.commit(); !written)
        return refused(written.failure());
    return Status::success();
}

bool Recordset::openXml(const QString &path)
{
    clearError();
    close();
    // Never a descriptor of a database this program works on (closing it would drop this
    // program's locks on it), nor a wait on a pipe.
    if (Status refused = checkReadSource(path); !refused)
        return fail(refused.failure().userText);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"Datoteku %1 nije moguće otvoriti."_s.arg(path));
    auto data = std::make_shared<RecordsetData>();
    QStringList xmlNames;
    QXmlStreamReader xml(&file);
    bool sawSchema = false;
    int skipDepth = 0; // inside rs:delete or rs:original: rows that are not current
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.namespaceUri() == NsRowset &&
            (xml.name() == u"delete"_s || xml.name() == u"original"_s))
            --skipDepth;
        if (!xml.isStartElement())
            continue;
        const auto attrs = xml.attributes();
        if (xml.namespaceUri() == NsSchema && xml.name() == u"AttributeType"_s) {
            sawSchema = true;
            RecordsetField f;
            const QString xmlName = attrs.value(u"name"_s).toString();
            f.name = attrs.hasAttribute(NsRowset, u"name"_s)
                         ? attrs.value(NsRowset, u"name"_s).toString()
                         : xmlName;
            f.nullable = attrs.value(NsRowset, u"nullable"_s) == u"true"_s;
            f.baseTable = attrs.value(NsRowset, u"basetable"_s).toString();
            f.baseColumn = attrs.value(NsRowset, u"basecolumn"_s).toString();
            f.autoIncrement = attrs.value(NsRowset, u"autoincrement"_s) == u"true"_s;
            // The type sits on a datatype child, or on the attribute type itself.
            QXmlStreamAttributes typeAttrs = attrs;
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == NsSchema && xml.name() == u"datatype"_s)
                    typeAttrs = xml.attributes();
                xml.skipCurrentElement();
            }
            const bool isLong = typeAttrs.value(NsRowset, u"long"_s) == u"true"_s;
            f.type = typeFromXml(typeAttrs.value(NsDataType, u"type"_s).toString(),
                                 typeAttrs.value(NsRowset, u"dbtype"_s).toString(), isLong);
            if (f.type == FieldType::Text)
                f.definedSize = typeAttrs.value(NsDataType, u"maxLength"_s).toInt();
            if (typeAttrs.value(NsRowset, u"maybenull"_s) == u"false"_s)
                f.nullable = false;
            // A repeated column would make the rows ambiguous.
            for (int i = 0; i < data->fields.size(); ++i)
                if (data->fields.at(i).name.compare(f.name, Qt::CaseInsensitive) == 0 ||
                    xmlNames.at(i) == xmlName)
                    return fail(u"Datoteka %1 nije zapisani skup podataka."_s.arg(path));
            data->fields.append(f);
            xmlNames << xmlName;
        } else if (xml.namespaceUri() == NsRowset &&
                   (xml.name() == u"delete"_s || xml.name() == u"original"_s)) {
            ++skipDepth;
        } else if (xml.namespaceUri() == NsRow && xml.name() == u"row"_s && skipDepth == 0) {
            RecordsetRow row;
            row.values.resize(data->fields.size());
            for (int i = 0; i < data->fields.size(); ++i) {
                if (!attrs.hasAttribute(xmlNames.at(i)))
                    continue;
                const QString text = attrs.value(xmlNames.at(i)).toString();
                const auto value = valueFromText(text, data->fields.at(i).type);
                if (!value)
                    return fail(u"Vrijednost \"%1\" polja %2 u datoteci %3 nije ispravna ili je "
                                u"izvan raspona polja."_s.arg(text.left(40),
                                                              data->fields.at(i).name, path));
                row.values[i] = *value;
            }
            data->rows.push_back(std::move(row));
        }
    }
    if (xml.hasError() || !sawSchema)
        return fail(u"Datoteka %1 nije zapisani skup podataka."_s.arg(path));
    // A field declared after some rows leaves those rows without its value.
    for (size_t r = 0; r < data->rows.size(); ++r)
        data->rows[r].values.resize(data->fields.size());
    data->indexNames();
    data->open = true;
    data->inMemory = true;
    data->lock = LockType::Optimistic;
    d = data;
    rebuildView();
    Q_EMIT rowsReset();
    setPosition(0);
    return true;
}

} // namespace zorvu::core
