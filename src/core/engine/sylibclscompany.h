#pragma once

#include "result.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zorvu::core {

// What a header file write that failed says; the written file's own failure (the file, a full
// disk) follows on the lines below it.
inline const QString HeaderNotWrittenText =
    QStringLiteral("Zapis podataka firme u datoteku Details.stf nije uspio!");

// One company in memory: its identity and address, how its database is reached, its working
// business year and posting period (all texts, dates as "dd.mm.yyyy"), read from and written
// to the company folder's header file Details.stf; and, as a second duty, the company list
// of Recents.dat held as nine parallel lists (element i of each describes entry i).
//
// The company list is 0-based here; an empty list has no elements. A nameless entry that
// stands between named ones is kept as an element with an empty name.
class SyLibClsCompany
{
public:
    using Clock = std::function<QDate()>;

    // `clock` gives today's date (the system date when empty).
    explicit SyLibClsCompany(Clock clock = {});

    QString CompanyPath;
    QString CompanyProvider = QStringLiteral("ACCESS");
    QString CompanyDataSource;
    QString CompanyInitCatalog;
    QString CompanyUserName;
    QString CompanyPassword;
    QString CompanyNaz;
    QString CompanyOpi;
    QString CompanyUli;
    QString CompanyDrz;
    QString CompanyPtt;
    QString CompanyMje;
    QString CompanyOib;
    QString CompanyMbr;
    QString CompanyPdvId;
    QString CompanySdj;
    QString CompanyTel;
    QString CompanyFax;
    QString CompanyBan;
    QString CompanyRac;
    QString CompanyBic;
    QString CompanyIban;
    QString CompanyMail;
    QString CompanyWeb;
    QString CompanyOrac;
    QString CompanyPdv;
    QString CompanyNpu;
    QString CompanyGod;
    QString CompanyGodROd;
    QString CompanyGodRDo;
    QString CompanyROd;
    QString CompanyRDo;
    QString CompanyVer;
    QString CompanyBckDate;
    QString CompanyBckFile;
    QString CompanyRecentNazOpen;

    QStringList CompanyRecentNaz;
    QStringList CompanyRecentPath;
    QStringList CompanyRecentProvider;
    QStringList CompanyRecentDataSource;
    QStringList CompanyRecentInitCatalog;
    QStringList CompanyRecentUserName;
    QStringList CompanyRecentPassword;
    QStringList CompanyRecentArhiva;
    QStringList CompanyRecentDef;

    // Writes every key of Details.stf in `strPath` from the properties, keeping lines the
    // program does not know; the file is written whole and renamed. Every value is one line:
    // one holding a line break, NUL or a character outside Windows-1250 is refused with the
    // reason, and nothing is written. Fails too when the file cannot be read or written
    // (HeaderNotWrittenText, above the written file's own failure); the old file then stays.
    [[nodiscard]] Status WriteFirma(const QString &strPath);
    // The same for the [GODINA], [RAZDOBLJEKNJIZENJA] and [BACKUP] keys only.
    [[nodiscard]] Status WriteFirmaGodina(const QString &strPath);
    [[nodiscard]] Status WriteFirmaRazdoblje(const QString &strPath);
    [[nodiscard]] Status WriteFirmaBackup(const QString &strPath);
    // Puts the [GODINA] and [RAZDOBLJEKNJIZENJA] keys of the header file in `strPath` right
    // where they differ from this object's values, which the settings load takes from the
    // database: a year or period change cut off between its two stores leaves the header on
    // one the database never took. Writes nothing when they agree or the folder holds no header
    // file; fails as WriteFirma does.
    [[nodiscard]] Status alignHeaderYearAndPeriod(const QString &strPath);
    // Whether WriteFirma would take every value: the refusal of the first one that cannot be
    // one line of the header file (checkLineValue, labelled with its key). Writes nothing.
    [[nodiscard]] Status checkHeaderValues() const;
    // Makes the company of folder `strPath` the content of this object, first creating its
    // header file (name `strNaz`, this year from 1 January to 31 December) when it has none.
    // A missing key empties its property. Fails when the file cannot be created, or when it
    // cannot be looked at or read whole (fileIsThere, the file named, fileReadFailure):
    // nothing is written to it then, and the object keeps what it held.
    [[nodiscard]] Status GetFirma(const QString &strPath, const QString &strNaz);
    // Forgets the open company: every text but CompanyRecentNazOpen empty (the provider
    // too) and the company list empty.
    bool CloseFirma();

    // Replaces the company list by the entries of Recents.dat in `strPath`; a missing file
    // gives the empty list. Fails only when the file cannot be looked at or read whole
    // (fileIsThere, the file named, fileReadFailure); the list is empty then.
    [[nodiscard]] Status ReadRecentFile(const QString &strPath);
    // Appends this object's own company, with empty archive and default marks (memory only).
    bool AddRecentFile(const QString &strPath);
    // Writes the list to Recents.dat in `strPath` (ten CR LF lines per entry), after keeping
    // the previous file as Recents<yyyymmdd>.dat when no back-up of today exists. The file is
    // written whole and renamed; it and its back-up are owner-only (0600). Refused, with
    // nothing written, when a value holds a line break, NUL or a character outside
    // Windows-1250 (checkRecentValues); the write's failure (the file, a full disk) when it
    // fails, the previous list file then as it was.
    [[nodiscard]] Status WriteRecentFile(const QString &strPath);
    // The name of the first entry of the list in `strPath` whose default mark is "1"; empty
    // when none is.
    QString Company_Recent_Default(const QString &strPath);
    // True when the list in `strPath` holds an entry named exactly `strNaz` (case counts);
    // an empty name is never found.
    bool Company_Recent_Naz_Found(const QString &strPath, const QString &strNaz);

    // Today's date by this object's clock.
    QDate today() const;

private:
    struct HeaderKey
    {
        const char16_t *section;
        const char16_t *key;
        QString SyLibClsCompany::*property;
    };
    static const std::vector<HeaderKey> &headerKeys();
    Status writeKeys(const QString &strPath, const QStringList &sections);
    void clearRecentList();

    QString m_arhiva; // Firma_Arhiva: read and written back, never used
    Clock m_clock;
};

} // namespace zorvu::core
