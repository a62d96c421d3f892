/*
 * Keeps the page B rows of a form as an in-memory work list and moves them to and from the
 * database, together with the page A sums made from them. loadWorkList() copies the stored rows
 * into a list from makeWorkList(), with snapshots of them on request; the entry checks and the
 * cloning serve the editing of that list; savePageB() recalculates page A, writes the rows in
 * place and updates the form row in one transaction. WorkFields decides which columns travel, and
 * the rule table decides which page A box takes which amount.
 */
#include "pageb.h"

#include "joppdforms.h"

#include <common/engine/controldigits.h>
#include <common/engine/recordhelpers.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QSet>
#include <QSqlError>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

const QString PageBSaveFailed = u"Podatak se ne može spremiti."_s;
const QString Ident = u"JOPPDPOBR_IDENT"_s;
const QString Position = u"JOPPDPOBR_POZ"_s;

// For failures found by the checks made here, with no database error behind them, such as a year
// without a table or a sum out of range; the detail names the cause under the common text.
core::Failure pageBFailure(const QString &detail)
{
    return core::Failure{PageBSaveFailed, detail, 0, 48};
}

// A transaction step or statement of the connection that failed, marked when the link to the
// server went with it.
core::Failure pageBConnectionFailure(const QSqlDatabase &conn)
{
    return core::withLinkState(core::Failure{PageBSaveFailed, conn.lastError().text()}, conn);
}

// Checked additions report an overflow as an empty optional. This turns it into the failure that
// computePageA() returns, on which savePageB() stops before it writes a row.
core::Failure sumTooLarge()
{
    return pageBFailure(u"Zbroj stranice A prelazi raspon iznosa."_s);
}

// The name is a plain char16_t literal so that the table can be constexpr; code that needs a
// QString converts it with QString::fromUtf16().
struct WorkField
{
    const char16_t *name;
    int type;
    // The width of a text field; the other types carry 0.
    int size;
};

// The one list of page B columns. makeWorkList(), workListFields(), isPageBTextField() and
// pageBRowOf() all read it, so a column added here is loaded, copied and saved wherever the tables
// have it, and a Currency column can also be named by a page A rule. JOPPDPOBR_USR is absent
// because savePageB() fills it in itself.
constexpr WorkField WorkFields[] = {
    {u"JOPPDPOBR_IDENT", core::FieldType::Text, 10},
    {u"JOPPDPOBR_POZ", core::FieldType::Single, 0},
    {u"JOPPDPOBR_SIFDJE", core::FieldType::Integer, 0},
    {u"JOPPDPOBR_OIBDJE", core::FieldType::Text, 11},
    {u"JOPPDPOBR_NAZDJE", core::FieldType::Text, 80},
    {u"JOPPDPOBR_OPCPRE", core::FieldType::Text, 5},
    {u"JOPPDPOBR_OPCRAD", core::FieldType::Text, 5},
    {u"JOPPDPOBR_OZNSPO", core::FieldType::Text, 4},
    {u"JOPPDPOBR_OZNPOD", core::FieldType::Text, 4},
    {u"JOPPDPOBR_OZNP71", core::FieldType::Text, 1},
    {u"JOPPDPOBR_OZNP72", core::FieldType::Text, 1},
    {u"JOPPDPOBR_OZNP8", core::FieldType::Text, 1},
    {u"JOPPDPOBR_OZNP9", core::FieldType::Text, 1},
    {u"JOPPDPOBR_SATIRADA", core::FieldType::Single, 0},
    {u"JOPPDPOBR_NOSATIRADA", core::FieldType::Single, 0},
    {u"JOPPDPOBR_RAZRADOD", core::FieldType::Date, 0},
    {u"JOPPDPOBR_RAZRADDO", core::FieldType::Date, 0},
    {u"JOPPDPOBR_PRIMITAK", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_OSNOBRDOP", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_DOPP121", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_DOPP122", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_DOPP123", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_DOPP124", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_DOPP125", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_DOPP126", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_DOPP127", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_DOPP128", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_DOPP129", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_IZDATAK", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_IZDATAKUDMIO", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_DOHODAK", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_ODBITAK", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_POROSN", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_POREZ", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_PRIREZ", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_OZNNPR", core::FieldType::Text, 2},
    {u"JOPPDPOBR_IZNNPR", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_OZNNIO", core::FieldType::Text, 1},
    {u"JOPPDPOBR_IZNISP", core::FieldType::Currency, 0},
    {u"JOPPDPOBR_PLACA", core::FieldType::Currency, 0},
};

// The queries by form identifier go through this, so that they all shape the key in the same way.
QString bound(const QString &ident)
{
    return core::boundKey(ident, IdentWidth);
}

// A page A rule: which amounts of which rows a field sums. Codes are recipient codes (6.1)
// compared as text: "a-b" is every code from a to b, "*" every row, and a leading "!" every
// row but the codes that follow.
struct PageARule
{
    // The full name of the page A field, under which computePageA() collects the sum.
    const char16_t *field;
    // Page B columns without their JOPPDPOBR_ prefix, joined by "+".
    const char16_t *summed;
    const char16_t *codes;
    // Set on the II pillar rules. They pass over rows with receipt code 5721, whose contributions
    // go into JOPPDZOBR_NKMIO2_P1 instead, so that no amount is counted in both places.
    bool not5721 = false;
};

// Shared by four rules, for columns 121, 122, 123 and 124, so one change here moves all of them.
// 0020 lies between the ranges and is not in the set.
constexpr const char16_t *SetA = u"0001-0019,0021-0029,5701-5799";

// Box V.1 (PORPRI_P1), the non-refundable II pillar (NKMIO2_P1) and VI.4.2 (DZ_P2) follow
// their own rules below.
const std::vector<PageARule> &pageARules()
{
    // Each rule is tested on its own, so one row feeds several boxes. A row with code 0035 puts
    // its tax into PORPRI_P11, its contributions into MIO1_P3, MIO2_P3, ZO_P3 and ZO_P4, and its
    // DOPP125 into DZ_P3. DZ_P1 excludes that code, which keeps DOPP125 from being counted twice.
    static const std::vector<PageARule> rules{
        {u"JOPPDZOBR_PORPRI_P11", u"POREZ+PRIREZ", u"0001-0039,0201,5403"},
        {u"JOPPDZOBR_PORPRI_P12", u"POREZ+PRIREZ", u"0101-0119,0121"},
        {u"JOPPDZOBR_PORPRI_P2", u"POREZ+PRIREZ", u"1001-1009"},
        {u"JOPPDZOBR_PORPRI_P3", u"POREZ+PRIREZ", u"2001-2009"},
        {u"JOPPDZOBR_PORPRI_P4", u"POREZ+PRIREZ", u"3001-3009"},
        {u"JOPPDZOBR_PORPRI_P5", u"POREZ+PRIREZ", u"4001-4009,5501"},
        {u"JOPPDZOBR_MIO1_P1", u"DOPP121", SetA},
        {u"JOPPDZOBR_MIO1_P2", u"DOPP121", u"0201,4002"},
        {u"JOPPDZOBR_MIO1_P3", u"DOPP121", u"0031-0039"},
        {u"JOPPDZOBR_MIO1_P4", u"DOPP121", u"5401-5404,5608"},
        {u"JOPPDZOBR_MIO1_P5", u"DOPP121", u"5302,5501,5604,5606,5607"},
        {u"JOPPDZOBR_MIO1_P6", u"DOPP126", u"*"},
        {u"JOPPDZOBR_MIO1_P7", u"DOPP121", u"0041-0049"},
        {u"JOPPDZOBR_MIO2_P1", u"DOPP122", SetA, true},
        {u"JOPPDZOBR_MIO2_P2", u"DOPP122", u"0201,4002", true},
        {u"JOPPDZOBR_MIO2_P3", u"DOPP122", u"0031-0039", true},
        {u"JOPPDZOBR_MIO2_P4", u"DOPP122", u"5101-5103,5201-5299,5301,5401-5404,5608", true},
        {u"JOPPDZOBR_MIO2_P5", u"DOPP127", u"*", true},
        {u"JOPPDZOBR_MIO2_P6", u"DOPP122", u"0041-0049", true},
        {u"JOPPDZOBR_ZO_P1", u"DOPP123", SetA},
        {u"JOPPDZOBR_ZO_P2", u"DOPP124", SetA},
        {u"JOPPDZOBR_ZO_P3", u"DOPP123", u"0031-0039"},
        {u"JOPPDZOBR_ZO_P4", u"DOPP124", u"0031-0039"},
        {u"JOPPDZOBR_ZO_P5", u"DOPP123", u"0201,4002"},
        {u"JOPPDZOBR_ZO_P6", u"DOPP128", u"0001-0039,5001-5009,5402"},
        {u"JOPPDZOBR_ZO_P7", u"DOPP123", u"0101-0119"},
        {u"JOPPDZOBR_ZO_P8", u"DOPP123", u"5401,5403,5601,5602,5603,5605,5608"},
        {u"JOPPDZOBR_ZO_P9", u"DOPP124", u"5401,5403,5608"},
        {u"JOPPDZOBR_ZO_P10", u"DOPP124", u"5302,5501,5604,5606,5607"},
        {u"JOPPDZOBR_ZO_P11", u"DOPP123", u"0041-0049"},
        {u"JOPPDZOBR_ZO_P12", u"DOPP124", u"0041-0049"},
        {u"JOPPDZOBR_DZ_P1", u"DOPP125", u"!0031-0039,0041-0049"},
        {u"JOPPDZOBR_DZ_P3", u"DOPP125", u"0031-0039"},
        {u"JOPPDZOBR_DZ_P4", u"DOPP125", u"0041-0049"},
        {u"JOPPDZOBR_NP_P1", u"IZNNPR", u"*"},
    };
    return rules;
}

// The II pillar contributions of the rows with receipt code 5721 go into NKMIO2_P1 when the
// recipient is among those of these fields.
const QStringList &nonRefundableFields()
{
    // JOPPDZOBR_MIO2_P5 must stay out: its rule takes every recipient ("*"), so with it in the
    // list the recipient test in computePageA() would pass for every 5721 row.
    static const QStringList fields{u"JOPPDZOBR_MIO2_P1"_s, u"JOPPDZOBR_MIO2_P2"_s,
                                    u"JOPPDZOBR_MIO2_P3"_s, u"JOPPDZOBR_MIO2_P4"_s,
                                    u"JOPPDZOBR_MIO2_P6"_s};
    return fields;
}

// Both ends of a range belong to it. Comparing as text gives the numeric order only because the
// codes are four digits with leading zeros: "0010" falls within "0001-0019", while "10" would not.
// An empty code sorts before every range and matches none.
bool inCodeList(const QString &code, QStringView list)
{
    for (const QStringView part : list.split(u',')) {
        const qsizetype dash = part.indexOf(u'-');
        // A part without a hyphen is a single code and must match whole.
        if (dash < 0
                ? code == part
                : (QStringView(code) >= part.left(dash) && QStringView(code) <= part.mid(dash + 1)))
            return true;
    }
    return false;
}

// The receipt code is tested first, so a rule that excludes 5721 does so even when its codes are
// "*".
bool ruleTakes(const PageARule &rule, const PageBRow &row)
{
    if (rule.not5721 && row.receiptCode == u"5721"_s)
        return false;
    const QStringView codes(rule.codes);
    if (codes == u"*")
        return true;
    // The "!" is cut off and covers the whole list behind it, not just its first part:
    // "!0031-0039,0041-0049" refuses 0035 and 0045 and takes 0001. A row with an empty code is
    // taken as well.
    if (codes.startsWith(u'!'))
        return !inCodeList(row.recipientCode, codes.mid(1));
    return inCodeList(row.recipientCode, codes);
}

// Adds up the columns that the rule names. "POREZ+PRIREZ" reads JOPPDPOBR_POREZ and
// JOPPDPOBR_PRIREZ, so 100.00 and 18.00 give 118.00. The result is empty when the addition leaves
// the range of Money.
std::optional<core::Money> ruleAmount(const PageARule &rule, const PageBRow &row)
{
    core::Money sum;
    for (const QStringView part : QStringView(rule.summed).split(u'+')) {
        // The prefix is put back here because the row keeps its amounts under full column names.
        const auto added =
            core::Money::checkedAdd(sum, row.amount(u"JOPPDPOBR_"_s + part.toString()));
        if (!added)
            return std::nullopt;
        sum = *added;
    }
    return sum;
}

// Adds `amount` to `sum`; false when it leaves the range.
bool addTo(core::Money &sum, core::Money amount)
{
    const auto added = core::Money::checkedAdd(sum, amount);
    if (!added)
        return false;
    // Reached only by a valid result; on overflow the caller's sum keeps its last value.
    sum = *added;
    return true;
}

// Wraps text() in a QVariant so that text columns can pass through the same setValue() call as the
// others.
QVariant textOf(const core::Recordset &rs, const QString &field)
{
    return rs.text(field);
}

// Copies the work list's current row into `target`'s pending row: every field both have,
// texts as text; the cleared fields 0 when `clear`.
core::Status copyWorkRow(const core::Recordset &work, core::Recordset &target, bool clear)
{
    // Fields outside this list are copied unchanged even when `clear` is set.
    const QStringList &cleared = cancelledRowFields();
    for (const QString &field : workListFields()) {
        // The target may be a stored table that lacks some of the columns; those are skipped
        // rather than treated as a failure.
        if (target.fieldIndex(field) < 0)
            continue;
        QVariant value = isPageBTextField(field) ? textOf(work, field) : work.value(field);
        // The zero must suit the column's type: the text "0" for a code, a zero Money for an
        // amount, and 0.0f for the rest, such as the hours.
        if (clear && cleared.contains(field))
            value = isPageBTextField(field) ? QVariant(u"0"_s)
                    : work.field(work.fieldIndex(field)).type == core::FieldType::Currency
                        ? QVariant::fromValue(core::Money())
                        : QVariant(0.0f);
        // The pending row is left open on failure; the callers cancel it.
        if (!target.setValue(field, value))
            return core::recordsetFailure(target.lastError(), PageBSaveFailed);
    }
    return {};
}

// Stores the pending row, and on failure drops it, so that the recordset is not left in the middle
// of an edit. With `asRead`, the snapshot taken when the row was loaded goes along to
// updateAsRead().
core::Status updateOrFail(core::Recordset &rs, const core::RowSnapshot *asRead = nullptr)
{
    if (!(asRead ? rs.updateAsRead(*asRead) : rs.update())) {
        // The failure is taken before the cancel, so the cancel cannot change the error it
        // reports.
        const core::Failure f = core::recordsetFailure(rs.lastError(), PageBSaveFailed);
        rs.cancelUpdate();
        return f;
    }
    return {};
}

// Moves through the list and leaves it past its last row, so a caller that needs a current row has
// to move again. Rows come in the present order of the list, which neither the sums nor the counts
// depend on.
std::vector<PageBRow> rowsOf(core::Recordset &work)
{
    std::vector<PageBRow> rows;
    for (bool more = work.moveFirst(); more && !work.isEOF(); more = work.moveNext())
        rows.push_back(pageBRowOf(work));
    return rows;
}

} // namespace

// Boxes 7.2 and 12.9 changed their meaning with 2024, so their captions follow the business year;
// 2024 itself already gets the new ones. The box's field carries no JOPPDPOBR_ prefix here. Other
// boxes keep the caption of their own table.
QString pageBBoxCaption(const PageBBox &box, int year)
{
    const QString field = QString::fromUtf16(box.field);
    if (field == u"OZNP72"_s)
        return year >= 2024 ? u"7.2. Oznaka nač.umanj.mj.osn.za obr.MO na tem.gen.sol.:"_s
                            : u"7.2. Obv.pos.dop.za potic.zapošlj.osoba s invaliditetom:"_s;
    if (field == u"DOPP129"_s)
        return year >= 2024 ? u"12.9. Iznos umanj.mj.osn.za obr.MO na tem.gen.sol.:"_s
                            : u"12.9. Pos.dop.za zapošljav.osoba s invaliditetom:"_s;
    return QString::fromUtf16(box.caption);
}

// ---- the work list

std::unique_ptr<core::Recordset> makeWorkList()
{
    // The columns have to be in place before the list is opened. A failure at either step gives a
    // null pointer, which the caller must test.
    auto work = std::make_unique<core::Recordset>();
    for (const WorkField &f : WorkFields)
        if (!work->appendField(QString::fromUtf16(f.name), f.type, f.size, true))
            return nullptr;
    if (!work->openInMemory())
        return nullptr;
    return work;
}

const QStringList &workListFields()
{
    static const QStringList fields = [] {
        QStringList list;
        for (const WorkField &f : WorkFields)
            list << QString::fromUtf16(f.name);
        return list;
    }();
    return fields;
}

// Expects the full column name, in any case. A name that is not in the table counts as not text,
// so the copy loops would read it with value().
bool isPageBTextField(const QString &field)
{
    for (const WorkField &f : WorkFields)
        if (field.compare(QString::fromUtf16(f.name), Qt::CaseInsensitive) == 0)
            return f.type == core::FieldType::Text;
    return false;
}

// Takes the identifier as its one parameter. The order is part of the contract:
// nextStoredPosition() and cloneRowIntoForm() read the highest position from the last row, and
// savePageB() matches snapshots to rows by their place in this order. The table name is joined
// into the text, so the year must be one that rowsTable() accepts.
QString pageBRowsStatement(int year)
{
    return u"SELECT * FROM "_s + rowsTable(year) +
           u" WHERE JOPPDPOBR_IDENT = ? ORDER BY JOPPDPOBR_IDENT,JOPPDPOBR_POZ"_s;
}

core::Status loadWorkList(core::SyLibClsDataBase &db, int year, const QString &ident,
                          core::Recordset &work, std::vector<core::RowSnapshot> *asRead)
{
    core::Recordset stored;
    if (!stored.open(db, pageBRowsStatement(year), {bound(ident)}))
        return core::recordsetFailure(stored.lastError(), PageBSaveFailed);
    // A reused vector has to start empty, since savePageB() takes entry 0 for the first stored
    // row.
    if (asRead)
        asRead->clear();
    for (bool more = stored.moveFirst(); more && !stored.isEOF(); more = stored.moveNext()) {
        // Taken in statement order, one for each row, before the values go into the list.
        if (asRead)
            asRead->push_back(stored.snapshot());
        // Rows are added to what `work` already holds; nothing is removed first, so a reload needs
        // a fresh list.
        if (!work.addNew())
            return core::recordsetFailure(work.lastError(), PageBSaveFailed);
        for (const QString &field : workListFields()) {
            // A year's table may lack a column of the work list; the field then stays unset in the
            // new row.
            if (stored.fieldIndex(field) < 0)
                continue;
            const QVariant value =
                isPageBTextField(field) ? textOf(stored, field) : stored.value(field);
            if (!work.setValue(field, value)) {
                work.cancelUpdate();
                return core::recordsetFailure(work.lastError(), PageBSaveFailed);
            }
        }
        if (core::Status s = updateOrFail(work); !s)
            return s;
    }
    (void)work.setSort(Position);
    // Adding rows left the last one current; the list is handed over on its lowest position.
    work.moveFirst();
    return {};
}

// ---- page A

PageBRow pageBRowOf(const core::Recordset &work)
{
    // Reads the current row only and does not move the list.
    PageBRow row{work.text(u"JOPPDPOBR_OZNSPO"_s),
                 work.text(u"JOPPDPOBR_OZNPOD"_s),
                 work.text(u"JOPPDPOBR_OIBDJE"_s),
                 {}};
    for (const WorkField &f : WorkFields)
        if (f.type == core::FieldType::Currency) {
            const QString name = QString::fromUtf16(f.name);
            // Stored under the full column name, the key that ruleAmount() and computePageA() ask
            // for.
            row.amounts.insert(name, work.money(name));
        }
    return row;
}

// The page A fields that savePageB() overwrites. JOPPDZOBR_PORPRI_P6, JOPPDZOBR_IX_P1,
// JOPPDZOBR_X_P1 and JOPPDZOBR_X_P2 are not among them and keep what the form row holds. A new
// rule needs its field here too, or its sum is collected but never returned.
const QStringList &computedPageAFields()
{
    static const QStringList fields{
        u"JOPPDZOBR_PORPRI_P1"_s, u"JOPPDZOBR_PORPRI_P11"_s, u"JOPPDZOBR_PORPRI_P12"_s,
        u"JOPPDZOBR_PORPRI_P2"_s, u"JOPPDZOBR_PORPRI_P3"_s,  u"JOPPDZOBR_PORPRI_P4"_s,
        u"JOPPDZOBR_PORPRI_P5"_s, u"JOPPDZOBR_MIO1_P1"_s,    u"JOPPDZOBR_MIO1_P2"_s,
        u"JOPPDZOBR_MIO1_P3"_s,   u"JOPPDZOBR_MIO1_P4"_s,    u"JOPPDZOBR_MIO1_P5"_s,
        u"JOPPDZOBR_MIO1_P6"_s,   u"JOPPDZOBR_MIO1_P7"_s,    u"JOPPDZOBR_MIO2_P1"_s,
        u"JOPPDZOBR_MIO2_P2"_s,   u"JOPPDZOBR_MIO2_P3"_s,    u"JOPPDZOBR_MIO2_P4"_s,
        u"JOPPDZOBR_MIO2_P5"_s,   u"JOPPDZOBR_MIO2_P6"_s,    u"JOPPDZOBR_ZO_P1"_s,
        u"JOPPDZOBR_ZO_P2"_s,     u"JOPPDZOBR_ZO_P3"_s,      u"JOPPDZOBR_ZO_P4"_s,
        u"JOPPDZOBR_ZO_P5"_s,     u"JOPPDZOBR_ZO_P6"_s,      u"JOPPDZOBR_ZO_P7"_s,
        u"JOPPDZOBR_ZO_P8"_s,     u"JOPPDZOBR_ZO_P9"_s,      u"JOPPDZOBR_ZO_P10"_s,
        u"JOPPDZOBR_ZO_P11"_s,    u"JOPPDZOBR_ZO_P12"_s,     u"JOPPDZOBR_DZ_P1"_s,
        u"JOPPDZOBR_DZ_P2"_s,     u"JOPPDZOBR_DZ_P3"_s,      u"JOPPDZOBR_DZ_P4"_s,
        u"JOPPDZOBR_NP_P1"_s,     u"JOPPDZOBR_NKMIO2_P1"_s};
    return fields;
}

// Runs every rule over every row, then adds the fields that have rules of their own. With no rows,
// every computed field comes back as zero, so a save clears old sums. An addition that leaves the
// range ends the whole calculation with a failure.
core::Result<std::vector<PageASum>> computePageA(const std::vector<PageBRow> &rows,
                                                 int businessYear)
{
    QHash<QString, core::Money> sums;
    const auto &rules = pageARules();
    core::Money nonRefundable;
    core::Money disabled;
    for (const PageBRow &row : rows) {
        for (const PageARule &rule : rules) {
            if (!ruleTakes(rule, row))
                continue;
            const auto amount = ruleAmount(rule, row);
            // The first use of a field creates its entry with a zero amount.
            core::Money &sum = sums[QString::fromUtf16(rule.field)];
            if (!amount || !addTo(sum, *amount))
                return sumTooLarge();
        }
        // The II pillar rules have passed over this row, so its amounts are gathered here. DOPP127
        // counts for every recipient, DOPP122 only for recipients of the listed fields. With code
        // 0001, DOPP122 of 50 and DOPP127 of 10, JOPPDZOBR_NKMIO2_P1 gets 60 and the MIO2 boxes
        // nothing; with code 0101 it gets 10.
        if (row.receiptCode == u"5721"_s) {
            if (!addTo(nonRefundable, row.amount(u"JOPPDPOBR_DOPP127"_s)))
                return sumTooLarge();
            // The test runs on a copy without the receipt code. With 5721 still in it, ruleTakes()
            // would refuse the row under each of these rules and DOPP122 would never be added.
            PageBRow asOther = row;
            asOther.receiptCode.clear();
            const bool pillarTwo =
                std::any_of(rules.cbegin(), rules.cend(), [&](const PageARule &r) {
                    return nonRefundableFields().contains(QString::fromUtf16(r.field)) &&
                           ruleTakes(r, asOther);
                });
            if (pillarTwo && !addTo(nonRefundable, row.amount(u"JOPPDPOBR_DOPP122"_s)))
                return sumTooLarge();
        }
        // From 2024 column 12.9 holds something else, as its caption shows, so it is no longer
        // added and JOPPDZOBR_DZ_P2 comes out as zero.
        if (businessYear < 2024 && !addTo(disabled, row.amount(u"JOPPDPOBR_DOPP129"_s)))
            return sumTooLarge();
    }
    sums.insert(u"JOPPDZOBR_NKMIO2_P1"_s, nonRefundable);
    sums.insert(u"JOPPDZOBR_DZ_P2"_s, disabled);
    const auto total = core::Money::checkedAdd(sums.value(u"JOPPDZOBR_PORPRI_P11"_s),
                                               sums.value(u"JOPPDZOBR_PORPRI_P12"_s));
    if (!total)
        return sumTooLarge();
    sums.insert(u"JOPPDZOBR_PORPRI_P1"_s, *total);
    std::vector<PageASum> result;
    // A field that no row has fed is not in the hash; value() then gives a default amount of zero,
    // so the result has an entry for every computed field.
    for (const QString &field : computedPageAFields())
        result.push_back({field, sums.value(field)});
    return result;
}

// Persons are counted by distinct OIB: three rows with two different OIBs give 2 persons and 3
// rows. Rows with an empty OIB count together as one person.
PageBCounts countPageB(const std::vector<PageBRow> &rows)
{
    QSet<QString> oibs;
    for (const PageBRow &row : rows)
        oibs.insert(row.oib);
    return {int(oibs.size()), int(rows.size())};
}

// Closes the gaps between positions while keeping the order and the number of the first row: 3,
// 4.5 and 7 become 3, 4 and 5. It works on the rows in view, so savePageB() removes the filter
// first.
core::Status renumberWorkList(core::Recordset &work)
{
    if (!work.setSort(Position))
        return core::recordsetFailure(work.lastError(), PageBSaveFailed);
    if (work.recordCount() == 0)
        return {};
    work.moveFirst();
    // The first position is kept rather than reset to 1, so a list numbered from a chosen start
    // stays there.
    const double first = work.value(Position).toDouble();
    int index = 0;
    // Bookmarks first: each new position re-sorts the rows.
    std::vector<core::Recordset::Bookmark> order;
    for (bool more = work.moveFirst(); more && !work.isEOF(); more = work.moveNext())
        order.push_back(work.bookmark());
    for (const core::Recordset::Bookmark mark : order) {
        if (!work.setBookmark(mark) || !work.setValue(Position, float(first + index++)))
            return core::recordsetFailure(work.lastError(), PageBSaveFailed);
        if (core::Status s = updateOrFail(work); !s)
            return s;
    }
    work.moveFirst();
    return {};
}

// Rows are matched by their place in the order, not by a key: the first row of the list goes over
// the first stored row, and so on. With 5 stored rows and 3 in the list, three are overwritten and
// two deleted; with 3 stored and 5 in the list, three are overwritten and two added. An empty list
// deletes them all. Failures before the commit roll everything back.
core::Status savePageB(core::SyLibClsDataBase &db, int year, core::Recordset &header,
                       core::Recordset &work, const QString &user,
                       const std::vector<core::RowSnapshot> *asRead)
{
    // The name becomes part of the SQL text, so a year that gives no table is refused before the
    // transaction starts.
    const QString table = rowsTable(year);
    if (table.isEmpty())
        return pageBFailure(u"Radna godina nije ispravna: "_s + QString::number(year));
    // The form row decides which rows are replaced, whatever identifier the list rows carry.
    const QString ident = header.text(u"JOPPDZOBR_IDENT"_s);
    (void)work.setFilter(QString());

    core::TransactionGuard transaction(db.Connection());
    if (!transaction.isActive())
        return pageBConnectionFailure(db.Connection());
    // The status is built before this runs, so it describes the step that failed and not the
    // rollback.
    const auto fail = [&](const core::Status &status) {
        transaction.rollback();
        return status;
    };

    // Counts and sums are made before the first write, so an amount out of range ends the save
    // while the tables are still untouched. Renumbering afterwards cannot alter them, as positions
    // play no part.
    const std::vector<PageBRow> rows = rowsOf(work);
    const PageBCounts counts = countPageB(rows);
    const auto sums = computePageA(rows, year);
    if (!sums)
        return fail(sums.failure());
    // A form with the value 2 keeps the positions its rows were given and is only sorted by them;
    // for any other value the positions are made consecutive.
    if (header.text(u"JOPPDZOBR_VRSIZV"_s) != u"2"_s) {
        if (core::Status s = renumberWorkList(work); !s)
            return fail(s);
    } else if (!work.setSort(Position)) {
        return fail(core::recordsetFailure(work.lastError(), PageBSaveFailed));
    }

    core::Recordset stored;
    if (!stored.open(db, pageBRowsStatement(year), {bound(ident)}, core::LockType::Optimistic))
        return fail(core::recordsetFailure(stored.lastError(), PageBSaveFailed));
    // Rows another workstation added or deleted since the list was read: the rows are
    // written in place by position, so any such change would be overwritten.
    if (asRead && stored.recordCount() != qsizetype(asRead->size()))
        return fail(core::Failure{stored.recordCount() < qsizetype(asRead->size())
                                      ? core::RowDeletedText
                                      : core::RowChangedText,
                                  u"%1 %2: %3 rows stored, %4 read"_s.arg(rowsTable(year), ident)
                                      .arg(stored.recordCount())
                                      .arg(asRead->size())});
    stored.moveFirst();
    // The stored row at each position as the list read it.
    const auto readAt = [&](int position) -> const core::RowSnapshot * {
        // Positions count from 1 and the vector from 0, so position 1 is entry 0. Without
        // snapshots, or past their end, the answer is null and the row is written without one.
        return asRead && position >= 1 && position <= int(asRead->size())
                   ? &(*asRead)[std::size_t(position - 1)]
                   : nullptr;
    };

    for (bool more = work.moveFirst(); more && !work.isEOF(); more = work.moveNext()) {
        // The stored rows have run out, so this row of the list needs a new one. Its fields are
        // initialised first, and the copied values then go over them.
        if (stored.isEOF()) {
            if (!stored.addNew() || !common::sy_util::InitRecordFields(stored))
                return fail(core::recordsetFailure(stored.lastError(), PageBSaveFailed));
        }
        core::Status row = copyWorkRow(work, stored, false);
        // Written after the copy, because the copy has just put the list row's own identifier into
        // this field.
        if (row && (!stored.setValue(Ident, ident) || !stored.setValue(u"JOPPDPOBR_USR"_s, user)))
            row = core::recordsetFailure(stored.lastError(), PageBSaveFailed);
        if (!row) {
            stored.cancelUpdate();
            return fail(row);
        }
        // Asked before the update, which ends the edit and with it the answer. A new row has no
        // snapshot, so it is stored with a plain update.
        const bool adding = stored.editMode() == core::EditMode::AddNew;
        if (core::Status s =
                updateOrFail(stored, adding ? nullptr : readAt(stored.absolutePosition()));
            !s)
            return fail(s);
        // Goes on to the next stored row to overwrite. After an added row this leads to the end
        // again, so the next row of the list is added too.
        if (stored.editMode() == core::EditMode::None && !stored.isEOF())
            stored.moveNext();
    }
    // A delete leaves the position on the next row, which then has the deleted one's number.
    for (int position = stored.absolutePosition(); !stored.isEOF() && stored.recordCount() > 0;
         ++position) {
        // The number to look up advances although the recordset stays in place. With 5 rows read
        // and 3 written, the deletes use snapshots 4 and 5, while the current stored row is the
        // fourth both times.
        const core::RowSnapshot *read = readAt(position);
        if (!(read ? stored.deleteAsRead(*read) : stored.deleteRecord()))
            return fail(core::recordsetFailure(stored.lastError(), PageBSaveFailed));
    }

    // Reads the error first and then drops the pending header edit, so the caller's form row is
    // not left half changed.
    const auto headerFailure = [&] {
        const core::Failure f = core::recordsetFailure(header.lastError(), PageBSaveFailed);
        header.cancelUpdate();
        return f;
    };
    if (!header.setValue(u"JOPPDZOBR_BROSOBA"_s, QString::number(counts.persons)) ||
        !header.setValue(u"JOPPDZOBR_BRREDAKA"_s, QString::number(counts.rows)))
        return fail(headerFailure());
    // The sums go into the same pending header row as the counts, so one update stores them
    // together.
    for (const PageASum &sum : sums.value())
        if (!header.setValue(sum.field, QVariant::fromValue(sum.value)))
            return fail(headerFailure());
    if (!header.update())
        return fail(headerFailure());
    // The header row was already updated in memory, so after a failed commit it is read again to
    // show what the database really holds.
    if (!transaction.commit()) {
        (void)header.requery();
        return pageBConnectionFailure(db.Connection());
    }
    // The writing loop ended past the last row; the caller gets the list back with its first row
    // current.
    work.moveFirst();
    return {};
}

// ---- the row editor

bool isFormulaReceiptCode(const QString &code)
{
    // For these codes income and payout must follow from the other amounts;
    // validateHoursAndAmounts() and validatePayout() leave other codes unchecked in that respect.
    // Codes are compared whole, so "1" is not "0001".
    static const QStringList codes{u"0001"_s, u"0002"_s, u"0003"_s, u"0201"_s,
                                   u"0202"_s, u"0203"_s, u"0101"_s, u"0102"_s};
    return codes.contains(code);
}

// Box 13.3 as 11 less 13.1 less 13.2: a receipt of 1000, an outlay of 0 and a pension contribution
// of 200 give 800. Empty when either step leaves the range.
std::optional<core::Money> incomeOf(core::Money receipt, core::Money outlay, core::Money pension)
{
    const auto less = core::Money::checkedSub(receipt, outlay);
    return less ? core::Money::checkedSub(*less, pension) : std::nullopt;
}

// Box 16.2 from the income: 800 less a tax of 100 and a surtax of 18, plus 50 not taxable, gives
// 732. Once a step leaves the range, the remaining ones are skipped and the result is empty.
std::optional<core::Money> payoutOf(core::Money income, core::Money tax, core::Money surtax,
                                    core::Money nonTaxable)
{
    auto value = core::Money::checkedSub(income, tax);
    if (value)
        value = core::Money::checkedSub(*value, surtax);
    if (value)
        value = core::Money::checkedAdd(*value, nonTaxable);
    return value;
}

namespace {

// Callers pass the short column name; "OIBDJE" is reported as JOPPDPOBR_OIBDJE.
core::FieldProblem problem(const char *field, const QString &message)
{
    return {u"JOPPDPOBR_"_s + QString::fromLatin1(field), message, 48};
}

// Equal once both are rounded half to even to cents; a value out of range never equals.
bool equalInCents(core::Money a, const std::optional<core::Money> &b)
{
    if (!b)
        return false;
    // Both sides are rounded, so 10.125 and 10.12 count as equal, and fractions of a cent in the
    // stored amounts raise no problem.
    return a.roundedHalfEven(2) == b->roundedHalfEven(2);
}

} // namespace

// Reports the first problem only, in the order OIB, name, municipality. The OIB is judged without
// surrounding blanks, but the entry itself is not changed.
core::Validation validateRecipient(const PageBEntry &e)
{
    const QString oib = e.oib.trimmed();
    if (oib.size() != 11)
        return problem("OIBDJE", u"OIB djelatnika mora biti duljine 11 znakova!"_s);
    if (!common::sy_util::CheckOib(oib))
        return problem("OIBDJE", u"OIB djelatnika nije točno upisan!"_s);
    if (e.name.isEmpty())
        return problem("NAZDJE", u"Ime i prezime djelatnika nije upisano!"_s);
    // A text comparison, which orders codes correctly when they have five digits. An empty code
    // and "00000" sort below the lower limit and are refused.
    if (e.municipality < u"00001"_s || e.municipality > u"99999"_s)
        return problem("OPCPRE", u"Opčina prebivališta mora biti unešana (000001 - 99999)!"_s);
    return std::nullopt;
}

// Stops at the first problem, so the later checks can rely on the earlier ones: the two dates are
// compared only once both are known to be valid.
core::Validation validateHoursAndAmounts(const PageBEntry &e, int businessYear)
{
    // Both limits are allowed values.
    if (!(e.hours >= 0 && e.hours <= 744))
        return problem("SATIRADA", u"Sati rada mogu biti u rasponu od 0-744!"_s);
    if (!e.from.isValid())
        return problem("RAZRADOD", u"Obvezan je ispravan unos razdoblja obračuna od."_s);
    if (!e.to.isValid())
        return problem("RAZRADDO", u"Obvezan je ispravan unos razdoblja obračuna do."_s);
    if (e.to < e.from)
        return problem("RAZRADDO",
                       u"Datum obračuna do mora biti veći ili jednak datumu obračuna od."_s);
    const QStringList extended{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    const QString extendedMessage =
        u"Podatak se upisuje samo ako je upisana oznaka 1,2,3 ili 4 pod 7.1."_s;
    // The mark in 7.1 matters only when there is an amount; a zero passes with any mark.
    if (e.dopp126 != core::Money() && !extended.contains(e.box71))
        return problem("DOPP126", extendedMessage);
    if (e.dopp127 != core::Money() && !extended.contains(e.box71))
        return problem("DOPP127", extendedMessage);
    if (e.dopp129 != core::Money()) {
        // The marks that 7.2 accepts follow the year, as its caption does: mark 3 with an amount
        // in 12.9 is accepted for 2024 and refused for 2023.
        const bool from2024 = businessYear >= 2024;
        const QStringList allowed =
            from2024 ? QStringList{u"1"_s, u"2"_s, u"3"_s} : QStringList{u"1"_s, u"2"_s};
        if (!allowed.contains(e.box72))
            return problem(
                "DOPP129",
                from2024 ? u"Podatak se upisuje samo ako je upisana oznaka 1, 2, ili 3 pod 7.2."_s
                         : u"Podatak se upisuje samo ako je upisana oznaka 1 ili 2 pod 7.2."_s);
    }
    if (isFormulaReceiptCode(e.receiptCode) &&
        !equalInCents(e.income, incomeOf(e.receipt, e.outlay, e.pension)))
        return problem("DOHODAK", u"13.3. = 11 - 13.1. - 13.2."_s);
    return std::nullopt;
}

// The income is worked out again from the receipt, outlay and pension contribution instead of
// being taken from the entry, so a payout is checked against the basic amounts even if the income
// was typed wrongly. An income out of range is reported as a payout problem.
core::Validation validatePayout(const PageBEntry &e)
{
    if (!isFormulaReceiptCode(e.receiptCode))
        return std::nullopt;
    const auto income = incomeOf(e.receipt, e.outlay, e.pension);
    if (!income || !equalInCents(e.payout, payoutOf(*income, e.tax, e.surtax, e.nonTaxable)))
        return problem("IZNISP", u"16.2. = 11 - 13.1. - 13.2. - 14.1. - 14.2. + 15.2."_s);
    return std::nullopt;
}

// An unknown code is not a failure: it gives an empty optional, while a failure means that a table
// could not be read.
core::Result<std::optional<PageBPerson>> lookUpPerson(core::SyLibClsDataBase &db, int code)
{
    core::Recordset person;
    if (!person.open(db, u"SELECT * FROM DZAP WHERE DZAP_MB = ?"_s, {code}))
        return core::recordsetFailure(person.lastError(), PageBSaveFailed);
    if (person.recordCount() == 0)
        return std::optional<PageBPerson>();
    PageBPerson found{person.text(u"DZAP_OIB"_s),
                      person.text(u"DZAP_IME"_s).trimmed() + u' ' +
                          person.text(u"DZAP_PRE"_s).trimmed(),
                      person.text(u"DZAP_OPCPRE"_s), person.text(u"DZAP_OPCRAD"_s)};
    // Both municipality codes are replaced in place by their JOPPD codes. A code with no row in
    // ODTOPC stays as the person's record has it.
    for (QString *municipality : {&found.residence, &found.work}) {
        core::Recordset mapped;
        if (!mapped.open(db,
                         u"SELECT ODTOPC_SIF,ODTOPC_JOPPDSIF FROM ODTOPC WHERE ODTOPC_SIF = ?"_s,
                         {core::boundKey(*municipality, 3)}))
            return core::recordsetFailure(mapped.lastError(), PageBSaveFailed);
        if (mapped.recordCount() > 0)
            *municipality = mapped.text(u"ODTOPC_JOPPDSIF"_s);
    }
    return std::optional<PageBPerson>(found);
}

// One above the whole part of the highest position: 1, 2 and 5.5 give 6, and an empty list gives
// 1. Values are read by row number without moving the list, so the current row that
// cloneRowInWorkList() is about to copy stays current.
int nextWorkListPosition(const core::Recordset &work)
{
    int next = 1;
    const int field = work.fieldIndex(Position);
    for (int row = 0; row < work.viewRowCount(); ++row)
        next = std::max(next, int(std::floor(work.valueAt(row, field).toDouble())) + 1);
    return next;
}

// ---- cloning and renumbering

int cloneTargetYear(const QString &targetIdent, int businessYear)
{
    // The first two characters of the identifier are the year. In 2024, an identifier beginning
    // with 24 gives 2024 and one beginning with 23 gives 2023. The century is always that of the
    // business year, and characters that are not digits give 0.
    const QString year = QString::number(businessYear);
    if (targetIdent.left(2) == year.right(2))
        return businessYear;
    return (year.left(2) + targetIdent.left(2)).toInt();
}

// Relies on the statement's ascending order, which puts the highest position last. A fraction is
// dropped before adding 1, as in nextWorkListPosition().
core::Result<int> nextStoredPosition(core::SyLibClsDataBase &db, int year, const QString &ident)
{
    core::Recordset rows;
    if (!rows.open(db, pageBRowsStatement(year), {bound(ident)}))
        return core::recordsetFailure(rows.lastError(), PageBSaveFailed);
    if (rows.recordCount() == 0)
        return 1;
    rows.moveLast();
    return int(std::floor(rows.value(Position).toDouble())) + 1;
}

core::Status cloneRowInWorkList(core::Recordset &work, bool clear)
{
    // With no current row there is nothing to copy, and that counts as success.
    if (work.currentViewRow() < 0)
        return {};
    // Settled before the new row is added, so that the row cannot influence its own number.
    const int position = nextWorkListPosition(work);
    // The copy is read from a second view: the new row becomes the current one.
    const std::unique_ptr<core::Recordset> source = work.clone();
    if (!source->setBookmark(work.bookmark()))
        return core::recordsetFailure(source->lastError(), PageBSaveFailed);
    if (!work.addNew())
        return core::recordsetFailure(work.lastError(), PageBSaveFailed);
    core::Status copied = copyWorkRow(*source, work, clear);
    // The copy brought the source row's position along; it is replaced so that the clone goes to
    // the end.
    if (copied && !work.setValue(Position, float(position)))
        copied = core::recordsetFailure(work.lastError(), PageBSaveFailed);
    if (!copied) {
        work.cancelUpdate();
        return copied;
    }
    return updateOrFail(work);
}

core::Status cloneRowIntoForm(core::SyLibClsDataBase &db, int year, const QString &targetIdent,
                              const core::Recordset &work, bool clear)
{
    // The target year may have no tables yet; lookUpCloneTarget() accepts a form whose rows table
    // is missing and leaves its making to this step.
    if (core::Status made = ensureYearTables(db, year); !made)
        return made;
    core::TransactionGuard transaction(db.Connection());
    if (!transaction.isActive())
        return pageBConnectionFailure(db.Connection());
    core::Recordset rows;
    if (!rows.open(db, pageBRowsStatement(year), {bound(targetIdent)}, core::LockType::Optimistic))
        return core::recordsetFailure(rows.lastError(), PageBSaveFailed);
    // Determined again inside the transaction instead of reusing the number from
    // lookUpCloneTarget(), since rows may have been added in between. The rows are already open
    // here, so the last one is read directly.
    int position = 1;
    if (rows.recordCount() > 0) {
        rows.moveLast();
        position = int(std::floor(rows.value(Position).toDouble())) + 1;
    }
    if (!rows.addNew() || !common::sy_util::InitRecordFields(rows))
        return core::recordsetFailure(rows.lastError(), PageBSaveFailed);
    core::Status copied = copyWorkRow(work, rows, clear);
    // The copied row still has the identifier and position of its source; both must be replaced
    // before the update, or the clone would go to the source form's identifier.
    if (copied && (!rows.setValue(Ident, targetIdent) || !rows.setValue(Position, float(position))))
        copied = core::recordsetFailure(rows.lastError(), PageBSaveFailed);
    if (!copied) {
        rows.cancelUpdate();
        return copied;
    }
    if (core::Status s = updateOrFail(rows); !s)
        return s;
    if (!transaction.commit())
        return pageBConnectionFailure(db.Connection());
    return {};
}

// An empty optional means that there is no such form, whether the year has no table or the table
// has no such row. A failure is kept for reads that went wrong.
core::Result<std::optional<CloneTarget>> lookUpCloneTarget(core::SyLibClsDataBase &db, int year,
                                                           const QString &ident)
{
    const QString forms = formsTable(year);
    // Asked beforehand, because a query on a missing table would fail instead of finding nothing.
    if (forms.isEmpty() || !db.DatabaseTable_Exist(forms))
        return std::optional<CloneTarget>();
    core::Recordset form;
    if (!form.open(db, u"SELECT * FROM "_s + forms + u" WHERE JOPPDZOBR_IDENT = ?"_s,
                   {bound(ident)}))
        return core::recordsetFailure(form.lastError(), PageBSaveFailed);
    if (form.recordCount() == 0)
        return std::optional<CloneTarget>();
    CloneTarget target;
    target.date = form.value(u"JOPPDZOBR_DAT"_s).toDate();
    target.status = form.value(u"JOPPDZOBR_STA"_s).toInt();
    target.user = form.text(u"JOPPDZOBR_USR"_s);
    // A year whose rows table is still missing starts at 1; the clone makes the table.
    target.nextPosition = 1;
    if (db.DatabaseTable_Exist(rowsTable(year))) {
        const core::Result<int> next = nextStoredPosition(db, year, ident);
        if (!next)
            return next.failure();
        target.nextPosition = next.value();
    }
    return std::optional<CloneTarget>(target);
}

// Gives the form's rows consecutive positions from `start`, keeping their order. The result is
// false when the form has no rows and true once the new numbers are committed.
core::Result<bool> renumberStoredRows(core::SyLibClsDataBase &db, int year, const QString &ident,
                                      int start)
{
    const QString table = rowsTable(year);
    if (table.isEmpty())
        return pageBFailure(u"Radna godina nije ispravna: "_s + QString::number(year));
    core::TransactionGuard transaction(db.Connection());
    if (!transaction.isActive())
        return pageBConnectionFailure(db.Connection());
    core::Recordset rows;
    if (!rows.open(db,
                   u"SELECT * FROM "_s + table +
                       u" WHERE JOPPDPOBR_IDENT = ? ORDER BY JOPPDPOBR_IDENT,JOPPDPOBR_POZ DESC"_s,
                   {bound(ident)}, core::LockType::Optimistic))
        return core::recordsetFailure(rows.lastError(), PageBSaveFailed);
    const int count = rows.recordCount();
    if (count == 0)
        return false;
    // Two passes through positions no form uses, so that no two rows share one on the way.
    for (int pass = 0; pass < 2; ++pass) {
        int i = 0;
        for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext()) {
            ++i;
            // Rows come highest position first, so the first one read gets the highest number.
            // With start 5 and rows 3, 2, 1, the first pass writes 900007, 900006 and 900005, and
            // the second takes off 900000 to leave 7, 6 and 5. A float holds whole numbers of this
            // size exactly.
            const double value = pass == 0 ? double(start) + 900000 + count - i
                                           : rows.value(Position).toDouble() - 900000;
            if (!rows.setValue(Position, float(value)))
                return core::recordsetFailure(rows.lastError(), PageBSaveFailed);
            if (core::Status s = updateOrFail(rows); !s)
                return s.failure();
        }
    }
    if (!transaction.commit())
        return pageBConnectionFailure(db.Connection());
    return true;
}

} // namespace zorvu::joppd
