/*
 * Supplies the parts of payment references that depend on database rows. Each public pair of
 * overloads ends in one internal function, referenceParts or fillPlaceholders; the overloads
 * without a database argument first collect the open company's database and data from the
 * application services. Queries go through firstRow, which gives the same empty result for no
 * database, a failed statement and no row. What that means is decided by the caller: an empty
 * reference part, or a placeholder left standing, for some placeholders with ok set to false.
 */
#include "paymentreference.h"

#include "controldigits.h"

#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QSqlRecord>
#include <QVariant>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common::sy_util {

namespace {

constexpr int kPartnerCodeWidth = 10;
constexpr int kPayrollNumberWidth = 7;

// The first row of a statement; nothing when it found none or failed. Inside a transaction of
// the caller's a failed statement is undone on its own (a savepoint), so it never breaks that
// transaction off; outside one it reads as it is, without a transaction that would take the
// write lock and wait for another workstation's write.
std::optional<QSqlRecord> firstRow(core::SyLibClsDataBase *db, const QString &sql,
                                   const QVariantList &binds)
{
    // A null database is an expected input: companyDatabase() gives one when there are no
    // application services, and the lookup then simply finds nothing.
    if (!db || !db->isOpen())
        return std::nullopt;
    // Declared before the statement, so on an early return the statement is destroyed first and
    // the uncommitted guard after it.
    std::optional<core::TransactionGuard> step;
    if (core::TransactionGuard::depth(db->Connection()) > 0)
        step.emplace(db->Connection());
    core::SqlStatement q(*db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return std::nullopt;
    for (const QVariant &value : binds)
        q.addBindValue(value);
    if (!q.exec() || !q.next())
        return std::nullopt;
    // The row is copied out before finish() ends the result, and the statement is finished before
    // the savepoint is committed.
    const QSqlRecord row = q.record();
    q.finish();
    if (step)
        static_cast<void>(step->commit());
    return row;
}

QString columnText(const QSqlRecord &row, int column)
{
    return row.value(column).toString();
}

QString numberText(double number)
{
    // Whole numbers are written with all their digits: 1234567890 stays as it is, where seven
    // significant digits would give 1.234568e+09. The limit of 1e15 keeps the cast within qint64;
    // fractions, larger values and non-finite ones take the general format below.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 7);
}

QString partnerOib(core::SyLibClsDataBase *db, const QString &customerCode)
{
    const auto row = firstRow(db, u"SELECT PART_OIB FROM PART WHERE PART_SIF = ?"_s,
                              {core::boundKey(customerCode, kPartnerCodeWidth)});
    return row ? columnText(*row, 0).trimmed() : QString();
}

std::array<QString, 4> referenceParts(core::SyLibClsDataBase *db, const QString &documentKind,
                                      const QString &businessUnit, double documentNumber,
                                      const QString &customerCode, const QString &companyGod)
{
    // The kind is compared as it is given, without filling it to the field's width.
    const auto kind = firstRow(
        db,
        u"SELECT DOBR_SIF,DOBR_PNB,DOBR_PNB1,DOBR_PNB2,DOBR_PNB3 FROM DOBR WHERE DOBR_SIF = ?"_s,
        {core::rightTrimmed(documentKind)});
    std::array<QString, 4> parts;
    if (!kind || columnText(*kind, 1).trimmed().isEmpty())
        return parts;
    // The model is handed on with its blanks; the trimming above served only to test for
    // emptiness.
    parts[0] = columnText(*kind, 1);
    for (int i = 1; i <= 3; ++i) {
        // Columns 0 and 1 are the kind and the model, so part i is governed by column i + 1. With
        // settings 4, 2 and 0 and document number 125 the parts are the customer's OIB, "125" and
        // an empty text; a null setting reads as 0 and also leaves its part empty.
        switch (kind->value(i + 1).toInt()) {
        case 1:
            parts[std::size_t(i)] = businessUnit.trimmed();
            break;
        case 2:
            parts[std::size_t(i)] = numberText(documentNumber);
            break;
        case 3:
            parts[std::size_t(i)] = customerCode.trimmed();
            break;
        case 4:
            parts[std::size_t(i)] = partnerOib(db, customerCode);
            break;
        case 5:
            parts[std::size_t(i)] = companyGod;
            break;
        default:
            break;
        }
    }
    return parts;
}

// The payroll table of a kind of payroll.
QString payrollTable(int kind)
{
    switch (kind) {
    case 3:
        return u"ODUPAR"_s;
    case 4:
        return u"ODAPAR"_s;
    case 5:
    case 6:
        return u"ODSPAR"_s;
    default:
        return u"ODOPAR"_s;
    }
}

// The whole number a text starts with (blanks before it skipped); 0 when it starts with none.
qint64 leadingNumber(const QString &text)
{
    qint64 value = 0;
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value, hence the ASCII limit. "  0123A" gives 123.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i)
        value = value * 10 + (text.at(i).unicode() - u'0');
    return value;
}

// The R-S form's part of the reference, from its identifier: from the year the OIB is
// required the number from the fifth character on in four digits, before that the
// characters 4 to 7.
QString rsFormPart(const QString &ident, const PayrollCompany &company)
{
    // For the identifier "20240057" this branch takes "0057", reads 57 and fills it back to
    // "0057", while the older rule below takes "4005". A number of more than four digits keeps its
    // first four, and an identifier with nothing after the fourth character gives "0000".
    if (IsOibRequired(company.DcfgDrz, company.CompanyGod))
        return QString::number(leadingNumber(ident.mid(4))).rightJustified(4, u'0').left(4);
    return ident.mid(3, 4);
}

QString fillPlaceholders(core::SyLibClsDataBase *db, const PayrollCompany &company, int kind,
                         const QString &text, const QString &number, bool &ok)
{
    // A text without any "&" costs no query and leaves ok as the caller set it.
    if (!text.contains(u'&'))
        return text;
    QString out = text;
    // Looks at the text as filled so far, not at the original. It ignores case while the
    // replacements do not, so "&rs&" still runs its lookup, and can set ok to false, though the
    // text stays unchanged.
    const auto present = [&out](const QString &placeholder) {
        return out.contains(placeholder, Qt::CaseInsensitive);
    };
    if (present(u"&MB&"_s))
        out.replace(u"&MB&"_s, company.CompanyMbr);
    if (present(u"&OIB&"_s))
        out.replace(u"&OIB&"_s, company.CompanyOib);

    // The same padded payroll number is the key of both the R-S form table and the payroll table.
    const QVariantList key{core::boundKey(number, kPayrollNumberWidth)};
    if (present(u"&RS&"_s)) {
        // A year that cannot be parsed is passed on as 0. If no table name results, no query is
        // run and the form counts as missing.
        const QString table = core::perYearTableName(
            u"ODZORS"_s, core::parseWorkingYear(company.CompanyGod.trimmed()).value_or(0));
        const auto row =
            table.isEmpty()
                ? std::nullopt
                : firstRow(db,
                           u"SELECT ODZORS_IDENT FROM "_s + table + u" WHERE ODZORS_RBOBR = ?"_s,
                           key);
        if (row)
            out.replace(u"&RS&"_s, rsFormPart(columnText(*row, 0), company));
        else
            ok = false;
    }
    const QString table = payrollTable(kind);
    // Table and column names cannot be bound, so they are joined into the statement; both come
    // from literals in this code, and only the number is a bound value. For kind 3 and "JOPPD" the
    // columns are ODUPAR_RBR and ODUPAR_JOPPD, so the wanted value is column 1 of the row.
    const auto payrollValue = [&](const QString &column) {
        return firstRow(db,
                        u"SELECT "_s + table + u"_RBR,"_s + table + u'_' + column + u" FROM "_s +
                            table + u" WHERE "_s + table + u"_RBR = ?"_s,
                        key);
    };
    if (present(u"&JO&"_s)) {
        // Two cases differ here: a payroll without a form identifier keeps the placeholder but
        // leaves ok alone, while a payroll that is not found sets ok to false.
        if (const auto row = payrollValue(u"JOPPD"_s)) {
            const QString form = columnText(*row, 1).trimmed().left(5);
            if (!form.isEmpty())
                out.replace(u"&JO&"_s, form);
        } else {
            ok = false;
        }
    }
    if (present(u"&MMGG&"_s)) {
        // "yyyy-mm" gives month and the year's last two digits.
        if (const auto row = payrollValue(u"GMOBR"_s)) {
            // "2024-03" becomes "0324". A payroll that is not found does not change ok here,
            // unlike with "&JO&".
            const QString month = columnText(*row, 1);
            out.replace(u"&MMGG&"_s, month.mid(5, 2) + month.mid(2, 2));
        }
    }
    return out;
}

// The pointer is borrowed: the application services keep ownership, so callers must not delete or
// store it.
core::SyLibClsDataBase *companyDatabase()
{
    return core::AppServices::exists() ? core::app().CompanyDatabase.get() : nullptr;
}

} // namespace

std::array<QString, 4> GetPaymentReferenceParts(core::SyLibClsDataBase &db,
                                                const QString &documentKind,
                                                const QString &businessUnit, double documentNumber,
                                                const QString &customerCode,
                                                const QString &companyGod)
{
    return referenceParts(&db, documentKind, businessUnit, documentNumber, customerCode,
                          companyGod);
}

std::array<QString, 4> GetPaymentReferenceParts(const QString &documentKind,
                                                const QString &businessUnit, double documentNumber,
                                                const QString &customerCode)
{
    // Without a current company the year stays empty, and so does any reference part that asks for
    // the working year.
    QString year;
    if (core::AppServices::exists() && core::app().CurrentCompany)
        year = core::app().CurrentCompany->CompanyGod;
    return referenceParts(companyDatabase(), documentKind, businessUnit, documentNumber,
                          customerCode, year);
}

QString FillPayrollPlaceholders(core::SyLibClsDataBase &db, const PayrollCompany &company, int kind,
                                const QString &text, const QString &number, bool &ok)
{
    return fillPlaceholders(&db, company, kind, text, number, ok);
}

QString FillPayrollPlaceholders(int kind, const QString &text, const QString &number, bool &ok)
{
    // Fields that cannot be filled keep their defaults. With no current company "&MB&" and "&OIB&"
    // are therefore replaced by empty texts, and ok does not report it.
    PayrollCompany company;
    if (core::AppServices::exists()) {
        const auto &app = core::app();
        if (app.CurrentCompany) {
            company.CompanyMbr = app.CurrentCompany->CompanyMbr;
            company.CompanyOib = app.CurrentCompany->CompanyOib;
            company.CompanyGod = app.CurrentCompany->CompanyGod;
        }
        company.DcfgDrz = app.settings.DcfgDrz;
    }
    return fillPlaceholders(companyDatabase(), company, kind, text, number, ok);
}

} // namespace zorvu::common::sy_util
