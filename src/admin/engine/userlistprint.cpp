/*
 * Reads the users from the database as display strings and prints them as a list with a heading on
 * each page. readUserListLines turns codes and flags into text, and BuildUserListDocument writes
 * one row for each line. The heading is not written by that loop: it is drawn by userListPageTop
 * whenever the document signals a new page, so the signal has to be connected before the document
 * starts.
 */
#include "userlistprint.h"

#include <codelists/engine/sy_array.h>

#include <report/engine/reportdocument.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

// The password column of old lists is left out; the login takes its width.
const QString UserListColumns = u"<60%|<20%|5%|5%|5%|5%"_s;

// A flag that was never set stays blank, to tell it from a refusal. Just 1 gives "D"; other
// numbers, such as 0 or 2, give "N".
QString flagText(const QVariant &value)
{
    if (value.isNull() || value.toString().isEmpty())
        return {};
    return value.toInt() == 1 ? u"D"_s : u"N"_s;
}

// This runs from the page signal, which can come while a detail row is being added. The border in
// force is therefore kept and put back at the end, or the rows after a page break would take the
// heading's border.
void userListPageTop(report::ReportDocument &doc, int headerBorder)
{
    const int border = doc.tableBorder();
    doc.setTableBorder(report::ReportBorderNone);
    doc.startTable();
    doc.setTableCell(report::ReportTableSetting::Rows, 0, 0, 1);
    doc.setTableCell(report::ReportTableSetting::Cols, 0, 0, 1);
    doc.setTableCell(report::ReportTableSetting::ColWidth, 0, 1, u"100%"_s);
    doc.setTableCell(report::ReportTableSetting::Text, 1, 1, u"Korisnici"_s);
    doc.endTable();
    doc.paragraph(u" "_s);
    doc.setTableBorder(headerBorder);
    // The heading uses the same column widths as the detail rows, which keeps the two aligned.
    doc.addTableRow(UserListColumns, u"Korisničko ime|Tip|C|P|B|Akt"_s, QString());
    doc.setTableBorder(border);
}

} // namespace

core::Result<std::vector<UserListLine>> readUserListLines(core::SyLibClsDataBase &db)
{
    core::Recordset rows;
    if (!rows.open(db,
                   u"SELECT SUSR_LOG, SUSR_TYP, SUSR_PRR, SUSR_PRW, SUSR_PRD, SUSR_AKT FROM SUSR "
                   "ORDER BY SUSR_LOG"_s))
        return core::recordsetFailure(rows.lastError(), u"Otvaranje baze podataka nije uspjelo!"_s);
    const codelists::CodeListArray types = codelists::sy_array::UserTypeList();
    std::vector<UserListLine> lines;
    for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext()) {
        const QVariant type = rows.value(u"SUSR_TYP"_s);
        // A null type counts as position 0 and prints the first entry of the type list. A number
        // outside the list prints as empty text instead of indexing past its end.
        const int position = type.isNull() ? 0 : type.toInt();
        const QVariant inactive = rows.value(u"SUSR_AKT"_s);
        lines.push_back(
            {rows.text(u"SUSR_LOG"_s),
             position >= 0 && position < types.rowCount() ? types.text(position) : QString(),
             flagText(rows.value(u"SUSR_PRR"_s)), flagText(rows.value(u"SUSR_PRW"_s)),
             flagText(rows.value(u"SUSR_PRD"_s)),
             !inactive.isNull() && inactive.toInt() == 1 ? u"-"_s : QString()});
    }
    return lines;
}

void BuildUserListDocument(report::ReportDocument &doc, const std::vector<UserListLine> &lines,
                           int headerBorder, int detailBorder)
{
    // Connected before startDoc so that the first page can get its heading as well. The border is
    // captured by value, the document by reference.
    const QMetaObject::Connection top =
        QObject::connect(&doc, &report::ReportDocument::pageBegin, &doc,
                         [&doc, headerBorder] { userListPageTop(doc, headerBorder); });
    doc.startDoc();
    for (const UserListLine &line : lines) {
        // An abort leaves the loop only, so endDoc and the disconnect below still run.
        if (doc.isAborted())
            break;
        doc.setTableBorder(detailBorder);
        doc.addTableRow(
            UserListColumns, QString(),
            QStringList{line.login, line.type, line.read, line.write, line.del, line.inactive}.join(
                u'|'));
        doc.setTableBorder(report::ReportBorderNone);
    }
    doc.endDoc();
    // Without this, a later list built on the same document object would draw this heading again
    // on its pages.
    QObject::disconnect(top);
}

} // namespace zorvu::admin
