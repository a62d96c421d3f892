#include "formperiodseeds.h"

#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/sylibclscompany.h>

#include <QDate>

#include <optional>
#include <span>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::SyLibClsDataBase;

namespace {

// The year a per-year table is named for, as its name ends.
QString yearText(const QString &table)
{
    return table.right(4);
}

QString dayText(const QDate &day)
{
    return day.toString(u"dd.MM.yyyy"_s);
}

QDate monthEnd(const QDate &first)
{
    return first.addMonths(1).addDays(-1);
}

struct BusinessYear
{
    QDate from;
    QDate to;
    int workingYear = 0; // the working year as it stands for the table
};

// The open company's business year as it stands for `table`: moved by the years between the
// table's year and the working year, not moved when either cannot be read. Nothing when
// there is no company or either day of the business year cannot be read: no period is
// made up.
std::optional<BusinessYear> businessYearFor(const QString &table)
{
    const core::SyLibClsCompany *company =
        core::AppServices::exists() ? core::app().CurrentCompany.get() : nullptr;
    if (!company)
        return std::nullopt;
    const QDate from = QDate::fromString(company->CompanyGodROd.trimmed(), u"dd.MM.yyyy"_s);
    const QDate to = QDate::fromString(company->CompanyGodRDo.trimmed(), u"dd.MM.yyyy"_s);
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    const auto tableYear = core::parseWorkingYear(yearText(table));
    const auto workingYear = core::parseWorkingYear(company->CompanyGod.trimmed());
    if (!workingYear)
        return BusinessYear{from, to, from.year()};
    const int shift = tableYear ? *tableYear - *workingYear : 0;
    return BusinessYear{from.addYears(shift), to.addYears(shift), *workingYear + shift};
}

// The monthly payroll forms: one routine, the member giving its columns and title prefix.
struct MonthlyForm
{
    const char *seed;
    const char *columnPrefix; // the ID variants all write ODOBID_ columns
    const char *titlePrefix;
};

constexpr MonthlyForm kMonthlyForms[] = {
    {"SeedIdPostedWorkersFormMonths", "ODOBID", "OBRAZAC ID ZA "},
    {"SeedIdSalarySubsidyFormMonths", "ODOBID", "OBRAZAC ID ZA "},
    {"SeedIdVolunteersFormMonths", "ODOBID", "OBRAZAC ID ZA "},
    {"SeedSplFormMonths", "ODOSPL", "OBRAZAC SPL ZA "},
    {"SeedIdFormMonths", "ODOBID", "OBRAZAC ID ZA "},
    {"SeedIddFormMonths", "ODOBIDD", "OBRAZAC IDD ZA "},
    {"SeedIppFormMonths", "ODOBIPP", "OBRAZAC IPP ZA "},
    {"SeedIpp1FormMonths", "ODOBIPP1", "OBRAZAC IPP-1 ZA "},
};

bool seedMonthlyForm(SyLibClsDataBase &db, const QString &table, const MonthlyForm &form)
{
    const QString columns = QString::fromLatin1(form.columnPrefix);
    SeedTable rs(db, table);
    for (int month = 1; month <= 12; ++month)
        rs.addRow({{columns + u"_RBR"_s, month},
                   {columns + u"_NAZ"_s, QString::fromLatin1(form.titlePrefix) +
                                             QString::number(month).rightJustified(2, u' ') + u'/' +
                                             yearText(table)}},
                  true);
    return true;
}

} // namespace

bool SeedInoDohFormPeriod(SyLibClsDataBase &db, const QString &table)
{
    SeedValues values{{u"INODOHZ_RBR"_s, u"1"_s}};
    // Without a readable business year the row keeps its empty name.
    if (const auto year = businessYearFor(table))
        values.append({u"INODOHZ_NAZ"_s,
                       u"OBRAZAC INO-DOH "_s + dayText(year->from) + u'-' + dayText(year->to)});
    SeedTable rs(db, table);
    rs.addRow(values, true);
    return true;
}

bool SeedOpzFormPeriods(SyLibClsDataBase &db, const QString &table)
{
    const QString prefix = u"OBRAZAC OPZ - STANJE NA DAN "_s;
    const QString year = yearText(table);
    const int number = year.toInt(); // not a number: 0, as the name's last characters are
    SeedTable rs(db, table);
    auto add = [&](const QString &period, const QString &name) {
        rs.addRow({{u"OPZZ_RBR"_s, period}, {u"OPZZ_NAZ"_s, name}, {u"OPZZ_OBR"_s, 0}}, true);
    };
    add(u"1"_s, prefix + u"31.12."_s + QString::number(number - 1));
    if (number >= 2020)
        return true;
    add(u"2"_s, prefix + u"31.03."_s + year);
    add(u"3"_s, prefix + u"30.06."_s + year);
    add(u"4"_s, prefix + u"30.09."_s + year);
    return true;
}

bool SeedPpoFormPeriods(SyLibClsDataBase &db, const QString &table)
{
    struct Period
    {
        const char *from;
        const char *to;
    };
    static constexpr Period halfYears[] = {{"01.01.", "30.06."}, {"01.07.", "31.12."}};
    static constexpr Period quarters[] = {
        {"01.01.", "31.03."}, {"01.04.", "30.06."}, {"01.07.", "30.09."}, {"01.10.", "31.12."}};
    const QString year = yearText(table);
    // Compared as text, as the form changed from half-years to quarters after 2014.
    const bool byHalfYears = year.compare(u"2014"_s) <= 0;
    const auto periods =
        byHalfYears ? std::span<const Period>(halfYears) : std::span<const Period>(quarters);
    SeedTable rs(db, table);
    int number = 0;
    for (const auto &period : periods)
        rs.addRow({{u"PPOZ_RBR"_s, QString::number(++number)},
                   {u"PPOZ_NAZ"_s, u"OBRAZAC PPO OD "_s + QString::fromLatin1(period.from) + year +
                                       u" DO "_s + QString::fromLatin1(period.to) + year},
                   {u"PPOZ_OBR"_s, 0}},
                  true);
    return true;
}

bool SeedPdvsZpFormMonths(SyLibClsDataBase &db, const QString &table)
{
    SeedTable rs(db, table);
    const auto year = businessYearFor(table);
    if (!year)
        return true;
    // A business year from 1 January is the calendar year, named by the table's year; any
    // other runs over twelve calendar months, each named by its own month and year.
    const bool calendar = year->from == QDate(year->workingYear, 1, 1);
    for (int n = 1; n <= 12; ++n) {
        const QString number = QString::number(n).rightJustified(2, u'0');
        const int month = year->from.month() + n - 1;
        const QDate first = calendar      ? QDate(year->workingYear, n, 1)
                            : month <= 12 ? QDate(year->from.year(), month, 1)
                                          : QDate(year->to.year(), month - 12, 1);
        const QString ending =
            calendar ? number + u'/' + yearText(table) : first.toString(u"MM/yyyy"_s);
        rs.addRow({{u"ZPZO_RBR"_s, number},
                   {u"ZPZO_OD"_s, first},
                   {u"ZPZO_DO"_s, monthEnd(first)},
                   {u"ZPZO_1NAZ"_s, u"OBRAZAC PDV-S ZA "_s + ending},
                   {u"ZPZO_2NAZ"_s, u"OBRAZAC ZP ZA "_s + ending},
                   {u"ZPZO_OBR"_s, 0}},
                  true);
    }
    return true;
}

SeedList formPeriodSeeds()
{
    SeedList list;
    for (const auto &form : kMonthlyForms)
        list.emplace_back(QString::fromLatin1(form.seed),
                          [&form](SyLibClsDataBase &db, const QString &table) {
                              return seedMonthlyForm(db, table, form);
                          });
    list.emplace_back(u"SeedInoDohFormPeriod"_s, SeedInoDohFormPeriod);
    list.emplace_back(u"SeedOpzFormPeriods"_s, SeedOpzFormPeriods);
    list.emplace_back(u"SeedPpoFormPeriods"_s, SeedPpoFormPeriods);
    list.emplace_back(u"SeedPdvsZpFormMonths"_s, SeedPdvsZpFormMonths);
    return list;
}

} // namespace zorvu::schema
