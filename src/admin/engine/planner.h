#pragma once

#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// The document kind whose DOBR row holds the planner's settings, and the base of its tables.
inline const QString PlannerKind = QStringLiteral("SROK");
// A grid row's height when the settings give none above 0.
constexpr int PlannerDefaultRowHeight = 580;
// White, the colour of a cell without an entry (BGR).
constexpr int PlannerWhite = 16777215;
// The system's window colour as stored colours name it.
constexpr int PlannerWindowColor = int(0x80000005u);
// Hours a week shows, and its days.
constexpr int PlannerHours = 24;
constexpr int PlannerDays = 7;

// The planner's settings: one planner for every user (DOBR_CHPZU 1) and the grid's row
// height in twips (DOBR_CHKZT, 580 when not above 0).
struct PlannerSettings
{
    int shared = 0;
    int rowHeight = 0;
    int shownRowHeight() const { return rowHeight > 0 ? rowHeight : PlannerDefaultRowHeight; }
};

// Reads the "SROK" row of DOBR: a column that is null reads 0; without a row both are 0. A
// read that fails keeps `kept` (the values read before).
PlannerSettings readPlannerSettings(core::SyLibClsDataBase &db, const PlannerSettings &kept = {});

// The planner table of a login: "SROK" for the shared planner; otherwise "SROK" and the login
// trimmed and in upper case when it holds only A-Z, 0-9 and "_"; any other login has Č, Ć, Ž,
// Š and Đ folded to C, C, Z, S and D, every other character as "_", then "_" and the first six
// hexadecimal digits (upper case) of the SHA-1 of the trimmed upper-case login in UTF-8, so
// no login changes a statement and two logins never share a table.
QString plannerTableName(const QString &login, bool shared);

// The week of `date`: weeks begin on Monday and week 1 is the one that holds 1 January (so
// not the ISO week); the Monday of its week; the headings "Pon" ... "Ned", each with CR LF
// and the day's date; the week line "Tjedan:12 / 18.03.2024 - 24.03.2024".
int plannerWeekNumber(const QDate &date);
QDate plannerMonday(const QDate &date);
QStringList plannerDayHeadings(const QDate &monday);
QString plannerWeekLine(const QDate &date);
// The hour label of a row: "00:00" ... "23:00".
QString plannerHourLabel(int hour);

// The week work set crTmpRokovnik: TMP_SAT, TMP_DAY1..7 and TMP_BCK1..7 (all nullable), its
// 24 rows with their hours, no texts and white colours. A set that cannot be made is logged
// (procedure "crTmpRokovnik") and gives null.
std::unique_ptr<core::Recordset> crTmpRokovnik();

// One week of a planner table: its Monday, the work set the grid shows and, per day and hour,
// the stored row as it was read (what a save checks the row still holds).
class PlannerWeek
{
public:
    const QDate &monday() const { return m_monday; }
    core::Recordset *workSet() const { return m_workSet.get(); }
    const QString &table() const { return m_table; }

    // Reads the week of `date` from `table` (its days bound as yyyymmdd texts). Rows of an
    // hour that is no row's label, or of a day outside the week, are not shown; of several
    // rows of one day and hour the last read shows. A failed read leaves the week as it was.
    core::Status fill(core::SyLibClsDataBase &db, const QString &table, const QDate &date);

    // Saves the cell of day `day` (1 Monday .. 7 Sunday) and `hour` (0 .. 23): its stored row
    // is changed, or one added when the week had none, with the text, the colour and `login`.
    // A row changed or added by another user since the week was read is not written
    // (core::RowChangedText, core::RowDeletedText for one deleted). On success the work set
    // shows the values saved.
    core::Status save(core::SyLibClsDataBase &db, int day, int hour, const QString &text, int color,
                      const QString &login);
    // Deletes the cell's stored row, refused as save is when another user changed it; a
    // cell without a row deletes nothing. On success the cell shows empty and white.
    core::Status remove(core::SyLibClsDataBase &db, int day, int hour);

    // The text and colour the cell shows.
    QString cellText(int day, int hour) const;
    int cellColor(int day, int hour) const;
    // Puts a text and colour into the cell of the work set only (the dialog's answer shown).
    void showCell(int day, int hour, const QString &text, int color);

private:
    // The cell's stored row, opened for writing, while it is there exactly when the week
    // showed it; otherwise a conflict.
    core::Result<std::unique_ptr<core::Recordset>> openCell(core::SyLibClsDataBase &db, int day,
                                                            int hour, const QString &failText);
    std::optional<core::RowSnapshot> &asRead(int day, int hour)
    {
        return m_asRead[size_t((day - 1) * PlannerHours + hour)];
    }

    QString m_table;
    QDate m_monday;
    std::unique_ptr<core::Recordset> m_workSet;
    std::array<std::optional<core::RowSnapshot>, PlannerDays * PlannerHours> m_asRead{};
};

} // namespace zorvu::admin
