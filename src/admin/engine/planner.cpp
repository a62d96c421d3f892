/*
 * Loads one week of a planner table into an in-memory grid of 24 hour rows by 7 day columns and
 * writes single cells back. fill makes the grid, reads the rows from Monday to Sunday and keeps a
 * snapshot of each stored row it shows. save and remove reopen one row through openCell, which
 * refuses when the row's presence differs from the snapshot, then write or delete against that
 * snapshot and carry the outcome into the grid. A fill must have succeeded first, since without a
 * grid openCell refuses every cell. The free functions give the table name, week number and labels
 * these steps rely on.
 */
#include "planner.h"

#include <schema/engine/documentkindrow.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/fieldtype.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>

#include <QCryptographicHash>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString ReadFailedText = u"Rokovnik nije pročitan."_s;
const QString SaveFailedText = u"Događaj nije spremljen."_s;
const QString DeleteFailedText = u"Događaj nije obrisan."_s;

// Days count from 1 here, so Monday is TMP_DAY1 and Sunday TMP_DAY7; plannerPrintRows joins the
// same names by itself and must change together with this.
QString dayField(int day)
{
    return u"TMP_DAY"_s + QString::number(day);
}

QString colorField(int day)
{
    return u"TMP_BCK"_s + QString::number(day);
}

// Fixed width with the year first, so comparing the texts in SQL also compares the days:
// "20240318" comes before "20240324".
QString yyyymmdd(const QDate &date)
{
    return date.toString(u"yyyyMMdd"_s);
}

// Table names are built by plannerTableName only; anything else never reaches a statement.
bool plannerTableNameSound(const QString &table)
{
    // A table name cannot be bound as a parameter and is joined into the SQL text, so it has to
    // match this pattern first: a capital letter, then capitals, digits or underscores.
    static const QRegularExpression sound(u"^[A-Z][A-Z0-9_]*$"_s);
    return sound.match(table).hasMatch();
}

core::Failure unsoundTable(const QString &table, const QString &userText)
{
    return core::Failure{userText, u"planner table name refused: "_s + table};
}

} // namespace

PlannerSettings readPlannerSettings(core::SyLibClsDataBase &db, const PlannerSettings &kept)
{
    const core::Result<schema::DocumentKindRow> row =
        schema::DocumentKindRow::read(db, PlannerKind);
    if (!row)
        return kept;
    // An absent row is not a failure: it resets the settings to zeros, so that shownRowHeight
    // gives 580, while a failed read above keeps the earlier values.
    if (!row.value().isStored())
        return {};
    return {row.value().number(u"DOBR_CHPZU"_s), row.value().number(u"DOBR_CHKZT"_s)};
}

QString plannerTableName(const QString &login, bool shared)
{
    if (shared)
        return PlannerKind;
    const QString upper = login.trimmed().toUpper();
    static const QRegularExpression plain(u"^[A-Z0-9_]*$"_s);
    if (plain.match(upper).hasMatch())
        return PlannerKind + upper;
    // Folding works per UTF-16 unit, so "ana.k" becomes "ANA_K" and a character outside the basic
    // plane becomes two underscores.
    QString folded;
    for (const QChar c : upper) {
        switch (c.unicode()) {
        case u'Č':
        case u'Ć':
            folded += u'C';
            break;
        case u'Ž':
            folded += u'Z';
            break;
        case u'Š':
            folded += u'S';
            break;
        case u'Đ':
            folded += u'D';
            break;
        default:
            folded += (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ? c : u'_';
        }
    }
    // The digest is taken of the login before folding. "ŽIGA" and "ŽIGÁ" fold differently, but
    // "A.B" and "A-B" both fold to "A_B", and a digest of the folded text would give them the same
    // suffix.
    const QByteArray digest = QCryptographicHash::hash(upper.toUtf8(), QCryptographicHash::Sha1);
    return PlannerKind + folded + u'_' + QString::fromLatin1(digest.toHex().left(6)).toUpper();
}

int plannerWeekNumber(const QDate &date)
{
    // Adding the weekday of 1 January fills up the first, partial week. For 18.03.2024, day 78 of
    // a year that began on a Monday, (78 - 1 + 1 - 1) / 7 + 1 = 12. In 2023, begun on a Sunday, 2
    // January already gives (2 - 1 + 7 - 1) / 7 + 1 = 2.
    const int firstWeekday = QDate(date.year(), 1, 1).dayOfWeek(); // 1 Monday .. 7 Sunday
    return (date.dayOfYear() - 1 + firstWeekday - 1) / 7 + 1;
}

QDate plannerMonday(const QDate &date)
{
    // Monday moves by 0 days and Sunday by -6, so 24.03.2024 gives 18.03.2024.
    return date.addDays(1 - date.dayOfWeek());
}

QStringList plannerDayHeadings(const QDate &monday)
{
    static const QStringList names{u"Pon"_s, u"Uto"_s, u"Sri"_s, u"Čet"_s,
                                   u"Pet"_s, u"Sub"_s, u"Ned"_s};
    QStringList headings;
    for (int day = 0; day < PlannerDays; ++day)
        headings << names.at(day) + u"\r\n"_s + monday.addDays(day).toString(u"dd.MM.yyyy"_s);
    return headings;
}

QString plannerWeekLine(const QDate &date)
{
    const QDate monday = plannerMonday(date);
    // The number comes from the date itself, not from its Monday, so a week across New Year has
    // two: 30.12.2024 gives 53 and 01.01.2025 gives 1.
    return u"Tjedan:%1 / %2 - %3"_s.arg(plannerWeekNumber(date))
        .arg(monday.toString(u"dd.MM.yyyy"_s), monday.addDays(6).toString(u"dd.MM.yyyy"_s));
}

QString plannerHourLabel(int hour)
{
    // The padding matters beyond looks: this text is what SROK_SAT is compared with and stored as,
    // so hour 9 must be "09:00".
    return u"%1:00"_s.arg(hour, 2, 10, QChar(u'0'));
}

std::unique_ptr<core::Recordset> crTmpRokovnik()
{
    using core::FieldType::Integer;
    using core::FieldType::Text;
    auto set = std::make_unique<core::Recordset>();
    // From here on the first failing call stops all later ones, so lastError below still describes
    // that failure.
    bool made = set->appendField(u"TMP_SAT"_s, Text, 5);
    for (int day = 1; day <= PlannerDays; ++day)
        made = made && set->appendField(dayField(day), Text, 255);
    for (int day = 1; day <= PlannerDays; ++day)
        made = made && set->appendField(colorField(day), Integer);
    made = made && set->openInMemory();
    // Rows are added in hour order, which lets the rest of the code find an hour by its position
    // alone.
    for (int hour = 0; made && hour < PlannerHours; ++hour) {
        made = set->addNew() && set->setValue(u"TMP_SAT"_s, plannerHourLabel(hour));
        for (int day = 1; made && day <= PlannerDays; ++day)
            made = set->setValue(dayField(day), QString()) &&
                   set->setValue(colorField(day), PlannerWhite);
        made = made && set->update();
    }
    if (!made) {
        if (core::AppServices::exists() && core::app().ErrorLog)
            core::app().ErrorLog->Log(0, set->lastError().description, core::programTitle(),
                                      QString(), u"crTmpRokovnik"_s, QString(), false);
        return nullptr;
    }
    set->moveFirst();
    return set;
}

core::Status PlannerWeek::fill(core::SyLibClsDataBase &db, const QString &table, const QDate &date)
{
    if (!plannerTableNameSound(table))
        return unsoundTable(table, ReadFailedText);
    const QDate monday = plannerMonday(date);
    // Filled as a local set, so the grid on show is not touched while rows are still being read.
    std::unique_ptr<core::Recordset> workSet = crTmpRokovnik();
    if (!workSet)
        return core::Failure{ReadFailedText, u"the week work set could not be made"_s};
    core::Recordset rows;
    if (!rows.open(db,
                   u"SELECT * FROM "_s + table +
                       u" WHERE SROK_DAT >= ? AND SROK_DAT <= ? ORDER BY SROK_SAT,SROK_DAT"_s,
                   {yyyymmdd(monday), yyyymmdd(monday.addDays(6))}))
        return core::recordsetFailure(rows.lastError(), ReadFailedText);

    m_asRead.fill(std::nullopt);
    for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext()) {
        const QString hourText = rows.text(u"SROK_SAT"_s);
        // Only an exact label counts: "9:00" or "24:00" leaves -1 and the row is skipped. openCell
        // looks rows up by the same label.
        int hour = -1;
        for (int h = 0; h < PlannerHours; ++h)
            if (plannerHourLabel(h) == hourText)
                hour = h;
        const QDate day = QDate::fromString(rows.text(u"SROK_DAT"_s), u"yyyyMMdd"_s);
        const qint64 offset = day.isValid() ? monday.daysTo(day) : -1;
        if (hour < 0 || offset < 0 || offset >= PlannerDays)
            continue;
        // Positions and day fields count from 1, the hour and the offset from 0: Wednesday at
        // 08:00 has offset 2 and goes to TMP_DAY3 in position 9.
        const int dayNo = int(offset) + 1;
        if (!workSet->setAbsolutePosition(hour + 1) ||
            !workSet->setValue(dayField(dayNo), rows.text(u"SROK_TXT"_s)) ||
            !workSet->setValue(colorField(dayNo), rows.value(u"SROK_BCK"_s).toInt()) ||
            !workSet->update())
            return core::Failure{ReadFailedText, workSet->lastError().description};
        // A later row of the same day and hour replaces the snapshot as well as the shown text, so
        // the two stay a pair.
        asRead(dayNo, hour) = rows.snapshot();
    }
    workSet->moveFirst();
    // Set together after the last row, so that table, Monday and grid describe the same week.
    m_table = table;
    m_monday = monday;
    m_workSet = std::move(workSet);
    return {};
}

core::Result<std::unique_ptr<core::Recordset>>
PlannerWeek::openCell(core::SyLibClsDataBase &db, int day, int hour, const QString &failText)
{
    // The range check also protects asRead, whose index runs from 0 to (7 - 1) * 24 + 23 = 167;
    // callers must pass through here before using it.
    if (!m_workSet || day < 1 || day > PlannerDays || hour < 0 || hour >= PlannerHours)
        return core::Failure{failText, u"no such planner cell"_s};
    if (!plannerTableNameSound(m_table))
        return unsoundTable(m_table, failText);
    auto cell = std::make_unique<core::Recordset>();
    if (!cell->open(db, u"SELECT * FROM "_s + m_table + u" WHERE SROK_DAT = ? AND SROK_SAT = ?"_s,
                    {yyyymmdd(m_monday.addDays(day - 1)), plannerHourLabel(hour)},
                    core::LockType::Optimistic))
        return core::recordsetFailure(cell->lastError(), failText);
    cell->moveFirst();
    // A row where the week showed none was written by another user meanwhile; none where the
    // week showed one, deleted.
    const bool found = !cell->isEOF();
    if (found != asRead(day, hour).has_value())
        return core::Failure{found ? core::RowChangedText : core::RowDeletedText,
                             u"planner cell changed by another user"_s};
    // The set may be empty here, when neither the week nor the table has a row; save then adds one
    // and remove has nothing to delete.
    return cell;
}

core::Status PlannerWeek::save(core::SyLibClsDataBase &db, int day, int hour, const QString &text,
                               int color, const QString &login)
{
    auto opened = openCell(db, day, hour, SaveFailedText);
    if (!opened)
        return opened.failure();
    core::Recordset &cell = *opened.value();
    // A reference into m_asRead, so the assignment after the write renews the week's own snapshot.
    std::optional<core::RowSnapshot> &read = asRead(day, hour);
    const bool found = read.has_value();
    // Day and hour are set only on a new row; an existing one keeps its key. The snapshot goes to
    // updateAsRead because the row may have changed since the week was read, even though it still
    // exists.
    const bool written =
        (found
             ? cell.edit()
             : cell.addNew() && cell.setValue(u"SROK_DAT"_s, yyyymmdd(m_monday.addDays(day - 1))) &&
                   cell.setValue(u"SROK_SAT"_s, plannerHourLabel(hour))) &&
        cell.setValue(u"SROK_TXT"_s, text) && cell.setValue(u"SROK_BCK"_s, color) &&
        cell.setValue(u"SROK_USR"_s, login.trimmed()) &&
        (found ? cell.updateAsRead(*read) : cell.update());
    if (!written) {
        // Taken before cancelUpdate, which works on the same recordset and could replace the
        // error.
        const core::RecordsetError error = cell.lastError();
        cell.cancelUpdate();
        return core::recordsetFailure(error, SaveFailedText);
    }
    // Without the new snapshot a second save of this cell would be checked against the values from
    // before the first.
    read = cell.snapshot();
    showCell(day, hour, text, color);
    return {};
}

core::Status PlannerWeek::remove(core::SyLibClsDataBase &db, int day, int hour)
{
    auto opened = openCell(db, day, hour, DeleteFailedText);
    if (!opened)
        return opened.failure();
    std::optional<core::RowSnapshot> &read = asRead(day, hour);
    if (read && !opened.value()->deleteAsRead(*read))
        return core::recordsetFailure(opened.value()->lastError(), DeleteFailedText);
    // Forgetting the snapshot makes the next save of this cell add a row instead of looking for
    // the deleted one.
    read.reset();
    showCell(day, hour, QString(), PlannerWhite);
    return {};
}

QString PlannerWeek::cellText(int day, int hour) const
{
    if (!m_workSet || hour < 0 || hour >= m_workSet->viewRowCount())
        return {};
    // valueAt takes the row counted from 0 and leaves the current row alone, unlike
    // setAbsolutePosition in showCell.
    const QVariant v = m_workSet->valueAt(hour, m_workSet->fieldIndex(dayField(day)));
    return v.isNull() ? QString() : v.toString();
}

int PlannerWeek::cellColor(int day, int hour) const
{
    if (!m_workSet || hour < 0 || hour >= m_workSet->viewRowCount())
        return PlannerWhite;
    // A null colour reads as white, not as 0, which would be black.
    const QVariant v = m_workSet->valueAt(hour, m_workSet->fieldIndex(colorField(day)));
    return v.isNull() ? PlannerWhite : v.toInt();
}

void PlannerWeek::showCell(int day, int hour, const QString &text, int color)
{
    if (!m_workSet || day < 1 || day > PlannerDays)
        return;
    // Writing a cell moves the current row, so the position is remembered and put back afterwards.
    const int current = m_workSet->absolutePosition();
    if (m_workSet->setAbsolutePosition(hour + 1)) {
        // A failure here only drops the pending edit and is not reported: in save and remove the
        // stored row has already been written by then.
        if (!m_workSet->setValue(dayField(day), text) ||
            !m_workSet->setValue(colorField(day), color) || !m_workSet->update())
            m_workSet->cancelUpdate();
    }
    if (current > 0)
        m_workSet->setAbsolutePosition(current);
}

} // namespace zorvu::admin
