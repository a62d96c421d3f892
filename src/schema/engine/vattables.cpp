/*
 * Builds the definitions of the yearly VAT and tax form tables, plus one table kept per database.
 * The long field lists are put together in code: loops join a prefix with a rate, line or slot
 * number, and the order of the appends is the column order. makeTable turns a list into a
 * definition, and withFirstRows then attaches a hook that fills the new table. Nothing is written
 * while the definitions are built; the hook later gets the database, the table name and the year,
 * asks its maker for rows and inserts them. The rows of the VAT return also depend on the company
 * open at that moment.
 */
#include "vattables.h"

#include "definitionbuilder.h"

#include <core/engine/appservices.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>

#include <QByteArray>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace zorvu::schema {

using namespace defs;
using namespace Qt::Literals::StringLiterals;

namespace {

// The VAT rates that name the book's rate columns, in column order.
constexpr const char *kRates[] = {"05", "10", "13", "22", "23", "25"};

// The VAT book: a header, the amounts of incoming (section 1) and outgoing (section 2)
// invoices by rate, ten posting lines (801 ... 810), thirteen payment slots (901 ... 913)
// and trailing flags. Currency columns carry the size 8, the document number and position 6.
std::vector<FieldEntry> vatBookFields()
{
    // The fixed head of the book. The four fields of its index (PDVK_X, PDVK_TISP, PDVK_TRBR,
    // PDVK_TPOZ) are all required. With the generated columns below the book comes to 213 fields.
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},        {"PDVK_X", SmallInt, 0, Required},
        {"PDVK_TISP", Text, 3, Required},        {"PDVK_TRBR", Integer, 6, Required},
        {"PDVK_TPOZ", Integer, 6, Required},     {"PDVK_Y", SmallInt, 0, Required},
        {"PDVK_DAT", Date, 0, Required},         {"PDVK_PAR", Text, 10, Required},
        {"PDVK_NPAR", Text, 80, Required},       {"PDVK_BPAR", Text, 20, Required},
        {"PDVK_ORAC", SmallInt, 0, Required},    {"PDVK_RAC", Text, 20, Required},
        {"PDVK_DRAC", Date, 0, Required},        {"PDVK_VRAC", Date, 0, Required},
        {"PDVK_KON", Text, 8, Nullable},         {"PDVK_TXT", Text, 40, Nullable},
        {"PDVK_IRAC", Currency, 8, Nullable},    {"PDVK_IOSN", Currency, 8, Nullable},
        {"PDVK_IPDV", Currency, 8, Nullable},    {"PDVK_OPDV", SmallInt, 0, Nullable},
        {"PDVK_Z", SmallInt, 0, Nullable},       {"PDVK_1PDVOBR", SmallInt, 0, Nullable},
        {"PDVK_1PDVADD", SmallInt, 0, Nullable},
    };
    // Appends to the list by reference, so the order of the calls is the order of the columns. It
    // only makes nullable currency fields of size 8; a column of another type or a required one
    // has to be pushed directly.
    const auto amount = [&fields](const QByteArray &name) {
        fields.push_back({joined("PDVK_", name), Currency, 8, Nullable});
    };

    // Section 1 bases that belong to no rate: PDVK_1OSNPS, PDVK_1OSNNO and PDVK_1OSN00.
    for (const char *base : {"PS", "NO", "00"})
        amount(QByteArray("1OSN") + base);
    for (const char *rate : kRates)
        amount(QByteArray("1OSN") + rate);
    amount("1RACUK");
    amount("1PORUK");
    // Two columns per rate, side by side: PDVK_1P05MO, PDVK_1P05NO, then PDVK_1P10MO and so on,
    // twelve in all. A rate added to kRates widens this group, the section 1 bases and the section
    // 2 pairs together.
    for (const char *rate : kRates) {
        amount(QByteArray("1P") + rate + "MO");
        amount(QByteArray("1P") + rate + "NO");
    }
    amount("1PDVADDOSN1");
    // Pushed directly because it is a required SmallInt; the counterpart in section 1,
    // PDVK_1PDVOBR, is nullable.
    fields.push_back({"PDVK_2PDVOBR", SmallInt, 0, Required});
    amount("2RACUK");
    for (const char *base : {"NPO", "OST", "IZV", "MPR", "TUZ", "NST"})
        amount(QByteArray("2OSN") + base);
    // Numbered columns PDVK_2OSNNPO01 to PDVK_2OSNNPO10. They stand beside the unnumbered
    // PDVK_2OSNNPO made by the loop above, so the two digits keep the names apart.
    for (int n = 1; n <= 10; ++n)
        amount("2OSNNPO" + twoDigits(n));
    amount("2OSN00");
    // Here base and tax alternate by rate (PDVK_2OSN05, PDVK_2POR05, PDVK_2OSN10, ...), whereas
    // section 1 has all its bases before the per-rate pairs.
    for (const char *rate : kRates) {
        amount(QByteArray("2OSN") + rate);
        amount(QByteArray("2POR") + rate);
    }

    for (int line = 801; line <= 810; ++line) {
        const QByteArray prefix = "PDVK_" + QByteArray::number(line);
        fields.push_back({joined(prefix, "KON"), Text, 8, Nullable});
        fields.push_back({joined(prefix, "ANS"), Text, 10, Nullable});
        fields.push_back({joined(prefix, "TXT"), Text, 40, Nullable});
        fields.push_back({joined(prefix, "PRI"), Currency, 8, Nullable});
        fields.push_back({joined(prefix, "IZD"), Currency, 8, Nullable});
    }
    amount("8UKPRI");
    amount("8UKIZD");

    // Each slot takes four columns ending in D, I, N and V, for example PDVK_901D and PDVK_901I,
    // which makes 52 for the thirteen slots.
    for (int slot = 901; slot <= 913; ++slot) {
        const QByteArray prefix = "PDVK_" + QByteArray::number(slot);
        fields.push_back({joined(prefix, "D"), Date, 0, Nullable});
        fields.push_back({joined(prefix, "I"), Currency, 8, Nullable});
        fields.push_back({joined(prefix, "N"), SmallInt, 0, Nullable});
        fields.push_back({joined(prefix, "V"), Text, 20, Nullable});
    }
    amount("9UKI");

    fields.push_back({"PDVK_UNO", SmallInt, 0, Nullable});
    // PDVK_UNO01 to PDVK_UNO13 follow the unnumbered PDVK_UNO, all of them SmallInt.
    for (int n = 1; n <= 13; ++n)
        fields.push_back({joined("PDVK_UNO", twoDigits(n)), SmallInt, 0, Nullable});
    fields.push_back({"PDVK_PPOM", SmallInt, 0, Nullable});
    fields.push_back({"PDVK_PPOM_NAZDOB", Text, 120, Nullable});
    // The names get both prefixes, PDVK_ from amount and PPOM_ here, as in PDVK_PPOM_NABCIJ.
    for (const char *name : {"NABCIJ", "PROCIJ", "IMBPDV", "IMSPDV", "IZNPDV"})
        amount(QByteArray("PPOM_") + name);
    const std::vector<FieldEntry> tail = {
        {"PDVK_NAP", Text, 25, Nullable},      {"PDVK_FIN", Text, 20, Nullable},
        {"PDVK_KPII", Text, 20, Nullable},     {"PDVK_PDVO", Text, 25, Nullable},
        {"PDVK_ERPROFIL", Text, 40, Nullable}, {"PDVK_ERID", Text, 40, Nullable},
        {"PDVK_STA", SmallInt, 0, Nullable},   {"PDVK_RTV", Text, 20, Nullable},
        {"PDVK_USR", Text, 20, Nullable},
    };
    fields.insert(fields.end(), tail.begin(), tail.end());
    return fields;
}

// The VAT return: the period, then per line of the form an amount PDVO_I_<line> and for
// most lines a tax PDVO_P_<line>, then the further boxes.
std::vector<FieldEntry> vatReturnFields()
{
    // All five head fields are required, so each first row has to bring a value for the last four.
    // PDVO_RBR holds two characters, which is why periods are numbered "01" to "12" and the whole
    // year is "KO".
    std::vector<FieldEntry> fields = {
        {"AUTOID", Integer, 0, Required},   {"PDVO_RBR", Text, 2, Required},
        {"PDVO_OD", Date, 0, Required},     {"PDVO_DO", Date, 0, Required},
        {"PDVO_OBR", Integer, 0, Required},
    };
    // Nullable, and currency unless the caller names another type. The size is 0 here, not the 8
    // of the book's currency columns.
    const auto field = [&fields](const QByteArray &name, int type = Currency) {
        fields.push_back({joined("PDVO_", name), type, 0, Nullable});
    };
    // One line of the form as two neighbouring columns: "12" gives PDVO_I_12 and PDVO_P_12.
    const auto pair = [&field](const QByteArray &line) {
        field("I_" + line);
        field("P_" + line);
    };

    for (const char *line : {"1", "11", "12", "121", "122", "123", "124", "13", "14", "15", "16",
                             "17", "18", "19", "110", "111"})
        pair(line);
    // Sections 2 and 3: the section's line, then its sub-lines 1 to 15.
    for (const char *section : {"2", "3"}) {
        // The sub-line number is appended without padding or a separator: section 2 gives 2, 21 to
        // 29 and 210 to 215. That is 16 pairs, or 32 columns, per section.
        pair(section);
        for (int n = 1; n <= 15; ++n)
            pair(section + QByteArray::number(n));
    }
    for (const char *line : {"4", "5", "6", "7"})
        pair(line);
    // These lines have an amount only, so they go through field with the I_ prefix written out,
    // not through pair.
    for (const char *line :
         {"71", "711", "712", "713", "714", "715", "716", "717", "72", "73", "74", "75"})
        field(QByteArray("I_") + line);
    // A required text among amounts, which field cannot make. The period rows do not name it, so
    // it gets its value from emptyValue.
    fields.push_back({"PDVO_I_76", Text, 20, Required});
    pair("8");
    for (const char *line : {"81", "811", "812", "813", "814", "815", "82", "83"})
        field(QByteArray("I_") + line);
    // Each of the three lines has its currency amount followed by a Single: PDVO_I_831, then
    // PDVO_B_831.
    for (const char *line : {"831", "832", "833"}) {
        field(QByteArray("I_") + line);
        field(QByteArray("B_") + line, Single);
    }
    for (const char *line : {"84", "85", "86"})
        field(QByteArray("I_") + line);
    field("I_87", SmallInt);
    // Sixteen currency boxes named row first, then column: PDVO_B11, PDVO_B12, ... PDVO_B44.
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 4; ++column)
            field("B" + QByteArray::number(row) + QByteArray::number(column));
    for (const char *box : {"B51", "B61", "B71", "B72"})
        field(box);
    // A SmallInt ending in _C and an amount ending in _I for each kind, as in PDVO_POVRAT_C and
    // PDVO_POVRAT_I.
    for (const char *kind : {"POVRAT", "PREDUJ", "USTPOV"}) {
        field(QByteArray(kind) + "_C", SmallInt);
        field(QByteArray(kind) + "_I");
    }
    fields.push_back({"PDVO_NAP", Text, 40, Nullable});
    fields.push_back({"PDVO_STA", SmallInt, 0, Nullable});
    fields.push_back({"PDVO_USR", Text, 20, Nullable});
    return fields;
}

// One first row: column name and value; columns not named keep their empty value.
using FirstRow = std::vector<std::pair<const char *, QVariant>>;
// Makes the first rows of a table for its year; an error ends the definition.
using FirstRowMaker =
    std::function<std::optional<TableError>(int year, std::vector<FirstRow> &rows)>;

// The empty value a first row starts from: "" and 0 as for every new row; a required date
// takes the old engines' zero date, which reads back as "no date".
QVariant emptyValue(const FieldEntry &field)
{
    // Only dates depend on the attribute: a nullable one can stay without a value, a required one
    // cannot. EOSR_OBR_DATUM is such a case, since its first row does not name it and so starts at
    // 30 December 1899.
    if (field.type == Date)
        return field.attributes == Required ? QVariant(QDate(1899, 12, 30)) : QVariant();
    return core::emptyFieldValue(field.type);
}

// The hook that writes a new table's first rows, all bound, inside the definition's
// transaction: a row that fails ends the definition, which then leaves no table behind.
SeedHook firstRows(const std::vector<FieldEntry> &fields, FirstRowMaker maker)
{
    // The two lists run in parallel: the value at position i belongs to the column at position i.
    // The placeholders and the binding below rely on this.
    QStringList columns;
    QVariantList empty;
    for (const auto &field : fields) {
        // AUTOID is required but left out of the insert, so the table itself has to supply it. A
        // maker that names it gets the unknown field error.
        if (qstrcmp(field.name, "AUTOID") == 0)
            continue;
        columns << QString::fromLatin1(field.name);
        empty << emptyValue(field);
    }
    // Captures copies, because the hook runs after this function has returned and the field list
    // it was given may be gone by then.
    return [columns, empty, maker](core::SyLibClsDataBase &db, const QString &table,
                                   const QString &yearText) -> std::optional<TableError> {
        // The year arrives as text and is checked before any SQL is built, so a year that cannot
        // be read ends the definition without an insert.
        const auto year = core::parseWorkingYear(yearText);
        if (!year)
            return TableError{5, u"Neispravna godina tabele: "_s + table, table};
        std::vector<FirstRow> rows;
        // The maker fills all rows before the first one is written; if it reports an error, no row
        // is inserted.
        if (auto error = maker(*year, rows))
            return error;
        // One statement serves all rows. Table and column names cannot be bound, so they are
        // joined into the text, while each value gets a "?": three columns give "INSERT INTO t (a,
        // b, c) VALUES (?, ?, ?)".
        const QString statement = u"INSERT INTO "_s + table + u" ("_s + columns.join(u", "_s) +
                                  u") VALUES ("_s +
                                  QStringList(columns.size(), u"?"_s).join(u", "_s) + u')';
        // The query runs on the connection of the database passed in, which makes the inserts part
        // of the transaction open there.
        QSqlQuery insert(db.Connection());
        const bool server = db.isServerEngine();
        // Once ok is false, because of prepare or a row, nothing more is bound or executed. The
        // query's last error therefore still describes the first failure when it is read below.
        // With no rows at all, success depends on prepare alone.
        bool ok = insert.prepare(statement);
        for (const auto &row : rows) {
            // Each row starts from a fresh copy of the empty values, so nothing named by one row
            // carries over into the next.
            QVariantList values = empty;
            for (const auto &[name, value] : row) {
                // Names in a maker are plain strings that the compiler cannot match with the field
                // list. A misspelled or renamed column is caught here; without the check, the
                // index -1 would be used on the values.
                const qsizetype at = columns.indexOf(QString::fromLatin1(name));
                if (at < 0)
                    return TableError{5, u"Nepoznato polje: "_s + QString::fromLatin1(name), table};
                values[at] = value;
            }
            // Binds every position anew for each row, in the order of the columns. bindable is
            // told which engine is in use, so the values must pass through it.
            for (qsizetype i = 0; ok && i < values.size(); ++i)
                insert.bindValue(int(i), core::bindable(values.at(i), server));
            ok = ok && insert.exec();
        }
        if (ok)
            return std::nullopt;
        // The driver reports its native code as text. If that text is empty or no number, -1
        // stands in for it, and the message and the statement are passed on either way.
        bool numbered = false;
        const int number = insert.lastError().nativeErrorCode().toInt(&numbered);
        return TableError{numbered ? number : -1, insert.lastError().text(), statement};
    };
}

// Null when the application services do not exist or no company is open, so callers must test the
// result. The pointer stays owned by CurrentCompany and must not be deleted or kept.
const core::SyLibClsCompany *openCompany()
{
    return core::AppServices::exists() ? core::app().CurrentCompany.get() : nullptr;
}

// Text that does not fit the pattern, empty text included, gives an invalid date and no error; the
// caller has to check isValid.
QDate companyDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), u"dd.MM.yyyy"_s);
}

// Names only the head of the return. The other columns are filled with empty values when the row
// is written.
FirstRow period(const QString &number, const QDate &from, const QDate &to)
{
    return {{"PDVO_RBR", number}, {"PDVO_OD", from}, {"PDVO_DO", to}, {"PDVO_OBR", 0}};
}

// Padding to two digits (3 becomes "03") keeps the text keys in numeric order: "02" sorts before
// "10", while "2" would sort after it.
QString periodNumber(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Expects the first day of a month: 1 February 2024 goes to 1 March and back to 29 February. From
// 31 January it would go wrong, as addMonths stops at 29 February and the result would be the
// 28th.
QDate lastDayOfMonth(const QDate &first)
{
    return first.addMonths(1).addDays(-1);
}

// The return's periods of year Y by the company's VAT period: quarters ("2"), months ("",
// "0", "1"), none otherwise; then the whole year "KO". Months follow the company's business
// year where it does not start on 1 January, moved by as many years as the table's year
// lies from the working year.
std::optional<TableError> vatReturnPeriods(int year, std::vector<FirstRow> &rows)
{
    // Without an open company the period stays empty, which leads to the twelve calendar months
    // and not to an error.
    const core::SyLibClsCompany *company = openCompany();
    const QString vatPeriod = company ? company->CompanyPdv.trimmed() : QString();
    if (vatPeriod == u"2"_s) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            // Quarters start in months 1, 4, 7 and 10. Quarter index 1 gives 1 April to 30 June
            // under the number "02". They follow the calendar year; the company's business year is
            // not looked at here.
            const QDate first(year, 3 * quarter + 1, 1);
            rows.push_back(
                period(periodNumber(quarter + 1), first, first.addMonths(3).addDays(-1)));
        }
        rows.push_back(period(u"KO"_s, QDate(year, 1, 1), QDate(year, 12, 31)));
        return std::nullopt;
    }
    // For any other code the table is created without rows, not even "KO", and this counts as
    // success.
    if (!vatPeriod.isEmpty() && vatPeriod != u"0"_s && vatPeriod != u"1"_s)
        return std::nullopt;

    if (company && !company->CompanyGodROd.trimmed().isEmpty()) {
        const QDate from = companyDate(company->CompanyGodROd);
        const auto workingYear = core::parseWorkingYear(company->CompanyGod.trimmed());
        // Both the start date and the working year are needed to work out the shift, so if either
        // cannot be read the definition ends with an error and does not fall back to calendar
        // months.
        if (!from.isValid() || !workingYear)
            return TableError{5, u"Neispravna poslovna godina: "_s + company->CompanyGodROd,
                              u"PDVO"_s};
        // A business year that starts on 1 January of the working year drops through to the
        // calendar months below. Its end date is then never read, so a bad one does no harm.
        if (from != QDate(*workingYear, 1, 1)) {
            const QDate to = companyDate(company->CompanyGodRDo);
            if (!to.isValid())
                return TableError{5, u"Neispravna poslovna godina: "_s + company->CompanyGodRDo,
                                  u"PDVO"_s};
            // Example: working year 2024, business year 01.04.2024 to 31.03.2025, table for 2023.
            // The shift is -1 and the year becomes 1 April 2023 to 31 March 2024.
            const int shift = year - *workingYear;
            const QDate shiftedFrom = from.addYears(shift);
            const QDate shiftedTo = to.addYears(shift);
            for (int k = 1; k <= 12; ++k) {
                // Counts on past December: with a start in April, k = 9 gives month 12 of 2023 and
                // k = 10 gives 13, which becomes January in the year of the shifted end, 2024.
                // This presumes a business year that ends in the calendar year after its start.
                const int month = from.month() + k - 1;
                const QDate first = month <= 12 ? QDate(shiftedFrom.year(), month, 1)
                                                : QDate(shiftedTo.year(), month - 12, 1);
                // The number is the place within the business year, not the calendar month, so
                // April is "01" in the example. Months run from their first to their last day,
                // while "KO" keeps the exact dates of the business year.
                rows.push_back(period(periodNumber(k), first, lastDayOfMonth(first)));
            }
            rows.push_back(period(u"KO"_s, shiftedFrom, shiftedTo));
            return std::nullopt;
        }
    }
    // Reached without a company, without a start of the business year, or when that start is 1
    // January of the working year.
    for (int month = 1; month <= 12; ++month) {
        const QDate first(year, month, 1);
        rows.push_back(period(periodNumber(month), first, lastDayOfMonth(first)));
    }
    rows.push_back(period(u"KO"_s, QDate(year, 1, 1), QDate(year, 12, 31)));
    return std::nullopt;
}

// Call this on a finished definition: the hook copies the columns from def.fields now, and a field
// added later would be missing from the insert.
TableDefinition withFirstRows(TableDefinition def, FirstRowMaker maker)
{
    def.seed = firstRows(def.fields, std::move(maker));
    return def;
}

} // namespace

// No year enters here. The same definitions serve every year, and the hooks learn theirs from the
// year text passed when they run.
std::vector<TableDefinition> vatTableDefinitions()
{
    const TableShape perYear{.nameRule = TableNameRule::PerYear};
    const TableShape perYearChecked{.nameRule = TableNameRule::PerYear,
                                    .creation = TableCreation::CheckedAgain};
    // seed is the name of a seed. Tables that pass nullptr get their hook from withFirstRows
    // instead, so one of the two has to be given for first rows to appear.
    const auto perYearSeeded = [](const char *seed) {
        return TableShape{.nameRule = TableNameRule::PerYear,
                          .creation = TableCreation::SeededAfterCheck,
                          .seed = seed};
    };
    std::vector<TableDefinition> list;

    // One row per book (1 incoming, 2 outgoing) and document position.
    list.push_back(makeTable("TABLE210", "PDVK", perYear, vatBookFields(),
                             {{"1", "PDVK_X+PDVK_TISP+PDVK_TRBR+PDVK_TPOZ", true, true}}));

    // PDVO_RBR alone is the unique key, so the period rows need distinct numbers; "KO" cannot
    // clash with "01" to "12".
    list.push_back(withFirstRows(makeTable("TABLE211", "PDVO", perYearSeeded(nullptr),
                                           vatReturnFields(), {{"1", "PDVO_RBR", true, true}}),
                                 vatReturnPeriods));

    // The first rows come from the named seed, so there is no maker here to keep in step with the
    // fields.
    list.push_back(makeTable("TABLE212", "ZPZO", perYearSeeded("SeedPdvsZpFormMonths"),
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ZPZO_RBR", Text, 2, Required},
                                 {"ZPZO_OD", Date, 0, Nullable},
                                 {"ZPZO_DO", Date, 0, Nullable},
                                 {"ZPZO_1NAZ", Text, 40, Nullable},
                                 {"ZPZO_2NAZ", Text, 40, Nullable},
                                 {"ZPZO_OBR", Integer, 0, Nullable},
                                 {"ZPZO_NAP", Text, 40, Nullable},
                                 {"ZPZO_STA", SmallInt, 0, Nullable},
                                 {"ZPZO_USR", Text, 20, Nullable},
                             },
                             {{"1", "ZPZO_RBR", true, true}}));
    // The index is neither unique nor a primary key, and two of its fields, ZPPO_X and ZPPO_POZ,
    // may be null. Code that needs one row per position cannot count on the table to refuse a
    // second.
    list.push_back(makeTable("TABLE213", "ZPPO", perYearChecked,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"ZPPO_X", SmallInt, 0, Nullable},
                                 {"ZPPO_RBR", Text, 2, Required},
                                 {"ZPPO_POZ", Single, 0, Nullable},
                                 {"ZPPO_DRZ", Text, 3, Nullable},
                                 {"ZPPO_PDVID", Text, 20, Nullable},
                                 {"ZPPO_1VSD", Currency, 0, Nullable},
                                 {"ZPPO_1VPU", Currency, 0, Nullable},
                                 {"ZPPO_2VID", Currency, 0, Nullable},
                                 {"ZPPO_2VID4246", Currency, 0, Nullable},
                                 {"ZPPO_2VIDTP", Currency, 0, Nullable},
                                 {"ZPPO_2VOU", Currency, 0, Nullable},
                                 {"ZPPO_3PDVID", Text, 20, Nullable},
                                 {"ZPPO_3POVRAT", SmallInt, 0, Nullable},
                                 {"ZPPO_STA", SmallInt, 0, Nullable},
                                 {"ZPPO_USR", Text, 20, Nullable},
                             },
                             {{"1", "ZPPO_X+ZPPO_RBR+ZPPO_POZ", false, false}}));

    list.push_back(makeTable("TABLE229", "PPOZ", perYearSeeded("SeedPpoFormPeriods"),
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"PPOZ_RBR", Text, 1, Required},
                                 {"PPOZ_NAZ", Text, 40, Nullable},
                                 {"PPOZ_OBR", Integer, 0, Required},
                                 {"PPOZ_NAP", Text, 40, Nullable},
                                 {"PPOZ_STA", SmallInt, 0, Nullable},
                                 {"PPOZ_USR", Text, 20, Nullable},
                             },
                             {{"1", "PPOZ_RBR", true, true}}));
    // As with ZPPO, the index only helps lookups: duplicates of period, place and position are
    // accepted.
    list.push_back(makeTable("TABLE230", "PPOP", perYearChecked,
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"PPOP_RBR", Text, 1, Required},
                                 {"PPOP_MJE", Single, 0, Nullable},
                                 {"PPOP_POZ", Single, 0, Nullable},
                                 {"PPOP_OIB", Text, 11, Nullable},
                                 {"PPOP_VIS", Currency, 0, Nullable},
                                 {"PPOP_STA", SmallInt, 0, Nullable},
                                 {"PPOP_USR", Text, 20, Nullable},
                             },
                             {{"1", "PPOP_RBR+PPOP_MJE+PPOP_POZ", false, false}}));

    // One table per database, whatever name the caller passes.
    list.push_back(makeTable("TABLE841", "RMOBROPD", {},
                             {
                                 {"AUTOID", Integer, 0, Required},
                                 {"RMOBROPD_DAT", Date, 0, Nullable},
                                 {"RMOBROPD_2_SIFPAR", Text, 10, Nullable},
                                 {"RMOBROPD_2_NAZPAR", Text, 120, Nullable},
                                 {"RMOBROPD_2_ULIPAR", Text, 40, Nullable},
                                 {"RMOBROPD_2_PTTPAR", Text, 5, Nullable},
                                 {"RMOBROPD_2_MJEPAR", Text, 40, Nullable},
                                 {"RMOBROPD_2_PDVIDPAR", Text, 20, Nullable},
                                 {"RMOBROPD_3_KOLVRSDOB", Memo, 800, Nullable},
                                 {"RMOBROPD_4_DATZAP", Date, 0, Nullable},
                                 {"RMOBROPD_4_MJEZAP", Text, 40, Nullable},
                                 {"RMOBROPD_5_SIFDRZ", Text, 3, Nullable},
                                 {"RMOBROPD_5_NAZDRZ", Text, 40, Nullable},
                                 {"RMOBROPD_6_IDENT", Text, 120, Nullable},
                                 {"RMOBROPD_7_IDENT", Text, 120, Nullable},
                                 {"RMOBROPD_STA", SmallInt, 0, Nullable},
                                 {"RMOBROPD_USR", Text, 20, Nullable},
                             },
                             {{"1", "RMOBROPD_DAT+AUTOID", false, false}}));

    {
        std::vector<FieldEntry> fields = {
            {"AUTOID", Integer, 0, Required},
            {"EOSR_RBR", Integer, 2, Required},
            {"EOSR_OBR_RAZ_OD", Date, 0, Required},
            {"EOSR_OBR_RAZ_DO", Date, 0, Required},
        };
        // The names are listed bare; appendRepeated puts EOSR_OBV_ before them. With a single
        // prefix the thirteen text columns are added once.
        std::vector<FieldEntry> taxpayer;
        for (const char *name : {"PODURED", "ISPOSTAVA", "SIFISPOSTAVE", "NAZIV", "IME", "PREZIME",
                                 "OIB", "SIFOPCINE", "MJESTO", "ULICA", "KBR", "SIFDJE", "NAZDJE"})
            taxpayer.push_back({name, Text, 80, Nullable});
        appendRepeated(fields, taxpayer, {"EOSR_OBV_"});
        // Gives EOSR_OBR_AOP_01 to EOSR_OBR_AOP_07. The first row below names number 02, so a
        // change to the numbering has to be made there too.
        for (int n = 1; n <= 7; ++n)
            fields.push_back({joined("EOSR_OBR_AOP_", twoDigits(n)), Currency, 0, Nullable});
        const std::vector<FieldEntry> tail = {
            {"EOSR_OBR_BRMJE", Single, 0, Nullable}, {"EOSR_OBR_MJESTO", Text, 80, Nullable},
            {"EOSR_OBR_DATUM", Date, 0, Required},   {"EOSR_STA", SmallInt, 0, Nullable},
            {"EOSR_USR", Text, 20, Nullable},
        };
        fields.insert(fields.end(), tail.begin(), tail.end());
        list.push_back(withFirstRows(
            makeTable("TABLE921", "EOSR", perYearSeeded(nullptr), std::move(fields),
                      {{"1", "EOSR_RBR", true, true}}),
            [](int year, std::vector<FirstRow> &rows) -> std::optional<TableError> {
                // A single row with key 1 that covers the calendar year. Money is wrapped with
                // fromValue so that the variant keeps its type, and fromRaw takes the raw number
                // of Money, not a formatted amount.
                rows.push_back({{"EOSR_RBR", 1},
                                {"EOSR_OBR_RAZ_OD", QDate(year, 1, 1)},
                                {"EOSR_OBR_RAZ_DO", QDate(year, 12, 31)},
                                {"EOSR_OBR_AOP_02", QVariant::fromValue(core::Money::fromRaw(500))},
                                {"EOSR_OBR_BRMJE", 12.0f}});
                return std::nullopt;
            }));
    }

    {
        std::vector<FieldEntry> fields = {
            {"AUTOID", Integer, 0, Required},
            {"PPPI_RBR", Integer, 2, Required},
            {"PPPI_OBR_GOD", Text, 4, Nullable},
            {"PPPI_OBR_RAZ_OD", Date, 0, Required},
            {"PPPI_OBR_RAZ_DO", Date, 0, Required},
            {"PPPI_OBV_NAZIV", Text, 80, Nullable},
            {"PPPI_OBV_IMEPREZIME", Text, 80, Nullable},
            {"PPPI_OBV_ADRESA", Text, 80, Nullable},
            {"PPPI_OBV_OIB", Text, 80, Nullable},
        };
        // Appends one nullable currency column per name, so the lists below also fix the column
        // order: PPPI_PRI_GOT, PPPI_PRI_RAC and so on.
        const auto amounts = [&fields](const char *prefix,
                                       std::initializer_list<const char *> names) {
            for (const char *name : names)
                fields.push_back({joined(prefix, name), Currency, 0, Nullable});
        };
        amounts("PPPI_PRI_", {"GOT", "RAC", "NAR", "OTU", "AMO", "PDV", "UK"});
        amounts("PPPI_IZD_", {"GOT", "RAC", "NAR", "OTP", "REP", "OTU", "PDV", "C22", "UK"});
        amounts("PPPI_DOH_", {"GUB"});
        // A Single, which the helper cannot make; it is pushed between the two calls so that it
        // comes before the other PPPI_DOD_ columns.
        fields.push_back({"PPPI_DOD_1", Single, 0, Nullable});
        amounts("PPPI_DOD_", {"2", "21", "26", "22", "23", "24", "25"});
        const std::vector<FieldEntry> tail = {
            {"PPPI_NAP", Text, 255, Nullable},
            {"PPPI_OBR", SmallInt, 0, Nullable},
            {"PPPI_STA", SmallInt, 0, Nullable},
            {"PPPI_USR", Text, 20, Nullable},
        };
        fields.insert(fields.end(), tail.begin(), tail.end());
        list.push_back(
            withFirstRows(makeTable("TABLE931", "PPPI", perYearSeeded(nullptr), std::move(fields),
                                    {{"1", "PPPI_RBR", true, true}}),
                          [](int year, std::vector<FirstRow> &rows) -> std::optional<TableError> {
                              // The year goes in as text because PPPI_OBR_GOD is a text column of
                              // four characters. Both dates are required and would otherwise start
                              // as the zero date.
                              rows.push_back({{"PPPI_RBR", 1},
                                              {"PPPI_OBR_GOD", QString::number(year)},
                                              {"PPPI_OBR_RAZ_OD", QDate(year, 1, 1)},
                                              {"PPPI_OBR_RAZ_DO", QDate(year, 12, 31)}});
                              return std::nullopt;
                          }));
    }
    return list;
}

} // namespace zorvu::schema
