/*
 * Builds in-memory recordsets for user rights and units, fills them from plain rows and reads them
 * back. The makers declare the fields before opening the set, and the fill and read functions use
 * the same field names, so a renamed field must change in all of them. Filling appends without
 * clearing, so a second fill adds to the first.
 */
#include "worksets.h"

#include <core/engine/fieldtype.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

using core::FieldType::Integer;
using core::FieldType::Text;

// Takes ownership of the set either way: a made one is handed on, a failed one is destroyed here
// once its error text has been copied out.
WorkSet madeOrFailed(std::unique_ptr<core::Recordset> set, bool made)
{
    if (made)
        return set;
    const QString why = set->lastError().description;
    return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                         why.isEmpty() ? u"the in-memory work set could not be made"_s : why};
}

} // namespace

WorkSet newRightsWorkSet()
{
    auto set = std::make_unique<core::Recordset>();
    // The && chain stops at the first refused step, so the set is never opened with a field
    // lacking.
    const bool made = set->appendField(u"SUSRRWD_PID"_s, Text, 20) &&
                      set->appendField(u"SUSRRWD_MOD"_s, Text, 20) &&
                      set->appendField(u"SUSRRWD_TXT"_s, Text, 255) &&
                      set->appendField(u"SUSRRWD_R"_s, Integer) &&
                      set->appendField(u"SUSRRWD_W"_s, Integer) &&
                      set->appendField(u"SUSRRWD_D"_s, Integer) && set->openInMemory();
    return madeOrFailed(std::move(set), made);
}

WorkSet newUnitWorkSet()
{
    auto set = std::make_unique<core::Recordset>();
    const bool made = set->appendField(u"SUSRJED_JED"_s, Text, 4) && set->openInMemory();
    return madeOrFailed(std::move(set), made);
}

bool fillRightsWorkSet(core::Recordset &set, const std::vector<RightRow> &rows)
{
    for (const RightRow &row : rows) {
        if (!set.addNew() || !set.setValue(u"SUSRRWD_PID"_s, row.parent) ||
            !set.setValue(u"SUSRRWD_MOD"_s, row.module) ||
            !set.setValue(u"SUSRRWD_TXT"_s, row.text) || !set.setValue(u"SUSRRWD_R"_s, row.read) ||
            !set.setValue(u"SUSRRWD_W"_s, row.write) || !set.setValue(u"SUSRRWD_D"_s, row.del) ||
            !set.update()) {
            // Drops only the row in progress; rows appended before it stay, so false can leave a
            // partly filled set.
            set.cancelUpdate();
            return false;
        }
    }
    set.moveFirst();
    return true;
}

bool fillUnitWorkSet(core::Recordset &set, const QStringList &units)
{
    for (const QString &unit : units) {
        if (!set.addNew() || !set.setValue(u"SUSRJED_JED"_s, unit) || !set.update()) {
            set.cancelUpdate();
            return false;
        }
    }
    set.moveFirst();
    return true;
}

std::vector<RightRow> rightsOf(const core::Recordset &set)
{
    std::vector<RightRow> rows;
    // The walk moves the clone's cursor, leaving the caller's current row where it was.
    const std::unique_ptr<core::Recordset> all = set.clone();
    // Testing isEOF as well as the move ends the loop at once on an empty set.
    for (bool more = all->moveFirst() && !all->isEOF(); more;
         more = all->moveNext() && !all->isEOF())
        rows.push_back({.parent = all->text(u"SUSRRWD_PID"_s).trimmed(),
                        .module = all->text(u"SUSRRWD_MOD"_s).trimmed(),
                        .text = all->text(u"SUSRRWD_TXT"_s),
                        .read = all->value(u"SUSRRWD_R"_s).toInt(),
                        .write = all->value(u"SUSRRWD_W"_s).toInt(),
                        .del = all->value(u"SUSRRWD_D"_s).toInt()});
    return rows;
}

QStringList unitsOf(const core::Recordset &set)
{
    QStringList units;
    const std::unique_ptr<core::Recordset> all = set.clone();
    for (bool more = all->moveFirst() && !all->isEOF(); more;
         more = all->moveNext() && !all->isEOF())
        units << all->text(u"SUSRJED_JED"_s).trimmed();
    return units;
}

QString operationsOfModule(const QString &module)
{
    QString quoted = module.trimmed();
    // Doubling quotes keeps the filter's literal closed: A'B gives SUSRRWD_PID = 'A''B'.
    quoted.replace(u'\'', u"''"_s);
    return u"SUSRRWD_PID = '"_s + quoted + u"'"_s;
}

} // namespace zorvu::admin
