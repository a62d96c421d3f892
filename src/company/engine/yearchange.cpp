#include "yearchange.h"

#include "businessyear.h"
#include "headerchange.h"

#include <schema/engine/tablecatalogue.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/companysettings.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

const QString kDateFormat = u"dd.MM.yyyy"_s;

} // namespace

QString storedBusinessYear(core::SyLibClsDataBase &db, const core::SyLibClsCompany &company)
{
    core::SqlStatement q(db);
    if (q.exec(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s) && q.next()) {
        const QString stored = q.value(0).toString().trimmed();
        if (!stored.isEmpty())
            return stored;
    }
    return company.CompanyGod;
}

YearRange showYearRange(core::SyLibClsDataBase &db, core::SyLibClsCompany &company, int year,
                        const schema::TableRunSettings &settings)
{
    company.CompanyGodROd = QDate(year, 1, 1).toString(kDateFormat);
    company.CompanyGodRDo = QDate(year, 12, 31).toString(kDateFormat);
    YearRange range{company.CompanyGodROd, company.CompanyGodRDo};
    if (!core::isWorkingYear(year))
        return range; // no table is named after a year out of range

    // The year's table is made even while table checking is off: the dialog reads it.
    const QString table = core::perYearTableName(u"FGOD"_s, year);
    schema::TableByCode(db, u"TABLE219"_s, table, settings);
    core::SqlStatement q(db);
    // The name is built from a checked integer year, never from typed text.
    if (!q.exec(u"SELECT FGOD_GODROD, FGOD_GODRDO FROM "_s + table) || !q.next())
        return range;
    const QString from = q.value(0).toString().trimmed();
    const QString to = q.value(1).toString().trimmed();
    if (!from.isEmpty())
        range.from = from;
    if (!to.isEmpty())
        range.to = to;
    return range;
}

core::Validation validateYearChange(const QString &yearText, const QDate &from, const QDate &to)
{
    if (!parseBusinessYear(yearText))
        return core::FieldProblem{u"DCFG_FIRMA_GOD"_s, QString()};
    if (!from.isValid())
        return core::FieldProblem{u"FGOD_GODROD"_s, QString()};
    if (!to.isValid())
        return core::FieldProblem{u"FGOD_GODRDO"_s, QString()};
    if (!isWholeYearRange(from, to))
        return core::FieldProblem{QString(), QString()};
    return std::nullopt;
}

core::Status YearChangeResult::remembered() const
{
    if (failures.isEmpty())
        return core::Status::success();
    return core::notStoredFailure(YearNotRememberedText, header, failures.join(u"; "_s));
}

QString yearTablesFailedText(int year)
{
    return u"Tablice poslovne godine "_s + QString::number(year) +
           u" nije moguće kreirati!\r\nPoslovna godina nije promijenjena. Zatvorite firmu na "
           u"drugim radnim mjestima i provjerite smije li korisnik baze podataka kreirati "
           u"tablice, pa ponovite promjenu."_s;
}

YearChangeResult applyYearChange(core::SyLibClsDataBase &db, core::CompanySettings &settings,
                                 core::SyLibClsCompany &company, int year, const QDate &from,
                                 const QDate &to, bool remember,
                                 const std::function<void(int percent)> &progress)
{
    YearChangeResult result;
    if (!core::isWorkingYear(year)) {
        // Nothing is switched: no table is named after a year out of range.
        result.failures << u"Neispravna godina: "_s + QString::number(year);
        return result;
    }

    // The change is taken in memory first: the tables made below seed their first rows from
    // the open company's year, range and settings (the VAT return's periods, the year's
    // range), which must be the new year's.
    struct Kept
    {
        QString god, from, to, orac, currency;
        std::int16_t joppd;
    };
    const Kept kept{company.CompanyGod,  company.CompanyGodROd, company.CompanyGodRDo,
                    company.CompanyOrac, settings.DcfgVal,      settings.JoppdFormVersion};
    company.CompanyGod = QString::number(year);
    company.CompanyGodROd = from.toString(kDateFormat);
    company.CompanyGodRDo = to.toString(kDateFormat);

    // The year's VAT method, when the year has one.
    {
        core::SqlStatement q(db);
        if (q.exec(u"SELECT PDVN_ORAC FROM "_s + core::perYearTableName(u"PDVN"_s, year)) &&
            q.next()) {
            const QString orac = q.value(0).toString().trimmed();
            if (!orac.isEmpty())
                company.CompanyOrac = orac;
        }
    }
    settings.DcfgVal = homeCurrencyForYear(year, settings.DcfgDrz, settings.DcfgVal);
    settings.JoppdFormVersion = static_cast<std::int16_t>(joppdFormVersionForYear(year));

    // A year never used while table checking is off gets all its tables before anything is
    // stored: no form would make them later, and a change cut off or refused while they are
    // made must leave the company in the year it had, in memory and stored.
    if (settings.ScfgChecktableexist == 0 && !schema::yearTablesExist(db, year)) {
        schema::TableRunSettings run = schema::TableRunSettings::current();
        run.ScfgFinfkon16 = settings.ScfgFinfkon16;
        result.tablesWalked = true;
        result.walk = schema::makeYearTables(db, year, run, [&](int done, int count) {
            if (progress && count > 0)
                progress(static_cast<int>(std::lround(done * 100.0 / count)));
        });
        if (!result.walk.allUsable) {
            company.CompanyGod = kept.god;
            company.CompanyGodROd = kept.from;
            company.CompanyGodRDo = kept.to;
            company.CompanyOrac = kept.orac;
            settings.DcfgVal = kept.currency;
            settings.JoppdFormVersion = kept.joppd;
            result.tablesMissing = true;
            return result;
        }
    }

    if (remember) {
        // The database and the header file hold the year together or not at all: the next
        // opening takes the database's year, so a header that cannot be written must leave
        // the database's as it was, and the message then holds for both.
        const auto writeRows = [&]() -> core::Status {
            QStringList failed;
            QString dbError;
            if (!core::saveWideRowValues(db, settings, company,
                                         {{u"DCFG_FIRMA_GOD"_s, company.CompanyGod}}, &dbError))
                failed << u"DCFG: "_s + dbError;
            // The year's FGOD row takes the range; a year without the table or its row keeps
            // none.
            const QString table = core::perYearTableName(u"FGOD"_s, year);
            if (db.DatabaseTable_Exist2(db.Connection(), table)) {
                core::SqlStatement u(db);
                u.prepare(u"UPDATE "_s + table + u" SET FGOD_GODROD = ?, FGOD_GODRDO = ?"_s);
                u.addBindValue(company.CompanyGodROd);
                u.addBindValue(company.CompanyGodRDo);
                if (!u.exec())
                    failed << table + u": "_s + u.lastError().text();
            }
            if (failed.isEmpty())
                return core::Status::success();
            return core::Failure{QString(), failed.join(u"; "_s)};
        };
        const auto restoreHeader = [&] {
            core::SyLibClsCompany before = company;
            before.CompanyGod = kept.god;
            before.CompanyGodROd = kept.from;
            before.CompanyGodRDo = kept.to;
            return before.WriteFirmaGodina(company.CompanyPath);
        };
        const HeaderChange stored = storeWithHeader(
            db, writeRows, [&] { return company.WriteFirmaGodina(company.CompanyPath); },
            restoreHeader);
        result.header = stored.header;
        if (!stored.rows)
            result.failures << stored.rows.failure().detail;
        if (!stored.header)
            result.failures << stored.header.failure().detail;
    }
    return result;
}

} // namespace zorvu::company
