/*
 * Reads, checks and saves a company's identity data and its extra bank accounts. Both halves work
 * optimistically: the load hands out the values as read, the user edits a copy, and the save
 * compares with those values inside one transaction, so another workstation's change is refused
 * instead of overwritten. For the identity data the order is database, then the objects in memory,
 * then the header file. The saves do not run the validations themselves, so a caller has to do
 * that first.
 */
#include "companydata.h"

#include "settingsfailures.h"
#include "systemoptions.h"

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/controldigits.h>

#include <core/engine/companysettings.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QSqlDatabase>
#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int CompanyExclamation = 48;
const QString CompanyNotSaved = u"Podaci o firmi nisu spremljeni."_s;
// The owner key, its bound form and the fields of the working list share this width. A change here
// changes the key under which the company's own rows are looked up.
constexpr int AccountWidth = 30;

// The installation countries whose companies keep no Croatian identifiers.
bool foreignInstallation(int country, int last)
{
    // The callers pass different upper ends: 6 for the company data, 5 for a single account.
    // Country 1 is outside the range in both cases.
    return country >= 2 && country <= last;
}

// "PDVN" and the business year, built from the year as a number only.
std::optional<QString> vatMethodTable(const QString &year)
{
    bool ok = false;
    const int number = year.trimmed().toInt(&ok);
    // A table name cannot be bound as a parameter, so nothing but a parsed number may reach the
    // SQL text. For example " 2024 " gives PDVN2024, while "2024a", "1900" and "2999" give no
    // table.
    if (!ok || number < 1901 || number > 2998)
        return std::nullopt;
    return u"PDVN"_s + QString::number(number);
}

// A stored text as the editor compares it: a null is the empty text, trailing blanks aside.
QString comparable(const QVariant &value)
{
    return value.isNull() ? QString() : core::rightTrimmed(value.toString());
}

core::Failure companyFailure(const core::SqlStatement &q, const QString &what)
{
    core::Failure failure = settingsNotSaved(q, what);
    // The helper's sentence for no particular cause serves as the mark of a general failure. That
    // one is replaced by the company's own sentence; a more specific text stays as it is.
    if (failure.userText == settingsNotSaved(QString()).userText)
        failure.userText = CompanyNotSaved;
    return failure;
}

// Works inside the caller's transaction. The first row decides: an equal value leaves the table
// untouched, a different one is replaced, and an empty table gets its first row.
core::Status writeVatMethod(core::SyLibClsDataBase &db, const QString &table, const QString &method)
{
    core::SqlStatement read(db);
    if (!read.exec(u"SELECT PDVN_ORAC FROM "_s + table))
        return companyFailure(read, table);
    if (read.next()) {
        if (comparable(read.value(0)) == method)
            return core::Status::success();
        core::SqlStatement update(db);
        // There is no WHERE because the year table is treated as holding a single row; further
        // rows would take the same method.
        update.prepare(u"UPDATE "_s + table + u" SET PDVN_ORAC = ?"_s);
        update.addBindValue(method);
        if (!update.exec())
            return companyFailure(update, table);
        return core::Status::success();
    }
    core::SqlStatement insert(db);
    insert.prepare(u"INSERT INTO "_s + table + u" (PDVN_ORAC) VALUES (?)"_s);
    insert.addBindValue(method);
    if (!insert.exec())
        return companyFailure(insert, table);
    return core::Status::success();
}

} // namespace

const QStringList &companyRegisterKeys()
{
    // The names must be in upper case, since readCompanyData compares them with the stored keys
    // after trimming and upper-casing those.
    static const QStringList keys = {u"FIRMASUDREGSUD"_s, u"FIRMASUDREGMBS"_s, u"FIRMASUDREGTKA"_s,
                                     u"FIRMASUDREGCUD"_s, u"FIRMAHZMOREGBR"_s};
    return keys;
}

const QStringList &companyDcfgColumns()
{
    // This list drives the reading, the comparison, the write and the update of the settings in
    // memory, so a column added here takes part in all of them and must also be supplied in the
    // save's input.
    static const QStringList columns = {
        u"DCFG_FIRMA_NAZ"_s,    u"DCFG_FIRMA_OPI"_s,    u"DCFG_FIRMA_ULI"_s,
        u"DCFG_FIRMA_DRZ"_s,    u"DCFG_FIRMA_PTT"_s,    u"DCFG_FIRMA_MJE"_s,
        u"DCFG_FIRMA_TEL"_s,    u"DCFG_FIRMA_FAX"_s,    u"DCFG_FIRMA_WEB"_s,
        u"DCFG_FIRMA_MAIL"_s,   u"DCFG_FIRMA_BAN"_s,    u"DCFG_FIRMA_RAC"_s,
        u"DCFG_FIRMA_IBAN"_s,   u"DCFG_FIRMA_BIC"_s,    u"DCFG_FIRMA_OIB"_s,
        u"DCFG_FIRMA_MBR"_s,    u"DCFG_FIRMA_PDVID"_s,  u"DCFG_FIRMA_ORAC"_s,
        u"DCFG_FIRMA_PDV"_s,    u"DCFG_FIRMA_IMEOBV"_s, u"DCFG_FIRMA_PREOBV"_s,
        u"DCFG_FIRMA_ULC"_s,    u"DCFG_FIRMA_KBR"_s,    u"DCFG_FIRMA_NPU"_s,
        u"DCFG_FIRMA_SIPU"_s,   u"DCFG_FIRMA_NIPU"_s,   u"DCFG_FIRMA_SDJ"_s,
        u"DCFG_FIRMA_NDJ"_s,    u"DCFG_FIRMA_SZUP"_s,   u"DCFG_FIRMA_NZUP"_s,
        u"DCFG_FIRMA_SOPC"_s,   u"DCFG_FIRMA_NOPC"_s,   u"DCFG_FIRMA_SOBVL"_s,
        u"DCFG_FIRMA_NOBVL"_s,  u"DCFG_OOSOBA_OIB"_s,   u"DCFG_OOSOBA_MBR"_s,
        u"DCFG_OOSOBA_NAZ"_s,   u"DCFG_OOSOBA_ADR"_s,   u"DCFG_OOSOBA_IME"_s,
        u"DCFG_OOSOBA_PRE"_s,   u"DCFG_OOSOBA_PTEL"_s,  u"DCFG_OOSOBA_STEL"_s,
        u"DCFG_OOSOBA_EMAIL"_s, u"DCFG_POSLSUB_IND"_s,  u"DCFG_POSLSUB_OIB"_s,
        u"DCFG_POSLSUB_NAZ"_s,  u"DCFG_POSLSUB_IME"_s,  u"DCFG_POSLSUB_PRE"_s,
        u"DCFG_PORZAST_IND"_s,  u"DCFG_PORZAST_OIB"_s,  u"DCFG_PORZAST_NAZ"_s,
        u"DCFG_PORZAST_IME"_s,  u"DCFG_PORZAST_PRE"_s,  u"DCFG_PORZAST_PTT"_s,
        u"DCFG_PORZAST_MJE"_s,  u"DCFG_PORZAST_ULC"_s,  u"DCFG_PORZAST_KBR"_s,
    };
    return columns;
}

int companyColumnWidth(const QString &column)
{
    // Built once, at the first call, with names in upper case on both sides of the lookup. If the
    // definition is not found then, the map stays empty and every column answers 0 from that point
    // on.
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> map;
        if (const schema::TableDefinition *def =
                schema::TableRegistry::instance().byCode(u"TABLE132"_s))
            for (const core::TableFieldDef &field : schema::definitionFields(*def, u"ACCESS"_s))
                if (field.type == core::FieldType::Text)
                    map.insert(field.name.toUpper(), field.size);
        return map;
    }();
    return widths.value(column.toUpper());
}

CompanyDataAsRead readCompanyData(core::SyLibClsDataBase &db, const QString &year,
                                  core::Recordset *dcfgRow)
{
    CompanyDataAsRead read;
    core::Recordset own;
    core::Recordset &row = dcfgRow ? *dcfgRow : own;
    // Without a first row read.dcfg stays unset, which makes saveCompanyData write every column
    // instead of just the changed ones.
    if (row.open(db, u"SELECT * FROM DCFG"_s) && row.recordCount() > 0 && row.moveFirst()) {
        QHash<QString, QVariant> values;
        for (const QString &column : companyDcfgColumns())
            if (const int index = row.fieldIndex(column); index >= 0)
                values.insert(column, row.value(index));
        read.dcfg = values;
    }
    core::SqlStatement keys(db);
    if (keys.exec(u"SELECT SCFG_SIFRA, SCFG_VALUE FROM SCFG"_s))
        while (keys.next()) {
            const QString key = keys.value(0).toString().trimmed().toUpper();
            // Where several rows carry the same key after trimming, the first one delivered
            // counts. The value itself is kept untrimmed, because the save hands it on as the text
            // that was shown.
            if (companyRegisterKeys().contains(key) && !read.keys.contains(key))
                read.keys.insert(key, keys.value(1).toString());
        }
    if (const std::optional<QString> table = vatMethodTable(year)) {
        core::SqlStatement method(db);
        if (method.exec(u"SELECT PDVN_ORAC FROM "_s + *table) && method.next())
            read.vatMethod = comparable(method.value(0));
    }
    return read;
}

// Stops at the first problem, so the order of the tests is the order in which the user is led
// through the inputs. The name and the two lists are tested for every country, the giro account
// for country 1, and the identifiers after the foreign exit for countries outside 2 to 6.
core::Validation validateCompanyData(const CompanyDataChecks &c)
{
    using common::sy_util::GetControlDigit;
    const auto problem = [](const char *field, const QString &message) {
        return core::FieldProblem{QLatin1String(field), message, CompanyExclamation};
    };
    if (c.name.trimmed().isEmpty())
        return problem("tdbt_dcfg_firma_naz", u"Naziv firme mora biti popunjen!"_s);
    if (c.methodIndex < 0)
        return problem("cbox_dcfg_firma_orac", u"Obrazac računa mora biti definiran!"_s);
    if (c.periodIndex < 0)
        return problem("cbox_dcfg_firma_pdv", u"Razdoblje obračuna PDV-a mora biti definirano!"_s);
    if (!c.giroAccount.isEmpty() && c.installationCountry == 1 &&
        !common::sy_util::IsGiroAccountValid(c.giroAccount))
        return problem("tdbt_dcfg_firma_rac", u"Broj žiro-računa nije dobro upisan."_s);
    const bool foreign = foreignInstallation(c.installationCountry, 6);
    if (foreign)
        return std::nullopt;
    // Under the mod 97 rule a correct IBAN leaves the remainder 1; the helper gives it as text.
    // The value is not trimmed here, so blanks alone do not count as empty.
    if (!c.iban.isEmpty() && common::sy_util::GetIbanRemainder(c.iban) != u"1"_s)
        return problem("tdbt_dcfg_firma_iban", u"IBAN nije dobro upisan."_s);
    const QString oib = c.oib.trimmed();
    const bool required = common::sy_util::IsOibRequired(c.installationCountry, c.year);
    // An OIB that is not required may be left empty, but once something is entered it needs all 11
    // characters. "1234567890" is refused here for its length before any digit is checked.
    if ((required || !oib.isEmpty()) && oib.size() != 11)
        return problem("tdbt_dcfg_firma_oib", u"OIB mora biti duljine 11 znakova!"_s);
    if (oib.size() == 11 && oib.right(1) != GetControlDigit(oib))
        return problem("tdbt_dcfg_firma_oib", u"OIB nije točno upisan!"_s);
    const QString vat = c.vatNumber.trimmed();
    // The test for empty looks at the untrimmed text while the length is taken from the trimmed
    // one, so an entry of blanks alone is refused with length 0.
    if (!c.vatNumber.isEmpty()) {
        if (vat.size() != 13)
            return problem("tdbt_dcfg_firma_pdvid", u"PDV broj mora biti duljine 13 znakova!"_s);
        // The 13 characters are "HR" and an OIB of 11. Cutting off the first two lets the same
        // control digit test serve both numbers.
        if (vat.left(2) != u"HR"_s || vat.right(1) != GetControlDigit(vat.mid(2)))
            return problem("tdbt_dcfg_firma_pdvid", u"PDV broj nije točno upisan!"_s);
    }
    return std::nullopt;
}

core::Status saveCompanyData(core::SyLibClsDataBase &db, core::CompanySettings &settings,
                             core::SyLibClsCompany &company, const CompanyDataInput &input,
                             CompanyDataAsRead &asRead)
{
    // The work is done on copies of the company and the settings, so each early return before the
    // commit leaves the caller's objects as they were.
    core::SyLibClsCompany newCompany = company;
    for (const auto &[property, value] : input.header)
        newCompany.*property = value;
    // The header file is written after the database; a value it cannot hold stops the save
    // before anything is written.
    if (core::Status header = newCompany.checkHeaderValues(); !header)
        return header;
    // Settled before the transaction starts, so an unusable business year ends the save with
    // nothing begun. The year is that of the open company, not one from the input.
    const std::optional<QString> vatTable = vatMethodTable(company.CompanyGod);
    if (!vatTable)
        return core::Failure{CompanyNotSaved, u"PDVN: no business year"_s};

    QSqlDatabase &conn = db.Connection();
    // Every return between here and the commit leaves the transaction uncommitted, and with it the
    // columns, keys and VAT method written so far.
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return settingsNotSaved(conn, u"no transaction"_s);

    core::CompanySettings newSettings = settings;
    QList<QPair<QString, QVariant>> values;
    // Holds the former value of each changed column, which the write compares with the row. If
    // "Split" was read and "Zadar" entered, `values` gets "Zadar" and `shown` gets "Split".
    QList<QPair<QString, QVariant>> shown;
    for (const QString &column : companyDcfgColumns()) {
        // A column missing from the input comes out as null here and would clear a filled one, so
        // the input has to hold the whole list.
        const QVariant value = input.dcfg.value(column);
        // With no row read there is nothing to compare with: all columns are written and `shown`
        // stays empty.
        if (!asRead.dcfg) {
            values.append({column, value});
            continue;
        }
        const QVariant read = asRead.dcfg->value(column);
        // A null against an empty text, or a difference in trailing blanks alone, is no change and
        // is not written.
        if (comparable(read) == comparable(value))
            continue;
        values.append({column, value});
        shown.append({column, read});
    }
    if (!asRead.dcfg) {
        // The login's rules make the missing row; the editor's columns then go over it.
        core::CompanySettings scratchSettings = settings;
        // loadWideRow is handed throwaway copies, so whatever it puts into them does not get into
        // the objects that are given back to the caller.
        core::SyLibClsCompany scratchCompany = newCompany;
        core::loadWideRow(db, scratchSettings, scratchCompany);
    }
    if (core::Status written = core::saveWideRowValuesAsRead(db, newSettings, newCompany, values,
                                                             shown, CompanyNotSaved);
        !written)
        return written;

    for (const QString &key : companyRegisterKeys()) {
        // Tells a key stored with an empty value from one without a row; the text looked up in
        // asRead.keys is empty for both.
        const bool stored = asRead.keys.contains(key);
        if (core::Status written = writeScfgKeyAsShown(conn, key, input.keys.value(key),
                                                       asRead.keys.value(key), stored);
            !written)
            return written;
    }
    // The method is taken from the company object, so an input header without it writes the value
    // the company already has.
    if (core::Status method = writeVatMethod(db, *vatTable, newCompany.CompanyOrac.trimmed());
        !method)
        return method;
    if (!transaction.commit())
        return settingsNotSaved(conn, u"commit"_s);
    // What is stored now is what a save after a failed header file compares with.
    QHash<QString, QVariant> stored = asRead.dcfg.value_or(QHash<QString, QVariant>());
    // Unchanged columns keep the value read and written ones take the new value, which together
    // give the row as it now stands.
    for (const auto &[column, value] : values)
        stored.insert(column, value);
    asRead.dcfg = stored;
    for (const QString &key : companyRegisterKeys())
        asRead.keys.insert(key, input.keys.value(key));
    asRead.vatMethod = newCompany.CompanyOrac.trimmed();

    // The wide-row write was handed newCompany too, so the input's header values are laid over it
    // once more before it goes to the file.
    for (const auto &[property, value] : input.header)
        newCompany.*property = value;
    // Memory takes every value the editor saved, changed or not.
    for (const QString &column : companyDcfgColumns())
        newSettings.applyDcfgValue(column, input.dcfg.value(column));
    settings = newSettings;
    // A failure here becomes the result although the database is already committed. The company
    // object still takes the new values, so saving again finds no changed columns and just tries
    // the file anew.
    const core::Status file = newCompany.WriteFirma(newCompany.CompanyPath);
    company = newCompany;
    return file;
}

std::optional<RegisterTakeOver> companyRegisterTakeOver(core::SyLibClsDataBase &db,
                                                        const QStringList &entity)
{
    // Counts from one, like the register's answer: element(4) is entity[3]. A list that is too
    // short gives empty text instead of a read past its end.
    const auto element = [&entity](int n) {
        return n <= entity.size() ? entity[n - 1] : QString();
    };
    if (element(1).isEmpty())
        return std::nullopt;
    // The short name goes into the name field, and street and house number are joined by a blank:
    // "Ilica" and "10" become "Ilica 10". The country is fixed, not read from the answer.
    RegisterTakeOver taken{.oib = element(1),
                           .name = element(4),
                           .street = element(5) + u' ' + element(6),
                           .country = u"HR"_s,
                           .postcode = element(11),
                           .place = element(13),
                           .email = element(14)};
    if (taken.postcode.isEmpty()) {
        core::SqlStatement q(db);
        q.prepare(u"SELECT DPTT_BROJ,DPTT_NASELJE FROM DPTT WHERE DPTT_NASELJE = ?"_s);
        q.addBindValue(taken.place.toUpper());
        // The first matching row counts when a settlement has several postal codes. A failed query
        // is treated like no match and leaves the code empty.
        if (q.exec() && q.next())
            taken.postcode = core::rightTrimmed(q.value(0).toString());
    }
    return taken;
}

// --- Extra bank accounts ----------------------------------------------------------------

QString companyAccountOwner()
{
    return QString(AccountWidth, u'0');
}

bool makeCompanyAccountList(core::Recordset &list)
{
    // The list is closed first so that one already in use can be built again; its fields have to
    // be in place before it opens in memory.
    list.close();
    for (const char *name : {"DZRN_BAN", "DZRN_ZRN", "DZRN_IBAN"})
        if (!list.appendField(QLatin1String(name), core::FieldType::Text, AccountWidth))
            return false;
    return list.openInMemory();
}

namespace {

// Loading and saving share this statement because the save pairs rows by position. AUTOID settles
// the order of accounts with the same bank code; without it equal codes could come back in another
// order and look like a foreign change.
const QString AccountStatement =
    u"SELECT * FROM DZRN WHERE DZRN_PAR = ? ORDER BY DZRN_PAR,DZRN_BAN,AUTOID"_s;

} // namespace

core::Result<StoredAccounts> loadCompanyAccounts(core::SyLibClsDataBase &db, const QString &owner,
                                                 core::Recordset &list)
{
    core::Recordset rows;
    if (!rows.open(db, AccountStatement, {core::boundKey(owner, AccountWidth)}))
        return core::recordsetFailure(rows.lastError(), u"Računi nisu pročitani."_s);
    StoredAccounts stored;
    for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext()) {
        // Each row is kept twice: the snapshot as the state the save compares with, and the three
        // fields below as the copy the user edits. A failure midway leaves the rows added so far
        // in the list.
        stored.rows.push_back(rows.snapshot());
        if (!list.addNew())
            return core::recordsetFailure(list.lastError(), u"Računi nisu pročitani."_s);
        for (const char *name : {"DZRN_BAN", "DZRN_ZRN", "DZRN_IBAN"}) {
            const QString field = QLatin1String(name);
            if (!list.setValue(field, rows.text(field)))
                return core::recordsetFailure(list.lastError(), u"Računi nisu pročitani."_s);
        }
        if (!list.update())
            return core::recordsetFailure(list.lastError(), u"Računi nisu pročitani."_s);
    }
    list.moveFirst();
    return stored;
}

core::Status saveCompanyAccounts(core::SyLibClsDataBase &db, const QString &owner,
                                 core::Recordset &list, const StoredAccounts &asRead,
                                 const QString &login)
{
    const QString notSaved = u"Računi nisu spremljeni."_s;
    QSqlDatabase &conn = db.Connection();
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return core::Failure{notSaved, u"no transaction"_s};
    core::Recordset rows;
    if (!rows.open(db, AccountStatement, {core::boundKey(owner, AccountWidth)},
                   core::LockType::Optimistic))
        return core::recordsetFailure(rows.lastError(), notSaved);
    // Another workstation's add or delete shows as a different set of rows.
    std::vector<QVariant> ids;
    for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext())
        ids.push_back(rows.value(u"AUTOID"_s));
    // The AUTOIDs must agree in number and order. Rows 7 and 9 read earlier against 7, 9 and 12
    // now are refused by the count, and against 7 and 12 by the second row. A value changed under
    // the same AUTOID is left to the comparison during the write.
    bool same = ids.size() == asRead.rows.size();
    for (size_t i = 0; same && i < ids.size(); ++i)
        same = ids[i] == asRead.rows[i].values.value(u"AUTOID"_s);
    if (!same)
        return core::Failure{core::RowChangedText, u"DZRN: the owner's rows changed"_s, 0,
                             CompanyExclamation};

    if (!list.setSort(u"DZRN_BAN"_s))
        return core::recordsetFailure(list.lastError(), notSaved);
    // Counts through the list and the snapshots together, while the cursor of `rows` moves along
    // the same positions. The three must stay in step, or a row would be compared with another
    // row's snapshot.
    size_t index = 0;
    rows.moveFirst();
    for (bool more = list.moveFirst(); more && !list.isEOF(); more = list.moveNext(), ++index) {
        // With 3 stored rows and 2 in the list, two are overwritten and the third is left for the
        // deletion below. With 2 stored and 3 in the list, the third is appended.
        const bool reuse = index < asRead.rows.size();
        if (!reuse && !rows.addNew())
            return core::recordsetFailure(rows.lastError(), notSaved);
        const QList<QPair<QString, QVariant>> values = {
            {u"DZRN_PAR"_s, owner.trimmed()},
            {u"DZRN_BAN"_s, list.text(u"DZRN_BAN"_s).trimmed()},
            {u"DZRN_ZRN"_s, list.text(u"DZRN_ZRN"_s).trimmed()},
            {u"DZRN_IBAN"_s, list.text(u"DZRN_IBAN"_s).trimmed()},
            {u"DZRN_USR"_s, login},
        };
        for (const auto &[field, value] : values)
            if (!rows.setValue(field, value))
                return core::recordsetFailure(rows.lastError(), notSaved);
        // A reused row is written against its snapshot, so a change made since the load fails
        // here; a new row has nothing to be compared with.
        if (!(reuse ? rows.updateAsRead(asRead.rows[index]) : rows.update()))
            return core::recordsetFailure(rows.lastError(), notSaved);
        // Appended rows come after the last stored one has been used, so the cursor needs no
        // further move for them.
        if (reuse)
            rows.moveNext();
    }
    // Index and cursor both stand on the first stored row beyond the list. The loop moves the
    // cursor nowhere itself, so it relies on deleteAsRead leaving it at the next row.
    for (; index < asRead.rows.size(); ++index) {
        if (rows.isEOF() || !rows.deleteAsRead(asRead.rows[index]))
            return core::recordsetFailure(rows.lastError(), notSaved);
    }
    if (!transaction.commit())
        return core::Failure{notSaved, conn.lastError().text()};
    return core::Status::success();
}

core::Validation validateCompanyAccount(core::SyLibClsDataBase &db, const CompanyAccountInput &in)
{
    if (!in.bank.trimmed().isEmpty()) {
        core::SqlStatement q(db);
        // A failed read counts as found: nothing is refused on a guess.
        q.prepare(u"SELECT DBAN_SIF FROM DBAN WHERE DBAN_SIF = ?"_s);
        q.addBindValue(core::boundKey(in.bank, 20));
        if (q.exec() && !q.next())
            return core::FieldProblem{u"DZRN_BAN"_s,
                                      u"Šifra banke ne postoji u matičnim podacima!"_s,
                                      CompanyExclamation};
    }
    // The bank code above is checked for every country; from here on the tests concern domestic
    // account numbers. An empty account or IBAN passes, so a row may carry just one of them.
    if (foreignInstallation(in.installationCountry, 5))
        return std::nullopt;
    if (!in.account.isEmpty() && !common::sy_util::IsGiroAccountValid(in.account))
        return core::FieldProblem{u"DZRN_ZRN"_s, u"Broj žiro-računa nije dobro upisan."_s,
                                  CompanyExclamation};
    if (!in.iban.isEmpty() && common::sy_util::GetIbanRemainder(in.iban) != u"1"_s)
        return core::FieldProblem{u"DZRN_IBAN"_s, u"IBAN nije dobro upisan."_s, CompanyExclamation};
    return std::nullopt;
}

} // namespace zorvu::admin
