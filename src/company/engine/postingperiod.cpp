#include "postingperiod.h"

#include <core/engine/companysettings.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sqlstatement.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

core::Validation validatePostingPeriod(const QDate &from, const QDate &to)
{
    if (!from.isValid())
        return core::FieldProblem{u"DCFG_FIRMA_ROD"_s, QString()};
    if (!to.isValid() || to < from)
        return core::FieldProblem{u"DCFG_FIRMA_RDO"_s, QString()};
    return std::nullopt;
}

StoredPeriod storedPostingPeriod(core::SyLibClsDataBase &db, const core::SyLibClsCompany &company)
{
    StoredPeriod period{company.CompanyROd, company.CompanyRDo, {}};
    core::SqlStatement q(db);
    if (!q.exec(u"SELECT DCFG_FIRMA_ROD, DCFG_FIRMA_RDO FROM DCFG"_s) || !q.next())
        return period;
    period.asRead = {{u"DCFG_FIRMA_ROD"_s, q.value(0)}, {u"DCFG_FIRMA_RDO"_s, q.value(1)}};
    const QString from = q.value(0).toString();
    const QString to = q.value(1).toString();
    if (!from.isEmpty())
        period.from = from;
    if (!to.isEmpty())
        period.to = to;
    return period;
}

core::Status applyPostingPeriod(core::SyLibClsDataBase &db, core::CompanySettings &settings,
                                core::SyLibClsCompany &company, const QDate &from, const QDate &to,
                                bool remember, const StoredPeriod *shown)
{
    const QString fromText = from.toString(u"dd.MM.yyyy"_s);
    const QString toText = to.toString(u"dd.MM.yyyy"_s);
    // The period is taken in memory whatever the storing below does (storing the same
    // values cannot change it).
    company.CompanyROd = fromText;
    company.CompanyRDo = toText;
    if (!remember)
        return core::Status::success();
    const QString &notRemembered = PeriodNotRememberedText;
    const QList<QPair<QString, QVariant>> values{{u"DCFG_FIRMA_ROD"_s, fromText},
                                                 {u"DCFG_FIRMA_RDO"_s, toText}};
    QStringList failures;
    if (shown && !shown->asRead.isEmpty()) {
        const core::Status written = core::saveWideRowValuesAsRead(db, settings, company, values,
                                                                   shown->asRead, notRemembered);
        // Another workstation's change, a lock or a lost link: nothing is remembered and the
        // user reads why.
        if (!written && (written.failure().linkLost || written.failure().userText != notRemembered))
            return core::asSaveFailure(written.failure());
        if (!written)
            failures << u"DCFG: "_s + written.failure().detail;
    } else if (QString dbError; !core::saveWideRowValues(db, settings, company, values, &dbError)) {
        failures << u"DCFG: "_s + dbError;
    }
    const core::Status header = company.WriteFirmaRazdoblje(company.CompanyPath);
    if (!header)
        failures << header.failure().detail;
    if (failures.isEmpty())
        return core::Status::success();
    // The header file that was not written is named below, with why (a full disk).
    return core::notStoredFailure(notRemembered, header, failures.join(u"; "_s));
}

} // namespace zorvu::company
