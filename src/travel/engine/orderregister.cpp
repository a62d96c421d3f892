/*
 * Supplies the travel-order register with its list query, the combo entries and filter text that
 * narrow the list, the progress and colour of a row, and the actions on the current order. The
 * combo helpers come in pairs, one building an entry's text and the other reading the key back out
 * of it, so their formats must change together. CloneOrder, SetOrderStatus and SaveOrderNote write
 * through the caller's open list and refuse when it has no current row. For mailing,
 * OrderMailRecipient finds the address, PrepareOrderPdf must run before the print and
 * RestrictOrderPdf belongs after it.
 */
#include "orderregister.h"

#include "orderprint.h"
#include "orderrecord.h"

#include <core/engine/appservices.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetfilter.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>

#include <limits>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

const QString ReadFailed = u"Čitanje putnih naloga nije uspjelo."_s;
const QString RegisterReadFailed = u"Čitanje matičnih podataka nije uspjelo."_s;
const QString WriteFailed = u"Spremanje putnog naloga nije uspjelo."_s;

core::Failure badYear(int year)
{
    return core::Failure{ReadFailed, u"Radna godina %1 nije valjana."_s.arg(year)};
}

// The date literal of the recordset's filter language: 1 March 2025 becomes #2025-03-01#. The
// format fixes the order of year, month and day, so the text does not depend on the locale.
QString filterDate(const QDate &date)
{
    return u"#"_s + date.toString(u"yyyy-MM-dd"_s) + u"#"_s;
}

} // namespace

int CurrentWorkingYear()
{
    if (!core::AppServices::exists() || !core::app().CurrentCompany)
        return 0;
    return core::app().CurrentCompany->CompanyGod.toInt();
}

QString OrderListStatement(int year)
{
    const QString table = OrderTableName(year);
    return table.isEmpty() ? QString()
                           : u"SELECT * FROM "_s + table + u" ORDER BY PNAL_RBR,PNAL_RBRADD"_s;
}

QString EmployeeFilterItem(qint64 number, const QString &surname, const QString &firstName)
{
    return QString::number(number).leftJustified(3, u' ') + u" - "_s + surname.trimmed() + u' ' +
           firstName.trimmed();
}

std::optional<qint64> EmployeeOfFilterItem(const QString &item)
{
    // The first separator counts, so a surname that itself contains " - " does no harm. In "7   -
    // Horvat Ivan" it is found at position 3, and the text before it trims to "7".
    const qsizetype dash = item.indexOf(u" - "_s);
    if (dash < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 number = item.left(dash).trimmed().toLongLong(&ok);
    // Text that is no number gives nothing rather than 0, which would filter for an employee
    // numbered 0.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

core::Result<QStringList> EmployeeFilterItems(core::SyLibClsDataBase &db)
{
    core::Recordset rs;
    if (!rs.open(db, u"SELECT DZAP_MB,DZAP_PRE,DZAP_IME FROM DZAP ORDER BY DZAP_MB"_s))
        return core::recordsetFailure(rs.lastError(), RegisterReadFailed);
    QStringList items{QString::fromUtf16(AllItems)};
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        items << EmployeeFilterItem(rs.value(0).toLongLong(), rs.text(u"DZAP_PRE"_s),
                                    rs.text(u"DZAP_IME"_s));
    return items;
}

const QStringList &MonthFilterItems()
{
    // The number takes the first two characters of a month entry, padded with a blank, because
    // MonthOfFilterItem reads just those.
    static const QStringList items{QString::fromUtf16(AllItems),
                                   u" 1 - Siječanj"_s,
                                   u" 2 - Veljača"_s,
                                   u" 3 - Ožujak"_s,
                                   u" 4 - Travanj"_s,
                                   u" 5 - Svibanj"_s,
                                   u" 6 - Lipanj"_s,
                                   u" 7 - Srpanj"_s,
                                   u" 8 - Kolovoz"_s,
                                   u" 9 - Rujan"_s,
                                   u"10 - Listopad"_s,
                                   u"11 - Studeni"_s,
                                   u"12 - Prosinac"_s};
    return items;
}

int MonthOfFilterItem(const QString &item)
{
    bool ok = false;
    // "10 - Listopad" gives "10", and " 3 - Ožujak" gives " 3", trimmed to 3. "<Sve>" gives "<S",
    // which does not convert, so the result is 0.
    const int month = item.left(2).trimmed().toInt(&ok);
    return ok && month >= 1 && month <= 12 ? month : 0;
}

// Joins the chosen conditions and leaves out those whose combo or option filters nothing. Employee
// 7 and month 12 of 2025 give PNAL_ZAP = 7 AND PNAL_DAT >= #2025-12-01# AND PNAL_DAT <
// #2026-01-01#.
QString OrderListFilter(std::optional<qint64> employee, int month, int year, CountryFilter country)
{
    QStringList parts;
    if (employee)
        parts << u"PNAL_ZAP = "_s + QString::number(*employee);
    if (month >= 1 && month <= 12) {
        const QDate first(year, month, 1);
        // Up to the next month's first day, so a stored time of day cannot drop the last day.
        parts << u"PNAL_DAT >= "_s + filterDate(first) + u" AND PNAL_DAT < "_s +
                     filterDate(first.addMonths(1));
    }
    // The brackets hold each country test together when it is joined by AND to the other parts;
    // without them, an order with country HR could pass whatever its employee or month.
    if (country == CountryFilter::Domestic)
        parts << u"(PNAL_ZEM = '' OR PNAL_ZEM = 'HR')"_s;
    else if (country == CountryFilter::Foreign)
        parts << u"(PNAL_ZEM <> '' AND PNAL_ZEM <> 'HR')"_s;
    return parts.join(u" AND "_s);
}

OrderProgress ProgressOf(const QVariant &DATOBR, const QVariant &DATISP)
{
    const auto given = [](const QVariant &v) { return !v.isNull() && !v.toString().isEmpty(); };
    if (given(DATISP))
        return OrderProgress::PaidOut;
    if (given(DATOBR))
        return OrderProgress::Calculated;
    return OrderProgress::Open;
}

core::Result<QHash<QString, int>> CategoryColours(core::SyLibClsDataBase &db)
{
    core::Recordset rs;
    if (!rs.open(db,
                 u"SELECT DSIF_VRS,DSIF_SIF,DSIF_BCK FROM DSIF WHERE DSIF_VRS = ? "
                 u"ORDER BY DSIF_VRS,DSIF_SIF"_s,
                 {u"PNAL"_s}))
        return core::recordsetFailure(rs.lastError(), RegisterReadFailed);
    QHash<QString, int> colours;
    // Blanks are taken out of the code so that it matches the key CategoryColour builds from a
    // number: a padded "3   " is stored as "3".
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        if (const int colour = rs.value(u"DSIF_BCK"_s).toInt(); colour != 0)
            colours.insert(rs.text(u"DSIF_SIF"_s).remove(u' '), colour);
    return colours;
}

std::optional<int> CategoryColour(const QHash<QString, int> &colours, const QVariant &code)
{
    // A null code is looked up as "0", so a category 0 with a colour also colours the orders
    // without a category.
    const QString key = QString::number(code.isNull() ? 0 : code.toLongLong());
    const auto found = colours.constFind(key);
    if (found == colours.cend())
        return std::nullopt;
    return *found;
}

core::Result<int> CategoryColourOf(core::SyLibClsDataBase &db, const QString &code)
{
    core::Recordset rs;
    if (!rs.open(db,
                 u"SELECT DSIF_VRS,DSIF_SIF,DSIF_BCK FROM DSIF WHERE DSIF_VRS = ? "
                 u"AND DSIF_SIF = ?"_s,
                 {u"PNAL"_s, core::boundKey(code, 10)}))
        return core::recordsetFailure(rs.lastError(), RegisterReadFailed);
    // A missing entry and an entry without a colour both answer 0 here, whereas CategoryColour
    // answers nothing for them.
    return rs.isEOF() ? 0 : rs.value(u"DSIF_BCK"_s).toInt();
}

core::Result<qint64> CloneOrder(core::SyLibClsDataBase &db, int year, core::Recordset &list,
                                bool inTransaction)
{
    const QString table = OrderTableName(year);
    if (table.isEmpty())
        return badYear(year);
    if (list.currentViewRow() < 0)
        return core::Failure{WriteFailed, u"Nema tekućeg putnog naloga."_s};
    // Stays empty when the caller wants no transaction here. Once it is active, a return before
    // the commit destroys it uncommitted, which undoes the new row.
    std::optional<core::TransactionGuard> guard;
    if (inTransaction) {
        QSqlDatabase connection = db.Connection();
        guard.emplace(connection);
        if (!guard->isActive())
            return core::Failure{WriteFailed, u"Transakcija se nije mogla započeti."_s};
    }
    core::Recordset highest;
    if (!highest.open(db, u"SELECT MAX(PNAL_RBR) AS PNAL_RBR FROM "_s + table))
        return core::recordsetFailure(highest.lastError(), ReadFailed);
    // MAX over an empty table yields one row with a null, which converts to 0, so the first order
    // gets 1; a highest number of 41 gives 42.
    const qint64 number = (highest.isEOF() ? 0 : highest.value(0).toLongLong()) + 1;

    // The values are taken before addNew, since afterwards the current row is the new one and no
    // longer the order to copy.
    QVariantList source;
    for (int i = 0; i < list.fieldCount(); ++i)
        source << list.value(i);
    // Takes the list's error before cancelUpdate can replace it, then drops the half-filled row.
    // The given detail is used when the list reports none of its own.
    const auto refuse = [&list](const QString &detail) -> core::Failure {
        const core::Failure failure = core::recordsetFailure(list.lastError(), WriteFailed);
        list.cancelUpdate();
        return failure.detail.isEmpty() ? core::Failure{WriteFailed, detail} : failure;
    };
    if (!list.addNew())
        return refuse(u"Novi red se nije mogao dodati."_s);
    for (int i = 0; i < list.fieldCount(); ++i) {
        const QString name = list.field(i).name;
        if (name.compare(u"AUTOID"_s, Qt::CaseInsensitive) == 0)
            continue;
        // Fields other than the number are taken over unchanged, among them the sub-number and the
        // status.
        const QVariant value =
            name.compare(u"PNAL_RBR"_s, Qt::CaseInsensitive) == 0 ? QVariant(number) : source.at(i);
        if (!list.setValue(i, value))
            return refuse(u"Polje %1 se nije moglo prepisati."_s.arg(name));
    }
    if (!list.update())
        return refuse(u"Kopija putnog naloga nije spremljena."_s);
    if (guard && !guard->commit()) {
        // The list already holds the added row although it was not stored; reading the list again
        // removes it.
        list.requery();
        return core::Failure{WriteFailed, db.Connection().lastError().text()};
    }
    return number;
}

int OrderStatusOf(const QVariant &STA)
{
    return STA.isNull() || STA.toString().trimmed().isEmpty() ? 0 : STA.toInt();
}

core::Status SetOrderStatus(core::Recordset &list, int status)
{
    if (list.currentViewRow() < 0)
        return core::Failure{WriteFailed, u"Nema tekućeg putnog naloga."_s};
    // A refused value skips update(). Either failure is recorded before cancelUpdate, which drops
    // the pending change.
    if (!list.setValue(u"PNAL_STA"_s, status) || !list.update()) {
        const core::Failure failure = core::recordsetFailure(list.lastError(), WriteFailed);
        list.cancelUpdate();
        return failure;
    }
    return {};
}

core::Result<MailRecipient> OrderMailRecipient(core::SyLibClsDataBase &db, qint64 employee)
{
    core::Recordset rs;
    if (!rs.open(db,
                 u"SELECT DZAP_MB,DZAP_IME,DZAP_PRE,DZAP_OIB,DZAP_EMA FROM DZAP "
                 u"WHERE DZAP_MB = ?"_s,
                 {employee}))
        return core::recordsetFailure(rs.lastError(), RegisterReadFailed);
    QString firstName, surname, oib, address;
    if (!rs.isEOF()) {
        firstName = rs.text(u"DZAP_IME"_s);
        surname = rs.text(u"DZAP_PRE"_s);
        oib = rs.text(u"DZAP_OIB"_s).trimmed();
        address = rs.text(u"DZAP_EMA"_s);
    }
    rs.close();
    // Only a real OIB identifies the same person in the payroll; an empty one would match
    // every payroll employee without an OIB.
    if (address.isEmpty() && oib.size() == 11) {
        core::Recordset payroll;
        if (!payroll.open(db,
                          u"SELECT ODTDJE_SIF,ODTDJE_OIB,ODTDJE_EMA FROM ODTDJE "
                          u"WHERE ODTDJE_OIB = ?"_s,
                          {oib}))
            return core::recordsetFailure(payroll.lastError(), RegisterReadFailed);
        // There is no break, so a later non-empty address replaces an earlier one, and empty ones
        // do not erase what was found.
        for (payroll.moveFirst(); !payroll.isEOF(); payroll.moveNext())
            if (const QString found = payroll.text(u"ODTDJE_EMA"_s); !found.isEmpty())
                address = found;
        // Keeping the address in DZAP lets the next call find it there without the payroll search.
        // A failed write fails the whole call, even though an address was found.
        if (!address.isEmpty()) {
            core::Recordset row;
            if (!row.open(db, u"SELECT * FROM DZAP WHERE DZAP_MB = ?"_s, {employee},
                          core::LockType::Optimistic))
                return core::recordsetFailure(row.lastError(), RegisterReadFailed);
            if (!row.isEOF() && (!row.setValue(u"DZAP_EMA"_s, address) || !row.update()))
                return core::recordsetFailure(row.lastError(),
                                              u"Spremanje e-mail adrese nije uspjelo."_s);
        }
    }
    // An employee missing from DZAP is no failure: the name trims to empty and the address is
    // empty too, so the caller has to test the address.
    return MailRecipient{(firstName + u' ' + surname).trimmed(), address};
}

core::Result<QString> PrepareOrderPdf(const QString &programFolder, int year, qint64 number)
{
    const QString path = OrderPdfPath(programFolder, year, number);
    const QString folder = QDir(programFolder).filePath(u"TEMP"_s);
    const QString failed = u"Priprema PDF datoteke nije uspjela."_s;
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            return core::Failure{failed, u"Mapa %1 se nije mogla napraviti."_s.arg(folder)};
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
    // The rights given to open() below apply when it creates the file, so a file left from an
    // earlier print must go first or it would keep its old rights.
    if (QFile::exists(path) && !QFile::remove(path))
        return core::Failure{failed, u"Datoteka %1 se nije mogla obrisati."_s.arg(path)};
    // Made empty and owner-only before the print writes into it, so the order is never
    // readable by others, not even while it is being written.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return core::Failure{
            failed, u"Datoteka %1 se nije mogla napraviti: %2"_s.arg(path, file.errorString())};
    file.close();
    return path;
}

// Sets the rights again after the print, because a print that replaces the prepared file instead
// of writing into it would bring its own.
core::Status RestrictOrderPdf(const QString &path)
{
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return core::Failure{u"Priprema PDF datoteke nije uspjela."_s,
                             u"Prava datoteke %1 se nisu mogla postaviti."_s.arg(path)};
    return {};
}

core::Status SaveOrderNote(core::Recordset &list, const OrderNote &note)
{
    if (list.currentViewRow() < 0)
        return core::Failure{WriteFailed, u"Nema tekućeg putnog naloga."_s};
    bool numeric = false;
    const qint64 category = note.category.trimmed().toLongLong(&numeric);
    // The range is tested on the 64-bit value before the cast to int: "3000000000" parses but lies
    // above 2147483647, so it is stored as 0 instead of a wrapped number.
    const bool fits = numeric && category >= std::numeric_limits<qint32>::min() &&
                      category <= std::numeric_limits<qint32>::max();
    // Each field is set on its own: one that is refused does not cost the others.
    QStringList refused;
    const std::pair<QString, QVariant> fields[] = {
        {u"PNAL_COLOR"_s, fits ? int(category) : 0},
        {u"PNAL_BLA"_s, note.paymentSlip.left(80)},
        {u"PNAL_NAP"_s, note.note.left(250)},
    };
    for (const auto &[field, value] : fields)
        if (!list.setValue(field, value))
            refused << (field + u": "_s + list.lastError().description).trimmed();
    if (!list.update()) {
        const core::Failure failure = core::recordsetFailure(list.lastError(), WriteFailed);
        list.cancelUpdate();
        return failure;
    }
    // Reported after update(), so a failure from here means the other fields are already stored; a
    // failure of update() itself means none of them are.
    if (!refused.isEmpty())
        return core::Failure{WriteFailed, refused.join(u"; "_s)};
    return {};
}

} // namespace zorvu::travel
