#include "recents.h"

#include "appinfo.h"
#include "sylibclscompany.h"
#include "tabledef.h"
#include "textfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

using C = SyLibClsCompany;

// The nine values of an entry, in the order of its lines in the file.
struct RecentField
{
    const char16_t *key;
    QStringList C::*list;
};

const std::array<RecentField, 9> kFields = {{
    {u"COMPANYNAZ", &C::CompanyRecentNaz},
    {u"COMPANYPATH", &C::CompanyRecentPath},
    {u"COMPANYPROVIDER", &C::CompanyRecentProvider},
    {u"COMPANYDATASOURCE", &C::CompanyRecentDataSource},
    {u"COMPANYINITCATALOG", &C::CompanyRecentInitCatalog},
    {u"COMPANYUSERNAME", &C::CompanyRecentUserName},
    {u"COMPANYPASSWORD", &C::CompanyRecentPassword},
    {u"COMPANYARHIVA", &C::CompanyRecentArhiva},
    {u"COMPANYDEF", &C::CompanyRecentDef},
}};
constexpr int kNameField = 0;
constexpr int kDefField = 8;

bool isEntryHeader(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(u"[RECENT"_s, Qt::CaseInsensitive) && t.endsWith(u']');
}

QString valueAt(const QStringList &list, qsizetype i)
{
    return i < list.size() ? list[i] : QString();
}

// The list recordset's fields with the characters each keeps.
struct ListField
{
    const char16_t *name;
    int width;
    QString CompanyEntry::*member;
};

const std::array<ListField, 9> kListFields = {{
    {u"TMP_RECENT_NAZ", 80, &CompanyEntry::naz},
    {u"TMP_RECENT_PATH", 125, &CompanyEntry::path},
    {u"TMP_RECENT_PROVIDER", 20, &CompanyEntry::provider},
    {u"TMP_RECENT_DATASOURCE", 125, &CompanyEntry::dataSource},
    {u"TMP_RECENT_INITCATALOG", 80, &CompanyEntry::initCatalog},
    {u"TMP_RECENT_USERNAME", 40, &CompanyEntry::userName},
    {u"TMP_RECENT_PASSWORD", 40, &CompanyEntry::password},
    {u"TMP_RECENT_ARHIVA", 1, &CompanyEntry::arhiva},
    {u"TMP_RECENT_DEF", 1, &CompanyEntry::def},
}};
constexpr int kListNameWidth = 80;

QString listFieldName(const ListField &f)
{
    return QString::fromUtf16(f.name);
}

} // namespace

Status checkRecentValues(const SyLibClsCompany &company)
{
    for (qsizetype i = 0; i < company.CompanyRecentNaz.size(); ++i)
        for (const RecentField &field : kFields) {
            const QString key = QString::fromUtf16(field.key);
            if (Status checked =
                    checkLineValue(valueAt(company.*field.list, i), LineValue::SingleLine, key);
                !checked)
                return checked;
        }
    return Status::success();
}

Result<std::unique_ptr<Recordset>> recentListRecordset(const std::vector<CompanyEntry> &entries)
{
    auto rs = std::make_unique<Recordset>();
    for (const ListField &f : kListFields)
        rs->appendField(listFieldName(f), FieldType::Text, f.width);
    if (!rs->openInMemory())
        return Failure{QString(), rs->lastError().description};
    for (const CompanyEntry &e : entries) {
        if (e.naz.isEmpty())
            continue;
        bool stored = rs->addNew();
        for (const ListField &f : kListFields)
            stored = stored && rs->setValue(listFieldName(f), (e.*f.member).left(f.width));
        if (!stored || !rs->update()) {
            const QString why = rs->lastError().description;
            rs->cancelUpdate();
            return Failure{QString(), e.naz + u": "_s + why};
        }
    }
    rs->moveFirst();
    return rs;
}

CompanyEntry recentEntryAt(const Recordset &list)
{
    CompanyEntry e;
    for (const ListField &f : kListFields)
        e.*f.member = list.text(listFieldName(f));
    return e;
}

Status writeRecentList(SyLibClsCompany &company, const QString &folder)
{
    if (Status checked = checkRecentValues(company); !checked)
        return checked;
    if (Status written = company.WriteRecentFile(folder); !written)
        return withCause(RecentListNotSavedText, written.failure());
    return Status::success();
}

Status saveRecentList(SyLibClsCompany &company, const Recordset &list, const QString &folder)
{
    const std::unique_ptr<Recordset> all = list.clone();
    all->setSort(list.sort());
    std::vector<CompanyEntry> entries;
    for (all->moveFirst(); !all->isEOF(); all->moveNext())
        entries.push_back(recentEntryAt(*all));
    setCompanyEntries(company, entries);
    return writeRecentList(company, folder);
}

Status appendToRecentList(SyLibClsCompany &company, const QString &folder)
{
    const Status read = company.ReadRecentFile(folder);
    company.AddRecentFile(folder);
    if (!read)
        return withCause(RecentListNotSavedText, read.failure());
    return writeRecentList(company, folder);
}

Failure unreadRecentList(const QString &folder)
{
    const QString file = recentsFilePath(folder);
    return Failure{RecentListNotSavedText + u"\r\n"_s + fileNotReadText(file),
                   file + u": not read, so not written"_s};
}

Result<std::optional<CompanyEntry>> lastRecentEntryNamed(const QString &folder, const QString &name)
{
    SyLibClsCompany list;
    if (Status read = list.ReadRecentFile(folder); !read)
        return read.failure();
    const std::vector<CompanyEntry> entries = companyEntries(list);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->naz == name)
            return std::optional<CompanyEntry>(*it);
    return std::optional<CompanyEntry>();
}

Validation validateRecentEntry(const QString &name, const Recordset &list, Recordset::Bookmark self)
{
    const QString nameField = listFieldName(kListFields[0]);
    // Compared as the row would keep it.
    const QString stored = boundKey(name, kListNameWidth);
    if (stored.isEmpty())
        return std::nullopt;
    const std::unique_ptr<Recordset> all = list.clone();
    for (all->moveFirst(); !all->isEOF(); all->moveNext()) {
        if (all->bookmark() != self && all->text(nameField) == stored)
            return FieldProblem{nameField,
                                u"Firma (konekcija) s tim nazivom već postoji na popisu!"_s, 48};
    }
    return std::nullopt;
}

QString recentsFilePath(const QString &folder)
{
    return findFileCaseBlind(folder, u"Recents.dat"_s);
}

QString recentsBackupName(const QDate &date)
{
    return u"Recents"_s + date.toString(u"yyyyMMdd"_s) + u".dat"_s;
}

// Each entry ends at its COMPANYDEF line or at the next "[RECENTn]" line, so an entry
// that lacks COMPANYDEF never swallows the one after it. A key matches when the line begins
// with its exact letters; the character after the key stands for the equals sign.
Status SyLibClsCompany::ReadRecentFile(const QString &strPath)
{
    clearRecentList();
    const QString file = recentsFilePath(strPath);
    const Result<bool> there = fileIsThere(file);
    if (!there)
        return there.failure();
    if (!there.value())
        return Status::success();
    QStringList lines;
    if (Status read = readLineFile(file, lines); !read)
        return read;

    int position = 0;
    qsizetype i = 0;
    while (i < lines.size()) {
        ++position;
        std::array<QString, 9> entry;
        bool started = false;
        for (; i < lines.size(); ++i) {
            const QString &line = lines[i];
            if (isEntryHeader(line)) {
                if (started)
                    break;
                started = true;
                continue;
            }
            bool tookDef = false;
            for (int f = 0; f < int(kFields.size()); ++f) {
                const QString key = QString::fromUtf16(kFields[f].key);
                if (!line.startsWith(key))
                    continue;
                // Only blanks are trimmed from a value, as the list has always been read.
                entry[f] = trimBlanks(line.mid(key.size() + 1));
                started = true;
                tookDef = f == kDefField;
                break;
            }
            if (tookDef) {
                ++i;
                break;
            }
        }
        if (entry[kNameField].isEmpty())
            continue;
        for (int f = 0; f < int(kFields.size()); ++f) {
            QStringList &list = this->*kFields[f].list;
            while (list.size() < position)
                list.append(QString());
            list[position - 1] = entry[f];
        }
    }
    return Status::success();
}

bool SyLibClsCompany::AddRecentFile(const QString &)
{
    const std::array<QString, 9> own = {CompanyNaz,        CompanyPath,        CompanyProvider,
                                        CompanyDataSource, CompanyInitCatalog, CompanyUserName,
                                        CompanyPassword,   QString(),          QString()};
    qsizetype n = CompanyRecentNaz.size();
    // A list of one nameless element counts as empty: the new entry takes its place.
    if (n == 1 && CompanyRecentNaz[0].isEmpty())
        n = 0;
    for (int f = 0; f < int(kFields.size()); ++f) {
        QStringList &list = this->*kFields[f].list;
        list.resize(n);
        list.append(own[f]);
    }
    return true;
}

Status SyLibClsCompany::WriteRecentFile(const QString &strPath)
{
    // A line break would split the entry and shift every later line of the list.
    if (Status checked = checkRecentValues(*this); !checked)
        return checked;
    QStringList lines;
    for (qsizetype i = 0; i < CompanyRecentNaz.size(); ++i) {
        lines.append(u"[RECENT"_s + QString::number(i + 1) + u']');
        for (const RecentField &field : kFields)
            lines.append(QString::fromUtf16(field.key) + u'=' + valueAt(this->*field.list, i));
    }

    const QString file = recentsFilePath(strPath);
    // At most one back-up a day: the first write of the day keeps the list it replaces. The
    // list and its copies hold server logins: owner-only, whatever rights the old file had.
    const QString backupName = recentsBackupName(today());
    const QString backup = findFileCaseBlind(strPath, backupName);
    // A back-up that cannot be written leaves none under its name, and the list is still
    // written (its own write fails as well when the disk is full).
    // A list that cannot be read whole gives no back-up: a part of it would stand as the day's
    // copy.
    if (QFileInfo::exists(file) && !QFileInfo::exists(backup)) {
        if (const Result<QByteArray> old = readWholeFile(file))
            (void)writeFileAtomically(QDir(strPath).filePath(backupName), old.value(),
                                      FileAccess::OwnerOnly);
    }
    if (Status written = writeLineFile(file, lines, FileAccess::OwnerOnly); !written)
        return written;
    // Copies written before the list was kept owner-only hold the same logins.
    const QDir folder(strPath);
    for (const QString &name :
         folder.entryList({u"Recents*.dat"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        restrictToOwner(folder.filePath(name));
    return Status::success();
}

QString SyLibClsCompany::Company_Recent_Default(const QString &strPath)
{
    // An unread list is an empty one here: no default.
    (void)ReadRecentFile(strPath);
    for (qsizetype i = 0; i < CompanyRecentNaz.size(); ++i) {
        if (valueAt(CompanyRecentDef, i) == u"1"_s)
            return CompanyRecentNaz[i];
    }
    return QString();
}

bool SyLibClsCompany::Company_Recent_Naz_Found(const QString &strPath, const QString &strNaz)
{
    (void)ReadRecentFile(strPath);
    for (const QString &name : std::as_const(CompanyRecentNaz)) {
        if (!name.isEmpty() && name == strNaz)
            return true;
    }
    return false;
}

} // namespace zorvu::core
