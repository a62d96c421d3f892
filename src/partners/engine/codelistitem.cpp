/*
 * Supplies the fixed colour choices for a code list item and checks an item's fields before it is
 * accepted. A stored colour number is mapped back to its position in the table, so table order and
 * returned index belong together. The check stops at the first problem and reads the database only
 * for a new item.
 */
#include "codelistitem.h"

#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The order is the index ItemColourIndex returns, and the last entry is also its fallback, so
// White must stay last.
constexpr ItemColour Colours[] = {
    {u"Fuschia", 16711935}, {u"Blue", 16711680}, {u"Aqua", 16776960},   {u"Lime", 65280},
    {u"Yellow", 65535},     {u"Red", 255},       {u"Purple", 8388736},  {u"Navy", 8388608},
    {u"Teal", 8421376},     {u"Green", 32768},   {u"Olive", 32896},     {u"Maroon", 128},
    {u"Black", 0},          {u"Gray", 8421504},  {u"Silver", 12566463}, {u"White", 16777215},
};

constexpr int ExclamationOk = 48;
constexpr int InformationOk = 64;

} // namespace

std::span<const ItemColour> ItemColours()
{
    return Colours;
}

int ItemColourIndex(const QString &stored)
{
    // The comparison is on text: " 255 " gives 5 (Red), while "0255" or an empty value falls
    // through to White, 15.
    const QString number = stored.trimmed();
    for (int i = 0; i < int(std::size(Colours)); ++i)
        if (QString::number(Colours[i].number) == number)
            return i;
    return int(std::size(Colours)) - 1;
}

core::Validation ValidateCodeListItem(core::SyLibClsDataBase *db, const CodeListItem &item,
                                      bool adding)
{
    if (item.code.trimmed().isEmpty())
        return core::FieldProblem{u"DSIF_SIF"_s,
                                  u"Šifra nije dobro upisana. Molimo Vas pokušajte ponovo!"_s,
                                  ExclamationOk};
    if (item.name.trimmed().isEmpty())
        return core::FieldProblem{u"DSIF_NAZ"_s,
                                  u"Naziv nije dobro upisan. Molimo Vas pokušajte ponovo!"_s,
                                  ExclamationOk};
    // An edited item passes without the duplicate lookup, so `db` may be null then.
    if (!adding)
        return std::nullopt;
    const QString lookFailed = u"Provjera šifre nije uspjela."_s;
    if (!db)
        return core::FieldProblem{u"DSIF_SIF"_s, lookFailed, ExclamationOk};
    core::SqlStatement q(*db);
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT DSIF_VRS, DSIF_SIF FROM DSIF WHERE DSIF_VRS = ? AND DSIF_SIF = ?"_s +
                   db->dialect().topN(1)))
        return core::FieldProblem{u"DSIF_SIF"_s, lookFailed, ExclamationOk};
    // The key is kind plus code, so the same code may exist under another kind. The code is
    // trimmed as in the empty check, and " A1 " is looked up as "A1".
    q.addBindValue(core::boundKey(item.kind, 10));
    q.addBindValue(core::boundKey(item.code.trimmed(), 10));
    if (!q.exec())
        return core::FieldProblem{u"DSIF_SIF"_s, lookFailed, ExclamationOk};
    if (q.next())
        return core::FieldProblem{u"DSIF_SIF"_s, u"Šifra postoji u evidenciji!"_s, InformationOk};
    return std::nullopt;
}

} // namespace zorvu::partners
