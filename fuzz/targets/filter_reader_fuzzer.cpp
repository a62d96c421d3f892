// Feeds arbitrary text to the recordset's filter, sort and find readers and to the grid's
// filter bar, over a work set with a field of every type. A text is taken or refused, never
// half applied: a refused filter or sort keeps the rows as they were, a taken filter shows
// only rows of the set and an empty filter shows them all again. Any crash, hang (deep
// nesting included) or sanitizer report is a failure.
#include "scratch.h"

#include <common/engine/gridfilter.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/fieldtype.h>

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

std::unique_ptr<core::Recordset> workSet()
{
    namespace F = core::FieldType;
    auto rs = std::make_unique<core::Recordset>();
    rs->appendField(u"SIF"_s, F::Text, 10);
    rs->appendField(u"OPIS"_s, F::Memo);
    rs->appendField(u"IZN"_s, F::Currency);
    rs->appendField(u"KOL"_s, F::Single);
    rs->appendField(u"TEC"_s, F::Double);
    rs->appendField(u"N"_s, F::Integer);
    rs->appendField(u"M"_s, F::SmallInt);
    rs->appendField(u"DAT"_s, F::Date);
    rs->appendField(u"DA"_s, F::Boolean);
    if (!rs->openInMemory())
        fuzz::broken();
    const struct
    {
        const char16_t *sif, *izn;
        int n;
        bool withDate;
    } rows[] = {
        {u"čep", u"10.50", 1, true},
        {u"Ćup", u"-3", 2, false},
        {u"ab", u"922337203685477.5807", 3, true},
        {u"A'B", u"0", -32768, false},
    };
    for (const auto &r : rows) {
        const bool added =
            rs->addNew() && rs->setValue(u"SIF"_s, QString::fromUtf16(r.sif)) &&
            rs->setValue(u"OPIS"_s, u"a*b%c"_s) &&
            rs->setValue(u"IZN"_s, QString::fromUtf16(r.izn)) &&
            rs->setValue(u"KOL"_s, QVariant(1.5f * float(r.n))) &&
            rs->setValue(u"TEC"_s, QVariant(7.5345 * r.n)) && rs->setValue(u"N"_s, r.n) &&
            rs->setValue(u"M"_s, r.n) &&
            rs->setValue(u"DAT"_s,
                         r.withDate ? QVariant(QDate(2024, 1, r.n % 28 + 1)) : QVariant()) &&
            rs->setValue(u"DA"_s, r.n % 2 == 0) && rs->update();
        if (!added)
            fuzz::broken();
    }
    return rs;
}

int visibleRows(core::Recordset &rs)
{
    int n = 0;
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::unique_ptr<core::Recordset> rs = workSet();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (!rs->setFilter(u"N > 1"_s) || !rs->setSort(QString()))
        fuzz::broken();
    const int before = visibleRows(*rs);
    if (rs->setFilter(text)) {
        if (visibleRows(*rs) > rs->recordCount())
            fuzz::broken();
    } else if (visibleRows(*rs) != before) {
        fuzz::broken();
    }
    if (!rs->setSort(text) && visibleRows(*rs) > rs->recordCount())
        fuzz::broken();
    (void)rs->find(text);
    (void)rs->find(text, 1, core::SearchDirection::Backward);

    // The filter bar: each line of the text is the box of one field, in field order.
    QList<common::GridFilterBox> boxes;
    const QStringList typed = text.split(u'\n');
    for (int i = 0; i < rs->fieldCount() && i < typed.size(); ++i)
        boxes.append({rs->field(i).name, typed.at(i)});
    for (const int mode : {common::GridFilterMode::Contains, common::GridFilterMode::BeginsWith})
        (void)rs->setFilter(common::buildGridFilterText(boxes, rs->fields(), mode, 0));

    if (!rs->setFilter(QString()) || visibleRows(*rs) != rs->recordCount())
        fuzz::broken();
    return 0;
}
