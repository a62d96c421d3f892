/*
 * Carries print-form templates between the editor's PrintTemplate and the DOBR rows, and composes
 * the texts and margins a kind starts with. On the way in, a stored row is laid over a fallback
 * template. On the way out, a template becomes a list of column values, which is set on a row and
 * then written inside a transaction. Both saving functions share the header columns and the
 * mapping of failures to one user message. Values are set before the row is written, and the
 * commit comes last, so an early return leaves the company's transaction uncommitted.
 */
#include "printtemplates.h"

#include "settingsfailures.h"

#include <schema/engine/documentkindrow.h>

#include <core/engine/recordset.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString TemplateNotSaved = u"Obrazac nije spremljen."_s;
const QString LineEnd = u"\r\n"_s;

// The two messages about a row changed or deleted meanwhile pass through, because they tell the
// user more than the general text. For other failures only the user text is replaced in a copy, so
// the technical detail survives.
core::Failure templateFailure(const core::Failure &failure)
{
    if (failure.userText == core::RowChangedText || failure.userText == core::RowDeletedText)
        return failure;
    core::Failure own = failure;
    own.userText = TemplateNotSaved;
    return own;
}

// The columns of the page settings and the header, which every save writes.
QList<QPair<QString, QVariant>> headerValues(const PrintTemplate &t)
{
    // updateAllTemplateHeaders writes this same list into the row of each trade kind. A column
    // that belongs to one kind alone, such as the body or the picture path, must therefore stay
    // out of it and be added in saveTemplate.
    return {
        {u"DOBR_DEFOBR"_s, t.variant},
        {u"DOBR_MARGINTOP"_s, t.marginTop},
        {u"DOBR_MARGINBOTTOM"_s, t.marginBottom},
        {u"DOBR_MARGINLEFT"_s, t.marginLeft},
        {u"DOBR_MARGINRIGHT"_s, t.marginRight},
        {u"DOBR_FONTNAME"_s, t.fontName},
        {u"DOBR_FONTSIZE"_s, t.fontSize},
        {u"DOBR_NASDOKSKR"_s, t.printedShort},
        {u"DOBR_CHANV"_s, t.exportSwitch},
        {u"DOBR_CODZAKNJ"_s, t.postingCode},
        {u"DOBR_CODZAPLA"_s, t.paymentCode},
        {u"DOBR_HRTF"_s, t.header},
        {u"DOBR_HRTFW"_s, t.headerWidth},
        {u"DOBR_HRTFH"_s, t.headerHeight},
        {u"DOBR_HRTF2"_s, t.header2},
        {u"DOBR_HRTFW2"_s, t.header2Width},
        {u"DOBR_HRTFH2"_s, t.header2Height},
    };
}

// Stops at the first column the row refuses, leaving the earlier ones set, so callers pass a row
// they can discard. The detail names column and value, for example "DOBR.DOBR_MARGINTOP: 720".
core::Status setValues(schema::DocumentKindRow &row, const QList<QPair<QString, QVariant>> &values)
{
    for (const auto &[column, value] : values)
        if (!row.setValue(column, value))
            return core::Failure{TemplateNotSaved,
                                 u"DOBR."_s + column + u": "_s + value.toString()};
    return core::Status::success();
}

// Updates the kind's picture row or adds one. It opens no transaction itself and relies on the one
// saveTemplate holds on this connection.
core::Status writePicture(core::SyLibClsDataBase &imageDb, const QString &kind,
                          const TemplatePicture &picture, const QDateTime &now)
{
    // The two widths belong together: the five characters of "DOBR:" and a kind of up to 20 make
    // 25.
    const QString key = core::boundKey(u"DOBR:"_s + core::boundKey(kind, 20), 25);
    core::Recordset rs;
    if (!rs.open(imageDb, u"SELECT * FROM DIMG WHERE DIMG_ART = ? ORDER BY DIMG_ART,AUTOID"_s,
                 {key}, core::LockType::Optimistic))
        return core::recordsetFailure(rs.lastError(), TemplateNotSaved);
    // The query sorts by AUTOID, so if several rows share the key, the one with the lowest AUTOID
    // is updated and the others stay as they are.
    const bool found = rs.recordCount() > 0 && rs.moveFirst();
    // Must be taken before the first setValue below, while the recordset still holds the values as
    // read; updateAsRead needs them.
    const core::RowSnapshot asRead = found ? rs.snapshot() : core::RowSnapshot();
    if (!found && (!rs.addNew() || !rs.setValue(u"DIMG_ART"_s, u"DOBR:"_s + kind.trimmed())))
        return core::recordsetFailure(rs.lastError(), TemplateNotSaved);
    // The stamp is text that sorts by time: 18 March 2024, 14:05:09 becomes "20240318140509". The
    // length is the count of bytes in the picture, not of its path.
    const QList<QPair<QString, QVariant>> values = {
        {u"DIMG_POZ"_s, 1},
        {u"DIMG_PUT"_s, picture.path},
        {u"DIMG_TIMESTAMP"_s, now.toString(u"yyyyMMddHHmmss"_s)},
        {u"DIMG_LEN"_s, qint64(picture.bytes.size())},
        {u"DIMG_IMG"_s, picture.bytes},
    };
    for (const auto &[field, value] : values)
        if (!rs.setValue(field, value))
            return core::recordsetFailure(rs.lastError(), TemplateNotSaved);
    if (!(found ? rs.updateAsRead(asRead) : rs.update()))
        return core::recordsetFailure(rs.lastError(), TemplateNotSaved);
    return core::Status::success();
}

} // namespace

const QStringList &templateKinds()
{
    static const QStringList kinds = {
        u"OTP"_s, u"RAC"_s, u"PON"_s,    u"PRN"_s,    u"PNL"_s,      u"OTC"_s,
        u"RCN"_s, u"NAR"_s, u"UPT"_s,    u"ZPI"_s,    u"UPR"_s,      u"KPR"_s,
        u"SPR"_s, u"SRN"_s, u"ZAKZAK"_s, u"ZAKNAR"_s, u"MLJEPROM"_s,
    };
    return kinds;
}

PrintTemplate emptyTemplate(double top, double bottom, double left, double right,
                            const QString &font)
{
    PrintTemplate t;
    t.marginTop = top;
    t.marginBottom = bottom;
    t.marginLeft = left;
    t.marginRight = right;
    t.fontName = font;
    return t;
}

// The row overwrites all fields but the font name, so that is the only thing `fallback` can
// contribute. A margin stored as 0 stays 0 and does not take the fallback's.
PrintTemplate templateOfRow(const schema::DocumentKindRow &row, const PrintTemplate &fallback,
                            const std::function<bool(const QString &)> &isFont)
{
    PrintTemplate t = fallback;
    t.type = row.number(u"DOBR_TIP"_s);
    t.variant = row.number(u"DOBR_DEFOBR"_s);
    t.marginTop = row.real(u"DOBR_MARGINTOP"_s);
    t.marginBottom = row.real(u"DOBR_MARGINBOTTOM"_s);
    t.marginLeft = row.real(u"DOBR_MARGINLEFT"_s);
    t.marginRight = row.real(u"DOBR_MARGINRIGHT"_s);
    // `isFont` is tested before it is called, since calling an empty std::function throws; without
    // one the fallback's font stays.
    if (const QString font = row.text(u"DOBR_FONTNAME"_s); isFont && isFont(font))
        t.fontName = font;
    t.fontSize = row.real(u"DOBR_FONTSIZE"_s) > 0 ? row.real(u"DOBR_FONTSIZE"_s) : 10;
    t.printedShort = row.number(u"DOBR_NASDOKSKR"_s);
    t.exportSwitch = row.number(u"DOBR_CHANV"_s);
    t.postingCode = row.number(u"DOBR_CODZAKNJ"_s);
    t.paymentCode = row.number(u"DOBR_CODZAPLA"_s);
    t.memorandum = row.number(u"DOBR_MEMORANDUM"_s);
    t.header = row.text(u"DOBR_HRTF"_s).trimmed();
    t.headerWidth = row.real(u"DOBR_HRTFW"_s);
    t.headerHeight = row.real(u"DOBR_HRTFH"_s);
    t.header2 = row.text(u"DOBR_HRTF2"_s).trimmed();
    t.header2Width = row.real(u"DOBR_HRTFW2"_s);
    t.header2Height = row.real(u"DOBR_HRTFH2"_s);
    t.body = row.text(u"DOBR_BRTF"_s).trimmed();
    t.bodyWidth = row.real(u"DOBR_BRTFW"_s);
    t.bodyHeight = row.real(u"DOBR_BRTFH"_s);
    t.footer = row.text(u"DOBR_FRTF"_s).trimmed();
    t.footerWidth = row.real(u"DOBR_FRTFW"_s);
    t.footerHeight = row.real(u"DOBR_FRTFH"_s);
    t.picturePath = row.text(u"DOBR_MEMOPICTURE"_s);
    return t;
}

QString defaultHeaderText(const core::SyLibClsCompany &c)
{
    // The name line is added without a test, so an empty name leaves a bare line end at the top.
    QString text = c.CompanyNaz.trimmed() + LineEnd;
    // Only the test trims; the value is appended with its own spaces.
    const auto line = [&text](const QString &value) {
        if (!value.trimmed().isEmpty())
            text += value + LineEnd;
    };
    line(c.CompanyOpi);
    line(c.CompanyUli);
    // Either part is enough for the line, and the space depends on the postcode: "10000" and
    // "Zagreb" give "10000 Zagreb", while a place alone gives "Zagreb".
    if (!c.CompanyPtt.trimmed().isEmpty() || !c.CompanyMje.trimmed().isEmpty())
        text += c.CompanyPtt + (c.CompanyPtt.trimmed().isEmpty() ? QString() : u" "_s) +
                c.CompanyMje + LineEnd;
    if (!c.CompanyOib.trimmed().isEmpty())
        text += u"OIB:"_s + c.CompanyOib + LineEnd;
    // Both numbers share one line, as in "Tel:123 Fax:456". The space after the telephone is added
    // even when no fax follows.
    QString phones;
    if (!c.CompanyTel.trimmed().isEmpty())
        phones += u"Tel:"_s + c.CompanyTel.trimmed() + u' ';
    if (!c.CompanyFax.trimmed().isEmpty())
        phones += u"Fax:"_s + c.CompanyFax.trimmed();
    if (!phones.isEmpty())
        text += phones + LineEnd;
    if (!c.CompanyBan.trimmed().isEmpty())
        text += u"Banka:"_s + c.CompanyBan + LineEnd;
    if (!c.CompanyIban.trimmed().isEmpty())
        text += u"IBAN:"_s + c.CompanyIban + LineEnd;
    return text;
}

// The code is trimmed first, so padding does not matter. A kind without a text of its own gets an
// empty string.
QString defaultBodyText(const QString &kindCode)
{
    const QString kind = kindCode.trimmed();
    // The trailing underscore is needed because `signed` is a C++ keyword.
    const auto signed_ = [](const QString &caption) {
        return LineEnd + caption + u"____________________"_s + LineEnd;
    };
    if (kind == u"OTP"_s || kind == u"OTC"_s)
        return LineEnd + u"Izdao:____________________"_s + QString(5, u'\t') +
               u"Primio:____________________"_s + LineEnd;
    if (kind == u"RAC"_s || kind == u"RCN"_s)
        return signed_(u"Fakturirao:"_s);
    if (kind == u"PON"_s)
        return signed_(u"Ponudu izradio(la):"_s);
    if (kind == u"PRN"_s)
        return signed_(u"Predračun izradio(la):"_s);
    if (kind == u"NAR"_s)
        return signed_(u"Narudžbu izradio(la):"_s);
    if (kind == u"UPT"_s)
        return signed_(u"Upit izradio(la):"_s);
    if (kind == u"KPR"_s)
        return signed_(u"Odjavu izradio(la):"_s);
    return QString();
}

// A missing register key leaves its label with nothing after it, as in "MBS:, ". The text does not
// end with a line end.
QString defaultFooterText(const QString &kindCode, const QString &companyName,
                          const QHash<QString, QString> &keys)
{
    if (kindCode.trimmed() != u"RAC"_s)
        return QString();
    return QString(140, u'_') + LineEnd + companyName + u", "_s + u"Trgovački sud "_s +
           keys.value(u"FIRMASUDREGSUD"_s) + u", "_s + u"MBS:"_s + keys.value(u"FIRMASUDREGMBS"_s) +
           u", "_s + u"Temeljni kapital:"_s + keys.value(u"FIRMASUDREGTKA"_s) + u", "_s +
           u"Članovi uprave društva:"_s + keys.value(u"FIRMASUDREGCUD"_s) + u", "_s;
}

QHash<QString, QString> readRegisterKeys(core::SyLibClsDataBase &db)
{
    QHash<QString, QString> keys;
    core::SqlStatement q(db);
    // A failed query gives the same empty result as a table without such keys.
    if (!q.exec(u"SELECT SCFG_SIFRA, SCFG_VALUE FROM SCFG"_s))
        return keys;
    while (q.next()) {
        const QString key = q.value(0).toString().trimmed().toUpper();
        // Keys are compared trimmed and in upper case, which is the form defaultFooterText looks
        // up. Of duplicates the first one read is kept, and the query sets no order.
        if (key.startsWith(u"FIRMASUDREG"_s) && !keys.contains(key))
            keys.insert(key, q.value(1).toString());
    }
    return keys;
}

// The order is that of emptyTemplate's first four parameters. All are doubles, so a swapped pair
// would still compile.
std::array<double, 4> defaultMargins(const QString &kindCode)
{
    const QString kind = kindCode.trimmed();
    if (kind == u"SPR"_s || kind == u"SRN"_s)
        return {720, 720, 1200, 720};
    return {720, 720, 720, 720};
}

core::Status saveTemplate(core::SyLibClsDataBase &db, schema::DocumentKindRow &row,
                          const PrintTemplate &t, const QString &login,
                          core::SyLibClsDataBase &imageDb,
                          const std::optional<TemplatePicture> &picture, const QDateTime &now)
{
    QSqlDatabase &conn = db.Connection();
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return core::Failure{TemplateNotSaved, u"no transaction"_s};
    // The changes go into a copy, so after a failure the caller's row still holds what the editor
    // read and can be saved again.
    schema::DocumentKindRow written = row;
    QList<QPair<QString, QVariant>> values = {{u"DOBR_TIP"_s, t.type}};
    values += headerValues(t);
    // The path is cut to 120 characters for DOBR only; the DIMG row receives it whole.
    values += {
        {u"DOBR_BRTF"_s, t.body},
        {u"DOBR_BRTFW"_s, t.bodyWidth},
        {u"DOBR_BRTFH"_s, t.bodyHeight},
        {u"DOBR_FRTF"_s, t.footer},
        {u"DOBR_FRTFW"_s, t.footerWidth},
        {u"DOBR_FRTFH"_s, t.footerHeight},
        {u"DOBR_MEMORANDUM"_s, t.memorandum},
        {u"DOBR_MEMOPICTURE"_s, t.picturePath.left(120)},
        {u"DOBR_USR"_s, login},
    };
    if (core::Status set = setValues(written, values); !set)
        return set;
    if (core::Status status = written.write(db); !status)
        return templateFailure(status.failure());
    // An "OTP" row that already exists is left untouched. A new one is written without any values
    // from this template, in the same transaction.
    if (row.kindCode().trimmed() == u"RAC"_s) {
        core::Result<schema::DocumentKindRow> delivery =
            schema::DocumentKindRow::read(db, u"OTP"_s);
        if (!delivery)
            return templateFailure(delivery.failure());
        if (!delivery.value().isStored())
            if (core::Status added = delivery.value().write(db); !added)
                return templateFailure(added.failure());
    }
    // Without a picture DIMG is not touched, so one stored earlier remains.
    if (picture) {
        // The picture's own database, when it is another one, has a transaction of its own,
        // committed just before the company's.
        const bool separate = imageDb.Connection().connectionName() != conn.connectionName();
        // Declared outside the block below so that the guard lives until its commit. It stays
        // empty when both databases use one connection, and the picture then belongs to the
        // company's transaction.
        std::optional<core::TransactionGuard> images;
        if (separate) {
            images.emplace(imageDb.Connection());
            if (!images->isActive())
                return core::Failure{TemplateNotSaved, u"no transaction on DIMG"_s};
        }
        if (core::Status stored = writePicture(imageDb, row.kindCode(), *picture, now); !stored)
            return templateFailure(stored.failure());
        // If this commit fails, the return comes before the company's commit, so the template is
        // not kept either.
        if (images && !images->commit())
            return core::Failure{TemplateNotSaved, imageDb.Connection().lastError().text()};
    }
    if (!transaction.commit())
        return core::Failure{TemplateNotSaved, conn.lastError().text()};
    // Only after the commit does the caller's row take the new values, so the editor's next save
    // starts from what is now stored.
    row = written;
    return core::Status::success();
}

// Each row is read afresh just before it is written, so headers set earlier for single kinds are
// replaced. The user column DOBR_USR is not set here.
core::Status updateAllTemplateHeaders(core::SyLibClsDataBase &db, const PrintTemplate &t)
{
    QSqlDatabase &conn = db.Connection();
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return core::Failure{TemplateNotSaved, u"no transaction"_s};
    for (const QString &kind : templateKinds()) {
        core::Result<schema::DocumentKindRow> row = schema::DocumentKindRow::read(db, kind);
        if (!row)
            return templateFailure(row.failure());
        if (core::Status set = setValues(row.value(), headerValues(t)); !set)
            return set;
        if (core::Status status = row.value().write(db); !status)
            return templateFailure(status.failure());
    }
    // The single commit stands after the loop: a failure at the fifth kind also drops the four
    // written before it.
    if (!transaction.commit())
        return core::Failure{TemplateNotSaved, conn.lastError().text()};
    return core::Status::success();
}

} // namespace zorvu::admin
