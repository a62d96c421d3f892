#include "ledgerpaths.h"

#include <core/engine/appservices.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sessiondescriptions.h>
#include <core/engine/sqldialect.h>
#include <core/engine/transactionguard.h>
#include <ledger/engine/cashdeskposting.h>
#include <ledger/engine/openitems.h>
#include <ledger/engine/sy_tmprs.h>
#include <partners/engine/partnerlist.h>
#include <schema/engine/tableregistry.h>

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <memory>

namespace zorvu::bench {

using namespace Qt::Literals::StringLiterals;
using core::Money;
using core::Recordset;
using core::RecordsetField;

namespace {

constexpr int CashYear = 2023;  // the slips posted, and their ledger
constexpr int ItemsYear = 2024; // the ledger the open items are computed from
constexpr int ScreenRows = 40;
const QString Desk = u"BL1"_s;
const QString ItemsAccount = u"1200"_s;

// A value of a realistic length and kind for column `column` of row `row`.
QVariant plainValue(const RecordsetField &field, int column, int row)
{
    switch (field.type) {
    case core::FieldType::Text:
        return textOf(field.definedSize, row, column);
    case core::FieldType::Memo:
        return textOf(400, row, column);
    case core::FieldType::SmallInt:
        return (row + column) % 100;
    case core::FieldType::Integer:
        return row * 3 + column;
    case core::FieldType::Single:
        return float((row + column) % 1000) * 0.25f;
    case core::FieldType::Double:
        return double(row % 100000) * 1.5 + column;
    case core::FieldType::Currency:
        return QVariant::fromValue(
            Money::fromRaw((qint64(row) * 37 + column * 101) % 1000000 * 100));
    case core::FieldType::Date:
    case core::FieldType::Timestamp:
        return QDate(2024, 1, 1).addDays((row + column) % 366).startOfDay();
    case core::FieldType::Boolean:
        return row % 2 == 0;
    default:
        return QVariant();
    }
}

// The fields of a table as the program reads them, AUTOID left out.
QList<RecordsetField> tableFields(Engine &e, const QString &table)
{
    Recordset rs;
    QList<RecordsetField> fields;
    if (!rs.open(*e.db, u"SELECT * FROM "_s + table + u" WHERE 1 = 0"_s))
        return fields;
    for (const RecordsetField &f : rs.fields())
        if (!f.autoIncrement)
            fields << f;
    return fields;
}

using RowValuesOf = std::function<void(int row, QHash<QString, QVariant> &values)>;

// Rows 0..count-1 of `table`, every column filled (plainValue) and then given `specific`'s
// values, written by one prepared INSERT in one transaction.
bool fillTable(Engine &e, const QString &table, int count, const RowValuesOf &specific)
{
    const QList<RecordsetField> fields = tableFields(e, table);
    if (fields.isEmpty())
        return false;
    QStringList columns;
    for (const RecordsetField &f : fields)
        columns << f.baseColumn;
    QSqlDatabase db = e.db->Connection();
    QSqlQuery q(db);
    core::TransactionGuard guard(db);
    if (!q.prepare(u"INSERT INTO "_s + table + u" ("_s + columns.join(u',') + u") VALUES ("_s +
                   QStringList(columns.size(), u"?"_s).join(u',') + u')')) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return false;
    }
    QHash<QString, QVariant> values;
    for (int row = 0; row < count; ++row) {
        values.clear();
        specific(row, values);
        for (int i = 0; i < fields.size(); ++i) {
            const auto given = values.constFind(fields.at(i).name);
            q.bindValue(i, e.db->dialect().columnValue(given != values.constEnd()
                                                           ? *given
                                                           : plainValue(fields.at(i), i, row)));
        }
        if (!q.exec()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(table), qPrintable(q.lastError().text()));
            return false;
        }
    }
    return guard.commit();
}

QString partnerCode(int n)
{
    return QString::number(n).rightJustified(7, u'0');
}

const QStringList PartnerKinds = {u"Trgovina"_s,     u"Obrt"_s,   u"Servis"_s,
                                  u"Ljekarna"_s,     u"Pekara"_s, u"Autoprijevoznik"_s,
                                  u"Knjigovodstvo"_s};
const QStringList Places = {u"Zagreb"_s,  u"Rijeka"_s,   u"Osijek"_s,   u"Zadar"_s,
                            u"Šibenik"_s, u"Pula"_s,     u"Varaždin"_s, u"Split"_s,
                            u"Čakovec"_s, u"Karlovac"_s, u"Dubrovnik"_s};
// The name filter's text: about one partner in eleven has it in the name.
const QString NameFilter = u"split"_s;

bool makePartners(Engine &e, const LedgerSizes &sizes)
{
    return fillTable(e, u"PART"_s, sizes.partners, [](int row, QHash<QString, QVariant> &v) {
        // Codes are not written in the order of the names.
        const int n = int((qint64(row) * 7919) % 1000003);
        v[u"PART_SIF"_s] = partnerCode(n);
        v[u"PART_NAZ"_s] = PartnerKinds.at(row % PartnerKinds.size()) + u' ' +
                           Places.at((row / 3) % Places.size()) + u" d.o.o. "_s +
                           QString::number(row);
        v[u"PART_OPI"_s] = u"Kupac od "_s + QString::number(2000 + row % 24);
        v[u"PART_VRS"_s] = row % 3;
        v[u"PART_AKT"_s] = row % 10 == 0 ? 1 : 0;
        v[u"PART_OTPAD_PARSTR"_s] = 1 + row % 2;
    });
}

// The cash desk BL1 on account 1020, a chart of 300 accounts (1200 kept by partner), and the
// slips of `slipDays` days, receipts and payment slips alternating.
bool makeCashDesk(Engine &e, const LedgerSizes &sizes)
{
    const int perDay = std::max(1, sizes.slips / sizes.slipDays);
    return fillTable(e, u"DFBL"_s, 1,
                     [](int, QHash<QString, QVariant> &v) {
                         v[u"DFBL_SIF"_s] = Desk;
                         v[u"DFBL_KON"_s] = u"1020"_s;
                     }) &&
           fillTable(e, u"FKON"_s, 300,
                     [](int row, QHash<QString, QVariant> &v) {
                         v[u"FKON_SIF"_s] =
                             row == 0 ? ItemsAccount : QString::number(1000 + row * 13);
                         v[u"FKON_ANA"_s] = row == 0 ? 1 : 0;
                         v[u"FKON_DEV"_s] = 0;
                     }) &&
           fillTable(e, u"PFBL"_s + QString::number(CashYear), sizes.slips,
                     [perDay](int row, QHash<QString, QVariant> &v) {
                         const bool receipt = row % 2 == 0;
                         const int account = row % 50;
                         v[u"PFBL_X"_s] = receipt ? 1 : 2;
                         v[u"PFBL_FBL"_s] = Desk;
                         v[u"PFBL_RBR"_s] = row / 2 + 1;
                         v[u"PFBL_DAT"_s] =
                             QDate(CashYear, 1, 2).addDays(row / perDay).startOfDay();
                         v[u"PFBL_KON"_s] =
                             account == 0 ? ItemsAccount : QString::number(1000 + account * 13);
                         v[u"PFBL_ANS"_s] = partnerCode(row % 997);
                         v[u"PFBL_RAC"_s] =
                             receipt && account == 0 ? u"R-"_s + QString::number(row) : QString();
                         v[u"PFBL_IZN"_s] = QVariant::fromValue(
                             Money::fromRaw((qint64(row) * 7919 % 100000 + 100) * 100));
                         v[u"PFBL_FIN"_s] = QString();
                         v[u"PFBL_STA"_s] = 0;
                     });
}

// Each partner's invoices on 1200 through the year, half of them paid in part later.
bool makeLedgerLines(Engine &e, const LedgerSizes &sizes)
{
    const int perPartner = sizes.invoices + sizes.invoices / 2;
    return fillTable(
        e, u"FPGP"_s + QString::number(ItemsYear), sizes.itemPartners * perPartner,
        [&sizes, perPartner](int row, QHash<QString, QVariant> &v) {
            const int partner = row / perPartner;
            const int line = row % perPartner;
            const bool invoice = line < sizes.invoices;
            const int number = invoice ? line : (line - sizes.invoices) * 2;
            const QDate day =
                QDate(ItemsYear, 1, 1).addDays((number * 17 + partner) % 300 + (invoice ? 0 : 30));
            const qint64 amount = (qint64(partner) * 31 + number * 97) % 50000 + 1000;
            v[u"FPGP_ISP"_s] = invoice ? u"IR"_s : u"IZ"_s;
            v[u"FPGP_RBR"_s] = row + 1;
            v[u"FPGP_POZ"_s] = 1;
            v[u"FPGP_DAT"_s] = day.startOfDay();
            v[u"FPGP_VPR"_s] = invoice ? 2 : 4;
            v[u"FPGP_KON"_s] = ItemsAccount;
            v[u"FPGP_ANS"_s] = partnerCode(partner);
            v[u"FPGP_RTV"_s] = QString();
            v[u"FPGP_RAC"_s] = u"R"_s + QString::number(partner) + u'-' + QString::number(number);
            v[u"FPGP_DVO"_s] = day.startOfDay();
            v[u"FPGP_VAL"_s] = day.addDays(30).startOfDay();
            v[u"FPGP_DUG"_s] =
                QVariant::fromValue(invoice ? Money::fromRaw(amount * 100) : Money());
            v[u"FPGP_POT"_s] = QVariant::fromValue(invoice ? Money() : Money::fromRaw(amount * 40));
            v[u"FPGP_DDUG"_s] = QVariant::fromValue(Money());
            v[u"FPGP_DPOT"_s] = QVariant::fromValue(Money());
            v[u"FPGP_DTEC"_s] = 0.0f;
        });
}

} // namespace

bool makeLedgerTables(Engine &e, const LedgerSizes &sizes)
{
    QElapsedTimer t;
    t.start();
    for (const int year : {CashYear, ItemsYear}) {
        schema::TableRunSettings settings;
        settings.ScfgChecktableexist = 1;
        settings.CompanyGod = year;
        for (const char *code :
             {"TABLE101", "TABLE102", "TABLE103", "TABLE114", "TABLE201", "TABLE202", "TABLE221"})
            if (!schema::TableByCode(*e.db, QString::fromLatin1(code), QString(), settings)) {
                std::fprintf(stderr, "%s: table %s of %d was not made\n", qPrintable(e.name), code,
                             year);
                return false;
            }
    }
    const bool made = makePartners(e, sizes) && makeCashDesk(e, sizes) && makeLedgerLines(e, sizes);
    if (made && e.server()) {
        exec(e, u"SET statement_timeout = 0"_s);
        exec(e, u"VACUUM ANALYZE"_s);
        exec(e, u"RESET statement_timeout"_s);
    }
    std::fprintf(stderr, "%s: %d partners, %d slips, %d ledger lines written in %.0f s\n",
                 qPrintable(e.name), sizes.partners, sizes.slips,
                 sizes.itemPartners * (sizes.invoices + sizes.invoices / 2),
                 double(t.elapsed()) / 1000);
    return made;
}

void measurePartnerList(Engine &e, const LedgerSizes &sizes)
{
    const core::SqlDialect &dialect = e.db->dialect();
    const partners::BoundStatement all = partners::PartnerListStatement(dialect, {});
    partners::PartnerListQuery named;
    named.name = NameFilter;
    const partners::BoundStatement filtered = partners::PartnerListStatement(dialect, named);
    const QString limit = u" LIMIT "_s + QString::number(ScreenRows);
    const auto open = [&e](Recordset &list, const partners::BoundStatement &statement) {
        return list.open(*e.db, statement.sql, statement.values, core::LockType::Optimistic,
                         core::Fetch::AsNeeded);
    };
    // The list's first screen as its grid draws it.
    const auto firstScreen = [](Recordset &list) {
        core::RecordsetModel model;
        model.setRecordset(&list);
        return drawRows(model, 0, ScreenRows) > 0;
    };
    const QString count = thousands(sizes.partners);

    // Opened as the window opens it, its descriptions dropped as in a session just begun: its
    // first screen, read before the list counts its rows, beside the bare first screen.
    {
        const auto times = alternate(
            [&] {
                Recordset list;
                return open(list, all) && firstScreen(list);
            },
            [&] {
                return bareRead(*e.db, u"SELECT * FROM PART ORDER BY PART_SIF"_s + limit) ==
                       ScreenRows;
            },
            [&] { core::forgetDescriptions(e.db->Connection()); });
        const QString what = u"first screen, first in a session, partners %1"_s.arg(count);
        if (times)
            line(e, what, times->first, times->second, "ms", "LIMIT 40", 2);
        else
            failed(e, what);
    }
    // The same list until its number of rows is known: the count the grid runs after its first
    // paint, beside the bare count and first screen. The first opening's whole job, as the
    // travel register's (which counts before its last rows) is measured; `goal` 0: a note.
    const auto untilCounted = [&](const partners::BoundStatement &statement, const QString &what,
                                  bool forget, double goal) {
        const auto times = alternate(
            [&] {
                Recordset list;
                return open(list, statement) && firstScreen(list) && list.countRows() &&
                       list.recordCount() > 0;
            },
            [&] {
                // The list's own statement counting, without its order.
                QString counting = statement.sql;
                counting.replace(u"SELECT * FROM"_s, u"SELECT COUNT(*) FROM"_s);
                counting.truncate(counting.lastIndexOf(u" ORDER BY "_s));
                return bareRead(*e.db, counting, statement.values) == 1 &&
                       bareRead(*e.db, statement.sql + limit, statement.values) == ScreenRows;
            },
            [&] {
                if (forget)
                    core::forgetDescriptions(e.db->Connection());
            });
        if (times && goal > 0)
            line(e, what, times->first, times->second, "ms", "count + LIMIT 40", goal);
        else if (times)
            note(e, what, times->first, times->second, "ms", "count + LIMIT 40");
        else
            failed(e, what);
    };
    untilCounted(all, u"first opening in a session, partners %1, counted"_s.arg(count), true, 2);
    // The name filter typed into the open list: the list opens anew on its statement.
    {
        const auto times = alternate(
            [&] {
                Recordset list;
                return open(list, filtered) && firstScreen(list);
            },
            [&] { return bareRead(*e.db, filtered.sql + limit, filtered.values) == ScreenRows; });
        const QString what = u"name filter's first screen, partner list of %1"_s.arg(count);
        if (times)
            line(e, what, times->first, times->second, "ms", "WHERE ... LIMIT 40", 2);
        else
            failed(e, what);
    }
    untilCounted(filtered, u"the name filter until counted"_s, false, 0);
    // A click on the name's heading of the open list.
    {
        std::unique_ptr<Recordset> list;
        const auto times =
            alternate([&] { return list->setSort(u"PART_NAZ ASC"_s) && firstScreen(*list); },
                      [&] {
                          return bareRead(*e.db, u"SELECT * FROM PART ORDER BY PART_NAZ"_s +
                                                     limit) == ScreenRows;
                      },
                      [&] {
                          list = std::make_unique<Recordset>();
                          open(*list, all);
                      },
                      [&] { list.reset(); });
        const QString what = u"heading sort by name, partner list of %1"_s.arg(count);
        if (times)
            line(e, what, times->first, times->second, "ms", "ORDER BY ... LIMIT 40", 2);
        else
            failed(e, what);
    }
}

namespace {

// The cash posting's job done with bare statements: the same rows written (every column of a
// new row named, as the program's rows are filled with their fields' empty values), the chart
// read once.
class BarePosting
{
public:
    explicit BarePosting(Engine &e)
        : m_e(e)
        , m_lineFields(tableFields(e, u"FPGP"_s + QString::number(CashYear)))
        , m_headerFields(tableFields(e, u"FZGP"_s + QString::number(CashYear)))
    {}

    bool run(const QDate &first, const QDate &last)
    {
        QSqlDatabase db = m_e.db->Connection();
        const QString year = QString::number(CashYear);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(u"SELECT DFBL_SIF, DFBL_KON FROM DFBL WHERE DFBL_SIF = ?"_s))
            return false;
        q.addBindValue(Desk);
        if (!q.exec() || !q.next())
            return false;
        const QString deskAccount = q.value(1).toString().trimmed();
        q.finish();
        QHash<QString, bool> analytic;
        if (!q.exec(u"SELECT FKON_SIF, FKON_ANA FROM FKON"_s))
            return false;
        while (q.next())
            analytic.insert(q.value(0).toString().trimmed(), q.value(1).toInt() == 1);
        std::vector<QDate> days;
        if (!q.prepare(u"SELECT PFBL_X, PFBL_DAT FROM PFBL"_s + year +
                       u" WHERE PFBL_FBL = ? AND (PFBL_X = 1 OR PFBL_X = 2) AND PFBL_DAT >= ? "
                       "AND PFBL_DAT < ? ORDER BY PFBL_DAT"_s))
            return false;
        q.addBindValue(Desk);
        q.addBindValue(m_e.db->dialect().bindValue(first.startOfDay()));
        q.addBindValue(m_e.db->dialect().bindValue(last.addDays(1).startOfDay()));
        if (!q.exec())
            return false;
        while (q.next()) {
            const QDate day = q.value(1).toDateTime().date();
            if (days.empty() || days.back() != day)
                days.push_back(day);
        }
        QSqlQuery slips(db), insertLine(db), insertHeader(db), updateSlip(db), dropHeader(db),
            dropLines(db);
        slips.setForwardOnly(true);
        if (!slips.prepare(u"SELECT * FROM PFBL"_s + year +
                           u" WHERE PFBL_FBL = ? AND (PFBL_X = 1 OR PFBL_X = 2) AND PFBL_DAT >= ? "
                           "AND PFBL_DAT < ? ORDER BY PFBL_DAT,PFBL_X,PFBL_RBR"_s) ||
            !insertLine.prepare(insertOf(u"FPGP"_s + year, m_lineFields)) ||
            !insertHeader.prepare(insertOf(u"FZGP"_s + year, m_headerFields)) ||
            !updateSlip.prepare(u"UPDATE PFBL"_s + year +
                                u" SET PFBL_FIN = ?, PFBL_STA = 1 WHERE AUTOID = ?"_s) ||
            !dropHeader.prepare(u"DELETE FROM FZGP"_s + year +
                                u" WHERE FZGP_ISP = ? AND FZGP_RBR = ?"_s) ||
            !dropLines.prepare(u"DELETE FROM FPGP"_s + year +
                               u" WHERE FPGP_ISP = ? AND FPGP_RBR = ?"_s))
            return false;
        for (const QDate &day : days) {
            core::TransactionGuard guard(db);
            const int number = ledger::cashDayNumber(day, CashYear);
            const QString reference = ledger::cashDocumentReference(Desk, number);
            for (QSqlQuery *drop : {&dropHeader, &dropLines}) {
                drop->bindValue(0, Desk);
                drop->bindValue(1, number);
                if (!drop->exec())
                    return false;
            }
            slips.bindValue(0, Desk);
            slips.bindValue(1, m_e.db->dialect().bindValue(day.startOfDay()));
            slips.bindValue(2, m_e.db->dialect().bindValue(day.addDays(1).startOfDay()));
            if (!slips.exec())
                return false;
            const QSqlRecord record = slips.record();
            const auto column = [&record](const char *name) {
                return record.indexOf(QString::fromLatin1(name));
            };
            const int cX = column("PFBL_X"), cKon = column("PFBL_KON"), cIzn = column("PFBL_IZN"),
                      cRac = column("PFBL_RAC"), cAns = column("PFBL_ANS"),
                      cJed = column("PFBL_JED"), cRbr = column("PFBL_RBR"), cId = column("AUTOID");
            int position = 0;
            Money receipts, payments;
            std::vector<std::pair<qlonglong, bool>> written;
            // The day's slips read whole first: the server's driver reads a result as it
            // streams, which another statement on the connection would cut short.
            std::vector<QHash<QString, QVariant>> lines;
            while (slips.next()) {
                const bool receipt = slips.value(cX).toInt() == 1;
                const QString account = slips.value(cKon).toString().trimmed();
                const Money amount = Money::fromStoredDouble(slips.value(cIzn).toDouble());
                const QString invoice = slips.value(cRac).toString().trimmed();
                QHash<QString, QVariant> v = lineOf(number, ++position, day);
                v[u"FPGP_VPR"_s] = analytic.value(account) ? (receipt ? 4 : 3) : 0;
                v[u"FPGP_KON"_s] = account;
                v[u"FPGP_ANS"_s] = slips.value(cAns).toString().trimmed();
                v[u"FPGP_RAC"_s] = invoice;
                v[u"FPGP_VPL"_s] = 1;
                v[u"FPGP_MJT"_s] = slips.value(cJed).toString().trimmed();
                v[u"FPGP_TXT"_s] = (receipt ? u"UPL-"_s : u"ISP-"_s) +
                                   QString::number(slips.value(cRbr).toLongLong());
                v[u"FPGP_DUG"_s] = QVariant::fromValue(receipt ? Money() : amount);
                v[u"FPGP_POT"_s] = QVariant::fromValue(receipt ? amount : Money());
                if (receipt && !invoice.isEmpty()) {
                    v[u"FPGP_DVO"_s] = day.startOfDay();
                    v[u"FPGP_VAL"_s] = day.startOfDay();
                }
                lines.push_back(std::move(v));
                (receipt ? receipts : payments) =
                    *Money::checkedAdd(receipt ? receipts : payments, amount);
                written.emplace_back(slips.value(cId).toLongLong(), receipt);
            }
            slips.finish();
            for (const auto &v : lines)
                if (!insert(insertLine, m_lineFields, v))
                    return false;
            // The program writes each slip back as it goes; the bare side after the day's read.
            for (const auto &[id, receipt] : written) {
                updateSlip.bindValue(0, reference);
                updateSlip.bindValue(1, id);
                if (!updateSlip.exec())
                    return false;
            }
            QHash<QString, QVariant> summary = lineOf(number, ++position, day);
            summary[u"FPGP_VPR"_s] = 0;
            summary[u"FPGP_KON"_s] = deskAccount;
            summary[u"FPGP_VPL"_s] = 0;
            summary[u"FPGP_TXT"_s] = u"PROMET"_s;
            summary[u"FPGP_DUG"_s] = QVariant::fromValue(receipts);
            summary[u"FPGP_POT"_s] = QVariant::fromValue(payments);
            const Money total = *Money::checkedAdd(receipts, payments);
            QHash<QString, QVariant> header;
            header[u"FZGP_ISP"_s] = Desk;
            header[u"FZGP_RBR"_s] = number;
            header[u"FZGP_DAT"_s] = day.startOfDay();
            header[u"FZGP_TXT"_s] = u"FIN.BL. "_s + day.toString(u"dd.MM.yyyy"_s);
            header[u"FZGP_DUG"_s] = QVariant::fromValue(total);
            header[u"FZGP_POT"_s] = QVariant::fromValue(total);
            header[u"FZGP_SAL"_s] = QVariant::fromValue(Money());
            header[u"FZGP_STA"_s] = 0;
            header[u"FZGP_USR"_s] = u"bench"_s;
            header[u"FZGP_TIMESTAMP"_s] = u"20250105101112"_s;
            if (!insert(insertLine, m_lineFields, summary) ||
                !insert(insertHeader, m_headerFields, header) || !guard.commit())
                return false;
        }
        return true;
    }

private:
    static QString insertOf(const QString &table, const QList<RecordsetField> &fields)
    {
        QStringList columns;
        for (const RecordsetField &f : fields)
            columns << f.baseColumn;
        return u"INSERT INTO "_s + table + u" ("_s + columns.join(u',') + u") VALUES ("_s +
               QStringList(columns.size(), u"?"_s).join(u',') + u')';
    }
    QHash<QString, QVariant> lineOf(int number, int position, const QDate &day) const
    {
        return {{u"FPGP_ISP"_s, Desk},
                {u"FPGP_RBR"_s, number},
                {u"FPGP_POZ"_s, position},
                {u"FPGP_DAT"_s, day.startOfDay()},
                {u"FPGP_USR"_s, u"bench"_s}};
    }
    // Every column named: its value, or its field's empty value.
    bool insert(QSqlQuery &q, const QList<RecordsetField> &fields,
                const QHash<QString, QVariant> &values) const
    {
        for (int i = 0; i < fields.size(); ++i) {
            const auto given = values.constFind(fields.at(i).name);
            q.bindValue(
                i, m_e.db->dialect().columnValue(given != values.constEnd()
                                                     ? *given
                                                     : core::emptyFieldValue(fields.at(i).type)));
        }
        return q.exec();
    }

    Engine &m_e;
    QList<RecordsetField> m_lineFields;
    QList<RecordsetField> m_headerFields;
};

} // namespace

void measureCashPosting(Engine &e, const LedgerSizes &sizes)
{
    const QDate first(CashYear, 1, 1);
    const QDate last(CashYear, 12, 31);
    ledger::CashDeskPostingSettings settings;
    settings.year = CashYear;
    settings.chartTable = u"FKON"_s;
    settings.user = u"bench"_s;
    settings.clock = [] { return QDateTime(QDate(2025, 1, 5), QTime(10, 11, 12)); };
    BarePosting bare(e);
    const auto times = alternate(
        [&] {
            const auto outcome = ledger::PostCashDesk(*e.db, settings, {Desk, first, last, {}}, {});
            return outcome && outcome.value() == ledger::CashDeskPostingOutcome::Posted;
        },
        [&] { return bare.run(first, last); });
    const QString what = u"cash desk's daily posting of %1 slips on %2 days"_s.arg(
        thousands(sizes.slips), QString::number(sizes.slipDays));
    if (!times)
        return failed(e, what);
    line(e, what, times->first, times->second, "ms", "bare whole job", 2);
}

void measureOpenItems(Engine &e, const LedgerSizes &sizes)
{
    ledger::OpenItemsSettings settings;
    settings.year = ItemsYear;
    settings.DcfgFinFostSort = 1;
    const QDate toDate(ItemsYear, 12, 31);
    QStringList partners;
    for (int p = 0; p < sizes.itemPartners; ++p)
        partners << partnerCode(p);
    const QString table = u"FPGP"_s + QString::number(ItemsYear);
    const QVariant until = e.db->dialect().bindValue(toDate.addDays(1).startOfDay());
    const int expected = sizes.itemPartners * sizes.invoices;
    const auto chainOf = [&](int count) {
        int rows = 0;
        for (int p = 0; p < count; ++p) {
            auto set = ledger::sy_tmprs::TmpRs901();
            if (!set || !set->openInMemory() ||
                !ledger::sy_ufin::OtvoreneStavke1(*set, partners.at(p), ItemsAccount, toDate,
                                                  QString(), QString(), 1, 1, 1, QString(), 0,
                                                  nullptr, *e.db, settings))
                return -1;
            rows += set->recordCount();
        }
        return rows;
    };
    {
        const auto times = alternate(
            [&] {
                auto set = ledger::sy_tmprs::TmpRs901();
                return set && set->openInMemory() &&
                       ledger::sy_ufin::OtvoreneStavkePartnera(*set, partners, ItemsAccount, toDate,
                                                               1, 1, 1, *e.db, settings) &&
                       set->recordCount() == expected;
            },
            [&] {
                return bareRead(*e.db,
                                u"SELECT FPGP_ANS, FPGP_RAC, SUM(FPGP_DUG), SUM(FPGP_POT), "
                                "SUM(FPGP_DDUG), SUM(FPGP_DPOT), MIN(FPGP_DVO), MIN(FPGP_VAL) "
                                "FROM "_s +
                                    table +
                                    u" WHERE FPGP_KON = ? AND FPGP_DAT < ? "
                                    "GROUP BY FPGP_ANS, FPGP_RAC ORDER BY FPGP_ANS, FPGP_RAC"_s,
                                {ItemsAccount, until}) == expected;
            });
        const QString what = u"open items of %1 partners, %2 rows"_s.arg(
            thousands(sizes.itemPartners), thousands(expected));
        if (times)
            line(e, what, times->first, times->second, "ms", "bare GROUP BY", 2);
        else
            failed(e, what);
    }
    // Partner after partner, as a window computes one partner's items, beside one bare
    // statement a partner.
    {
        const int count = std::min(sizes.chainPartners, sizes.itemPartners);
        const auto times = alternate(
            [&] { return chainOf(count) == count * sizes.invoices; },
            [&] {
                for (int p = 0; p < count; ++p)
                    if (bareRead(*e.db,
                                 u"SELECT * FROM "_s + table +
                                     u" WHERE FPGP_KON = ? AND FPGP_ANS = ? AND FPGP_DAT < ? "
                                     "ORDER BY FPGP_DAT, AUTOID"_s,
                                 {ItemsAccount, partners.at(p), until}) <= 0)
                        return false;
                return true;
            });
        const QString what = u"open items of %1 partners one by one"_s.arg(thousands(count));
        if (times)
            note(e, what, times->first, times->second, "ms", "a read a partner");
        else
            failed(e, what);
    }
}

} // namespace zorvu::bench
