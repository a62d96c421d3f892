/*
 * Opens the sy_brtra picker on transaction lists and compares its grid, sort box and recordset
 * with what the settings and the user type call for. The layout tests reset the company settings,
 * build an in-memory recordset and only then construct the picker, because it is judged by the
 * settings in force at that moment. Opening a picker can sort the recordset, so grid rows may
 * stand in another order than they were given. The last test works on a database table instead,
 * ticks a row through the grid and reads the table back with SQL.
 */
#include <pickers/engine/transactionlayout.h>
#include <pickers/forms/sy_brtra.h>

#include <common/forms/datagrid.h>

#include <core/engine/appservices.h>
#include <core/engine/companysettings.h>
#include <core/engine/recordset.h>

#include <schema/tablefixture.h>
#include <support/testsupport.h>

#include "pickerlists.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace zorvu::pickers;
using namespace zorvu::core;
using zorvu::common::DataGrid;
using namespace Qt::Literals::StringLiterals;

namespace {

using Settings = QList<QPair<QString, QVariant>>;

// The company's settings as the login leaves them, then `changes` set by the settings' names.
void applySettings(CompanySettings &settings, const Settings &changes)
{
    // Starts from a fresh object because one test runs many cases on a single fixture; without
    // this a DcfgKor of 2 from one case would still hold in the next.
    settings = CompanySettings{};
    // Applied in order, so of two pairs with the same name the later wins. A name that set()
    // refuses fails the test here instead of leaving the old value in force unnoticed.
    for (const auto &[name, value] : changes)
        EXPECT_TRUE(settings.set(name, value)) << name.toStdString();
}

// Hidden columns are included, so a position in the result is the column number that the cases use
// in `hidden`.
QStringList gridCaptions(const DataGrid &grid)
{
    QStringList captions;
    for (int i = 0; i < grid.columnCount(); ++i)
        captions << grid.column(i).caption;
    return captions;
}

// Read apart from the headings because the two can differ, as they do for the templates by IBAN.
QStringList sortChoices(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// `column` counts hidden columns too, and `row` is the row as the grid shows it after sorting, not
// as it was passed to memoryList.
QString cellText(const DataGrid &grid, int row, int column)
{
    return grid.view()->model()->index(row, column).data().toString();
}

// A cell without a text colour gives an empty QVariant and so an invalid QColor; the tests take
// isValid() being false to mean that the cell is not red.
QColor textColour(const DataGrid &grid, int row, int column)
{
    return grid.view()->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
}

// The caller's rows for a list: every field its layout names but `missing`, as texts, three
// rows whose every field reads "b", "c" and "a" in turn.
std::unique_ptr<Recordset> rowsFor(const QString &code, const QStringList &missing)
{
    // An unknown code is reported here and then treated as a list without columns, so the null
    // pointer is not followed.
    const TransactionLayout *layout = TransactionLayoutRegistry::instance().forListCode(code);
    EXPECT_TRUE(layout) << code.toStdString();
    QList<std::tuple<QString, int, int>> fields;
    QStringList names;
    // A recordset needs a field once even if several columns show it, so repeated names are
    // skipped, as are columns without a field.
    for (const TransactionColumn &entry : layout ? layout->columns : QList<TransactionColumn>{})
        if (const QString &f = entry.column.field;
            !f.isEmpty() && !names.contains(f) && !missing.contains(f)) {
            names << f;
            fields.append({f, FieldType::Text, 40});
        }
    // "b", "c", "a" is neither ascending nor descending, so rows left alone, sorted up or sorted
    // down can be told apart.
    QList<QVariantList> rows;
    for (const QString &value : {u"b"_s, u"c"_s, u"a"_s})
        rows << QVariantList(names.size(), value);
    return zorvu::test::memoryList(fields, rows);
}

class TransactionLayoutTest : public ::testing::Test
{
protected:
    // A reference to the settings in use, so applySettings replaces what the pickers read.
    CompanySettings &settings() { return services.services().settings; }

    zorvu::test::TestServices services;
};

// Columns 0 to 5 of both till lists, with "VRN" at 3 and the discount columns at 4 and 5. The
// payment columns start at 6.
const QStringList TillOpening{u"Račun"_s, u"Naziv kupca"_s,     u"Reg.broj"_s,
                              u"VRN"_s,   u"Izn.bez popusta"_s, u"Iznos popusta"_s};

} // namespace

// Every list code with a few settings: the captions in column order, the sort choices, the
// hidden columns and how the rows open.
TEST_F(TransactionLayoutTest, every_list_opens_with_its_columns_sort_choices_and_order)
{
    struct Case
    {
        // Free text for SCOPED_TRACE, so spaces and commas are allowed, unlike in a gtest
        // parameter name.
        const char *name;
        QString code;
        Settings changes;
        // Goes into SessionUserType. By the names of the till cases 0 is the administrator, 2 the
        // cashier, 3 the service technician and 4 the weigher.
        int userType;
        QString caption;
        QStringList captions;
        QStringList choices; // empty: the captions
        // Column numbers in ascending order, because the loop gathers them from left to right.
        QList<int> hidden;
        QString sorted; // the recordset's sort after opening; empty: none chosen
        // Fields kept out of the recordset although the layout names them. Their columns must
        // appear all the same, so `captions` still lists them.
        QStringList missing{};
        // True where the list opens on its last row; false asks nothing about the position.
        bool lastRow = false;
    };
    // ScfgPosNapgot at 1 takes out "Gotovina" and "Vraćeno" together, and ScfgPosNapcek at 1 takes
    // out "Ček".
    const QStringList amounts{u"Gotovina"_s, u"Kartica"_s, u"Ček"_s,
                              u"Virman"_s,   u"Ostalo"_s,  u"Vraćeno"_s};
    // These need ScfgPosNapojnica and follow the payment kinds: with cash and cheques off,
    // "Napoj.Got." and "Napoj.Ček" go as well and three are left.
    const QStringList tips{u"Napoj.Got."_s, u"Napoj.Kar."_s, u"Napoj.Ček"_s, u"Napoj.Vir."_s,
                           u"Napoj.Ost."_s};
    const Settings usual{{u"ScfgPosNapcek"_s, 1}}; // what the login sets
    // ScfgPosNapojnica brings the tips and DcfgPosPos 2 brings "JIR" and "ZKI"; the case with tips
    // but no DcfgPosPos expects neither of those two.
    const Settings everything{{u"ScfgPosNapojnica"_s, 1}, {u"DcfgPosPos"_s, 2}};
    const QStringList tillClosing{u"Datum"_s, u"Vrijeme"_s, u"Korisnik"_s};
    const QStringList withoutCheque{u"Gotovina"_s, u"Kartica"_s, u"Virman"_s, u"Ostalo"_s,
                                    u"Vraćeno"_s};
    const QStringList ttmpAll =
        TillOpening + amounts + tips +
        QStringList{u"Datum"_s, u"Vrijeme"_s, u"JIR"_s, u"ZKI"_s, u"Korisnik"_s};
    // The daily report is column 7. It is visible with DcfgPosPos 1, while the cases with 0 and 2
    // expect it hidden but still in place.
    const QStringList zpos{u"JEDINICA"_s, u"ISPRAVA"_s,  u"BROJ"_s,   u"DATUM"_s,
                           u"IZNOS"_s,    u"KORISNIK"_s, u"STATUS"_s, u"DNEVNI IZVJEŠTAJ (Z)"_s,
                           u"NAPOMENA"_s, u""_s};
    // Columns 0 to 5 shared by invoices, delivery notes, auxiliary documents and work orders; what
    // each list adds starts at 6.
    const QStringList document{u"JEDINICA"_s, u"ISPRAVA"_s, u"BROJ"_s,
                               u"DATUM"_s,    u"KUPAC"_s,   u"NAZIV KUPCA"_s};
    const QStringList stockTail{u"DATUM"_s, u"VP"_s, u"ULAZ"_s, u"IZLAZ"_s, u"SALDO"_s};
    // Follows five attribute columns, so "ULAZ" is column 5 and "STANJE" column 7. An attribute
    // without a name in the settings has an empty caption and is hidden: with two named, columns
    // 2, 3 and 4 go.
    const QStringList roatTail{u"ULAZ"_s, u"IZLAZ"_s, u"STANJE"_s, u"VP"_s,
                               u"JED"_s,  u"ISP"_s,   u"BROJ"_s};
    // Serves as the headings when DcfgNzpIban is 0 and as the sort choices in both cases, because
    // the choices keep the account captions when the headings change to IBAN.
    const QStringList dpnp{u"NAZIV PREDLOŠKA"_s,
                           u"UPLATITELJ"_s,
                           u"RAČUN UPLATITELJA"_s,
                           u"PRIMATELJ"_s,
                           u"RAČUN PRIMATELJA"_s,
                           u"SVRHA"_s,
                           u"IZNOS"_s};
    // Columns 4 and 5 from TillOpening and 6 to 11 from `amounts`; the tips from 12 on stay
    // visible. With cash off there are two columns fewer, so that case ends at 9.
    const QList<int> ttmpAmounts{4, 5, 6, 7, 8, 9, 10, 11};

    // Hiding the till amounts takes profile and user type together: under profile 2 user types 2
    // and 3 lose them and 0 and 4 keep them, while under profile 1 even type 2 keeps them. For the
    // batches, profile 1 drops the opening sort instead, so `sorted` is empty there.
    const Case cases[] = {
        {"ledger documents",
         u"FZGPXXXX"_s,
         {},
         0,
         u"Isprave"_s,
         {u"ISPRAVA"_s, u"BROJ"_s, u"DATUM"_s, u"OPIS"_s, u"DUGUJE"_s, u"POTRAŽUJE"_s, u"SALDO"_s,
          u"KORISNIK"_s},
         {},
         {},
         u"FZGP_ISP ASC"_s},
        {"ledger lines",
         u"FPGPXXXXVPR4"_s,
         {},
         0,
         u"Promet"_s,
         {u"RAČUN"_s, u"DATUM PLAĆANJA"_s, u"DUGUJE"_s, u"POTRAŽUJE"_s, u"VP"_s, u"ISP."_s,
          u"BROJ"_s, u"POZ."_s, u"MT"_s, u"KOM"_s, u"DUG(DEVIZNO)"_s, u"POT(DEVIZNO)"_s, u"OPIS"_s},
         {},
         {},
         u"FPGP_DAT ASC"_s},
        {"receipts",
         u"PFBLXXXX1"_s,
         {},
         0,
         u"Uplatnice"_s,
         {u"BLAGAJNA"_s, u"REDNI BROJ"_s, u"DATUM"_s, u"TKO"_s, u"IZNOS"_s},
         {},
         {},
         u"PFBL_FBL ASC"_s},
        {"templates by account",
         u"DPNP"_s,
         {{u"DcfgNzpIban"_s, 0}},
         0,
         u"Predlošci naloga za plaćanje"_s,
         dpnp,
         {},
         {},
         u"DPNP_SIF ASC"_s},
        {"templates by IBAN",
         u"DPNP"_s,
         {{u"DcfgNzpIban"_s, 1}},
         0,
         u"Predlošci naloga za plaćanje"_s,
         {u"NAZIV PREDLOŠKA"_s, u"UPLATITELJ"_s, u"IBAN UPLATITELJA"_s, u"PRIMATELJ"_s,
          u"IBAN PRIMATELJA"_s, u"SVRHA"_s, u"IZNOS"_s},
         dpnp,
         {},
         u"DPNP_SIF ASC"_s},
        {"travel orders",
         u"PNALXXXX"_s,
         {},
         0,
         u"Putni nalozi"_s,
         {u"RB"_s, u"DATUM"_s, u"ZAPOSLENIK"_s, u"MJESTO"_s, u"IZNOS"_s},
         {},
         {},
         u"PNAL_RBR ASC"_s},
        {"day's receipts, every payment",
         u"TXXXXXX"_s,
         {},
         0,
         u"Računi"_s,
         TillOpening + amounts + tillClosing,
         {},
         {},
         u"PPOS_BLR ASC"_s},
        {"day's receipts, no cheques",
         u"TXXXXXX"_s,
         usual,
         0,
         u"Računi"_s,
         TillOpening + withoutCheque + tillClosing,
         {},
         {},
         u"PPOS_BLR ASC"_s},
        {"day's receipts, no cash",
         u"TXXXXXX"_s,
         {{u"ScfgPosNapgot"_s, 1}},
         0,
         u"Računi"_s,
         TillOpening + QStringList{u"Kartica"_s, u"Ček"_s, u"Virman"_s, u"Ostalo"_s} + tillClosing,
         {},
         {},
         u"PPOS_BLR ASC"_s},
        {"till, defaults",
         u"TTMP993"_s,
         usual,
         0,
         u"Računi"_s,
         TillOpening + withoutCheque + tillClosing,
         {},
         {},
         u"TMP_BLR ASC"_s},
        {"till, everything",
         u"TTMP993"_s,
         everything,
         0,
         u"Računi"_s,
         ttmpAll,
         {},
         {},
         u"TMP_BLR ASC"_s},
        {"till, no cash or cheques, tips",
         u"TTMP993"_s,
         {{u"ScfgPosNapgot"_s, 1}, {u"ScfgPosNapcek"_s, 1}, {u"ScfgPosNapojnica"_s, 1}},
         0,
         u"Računi"_s,
         TillOpening +
             QStringList{u"Kartica"_s, u"Virman"_s, u"Ostalo"_s, u"Napoj.Kar."_s, u"Napoj.Vir."_s,
                         u"Napoj.Ost."_s} +
             tillClosing,
         {},
         {},
         u"TMP_BLR ASC"_s},
        {"till, profile 2, cashier",
         u"TTMP993"_s,
         everything + Settings{{u"DcfgKor"_s, 2}},
         2,
         u"Računi"_s,
         ttmpAll,
         {},
         ttmpAmounts,
         u"TMP_BLR ASC"_s},
        {"till, profile 2, service technician",
         u"TTMP993"_s,
         everything + Settings{{u"DcfgKor"_s, 2}},
         3,
         u"Računi"_s,
         ttmpAll,
         {},
         ttmpAmounts,
         u"TMP_BLR ASC"_s},
        {"till, profile 2, administrator",
         u"TTMP993"_s,
         everything + Settings{{u"DcfgKor"_s, 2}},
         0,
         u"Računi"_s,
         ttmpAll,
         {},
         {},
         u"TMP_BLR ASC"_s},
        {"till, profile 2, weigher",
         u"TTMP993"_s,
         everything + Settings{{u"DcfgKor"_s, 2}},
         4,
         u"Računi"_s,
         ttmpAll,
         {},
         {},
         u"TMP_BLR ASC"_s},
        {"till, profile 1, cashier",
         u"TTMP993"_s,
         everything + Settings{{u"DcfgKor"_s, 1}},
         2,
         u"Računi"_s,
         ttmpAll,
         {},
         {},
         u"TMP_BLR ASC"_s},
        {"till, cash off, profile 2, cashier",
         u"TTMP993"_s,
         {{u"ScfgPosNapgot"_s, 1}, {u"DcfgKor"_s, 2}},
         2,
         u"Računi"_s,
         TillOpening + QStringList{u"Kartica"_s, u"Ček"_s, u"Virman"_s, u"Ostalo"_s} + tillClosing,
         {},
         {4, 5, 6, 7, 8, 9},
         u"TMP_BLR ASC"_s},
        {"cash register, fiscal BIH",
         u"ZPOSXXXX"_s,
         {{u"DcfgPosPos"_s, 1}},
         0,
         u"Blagajna"_s,
         zpos,
         {},
         {},
         u"ZPRO_JED ASC"_s,
         {},
         true},
        {"cash register, not fiscal",
         u"ZPOSXXXX"_s,
         {{u"DcfgPosPos"_s, 0}},
         0,
         u"Blagajna"_s,
         zpos,
         {},
         {7},
         u"ZPRO_JED ASC"_s,
         {},
         true},
        {"cash register, fiscal HR",
         u"ZPOSXXXX"_s,
         {{u"DcfgPosPos"_s, 2}},
         0,
         u"Blagajna"_s,
         zpos,
         {},
         {7},
         u"ZPRO_JED ASC"_s,
         {},
         true},
        {"invoices",
         u"ZPROXXXX"_s,
         {},
         0,
         u"Računi"_s,
         document +
             QStringList{u"NARUDŽBA"_s, u"IZNOS"_s, u"VR.PLAĆANJA"_s, u"KORISNIK"_s, u"STATUS"_s},
         {},
         {},
         u"ZPRO_JED ASC"_s},
        {"delivery notes",
         u"ZOTPXXXX"_s,
         {},
         0,
         u"Otpremnice"_s,
         document + QStringList{u"NARUDŽBA"_s, u"IZNOS"_s, u"KORISNIK"_s, u"STATUS"_s,
                                u"RAČUN(VEZA)"_s, u"SEL."_s},
         {},
         {},
         u"ZOTP_JED ASC"_s},
        {"auxiliary documents",
         u"ZPISXXXX"_s,
         {},
         0,
         u"Pomoćne isprave"_s,
         document + QStringList{u"NARUDŽBA"_s, u"IZNOS"_s, u"VR.PLAĆANJA"_s, u"KORISNIK"_s,
                                u"STATUS"_s, u"RAČUN(VEZA)"_s},
         {},
         {},
         u"ZPIS_JED ASC"_s},
        {"work orders",
         u"SETZRNXXXX"_s,
         {},
         0,
         u"Pomoćne isprave"_s,
         document + QStringList{u"IZNOS"_s, u"KORISNIK"_s},
         {},
         {},
         u"SETZRN_JED ASC"_s},
        {"import closing notes",
         u"UITZAKXXXX"_s,
         {},
         0,
         u"Zaključci"_s,
         {u"ZAKLJUČAK"_s, u"DATUM"_s, u"PARTNER"_s, u"NAZIV PARTNERA"_s},
         {},
         {},
         u"UITZAK_RBR ASC"_s},
        {"purchases without an amount field",
         u"ZNABXXXX"_s,
         {},
         0,
         u"Otpremnice"_s,
         {u"JEDINICA"_s, u"ISPRAVA"_s, u"BROJ"_s, u"DATUM"_s, u"KUPAC"_s, u"NAZIV DOBAVLJAČA"_s,
          u"ULAZNA ISPRAVA"_s, u"DATUM ISPRAVE"_s, u"IZNOS"_s, u"KORISNIK"_s},
         {},
         {},
         u"ZNAB_JED ASC"_s,
         {u"ZNAB_1RACUK"_s}},
        {"web orders",
         u"WEBZNAR"_s,
         {},
         0,
         u"Narudžbe"_s,
         {u"BROJ"_s, u"DATUM"_s, u"KUPAC"_s, u"NAZIV KUPCA"_s, u"IZNOS"_s, u"VR.PLAĆANJA"_s,
          u"KORISNIK"_s, u"STATUS"_s, u"RAČUN(VEZA)"_s},
         {},
         {},
         u"WEBZNAR_RBR ASC"_s},
        {"open receipts",
         u"ROSTXXXX"_s,
         {},
         0,
         u"Otvoreni ulazi"_s,
         QStringList{u"TRID"_s} + stockTail + QStringList{u"NAB.CIJENA"_s, u"NAPOMENA"_s},
         {},
         {},
         u"ROST_TRID ASC"_s},
        {"batches",
         u"LOSTXXXX"_s,
         {},
         0,
         u"Otvoreni ulazi"_s,
         QStringList{u"SERIJA(LOT)"_s} + stockTail + QStringList{u"NAPOMENA"_s},
         {},
         {},
         u"LOST_LOT ASC"_s},
        {"batches, profile 1",
         u"LOSTXXXX"_s,
         {{u"DcfgKor"_s, 1}},
         0,
         u"Otvoreni ulazi"_s,
         QStringList{u"SERIJA(LOT)"_s} + stockTail + QStringList{u"NAPOMENA"_s},
         {},
         {},
         QString()},
        {"attributes, two named",
         u"ROATXXXX"_s,
         {{u"DcfgTrgA01"_s, u"Boja"_s}, {u"DcfgTrgA02"_s, u"Veličina"_s}},
         0,
         u"Atributi"_s,
         QStringList{u"Boja"_s, u"Veličina"_s, u""_s, u""_s, u""_s} + roatTail,
         {},
         {2, 3, 4},
         u"ROAT_A01 ASC"_s},
        {"articles",
         u"TRANDART"_s,
         {},
         0,
         u"Artikli"_s,
         {u"ŠIFRA"_s, u"NAZIV"_s, u"Ean"_s, u"Grupa"_s, u"Porez"_s, u"VA"_s},
         {},
         {},
         u"DART_SIF ASC"_s},
        {"contracts without their goods",
         u"COMMZUG"_s,
         {},
         0,
         u"Ugovori"_s,
         {u"Broj ugovora"_s, u"Partner"_s, u"Naziv partnera"_s, u"Roba"_s, u"Naziv robe"_s, u"JM"_s,
          u"Korisnik"_s, u"Status"_s, u"Napomena"_s},
         {},
         {},
         u"COMMZUG_SIF ASC"_s,
         {u"COMMZUG_ART"_s, u"COMMZUG_NART"_s, u"COMMZUG_JART"_s, u"COMMZUG_NAP"_s}},
        {"e-documents",
         u"EDOK"_s,
         {},
         0,
         u"Elektronički dokumenti..."_s,
         {u"1-Ul/2-Iz"_s, u"INF.POSREDNIK"_s, u"ID"_s, u"BROJ DOKUMENTA"_s, u"DATUM"_s,
          u"NAZIV PARTNERA"_s, u"ID PARTNERA"_s, u"IZNOS RAČUNA"_s, u"Fiskalizacija (Status)"_s,
          u"Robno(Interni broj)"_s},
         {},
         {},
         u"EDOK_X ASC"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and user type go in before the picker is built. The user type is not among the
        // company settings, so the reset does not touch it and each case has to set it.
        applySettings(settings(), c.changes);
        services.services().user.SessionUserType = c.userType;
        // Declared before the picker that works on it, so that it is destroyed after it.
        auto rs = rowsFor(c.code, c.missing);
        sy_brtra picker(c.code, *rs, nullptr, {});
        const DataGrid &grid = *picker.grid();
        EXPECT_EQ(picker.windowTitle(), c.caption);
        EXPECT_EQ(gridCaptions(grid), c.captions);
        EXPECT_EQ(sortChoices(*picker.sortChoice()), c.choices.isEmpty() ? c.captions : c.choices);
        QList<int> hidden;
        for (int i = 0; i < grid.columnCount(); ++i) {
            // Asks the table view itself, since the grid's flag alone would pass even if the view
            // still showed the column.
            EXPECT_EQ(grid.view()->isColumnHidden(i), !grid.column(i).visible) << i;
            if (!grid.column(i).visible)
                hidden << i;
        }
        EXPECT_EQ(hidden, c.hidden);
        EXPECT_EQ(rs->sort(), c.sorted);
        // Every field of a row holds the same text, so one field is enough to read the order of
        // the rows.
        const QString first = rs->field(0).name;
        // Without a sort the box has nothing selected, index -1, and the rows stand as given.
        // Otherwise the ascending sort must turn b, c, a into a, b, c.
        if (c.sorted.isEmpty()) {
            EXPECT_EQ(picker.sortChoice()->currentIndex(), -1);
            EXPECT_EQ(zorvu::test::viewValues(*rs, first), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
        } else {
            EXPECT_EQ(zorvu::test::viewValues(*rs, first), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        }
        // Positions count from 1, so the last of the three rows is 3.
        if (c.lastRow) {
            EXPECT_EQ(rs->absolutePosition(), 3);
        }
    }
}

TEST_F(TransactionLayoutTest, the_iban_columns_sort_by_their_own_fields_under_the_account_captions)
{
    applySettings(settings(), {{u"DcfgNzpIban"_s, 1}});
    // DPNP_UZRN and both IBAN fields put B before A, so the row order alone would not tell which
    // of them was sorted by; the sort text checked below does.
    auto rs = zorvu::test::memoryList(
        {{u"DPNP_SIF"_s, FieldType::Text, 20},
         {u"DPNP_UZRN"_s, FieldType::Text, 40},
         {u"DPNP_UIBAN"_s, FieldType::Text, 40},
         {u"DPNP_PIBAN"_s, FieldType::Text, 40}},
        {{u"A"_s, u"2"_s, u"HR2"_s, u"HR9"_s}, {u"B"_s, u"1"_s, u"HR1"_s, u"HR8"_s}});
    sy_brtra picker(u"DPNP"_s, *rs, nullptr, {});
    const DataGrid &grid = *picker.grid();
    EXPECT_EQ(grid.column(2).dataField, u"DPNP_UIBAN"_s);
    EXPECT_EQ(grid.column(4).dataField, u"DPNP_PIBAN"_s);
    // The list opens sorted by DPNP_SIF, so row 0 is A with HR2 until another choice is made.
    EXPECT_EQ(cellText(grid, 0, 2), u"HR2"_s);
    // The choices stand in column order, so index 2 sorts by the field bound to column 2, although
    // its text still names the account.
    picker.sortChoice()->setCurrentIndex(2);
    EXPECT_EQ(picker.sortChoice()->currentText(), u"RAČUN UPLATITELJA"_s);
    EXPECT_EQ(rs->sort(), u"DPNP_UIBAN ASC"_s);
    EXPECT_EQ(zorvu::test::viewValues(*rs, u"DPNP_SIF"_s), (QStringList{u"B"_s, u"A"_s}));
}

// How cells show: translations, the red rule where it applies and nowhere else, formats.
TEST_F(TransactionLayoutTest, cells_show_translations_formats_and_red_only_where_the_list_says)
{
    // Holds for all the blocks below; it makes the cash register's daily report visible. Each
    // block drops its picker and recordset before the next one starts.
    applySettings(settings(), {{u"DcfgPosPos"_s, 1}});
    {
        SCOPED_TRACE("till: VRN");
        // 1 and 2 are translated to R1 and R2, 0 shows blank, and 3 has no translation and shows
        // as it is. The rows are already in TMP_BLR order, so the grid keeps them as given.
        auto rs = zorvu::test::memoryList(
            {{u"TMP_BLR"_s, FieldType::Text, 10}, {u"TMP_VRN"_s, FieldType::SmallInt, 0}},
            {{u"1"_s, 2}, {u"2"_s, 0}, {u"3"_s, 3}, {u"4"_s, 1}});
        sy_brtra picker(u"TTMP993"_s, *rs, nullptr, {});
        const QStringList expected{u"R2"_s, u""_s, u"3"_s, u"R1"_s};
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(cellText(*picker.grid(), row, 3), expected.at(row)) << row;
    }
    {
        SCOPED_TRACE("cash register: status, daily report, date");
        // With an invalid QTime, QDateTime takes midnight, and the column shows the day alone. The
        // second row has no date, status 0 and report 12, so each column is seen both filled and
        // blank across the rows.
        auto rs = zorvu::test::memoryList(
            {{u"ZPRO_JED"_s, FieldType::Text, 3},
             {u"ZPRO_DAT"_s, FieldType::Date, 0},
             {u"ZPRO_STA"_s, FieldType::SmallInt, 0},
             {u"ZPRO_DI"_s, FieldType::Integer, 0}},
            {{u"1"_s, QDateTime(QDate(2024, 3, 7), QTime()), 1, 0}, {u"2"_s, QVariant(), 0, 12}});
        sy_brtra picker(u"ZPOSXXXX"_s, *rs, nullptr, {});
        const DataGrid &grid = *picker.grid();
        EXPECT_EQ(cellText(grid, 0, 6), u"zaključeno"_s);
        EXPECT_EQ(cellText(grid, 1, 6), QString());
        EXPECT_EQ(cellText(grid, 0, 7), QString()); // "######" leaves zero blank
        EXPECT_EQ(cellText(grid, 1, 7), u"12"_s);
        EXPECT_EQ(cellText(grid, 0, 3), u"07.03.2024"_s);
        // This list opens on its last row, here the second of two.
        EXPECT_EQ(rs->absolutePosition(), 2);
    }
    {
        SCOPED_TRACE("open receipts: the balance is never red");
        // Both fields hold -2, so only the rule of the column can make a difference: column 4,
        // "IZLAZ", turns red and column 5, "SALDO", does not.
        auto rs = zorvu::test::memoryList({{u"ROST_TRID"_s, FieldType::Text, 40},
                                           {u"ROST_IKOL"_s, FieldType::Single, 0},
                                           {u"ROST_SKOL"_s, FieldType::Single, 0}},
                                          {{u"T1"_s, -2.0f, -2.0f}});
        sy_brtra picker(u"ROSTXXXX"_s, *rs, nullptr, {});
        const DataGrid &grid = *picker.grid();
        EXPECT_EQ(cellText(grid, 0, 5), u"-2,00"_s);
        EXPECT_FALSE(textColour(grid, 0, 5).isValid());
        EXPECT_EQ(cellText(grid, 0, 4), u"-2,00"_s);
        EXPECT_EQ(textColour(grid, 0, 4), QColor(255, 0, 0));
    }
    {
        SCOPED_TRACE("attributes: three decimals, a red balance");
        // 1234.5 is exact as a float, so 1.234,500 shows the format and no rounding. The settings
        // name no attribute, which hides column 0.
        auto rs = zorvu::test::memoryList({{u"ROAT_A01"_s, FieldType::Text, 32},
                                           {u"ROAT_ULAZ"_s, FieldType::Single, 0},
                                           {u"ROAT_STANJE"_s, FieldType::Single, 0}},
                                          {{u"plava"_s, 1234.5f, -1.0f}});
        sy_brtra picker(u"ROATXXXX"_s, *rs, nullptr, {});
        const DataGrid &grid = *picker.grid();
        EXPECT_EQ(cellText(grid, 0, 5), u"1.234,500"_s);
        EXPECT_EQ(textColour(grid, 0, 7), QColor(255, 0, 0));
        EXPECT_EQ(cellText(grid, 0, 0), u"plava"_s); // hidden, not emptied
    }
    {
        SCOPED_TRACE("e-documents: no red, zero blank, direction as stored");
        // Given as 2 and then 1, but the list sorts by EDOK_X, so grid row 0 is the zero amount
        // and row 1 the -3.
        auto rs = zorvu::test::memoryList(
            {{u"EDOK_X"_s, FieldType::SmallInt, 0}, {u"EDOK_AMOUNT"_s, FieldType::Currency, 0}},
            {{2, QVariant::fromValue(Money::parse(u"-3"_s).value())},
             {1, QVariant::fromValue(Money::parse(u"0"_s).value())}});
        sy_brtra picker(u"EDOK"_s, *rs, nullptr, {});
        const DataGrid &grid = *picker.grid();
        EXPECT_EQ(cellText(grid, 0, 0), u"1"_s);
        EXPECT_EQ(cellText(grid, 0, 7), QString());
        EXPECT_EQ(cellText(grid, 1, 7), u"-3,00"_s);
        EXPECT_FALSE(textColour(grid, 1, 7).isValid());
    }
    {
        SCOPED_TRACE("purchases: a missing amount field leaves its column empty");
        // ZNAB_1RACUK is not among the fields, so column 8 has nothing to read. "ana" in column 9
        // shows that the columns after it did not shift.
        auto rs = zorvu::test::memoryList(
            {{u"ZNAB_JED"_s, FieldType::Text, 3}, {u"ZNAB_USR"_s, FieldType::Text, 20}},
            {{u"1"_s, u"ana"_s}});
        sy_brtra picker(u"ZNABXXXX"_s, *rs, nullptr, {});
        EXPECT_EQ(cellText(*picker.grid(), 0, 8), QString());
        EXPECT_EQ(cellText(*picker.grid(), 0, 9), u"ana"_s);
    }
}

TEST_F(TransactionLayoutTest, articles_refuse_typing_in_their_columns_left_editable)
{
    auto rs = zorvu::test::memoryList(
        {{u"DART_SIF"_s, FieldType::Text, 20}, {u"DART_EAN"_s, FieldType::Text, 20}},
        {{u"A1"_s, u"385"_s}});
    sy_brtra picker(u"TRANDART"_s, *rs, nullptr, {});
    picker.show();
    // The window has to be active before the focus can be judged; otherwise focusWidget() could be
    // null whatever the grid does.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    QTableView *view = picker.grid()->view();
    const QModelIndex ean = view->model()->index(0, 2);
    EXPECT_FALSE(view->model()->flags(ean) & Qt::ItemIsEditable);
    view->setFocus();
    view->setCurrentIndex(ean);
    // An opened editor would take the focus, so focus still on the view means that none opened.
    // The recordset's unchanged text then shows that nothing was written by another way.
    QTest::keyClicks(view, u"9"_s);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(rs->text(u"DART_EAN"_s), u"385"_s);
}

// ---- the delivery notes' row mark on both engines

class DeliveryNoteMarks : public zorvu::test::SchemaTableTest
{
};

TEST_P(DeliveryNoteMarks, ticking_sel_stores_one_in_the_table_at_once)
{
    // Five fields are enough here for a list of twelve columns, as the picker does not need every
    // field its layout names.
    ASSERT_TRUE(tryExec(u"CREATE TABLE ZOTP2024 (ZOTP_JED VARCHAR(3), ZOTP_ISP VARCHAR(3), "
                        "ZOTP_RBR INTEGER, ZOTP_STA SMALLINT, SLOG_SEL SMALLINT)"_s));
    // Inserted against the opening order by ZOTP_JED, so grid row 0 is note '01', which was stored
    // second. A tick that went by the order of storage would mark the wrong note.
    ASSERT_TRUE(tryExec(u"INSERT INTO ZOTP2024 VALUES ('02', 'OTP', 2, 0, 0)"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO ZOTP2024 VALUES ('01', 'OTP', 1, 1, 0)"_s));
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), u"SELECT * FROM ZOTP2024"_s, {}, LockType::Optimistic));
    sy_brtra picker(u"ZOTPXXXX"_s, rs, nullptr, {});
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    const DataGrid &grid = *picker.grid();
    // Fatal, because the key press below goes to column 11 by its number.
    ASSERT_EQ(grid.column(11).caption, u"SEL."_s);
    // Only note 1 has status 1, so this text also confirms that row 0 is that note.
    EXPECT_EQ(cellText(grid, 0, 9), u"zaključeno"_s);
    QTableView *view = grid.view();
    // Focus and current cell are set first, because the space key ticks the box of the current
    // cell.
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 11));
    QTest::keyClick(view, Qt::Key_Space);
    // No edit left open means that the tick was saved without moving off the row.
    EXPECT_EQ(rs.editMode(), EditMode::None);
    // Asks the database and not `rs`, so a value held only in the recordset would not pass. Each
    // text reads number|mark: note 1 has its 1 and note 2 keeps 0.
    EXPECT_EQ(statementRows(db(), u"SELECT ZOTP_RBR, SLOG_SEL FROM ZOTP2024 ORDER BY ZOTP_RBR"_s),
              (QStringList{u"1|1"_s, u"2|0"_s}));
    // Any other column stays closed to typing.
    view->setCurrentIndex(view->model()->index(0, 1));
    QTest::keyClicks(view, u"X"_s);
    EXPECT_EQ(statementRows(db(), u"SELECT ZOTP_ISP FROM ZOTP2024 WHERE ZOTP_RBR = 1"_s),
              QStringList{u"OTP"_s});
}

// A TEST_P body runs only for the parameters that an instantiation supplies, so without this line
// the suite would have nothing to run.
ZORVU_ENGINE_TESTS(DeliveryNoteMarks);
