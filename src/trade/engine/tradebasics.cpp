/*
 * Shared helpers of the trade procedures: a snapshot of the company settings, code and table
 * names, exact amount arithmetic, and guarded access to recordsets. A typical write runs
 * addEmptyRow or openPriceListRowForUpdate, then setRowValue or setAmountField, then saveRow; a
 * refusal by the recordset becomes a failure carrying its last error and the caller's text. Reads
 * go through openTradeRead, which takes the table name apart from the statement so that a missing
 * table can count as no rows. No state is kept between calls.
 */
#include "tradebasics.h"

#include <common/engine/recordhelpers.h>
#include <common/engine/textconversion.h>
#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

// Returns a copy, so a later change of the application settings does not reach a calculation
// already running. Without application services the defaults of the struct stand; without a
// company, or with a year that cannot be parsed, the year stays 0.
TradeSettings TradeSettings::current()
{
    TradeSettings s;
    if (!core::AppServices::exists())
        return s;
    core::AppServices &app = core::app();
    if (app.CurrentCompany)
        s.year = core::parseWorkingYear(app.CurrentCompany->CompanyGod.trimmed()).value_or(0);
    s.user = app.user.SessionUserLogin;
    s.DcfgTrgIzrzal = app.settings.DcfgTrgIzrzal;
    s.DcfgTrgAacij = app.settings.DcfgTrgAacij;
    s.DcfgTrgDsr = app.settings.DcfgTrgDsr;
    s.ScfgTrgprocijsloart = app.settings.ScfgTrgprocijsloart;
    s.ScfgTrgvrezcij = app.settings.ScfgTrgvrezcij;
    s.ScfgTrgvnarcij = app.settings.ScfgTrgvnarcij;
    s.DcfgKor = app.settings.DcfgKor;
    s.DcfgTrgNegzal = app.settings.DcfgTrgNegzal;
    s.ScfgTrgnegruc = app.settings.ScfgTrgnegruc;
    s.DcfgTrgPromcijul = app.settings.DcfgTrgPromcijul;
    s.DcfgTrgPromcijiz = app.settings.DcfgTrgPromcijiz;
    // Position 0 holds the label of attribute 01 and position 7 that of 08.
    s.DcfgTrgA = {app.settings.DcfgTrgA01, app.settings.DcfgTrgA02, app.settings.DcfgTrgA03,
                  app.settings.DcfgTrgA04, app.settings.DcfgTrgA05, app.settings.DcfgTrgA06,
                  app.settings.DcfgTrgA07, app.settings.DcfgTrgA08};
    s.ScfgTrguzdoktime = app.settings.ScfgTrguzdoktime;
    s.DcfgTrgKomisija = app.settings.DcfgTrgKomisija;
    s.DcfgTrgMalDefjed = app.settings.DcfgTrgMalDefjed;
    return s;
}

int StockSign(int direction)
{
    switch (direction) {
    case 1:
    case 4:
        return 1;
    case 2:
    case 3:
        return -1;
    default:
        return 0;
    }
}

bool isPriceListKind(const QString &kind)
{
    // Compared trimmed and without regard to case, so " m " counts as "M".
    static const QStringList kinds = {u"M"_s, u"R"_s, u"A"_s, u"G"_s, u"P"_s};
    return kinds.contains(kind.trimmed(), Qt::CaseInsensitive);
}

// Only blanks at the end go; leading ones stay part of the key. With width 4, "AB" gives "AB" and
// "ABCDEF" gives "ABCD"; a code of blanks alone ends as an empty string.
QString codeKey(const QString &code, int width)
{
    QString key = common::sy_util::PadRight(code, width);
    while (!key.isEmpty() && key.back() == u' ')
        key.chop(1);
    return key;
}

QString tradeYearTable(const QString &base, int year)
{
    return core::perYearTableName(base, year);
}

QString priceListTimestamp()
{
    // Fixed width with the largest unit first, so comparing two stamps as text orders them in
    // time.
    return QDateTime::currentDateTime().toString(u"yyyyMMddHHmmss"_s);
}

core::Decimal singleOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    bool ok = false;
    const float f = value.toFloat(&ok);
    // The shortest decimal that names the float keeps binary noise out of later products: a stored
    // 0.1 becomes 0.1, not 0.100000001490116.
    return ok ? core::Decimal::fromFloatShortest(f) : core::Decimal();
}

float toSingle(const core::Decimal &value)
{
    return static_cast<float>(value.toDouble());
}

core::Decimal roundTo(const core::Decimal &value, int places)
{
    return value.rounded(places, core::Rounding::HalfEven);
}

std::optional<core::Money> valueAt(const core::Decimal &quantity, core::Money price)
{
    // Rounding waits for the full product: 2.5 x 0.05 = 0.125 gives 0.12, the even neighbour.
    // Either the multiplication or the conversion to an amount can yield nullopt, so callers must
    // test the result.
    const std::optional<core::Decimal> product =
        core::Decimal::checkedMul(quantity, price.toDecimal());
    if (!product)
        return std::nullopt;
    return core::Money::fromDecimal(roundTo(*product, 2));
}

core::Money amountField(const core::Recordset &rows, const QString &name)
{
    const QVariant v = rows.value(name);
    if (v.isNull())
        return {};
    // Tested before the conversion to double, so that a currency value never passes through
    // floating point.
    if (v.metaType() == QMetaType::fromType<core::Money>())
        return v.value<core::Money>();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? core::Money::fromStoredDouble(d) : core::Money();
}

bool setAmountField(core::Recordset &rows, const QString &name, core::Money amount)
{
    const int index = rows.fieldIndex(name);
    // An unknown name still goes to the recordset, whose own result is handed back.
    if (index < 0)
        return rows.setValue(name, QVariant::fromValue(amount));
    if (rows.field(index).type == core::FieldType::Double)
        return rows.setValue(index, amount.toDouble());
    return rows.setValue(index, QVariant::fromValue(amount));
}

core::Status openTradeRead(core::Recordset &rows, core::SyLibClsDataBase &db, const QString &table,
                           const QString &sql, const QVariantList &params, const QString &userText)
{
    // Closing first keeps a reused set from showing the rows of its previous read when one of the
    // early returns below is taken. Those returns are successes, so a caller must expect a closed
    // set.
    rows.close();
    if (table.isEmpty())
        return {};
    QSqlDatabase connection = db.Connection();
    if (!db.DatabaseTable_Exist2(connection, table))
        return {};
    // Amounts and dates travel as the engine stores them, so "date < day" compares alike on
    // both engines.
    QVariantList bound;
    for (const QVariant &v : params)
        bound << core::bindable(v, db.isServerEngine());
    if (!rows.open(db, sql, bound))
        return core::recordsetFailure(rows.lastError(), userText);
    return {};
}

core::Status addEmptyRow(core::Recordset &rows, const QString &userText)
{
    // The fields are initialised only once the new row exists; the row is not stored until
    // saveRow.
    if (!rows.addNew() || !common::sy_util::InitRecordFields(rows))
        return core::recordsetFailure(rows.lastError(), userText);
    return {};
}

core::Status setRowValue(core::Recordset &rows, const QString &name, const QVariant &value,
                         const QString &userText)
{
    if (!rows.setValue(name, value))
        return core::recordsetFailure(rows.lastError(), userText);
    return {};
}

core::Status saveRow(core::Recordset &rows, const QString &userText)
{
    if (!rows.update())
        return core::recordsetFailure(rows.lastError(), userText);
    return {};
}

// Success does not mean that a row was found, so callers check for one before writing. Should
// several rows share unit and article, the order by AUTOID puts the lowest first.
core::Status openPriceListRowForUpdate(core::Recordset &row, core::SyLibClsDataBase &db,
                                       const QString &unit, const QString &article)
{
    if (!row.open(db,
                  u"SELECT * FROM DCIJ WHERE DCIJ_JED = ? AND DCIJ_ART = ? ORDER BY "
                  u"DCIJ_JED,DCIJ_ART,AUTOID"_s,
                  {codeKey(unit, 4), codeKey(article, 25)}, core::LockType::Optimistic))
        return core::recordsetFailure(row.lastError(), PriceListUpdateFailed);
    return {};
}

// Hands the failure back unchanged even when there is no error log to write to, so a caller can
// log and return in one statement. The technical detail is preferred for the log entry, with the
// user text in its place when the detail is empty.
core::Failure logTradeFailure(const QString &procedure, core::Failure failure, bool showUser)
{
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(
            failure.number, failure.detail.isEmpty() ? failure.userText : failure.detail,
            core::programTitle(), procedure, procedure, u"sy_utrg"_s, showUser);
    return failure;
}

QVariant dayAfter(const QDate &day)
{
    return QDateTime(day.addDays(1), QTime(0, 0));
}

} // namespace zorvu::trade
