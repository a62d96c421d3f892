/*
 * Carries the settings of one workstation between Options.dat in the program folder and the fields
 * of a single struct. One table ties each section and key to a conversion and a pointer to member,
 * and the load, the writers and the access by name all go through it. Loading starts from the
 * struct's defaults, applies the table row by row and then corrects a few empty or out-of-range
 * values. Writing reads the file again, sets one key or the editor's whole list in that document,
 * and saves only when every value was accepted.
 */
#include "workstationoptions.h"

#include "appinfo.h"
#include "inifile.h"
#include "money.h"

#include <QDir>

#include <limits>
#include <optional>
#include <variant>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

using W = WorkstationOptions;

// How a stored text becomes the setting. Int16Into32 reads through the 16-bit conversion
// into a 32-bit setting; RealToInt16 reads a real and keeps its nearest 16-bit integer; Lines
// is a text whose line breaks the file keeps as "|".
enum class Conv { Int16, Int32, Real, Text, Lines, Int16Into32, RealToInt16 };

using Field = std::variant<std::int16_t W::*, std::int32_t W::*, float W::*, QString W::*>;

// One row of the option table. The conversion and the member's type have to agree: applyValue
// takes the member out of the variant with std::get, which throws std::bad_variant_access when,
// say, an Int32 row points at a 16-bit field. A new option needs a field in the struct and a row
// here, plus an entry in kEditorOrder if the editor writes it.
struct OptionDecl
{
    const char16_t *section;
    const char16_t *key;
    Conv conv;
    Field field;
    // Looked at by WriteEditorOptions alone, as a check on its key list; WriteOption writes a row
    // whatever this says.
    bool editorWrites;
};

// The empty u"" joined to section and key turns the plain strings of the table into char16_t ones.
// The last argument fills editorWrites.
#define OPT(section, key, conv, member, editor)                                                    \
    OptionDecl                                                                                     \
    {                                                                                              \
        u"" section, u"" key, Conv::conv, &W::member, editor                                       \
    }

// In the order the load reads them.
const OptionDecl kOptions[] = {
    OPT("OPTIONS", "CurDir", Text, OptCurDir, true),
    OPT("OPTIONS", "Style", Int16, OptStyle, true),
    OPT("OPTIONS", "Style_Init", Int16, OptStyleInit, true),
    OPT("OPTIONS", "ColorSheme", Int16, OptColorSheme, true),
    OPT("OPTIONS", "Vlmp", Int16, OptVlmp, true),
    OPT("OPTIONS", "Tbar", Int16, OptTbar, true),
    OPT("OPTIONS", "Lbar", Int16, OptLbar, true),
    OPT("OPTIONS", "Table_Exist", Int16, OptTableExist, true),
    OPT("OPTIONS", "Table_Structure", Int16, OptTableStructure, true),
    OPT("OPTIONS", "FilterText", Int16, OptFilterText, true),
    OPT("OPTIONS", "ShowStyle", Int16, OptShowStyle, true),
    OPT("OPTIONS", "Unos_Backcolor", Int32, OptUnosBackcolor, true),
    OPT("OPTIONS", "Unos_Datum", Int16, OptUnosDatum, true),
    OPT("OPTIONS", "Unos_AutoComplete", Int16, OptUnosAutoComplete, true),
    OPT("OPTIONS", "Unos_ViewBrSif", Int16, OptUnosViewBrSif, true),
    OPT("OPTIONS", "TDBGRID_ROWHEIGHT", Int32, OptTdbgridRowheight, true),
    OPT("OPTIONS", "TDBGRID_WRAPTEXT", Int16, OptTdbgridWraptext, true),
    OPT("OPTIONS", "Shutdown_Cmd", Text, OptShutdownCmd, true),
    OPT("EMAIL", "Email_User_Name", Text, OptEmailUserName, true),
    OPT("EMAIL", "Email_User_Email", Text, OptEmailUserEmail, true),
    OPT("EMAIL", "Email_User_Signature", Lines, OptEmailUserSignature, true),
    OPT("EMAIL", "Email_Server_Smtp", Text, OptEmailServerSmtp, true),
    OPT("EMAIL", "Email_Server_Port", Int16, OptEmailServerPort, true),
    OPT("EMAIL", "Email_Server_Username", Text, OptEmailServerUsername, true),
    OPT("EMAIL", "Email_Server_Password", Text, OptEmailServerPassword, true),
    OPT("EMAIL", "Email_Server_Aut", Int16, OptEmailServerAut, true),
    OPT("EMAIL", "Email_Server_Ssl", Int16, OptEmailServerSsl, true),
    OPT("OPTIONS", "GoogleGmailApi_Ind", Int16, OptGoogleGmailApiInd, true),
    OPT("OPTIONS", "Naps2_Profil", Text, OptNaps2Profil, true),
    OPT("OPTIONS", "Naps2_Driver", Text, OptNaps2Driver, true),
    OPT("OPTIONS", "Preglednici_ViewXml", Int16, OptPregledniciViewXml, true),
    OPT("OPTIONS", "Preglednici_ViewPdf", Int16, OptPregledniciViewPdf, true),
    OPT("OPTIONS", "Ispis_Printer", Text, OptIspisPrinter, true),
    OPT("OPTIONS", "Ispis_MarginLeft", Int32, OptIspisMarginLeft, true),
    OPT("OPTIONS", "Ispis_MarginRight", Int32, OptIspisMarginRight, true),
    OPT("OPTIONS", "Ispis_MarginTop", Int32, OptIspisMarginTop, true),
    OPT("OPTIONS", "Ispis_MarginBottom", Int32, OptIspisMarginBottom, true),
    OPT("OPTIONS", "Ispis_PenWidth", Int16, OptIspisPenWidth, true),
    OPT("OPTIONS", "Ispis_BorderPage", Int16, OptIspisBorderPage, true),
    OPT("OPTIONS", "Ispis_BorderHeader", Int16, OptIspisBorderHeader, true),
    OPT("OPTIONS", "Ispis_BorderDetails", Int16, OptIspisBorderDetails, true),
    OPT("OPTIONS", "Ispis_Codepage", Int16, OptIspisCodepage, true),
    OPT("OPTIONS", "Ispis_Spacing", Int32, OptIspisSpacing, true),
    OPT("OPTIONS", "Ispis_ZoomMode", Int16, OptIspisZoomMode, true),
    OPT("OPTIONS", "Ispis_Zoom", Int32, OptIspisZoom, true),
    OPT("OPTIONS", "Ispis_ExportPdf", Int16, OptIspisExportPdf, true),
    OPT("OPTIONS", "Ispis_Font", Text, OptIspisFont, true),
    OPT("OPTIONS", "Ispis_DatumListe", Int16Into32, OptIspisDatumListe, true),
    OPT("OPTIONS", "Ispis_BarcodeX", Int16Into32, OptIspisBarcodeX, true),
    OPT("OPTIONS", "Ispis_Abeceda", Int16Into32, OptIspisAbeceda, true),
    OPT("OPTIONS", "Ispis_CreateXls", Int16Into32, OptIspisCreateXls, true),
    OPT("OPTIONS", "Ispis_XlsVerzija", Int16, OptIspisXlsVerzija, true),
    OPT("OPTIONS", "Nzp_Obrazac", Int16, OptNzpObrazac, false),
    OPT("OPTIONS", "Nzp_Papir", Int16, OptNzpPapir, false),
    OPT("OPTIONS", "Nzp_Bianco", Int16, OptNzpBianco, false),
    OPT("OPTIONS", "Nzp_MarginTop", Int32, OptNzpMarginTop, false),
    OPT("OPTIONS", "Nzp_MarginLeft", Int32, OptNzpMarginLeft, false),
    OPT("OPTIONS", "Nzp_Printer", Text, OptNzpPrinter, false),
    OPT("OPTIONS", "Dok_IspUpo", Int16, OptDokIspUpo, false),
    OPT("OPTIONS", "Ugo_Defjedrac", Text, OptUgoDefjedrac, false),
    OPT("OPTIONS", "Ugo_Defisprac", Text, OptUgoDefisprac, false),
    OPT("OPTIONS", "Ugo_Defnzp", Text, OptUgoDefnzp, false),
    OPT("OPTIONS", "Kal_Defispfin", Text, OptKalDefispfin, false),
    OPT("OPTIONS", "Pre_Defispfin", Text, OptPreDefispfin, false),
    OPT("OPTIONS", "Otp_Defisprac", Text, OptOtpDefisprac, false),
    OPT("OPTIONS", "Otp_Defisprnl", Text, OptOtpDefisprnl, false),
    OPT("OPTIONS", "Otp_Defisppis", Text, OptOtpDefisppis, false),
    OPT("OPTIONS", "Rac_Defispfin", Text, OptRacDefispfin, false),
    OPT("OPTIONS", "Rac_Defisprnl", Text, OptRacDefisprnl, false),
    OPT("OPTIONS", "Pos_Defispfin", Text, OptPosDefispfin, false),
    OPT("OPTIONS", "Pos_Dbla", Text, OptPosDbla, false),
    OPT("OPTIONS", "Pos_Dsto", Text, OptPosDsto, false),
    OPT("OPTIONS", "Pos_FormT", Int32, OptPosFormT, false),
    OPT("OPTIONS", "Pos_FormL", Int32, OptPosFormL, false),
    OPT("OPTIONS", "Pos_FormW", Int32, OptPosFormW, false),
    OPT("OPTIONS", "Pos_FormH", Int32, OptPosFormH, false),
    OPT("OPTIONS", "Pis_Defisprac", Text, OptPisDefisprac, false),
    OPT("OPTIONS", "Pis_Defispotp", Text, OptPisDefispotp, false),
    OPT("OPTIONS", "Trg_LabPri", Text, OptTrgLabPri, false),
    OPT("OPTIONS", "Rnl_Defisprac", Text, OptRnlDefisprac, false),
    OPT("OPTIONS", "Spr_BKopija", Int16, OptSprBKopija, false),
    OPT("OPTIONS", "Srn_BKopija", Int16, OptSrnBKopija, false),
    OPT("OPTIONS", "Srn_Ispcij", Int16, OptSrnIspcij, false),
    OPT("OPTIONS", "Spn_BKopija", Int16, OptSpnBKopija, false),
    OPT("OPTIONS", "Trg_DefArtFind", Int16, OptTrgDefArtFind, false),
    OPT("OPTIONS", "Bcx_w", Int32, OptBcxW, false),
    OPT("OPTIONS", "Bcx_h", Int32, OptBcxH, false),
    OPT("OPTIONS", "Bcx_f", Real, OptBcxF, false),
    OPT("OPTIONS", "Bcx_fld", RealToInt16, OptBcxFld, false),
    OPT("OPTIONS", "App_Top", Int32, OptAppTop, false),
    OPT("OPTIONS", "App_Left", Int32, OptAppLeft, false),
    OPT("OPTIONS", "App_Width", Int32, OptAppWidth, false),
    OPT("OPTIONS", "App_Height", Int32, OptAppHeight, false),
    OPT("OPTIONS", "Http_Timeout", Int32, OptHttpTimeout, false),
    OPT("OPTIONS", "Http_CaFile", Text, OptHttpCafile, false),
    OPT("OPTIONS", "Cis_InternetTestUrl", Text, OptCisInternetTestUrl, false),
    OPT("OPTIONS", "Fis_SpecNamjOib", Text, OptFisSpecNamjOib, false),
};

#undef OPT

// Accepts a decimal comma as well as a point: "12,5" becomes "12.5" before it is parsed. A text
// that already has a point keeps its commas, so "1,234.5" does not become a text with two points.
std::optional<Decimal> readNumber(const QString &text)
{
    QString t = text.trimmed();
    if (!t.contains(u'.'))
        t.replace(u',', u'.');
    return Decimal::parse(t);
}

// Nearest integer, halves to the even neighbour; nullopt when empty, not a number or out
// of [lo, hi].
std::optional<std::int64_t> readInteger(const QString &text, std::int64_t lo, std::int64_t hi)
{
    const auto d = readNumber(text);
    if (!d)
        return std::nullopt;
    // The range is tested on the rounded value and in 128 bits, before narrowing. For 16 bits
    // "32767.4" gives 32767 and passes, while "32767.5" goes to its even neighbour 32768 and is
    // refused.
    const __int128 v = d->rounded(0).mantissa();
    if (v < lo || v > hi)
        return std::nullopt;
    return std::int64_t(v);
}

constexpr std::int64_t kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Turns the text of one key into its field. Texts are assigned as they come, even when empty, so
// they replace the default; LoadOptions fills in the folder and the font afterwards. A number that
// does not parse or does not fit leaves the field untouched, which is how the struct's default
// survives an empty or damaged entry.
void applyValue(W &options, const OptionDecl &decl, const QString &text)
{
    switch (decl.conv) {
    case Conv::Text:
        options.*std::get<QString W::*>(decl.field) = text;
        break;
    case Conv::Lines:
        options.*std::get<QString W::*>(decl.field) = barsToLineBreaks(text);
        break;
    case Conv::Int16:
        if (const auto v = readInteger(text, kInt16Min, kInt16Max))
            options.*std::get<std::int16_t W::*>(decl.field) = std::int16_t(*v);
        break;
    case Conv::Int32:
        if (const auto v = readInteger(text, kInt32Min, kInt32Max))
            options.*std::get<std::int32_t W::*>(decl.field) = std::int32_t(*v);
        break;
    // The 16-bit limits apply although the field has 32 bits: a stored 40000 is dropped and the
    // field keeps its value.
    case Conv::Int16Into32:
        if (const auto v = readInteger(text, kInt16Min, kInt16Max))
            options.*std::get<std::int32_t W::*>(decl.field) = std::int32_t(*v);
        break;
    case Conv::Real:
        if (const auto d = readNumber(text)) {
            // Compared as a double first, because converting a double beyond float's range to
            // float is undefined behaviour.
            const double v = d->toDouble();
            if (v >= -std::numeric_limits<float>::max() && v <= std::numeric_limits<float>::max())
                options.*std::get<float W::*>(decl.field) = float(v);
        }
        break;
    case Conv::RealToInt16:
        if (const auto v = readInteger(text, kInt16Min, kInt16Max))
            options.*std::get<std::int16_t W::*>(decl.field) = std::int16_t(*v);
        break;
    }
}

// The reverse of applyValue, chosen by the member's type and not by conv. A Lines text therefore
// comes out with its line breaks still in it, and lineValueOf tells the document to expect them.
QString storedText(const W &options, const OptionDecl &decl)
{
    return std::visit(
        [&](auto member) -> QString {
            const auto &value = options.*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                return value;
            else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>)
                return Decimal::fromFloatShortest(value).normalized().toString();
            else
                return QString::number(value);
        },
        decl.field);
}

// Looks a key up without its section, so keys have to be unique across the sections and without
// regard to case; of two equal ones only the first row would be found.
const OptionDecl *findDecl(const QString &key)
{
    for (const auto &decl : kOptions) {
        if (key.compare(QString::fromUtf16(decl.key), Qt::CaseInsensitive) == 0)
            return &decl;
    }
    return nullptr;
}

// The text the editor writes: CurDir empty when it is the program folder.
QString textToWrite(const W &options, const OptionDecl &decl, const QString &programFolder)
{
    const QString text = storedText(options, decl);
    const QString key = QString::fromUtf16(decl.key);
    // cleanPath works on the text, so "/opt/app/" and "/opt/app" count as the same folder.
    // LoadOptions fills an empty CurDir with the program folder of that run, so the setting
    // follows the program when its folder is moved.
    if (key == u"CurDir"_s && QDir::cleanPath(text) == QDir::cleanPath(programFolder))
        return QString();
    return text;
}

LineValue lineValueOf(const OptionDecl &decl)
{
    return decl.conv == Conv::Lines ? LineValue::MultiLine : LineValue::SingleLine;
}

// Changes the document in memory only; the caller saves it. The section goes in as the table
// spells it and the key in capitals, "Ispis_Zoom" as "ISPIS_ZOOM".
Status setOption(IniDocument &doc, const W &options, const OptionDecl &decl,
                 const QString &programFolder)
{
    return doc.setValue(QString::fromUtf16(decl.section), QString::fromUtf16(decl.key).toUpper(),
                        textToWrite(options, decl, programFolder), lineValueOf(decl));
}

// The keys of the user-options editor in the order it writes them.
const char16_t *const kEditorOrder[] = {
    u"CurDir",
    u"Style",
    u"Style_Init",
    u"ColorSheme",
    u"Vlmp",
    u"Tbar",
    u"Lbar",
    u"Table_Exist",
    u"Table_Structure",
    u"FilterText",
    u"ShowStyle",
    u"Unos_Backcolor",
    u"Unos_Datum",
    u"Unos_AutoComplete",
    u"Unos_ViewBrSif",
    u"TDBGRID_ROWHEIGHT",
    u"TDBGRID_WRAPTEXT",
    u"Shutdown_Cmd",
    u"Email_User_Name",
    u"Email_User_Email",
    u"Email_User_Signature",
    u"Email_Server_Smtp",
    u"Email_Server_Port",
    u"Email_Server_Username",
    u"Email_Server_Password",
    u"Email_Server_Aut",
    u"Email_Server_Ssl",
    u"GoogleGmailApi_Ind",
    u"Naps2_Profil",
    u"Naps2_Driver",
    u"Preglednici_ViewXml",
    u"Preglednici_ViewPdf",
    u"Ispis_ExportPdf",
    u"Ispis_CreateXls",
    u"Ispis_XlsVerzija",
    u"Ispis_Printer",
    u"Ispis_MarginLeft",
    u"Ispis_MarginRight",
    u"Ispis_MarginTop",
    u"Ispis_MarginBottom",
    u"Ispis_PenWidth",
    u"Ispis_BorderPage",
    u"Ispis_BorderHeader",
    u"Ispis_BorderDetails",
    u"Ispis_Font",
    u"Ispis_Codepage",
    u"Ispis_Spacing",
    u"Ispis_ZoomMode",
    u"Ispis_Zoom",
    u"Ispis_DatumListe",
    u"Ispis_BarcodeX",
    u"Ispis_Abeceda",
};

// Matches names in the form of the fields: the key "Ispis_MarginLeft" becomes "OptIspisMarginLeft"
// and is compared without regard to case. Underscores are taken out of the key alone, so a name
// that contains one finds nothing.
const OptionDecl *declOfName(const QString &name)
{
    for (const auto &decl : kOptions) {
        QString normal = u"Opt"_s + QString::fromUtf16(decl.key);
        normal.remove(u'_');
        if (normal.compare(name, Qt::CaseInsensitive) == 0)
            return &decl;
    }
    return nullptr;
}

Failure unsavedOptions(const QString &path, const QString &why)
{
    return Failure{OptionsNotSavedText, path + u": "_s + why};
}

} // namespace

QVariant optionValue(const WorkstationOptions &options, const QString &name)
{
    const OptionDecl *decl = declOfName(name);
    if (!decl)
        return QVariant();
    // The lambda is compiled once for each member type in Field, so if constexpr has to keep each
    // branch to the type it fits. A type added to Field lands in the integer branch unless it gets
    // its own.
    return std::visit(
        [&](auto member) -> QVariant {
            const auto &value = options.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, float>)
                return double(value);
            else
                return int(value);
        },
        decl->field);
}

bool setOptionValue(WorkstationOptions &options, const QString &name, const QVariant &value)
{
    const OptionDecl *decl = declOfName(name);
    if (!decl)
        return false;
    return std::visit(
        [&](auto member) -> bool {
            auto &target = options.*member;
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, QString>) {
                target = value.toString();
                return true;
            } else if constexpr (std::is_same_v<T, float>) {
                bool ok = false;
                const double v = value.toDouble(&ok);
                if (ok)
                    target = float(v);
                return ok;
            } else {
                // Goes through the text so that a value set here is rounded and bounded like one
                // read from the file: 12.5 becomes 12, and 40000 is refused for a 16-bit field but
                // fits a 32-bit one.
                const auto v = readInteger(value.toString(), std::numeric_limits<T>::min(),
                                           std::numeric_limits<T>::max());
                if (v)
                    target = T(*v);
                return v.has_value();
            }
        },
        decl->field);
}

// The load and both writers take the path from here, so they look for the file in the same way.
QString optionsFilePath(const QString &programFolder)
{
    return findFileCaseBlind(programFolder, u"Options.dat"_s);
}

namespace sy_util {

WorkstationOptions LoadOptions(const QString &programFolder, Status *read)
{
    WorkstationOptions options;
    IniDocument doc;
    Status loaded = doc.load(optionsFilePath(programFolder));
    // A failed load does not end the function: the status goes to a caller who asked for it, and
    // the rows and corrections below still run.
    if (read)
        *read = std::move(loaded);
    for (const auto &decl : kOptions)
        applyValue(options, decl,
                   doc.value(QString::fromUtf16(decl.section), QString::fromUtf16(decl.key)));

    // The placeholder is replaced before the test for empty: with the program in "/opt/app",
    // "{App.Path}/data" becomes "/opt/app/data", while an empty CurDir becomes "/opt/app".
    if (options.OptCurDir.contains(u"{App.Path}"_s))
        options.OptCurDir.replace(u"{App.Path}"_s, programFolder);
    if (options.OptCurDir.isEmpty())
        options.OptCurDir = programFolder;
    // Needed although the struct starts with the same font, because an empty stored text has
    // overwritten it by now.
    if (options.OptIspisFont.isEmpty())
        options.OptIspisFont = u"Arial"_s;
    // The struct's own default is 0, so a load that finds no number for this key ends with 1.
    if (options.OptIspisCodepage == 0)
        options.OptIspisCodepage = 1;
    // With no usable number stored the default 380 stays, while a stored 100 or less becomes 360.
    if (options.OptTdbgridRowheight <= 100)
        options.OptTdbgridRowheight = 360;
    // The struct's zeros count as unset here and below, so without usable stored numbers OptBcxW
    // ends as 300, OptBcxH as 100 and OptBcxF as 2.
    if (options.OptBcxW <= 1)
        options.OptBcxW = 300;
    if (options.OptBcxH <= 1)
        options.OptBcxH = 100;
    if (options.OptBcxF <= 0)
        options.OptBcxF = 2;
    if (options.OptBcxFld != 0 && options.OptBcxFld != 1)
        options.OptBcxFld = 0;
    return options;
}

// The value comes from the field in options, so the caller has to set that first, for instance
// with setOptionValue. Other fields changed in options stay unwritten. An unknown key is turned
// away before the file is read.
Status WriteOption(const WorkstationOptions &options, const QString &key,
                   const QString &programFolder)
{
    const OptionDecl *decl = findDecl(key);
    if (!decl)
        return Failure{OptionsNotSavedText, u"unknown option key "_s + key};
    const QString path = optionsFilePath(programFolder);
    IniDocument doc;
    // Every key the file holds comes from this read: one that failed writes nothing.
    if (Status loaded = doc.load(path); !loaded)
        return withCause(OptionsNotSavedText, loaded.failure());
    if (Status set = setOption(doc, options, *decl, programFolder); !set)
        return set;
    if (Status saved = doc.save(path, FileAccess::OwnerOnly); !saved)
        return withCause(OptionsNotSavedText, saved.failure());
    return Status::success();
}

Status WriteEditorOptions(const WorkstationOptions &options, const QString &programFolder)
{
    const QString path = optionsFilePath(programFolder);
    IniDocument doc;
    if (Status loaded = doc.load(path); !loaded)
        return withCause(OptionsNotSavedText, loaded.failure());
    // Every value is checked before the file is written: a refused one leaves it untouched.
    for (const char16_t *key : kEditorOrder) {
        const OptionDecl *decl = findDecl(QString::fromUtf16(key));
        // Keeps the two lists in step: a key missing from the table, or a row not marked for the
        // editor, ends the call before the save. A marked row is written here only if kEditorOrder
        // names it too.
        if (!decl || !decl->editorWrites)
            return unsavedOptions(path, u"unknown option key "_s + QString::fromUtf16(key));
        if (Status set = setOption(doc, options, *decl, programFolder); !set)
            return set;
    }
    if (Status saved = doc.save(path, FileAccess::OwnerOnly); !saved)
        return withCause(OptionsNotSavedText, saved.failure());
    return Status::success();
}

} // namespace sy_util

} // namespace zorvu::core
