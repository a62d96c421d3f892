#pragma once

#include "companyopening.h"
#include "fieldproblem.h"
#include "recordset.h"
#include "result.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

namespace zorvu::core {

class SyLibClsCompany;

// What a company list that was not written says; a failed write's own text (the file, a full
// disk) follows on the lines below it.
inline const QString RecentListNotSavedText = QStringLiteral("Popis firmi nije spremljen!");

// The company list Recents.dat of a list folder (found without regard to case; the
// exact-case path when there is none yet). Read and written by SyLibClsCompany.
QString recentsFilePath(const QString &folder);
// The name of the list's back-up of `date`: "Recents20241231.dat".
QString recentsBackupName(const QDate &date);

// The list recordset of the company choice: an in-memory set of the nine text fields
// TMP_RECENT_NAZ (80 characters), _PATH (125), _PROVIDER (20), _DATASOURCE (125),
// _INITCATALOG (80), _USERNAME (40), _PASSWORD (40), _ARHIVA (1) and _DEF (1), with one row
// per named entry of `entries` in their order, each value cut to its field, on the first row.
// Fails when the set cannot be made; the detail names the set's own error.
[[nodiscard]] Result<std::unique_ptr<Recordset>>
recentListRecordset(const std::vector<CompanyEntry> &entries);
// The list entry of the list recordset's current row.
CompanyEntry recentEntryAt(const Recordset &list);

// Every value of the list `company` holds is one line of Recents.dat: the refusal of the
// first one that cannot be (checkLineValue, labelled with its file key).
[[nodiscard]] Status checkRecentValues(const SyLibClsCompany &company);
// Writes the list held by `company` to Recents.dat in `folder` (with the day's back-up).
// A value the file cannot hold on its line (checkLineValue) is refused with the reason and
// nothing is written; a list that cannot be written is RecentListNotSavedText above the
// written file's failure, and the list file stays as it was.
[[nodiscard]] Status writeRecentList(SyLibClsCompany &company, const QString &folder);
// Gives `company` every row of the list recordset, whatever its filter, in its sort, and
// writes it as writeRecentList does.
[[nodiscard]] Status saveRecentList(SyLibClsCompany &company, const Recordset &list,
                                    const QString &folder);
// Reads the list of `folder` into `company`, appends the company's own entry and writes the
// list back. A list file that exists but cannot be read is never written over: that is a
// failure ("Popis firmi nije spremljen!"), and `company` then holds the new entry alone.
[[nodiscard]] Status appendToRecentList(SyLibClsCompany &company, const QString &folder);
// The refusal to write the list of `folder` over a file that could not be read.
Failure unreadRecentList(const QString &folder);

// The last entry named `name` in the list of `folder` (a new entry is appended, so of several
// of one name the last is the newest); nothing when none is. Fails when the list cannot be
// read (the file named).
[[nodiscard]] Result<std::optional<CompanyEntry>> lastRecentEntryNamed(const QString &folder,
                                                                       const QString &name);

// The checks of a list entry typed as `name` before it goes into the list recordset: a name
// (as stored: cut to its field, trailing blanks dropped) that another row already has, in
// either tab, is refused, since a look-up by name would open the wrong company. `self` is the
// bookmark of the row being changed, 0 for a new row. An empty name is not checked.
Validation validateRecentEntry(const QString &name, const Recordset &list,
                               Recordset::Bookmark self);

} // namespace zorvu::core
