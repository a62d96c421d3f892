#include "documenttext.h"

#include "reportdocument.h"
#include "textconversion.h"

#include <core/engine/tabledef.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common::sy_util {

namespace {

QString trimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

QString unitReplacement(const QString &code, const BusinessUnitLookup &lookup,
                        const std::function<QString(const BusinessUnit &)> &pick)
{
    if (!lookup)
        return QString();
    const LookupResult<BusinessUnit> found = lookup(PadRight(code, 4));
    if (!found.ran)
        return QString();
    return found.row ? pick(*found.row) : code;
}

} // namespace

QString BusinessUnitAddressText(const BusinessUnit &unit)
{
    return unit.PJED_NAZ + u',' + unit.PJED_ULI + trimRight(u' ' + unit.PJED_KBR)
           + unit.PJED_KBRADD.trimmed() + u',' + unit.PJED_PTT + trimRight(u' ' + unit.PJED_MJE);
}

QString ReplaceUnitAddressPlaceholder(const QString &text, const QString &code,
                                      const BusinessUnitLookup &lookup)
{
    static const QString placeholder = u"&PJED_NAZ&"_s;
    if (!text.contains(placeholder))
        return text;
    QString out = text;
    return out.replace(placeholder, unitReplacement(code, lookup, &BusinessUnitAddressText));
}

QString ReplaceUnitSignatoryPlaceholder(const QString &text, const QString &code,
                                        const BusinessUnitLookup &lookup)
{
    static const QString placeholder = u"&PJED_POTPISNIK&"_s;
    if (!text.contains(placeholder))
        return text;
    QString out = text;
    return out.replace(placeholder,
                       unitReplacement(code, lookup, [](const BusinessUnit &u) {
                           return u.PJED_POTPISNIK;
                       }));
}

QString ReplaceUserNamePlaceholder(const QString &text, const QString &login,
                                   const std::function<QString(const QString &)> &displayName)
{
    static const QString placeholder = u"&SUSR_NAZ&"_s;
    if (!text.contains(placeholder))
        return text;
    QString out = text;
    return out.replace(placeholder, displayName ? displayName(login) : u"Korisnik"_s);
}

QString ReplaceUserSignaturePlaceholder(const QString &text, const QString &login,
                                        const TextLookup &lookup)
{
    static const QString placeholder = u"&SUSR_POTPIS&"_s;
    if (!text.contains(placeholder))
        return text;
    QString replacement;
    if (lookup) {
        const LookupResult<QString> found = lookup(PadRight(login, 20));
        if (found.ran)
            replacement = found.row ? *found.row : login;
    }
    QString out = text;
    return out.replace(placeholder, replacement);
}

LookupResult<QString> UserSignatureFromDatabase(QSqlDatabase &db, const QString &paddedLogin)
{
    QSqlQuery q(db);
    if (!q.prepare(u"SELECT SUSR_LOG,SUSR_POTPIS FROM SUSR WHERE SUSR_LOG = ?"_s))
        return {false, std::nullopt};
    // Stored logins carry no trailing blanks: the padded key is bound as they are stored.
    q.addBindValue(core::boundKey(paddedLogin, 20));
    if (!q.exec())
        return {false, std::nullopt};
    if (!q.next())
        return {true, std::nullopt};
    return {true, q.value(1).isNull() ? QString() : q.value(1).toString()};
}

void PrintTableRow(ReportDocument &doc, const QString &columnFormat, const QString &texts,
                   const QString &fontSizes)
{
    const QStringList columns = SplitQuoted(columnFormat, u"|"_s);
    if (columns.isEmpty())
        return;
    const QStringList cells = SplitQuoted(texts, u"|"_s);
    const QStringList sizes = SplitQuoted(fontSizes, u"|"_s);
    const double unit = std::round(doc.bodyWidth() / 100.0 * 100.0) / 100.0;

    const int savedBorder = doc.tableBorder();
    doc.setTableBorder(ReportBorderNone);
    doc.startTable();
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, 1);
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        QString width = columns.at(c).trimmed();
        int align = ReportAlignLeftMiddle;
        if (width.startsWith(u'<') || width.startsWith(u'>') || width.startsWith(u'^')) {
            if (width.startsWith(u'>'))
                align = ReportAlignRightMiddle;
            else if (width.startsWith(u'^'))
                align = ReportAlignCenterMiddle;
            width.remove(0, 1);
        }
        width.remove(u'%');
        const double percent = width.trimmed().toDouble();
        const int col = c + 1;
        doc.setTableCell(ReportTableSetting::ColWidth, 0, col, QString::number(percent * unit));
        doc.setTableCell(ReportTableSetting::Align, 1, col, align);
        if (c < sizes.size() && sizes.at(c).trimmed().toDouble() > 0)
            doc.setTableCell(ReportTableSetting::FontSize, 1, col, sizes.at(c).trimmed().toDouble());
        if (c < cells.size())
            doc.setTableCell(ReportTableSetting::Text, 1, col, cells.at(c));
    }
    doc.endTable();
    doc.setTableBorder(savedBorder);
}

} // namespace zorvu::common::sy_util
