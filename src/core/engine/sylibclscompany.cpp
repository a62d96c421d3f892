/*
 * Moves one company's texts between memory and its folder's header file, driven by a single table
 * that pairs a section and key with a member of the object. Loading, writing, comparing, checking
 * and closing walk that table, so a key added to it takes part in all of them. A write loads the
 * file first, sets the keys of the chosen sections in memory and then saves the whole document.
 * The section writes store whatever the members hold at that moment, so the object must be filled
 * before one is called.
 */
#include "sylibclscompany.h"

#include "appinfo.h"
#include "inifile.h"

#include <QFileInfo>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHeaderFile = u"Details.stf"_s;

// The result must also serve when the folder has no such file yet, because writeKeys saves to this
// path when it creates the header.
QString headerFilePath(const QString &folder)
{
    return findFileCaseBlind(folder, kHeaderFile);
}

} // namespace

SyLibClsCompany::SyLibClsCompany(Clock clock)
    : m_clock(std::move(clock))
{}

// An empty std::function throws when called, so the clock is tested before use.
QDate SyLibClsCompany::today() const
{
    return m_clock ? m_clock() : QDate::currentDate();
}

// The header file's keys in file order; the read follows the same order.
const std::vector<SyLibClsCompany::HeaderKey> &SyLibClsCompany::headerKeys()
{
    using C = SyLibClsCompany;
    // Built once, on the first call. It holds pointers to members, not values, so one table serves
    // every object.
    static const std::vector<HeaderKey> keys = {
        {u"FIRMA", u"Firma_Naz", &C::CompanyNaz},
        {u"FIRMA", u"Firma_Path", &C::CompanyPath},
        {u"FIRMA", u"Firma_Provider", &C::CompanyProvider},
        {u"FIRMA", u"Firma_DataSource", &C::CompanyDataSource},
        {u"FIRMA", u"Firma_InitCatalog", &C::CompanyInitCatalog},
        {u"FIRMA", u"Firma_UserName", &C::CompanyUserName},
        {u"FIRMA", u"Firma_Password", &C::CompanyPassword},
        {u"FIRMA", u"Firma_Arhiva", &C::m_arhiva},
        {u"FIRMA", u"Firma_Opi", &C::CompanyOpi},
        {u"FIRMA", u"Firma_Uli", &C::CompanyUli},
        {u"FIRMA", u"Firma_Drz", &C::CompanyDrz},
        {u"FIRMA", u"Firma_Ptt", &C::CompanyPtt},
        {u"FIRMA", u"Firma_Mje", &C::CompanyMje},
        {u"FIRMA", u"Firma_Tel", &C::CompanyTel},
        {u"FIRMA", u"Firma_Fax", &C::CompanyFax},
        {u"FIRMA", u"Firma_Ban", &C::CompanyBan},
        {u"FIRMA", u"Firma_Rac", &C::CompanyRac},
        {u"FIRMA", u"Firma_Bic", &C::CompanyBic},
        {u"FIRMA", u"Firma_Iban", &C::CompanyIban},
        {u"FIRMA", u"Firma_Oib", &C::CompanyOib},
        {u"FIRMA", u"Firma_Mbr", &C::CompanyMbr},
        {u"FIRMA", u"Firma_PdvId", &C::CompanyPdvId},
        {u"FIRMA", u"Firma_Sdj", &C::CompanySdj},
        {u"FIRMA", u"Firma_Mail", &C::CompanyMail},
        {u"FIRMA", u"Firma_Web", &C::CompanyWeb},
        {u"FIRMA", u"Firma_Orac", &C::CompanyOrac},
        {u"FIRMA", u"Firma_Pdv", &C::CompanyPdv},
        {u"FIRMA", u"Firma_Npu", &C::CompanyNpu},
        {u"GODINA", u"Godina", &C::CompanyGod},
        {u"GODINA", u"GodinaRazdobljeOd", &C::CompanyGodROd},
        {u"GODINA", u"GodinaRazdobljeDo", &C::CompanyGodRDo},
        {u"RAZDOBLJEKNJIZENJA", u"RazdobljeOd", &C::CompanyROd},
        {u"RAZDOBLJEKNJIZENJA", u"RazdobljeDo", &C::CompanyRDo},
        {u"VERSION", u"Number", &C::CompanyVer},
        {u"BACKUP", u"BckDate", &C::CompanyBckDate},
        {u"BACKUP", u"BckFile", &C::CompanyBckFile},
    };
    return keys;
}

// Writes the keys of the sections named, or of every section when none is, in one pass over
// the file.
Status SyLibClsCompany::writeKeys(const QString &strPath, const QStringList &sections)
{
    const QString file = headerFilePath(strPath);
    IniDocument doc;
    // The keys of the other sections come from this read: one that failed writes nothing.
    if (Status loaded = doc.load(file); !loaded)
        return withCause(HeaderNotWrittenText, loaded.failure());
    // An empty `sections` lets every key through, so a caller with nothing to write must not call
    // this at all. Values change only in the document here; the file is untouched until the save.
    for (const HeaderKey &k : headerKeys()) {
        const QString keySection = QString::fromUtf16(k.section);
        if (!sections.isEmpty() && !sections.contains(keySection))
            continue;
        // A value that would split its line refuses the whole write: the file stays as it was.
        if (Status set = doc.setValue(keySection, QString::fromUtf16(k.key), this->*k.property);
            !set)
            return set;
    }
    // A header that holds a server login is for its owner's eyes only.
    const bool holdsLogin = !doc.value(u"FIRMA"_s, u"Firma_UserName"_s).isEmpty() ||
                            !doc.value(u"FIRMA"_s, u"Firma_Password"_s).isEmpty();
    // The login is looked up in the document, not in the members: a write of [BACKUP] alone still
    // keeps the file owner-only when its [FIRMA] section already holds a user name.
    if (Status saved = doc.save(file, holdsLogin ? FileAccess::OwnerOnly : FileAccess::Default);
        !saved)
        return withCause(HeaderNotWrittenText, saved.failure());
    return Status::success();
}

Status SyLibClsCompany::WriteFirma(const QString &strPath)
{
    return writeKeys(strPath, {});
}

// The posting period lies in another section, so a change of year that moves it too also needs
// WriteFirmaRazdoblje.
Status SyLibClsCompany::WriteFirmaGodina(const QString &strPath)
{
    return writeKeys(strPath, {u"GODINA"_s});
}

Status SyLibClsCompany::WriteFirmaRazdoblje(const QString &strPath)
{
    return writeKeys(strPath, {u"RAZDOBLJEKNJIZENJA"_s});
}

Status SyLibClsCompany::WriteFirmaBackup(const QString &strPath)
{
    return writeKeys(strPath, {u"BACKUP"_s});
}

Status SyLibClsCompany::alignHeaderYearAndPeriod(const QString &strPath)
{
    const QString file = headerFilePath(strPath);
    const Result<bool> there = fileIsThere(file);
    if (!there)
        return withCause(HeaderNotWrittenText, there.failure());
    // A missing header is no error here; GetFirma is the one that creates it.
    if (!there.value())
        return Status::success();
    IniDocument doc;
    if (Status loaded = doc.load(file); !loaded)
        return withCause(HeaderNotWrittenText, loaded.failure());
    // Holds section names, not keys. With Godina 2023 in the file, 2024 in the object and equal
    // periods, it ends as GODINA alone, and the period keys are not rewritten.
    QStringList differing;
    for (const HeaderKey &k : headerKeys()) {
        const QString section = QString::fromUtf16(k.section);
        if ((section == u"GODINA"_s || section == u"RAZDOBLJEKNJIZENJA"_s) &&
            !differing.contains(section) &&
            doc.value(section, QString::fromUtf16(k.key)) != this->*k.property)
            differing << section;
    }
    // The empty case must return here, since writeKeys takes an empty list as every section.
    return differing.isEmpty() ? Status::success() : writeKeys(strPath, differing);
}

Status SyLibClsCompany::checkHeaderValues() const
{
    // Follows table order: with both Firma_Uli and Firma_Web unfit, Firma_Uli is the one reported.
    for (const HeaderKey &k : headerKeys())
        if (Status checked =
                checkLineValue(this->*k.property, LineValue::SingleLine, QString::fromUtf16(k.key));
            !checked)
            return checked;
    return Status::success();
}

Status SyLibClsCompany::GetFirma(const QString &strPath, const QString &strNaz)
{
    const QString file = headerFilePath(strPath);
    // Only a header that is surely missing is made anew.
    const Result<bool> there = fileIsThere(file);
    if (!there)
        return there.failure();
    if (!there.value()) {
        // The year is read once, so all the values below agree. A clock at 14.03.2025 gives
        // 01.01.2025 and 31.12.2025, used for both the business year and the posting period.
        const int year = today().year();
        const QString first = QDate(year, 1, 1).toString(u"dd.MM.yyyy"_s);
        const QString last = QDate(year, 12, 31).toString(u"dd.MM.yyyy"_s);
        CompanyNaz = strNaz;
        CompanyGod = QString::number(year);
        CompanyGodROd = first;
        CompanyROd = first;
        CompanyGodRDo = last;
        CompanyRDo = last;
        if (Status written = WriteFirma(strPath); !written)
            return written;
    }
    IniDocument doc;
    // A header just created is read back the same way as an old one, with its path looked up again
    // now that the file exists.
    if (Status loaded = doc.load(headerFilePath(strPath)); !loaded)
        return loaded;
    CompanyPath = strPath;
    for (const HeaderKey &k : headerKeys()) {
        // The folder actually opened wins over the Firma_Path stored in the file, which may differ
        // after the folder was moved or copied.
        if (k.property == &SyLibClsCompany::CompanyPath)
            continue;
        // A file without Firma_Provider leaves the provider empty; the ACCESS default of a new
        // object does not survive the load.
        this->*k.property = doc.value(QString::fromUtf16(k.section), QString::fromUtf16(k.key));
    }
    // Takes the caller's name, which may differ from the Firma_Naz just read into CompanyNaz.
    CompanyRecentNazOpen = strNaz;
    return Status::success();
}

bool SyLibClsCompany::CloseFirma()
{
    const QString keptName = CompanyRecentNazOpen;
    // The table includes the login and the private archive text, so neither can reach the header
    // of the company opened next.
    for (const HeaderKey &k : headerKeys())
        (this->*k.property).clear();
    CompanyRecentNazOpen = keptName;
    clearRecentList();
    return true;
}

// Element i of each list describes the same entry, so the lists must be emptied together; one left
// out would pair its old elements with new entries.
void SyLibClsCompany::clearRecentList()
{
    for (QStringList *list :
         {&CompanyRecentNaz, &CompanyRecentPath, &CompanyRecentProvider, &CompanyRecentDataSource,
          &CompanyRecentInitCatalog, &CompanyRecentUserName, &CompanyRecentPassword,
          &CompanyRecentArhiva, &CompanyRecentDef})
        list->clear();
}

} // namespace zorvu::core
