/*
 * Selects a year's drives for a period and lays them out as a printed statement. SelectLoccoDrives
 * turns the criteria into a bound query and copies the rows into plain lines; PrintLoccoAnalytic
 * walks those lines, cuts them into one section per person and sums kilometres and amounts. The
 * cutting relies on the lines being ordered by person. Headings come from the document's pageBegin
 * signal, which reads the person and name the walk has set. The selection does not check the dates
 * itself, so ValidateStatementDates belongs before it.
 */
#include "loccostatement.h"

#include "locco.h"

#include <report/engine/reportdocument.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QDateTime>
#include <QObject>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

const QString LoccoReadFailed = u"Čitanje locco vožnji nije uspjelo."_s;
// Twelve columns adding up to 100%. The heading, the drive rows and the total row depend on these
// widths, so a change here has to be carried into the cells and the total row's format.
const QString LineFormat = u"<7%|<12%|^8%|^8%|<15%|^6%|^6%|^6%|^6%|^6%|>10%|<10%"_s;

QString number(double value, const char16_t *pattern)
{
    return core::formatGridValue(value, core::FieldType::Double, QString::fromUtf16(pattern));
}

// Shows two decimals, although Money can hold more places; the sums are made on the Money values
// and not on these texts.
QString amount(const core::Money &value)
{
    return core::formatGridValue(QVariant::fromValue(value), core::FieldType::Currency,
                                 u"###,###,##0.00"_s);
}

QString dayText(const QDate &date)
{
    // An invalid date gives an empty cell, so the row keeps its number of columns.
    return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString();
}

QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(u"HH:mm"_s) : QString();
}

// Cell texts are joined by "|", which a stored text must not split.
QString cell(QString text)
{
    // One bar too many would push the later cells of the row a column to the right; "Zagreb|Split"
    // is printed as "Zagreb/Split".
    return text.replace(u'|', u'/');
}

// Sets border and font size on the document and leaves them set, so whatever is drawn next must
// choose its own.
void centredLine(report::ReportDocument &doc, const QString &text, double points)
{
    doc.setTableBorder(report::ReportBorderNone);
    doc.setFontSize(points);
    doc.addTableRow(u"^100%"_s, QString(), cell(text));
}

core::Result<QString> personName(core::SyLibClsDataBase &db, qint64 employee)
{
    core::Recordset rs;
    if (!rs.open(db, u"SELECT DZAP_MB,DZAP_IME,DZAP_PRE FROM DZAP WHERE DZAP_MB = ?"_s, {employee}))
        return core::recordsetFailure(rs.lastError(), LoccoReadFailed);
    // An unknown person number is no failure: the name is empty and the statement still prints
    // under the number.
    if (rs.recordCount() == 0)
        return QString();
    rs.moveFirst();
    return rs.text(u"DZAP_IME"_s).trimmed() + u' ' + rs.text(u"DZAP_PRE"_s).trimmed();
}

// Runs at the start of a page, also when a page fills up between two drive rows. It therefore ends
// with the full border and size 8 that the drive rows use, after the title lines have changed
// both.
void heading(report::ReportDocument &doc, qint64 employee, const QString &name,
             const LoccoStatementCriteria &criteria)
{
    centredLine(doc, u"OBRAČUN LOCCO VOŽNJE"_s, 14);
    centredLine(doc, u"Djelatnik: "_s + QString::number(employee) + u" - "_s + name, 12);
    centredLine(doc,
                u"Za razdoblje od: "_s + dayText(criteria.from) + u" do: "_s + dayText(criteria.to),
                10);
    doc.paragraph(u" "_s);
    doc.setTableBorder(report::ReportBorderAll);
    doc.setFontSize(8);
    doc.addTableRow(LineFormat,
                    u"||Početno|Završno||Vrijeme|Vrijeme|Broj|Prijeđeno|Cijena|Iznos|"_s,
                    u"Datum|Vozilo|st.brojila|st.brojila|Relacija|od|do|sati|km|kn/km|naknade|"
                    u"Napomena"_s);
}

} // namespace

core::Validation ValidateStatementDates(const QDate &from, const QDate &to)
{
    // Both dates are tested for validity before they are compared, so the comparison sees two real
    // dates. Equal dates pass and select a single day.
    if (!from.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_od"_s, u"Datum mora biti popunjen!"_s};
    if (!to.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_do"_s, u"Datum mora biti popunjen!"_s};
    if (to < from)
        return core::FieldProblem{u"tdbd_krit_raz_do"_s,
                                  u"Datum mora biti jednak ili veći od pretdodnog!"_s};
    return std::nullopt;
}

core::Result<std::vector<LoccoStatementLine>>
SelectLoccoDrives(core::SyLibClsDataBase &db, int year, const LoccoStatementCriteria &criteria)
{
    const QString table = LoccoTableName(year);
    if (table.isEmpty())
        return core::Failure{LoccoReadFailed, u"Radna godina %1 nije valjana."_s.arg(year)};
    // The text ends in an open WHERE; each optional condition brings its own trailing AND, and the
    // date condition, which is added in every case, closes it. Values must be appended to params
    // in the order of their question marks.
    QString sql = u"SELECT * FROM "_s + table + u" WHERE "_s;
    QVariantList params;
    if (criteria.employee) {
        sql += u"LOCC_ZAP = ? AND "_s;
        params << *criteria.employee;
    }
    if (criteria.vehicle) {
        sql += u"LOCC_VPS = ? AND "_s;
        // The code is bound through boundKey at width 80, the same as in PreviousDriveOf; the two
        // have to agree to find the same vehicle's drives.
        params << core::boundKey(*criteria.vehicle, 80);
    }
    // Up to the day after, so a stored time of day cannot drop the last day.
    sql += u"LOCC_DAT >= ? AND LOCC_DAT < ? ORDER BY LOCC_ZAP,LOCC_VPS,LOCC_DAT,AUTOID"_s;
    // For 1 to 31 March the bounds are 1 March 00:00 and 1 April 00:00, so a drive stored as 31
    // March 14:30 is kept and one at 1 April 00:00 is not.
    params << QDateTime(criteria.from, QTime(0, 0))
           << QDateTime(criteria.to.addDays(1), QTime(0, 0));
    core::Recordset rs;
    if (!rs.open(db, sql, params))
        return core::recordsetFailure(rs.lastError(), LoccoReadFailed);
    std::vector<LoccoStatementLine> lines;
    // A null time becomes a null QTime, which timeText prints as an empty cell and not as 00:00.
    const auto time = [&rs](const QString &field) {
        const QVariant v = rs.value(field);
        return v.isNull() ? QTime() : v.toDateTime().time();
    };
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        LoccoStatementLine line;
        line.employee = rs.value(u"LOCC_ZAP"_s).toLongLong();
        line.date =
            rs.isNull(u"LOCC_DAT"_s) ? QDate() : rs.value(u"LOCC_DAT"_s).toDateTime().date();
        line.vehicle = rs.text(u"LOCC_VPS"_s);
        line.startKm = rs.value(u"LOCC_PKM"_s).toDouble();
        line.endKm = rs.value(u"LOCC_ZKM"_s).toDouble();
        line.route = rs.text(u"LOCC_REL"_s);
        line.from = time(u"LOCC_VOD"_s);
        line.to = time(u"LOCC_VDO"_s);
        line.hours = rs.value(u"LOCC_BRS"_s).toDouble();
        line.km = rs.value(u"LOCC_UKM"_s).toDouble();
        line.rate = rs.money(u"LOCC_VCG"_s);
        line.amount = rs.money(u"LOCC_IZN"_s);
        line.note = rs.text(u"LOCC_NAP"_s);
        lines.push_back(line);
    }
    return lines;
}

core::Status PrintLoccoAnalytic(report::ReportDocument &doc, core::SyLibClsDataBase &db,
                                const std::vector<LoccoStatementLine> &lines,
                                const LoccoStatementCriteria &criteria)
{
    // Without lines the heading takes the person from the criteria, or 0 when the statement was
    // asked for everyone; for 0 no name is looked up.
    qint64 person = lines.empty() ? criteria.employee.value_or(0) : lines.front().employee;
    QString name;
    // Every page of a person begins with the person's heading.
    const QMetaObject::Connection pages = QObject::connect(
        &doc, &report::ReportDocument::pageBegin, &doc,
        [&doc, &person, &name, &criteria] { heading(doc, person, name, criteria); });
    // Each return after the connect goes through here: the slot refers to local variables, and a
    // page begun after this function returns would read them when they no longer exist.
    const auto done = [&pages](core::Status status) {
        QObject::disconnect(pages);
        return status;
    };
    if (lines.empty()) {
        if (person != 0) {
            const auto found = personName(db, person);
            if (!found)
                return done(found.failure());
            name = found.value();
        }
        doc.startDoc();
        return done({});
    }
    bool started = false;
    for (std::size_t i = 0; i < lines.size();) {
        person = lines[i].employee;
        // The name is read before the page is begun. A failure here for a later person returns
        // with the earlier sections already in the document.
        const auto found = personName(db, person);
        if (!found)
            return done(found.failure());
        name = found.value();
        if (!started) {
            started = true;
            doc.startDoc();
        } else {
            doc.newPage();
        }
        double kmSum = 0;
        core::Money amountSum;
        doc.setTableBorder(report::ReportBorderAll);
        for (; i < lines.size() && lines[i].employee == person; ++i) {
            const LoccoStatementLine &l = lines[i];
            kmSum += l.km;
            // The sum is checked at each drive, so an overflow stops the printing in the middle of
            // a section, with the rows before it already laid out.
            if (const auto sum = core::Money::checkedSum(std::array{amountSum, l.amount}))
                amountSum = *sum;
            else
                return done(core::amountTooLarge(u"Zbroj naknada locco vožnje"_s));
            const QStringList cells = {dayText(l.date),
                                       cell(l.vehicle),
                                       number(l.startKm, u"###,##0"),
                                       number(l.endKm, u"###,##0"),
                                       cell(l.route),
                                       timeText(l.from),
                                       timeText(l.to),
                                       number(l.hours, u"##0.00"),
                                       number(l.km, u"###,##0"),
                                       amount(l.rate),
                                       amount(l.amount),
                                       cell(l.note)};
            doc.setTableBorder(report::ReportBorderAll);
            doc.setFontSize(8);
            doc.addTableRow(LineFormat, QString(), cells.join(u'|'));
        }
        doc.setTableBorder(report::ReportBorderAll);
        doc.setFontSize(8);
        // The 68% is the width of the first eight columns (7+12+8+8+15+6+6+6), which puts the
        // kilometre sum under the kilometres and the amount under the amounts; the rate and note
        // cells stay empty.
        doc.addTableRow(u"<68%|^6%|^6%|>10%|>10%"_s, QString(),
                        u"UKUPNO|"_s + number(kmSum, u"###,###,##0") + u"||"_s + amount(amountSum) +
                            u"|"_s);
        doc.paragraph(u" "_s);
        doc.paragraph(u" "_s);
        doc.setTableBorder(report::ReportBorderNone);
        // The text ends in a bar, which fills the third column with an empty cell.
        doc.addTableRow(u"<30%|<30%|<40%"_s, QString(),
                        u"Obračunao:______________________________|"
                        u"Odobrio:______________________________|"_s);
    }
    return done({});
}

void PrintLoccoSynthetic(report::ReportDocument &doc, const LoccoStatementCriteria &criteria)
{
    // The title is drawn directly because centredLine would switch the border off, and this line
    // needs one below it. The document is not started here, so the caller has to do that first.
    doc.setTableBorder(report::ReportBorderBottom);
    doc.setFontSize(14);
    doc.addTableRow(u"^100%"_s, QString(), u"OBRAČUN LOCCO VOŽNJE (sintetika)"_s);
    centredLine(doc, dayText(criteria.from) + u" - "_s + dayText(criteria.to), 10);
    doc.paragraph(u" "_s);
    doc.setTableBorder(report::ReportBorderAll);
    doc.setFontSize(8);
    doc.addTableRow(u"<32%|^16%|^13%|^13%|^13%|^13%"_s, QString(),
                    u"OSOBA|SATI|DNEVNICE|PUTNI TROŠKOVI|OSTALI TROŠKOVI|UKUPNI TROŠKOVI"_s);
}

} // namespace zorvu::travel
