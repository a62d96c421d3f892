/*
 * Turns company settings into the SCFG key texts and DCFG column values of the options editor, and
 * saves them without overwriting what another workstation changed meanwhile. The two value lists
 * are built twice, from the settings as read and as edited; the save compares them with each other
 * and then with the stored rows. SCFG keys come first and the DCFG row second, in one transaction,
 * so an early return in either part leaves both uncommitted. The country, cash-desk, chart-year
 * and fiscal-mode rules work on values in memory and need no database. Opening a separate database
 * is a step of its own, outside that transaction.
 */
#include "systemoptions.h"

#include "optionpages.h"
#include "settingsfailures.h"

#include <core/engine/sqlstatement.h>
#include <core/engine/companyopening.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QHash>
#include <QSqlError>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int kExclamation = 48;
constexpr int kInformation = 64;
constexpr int kCountryCroatia = 1;
constexpr int kCountryBosnia = 2;
constexpr int kFirstNewChartYear = 2017;

// The keys in the order the editor writes them.
const QStringList &scfgKeyOrder()
{
    // A key added here needs a case of its own in scfgText or a catalogue entry in the Scfg store,
    // since its text is found through one of the two.
    static const QStringList keys = {
        u"FINFKP"_s,           u"ISPSORTDESC"_s,      u"TRGEANONDOC"_s,       u"TRGKATONDOC"_s,
        u"TRGTXTONDOC"_s,      u"TRGLOKONDOC"_s,      u"TRGTEZONDOC"_s,       u"TRGPAKONDOC"_s,
        u"TRGKOMONDOC"_s,      u"TRGKOLONDOC"_s,      u"TRGPROSNC"_s,         u"TRGAONV"_s,
        u"TRGUZDOKTIME"_s,     u"TRGPROGDEFLABEL"_s,  u"FIS_CIS_SAVEXML"_s,   u"POS_KEUB"_s,
        u"POS_NEWDAY"_s,       u"POS_NAPGOT"_s,       u"POS_NAPKAR"_s,        u"POS_NAPCEK"_s,
        u"POS_NAPVIR"_s,       u"POS_NAPOST"_s,       u"POS_ZAKBEZSUMART"_s,  u"POS_NAPOJNICA"_s,
        u"POS_TRUVELIN"_s,     u"POS_TRUVELINPATH"_s, u"NZPBARCODE"_s,        u"NZPBARCODESIRINA"_s,
        u"NZPBARCODEVISINA"_s, u"ODOPUDZ"_s,          u"ODUBPRJ"_s,           u"ODUPPRJ"_s,
        u"ODTRVD"_s,           u"TRGADDARTGRU"_s,     u"TRANSMOD"_s,          u"VORAKDIMG"_s,
        u"VORAKDREG"_s,        u"PERIODINDEURO"_s,    u"DATUMINDEURO"_s,      u"FIXTECAJEURO"_s,
        u"CHECKTABLEEXIST"_s,  u"FINURNL"_s,          u"TRGMAXLENSIFART"_s,   u"FINFKON16"_s,
        u"ODDJESORT"_s,        u"ODNAKNON"_s,         u"TRGDOBNAR"_s,         u"TRGPESTICIDI"_s,
        u"TRGLOT"_s,           u"TRGOTPAD"_s,         u"PARTISPDUGNARAC"_s,   u"PARTSHOWNEAKT"_s,
        u"DARTSHOWNEAKT"_s,    u"DARTEDEKRTXT"_s,     u"DARTSHOWDCIJ"_s,      u"ODJONNIRNP"_s,
        u"ODPPDJOPPD"_s,       u"TRGARTCURDIRPIC"_s,  u"FINPDVPREOIBPDVK"_s,  u"FINPDVPPOM"_s,
        u"FINKPIRACONOPIS"_s,  u"FINIRAFINKPR"_s,     u"TRGPROFINKPR"_s,      u"TRGBACKCOLORCSP2"_s,
        u"TRGPOSOUVK"_s,       u"PNOSTTUZINO"_s,      u"TRGNEGRUC"_s,         u"GRAMNUVIS"_s,
        u"EDOKMNUVIS"_s,       u"TRGVREZCIJ"_s,       u"TRGVNARCIJ"_s,        u"TRGPROCIJSLOART"_s,
        u"SYSLOG"_s,           u"FINAKPII"_s,         u"PDVDATUMKNJIZENJA"_s,
    };
    return keys;
}

// DCFG columns written from memory although no control edits them.
const QStringList &dcfgColumnsWithoutControl()
{
    // These columns pass through the same comparison as the edited ones, so an existing row gets
    // them only when their value in memory differs from the one read.
    static const QStringList columns = {u"DCFG_TRG_MAL_DEFJED"_s, u"DCFG_TRG_MAT_MNUVIS"_s,
                                        u"DCFG_TRG_PAR_SN"_s, u"DCFG_OD_ERV"_s, u"DCFG_FIS_FIS"_s};
    return columns;
}

const core::SettingInfo *settingOf(const QString &name)
{
    // Built once, on the first call. The map holds pointers into the catalogue, so it relies on
    // catalogue() handing out one lasting list; entries of a temporary would dangle. An unknown
    // name gives a null pointer, which callers must test.
    static const QHash<QString, const core::SettingInfo *> byName = [] {
        QHash<QString, const core::SettingInfo *> map;
        for (const auto &info : core::CompanySettings::catalogue())
            map.insert(info.name, &info);
        return map;
    }();
    return byName.value(name);
}

// The setting behind a key or column; of two settings on one column the last counts.
QString settingNameOf(core::SettingStore store, const QString &source)
{
    QString name;
    for (const auto &info : core::CompanySettings::catalogue())
        if (info.store == store && info.source.compare(source, Qt::CaseInsensitive) == 0)
            name = info.name;
    return name;
}

QString scfgText(const core::CompanySettings &settings, const QString &key)
{
    // The three euro keys are read straight from their members and never reach the catalogue
    // lookup below.
    if (key == u"PERIODINDEURO"_s)
        return QString::number(settings.EuroChangeoverMode);
    if (key == u"DATUMINDEURO"_s)
        return settings.EuroChangeoverDate.trimmed();
    if (key == u"FIXTECAJEURO"_s) {
        // The rate is stored as a whole number of hundred-thousandths: 7.5345 becomes 753450.
        // Decimal arithmetic keeps binary floating-point error out of the stored text.
        const core::Decimal scaled =
            (settings.EuroConversionRate * core::Decimal::fromInt(100000)).rounded(0);
        return scaled.toString();
    }
    const QString name = settingNameOf(core::SettingStore::Scfg, key);
    const core::SettingInfo *info = settingOf(name);
    const QVariant value = settings.get(name);
    if (info && info->type == core::SettingType::Text)
        return value.toString();
    // Settings that are not text are written as whole numbers: true gives "1", and a value that
    // cannot be converted gives "0".
    return QString::number(value.toLongLong());
}

QVariant boundValue(const QVariant &value)
{
    // Money is a type of the program's own, so it is turned into decimal text before it is bound
    // or compared; other values pass through unchanged.
    if (value.metaType() == QMetaType::fromType<core::Money>())
        return value.value<core::Money>().toDecimal().toString();
    return value;
}

// Whether a stored value is the one the editor showed: the same text, or the same number.
bool storedAsShown(const QVariant &stored, const QVariant &shown)
{
    const QString a = stored.toString().trimmed();
    const QString b = boundValue(shown).toString().trimmed();
    if (a == b)
        return true;
    // Texts that differ may still be one number, as "1.50" and "1.5" are. The tolerance is 1e-9
    // for values up to 1 and grows with the shown value beyond that, so 2000000 allows 0.002. If
    // either side is not a number, the values count as different.
    bool numberA = false;
    bool numberB = false;
    const double x = a.toDouble(&numberA);
    const double y = b.toDouble(&numberB);
    return numberA && numberB && std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(y));
}

// Makes sure DCFG has its row; `made` tells whether this call added it.
core::Status ensureWideRow(core::SyLibClsDataBase &db, bool storedWhenShown, bool *made)
{
    *made = false;
    core::SqlStatement count(db);
    if (!count.exec(u"SELECT COUNT(*) FROM DCFG"_s) || !count.next())
        return settingsNotSaved(count, u"DCFG"_s);
    if (count.value(0).toLongLong() > 0)
        return core::Status::success();
    // The editor saw a row that is now gone, so the deletion is reported instead of being hidden
    // behind a fresh row.
    if (storedWhenShown)
        return settingsDeletedSince(u"DCFG"_s);
    // A new row starts from the empty value of every column.
    core::Recordset row;
    if (!row.open(db, u"SELECT * FROM DCFG"_s, {}, core::LockType::Optimistic) || !row.addNew() ||
        !row.update())
        return settingsNotSaved(u"DCFG: "_s + row.lastError().description);
    *made = true;
    return core::Status::success();
}

} // namespace

// A key the user changed is written only while it still holds what the editor showed; a key
// the user left alone is not written, so another workstation's value of it stays. A missing
// key is added. The key's rows stay locked from the compare to the end of the transaction.
core::Status writeScfgKeyAsShown(QSqlDatabase &conn, const QString &key, const QString &value,
                                 const QString &shown, bool storedWhenShown)
{
    core::SqlStatement read(conn);
    read.prepare(u"SELECT SCFG_VALUE FROM SCFG WHERE SCFG_SIFRA = ?"_s +
                 core::SqlDialect::forConnection(conn).rowLockClause());
    read.addBindValue(key);
    if (!read.exec())
        return settingsNotSaved(read, u"SCFG "_s + key);
    bool found = false;
    bool equal = true;
    bool asShown = true;
    // A key may stand in several rows, and both flags hold only if every row agrees. With "1"
    // shown, "0" to save and rows holding "0" and "1", neither flag survives and the key counts as
    // changed.
    while (read.next()) {
        found = true;
        equal = equal && read.value(0).toString() == value;
        asShown = asShown && storedAsShown(read.value(0), shown);
    }
    // This test must come before the conflict test: if "0" was shown, the user chose "1" and
    // another workstation already stored "1", there is nothing to write and no conflict. A stored
    // "2" would go on to fail below.
    if (found && (equal || value == shown))
        return core::Status::success();
    if (found && !asShown)
        return settingsChangedSince(u"SCFG "_s + key);
    // A key that was there when shown fails here even if the user left it alone; one that was not
    // is added below, changed or not.
    if (!found && storedWhenShown)
        return settingsDeletedSince(u"SCFG "_s + key);
    core::SqlStatement write(conn);
    if (found) {
        // The update reaches every row of the key, so duplicates end up with the same value.
        write.prepare(u"UPDATE SCFG SET SCFG_VALUE = ? WHERE SCFG_SIFRA = ?"_s);
        write.addBindValue(value);
        write.addBindValue(key);
    } else {
        write.prepare(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES (?, ?)"_s);
        write.addBindValue(key.toUpper());
        write.addBindValue(value);
    }
    if (!write.exec())
        return settingsNotSaved(write, u"SCFG "_s + key);
    return core::Status::success();
}

QStringList systemOptionCountries()
{
    // The order is part of the stored data, because a country is saved as its position plus one. A
    // new country therefore goes at the end, and the upper bound of 6 in countryPosition moves
    // with it.
    return {u"Hrvatska"_s, u"Bosna i Hercegovina"_s, u"Kosovo"_s, u"Danska"_s, u"Švedska"_s,
            u"Njemačka"_s};
}

int countryPosition(int storedCountry)
{
    // A stored 3 gives position 2, Kosovo; 0, 1 and 7 all give position 0, Hrvatska.
    return storedCountry >= 2 && storedCountry <= 6 ? storedCountry - 1 : 0;
}

QString currencyOfCountry(int country)
{
    // The cases take the stored country number, not the list position: 4 is Danska and 5 is
    // Švedska. Kosovo (3) and Njemačka (6) fall to the default with Hrvatska.
    switch (country) {
    case kCountryBosnia:
        return u"KM"_s;
    case 4:
        return u"DKK"_s;
    case 5:
        return u"SEK"_s;
    default:
        return u"EUR"_s;
    }
}

int newChartYear(int businessYear)
{
    // Business year 2015 proposes 2017 and 2020 proposes 2020, so a proposed year passes the chart
    // check of checkSystemOptions.
    return businessYear <= kFirstNewChartYear ? kFirstNewChartYear : businessYear;
}

core::Validation checkSystemOptions(const SystemOptionsCheck &check)
{
    const QString br = u"\r\n"_s;
    // The checks run in a fixed order and the first problem returns, so the user sees one message
    // at a time even when several options clash.
    if (check.packaging && check.pieces)
        return core::FieldProblem{
            u"chkb_trg_pakiranje"_s,
            u"Program ne dozvoljava istovremeno vođenje dodatnih podataka za PAKIRANJA I KOMADE."_s +
                br + u"Isključite jednu ili obje opcije!"_s + br,
            kInformation};
    if (check.country == kCountryBosnia && check.posKind == 2)
        return core::FieldProblem{
            u"cbox_pos_pos"_s,
            u"Općenito->Država = Bosna i Hercegovina, Robno->Pos->Vrsta blagajne može biti 0 ili 1"_s,
            kExclamation};
    // No chosen country (0) is held to the Croatian rules. Kind 2 needs numbering 1, so an
    // unchosen numbering (-1) fails; kinds other than 0 and 2 fail the second test, an unchosen
    // kind (-1) among them. Countries 3 to 6 have no rule for the cash desk.
    if (check.country == kCountryCroatia || check.country == 0) {
        if (check.posKind == 2 && check.posNumbering != 1)
            return core::FieldProblem{
                u"cbox_pos_blr"_s,
                u"Općenito->Država = Hrvatska, Robno->Pos->Vrsta blagajne = 2, Robno->Pos->Redni brojevi računa mara biti izabrano 1-na nivou godine"_s,
                kExclamation};
        if (check.posKind != 0 && check.posKind != 2)
            return core::FieldProblem{
                u"cbox_pos_pos"_s,
                u"Općenito->Država = Hrvatska, Robno->Pos->Vrsta blagajne može biti 0 ili 2"_s,
                kExclamation};
    }
    // This applies to every country, but only while the new chart is ticked; a year left at 0 does
    // no harm otherwise.
    if (check.newChart && check.newChartYear < kFirstNewChartYear)
        return core::FieldProblem{
            u"tdbn_scfg_sifra_finfkon16"_s,
            u"Financijsko = Godina od koje se primjenjuje novi kontni plan može biti 2017 ili veća."_s,
            kExclamation};
    return std::nullopt;
}

void applyFiscalMode(core::CompanySettings &settings)
{
    // Only modes 1 and 2 count as fiscal. At most one branch runs and changes one field: kind 2
    // with mode 2 stays as it is, while kind 0 with mode 1 becomes kind 2, so kind 0 lasts only
    // once the fiscal mode is off.
    const bool fiscal = settings.DcfgFisFis == 1 || settings.DcfgFisFis == 2;
    if (settings.DcfgPosPos == 1 && fiscal)
        settings.DcfgFisFis = 0;
    else if (settings.DcfgPosPos == 2 && !fiscal)
        settings.DcfgFisFis = 1;
    else if (settings.DcfgPosPos == 0 && fiscal)
        settings.DcfgPosPos = 2;
}

QList<QPair<QString, QString>> systemScfgValues(const core::CompanySettings &settings)
{
    QList<QPair<QString, QString>> values;
    // Every key is listed, changed or not, because saveSystemOptions builds this list from both
    // settings objects and matches them by key.
    for (const QString &key : scfgKeyOrder())
        values.append({key, scfgText(settings, key)});
    return values;
}

QList<QPair<QString, QVariant>> systemDcfgValues(const core::CompanySettings &settings)
{
    // Column -> setting; DCFG_KPI_BRBI is shown twice and written from the later (KPI) box.
    QStringList columns;
    QHash<QString, QString> settingOfColumn;
    // A repeated column keeps its first place in the list but takes the latest setting, as
    // QHash::insert replaces the value under an existing key. The UPDATE thus names the column
    // once.
    const auto addColumn = [&](const QString &column, const QString &setting) {
        if (!settingOfColumn.contains(column))
            columns.append(column);
        settingOfColumn.insert(column, setting);
    };
    for (const OptionControl &control : systemOptionControls()) {
        const core::SettingInfo *info = settingOf(control.setting);
        // Controls whose setting lives in SCFG, or is not in the catalogue, give no column here.
        if (info && info->store == core::SettingStore::Dcfg)
            addColumn(info->source, info->name);
    }
    for (const QString &column : dcfgColumnsWithoutControl())
        addColumn(column, settingNameOf(core::SettingStore::Dcfg, column));
    QList<QPair<QString, QVariant>> values;
    for (const QString &column : columns)
        values.append({column, settings.get(settingOfColumn.value(column))});
    return values;
}

core::Result<SystemOptionRows> storedSystemOptionRows(core::SyLibClsDataBase &db)
{
    SystemOptionRows stored;
    core::SqlStatement keys(db);
    if (!keys.exec(u"SELECT SCFG_SIFRA FROM SCFG"_s))
        return settingsNotSaved(keys, u"SCFG"_s);
    // Keys are trimmed and put in upper case because saveSystemOptions looks them up by
    // key.toUpper(); a key stored in another case would otherwise seem missing.
    while (keys.next())
        stored.keys.insert(keys.value(0).toString().trimmed().toUpper());
    core::SqlStatement count(db);
    if (!count.exec(u"SELECT COUNT(*) FROM DCFG"_s) || !count.next())
        return settingsNotSaved(count, u"DCFG"_s);
    stored.wideRow = count.value(0).toLongLong() > 0;
    return stored;
}

core::Status saveSystemOptions(core::SyLibClsDataBase &db, const core::CompanySettings &settings,
                               const core::CompanySettings &asRead,
                               const SystemOptionRows *storedWhenRead)
{
    QSqlDatabase &conn = db.Connection();
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return settingsNotSaved(conn, u"no transaction"_s);
    QHash<QString, QString> shownKeys;
    for (const auto &[key, value] : systemScfgValues(asRead))
        shownKeys.insert(key, value);
    // Without storedWhenRead a deleted key cannot be told from one that never existed, so a
    // missing key is added rather than reported.
    for (const auto &[key, value] : systemScfgValues(settings))
        if (core::Status written =
                writeScfgKeyAsShown(conn, key, value, shownKeys.value(key),
                                    storedWhenRead && storedWhenRead->keys.contains(key.toUpper()));
            !written)
            return written;
    bool made = false;
    // This must precede the choice of columns, since `made` decides between writing all of them
    // and only the changed ones.
    if (core::Status row = ensureWideRow(db, storedWhenRead && storedWhenRead->wideRow, &made);
        !row)
        return row;
    QHash<QString, QVariant> shownColumns;
    for (const auto &[column, value] : systemDcfgValues(asRead))
        shownColumns.insert(column, value);
    // A row made just now takes every value; an existing one only the columns the user
    // changed, each while it still holds what the editor showed.
    QList<QPair<QString, QVariant>> values;
    for (const auto &entry : systemDcfgValues(settings))
        if (made || boundValue(entry.second) != boundValue(shownColumns.value(entry.first)))
            values.append(entry);
    // With no column to write, an UPDATE would have an empty SET list, but the SCFG keys written
    // above still need the commit.
    if (values.isEmpty())
        return transaction.commit() ? core::Status::success() : settingsNotSaved(conn, u"commit"_s);
    // Both lists follow the order of `values`: the placeholders are bound by position, and the
    // stored columns are read back by the same index.
    QStringList assignments;
    QStringList columns;
    for (const auto &entry : values) {
        assignments.append(entry.first + u" = ?"_s);
        columns.append(entry.first);
    }
    // A row made in this transaction holds only empty values, which need not match what the editor
    // showed, so it is not compared.
    if (!made) {
        // The names come from the editor's own declarations.
        core::SqlStatement stored(conn);
        // Locked from the compare to the end of the transaction.
        if (!stored.exec(u"SELECT "_s + columns.join(u", "_s) + u" FROM DCFG"_s +
                         core::SqlDialect::forConnection(conn).rowLockClause()) ||
            !stored.next())
            return settingsNotSaved(stored, u"DCFG"_s);
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (!storedAsShown(stored.value(int(i)), shownColumns.value(columns.at(i))))
                return settingsChangedSince(u"DCFG "_s + columns.at(i));
    }
    // There is no WHERE clause because the settings are taken to stand in a single DCFG row.
    core::SqlStatement update(conn);
    update.prepare(u"UPDATE DCFG SET "_s + assignments.join(u", "_s));
    for (const auto &entry : values)
        update.addBindValue(boundValue(entry.second));
    if (!update.exec())
        return settingsNotSaved(update, u"DCFG"_s);
    if (!transaction.commit())
        return settingsNotSaved(conn, u"commit"_s);
    return core::Status::success();
}

core::Status openSeparateDatabase(bool ticked, int storedSetting, core::SyLibClsDataBase &derived,
                                  const core::SyLibClsDataBase &company, const QString &suffix,
                                  const QString &firstLine)
{
    // Only the step from off to on opens anything: a ticked box with a stored setting of 1 returns
    // at once and leaves `derived` untouched.
    if (!ticked || storedSetting != 0)
        return core::Status::success();
    // The connection details must be set before the open, which takes only `derived`; the failure
    // text below also draws on it.
    core::configureDerivedDatabase(derived, company, suffix);
    QString providerError;
    int providerCode = -1;
    if (core::openDatabase(derived, &providerError, &providerCode))
        return core::Status::success();
    return core::Failure{
        core::databaseFailureText(firstLine, derived,
                                  core::databaseFailureCause(derived, providerError, providerCode)),
        providerError, 0, kExclamation};
}

} // namespace zorvu::admin
