/*
 * Builds the printed consent for the use of personal data. ReadConsentController supplies the
 * controller block, ConsentItems turns the checked boxes into numbered lines, and PrintConsent
 * lays out both, with the purpose, on the document it is given. The form's content goes through
 * consentTable, directly or by way of consentParagraph, so its parts share one text size and
 * spacing.
 */
#include "consentprint.h"
#include "partnerlistprint.h"

#include <report/engine/reportdocument.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// A table 100 % wide in 10 points, followed by its empty line.
void consentTable(report::ReportDocument &doc, const QStringList &widths,
                  const std::vector<QStringList> &rows, CellTableLook look)
{
    // Overrides the caller's size; `look` is a copy, so the change stays local to the call.
    look.fontSize = 10;
    PrintCellTable(doc, widths, rows, look);
    doc.paragraph(u" "_s);
}

// Running text is a one-cell table without a border, so it gets the same width, size and trailing
// empty line as the tables around it.
void consentParagraph(report::ReportDocument &doc, const QString &text)
{
    consentTable(doc, {u"100%"_s}, {{text}}, {.border = report::ReportBorderNone});
}

// A NULL field and one holding only blanks both come back as an empty string.
QString consentText(const core::Recordset &rs, const char16_t *field)
{
    const QVariant value = rs.value(QString::fromUtf16(field));
    return value.isNull() ? QString() : value.toString().trimmed();
}

} // namespace

// The choice is for the whole record: once a row exists, its empty fields are not filled from
// `company`. The query has no ORDER BY, so with several rows the database decides which is first.
ConsentController ReadConsentController(core::SyLibClsDataBase &db,
                                        const ConsentController &company)
{
    core::Recordset rs;
    if (!rs.open(db, u"SELECT * FROM GDPRVOP"_s, {}, core::LockType::ReadOnly) ||
        rs.recordCount() == 0)
        return company;
    rs.moveFirst();
    // Positional: the values must follow the member order of ConsentController, or they print in
    // the wrong lines.
    return {consentText(rs, u"GDPRVOP_NAZ"), consentText(rs, u"GDPRVOP_ULI"),
            consentText(rs, u"GDPRVOP_PTT"), consentText(rs, u"GDPRVOP_MJE"),
            consentText(rs, u"GDPRVOP_OIB"), consentText(rs, u"GDPRVOP_TEL"),
            consentText(rs, u"GDPRVOP_EMA")};
}

// ConsentItems removes the first three characters of a caption, so each must begin with one digit,
// a full stop and a blank.
QStringList ConsentChoiceCaptions()
{
    return {u"1. Ime i prezime"_s,         u"2. Adresa"_s, u"3. OIB"_s, u"4. Kontakt telefon"_s,
            u"5. Kontakt e-mail adresa"_s, u"6. IBAN"_s};
}

QStringList ConsentItems(const std::array<bool, 6> &checked)
{
    const QStringList captions = ConsentChoiceCaptions();
    QStringList items;
    // The number comes from the lines gathered so far, not from the box. With boxes 1 and 6
    // checked, box 6 finds one line present and "6. IBAN" becomes "2. IBAN".
    for (int box = 0; box < 6; ++box)
        if (checked[size_t(box)])
            items << QString::number(items.size() + 1) + u". "_s + captions.at(box).mid(3);
    return items;
}

void PrintConsent(report::ReportDocument &doc, const ConsentController &controller,
                  const QStringList &items, const QString &purpose)
{
    doc.setOrientation(report::ReportOrientation::Portrait);
    doc.setPageBorder(0);
    doc.setFontSize(10);
    doc.setHeaderFontSize(10);
    doc.setHeader(QString());
    // Fixed text, not a page count: whatever is added to the form must still fit on one page.
    doc.setFooter(u"Stranica 1/1"_s);
    doc.setMarginLeft(1200);
    doc.setMarginRight(960);
    doc.setMarginTop(960);
    doc.setMarginBottom(960);
    doc.startDoc();
    consentTable(doc, {u"100%"_s}, {{u"PRIVOLA"_s}, {u"za korištenje osobnih podataka"_s}},
                 {.border = report::ReportBorderNone,
                  .bold = true,
                  .align = report::ReportAlignCenterMiddle,
                  .rowSizes = {14, 12}});
    consentParagraph(doc, u"Potpisom ove izjave dajem privolu voditelju osobnih podataka:"_s);
    // An empty controller field still prints its row, with the label alone for OIB, telephone and
    // e-mail.
    consentTable(doc, {u"100%"_s},
                 {{controller.name},
                  {controller.street},
                  {controller.postalCode + u' ' + controller.place},
                  {u"OIB:"_s + controller.oib},
                  {u"Telefon:"_s + controller.phone},
                  {u"E-mail:"_s + controller.email}},
                 {.border = report::ReportBorderNone, .bold = true});
    consentParagraph(doc, u"da prikuplja i obrađuje moje osobne podatke i to:"_s);
    std::vector<QStringList> itemRows;
    // Ten rows are printed whatever the number of items; with two items the other eight stay
    // blank. An item past the tenth would not be printed.
    for (int row = 0; row < 10; ++row)
        itemRows.push_back({row < items.size() ? items.at(row) : QString(), QString()});
    itemRows.push_back({u" "_s, QString()});
    consentTable(doc, {u"50%"_s, u"50%"_s}, itemRows, {.border = report::ReportBorderRows});
    consentParagraph(doc, u"u svrhu:"_s);
    consentTable(doc, {u"100%"_s}, {{purpose}, {u" "_s}}, {.border = report::ReportBorderRows});
    const QString paragraphs[] = {
        u"Navedeni osobni podaci mogu se koristiti isključivo samo u navedenu svrhu."_s,
        u"Voditelj obrade osobnih podataka poduzima sve tehničke i organizacijske mjere za "
        u"zaštitu osobnih podataka. Voditelj obrade osobnih podataka će čuvati osobne podatke "
        u"sve dok postoji pravni temelj za obradu (privolu). Mojim osobnim podacima pristup "
        u"mogu imati samo ovlaštene osobe i za svrhu koja je gore navedena."_s,
        u"Svojim potpisom ove privole potvrđujem kako sam prije potpisivanje ove suglasnosti "
        u"bio upoznat, sukladno Općoj uredbi o zaštiti osobnih podataka,  da mogu pod određenim "
        u"uvjetima koristiti svoja prava da dobijem potvrdu o obradi, izvršiti uvid u svoje "
        u"osobne podatke, ispraviti ili dopuniti svoje osobne podatke, prigovoriti daljnjoj ili "
        u"prekomjernoj obradi, blokirati nezakonitu obradu, zatražiti brisanje svojih osobnih "
        u"podataka te zaprimiti preslik osobnih podataka radi prijenosa drugom voditelju "
        u"obrade."_s,
        u"Potvrđujem da sam od strane voditelja osobnih podataka upoznat kako sve ostale "
        u"informacije vezano za obradu osobnih podataka mogu dobiti upitom na kontakt telefon "
        u"ili adresu elektroničke pošte."_s,
    };
    for (const QString &text : paragraphs)
        consentParagraph(doc, text);
    doc.paragraph(u" "_s);
    doc.paragraph(u" "_s);
    consentTable(doc, {u"100%"_s},
                 {{u"Mjesto i datum:___________________________"_s},
                  {QString()},
                  {u"Ime i prezime ispitanika:____________________"_s},
                  {QString()},
                  {u"Potpis ispitanika:__________________________"_s}},
                 {.border = report::ReportBorderNone});
    doc.endDoc();
}

} // namespace zorvu::partners
