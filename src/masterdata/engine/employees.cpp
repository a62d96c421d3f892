/*
 * Proposes employee numbers, checks an employee's fields, looks up a municipality's name and
 * copies phone and e-mail from payroll into the employee rows. The field checks stop at the first
 * problem and name the field it belongs to. The contact copy is the part that writes: it walks a
 * clone of the caller's recordset and saves each matched row inside one transaction. Database
 * errors come back as failures, except in the name lookup, which answers with an empty text.
 */
#include "employees.h"

#include "registerchecks.h"

#include <codelists/engine/codechecks.h>

#include <common/engine/controldigits.h>
#include <common/engine/userrights.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

// A longer phone or e-mail is cut to this length rather than refused.
constexpr int ContactWidth = 40;

} // namespace

core::Result<std::int64_t> proposeEmployeeNumber(core::SyLibClsDataBase &db)
{
    core::SqlStatement q(db);
    if (!q.exec(u"SELECT MAX(DZAP_MB) FROM DZAP"_s))
        return q.failure(u"Otvaranje baze podataka nije uspjelo!"_s);
    // MAX over an empty table still returns one row, holding null, so the null test is what gives
    // 1 there. A highest number of 41 gives 42.
    if (!q.next() || q.value(0).isNull())
        return std::int64_t(1);
    return q.value(0).toLongLong() + 1;
}

core::Validation validateEmployee(const EmployeeRecord &e)
{
    if (e.number <= 0)
        return fieldWarning(u"DZAP_MB", u"Matični broj mora biti popunjen!"_s);
    if (e.surname.trimmed().isEmpty())
        return fieldWarning(u"DZAP_PRE", u"Prezime mora biti popunjeno!"_s);
    if (e.firstName.trimmed().isEmpty())
        return fieldWarning(u"DZAP_IME", u"Ime mora biti popunjeno!"_s);
    if (e.residence.trimmed().isEmpty())
        return fieldWarning(u"DZAP_MPR", u"Mjesto prebivališta mora biti popunjeno!"_s);
    if (e.occupation.trimmed().isEmpty())
        return fieldWarning(u"DZAP_ZAN", u"Zanimanje mora biti popunjeno!"_s);
    if (e.workplace.trimmed().isEmpty())
        return fieldWarning(u"DZAP_RMJ", u"Radno mjesto mora biti popunjeno!"_s);
    // The OIB is optional, but a text of blanks is not empty: it trims to length 0 and fails the
    // length check.
    if (!e.oib.isEmpty()) {
        const QString oib = e.oib.trimmed();
        if (oib.size() != 11)
            return fieldWarning(u"DZAP_OIB", u"OIB zaposlenika mora biti duljine 11 znakova!"_s);
        // The control digit is worked out from the whole OIB and must equal its last character;
        // the length test above has to come first.
        if (common::sy_util::GetControlDigit(oib) != oib.right(1))
            return fieldWarning(u"DZAP_OIB", u"OIB zaposlenika nije točno upisan!"_s);
    }
    if (!e.municipalityOfResidence.isEmpty() &&
        !codelists::sy_util::CheckMunicipalityCode(e.municipalityOfResidence))
        return fieldWarning(u"DZAP_OPCPRE", QString());
    if (!e.municipalityOfWork.isEmpty() &&
        !codelists::sy_util::CheckMunicipalityCode(e.municipalityOfWork))
        return fieldWarning(u"DZAP_OPCRAD", QString());
    return std::nullopt;
}

QString municipalityName(core::SyLibClsDataBase &db, const QString &code)
{
    if (code.trimmed().isEmpty())
        return QString();
    core::SqlStatement q(db);
    q.prepare(u"SELECT ODTOPC_SIF, ODTOPC_NAZ FROM ODTOPC WHERE ODTOPC_SIF = ?"_s);
    // The key is bound at width 3, as for the other lookups by ODTOPC_SIF.
    q.addBindValue(core::boundKey(code, 3));
    if (!q.exec() || !q.next())
        return QString();
    return q.value(1).toString();
}

core::Result<bool> updateContactsFromPayroll(core::SyLibClsDataBase &db, core::Recordset &list,
                                             const std::function<void(int)> &progress)
{
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return false;
    // Used for failures inside the loop and at the commit. When the re-read fails as well, both
    // reasons go into the detail, parted by a semicolon.
    const auto fail = [&](const QString &detail) -> core::Result<bool> {
        if (!list.requery())
            return core::Failure{u"Ažuriranje nije uspjelo!"_s,
                                 detail + u"; "_s + list.lastError().description};
        return core::Failure{u"Ažuriranje nije uspjelo!"_s, detail};
    };

    // The loop moves and writes through the clone, not through the caller's list.
    std::unique_ptr<core::Recordset> rows = list.clone();
    const int count = rows->recordCount();
    core::SqlStatement payroll(db);
    // Prepared once and run again for each employee. When several payroll rows share an OIB, the
    // order makes the one with the lowest ODTDJE_SIF count.
    if (!payroll.prepare(u"SELECT ODTDJE_SIF, ODTDJE_OIB, ODTDJE_TEL, ODTDJE_EMA FROM ODTDJE "
                         "WHERE ODTDJE_OIB = ? ORDER BY ODTDJE_SIF"_s))
        return payroll.failure(u"Ažuriranje nije uspjelo!"_s);

    core::TransactionGuard transaction(db.Connection());
    int n = 0;
    for (bool more = rows->moveFirst() && !rows->isEOF(); more;
         more = rows->moveNext() && !rows->isEOF()) {
        // Counted before any row is skipped, so the percentage follows the position in the list:
        // row 3 of 8 gives 37.5, reported as 38.
        ++n;
        if (progress)
            progress(count > 0 ? qRound(n * 100.0 / count) : 100);
        // An empty or short OIB would match a payroll row of somebody else.
        const QString oib = rows->text(u"DZAP_OIB"_s);
        if (oib.size() != 11)
            continue;
        payroll.addBindValue(oib);
        if (!payroll.exec())
            return fail(payroll.lastError().text());
        // An employee without a payroll row keeps the phone and e-mail already stored.
        if (!payroll.next())
            continue;
        const QString phone = payroll.value(2).toString().left(ContactWidth);
        const QString mail = payroll.value(3).toString().left(ContactWidth);
        payroll.finish();
        if (!rows->setValue(u"DZAP_TEL"_s, phone) || !rows->setValue(u"DZAP_EMA"_s, mail) ||
            !rows->update()) {
            // The reason is taken before cancelUpdate and the re-read touch the recordsets.
            const QString detail = rows->lastError().description;
            rows->cancelUpdate();
            return fail(detail);
        }
    }
    if (!transaction.commit())
        return fail(db.Connection().lastError().text());
    return true;
}

} // namespace zorvu::masterdata
