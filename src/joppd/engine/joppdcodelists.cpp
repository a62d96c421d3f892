/*
 * Describes the five JOPPD code lists as one table of data, so that listing, duplicate checks and
 * renewal run on the same code for each of them. codeListMembers is the single source: the other
 * functions take a member from it, build their SQL from its table name and branch on its flags.
 * The renewal walks the same members, drops and remakes the chosen tables inside one transaction,
 * and compares the row counts with the built-in rows before it commits.
 */
#include "joppdcodelists.h"

#include <schema/engine/joppdseeds.h>
#include <schema/engine/joppdtables.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

core::Failure refreshFailure(const QString &detail)
{
    return core::Failure{RefreshFailed, detail, 0, 48};
}

// Gives -1 when the count cannot be read; no built-in list has that size, so the comparison in
// refreshCodeLists fails as well.
int rowCount(core::SyLibClsDataBase &db, const QString &table)
{
    core::SqlStatement q(db);
    if (!q.exec(u"SELECT COUNT(*) FROM "_s + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

const std::vector<CodeListMember> &codeListMembers()
{
    // The values are filled in by position; the last five are numericCode, codeLength, digitsOnly,
    // duplicateWidth and groupedByPrefix. JOPPDTNPR thus takes two digits and compares at width 2,
    // while JOPPDTSPO takes ten characters and compares only the first four.
    static const std::vector<CodeListMember> members{
        {u"joppd_e_joppdtpiz0"_s, u"joppd_e_joppdtpiz1"_s,
         u"Obrazac JOPPD - Podnositelji izvješća"_s, u"JOPPDTPIZ"_s, u"TABLE851"_s,
         u"Tabela 851 - šifre podnositelja izvješća"_s, true, 2, true, 0, false},
        {u"joppd_e_joppdtspo0"_s, u"joppd_e_joppdtspo1"_s,
         u"Obrazac JOPPD - Stjecatelji primitka/osiguranici"_s, u"JOPPDTSPO"_s, u"TABLE852"_s,
         u"Tabela 852 - šifre stjecatelja primitka/osiguranika"_s, false, 10, false, 4, true},
        {u"joppd_e_joppdtpod0"_s, u"joppd_e_joppdtpod1"_s,
         u"Obrazac JOPPD - Primici/obveze doprinosa"_s, u"JOPPDTPOD"_s, u"TABLE853"_s,
         u"Tabela 853 - šifre primitaka/obveza doprinosa"_s, false, 10, false, 4, true},
        {u"joppd_e_joppdtnpr0"_s, u"joppd_e_joppdtnpr1"_s,
         u"Obrazac JOPPD - Neoporezivi primici/primici koji se ne smatraju dohotkom"_s,
         u"JOPPDTNPR"_s, u"TABLE854"_s, u"Tabela 854 - šifre neoporezivih primitaka"_s, false, 2,
         true, 2, false},
        {u"joppd_e_joppdtnio0"_s, u"joppd_e_joppdtnio1"_s,
         u"Obrazac JOPPD - Načini isplate/izvršenja obveze"_s, u"JOPPDTNIO"_s, u"TABLE855"_s,
         u"Tabela 855 - šifra vrsta plaćanja"_s, false, 1, true, 1, false},
    };
    return members;
}

// The pointer leads into the static list, so it stays valid and the caller must not delete it; an
// unknown table gives null.
const CodeListMember *codeListMember(const QString &table)
{
    for (const CodeListMember &member : codeListMembers())
        if (member.table == table)
            return &member;
    return nullptr;
}

QString codeListStatement(core::SyLibClsDataBase &db, const CodeListMember &member)
{
    if (member.groupedByPrefix)
        return schema::joppdCodeListStatement(db.dialect(), member.table);
    return u"SELECT * FROM "_s + member.table + u" ORDER BY "_s + member.codeField();
}

core::Result<bool> codeTaken(core::SyLibClsDataBase &db, const CodeListMember &member,
                             const QString &code)
{
    QVariant key;
    // Width 0 marks the numeric list: "05" and "5" both bind 5 and meet the same row, while "5a"
    // returns false before any query.
    if (member.duplicateWidth == 0) {
        bool whole = false;
        const int number = code.trimmed().toInt(&whole);
        if (!whole)
            return false;
        key = number;
    } else {
        key = core::boundKey(code, member.duplicateWidth);
    }
    core::SqlStatement q(db);
    const QString sql = u"SELECT "_s + member.codeField() + u" FROM "_s + member.table +
                        u" WHERE "_s + member.codeField() + u" = ?"_s;
    if (!q.prepare(sql))
        return core::Failure{u"Podatak se ne može spremiti."_s,
                             sql + u": "_s + q.lastError().text()};
    q.addBindValue(key);
    if (!q.exec())
        return core::Failure{u"Podatak se ne može spremiti."_s,
                             sql + u": "_s + q.lastError().text()};
    return q.next();
}

core::Status refreshCodeLists(core::SyLibClsDataBase &db, const QStringList &tables)
{
    const schema::ScopedTableExistCheck check;
    schema::TableRunSettings settings = schema::TableRunSettings::current();
    settings.ScfgChecktableexist = 1;
    core::TransactionGuard transaction(db.Connection());
    if (!transaction.isActive())
        return refreshFailure(db.Connection().lastError().text());
    // Walking the members, not `tables`, fixes the order, ignores unknown names and renews a table
    // named twice only once.
    for (const CodeListMember &member : codeListMembers()) {
        if (!tables.contains(member.table))
            continue;
        if (!db.DatabaseTable_Delete(member.table))
            return refreshFailure(u"Tabela se ne može obrisati: "_s + member.table);
        if (!schema::TableByCode(db, member.tableCode, QString(), settings))
            return refreshFailure(u"Tabela nije napravljena: "_s + member.table);
        const qsizetype builtIn = schema::joppdBuiltInRows(member.table).size();
        // The counts must match exactly: a return here leaves the transaction uncommitted, so the
        // drop of this table and of those before it is undone.
        if (rowCount(db, member.table) != builtIn)
            return refreshFailure(u"Tabela nije popunjena: "_s + member.table);
    }
    if (!transaction.commit())
        return refreshFailure(db.Connection().lastError().text());
    return {};
}

} // namespace zorvu::joppd
