// Feeds arbitrary bytes to the XML rowset reader as a file. What it reads must save, and the
// saved file must read back with the same fields, rows and values. Any crash, hang or
// sanitizer report is a failure.
#include "scratch.h"

#include <core/engine/fieldtype.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>

#include <QDateTime>

#include <cstddef>
#include <cstdint>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

// The file keeps a date to the second.
bool sameValue(const QVariant &a, const QVariant &b, int type)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    switch (type) {
    case core::FieldType::Currency:
        return a.value<core::Money>() == b.value<core::Money>();
    case core::FieldType::Single:
        return a.toFloat() == b.toFloat();
    case core::FieldType::Double:
        return a.toDouble() == b.toDouble();
    case core::FieldType::Date:
    case core::FieldType::Timestamp: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x.date() == y.date() &&
               x.time().msecsSinceStartOfDay() / 1000 == y.time().msecsSinceStartOfDay() / 1000;
    }
    case core::FieldType::Binary:
        return a.toByteArray() == b.toByteArray();
    case core::FieldType::Boolean:
        return a.toBool() == b.toBool();
    default:
        return a.toString() == b.toString();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::Scratch scratch;
    if (!scratch.write(u"in.xml"_s, data, size))
        return 0;
    core::Recordset rs;
    if (!rs.openXml(scratch.file(u"in.xml"_s)))
        return 0;
    if (!rs.save(scratch.file(u"out.xml"_s)))
        fuzz::broken();
    core::Recordset back;
    if (!back.openXml(scratch.file(u"out.xml"_s)) || back.fieldCount() != rs.fieldCount() ||
        back.recordCount() != rs.recordCount())
        fuzz::broken();
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (back.field(i).name != rs.field(i).name || back.field(i).type != rs.field(i).type)
            fuzz::broken();
    back.moveFirst();
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext(), back.moveNext())
        for (int i = 0; i < rs.fieldCount(); ++i)
            if (!sameValue(rs.value(i), back.value(i), rs.field(i).type))
                fuzz::broken();
    return 0;
}
