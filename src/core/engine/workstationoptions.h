#pragma once

#include "result.h"

#include <QString>
#include <QVariant>

#include <cstdint>

namespace zorvu::core {

// The workstation options of Options.dat, one field per stored key, with the values that
// hold before the file is read. Names follow the stored keys ("Ispis_MarginLeft" is
// OptIspisMarginLeft).
struct WorkstationOptions
{
    QString OptCurDir;
    std::int16_t OptStyle = 1;
    std::int16_t OptStyleInit = 1;
    std::int16_t OptColorSheme = 0;
    std::int16_t OptVlmp = 0;
    std::int16_t OptTbar = 1;
    std::int16_t OptLbar = 1;
    std::int16_t OptTableExist = 1;
    std::int16_t OptTableStructure = 0;
    std::int16_t OptFilterText = 0;
    std::int16_t OptShowStyle = 1;
    std::int32_t OptUnosBackcolor = 255 + 255 * 256 + 180 * 65536; // RGB(255, 255, 180), stored BGR
    std::int16_t OptUnosDatum = 1;
    std::int16_t OptUnosAutoComplete = 0;
    std::int16_t OptUnosViewBrSif = 1;
    std::int32_t OptTdbgridRowheight = 380;
    std::int16_t OptTdbgridWraptext = 0;
    QString OptShutdownCmd;
    QString OptEmailUserName;
    QString OptEmailUserEmail;
    QString OptEmailUserSignature;
    QString OptEmailServerSmtp;
    std::int16_t OptEmailServerPort = 25;
    QString OptEmailServerUsername;
    QString OptEmailServerPassword;
    std::int16_t OptEmailServerAut = 0;
    std::int16_t OptEmailServerSsl = 0;
    std::int16_t OptGoogleGmailApiInd = 0;
    QString OptNaps2Profil;
    QString OptNaps2Driver;
    std::int16_t OptPregledniciViewXml = 0;
    std::int16_t OptPregledniciViewPdf = 0;
    QString OptIspisPrinter;
    std::int32_t OptIspisMarginLeft = 580;
    std::int32_t OptIspisMarginRight = 380;
    std::int32_t OptIspisMarginTop = 1100;
    std::int32_t OptIspisMarginBottom = 900;
    std::int16_t OptIspisPenWidth = 0;
    std::int16_t OptIspisBorderPage = 0;
    std::int16_t OptIspisBorderHeader = 8;
    std::int16_t OptIspisBorderDetails = 0;
    std::int16_t OptIspisCodepage = 0;
    std::int32_t OptIspisSpacing = 100;
    std::int16_t OptIspisZoomMode = 0;
    std::int32_t OptIspisZoom = 100;
    std::int16_t OptIspisExportPdf = 0;
    QString OptIspisFont = QStringLiteral("Arial");
    std::int32_t OptIspisDatumListe = 0;
    std::int32_t OptIspisBarcodeX = 0;
    std::int32_t OptIspisAbeceda = 0;
    std::int32_t OptIspisCreateXls = 0;
    std::int16_t OptIspisXlsVerzija = 12;
    std::int16_t OptNzpObrazac = 0;
    std::int16_t OptNzpPapir = 0;
    std::int16_t OptNzpBianco = 0;
    std::int32_t OptNzpMarginTop = 0;
    std::int32_t OptNzpMarginLeft = 0;
    QString OptNzpPrinter;
    std::int16_t OptDokIspUpo = 0;
    QString OptUgoDefjedrac;
    QString OptUgoDefisprac;
    QString OptUgoDefnzp;
    QString OptKalDefispfin;
    QString OptPreDefispfin;
    QString OptOtpDefisprac;
    QString OptOtpDefisprnl;
    QString OptOtpDefisppis;
    QString OptRacDefispfin;
    QString OptRacDefisprnl;
    QString OptPosDefispfin;
    QString OptPosDbla;
    QString OptPosDsto;
    std::int32_t OptPosFormT = 0;
    std::int32_t OptPosFormL = 0;
    std::int32_t OptPosFormW = 0;
    std::int32_t OptPosFormH = 0;
    QString OptPisDefisprac;
    QString OptPisDefispotp;
    QString OptTrgLabPri;
    QString OptRnlDefisprac;
    std::int16_t OptSprBKopija = 1;
    std::int16_t OptSrnBKopija = 1;
    std::int16_t OptSrnIspcij = 1;
    std::int16_t OptSpnBKopija = 1;
    std::int16_t OptTrgDefArtFind = 22;
    std::int32_t OptBcxW = 0;
    std::int32_t OptBcxH = 0;
    float OptBcxF = 0;
    std::int16_t OptBcxFld = 0;
    std::int32_t OptAppTop = 0;
    std::int32_t OptAppLeft = 0;
    std::int32_t OptAppWidth = 0;
    std::int32_t OptAppHeight = 0;
    // Outside services: seconds a request may take, and a CA file trusted beside the system's
    // store (empty: the system store only).
    std::int32_t OptHttpTimeout = 60;
    QString OptHttpCafile;
    // The public page whose answer shows that the internet can be reached (the CIS test), and
    // the software maker's OIB sent as the special purpose of business premises (empty: none).
    QString OptCisInternetTestUrl = QStringLiteral("https://www.google.com/");
    QString OptFisSpecNamjOib;

    // Program-wide values that the load resets with the options.
    double ListWidthFactor = 1;
    int GridStyleValue = 0;
};

// Generic access by the option's name ("OptIspisMarginLeft", the stored key with "Opt" before
// it and without "_", any case): int for integers, QString for texts, double for reals;
// invalid for an unknown name.
QVariant optionValue(const WorkstationOptions &options, const QString &name);
// Assigns a value converted to the option's type. False, nothing changed, for an unknown
// name or a value that does not convert (or does not fit).
bool setOptionValue(WorkstationOptions &options, const QString &name, const QVariant &value);

// The path of Options.dat in the program folder (found without regard to case).
QString optionsFilePath(const QString &programFolder);

// What a write of the options that failed says first.
inline const QString OptionsNotSavedText = QStringLiteral("Postavke nisu spremljene.");

namespace sy_util {

// Resets every option to its default, reads Options.dat of `programFolder` key by key and
// applies the load's corrections. A missing or unreadable file gives the defaults; `read`,
// when given, receives the failed read (the file named) or success.
WorkstationOptions LoadOptions(const QString &programFolder, Status *read = nullptr);

// The file holds the mail password: both writers below leave it owner-only (0600).

// Writes one option, by its stored key (any case), from `options`; the key is written in
// upper case when it is new. The signature keeps its line breaks as "|"; every other text
// refuses a line break (checkLineValue), and a refused value writes nothing. Fails for an
// unknown key or a file that cannot be read or written ("Postavke nisu spremljene.").
[[nodiscard]] Status WriteOption(const WorkstationOptions &options, const QString &key,
                                 const QString &programFolder);

// Writes the keys the user-options editor owns (CurDir to Ispis_Abeceda, in the editor's
// order), as that editor does when the user confirms: all or, when one value is refused, none.
[[nodiscard]] Status WriteEditorOptions(const WorkstationOptions &options,
                                        const QString &programFolder);

} // namespace sy_util

} // namespace zorvu::core
