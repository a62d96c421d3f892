#pragma once

#include <core/engine/result.h>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace zorvu::core {
class SyLibClsCompany;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::schema {
class DocumentKindRow;
}

namespace zorvu::admin {

// The print-form template of a document kind: the template columns of its DOBR row and the
// letterhead picture kept in DIMG under "DOBR:" and the kind code.

// The seventeen trade kinds "Ažur.sve obrasce" writes, in order.
const QStringList &templateKinds();

// A template as the editor's inputs hold it. The four rich-text parts are RTF texts.
struct PrintTemplate
{
    int type = 0;    // 0 standard, 1 the user's report definition (MURTA.xml)
    int variant = 0; // "Obrazac br. 0" to 3
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;
    QString fontName;
    double fontSize = 10;
    int printedShort = 0; // DOBR_NASDOKSKR
    int exportSwitch = 0; // DOBR_CHANV
    int postingCode = 0;  // DOBR_CODZAKNJ
    int paymentCode = 0;  // DOBR_CODZAPLA
    QString header;
    double headerWidth = 12240;
    double headerHeight = 2160;
    QString header2;
    double header2Width = 0;
    double header2Height = 2160;
    QString body;
    double bodyWidth = 12240;
    double bodyHeight = 1440;
    QString footer;
    double footerWidth = 12240;
    double footerHeight = 1440;
    int memorandum = 0;
    QString picturePath;
};

// The template of a kind without a row: the workstation's margins and font, size 10.
PrintTemplate emptyTemplate(double top, double bottom, double left, double right,
                            const QString &font);
// The template a stored row holds: nulls as 0 (a size of 0 or less as 10), the rich texts
// trimmed; the font only when `isFont` knows it (otherwise `fallback`'s).
PrintTemplate templateOfRow(const schema::DocumentKindRow &row, const PrintTemplate &fallback,
                            const std::function<bool(const QString &)> &isFont);

// The default texts, plain (CR LF between lines, TAB for tabulators). The header: the company's
// name, supplement, street, postcode and place, OIB, telephone and fax, bank and IBAN, each line
// only when it has a value. The body by kind code. The footer of "RAC": 140 underscores, then
// the name and the four court-register values with their labels, each followed by ", ".
QString defaultHeaderText(const core::SyLibClsCompany &company);
QString defaultBodyText(const QString &kindCode);
QString defaultFooterText(const QString &kindCode, const QString &companyName,
                          const QHash<QString, QString> &registerKeys);
// The court-register keys FIRMASUDREG... of SCFG, by key; a missing key is absent.
QHash<QString, QString> readRegisterKeys(core::SyLibClsDataBase &db);

// The margins a kind's "Default" proposes: left 1200 and the rest 720 for "SPR" and "SRN",
// all four 720 otherwise (top, bottom, left, right).
std::array<double, 4> defaultMargins(const QString &kindCode);

// The letterhead picture to store with the template: its file's path and bytes.
struct TemplatePicture
{
    QString path;
    QByteArray bytes;
};

// Saves a kind's template (`row`, as the editor read it; written only while the stored row
// still holds it) with DOBR_USR `login`; for "RAC" adds an empty "OTP" row when there is none;
// with a picture, writes its DIMG row ("DOBR:" + kind, position 1, path, `now` as stamp, length
// and bytes) on `imageDb`. The company's writes go in one transaction, the picture in one of
// its own database inside it, committed just before the company's: a failure before that writes
// nothing ("Obrazac nije spremljen.", or another workstation's change), and `row` is as it was.
core::Status saveTemplate(core::SyLibClsDataBase &db, schema::DocumentKindRow &row,
                          const PrintTemplate &t, const QString &login,
                          core::SyLibClsDataBase &imageDb,
                          const std::optional<TemplatePicture> &picture, const QDateTime &now);

// Writes the variant, margins, font, switches and both header parts with their sizes into the
// rows of every kind of templateKinds(), adding the missing rows; the body, footer, type and
// letterhead stay. One transaction: a failure writes nothing.
core::Status updateAllTemplateHeaders(core::SyLibClsDataBase &db, const PrintTemplate &t);

} // namespace zorvu::admin
