/*
 * Gathers the cost lines of one year's travel orders into three in-memory work sets, then prints
 * them person by person with totals. FillCostWorkSets builds the sets, walks the order table once
 * and lets gatherOrder copy each qualifying line through addRow; only then are names filled in and
 * the sets sorted. The field tables drive both the layout of a set and the copying into it.
 * PrintCostBody expects sets that are already filled and named, and narrows all three to one
 * person at a time with a filter that stays on them afterwards. Section totals collect in
 * PersonTotals and add up to the closing rows.
 */
#include "costsets.h"

#include "orderrecord.h"
#include "travelreports.h"

#include <report/engine/reportdocument.h>

#include <core/engine/fieldtype.h>
#include <core/engine/listcollator.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

using core::Money;
using core::Status;
using report::ReportDocument;
namespace FT = core::FieldType;

namespace {

// Goes with failures to read the orders or the employees from the database; SetFailed goes with
// failures of the work sets themselves.
const QString CostReadFailed = u"Čitanje putnih naloga za ispis nije uspjelo."_s;
const QString SetFailed = u"Priprema podataka za ispis nije uspjela."_s;

// A field of a work set and, for its own fields, the order field's suffix it copies.
struct WorkField
{
    // The size matters for text fields only, where workValue also cuts to it, so a text field left
    // at size 0 would lose its whole content. An empty suffix means addRow does not copy the
    // field.
    QString name;
    int type;
    int size = 0;
    QString suffix{};
};

// These fields come first in each set and have no suffix, because no order field is copied into
// them: addRow writes TMP_ZAP from the person number, and nameSets fills the other three later.
const std::vector<WorkField> &headFields()
{
    static const std::vector<WorkField> fields{{u"TMP_ZAP"_s, FT::Integer},
                                               {u"TMP_ZAP_IME"_s, FT::Text, 15},
                                               {u"TMP_ZAP_PRE"_s, FT::Text, 15},
                                               {u"TMP_ZAP_OIB"_s, FT::Text, 20}};
    return fields;
}

// Here the suffix is the full name of the order field. addRow reads these without a block prefix,
// so each cost line of the same order repeats the same five values.
const std::vector<WorkField> &tailFields()
{
    static const std::vector<WorkField> fields{{u"TMP_RBR"_s, FT::Integer, 0, u"PNAL_RBR"_s},
                                               {u"TMP_RBRADD"_s, FT::Text, 1, u"PNAL_RBRADD"_s},
                                               {u"TMP_DAT"_s, FT::Date, 0, u"PNAL_DAT"_s},
                                               {u"TMP_DATOBR"_s, FT::Date, 0, u"PNAL_DATOBR"_s},
                                               {u"TMP_DATISP"_s, FT::Date, 0, u"PNAL_DATISP"_s}};
    return fields;
}

// The suffix is appended to the block's prefix: DOD is read from PNAL_DNDOD for block 1 and from
// PNAL_DN3DOD for block 3. TMP_DNUBS and TMP_DNPBS have no suffix, so addRow does not set them.
const std::vector<WorkField> &perDiemFields()
{
    static const std::vector<WorkField> fields{
        {u"TMP_DNDOD"_s, FT::Date, 0, u"DOD"_s},
        {u"TMP_DNVOD"_s, FT::Date, 0, u"VOD"_s},
        {u"TMP_DNDDO"_s, FT::Date, 0, u"DDO"_s},
        {u"TMP_DNVDO"_s, FT::Date, 0, u"VDO"_s},
        {u"TMP_DNBRS"_s, FT::Single, 0, u"BRS"_s},
        {u"TMP_DNUBS"_s, FT::Single},
        {u"TMP_DNPBS"_s, FT::Single},
        {u"TMP_DNBRD"_s, FT::Single, 0, u"BRD"_s},
        {u"TMP_DNZOB"_s, FT::Text, 3, u"ZOB"_s},
        {u"TMP_DNVDN"_s, FT::Currency, 0, u"VDN"_s},
        {u"TMP_DNVAL"_s, FT::Text, 3, u"VAL"_s},
        {u"TMP_DNTEC"_s, FT::Single, 0, u"TEC"_s},
        {u"TMP_DNIZD"_s, FT::Currency, 0, u"IZD"_s},
        {u"TMP_DNJOPPD_OZNNPR"_s, FT::Text, 2, u"JOPPD_OZNNPR"_s},
        {u"TMP_DNJOPPD_OZNNIO"_s, FT::Text, 1, u"JOPPD_OZNNIO"_s}};
    return fields;
}

// With the prefix of row 2, the suffix RO reads PNAL_PT2RO. The text widths are also the limits to
// which workValue cuts the order's values.
const std::vector<WorkField> &transportFields()
{
    static const std::vector<WorkField> fields{
        {u"TMP_PTRO"_s, FT::Text, 80, u"RO"_s},
        {u"TMP_PTRD"_s, FT::Text, 80, u"RD"_s},
        {u"TMP_PTRN"_s, FT::Text, 80, u"RN"_s},
        {u"TMP_PTVP"_s, FT::Text, 20, u"VP"_s},
        {u"TMP_PTRA"_s, FT::Single, 0, u"RA"_s},
        {u"TMP_PTIZ"_s, FT::Currency, 0, u"IZ"_s},
        {u"TMP_PTJOPPD_OZNNPR"_s, FT::Text, 2, u"JOPPD_OZNNPR"_s},
        {u"TMP_PTJOPPD_OZNNIO"_s, FT::Text, 1, u"JOPPD_OZNNIO"_s}};
    return fields;
}

// TMP_OTIZV stands with the currency TMP_OTVAL and the rate TMP_OTTEC, while TMP_OTIZ is the
// amount that the report adds up.
const std::vector<WorkField> &otherCostFields()
{
    static const std::vector<WorkField> fields{
        {u"TMP_OTOT"_s, FT::Text, 80, u"OT"_s},
        {u"TMP_OTIZV"_s, FT::Currency, 0, u"IZV"_s},
        {u"TMP_OTVAL"_s, FT::Text, 3, u"VAL"_s},
        {u"TMP_OTTEC"_s, FT::Single, 0, u"TEC"_s},
        {u"TMP_OTIZ"_s, FT::Currency, 0, u"IZ"_s},
        {u"TMP_OTJOPPD_OZNNPR"_s, FT::Text, 2, u"JOPPD_OZNNPR"_s},
        {u"TMP_OTJOPPD_OZNNIO"_s, FT::Text, 1, u"JOPPD_OZNNIO"_s},
        {u"TMP_OTNEISP"_s, FT::SmallInt, 0, u"NEISP"_s}};
    return fields;
}

// Lays out person fields, own fields and order fields in that order, then opens the set. The first
// field refused, or a failed opening, gives null, which CostWorkSets::filled() later detects. All
// fields have to be appended before openInMemory.
std::unique_ptr<core::Recordset> workSet(const std::vector<WorkField> &own)
{
    auto rs = std::make_unique<core::Recordset>();
    // The list holds pointers, so no vector is copied; the head and tail tables are function
    // statics and outlive the loop.
    for (const auto *part : {&headFields(), &own, &tailFields()})
        for (const WorkField &f : *part)
            if (!rs->appendField(f.name, f.type, f.size))
                return nullptr;
    if (!rs->openInMemory())
        return nullptr;
    return rs;
}

// The value of an order field as a work set keeps it: never null (a missing date stays
// "no date"), text cut to the field's width.
QVariant workValue(const core::Recordset &orders, const QString &source, const WorkField &f)
{
    // Null is tested before the type is looked at, so the conversions below see real values only.
    // A null number thus becomes the empty value of its type instead of a null in the set.
    const QVariant v = orders.value(source);
    if (v.isNull())
        return core::emptyFieldValue(f.type);
    switch (f.type) {
    case FT::Text:
        return v.toString().left(f.size);
    case FT::Integer:
    case FT::SmallInt:
        return v.toInt();
    case FT::Single:
        return v.toFloat();
    case FT::Currency:
        // Currency is read again through money() rather than converted from the variant, so the
        // amount stays a Money and does not pass through a floating-point number.
        return QVariant::fromValue(orders.money(source));
    default:
        return v;
    }
}

// The order line k of a group: block 1 of the per diems has no number.
QString linePrefix(const QString &group, int k)
{
    // For k = 1 this gives PNAL_DN for the per diems but PNAL_PT1 and PNAL_OT1 for the other
    // groups; for k = 2 it gives PNAL_DN2, PNAL_PT2 and PNAL_OT2.
    return group == u"PNAL_DN"_s && k == 1 ? group : group + QString::number(k);
}

// Appends one cost line: the person, then the own fields read under the prefix, then the order
// fields read by their full names. The own list has to be the one the set was built from, or
// setValue meets names the set does not have.
[[nodiscard]] Status addRow(core::Recordset &set, const core::Recordset &orders, qint64 person,
                            const std::vector<WorkField> &own, const QString &prefix)
{
    auto failed = [&set] { return core::recordsetFailure(set.lastError(), SetFailed); };
    if (!set.addNew())
        return failed();
    // Once one value is refused, ok stays false and the && skips the remaining setValue calls, so
    // a single test after both loops is enough.
    bool ok = set.setValue(u"TMP_ZAP"_s, person);
    for (const WorkField &f : own)
        if (!f.suffix.isEmpty())
            ok = ok && set.setValue(f.name, workValue(orders, prefix + f.suffix, f));
    for (const WorkField &f : tailFields())
        ok = ok && set.setValue(f.name, workValue(orders, f.suffix, f));
    if (!ok || !set.update()) {
        // The half-written new row is dropped, so it does not stay pending in the set after the
        // failure is returned.
        set.cancelUpdate();
        return failed();
    }
    return {};
}

// Both limits belong to the period: for 1 to 31 March, a departure on 31 March counts and one on 1
// April does not. The comparison is by day, so a time stored with the date does not push the last
// day out. If either limit is not a valid date, nothing is in the period.
bool inPeriod(const QVariant &date, const CostCriteria &criteria)
{
    if (date.isNull())
        return false;
    const QDate day = date.toDate();
    return day.isValid() && criteria.dateFrom.isValid() && criteria.dateTo.isValid() &&
           day >= criteria.dateFrom && day <= criteria.dateTo;
}

// An amount or a distance other than 0; an empty one counts as 0.
bool nonZero(const core::Recordset &orders, const QString &field)
{
    // A field the table does not have is treated like an empty one, not as an error.
    const int index = orders.fieldIndex(field);
    if (index < 0 || orders.value(index).isNull())
        return false;
    // Money is tested as Money; the other numeric types, such as the distance, are compared as
    // doubles.
    if (orders.field(index).type == FT::Currency)
        return !orders.money(field).isZero();
    return orders.value(index).toDouble() != 0;
}

// Empty is the empty text only: a description of blanks counts as filled.
bool filled(const core::Recordset &orders, const QString &field)
{
    const QVariant v = orders.value(field);
    return !v.isNull() && !v.toString().isEmpty();
}

// Turns one order into at most 7 per-diem, 7 transport and 6 other-cost rows. The per diems go by
// the departure date of their own block, the other two groups by that of the order. With a period
// of 1 to 28 February, an order departing on 30 January whose second block departs on 2 February
// gives that one per-diem row and no transport or other costs.
[[nodiscard]] Status gatherOrder(const core::Recordset &orders, const CostCriteria &criteria,
                                 CostWorkSets &sets)
{
    const QVariant personValue = orders.value(u"PNAL_ZAP"_s);
    // An order without a person, or with one outside the range, is passed over with success, so
    // that the reading goes on with the next order.
    if (personValue.isNull())
        return {};
    const qint64 person = personValue.toLongLong();
    if (person < criteria.personFrom || person > criteria.personTo)
        return {};
    for (int k = 1; k <= 7; ++k) {
        const QString block = linePrefix(u"PNAL_DN"_s, k);
        if (inPeriod(orders.value(block + u"DOD"_s), criteria))
            if (Status s = addRow(*sets.perDiems, orders, person, perDiemFields(), block); !s)
                return s;
    }
    // This test has to come after the per-diem loop: placed before it, it would also drop blocks
    // that depart within the period on an order that departs outside it.
    if (!inPeriod(orders.value(u"PNAL_DOD"_s), criteria))
        return {};
    for (int k = 1; k <= 7; ++k) {
        const QString row = linePrefix(u"PNAL_PT"_s, k);
        // One of the three is enough, so a trip with a distance but no amount is still listed and
        // adds 0 to the cost total.
        if (nonZero(orders, row + u"IZ"_s) || nonZero(orders, row + u"RA"_s) ||
            filled(orders, row + u"RN"_s))
            if (Status s = addRow(*sets.transport, orders, person, transportFields(), row); !s)
                return s;
    }
    for (int k = 1; k <= 6; ++k) {
        const QString row = linePrefix(u"PNAL_OT"_s, k);
        if (nonZero(orders, row + u"IZ"_s) || filled(orders, row + u"OT"_s))
            if (Status s = addRow(*sets.otherCosts, orders, person, otherCostFields(), row); !s)
                return s;
    }
    return {};
}

struct PersonName
{
    QString firstName;
    QString surname;
    QString oib;
};

// Names every row of every set from the employees, each person looked up once.
[[nodiscard]] Status nameSets(core::SyLibClsDataBase &db, CostWorkSets &sets)
{
    QHash<qint64, PersonName> names;
    QSqlQuery q(db.Connection());
    if (!q.prepare(u"SELECT DZAP_IME, DZAP_PRE, DZAP_OIB FROM DZAP WHERE DZAP_MB = ?"_s))
        return core::Failure{CostReadFailed, q.lastError().text()};
    for (core::Recordset *set :
         {sets.perDiems.get(), sets.transport.get(), sets.otherCosts.get()}) {
        // Needs the set unfiltered and moves its current row; callers start again with moveFirst.
        for (set->moveFirst(); !set->isEOF(); set->moveNext()) {
            const qint64 person = set->value(u"TMP_ZAP"_s).toLongLong();
            auto found = names.constFind(person);
            if (found == names.constEnd()) {
                q.bindValue(0, person);
                if (!q.exec())
                    return core::Failure{CostReadFailed, q.lastError().text()};
                // A number with no employee keeps the three texts empty. That result is cached
                // too, so the number is not asked for again, and its rows stay in the report under
                // a nameless person.
                PersonName name;
                // The cuts at 15, 15 and 20 are the widths given in headFields and have to change
                // together with them.
                if (q.next())
                    name = {q.value(0).toString().left(15), q.value(1).toString().left(15),
                            q.value(2).toString().left(20)};
                // Releases the result of this lookup, so the prepared query can be executed again
                // for the next person.
                q.finish();
                found = names.insert(person, name);
            }
            if (!set->setValue(u"TMP_ZAP_IME"_s, found->firstName) ||
                !set->setValue(u"TMP_ZAP_PRE"_s, found->surname) ||
                !set->setValue(u"TMP_ZAP_OIB"_s, found->oib) || !set->update())
                return core::recordsetFailure(set->lastError(), SetFailed);
        }
    }
    return {};
}

// The number is the last key, so two persons with the same surname and first name do not get their
// rows mixed. personsOf compares by the same keys in the same order, and the two have to be
// changed together.
QString sortOf(bool bySurname)
{
    return bySurname ? u"TMP_ZAP_PRE, TMP_ZAP_IME, TMP_ZAP"_s : u"TMP_ZAP"_s;
}

} // namespace

std::unique_ptr<core::Recordset> TmpRs991()
{
    return workSet(perDiemFields());
}

std::unique_ptr<core::Recordset> TmpRs992()
{
    return workSet(transportFields());
}

std::unique_ptr<core::Recordset> TmpRs993()
{
    return workSet(otherCostFields());
}

// Works in whole numbers with the remainder doubled, so a half is recognised exactly. For 2 of 3,
// 200 / 3 is 66 with remainder 2, and 4 > 3 rounds up to 67. For 1 of 8 the quotient 12 has an
// exact half and is even, so it stays 12; for 3 of 8 the quotient 37 is odd and becomes 38. A
// total of 0 or less gives 0.
int ProgressPercent(int counter, int total)
{
    if (total <= 0)
        return 0;
    // Widened before the multiplication, because a counter above 21,474,836 times 100 would
    // overflow a 32-bit int.
    const qint64 scaled = qint64(counter) * 100;
    qint64 q = scaled / total;
    const qint64 twice = (scaled % total) * 2;
    if (twice > total || (twice == total && q % 2 != 0))
        ++q;
    return int(q);
}

Status FillCostWorkSets(core::SyLibClsDataBase &db, int year, const CostCriteria &criteria,
                        CostWorkSets &sets, const std::function<void(int)> &progress)
{
    // The former sets are released at once, so a failure further on leaves the caller with new
    // sets that may be empty or partly filled.
    sets = CostWorkSets{TmpRs991(), TmpRs992(), TmpRs993()};
    if (!sets.filled())
        return core::unexpectedFailure(u"The cost work sets could not be built."_s);
    // A table name cannot be bound as a query parameter, so it is joined into the text below; it
    // comes from OrderTableName, and an empty name stops the reading here.
    const QString table = OrderTableName(year);
    if (table.isEmpty())
        return core::Failure{CostReadFailed, u"Radna godina %1 nije valjana."_s.arg(year)};
    core::Recordset orders;
    if (!orders.open(db, u"SELECT * FROM "_s + table + u" ORDER BY PNAL_RBR"_s))
        return core::recordsetFailure(orders.lastError(), CostReadFailed);
    const int total = orders.recordCount();
    int counter = 0;
    if (progress)
        progress(0);
    for (orders.moveFirst(); !orders.isEOF(); orders.moveNext()) {
        // The counter is raised before the order is handled, so the last order reports 100. Three
        // orders give 0, 33, 67 and 100.
        if (progress)
            progress(ProgressPercent(++counter, total));
        if (Status s = gatherOrder(orders, criteria, sets); !s)
            return s;
    }
    // Names have to be in place before the sort, since the sort by surname reads the fields that
    // nameSets fills.
    if (Status s = nameSets(db, sets); !s)
        return s;
    for (core::Recordset *set : {sets.perDiems.get(), sets.transport.get(), sets.otherCosts.get()})
        if (!set->setSort(sortOf(criteria.bySurname)))
            return core::recordsetFailure(set->lastError(), SetFailed);
    return {};
}

// Remembers the table border on entry and puts it back at the end, so the tables that follow keep
// the border they had, whatever the title lines set for themselves.
void PrintCostTitle(ReportDocument &doc, const QDate &from, const QDate &to)
{
    const int border = doc.tableBorder();
    PrintReportTitle(doc, u"DNEVNICE, PUTNI I OSTALI TROŠKOVI PO OSOBAMA"_s);
    PrintCentredLines(doc, {u"za razdoblje od "_s + from.toString(u"dd.MM.yyyy"_s) + u" do "_s +
                                to.toString(u"dd.MM.yyyy"_s),
                            QString()});
    doc.setTableBorder(border);
}

namespace {

using namespace report::cellalign;
constexpr int SectionGrey = 0xDDDDDD; // RGB(221,221,221)

// Each total row joins the columns of its section so that the sums stand under their own columns.
// For the per diems, 7+5+7+5 = 24 lies before the hours, 6+5+7+5+6 = 29 between hours and amount,
// and 4+4+5+7+7+7 = 34 after it. The other two follow the same rule, so changing a column width in
// a section means changing its total format too.
const QString PerDiemTotalFormat = u"<24%|>6%|<29%|>7%|<34%"_s;
const QString TransportTotalFormat = u"<53%|>6%|>7%|<34%"_s;
const QString OtherTotalFormat = u"<59%|>7%|<34%"_s;

// The order columns every section ends with.
std::vector<HeadingColumn> orderColumns()
{
    return {{u"5%"_s, C, u"broj"_s, u"naloga"_s},
            {u"7%"_s, C, u"datum"_s, u"kreiranja"_s},
            {u"7%"_s, C, u"datum"_s, u"obračuna"_s},
            {u"7%"_s, C, u"datum"_s, u"isplate"_s}};
}

std::vector<HeadingColumn> withOrderColumns(std::vector<HeadingColumn> columns)
{
    for (const HeadingColumn &c : orderColumns())
        columns.push_back(c);
    return columns;
}

QString number(const core::Recordset &rs, const QString &field, const char16_t *pattern)
{
    return FieldText(rs, field, QString::fromUtf16(pattern));
}

// A time of day; one never entered is midnight.
QString timeText(const core::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    // The times are kept in FT::Date fields, so the value is taken as a date with a time and the
    // day part is left out.
    return v.isNull() ? u"00:00"_s : v.toDateTime().toString(u"HH:mm"_s);
}

QStringList orderCells(const core::Recordset &rs)
{
    return {number(rs, u"TMP_RBR"_s, NumberPattern), DateText(rs, u"TMP_DAT"_s),
            DateText(rs, u"TMP_DATOBR"_s), DateText(rs, u"TMP_DATISP"_s)};
}

// For the sums of hours and distances, which are kept as doubles and have no field from which
// FieldText could take them. Sums of money go through AmountText.
QString floatText(double value)
{
    return core::formatGridValue(value, FT::Double, QString::fromUtf16(AmountPattern));
}

void sectionTitle(ReportDocument &doc, const QString &title)
{
    PrintFramedRow(doc, u"<100%"_s, {title}, false, SectionGrey);
}

// Serves both as the totals of one person and as the grand totals. Hours and distances are summed
// as doubles, amounts as Money through AddMoney, whose failure has to be passed on.
struct PersonTotals
{
    double hours = 0;
    Money perDiems;
    double distance = 0;
    Money transport;
    Money otherCosts;

    [[nodiscard]] Status add(const PersonTotals &other)
    {
        hours += other.hours;
        distance += other.distance;
        // Pairs each sum with the amount to add, so one loop covers the three. A failure part way
        // leaves the earlier sums already raised, and the caller gives up the report with that
        // status.
        for (const auto &[sum, amount] : {std::pair<Money *, Money>{&perDiems, other.perDiems},
                                          {&transport, other.transport},
                                          {&otherCosts, other.otherCosts}})
            if (Status s = AddMoney(*sum, amount); !s)
                return s;
        return {};
    }
};

struct CostPerson
{
    qint64 number = 0;
    QString firstName;
    QString surname;
    QString oib;
};

// The persons of all three sets in the sets' order.
std::vector<CostPerson> personsOf(CostWorkSets &sets, bool bySurname)
{
    std::vector<CostPerson> persons;
    QSet<qint64> seen;
    for (core::Recordset *set : {sets.perDiems.get(), sets.transport.get(), sets.otherCosts.get()})
        for (set->moveFirst(); !set->isEOF(); set->moveNext()) {
            const qint64 person = set->value(u"TMP_ZAP"_s).toLongLong();
            if (seen.contains(person))
                continue;
            seen.insert(person);
            persons.push_back({person, set->text(u"TMP_ZAP_IME"_s), set->text(u"TMP_ZAP_PRE"_s),
                               set->text(u"TMP_ZAP_OIB"_s)});
        }
    const QCollator collator = core::listCollator();
    // The sort is needed because persons are collected set by set. If 5 and 9 have per diems and 7
    // has transport only, they are collected as 5, 9, 7 and have to be printed as 5, 7, 9. Names
    // are compared by the list collator, not by character codes, and equal names fall back to the
    // number.
    std::stable_sort(persons.begin(), persons.end(), [&](const CostPerson &a, const CostPerson &b) {
        if (bySurname) {
            if (const int c = collator.compare(a.surname, b.surname); c != 0)
                return c < 0;
            if (const int c = collator.compare(a.firstName, b.firstName); c != 0)
                return c < 0;
        }
        return a.number < b.number;
    });
    return persons;
}

// Replaces the previous person's filter. The value is a whole number, so it needs no quoting in
// the filter text.
[[nodiscard]] bool narrow(core::Recordset &set, qint64 person)
{
    return set.setFilter(u"TMP_ZAP = "_s + QString::number(person));
}

// Expects the set narrowed to one person and a fresh PersonTotals, because the closing row prints
// whatever t then holds. A person without per diems still gets the title, the heading and a total
// row of zero.
[[nodiscard]] Status printPerDiems(ReportDocument &doc, core::Recordset &set, PersonTotals &t)
{
    sectionTitle(doc, u"DNEVNICE"_s);
    PrintHeadingTable(doc, withOrderColumns({{u"7%"_s, C, u"ODLAZAK"_s, u"datum"_s, 2},
                                             {u"5%"_s, C, QString(), u"sat"_s},
                                             {u"7%"_s, C, u"POVRATAK"_s, u"datum"_s, 2},
                                             {u"5%"_s, C, QString(), u"sat"_s},
                                             {u"6%"_s, R, u"broj"_s, u"sati"_s},
                                             {u"6%"_s, R, u"broj"_s, u"dnevnica"_s},
                                             {u"5%"_s, C, u"zemlja"_s, u"odlaska"_s},
                                             {u"7%"_s, R, u"visina"_s, u"dnevnice"_s},
                                             {u"5%"_s, C, QString(), u"valuta"_s},
                                             {u"6%"_s, R, QString(), u"tečaj"_s},
                                             {u"7%"_s, R, u"iznos"_s, u"dnevnice"_s},
                                             {u"4%"_s, C, u"JOPPD"_s, u"oz.pr."_s, 2},
                                             {u"4%"_s, C, QString(), u"oz.n.i."_s}}));
    for (set.moveFirst(); !set.isEOF() && !doc.isAborted(); set.moveNext()) {
        // The single is widened before it is added, so the running sum is kept in double
        // precision.
        t.hours += double(set.value(u"TMP_DNBRS"_s).toFloat());
        if (Status s = AddMoney(t.perDiems, set.money(u"TMP_DNIZD"_s)); !s)
            return s;
        // The 13 own cells and the 4 from orderCells make up the 17 columns of the format; a cell
        // added or removed needs the same change in the format and in the heading.
        PrintFramedRow(
            doc, u"^7%|^5%|^7%|^5%|>6%|>6%|^5%|>7%|^5%|>6%|>7%|^4%|^4%|^5%|^7%|^7%|^7%"_s,
            QStringList{DateText(set, u"TMP_DNDOD"_s), timeText(set, u"TMP_DNVOD"_s),
                        DateText(set, u"TMP_DNDDO"_s), timeText(set, u"TMP_DNVDO"_s),
                        number(set, u"TMP_DNBRS"_s, AmountPattern),
                        number(set, u"TMP_DNBRD"_s, CountPattern), set.text(u"TMP_DNZOB"_s),
                        number(set, u"TMP_DNVDN"_s, AmountPattern), set.text(u"TMP_DNVAL"_s),
                        number(set, u"TMP_DNTEC"_s, RatePattern),
                        number(set, u"TMP_DNIZD"_s, AmountPattern),
                        set.text(u"TMP_DNJOPPD_OZNNPR"_s), set.text(u"TMP_DNJOPPD_OZNNIO"_s)} +
                orderCells(set));
    }
    PrintFramedRow(
        doc, PerDiemTotalFormat,
        {u"Ukupno:"_s, floatText(t.hours), QString(), AmountText(t.perDiems), QString()});
    return {};
}

// Works like printPerDiems, but sums the distance next to the amount. Both sums go into the
// person's totals, from which PrintCostBody later builds the grand ones.
[[nodiscard]] Status printTransport(ReportDocument &doc, core::Recordset &set, PersonTotals &t)
{
    sectionTitle(doc, u"PUTNI TROŠKOVI"_s);
    PrintHeadingTable(doc, withOrderColumns({{u"53%"_s, L, u"opis"_s, u"relacije"_s},
                                             {u"6%"_s, R, u"udaljenost"_s, u"(km)"_s},
                                             {u"7%"_s, R, u"iznos"_s, u"troška"_s},
                                             {u"4%"_s, C, u"JOPPD"_s, u"oz.pr."_s, 2},
                                             {u"4%"_s, C, QString(), u"oz.n.i."_s}}));
    for (set.moveFirst(); !set.isEOF() && !doc.isAborted(); set.moveNext()) {
        t.distance += double(set.value(u"TMP_PTRA"_s).toFloat());
        if (Status s = AddMoney(t.transport, set.money(u"TMP_PTIZ"_s)); !s)
            return s;
        PrintFramedRow(
            doc, u"<53%|>6%|>7%|^4%|^4%|^5%|^7%|^7%|^7%"_s,
            QStringList{set.text(u"TMP_PTRO"_s) + set.text(u"TMP_PTRD"_s) + set.text(u"TMP_PTRN"_s),
                        number(set, u"TMP_PTRA"_s, AmountPattern),
                        number(set, u"TMP_PTIZ"_s, AmountPattern),
                        set.text(u"TMP_PTJOPPD_OZNNPR"_s), set.text(u"TMP_PTJOPPD_OZNNIO"_s)} +
                orderCells(set));
    }
    PrintFramedRow(doc, TransportTotalFormat,
                   {u"Ukupno:"_s, floatText(t.distance), AmountText(t.transport), QString()});
    return {};
}

[[nodiscard]] Status printOtherCosts(ReportDocument &doc, core::Recordset &set, PersonTotals &t)
{
    sectionTitle(doc, u"OSTALI TROŠKOVI"_s);
    PrintHeadingTable(doc, withOrderColumns({{u"36%"_s, L, u"opis"_s, u"troška"_s},
                                             {u"5%"_s, C, QString(), u"neisp."_s},
                                             {u"7%"_s, R, u"iznos"_s, u"troška"_s},
                                             {u"5%"_s, C, QString(), u"valuta"_s},
                                             {u"6%"_s, R, QString(), u"tečaj"_s},
                                             {u"7%"_s, R, u"iznos"_s, u"troška"_s},
                                             {u"4%"_s, C, u"JOPPD"_s, u"oz.pr."_s, 2},
                                             {u"4%"_s, C, QString(), u"oz.n.i."_s}}));
    for (set.moveFirst(); !set.isEOF() && !doc.isAborted(); set.moveNext()) {
        // Only TMP_OTIZ is summed. TMP_OTIZV is printed beside its currency and may differ in
        // currency from row to row, so a sum of it would have no meaning.
        if (Status s = AddMoney(t.otherCosts, set.money(u"TMP_OTIZ"_s)); !s)
            return s;
        PrintFramedRow(
            doc, u"<36%|^5%|>7%|^5%|>6%|>7%|^4%|^4%|^5%|^7%|^7%|^7%"_s,
            QStringList{
                set.text(u"TMP_OTOT"_s), QString::number(set.value(u"TMP_OTNEISP"_s).toInt()),
                number(set, u"TMP_OTIZV"_s, AmountPattern), set.text(u"TMP_OTVAL"_s),
                number(set, u"TMP_OTTEC"_s, RatePattern), number(set, u"TMP_OTIZ"_s, AmountPattern),
                set.text(u"TMP_OTJOPPD_OZNNPR"_s), set.text(u"TMP_OTJOPPD_OZNNIO"_s)} +
                orderCells(set));
    }
    PrintFramedRow(doc, OtherTotalFormat, {u"Ukupno:"_s, AmountText(t.otherCosts), QString()});
    return {};
}

} // namespace

Status PrintCostBody(ReportDocument &doc, CostWorkSets &sets, bool bySurname)
{
    // Sets that were not built print nothing and count as success, just like three empty sets
    // below.
    if (!sets.filled())
        return {};
    // A rebuild runs on the sets the last print left narrowed to its last person.
    for (core::Recordset *set : {sets.perDiems.get(), sets.transport.get(), sets.otherCosts.get()})
        if (!set->setFilter(QString()))
            return core::recordsetFailure(set->lastError(), SetFailed);
    // The list of persons is complete only while no filter is on, so it is made before the loop
    // starts to narrow the sets.
    const std::vector<CostPerson> persons = personsOf(sets, bySurname);
    if (persons.empty())
        return {};
    PersonTotals grand;
    for (const CostPerson &person : persons) {
        if (doc.isAborted())
            break;
        // All three sets are narrowed before anything of the person is printed. A set without rows
        // for this person is then simply empty, and its section shows a zero total.
        for (core::Recordset *set :
             {sets.perDiems.get(), sets.transport.get(), sets.otherCosts.get()})
            if (!narrow(*set, person.number))
                return core::recordsetFailure(set->lastError(), SetFailed);
        PrintFramedRow(doc, u"<100%"_s,
                       {person.surname + u' ' + person.firstName + u"   Šifra:"_s +
                        QString::number(person.number) + u"   OIB:"_s + person.oib},
                       true);
        // New for each person, so that "Ukupno:" does not carry over the sums of the one before;
        // the grand totals take them over once the three sections are done.
        PersonTotals totals;
        if (Status s = printPerDiems(doc, *sets.perDiems, totals); !s)
            return s;
        if (Status s = printTransport(doc, *sets.transport, totals); !s)
            return s;
        if (Status s = printOtherCosts(doc, *sets.otherCosts, totals); !s)
            return s;
        doc.paragraph(u" "_s);
        if (Status s = grand.add(totals); !s)
            return s;
    }
    // Also reached after an abort, which only leaves the loops; the sums then hold what was added
    // up to that point.
    sectionTitle(doc, u"SVEUKUPNO"_s);
    PrintFramedRow(
        doc, PerDiemTotalFormat,
        {u"Dnevnice:"_s, floatText(grand.hours), QString(), AmountText(grand.perDiems), QString()});
    PrintFramedRow(
        doc, TransportTotalFormat,
        {u"Putni troškovi:"_s, floatText(grand.distance), AmountText(grand.transport), QString()});
    PrintFramedRow(doc, OtherTotalFormat,
                   {u"Ostali troškovi:"_s, AmountText(grand.otherCosts), QString()});
    // The overall amount adds the three kinds of money only; hours and distances have their sums
    // in the rows above and no part in it.
    Money all = grand.perDiems;
    if (Status s = AddMoney(all, grand.transport); !s)
        return s;
    if (Status s = AddMoney(all, grand.otherCosts); !s)
        return s;
    PrintFramedRow(doc, OtherTotalFormat, {u"Ukupno:"_s, AmountText(all), QString()});
    return {};
}

} // namespace zorvu::travel
