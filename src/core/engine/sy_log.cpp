#include "sy_log.h"

#include "appinfo.h"
#include "appservices.h"
#include "recordset.h"
#include "settingscatalogue_p.h"
#include "sqldialect.h"
#include "sylibclscompany.h"
#include "sylibclsdatabase.h"
#include "tabledef.h"
#include "transactionguard.h"
#include "sqlstatement.h"

#include <QDate>
#include <QSet>
#include <QSqlError>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kProcedure = u"sy_login_susr"_s;
const QString kModule = u"sy_log"_s;

// The first year of the euro as the home currency, and of JOPPD form version 2.
constexpr int kEuroYear = 2023;
constexpr int kJoppdVersion2Year = 2024;

// The working year as a number; 0 when CompanyGod holds none.
int workingYear(const SyLibClsCompany &company)
{
    bool ok = false;
    const int year = company.CompanyGod.trimmed().toInt(&ok);
    return ok && year > 0 && year <= 9999 ? year : 0;
}

QString yearText(int year)
{
    return QString::number(year).rightJustified(4, u'0');
}

// A stored date text as "dd.mm.yyyy"; a text that is no date stays as it is.
QString dateText(const QString &stored)
{
    const QString text = stored.trimmed();
    for (const auto &format : {u"dd.MM.yyyy"_s, u"d.M.yyyy"_s, u"yyyy-MM-dd"_s, u"dd.MM.yy"_s}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date.toString(u"dd.MM.yyyy"_s);
    }
    const QDateTime stamp = QDateTime::fromString(text, Qt::ISODate);
    if (stamp.isValid())
        return stamp.date().toString(u"dd.MM.yyyy"_s);
    return stored;
}

// The distinct DCFG columns of the catalogue, in catalogue order.
const QStringList &wideRowColumns()
{
    static const QStringList columns = [] {
        QStringList list;
        QSet<QString> seen;
        for (const auto &d : detail::settingDecls()) {
            const QString column = QString::fromUtf16(d.source);
            if (d.store == SettingStore::Dcfg && !seen.contains(column)) {
                seen.insert(column);
                list << column;
            }
        }
        return list;
    }();
    return columns;
}

void logQuietly(const QString &description, const QString &source)
{
    if (AppServices::exists() && app().ErrorLog)
        app().ErrorLog->Log(-1, description, programTitle(), source, kProcedure, kModule, false);
}

// The year's table of a base name ("PDVN2024"); empty when the working year gives none.
QString yearTable(const QString &base, const SyLibClsCompany &company)
{
    const std::optional<int> year = parseWorkingYear(company.CompanyGod.trimmed());
    return year ? perYearTableName(base, *year) : QString();
}

sy_log::LoginHooks &hooks()
{
    static sy_log::LoginHooks installed;
    return installed;
}

void setBusy(bool busy)
{
    if (hooks().busyPointer)
        hooks().busyPointer(busy);
}

} // namespace

bool ensureCertificateRow(SyLibClsDataBase &db, QString *error)
{
    Recordset ids;
    if (!ids.open(db, u"SELECT AUTOID FROM CERT"_s)) {
        if (error)
            *error = ids.lastError().description;
        return false;
    }
    const bool hasRow = ids.recordCount() > 0;
    ids.close();
    if (hasRow)
        return true;
    Recordset cert;
    if (!cert.open(db, u"SELECT * FROM CERT"_s, {}, LockType::Optimistic)) {
        if (error)
            *error = cert.lastError().description;
        return false;
    }
    if (cert.recordCount() == 0 && !(cert.addNew() && cert.update())) {
        if (error)
            *error = cert.lastError().description;
        return false;
    }
    return true;
}

void loadKeySettings(SyLibClsDataBase &db, CompanySettings &settings)
{
    Recordset rows;
    if (!rows.open(db, u"SELECT * FROM SCFG ORDER BY SCFG_SIFRA"_s))
        return;
    const int key = rows.fieldIndex(u"SCFG_SIFRA"_s);
    const int value = rows.fieldIndex(u"SCFG_VALUE"_s);
    if (key < 0 || value < 0)
        return;
    for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext())
        settings.applyScfgValue(rows.value(key).toString(), rows.value(value));
}

void loadWideRow(SyLibClsDataBase &db, CompanySettings &settings, SyLibClsCompany &company)
{
    Recordset row;
    if (!row.open(db, u"SELECT * FROM DCFG"_s, {}, LockType::Optimistic))
        return;

    if (row.recordCount() == 0) {
        if (!row.addNew())
            return;
        for (const auto &decl : detail::settingDecls()) {
            if (decl.store != SettingStore::Dcfg || (decl.flags & detail::NotWritten))
                continue;
            const QString column = QString::fromUtf16(decl.source);
            // A refused value leaves the column at its empty value; the row is still made.
            if (row.fieldIndex(column) >= 0 &&
                !row.setValue(column, settings.get(QString::fromUtf16(decl.name))))
                logQuietly(row.lastError().description, u"INSERT INTO DCFG"_s);
        }
        for (const auto &header : detail::headerDecls()) {
            const QString column = QString::fromUtf16(header.column);
            const int index = row.fieldIndex(column);
            if (index < 0)
                continue;
            const int columnWidth = row.field(index).definedSize;
            const int width = columnWidth > 0 ? std::min(header.width, columnWidth) : header.width;
            if (!row.setValue(index, (company.*header.member).left(width)))
                logQuietly(row.lastError().description, u"INSERT INTO DCFG"_s);
        }
        if (!row.update())
            logQuietly(row.lastError().description, u"INSERT INTO DCFG"_s);
        return;
    }

    row.moveFirst();
    for (const auto &column : wideRowColumns()) {
        const int index = row.fieldIndex(column);
        if (index >= 0)
            settings.applyDcfgValue(column, row.value(index));
    }
    for (const auto &header : detail::headerDecls()) {
        const int index = row.fieldIndex(QString::fromUtf16(header.column));
        if (index < 0)
            continue;
        const QString value = row.value(index).toString();
        QString &property = company.*header.member;
        switch (header.rule) {
        case detail::HeaderRule::Always:
            property = value;
            break;
        case detail::HeaderRule::KeepWhenEmpty:
            if (!value.isEmpty())
                property = value;
            break;
        case detail::HeaderRule::OneWhenEmpty:
            property = value.isEmpty() ? u"1"_s : value;
            break;
        case detail::HeaderRule::DateWhenSet:
            if (!value.isEmpty())
                property = dateText(value);
            break;
        }
    }
}

void loadYearAndDerivedValues(SyLibClsDataBase &db, CompanySettings &settings,
                              SyLibClsCompany &company)
{
    // The year's VAT accounting method.
    if (const QString table = yearTable(u"PDVN"_s, company); !table.isEmpty()) {
        Recordset vat;
        if (vat.open(db, u"SELECT * FROM "_s + table) && vat.recordCount() > 0) {
            vat.moveFirst();
            const QString method = vat.text(u"PDVN_ORAC"_s);
            if (!method.isEmpty())
                company.CompanyOrac = method;
        }
    }

    // The business-year range: the calendar year unless the year's table says otherwise.
    const int year = workingYear(company);
    if (year > 0) {
        company.CompanyGodROd = u"01.01."_s + yearText(year);
        company.CompanyGodRDo = u"31.12."_s + yearText(year);
    }
    if (const QString table = yearTable(u"FGOD"_s, company); !table.isEmpty()) {
        Recordset range;
        if (range.open(db, u"SELECT * FROM "_s + table) && range.recordCount() > 0) {
            range.moveFirst();
            const QString from = range.text(u"FGOD_GODROD"_s);
            const QString to = range.text(u"FGOD_GODRDO"_s);
            if (!from.isEmpty())
                company.CompanyGodROd = dateText(from);
            if (!to.isEmpty())
                company.CompanyGodRDo = dateText(to);
        }
    }

    // The external accounting service needs both its user name and its token. The token
    // is only looked at for being empty: it is never kept, logged or shown.
    settings.SinkontoMissing = false;
    {
        Recordset service;
        const QString statement =
            u"SELECT * FROM SCFG WHERE "_s + db.dialect().left(u"SCFG_SIFRA"_s, 8) + u" = ?"_s;
        if (service.open(db, statement, {u"SINKONTO"_s})) {
            bool userName = false;
            bool token = false;
            for (bool more = service.moveFirst(); more && !service.isEOF();
                 more = service.moveNext()) {
                const QString key = service.text(u"SCFG_SIFRA"_s);
                const bool filled = !service.text(u"SCFG_VALUE"_s).isEmpty();
                if (key == u"SINKONTOUSERNAME"_s) {
                    userName = filled;
                    if (!filled)
                        settings.SinkontoMissing = true;
                } else if (key == u"SINKONTOTOKEN"_s) {
                    token = filled;
                    if (!filled)
                        settings.SinkontoMissing = true;
                }
            }
            if (!userName || !token)
                settings.SinkontoMissing = true;
        }
    }

    // Croatia changed its currency to the euro on 1 January 2023; other countries keep
    // the currency of their settings row.
    if (settings.DcfgDrz < 2 || settings.DcfgDrz > 6)
        settings.DcfgVal = year >= kEuroYear ? u"EUR"_s : u"KN"_s;
    settings.JoppdFormVersion = year >= kJoppdVersion2Year ? 2 : 1;
    if (settings.DcfgKor == 51)
        settings.ScfgTrgmaxlensifart = 20;
    if (settings.ScfgPosNewday == 0)
        settings.ScfgPosNewday = 5;
    if (settings.DcfgSerVns < 1 || settings.DcfgSerVns > 2)
        settings.DcfgSerVns = 1;
    settings.ScfgPosNapcek = 1;
}

bool loadCompanySettings(SyLibClsDataBase &db, CompanySettings &settings, SyLibClsCompany &company,
                         int optTableExist, QString *error, const QString &newDatabaseVersion)
{
    settings.reset(optTableExist, company.CompanyOrac);
    if (!newDatabaseVersion.isEmpty())
        settings.DcfgVer = newDatabaseVersion;
    if (!ensureCertificateRow(db, error))
        return false;
    loadKeySettings(db, settings);
    loadWideRow(db, settings, company);
    loadYearAndDerivedValues(db, settings, company);
    return true;
}

bool saveKeySetting(SyLibClsDataBase &db, CompanySettings &settings, const QString &key,
                    const QString &value, QString *error)
{
    TransactionGuard transaction(db.Connection());
    SqlStatement remove(db);
    remove.prepare(u"DELETE FROM SCFG WHERE SCFG_SIFRA = ?"_s);
    remove.addBindValue(key);
    SqlStatement insert(db);
    insert.prepare(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES (?, ?)"_s);
    insert.addBindValue(key);
    insert.addBindValue(value);
    if (!remove.exec() || !insert.exec() || !transaction.commit()) {
        if (error)
            *error = remove.lastError().isValid() ? remove.lastError().text()
                                                  : insert.lastError().text();
        return false;
    }
    settings.applyScfgValue(key, value);
    return true;
}

namespace {

QVariant wideRowBound(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Money>()
               ? QVariant(value.value<Money>().toDecimal().toString())
               : value;
}

void applyWideRowValues(CompanySettings &settings, SyLibClsCompany &company,
                        const QList<QPair<QString, QVariant>> &values)
{
    for (const auto &[column, value] : values) {
        settings.applyDcfgValue(column, value);
        for (const auto &header : detail::headerDecls())
            if (column.compare(QString::fromUtf16(header.column), Qt::CaseInsensitive) == 0)
                company.*header.member = value.toString();
    }
}

// One UPDATE of the DCFG row in its own transaction; with `asRead`, only while the row's
// columns still hold those values (a NULL read stays NULL). `rows` is how many it wrote.
Status writeWideRow(SyLibClsDataBase &db, const QList<QPair<QString, QVariant>> &values,
                    const QList<QPair<QString, QVariant>> *asRead, const QString &userText)
{
    QStringList assignments;
    QStringList conditions;
    QVariantList binds;
    for (const auto &[column, value] : values) {
        assignments << column + u" = ?"_s;
        binds << wideRowBound(value);
    }
    for (const auto &[column, value] : asRead ? *asRead : QList<QPair<QString, QVariant>>()) {
        if (value.isNull()) {
            conditions << column + u" IS NULL"_s;
        } else {
            conditions << column + u" = ?"_s;
            binds << wideRowBound(value);
        }
    }
    for (const auto *list : {&values, asRead})
        for (const auto &[column, value] : list ? *list : values)
            if (!isValidColumnName(column))
                return Failure{userText, u"Neispravan naziv stupca: "_s + column};
    TransactionGuard transaction(db.Connection());
    SqlStatement update(db);
    update.prepare(u"UPDATE DCFG SET "_s + assignments.join(u", "_s) +
                   (conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s)));
    for (const QVariant &bound : binds)
        update.addBindValue(bound);
    if (!update.exec())
        return update.failure(userText);
    if (update.numRowsAffected() < 1) {
        if (!asRead)
            return Failure{userText, u"Tabela DCFG nema redak postavki."_s};
        SqlStatement rows(db);
        if (!rows.exec(u"SELECT COUNT(*) FROM DCFG"_s) || !rows.next())
            return rows.failure(userText);
        return rows.value(0).toInt() > 0
                   ? Failure{RowChangedText, u"DCFG: changed since the editor read it"_s}
                   : Failure{RowDeletedText, u"DCFG: the row is gone"_s};
    }
    if (!transaction.commit())
        return withLinkState(Failure{userText, db.Connection().lastError().text()},
                             db.Connection());
    return Status::success();
}

} // namespace

bool saveWideRowValues(SyLibClsDataBase &db, CompanySettings &settings, SyLibClsCompany &company,
                       const QList<QPair<QString, QVariant>> &values, QString *error)
{
    if (values.isEmpty())
        return true;
    if (const Status written = writeWideRow(db, values, nullptr, QString()); !written) {
        if (error)
            *error = written.failure().detail;
        return false;
    }
    applyWideRowValues(settings, company, values);
    return true;
}

Status saveWideRowValuesAsRead(SyLibClsDataBase &db, CompanySettings &settings,
                               SyLibClsCompany &company,
                               const QList<QPair<QString, QVariant>> &values,
                               const QList<QPair<QString, QVariant>> &asRead,
                               const QString &userText)
{
    if (values.isEmpty())
        return Status::success();
    if (Status written = writeWideRow(db, values, &asRead, userText); !written)
        return written;
    applyWideRowValues(settings, company, values);
    return Status::success();
}

namespace sy_log {

LoginHooks setLoginHooks(LoginHooks newHooks)
{
    return std::exchange(hooks(), std::move(newHooks));
}

QString missingLoginStep(bool loginAsked)
{
    if (!hooks().ensureBaseTables)
        return u"Izrada osnovnih tabela"_s;
    if (!hooks().ensureWorkTables)
        return u"Izrada radnih tabela"_s;
    if (loginAsked && !hooks().login)
        return u"Prijava korisnika"_s;
    return QString();
}

bool sy_login_susr(int p_log)
{
    AppServices &services = app();
    setBusy(true);
    const auto fail = [&](int number, const QString &description, const QString &source) {
        setBusy(false);
        if (services.ErrorLog)
            services.ErrorLog->Log(number, description, programTitle(), source, kProcedure, kModule,
                                   true);
        return false;
    };
    // A step the program was built without would leave the company without its system
    // tables or let it open without a login: no company opens then.
    const auto missing = [&](const QString &step) {
        setBusy(false);
        const QString text = step + u" nije ugrađena u program. Firma se ne može otvoriti."_s;
        logQuietly(text, kProcedure);
        if (services.MessageService)
            services.MessageService->MsgBox(text, 16, programTitle());
        return false;
    };
    if (const QString step = missingLoginStep(p_log != -1); !step.isEmpty())
        return missing(step);
    if (!services.CompanyDatabase || !services.CompanyDatabase->isOpen() ||
        !services.CurrentCompany)
        return fail(91, u"Baza podataka tvrtke nije otvorena."_s, kProcedure);
    SyLibClsDataBase &db = *services.CompanyDatabase;
    SyLibClsCompany &company = *services.CurrentCompany;
    CompanySettings &settings = services.settings;

    // The system tables are made sure of when the previous company asked for the check, or
    // when this database lacks users or key settings (a new company): then every
    // definition runs with the check on. Their absence raises no database error.
    const bool newCompany = !db.DatabaseTable_Exist2(db.Connection(), u"SUSR"_s) ||
                            !db.DatabaseTable_Exist2(db.Connection(), u"SCFG"_s);
    if (settings.ScfgChecktableexist != 0 || newCompany) {
        hooks().ensureBaseTables(db, newCompany ? 1 : settings.ScfgChecktableexist);
        if (newCompany)
            settings.ScfgChecktableexist = 0;
    }

    QString error;
    // Tables made just now by this program are of its own version: the first login of a new
    // company has nothing to upgrade and so gets no version warning.
    if (!loadCompanySettings(db, settings, company, services.options.OptTableExist, &error,
                             newCompany ? versionText() : QString()))
        return fail(-1, error, u"SELECT * FROM CERT"_s);
    // The year and the period just read are the database's: a header file that a change cut
    // off between its two stores left on others is put right, so that both say the same again.
    // One that cannot be written now is tried again at the next opening.
    if (!company.CompanyPath.isEmpty())
        if (const Status header = company.alignHeaderYearAndPeriod(company.CompanyPath); !header)
            logQuietly(header.failure().detail, u"alignHeaderYearAndPeriod"_s);
    // The company's own switch decides now; a new company gets every table.
    hooks().ensureWorkTables(db, newCompany ? 1 : settings.ScfgChecktableexist);

    setBusy(false);
    if (p_log == -1)
        return true;
    return hooks().login(db, settings);
}

} // namespace sy_log

} // namespace zorvu::core
