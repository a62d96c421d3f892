/*
 * Fills the five JOPPD code lists from tab-separated resource files. joppdBuiltInRows reads the
 * files once and keeps their rows; a seed function opens a SeedTable for its list and passes the
 * rows one at a time to that list's add function, which ends in addListRow. The table name ties
 * the steps together: it picks the resource file, the kept list and the column prefix. joppdSeeds
 * publishes the functions under the names by which the table definitions refer to them.
 */
#include "joppdseeds.h"

#include <core/engine/sylibclsdatabase.h>

#include <QFile>
#include <QHash>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTextWidth = 250;

// The lists are kept as UTF-8 files in the program's resources: a header line, then one
// line per row with code, text and mark separated by tabs, in the order of writing.
QList<JoppdListRow> readList(const QString &table)
{
    QList<JoppdListRow> rows;
    QFile file(u":/joppd/"_s + table + u".tsv"_s);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Starts at 1 to pass over the header line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(u'\t');
        // A line break at the end of the file leaves an empty last line with one field, which
        // drops out here, as does a line with a tab too many or too few.
        if (fields.size() != 3)
            continue;
        rows.append({fields.at(0), fields.at(1), fields.at(2).toInt()});
    }
    return rows;
}

// For the table JOPPDTPIZ the code goes to JOPPDTPIZ_SIF. QVariant lets the code be a number for
// that list and text for the others.
bool addListRow(SeedTable &rs, const QString &table, const QVariant &code, const QString &text,
                int mark)
{
    return rs.addRow({{table + u"_SIF"_s, code},
                      {table + u"_NAZ"_s, text.left(kTextWidth)},
                      {table + u"_AKT"_s, mark},
                      {table + u"_USR"_s, u""_s}},
                     false);
}

using AddRow = bool (*)(SeedTable &, const QString &, const QString &, int);

bool seedTextList(core::SyLibClsDataBase &db, const QString &table, AddRow add)
{
    SeedTable rs(db, table);
    for (const auto &row : joppdBuiltInRows(table))
        add(rs, row.code, row.text, row.mark);
    return true;
}

} // namespace

QList<JoppdListRow> joppdBuiltInRows(const QString &table)
{
    // Filled on the first call; later calls just look up. A name outside the five gives an empty
    // list, because value() returns a default for an absent key.
    static const QHash<QString, QList<JoppdListRow>> lists = [] {
        QHash<QString, QList<JoppdListRow>> all;
        for (const auto &name :
             {u"JOPPDTPIZ"_s, u"JOPPDTSPO"_s, u"JOPPDTPOD"_s, u"JOPPDTNPR"_s, u"JOPPDTNIO"_s})
            all.insert(name, readList(name));
        return all;
    }();
    return lists.value(table);
}

bool AddJoppdSubmitterKindRow(SeedTable &rs, int code, const QString &text, int mark)
{
    return addListRow(rs, u"JOPPDTPIZ"_s, code, text, mark);
}

bool AddJoppdRecipientKindRow(SeedTable &rs, const QString &code, const QString &text, int mark)
{
    return addListRow(rs, u"JOPPDTSPO"_s, code.left(10), text, mark);
}

bool AddJoppdReceiptKindRow(SeedTable &rs, const QString &code, const QString &text, int mark)
{
    return addListRow(rs, u"JOPPDTPOD"_s, code.left(10), text, mark);
}

bool AddJoppdNonTaxableReceiptRow(SeedTable &rs, const QString &code, const QString &text, int mark)
{
    return addListRow(rs, u"JOPPDTNPR"_s, code.left(2), text, mark);
}

bool AddJoppdPaymentMethodRow(SeedTable &rs, const QString &code, const QString &text, int mark)
{
    return addListRow(rs, u"JOPPDTNIO"_s, code.left(1), text, mark);
}

// Does not go through seedTextList, because its add function takes the code as int and so does not
// fit AddRow.
bool SeedJoppdSubmitterKinds(core::SyLibClsDataBase &db)
{
    SeedTable rs(db, u"JOPPDTPIZ"_s);
    for (const auto &row : joppdBuiltInRows(u"JOPPDTPIZ"_s))
        AddJoppdSubmitterKindRow(rs, row.code.toInt(), row.text, row.mark);
    return true;
}

bool SeedJoppdRecipientKinds(core::SyLibClsDataBase &db)
{
    return seedTextList(db, u"JOPPDTSPO"_s, &AddJoppdRecipientKindRow);
}

bool SeedJoppdReceiptKinds(core::SyLibClsDataBase &db)
{
    return seedTextList(db, u"JOPPDTPOD"_s, &AddJoppdReceiptKindRow);
}

bool SeedJoppdNonTaxableReceipts(core::SyLibClsDataBase &db)
{
    return seedTextList(db, u"JOPPDTNPR"_s, &AddJoppdNonTaxableReceiptRow);
}

bool SeedJoppdPaymentMethods(core::SyLibClsDataBase &db)
{
    return seedTextList(db, u"JOPPDTNIO"_s, &AddJoppdPaymentMethodRow);
}

SeedList joppdSeeds()
{
    using Seed = bool (*)(core::SyLibClsDataBase &);
    const std::pair<const char *, Seed> seeds[] = {
        {"SeedJoppdSubmitterKinds", &SeedJoppdSubmitterKinds},
        {"SeedJoppdRecipientKinds", &SeedJoppdRecipientKinds},
        {"SeedJoppdReceiptKinds", &SeedJoppdReceiptKinds},
        {"SeedJoppdNonTaxableReceipts", &SeedJoppdNonTaxableReceipts},
        {"SeedJoppdPaymentMethods", &SeedJoppdPaymentMethods},
    };
    SeedList list;
    // The capture copies the function pointer, so the stored lambda does not depend on the local
    // array after the return.
    for (const auto &[name, seed] : seeds)
        list.emplace_back(
            QString::fromLatin1(name),
            [seed = seed](core::SyLibClsDataBase &db, const QString &) { return seed(db); });
    return list;
}

} // namespace zorvu::schema
