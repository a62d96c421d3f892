/*
 * Turns the travel orders paid in a period into one JOPPD form: page B rows with their sums, then
 * the header that totals them. The submitter's data is read and checked first, and a gap there
 * ends the work before the database is changed. After that one transaction deletes the form with
 * the same identifier, finds the first free position, collects the cost lines with their people,
 * sums them by group and writes rows and header. The grouping walks neighbouring lines, so it
 * depends on the sort done while collecting. Criteria checks and the test for selected orders
 * stand apart, for a caller to use beforehand.
 */
#include "travelcreation.h"

#include "joppdforms.h"

#include <common/engine/controldigits.h>
#include <common/engine/recordhelpers.h>

#include <core/engine/identifiers.h>
#include <core/engine/tabledef.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QRegularExpression>
#include <QSqlError>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// Orders of the range paid out in the period; the period's end is the whole of its last day.
QString ordersStatement(int year)
{
    // Only the table name is joined into the text, since a name cannot be bound; the four limits
    // are bound. The check for selected orders and the creation share this statement, so both see
    // the same orders.
    return u"SELECT * FROM "_s + core::perYearTableName(u"PNAL"_s, year) +
           u" WHERE PNAL_RBR >= ? AND PNAL_RBR <= ? AND PNAL_DATISP >= ? AND PNAL_DATISP < ? "
           "ORDER BY PNAL_RBR"_s;
}

QVariantList ordersParams(const CreationCriteria &c)
{
    // The order must follow the question marks of ordersStatement. The end is moved one day on
    // because the statement compares it with "<": for 1 to 31 March it binds 1 March and 1 April,
    // and an order paid on 31 March at 15:00 still counts.
    return {c.firstOrder, c.lastOrder, c.from, c.to.addDays(1)};
}

// For refusals with no failed statement behind them, such as a bad year or a sum out of range;
// statement errors go through the overload below.
core::Failure failure(const QString &detail)
{
    return core::Failure{CreationFailed, detail, 0, 48};
}

// A statement that failed: a wait for another workstation's lock and a lost link say so in
// their own words.
core::Failure failure(const core::SqlStatement &q, const QString &detail)
{
    // The detail is replaced after the conversion, so the caller gets the kind of failure
    // asSaveFailure settled on together with the SQL text that exec put in front of the driver's
    // message.
    core::Failure failed = core::asSaveFailure(q.failure(CreationFailed));
    failed.detail = detail;
    return failed;
}

// One statement with bound values on `db`; `q` is left on its result.
bool exec(core::SyLibClsDataBase &db, core::SqlStatement &q, const QString &sql,
          const QVariantList &values, QString &error)
{
    if (!q.prepare(sql)) {
        error = sql + u": "_s + q.lastError().text();
        return false;
    }
    // Values are bound by position, so the list must have the order of the question marks in the
    // statement.
    for (const QVariant &v : values)
        q.addBindValue(db.dialect().bindValue(v));
    if (!q.exec()) {
        error = sql + u": "_s + q.lastError().text();
        return false;
    }
    return true;
}

// Trailing blanks are dropped so that a column holding only blanks reads as empty in the tests
// that follow.
QString text(const core::SqlStatement &q, int i)
{
    return core::rightTrimmed(q.value(i).toString());
}

// readSubmitter fills this by position, so the order of the fields must match the order of the
// selected columns; kind comes last because it has another source.
struct Submitter
{
    QString oib, naz, ime, pre, ptt, mje, ulc, kbr, mail, kind;
};

// Without a company row the fields stay empty and no failure is returned; submitterGaps then
// reports each of them as not entered.
core::Result<Submitter> readSubmitter(core::SyLibClsDataBase &db, int year,
                                      const QString &companyOrac)
{
    Submitter s;
    QString error;
    core::SqlStatement q(db);
    if (!exec(db, q,
              u"SELECT DCFG_FIRMA_OIB,DCFG_FIRMA_NAZ,DCFG_FIRMA_IMEOBV,DCFG_FIRMA_PREOBV,"
              "DCFG_FIRMA_PTT,DCFG_FIRMA_MJE,DCFG_FIRMA_ULC,DCFG_FIRMA_KBR,DCFG_FIRMA_MAIL,"
              "DCFG_OOSOBA_EMAIL FROM DCFG"_s,
              {}, error))
        return failure(q, error);
    if (q.next()) {
        s = Submitter{text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 4),
                      text(q, 5), text(q, 6), text(q, 7), text(q, 8), {}};
        // The contact person's column DCFG_OOSOBA_EMAIL, the tenth one selected, stands in only
        // when the company's own address is blank.
        if (s.mail.isEmpty())
            s.mail = text(q, 9);
    }
    // This is the starting value for a year that has no form yet: "2" stays "2", and anything
    // else, an empty text included, becomes "1".
    s.kind = companyOrac.trimmed() == u"2"_s ? u"2"_s : u"1"_s;
    core::SqlStatement last(db);
    if (!exec(db, last,
              u"SELECT JOPPDZOBR_IDENT,JOPPDZOBR_PODIZV_OZNPOD FROM "_s + formsTable(year) +
                  u" ORDER BY JOPPDZOBR_IDENT DESC"_s,
              {}, error))
        return failure(last, error);
    // The form with the highest identifier decides, even when its mark is blank, which
    // submitterGaps then reports. This is read before the old form is deleted, so a form being
    // made again can supply its own mark.
    if (last.next())
        s.kind = text(last, 1);
    return s;
}

// The last position of the first form of the date that a supplement continues: the
// supplement without a letter, then those with one, and failing them the original.
core::Result<int> startPosition(core::SyLibClsDataBase &db, int year, const CreationCriteria &c)
{
    // Only kind "3" continues the numbering of another form; for other kinds the start is 0 and
    // the first row gets position 1.
    if (c.kind != u"3"_s)
        return 0;
    // For a label L the forms tried are L3, then L3 followed by each letter of IdentLetters in
    // turn.
    QStringList candidates{c.label + u"3"_s};
    for (const QChar letter : QStringView(IdentLetters))
        candidates << c.label + u"3"_s + letter;
    // An empty optional means that the form has no rows, which the search must tell apart from a
    // failed read.
    const auto lastPosition = [&](const QString &candidate) -> core::Result<std::optional<int>> {
        core::SqlStatement q(db);
        QString error;
        if (!exec(db, q,
                  u"SELECT JOPPDPOBR_IDENT,JOPPDPOBR_POZ FROM "_s + rowsTable(year) +
                      u" WHERE JOPPDPOBR_IDENT = ? ORDER BY JOPPDPOBR_POZ"_s,
                  {core::boundKey(candidate, IdentWidth)}, error))
            return failure(q, error);
        std::optional<int> position;
        // The rows come sorted by position, so the value left after the last one is the highest.
        while (q.next())
            position = int(std::lround(q.value(1).toDouble()));
        return position;
    };
    int start = 0;
    for (const QString &candidate : std::as_const(candidates)) {
        const auto position = lastPosition(candidate);
        if (!position)
            return position.failure();
        if (position.value()) {
            start = *position.value();
            break;
        }
    }
    // No supplement gave a position, so the numbering follows the original, label plus "1". If
    // that ends at 12, the first new row becomes 13; if it has no rows either, the start stays 0.
    if (start == 0) {
        const auto original = lastPosition(c.label + u"1"_s);
        if (!original)
            return original.failure();
        start = original.value().value_or(0);
    }
    return start;
}

// One cost line of one order. collectLines sets employee, receipt, payment and amount; fillPerson
// adds the rest from the employee's record.
struct WorkRow
{
    std::int32_t employee = 0;
    QString receipt;
    QString payment;
    core::Money amount;
    QString oib;
    QString name;
    QString residence;
    QString work;
};

// The municipality's JOPPD code; a code the table does not know stays as it is.
core::Result<QString> joppdMunicipality(core::SyLibClsDataBase &db, const QString &code)
{
    core::SqlStatement q(db);
    QString error;
    if (!exec(db, q, u"SELECT ODTOPC_SIF,ODTOPC_JOPPDSIF FROM ODTOPC WHERE ODTOPC_SIF = ?"_s,
              {core::boundKey(code, 3)}, error))
        return failure(q, error);
    // A known municipality whose JOPPD code is blank yields an empty text, not the code passed in.
    // For the work municipality that later leaves the person out.
    return q.next() ? text(q, 1) : code;
}

core::Status fillPerson(core::SyLibClsDataBase &db, WorkRow &row)
{
    QString error;
    // These codes stand only when the employee is not found; a found record replaces both, even
    // with blanks.
    row.residence = row.work = u"00000"_s;
    core::SqlStatement q(db);
    if (!exec(db, q,
              u"SELECT DZAP_MB,DZAP_IME,DZAP_PRE,DZAP_OIB,DZAP_OPCPRE,DZAP_OPCRAD FROM DZAP "
              "WHERE DZAP_MB = ?"_s,
              {row.employee}, error))
        return failure(q, error);
    if (q.next()) {
        // The page B field holds eleven characters: a longer stored OIB is cut.
        row.oib = q.value(3).toString().trimmed().left(11);
        // The parts are joined as stored, so the name may have spare blanks or be nothing but
        // blanks. The message functions simplify it before use.
        row.name = q.value(1).toString() + u' ' + q.value(2).toString();
        row.residence = text(q, 4);
        row.work = text(q, 5);
    }
    // Both codes are replaced in place through the pointers, so after this loop the row holds the
    // translated codes.
    for (QString *code : {&row.residence, &row.work}) {
        const core::Result<QString> mapped = joppdMunicipality(db, *code);
        if (!mapped)
            return mapped.failure();
        *code = mapped.value();
    }
    return {};
}

// Rows of one person, receipt code and payment method are summed; people without an OIB
// stay apart by their employee code.
bool sameGroup(const WorkRow &a, const WorkRow &b)
{
    // Must agree with groupBefore: lines equal here have to be neighbours after the sort, or one
    // group would be split into several rows. Two employee codes with the same OIB count as one
    // person.
    return a.oib == b.oib && (!a.oib.isEmpty() || a.employee == b.employee) &&
           a.receipt == b.receipt && a.payment == b.payment;
}

// Compares the same keys as sameGroup, so a key added to one has to be added to the other. Lines
// without an OIB come first, ordered by employee code.
bool groupBefore(const WorkRow &a, const WorkRow &b)
{
    if (const int c = a.oib.compare(b.oib); c != 0)
        return c < 0;
    // Both OIBs are equal at this point, so testing one is enough. The code must not decide when
    // an OIB exists, as that would part lines that sameGroup joins.
    if (a.oib.isEmpty() && a.employee != b.employee)
        return a.employee < b.employee;
    if (const int c = a.receipt.compare(b.receipt); c != 0)
        return c < 0;
    return a.payment.compare(b.payment) < 0;
}

core::Result<std::vector<WorkRow>> collectLines(core::SyLibClsDataBase &db, int year,
                                                const CreationCriteria &c)
{
    core::Recordset orders;
    if (!orders.open(db, ordersStatement(year), ordersParams(c)))
        return core::recordsetFailure(orders.lastError(), CreationFailed);
    std::vector<WorkRow> rows;
    for (bool more = orders.moveFirst(); more && !orders.isEOF(); more = orders.moveNext()) {
        // One order can give several rows, one for each column set that holds a reportable amount.
        for (const CostLineColumns &columns : costLineColumns()) {
            const CostLine line{orders.value(columns.amount),
                                core::rightTrimmed(orders.text(columns.receipt)),
                                core::rightTrimmed(orders.text(columns.payment))};
            if (!costLineReported(line))
                continue;
            WorkRow row;
            row.employee = orders.value(u"PNAL_ZAP"_s).toInt();
            row.receipt = line.receipt;
            row.payment = line.payment;
            row.amount = line.amount.value<core::Money>();
            rows.push_back(row);
        }
    }
    // People are looked up before sorting because the sort needs their OIB. The lookup runs for
    // each line, so an employee with five lines is read five times.
    for (WorkRow &row : rows)
        if (core::Status s = fillPerson(db, row); !s)
            return s.failure();
    // A stable sort keeps the lines of a group in order of their travel order numbers. The group's
    // employee code, name and municipalities are taken from its first line, so they come from the
    // lowest order number.
    std::stable_sort(rows.begin(), rows.end(), groupBefore);
    return rows;
}

// "Ivo Horvat (šifra 7): OIB 12345678901 nije ispravan"; a person missing from the
// employees is named by the code alone.
QString personWithoutOib(const WorkRow &row)
{
    // A name made only of blanks becomes empty here, so the message falls back to the code:
    // "Djelatnik šifre 7: OIB nije upisan".
    const QString name = row.name.simplified();
    const QString code = QString::number(row.employee);
    const QString who =
        name.isEmpty() ? u"Djelatnik šifre "_s + code : name + u" (šifra "_s + code + u')';
    return who + (row.oib.isEmpty() ? u": OIB nije upisan"_s
                                    : u": OIB "_s + row.oib + u" nije ispravan"_s);
}

// "Ivo Horvat (šifra 7): općina rada nije upisana ...", with where it is entered.
QString personWithoutWorkMunicipality(const WorkRow &row)
{
    const QString name = row.name.simplified();
    const QString code = QString::number(row.employee);
    const QString who =
        name.isEmpty() ? u"Djelatnik šifre "_s + code : name + u" (šifra "_s + code + u')';
    return who + u": općina rada nije upisana. Unosi se u: Matični podaci → Zaposlenici → "
                 "Općina rada."_s;
}

// Sets the fields by name on the row being edited and stores it. At the first failure the error is
// taken from the recordset before the edit is cancelled, and the remaining values are not tried.
core::Status setAll(core::Recordset &rs, const std::vector<std::pair<QString, QVariant>> &values)
{
    for (const auto &[name, value] : values)
        if (!rs.setValue(name, value)) {
            const core::Failure f = core::recordsetFailure(rs.lastError(), CreationFailed);
            rs.cancelUpdate();
            return f;
        }
    if (!rs.update()) {
        const core::Failure f = core::recordsetFailure(rs.lastError(), CreationFailed);
        rs.cancelUpdate();
        return f;
    }
    return {};
}

core::Status addRow(core::Recordset &rs, const std::vector<std::pair<QString, QVariant>> &values)
{
    // The initial values go in before the given ones, so the given ones win and columns not listed
    // keep what the initialisation set.
    if (!rs.addNew() || !common::sy_util::InitRecordFields(rs))
        return core::recordsetFailure(rs.lastError(), CreationFailed);
    return setAll(rs, values);
}

QVariant money(core::Money m)
{
    return QVariant::fromValue(m);
}

} // namespace

// Returns one message for each unfit item, each naming the place where it is entered. An empty
// list is the condition for making a form.
QStringList submitterGaps(const QString &oib, const QString &naz, const QString &ime,
                          const QString &pre, const QString &ulc, const QString &mje,
                          const QString &mail, const QString &kind)
{
    const QString firm = u"Matični podaci → Podaci o firmi → "_s;
    QStringList gaps;
    // Empty values say "nije upisan", filled but unfit ones "nije ispravan".
    const auto gap = [&gaps](const QString &what, const QString &value, const QString &where) {
        gaps << u"GREŠKA - Podnositelj izvješća - "_s + what + u": "_s +
                    (value.trimmed().isEmpty() ? u"podatak nije upisan."_s
                                               : u"»"_s + value.trimmed() + u"« nije ispravan."_s) +
                    u" Unosi se u: "_s + where + u'.';
    };
    // The schema's texts hold two to 128 characters.
    const auto text = [](const QString &value) { return value.trimmed().size() >= 2; };
    // The Unicode option lets \w match letters such as č and š too. Both patterns are static, so
    // they are built once.
    static const QRegularExpression email(
        u"^\\w+([-+.'_]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*$"_s,
        QRegularExpression::UseUnicodePropertiesOption);
    // Accepts 1 to 13 without a leading zero: "9" and "13" pass, "0", "01" and "14" do not.
    static const QRegularExpression submitterKind(u"^([1-9]|1[0-3])$"_s);
    if (!common::sy_util::CheckOib(oib.trimmed()))
        gap(u"OIB"_s, oib, firm + u"Općenito → OIB"_s);
    // Either the company name or both the first and the last name will do, so a sole trader needs
    // no company name.
    if (!text(naz) && !(text(ime) && text(pre)))
        gap(u"naziv ili ime i prezime"_s, naz.trimmed().isEmpty() ? ime + pre : naz,
            firm + u"Općenito → Naziv firme (ili Elek.obrazac(1) → Ime obveznika i Prezime "
                   "obveznika)"_s);
    if (!text(ulc))
        gap(u"ulica"_s, ulc, firm + u"Elek.obrazac(1) → Ulica"_s);
    if (!text(mje))
        gap(u"mjesto"_s, mje, firm + u"Općenito → Država/PTT/Mjesto"_s);
    if (!email.match(mail.trimmed()).hasMatch())
        gap(u"elektronička adresa"_s, mail, firm + u"Općenito → E-mail"_s);
    // The mark is taken from the year's last form when there is one, so the message sends the user
    // there and not to the company data.
    if (!submitterKind.match(kind.trimmed()).hasMatch())
        gap(u"oznaka"_s, kind,
            u"Obrazac JOPPD → Evidencija obrazaca → zadnji obrazac godine → Oznaka podnositelja"_s);
    return gaps;
}

// Reports only the first problem, with the name of the field it belongs to; an empty result means
// that the criteria may be used.
core::Validation validateCreationCriteria(const CreationCriteria &c)
{
    const QString dateRequired = u"Datum mora biti popunjen!"_s;
    if (!c.from.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_od"_s, dateRequired, 48};
    // The start is known to be valid here, so the two can be compared. Equal dates pass and make a
    // period of one day.
    if (!c.to.isValid() || c.to < c.from)
        return core::FieldProblem{u"tdbd_krit_raz_do"_s, dateRequired, 48};
    if (!c.reportDate.isValid())
        return core::FieldProblem{u"tdbd_krit_joppd_dat"_s, DateRequired, 48};
    // The range is stored as the form's order number, which holds 20 characters.
    if (travelOrderRange(c.firstOrder, c.lastOrder).size() > OrderRangeWidth)
        return core::FieldProblem{u"tdbn_krit_rbr_od"_s, OrderRangeTooLong, 48};
    return std::nullopt;
}

QString travelOrderRange(int firstOrder, int lastOrder)
{
    // Orders 12 to 40 give "PNL/12-40". Two numbers of seven digits make 19 characters and fit the
    // order number field; two of eight make 21 and are refused by validateCreationCriteria.
    return u"PNL/"_s + QString::number(firstOrder) + u'-' + QString::number(lastOrder);
}

core::Result<bool> travelOrdersSelected(core::SyLibClsDataBase &db, int year,
                                        const CreationCriteria &criteria)
{
    core::SqlStatement q(db);
    QString error;
    if (!exec(db, q, ordersStatement(year), ordersParams(criteria), error))
        return failure(q, error);
    // One row is enough for the answer. True does not promise any page B rows, since the orders
    // found may have no reportable cost line.
    return q.next();
}

bool costLineReported(const CostLine &line)
{
    // The codes are compared as text, so "00" sorts before "01" and is left out like an empty
    // code.
    if (line.amount.isNull() || line.receipt.isEmpty() || line.receipt < u"01"_s)
        return false;
    // Only a zero amount is left out; a negative one is reported.
    return line.amount.value<core::Money>() != core::Money();
}

// The list has 20 entries, 1 + 6 + 7 + 6, built on first use and then shared. Its order is the
// order in which the lines of one order are collected.
const std::vector<CostLineColumns> &costLineColumns()
{
    static const std::vector<CostLineColumns> columns = [] {
        std::vector<CostLineColumns> list;
        const auto add = [&list](const QString &amount, const QString &prefix) {
            list.push_back({amount, prefix + u"JOPPD_OZNNPR"_s, prefix + u"JOPPD_OZNNIO"_s});
        };
        // The first column of this series has no number in its name, PNAL_DNIZD, so it stands
        // outside the loop, which starts at PNAL_DN2IZD.
        add(u"PNAL_DNIZD"_s, u"PNAL_DN"_s);
        for (int i = 2; i <= 7; ++i)
            add(u"PNAL_DN%1IZD"_s.arg(i), u"PNAL_DN%1"_s.arg(i));
        for (int i = 1; i <= 7; ++i)
            add(u"PNAL_PT%1IZ"_s.arg(i), u"PNAL_PT%1"_s.arg(i));
        for (int i = 1; i <= 6; ++i)
            add(u"PNAL_OT%1IZ"_s.arg(i), u"PNAL_OT%1"_s.arg(i));
        return list;
    }();
    return columns;
}

// Makes the form or returns the submitter's gaps with created still false. People left out do not
// stop the creation; they are named in the outcome. A database error or a sum out of range ends it
// as a failure before the commit.
core::Result<CreationOutcome> createFromTravelOrders(core::SyLibClsDataBase &db, int year,
                                                     const CreationCriteria &c, const QString &user,
                                                     const QString &companyOrac)
{
    // An empty table name marks a year that cannot be used, and it must be caught before the name
    // goes into any statement.
    if (formsTable(year).isEmpty())
        return failure(u"Radna godina nije ispravna: "_s + QString::number(year));
    const core::Result<Submitter> submitter = readSubmitter(db, year, companyOrac);
    if (!submitter)
        return submitter.failure();
    const Submitter &s = submitter.value();
    CreationOutcome outcome;
    // A form the schema would refuse for its submitter is not made at all: the gaps are
    // mended once in the company data, not in every form made from it.
    outcome.submitterProblems =
        submitterGaps(s.oib, s.naz, s.ime, s.pre, s.ulc, s.mje, s.mail, s.kind);
    if (!outcome.submitterProblems.isEmpty())
        return outcome;

    QSqlDatabase &conn = db.Connection();
    // The deletes, the new rows and the header belong to this one transaction, and every early
    // return below leaves it uncommitted.
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return core::asSaveFailure(core::transactionStepFailure(conn, CreationFailed));
    const QVariant key = core::boundKey(c.ident, IdentWidth);
    // Rows and header of an earlier form with this identifier go first, so making the form again
    // replaces it instead of adding to it.
    for (const auto &[table, field] : {std::pair{formsTable(year), u"JOPPDZOBR_IDENT"_s},
                                       std::pair{rowsTable(year), u"JOPPDPOBR_IDENT"_s}}) {
        core::SqlStatement q(db);
        QString error;
        if (!exec(db, q, u"DELETE FROM "_s + table + u" WHERE "_s + field + u" = ?"_s, {key},
                  error))
            return failure(q, error);
    }
    // Must come after the delete: a supplement made again would otherwise find its own old rows
    // and continue from them.
    const core::Result<int> start = startPosition(db, year, c);
    if (!start)
        return start.failure();
    const core::Result<std::vector<WorkRow>> lines = collectLines(db, year, c);
    if (!lines)
        return lines.failure();

    core::Recordset pageB;
    if (!pageB.open(db, u"SELECT * FROM "_s + rowsTable(year) + u" WHERE JOPPDPOBR_IDENT = ?"_s,
                    {key}, core::LockType::Optimistic))
        return core::recordsetFailure(pageB.lastError(), CreationFailed);
    // Counts each reported person once; the set below remembers by employee code who has already
    // been named as left out.
    std::set<std::pair<QString, std::int32_t>> persons;
    std::set<std::int32_t> skipped;
    int position = start.value();
    const std::vector<WorkRow> &work = lines.value();
    // The step is missing on purpose: each branch moves i past the whole group that starts at it.
    for (std::size_t i = 0; i < work.size();) {
        const WorkRow &first = work[i];
        // The tax administration refuses a row without a valid OIB: the person is named
        // instead, once.
        if (!common::sy_util::CheckOib(first.oib)) {
            // The whole group is passed over. The insert succeeds only for a code not seen before,
            // so someone with lines in several groups is named once.
            for (; i < work.size() && sameGroup(work[i], first); ++i)
                if (skipped.insert(work[i].employee).second)
                    outcome.skippedPersons << personWithoutOib(work[i]);
            continue;
        }
        // Nor does it take a row without the work municipality.
        if (first.work.trimmed().isEmpty()) {
            for (; i < work.size() && sameGroup(work[i], first); ++i)
                if (skipped.insert(work[i].employee).second)
                    outcome.skippedPersons << personWithoutWorkMunicipality(work[i]);
            continue;
        }
        // j runs to the end of the group while i stays on its first line. Lines of 30, 20 and 50
        // with the same keys become one row of 100.
        core::Money sum;
        std::size_t j = i;
        for (; j < work.size() && sameGroup(work[j], first); ++j) {
            const auto added = core::Money::checkedAdd(sum, work[j].amount);
            if (!added)
                return failure(u"Zbroj iznosa je izvan raspona."_s);
            sum = *added;
        }
        // The position grows only here, so groups left out make no gap: with a start of 12 the
        // written rows are 13, 14 and so on.
        CreatedRow row{++position, first.employee, first.oib,     first.name, first.residence,
                       first.work, first.receipt,  first.payment, sum};
        std::vector<std::pair<QString, QVariant>> values{
            {u"JOPPDPOBR_IDENT"_s, c.ident},       {u"JOPPDPOBR_POZ"_s, row.position},
            {u"JOPPDPOBR_SIFDJE"_s, row.employee}, {u"JOPPDPOBR_OIBDJE"_s, row.oib},
            {u"JOPPDPOBR_NAZDJE"_s, row.name},     {u"JOPPDPOBR_OPCPRE"_s, row.residence},
            {u"JOPPDPOBR_OPCRAD"_s, row.work},     {u"JOPPDPOBR_OZNSPO"_s, u"0000"_s},
            {u"JOPPDPOBR_OZNPOD"_s, u"0000"_s},    {u"JOPPDPOBR_OZNP71"_s, u"0"_s},
            {u"JOPPDPOBR_OZNP72"_s, u"0"_s},       {u"JOPPDPOBR_OZNP8"_s, u"0"_s},
            {u"JOPPDPOBR_OZNP9"_s, u"0"_s},        {u"JOPPDPOBR_RAZRADOD"_s, c.from},
            {u"JOPPDPOBR_RAZRADDO"_s, c.to},       {u"JOPPDPOBR_OZNNPR"_s, row.receipt},
            {u"JOPPDPOBR_IZNNPR"_s, money(sum)},   {u"JOPPDPOBR_OZNNIO"_s, row.payment},
            {u"JOPPDPOBR_IZNISP"_s, money(sum)},   {u"JOPPDPOBR_USR"_s, user},
        };
        if (core::Status added = addRow(pageB, values); !added)
            return added.failure();
        const auto total = core::Money::checkedAdd(outcome.total, sum);
        if (!total)
            return failure(u"Zbroj iznosa je izvan raspona."_s);
        outcome.total = *total;
        // An OIB is paired with 0 instead of the employee code, so three rows under one OIB still
        // count as one person, even with different codes.
        persons.insert({row.oib, row.oib.isEmpty() ? row.employee : 0});
        outcome.rows.push_back(row);
        i = j;
    }
    outcome.persons = int(persons.size());

    // The header comes last because it stores the number of persons, the number of rows and the
    // total found above. It is written even when no row came out.
    core::Recordset header;
    if (!header.open(db, u"SELECT * FROM "_s + formsTable(year) + u" WHERE JOPPDZOBR_IDENT = ?"_s,
                     {key}, core::LockType::Optimistic))
        return core::recordsetFailure(header.lastError(), CreationFailed);
    // Cuts the submitter's texts to 40 characters for the header; the gaps were checked on the
    // full texts.
    const auto cut = [](const QString &value) { return value.left(40); };
    const std::vector<std::pair<QString, QVariant>> values{
        {u"JOPPDZOBR_IDENT"_s, c.ident},
        {u"JOPPDZOBR_RBOBR"_s, travelOrderRange(c.firstOrder, c.lastOrder)},
        {u"JOPPDZOBR_DAT"_s, c.reportDate},
        {u"JOPPDZOBR_OZNIZV"_s, c.label},
        {u"JOPPDZOBR_VRSIZV"_s, c.kind},
        {u"JOPPDZOBR_NAP"_s, c.note.left(80)},
        {u"JOPPDZOBR_PODIZV_OIB"_s, cut(s.oib)},
        {u"JOPPDZOBR_PODIZV_NAZ"_s, cut(s.naz)},
        {u"JOPPDZOBR_PODIZV_IMEOBV"_s, cut(s.ime)},
        {u"JOPPDZOBR_PODIZV_PREOBV"_s, cut(s.pre)},
        {u"JOPPDZOBR_PODIZV_PTT"_s, cut(s.ptt)},
        {u"JOPPDZOBR_PODIZV_MJE"_s, cut(s.mje)},
        {u"JOPPDZOBR_PODIZV_ULC"_s, cut(s.ulc)},
        {u"JOPPDZOBR_PODIZV_KBR"_s, cut(s.kbr)},
        {u"JOPPDZOBR_PODIZV_MAIL"_s, cut(s.mail)},
        {u"JOPPDZOBR_PODIZV_OZNPOD"_s, s.kind.left(2)},
        {u"JOPPDZOBR_USR"_s, user},
        {u"JOPPDZOBR_BROSOBA"_s, QString::number(outcome.persons)},
        {u"JOPPDZOBR_BRREDAKA"_s, QString::number(outcome.rows.size())},
        {u"JOPPDZOBR_NP_P1"_s, money(outcome.total)},
    };
    if (core::Status added = addRow(header, values); !added)
        return added.failure();
    if (!transaction.commit())
        return core::asSaveFailure(core::transactionStepFailure(conn, CreationFailed));
    // Set only after the commit succeeded, so a caller can rely on it to tell a stored form from a
    // return with gaps.
    outcome.created = true;
    return outcome;
}

} // namespace zorvu::joppd
