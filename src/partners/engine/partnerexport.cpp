/*
 * Describes two partner exports as static column tables and copies the chosen columns of a partner
 * list into an in-memory work set. Both kinds start with the same seven columns and add their own
 * after them. The builder takes a kind and one yes or no per column, matched by position alone;
 * that choice can be kept as a text of ones and zeros. It declares the fields, opens the set and
 * then fills it row by row from a clone of the list, stopping at the first refusal.
 */
#include "partnerexport.h"

#include <core/engine/recordset.h>
#include <core/engine/tabledef.h>

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

using core::TypeCode::Single;
using core::TypeCode::Text;

// clang-format off
const std::vector<PartnerExportColumn> &sharedExportColumns()
{
    // A column's place here is also its place in the stored choice, so inserting or moving one
    // shifts what an already stored text of flags selects.
    static const std::vector<PartnerExportColumn> columns{
        {u"01. Šifra partnera", u"chkb_part_sif", u"PART_SIF", Text, 10, false},
        {u"02. Naziv partnera", u"chkb_part_naz", u"PART_NAZ", Text, 80, true},
        {u"03. Opis partnera", u"chkb_part_opi", u"PART_OPI", Text, 80, false},
        {u"04. Ulica partnera", u"chkb_part_uli", u"PART_ULI", Text, 40, false},
        {u"05. Država partnera", u"chkb_part_drz", u"PART_DRZ", Text, 3, false},
        {u"06. Broj pošte partnera", u"chkb_part_ptt", u"PART_PTT", Text, 5, false},
        {u"07. Mjesto partnera", u"chkb_part_mje", u"PART_MJE", Text, 40, false},
    };
    return columns;
}
// clang-format on

std::vector<PartnerExportColumn> withColumns(std::vector<PartnerExportColumn> more)
{
    // Works on a copy, so the columns one kind appends do not show up in the shared table or in
    // the other kind.
    std::vector<PartnerExportColumn> columns = sharedExportColumns();
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

// The web shop takes the tax number, or the OIB where a partner has none.
QVariant exportValue(const core::Recordset &partners, const PartnerExportColumn &column)
{
    const QString name = QString::fromUtf16(column.column);
    QVariant value = partners.value(name);
    // Blanks alone count as no tax number. The OIB is read from the partner list, so it is found
    // even when it is no column of the export, and it is then cut to the tax number's width below.
    if (name == u"PART_PDVID"_s && value.toString().trimmed().isEmpty())
        value = partners.value(u"PART_OIB"_s);
    // A value of another type passes unchanged, null included; the rebate column has width 0, and
    // the cut below would leave nothing of it.
    if (column.type != Text)
        return value;
    // A null becomes an empty text. With width 5, "10000-1" goes out as "10000".
    return value.isNull() ? QString() : value.toString().left(column.width);
}

} // namespace

const PartnerExportKind &EInvoiceExport()
{
    // clang-format off
    static const PartnerExportKind kind{
        u"PARTERACUN",
        withColumns({
            {u"08. OIB partnera", u"chkb_part_oib", u"PART_OIB", Text, 40, true},
            {u"09. Telefon partnera", u"chkb_part_tel", u"PART_TEL", Text, 40, false},
            {u"10. E-mail partnera", u"chkb_part_ema", u"PART_EMA", Text, 40, false},
        }),
        u"Izvezi samo partnere označene za e-Račun", u"chkb_part_eracun", u"PART_ERACUN", {}};
    // clang-format on
    return kind;
}

const PartnerExportKind &WebShopExport()
{
    // clang-format off
    static const PartnerExportKind kind{
        u"PARTWEB",
        withColumns({
            {u"08. OIB/Porezni broj partnera", u"chkb_part_pdvid", u"PART_PDVID", Text, 40, false},
            {u"09. Telefon partnera", u"chkb_part_tel", u"PART_TEL", Text, 40, false},
            {u"10. E-mail partnera", u"chkb_part_ema", u"PART_EMA", Text, 40, false},
            {u"11. Korisničko ime partnera", u"chkb_part_weblog", u"PART_WEBLOG", Text, 40, false},
            {u"12. Lozinka partnera", u"chkb_part_webpas", u"PART_WEBPAS", Text, 40, false},
            {u"13. Odobreni rabat kupcu", u"chkb_part_orab", u"PART_ORAB", Single, 0, false},
        }),
        u"Izvezi samo partnere označene za web", u"chkb_part_web", u"PART_WEB",
        {u"PART_WEBPAS"_s}};
    // clang-format on
    return kind;
}

QString ExportColumnFlags(const std::vector<bool> &checked)
{
    QString flags;
    for (const bool on : checked)
        flags += on ? u'1' : u'0';
    return flags;
}

std::vector<bool> ParseExportColumnFlags(const QString &flags, int count)
{
    std::vector<bool> checked(size_t(count), false);
    // With a count of 5 the text "101" gives yes, no, yes, no, no; characters past the count are
    // ignored.
    for (int i = 0; i < count && i < flags.size(); ++i)
        checked[size_t(i)] = flags.at(i) == u'1';
    return checked;
}

core::Status BuildPartnerWorkSet(core::Recordset &workSet, const core::Recordset &partners,
                                 const PartnerExportKind &kind, const std::vector<bool> &checked,
                                 bool filtered, const std::function<void(int)> &progress)
{
    // Reads the work set's last error at the moment it is called, so it has to run directly after
    // the refused call.
    const auto failed = [&workSet](const QString &what) {
        return core::Failure{u"Izvoz podataka nije uspio!"_s,
                             what + u": "_s + workSet.lastError().description};
    };
    workSet.close();
    std::vector<PartnerExportColumn> chosen;
    // A choice shorter than the column list leaves the remaining columns out, and surplus entries
    // are ignored.
    for (size_t i = 0; i < kind.columns.size(); ++i)
        if (i < checked.size() && checked[i]) {
            chosen.push_back(kind.columns[i]);
            const PartnerExportColumn &c = kind.columns[i];
            workSet.appendField(QString::fromUtf16(c.column), c.type, c.width);
        }
    if (!workSet.openInMemory())
        return failed(u"the work set cannot be opened"_s);
    std::unique_ptr<core::Recordset> copy = partners.clone();
    if (!copy)
        return core::Failure{u"Izvoz podataka nije uspio!"_s, u"the list cannot be copied"_s};
    const int count = copy->recordCount();
    const QString flag = QString::fromUtf16(kind.filterField);
    int passed = 0;
    for (bool more = copy->moveFirst(); more && !copy->isEOF(); more = copy->moveNext()) {
        // Counted before the filter, so skipped partners also move the progress on: the third of 8
        // rows reports 3 * 100 / 8 = 37. An empty list never reaches the division.
        ++passed;
        if (progress && count > 0)
            progress(passed * 100 / count);
        // An empty flag is not 1.
        if (filtered && copy->value(flag).toInt() != 1)
            continue;
        // A failure from here on leaves the rows written so far in the work set, so the status has
        // to be looked at before the set is used.
        if (!workSet.addNew())
            return failed(u"addNew"_s);
        for (const PartnerExportColumn &c : chosen)
            if (!workSet.setValue(QString::fromUtf16(c.column), exportValue(*copy, c)))
                return failed(QString::fromUtf16(c.column));
        if (!workSet.update())
            return failed(u"update"_s);
    }
    workSet.moveFirst();
    return {};
}

} // namespace zorvu::partners
