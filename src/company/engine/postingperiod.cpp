#include "postingperiod.h"
#include "headerchange.h"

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
    const QString keptFrom = company.CompanyROd;
    const QString keptTo = company.CompanyRDo;
    // The period is taken in memory whatever the storing below does (storing the same
    // values cannot change it).
    company.CompanyROd = fromText;
    company.CompanyRDo = toText;
    if (!remember)
        return core::Status::success();
    const QString &notRemembered = PeriodNotRememberedText;
    const QList<QPair<QString, QVariant>> values{{u"DCFG_FIRMA_ROD"_s, fromText},
                                                 {u"DCFG_FIRMA_RDO"_s, toText}};
    const auto writeRows = [&]() -> core::Status {
        if (shown && !shown->asRead.isEmpty()) {
            core::Status written = core::saveWideRowValuesAsRead(db, settings, company, values,
                                                                 shown->asRead, notRemembered);
            if (!written && written.failure().userText == notRemembered &&
                !written.failure().linkLost)
                return core::Failure{QString(), u"DCFG: "_s + written.failure().detail};
            return written;
        }
        if (QString dbError; !core::saveWideRowValues(db, settings, company, values, &dbError))
            return core::Failure{QString(), u"DCFG: "_s + dbError};
        return core::Status::success();
    };
    // Put back as it was when the rows' commit fails after it was written.
    const auto restoreHeader = [&] {
        core::SyLibClsCompany before = company;
        before.CompanyROd = keptFrom;
        before.CompanyRDo = keptTo;
        return before.WriteFirmaRazdoblje(company.CompanyPath);
    };
    // The row and the header file hold the period together or not at all: the next opening
    // takes the row's, so a header that cannot be written leaves the row as it was.
    const HeaderChange stored = storeWithHeader(
        db, writeRows, [&] { return company.WriteFirmaRazdoblje(company.CompanyPath); },
        restoreHeader);
    if (stored.stored())
        return core::Status::success();
    // Another workstation's change, a lock or a lost link: nothing is remembered and the user
    // reads why.
    if (!stored.rows &&
        (!stored.rows.failure().userText.isEmpty() || stored.rows.failure().linkLost))
        return core::asSaveFailure(stored.rows.failure());
    // The header file that was not written is named below, with why (a full disk).
    return core::notStoredFailure(notRemembered, stored.header,
                                  stored.rows ? stored.header.failure().detail
                                              : stored.rows.failure().detail);
}

} // namespace zorvu::company
