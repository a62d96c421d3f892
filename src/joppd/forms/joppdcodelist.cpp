/*
 * Provides one editor and one list window that serve the JOPPD code lists, with a CodeListMember
 * supplying what differs between them. openCodeList turns the member into a register row through
 * codeListRow, and that row carries a factory which makes a JoppdCodeEditor for the same member.
 * The editor's controls are named after the member's table, and both its constructor and onOk
 * rebuild those names to find them. When a row is added, the code is checked against the stored
 * ones before Pohrani writes it.
 */
#include "joppdcodelist.h"

#include "joppdsession.h"

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// Builds the editor's layout and key settings from the member. The two inputs are bound to the
// member's code and text fields, and the code field is also the record key.
common::RecordEditorSpec codeEditorSpec(const CodeListMember &member)
{
    using K = common::LayoutKind;
    // The lower-case table name goes into the control names: a table "ABC" gives "tdbt_abc_sif"
    // for the code and "tdbt_abc_naz" for the description. The constructor and onOk form the same
    // names, so a change of the pattern has to be made in all three places.
    const QString lower = member.table.toLower();
    // clang-format off
    common::FormLayout layout{11600, 2660, {
        {.kind = K::Label, .name = u"lbl_"_s + lower + u"_sif"_s, .caption = u"Oznaka:"_s, .left = 240, .top = 300, .width = 1200, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_"_s + lower + u"_sif"_s, .left = 1500, .top = 300, .width = 1800, .height = 315, .field = member.codeField(), .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_"_s + lower + u"_naz"_s, .caption = u"Opis:"_s, .left = 240, .top = 720, .width = 1200, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_"_s + lower + u"_naz"_s, .left = 1500, .top = 720, .width = 9800, .height = 315, .field = member.textField(), .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 4400, .top = 1500, .width = 1370, .height = 450, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5830, .top = 1500, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = member.editorForm,
        .widthTwips = 11600,
        .heightTwips = 2660,
        .layout = layout,
        .keyField = member.codeField(),
        .keyWidth = member.numericCode ? 0 : member.codeLength,
    };
}

} // namespace

// The member is copied into m_member because onOk needs it long after the constructor's reference
// may be gone.
JoppdCodeEditor::JoppdCodeEditor(const CodeListMember &member, QWidget *parent)
    : RecordEditor(codeEditorSpec(member), parent)
    , m_member(member)
{
    auto *code = control<QLineEdit>(u"tdbt_"_s + member.table.toLower() + u"_sif"_s);
    code->setMaxLength(member.codeLength);
    // The pattern lets digits through and also accepts an empty text, so an empty code is caught
    // in onOk and not here. The input owns the validator as its parent.
    if (member.digitsOnly)
        code->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), code));
    control<QLineEdit>(u"tdbt_"_s + member.table.toLower() + u"_naz"_s)->setMaxLength(250);
}

// Runs the checks in order of cost: the write right, then the code being filled, then the query
// for a duplicate. Each refusal returns before Pohrani, so the editor stays open with what was
// typed, apart from a duplicate code, which is emptied.
void JoppdCodeEditor::onOk()
{
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    auto *code = control<QLineEdit>(u"tdbt_"_s + m_member.table.toLower() + u"_sif"_s);
    // A code made of blanks alone counts as empty.
    if (code->text().trimmed().isEmpty()) {
        showProblem({code->objectName(), u"Šifra mora biti popunjena!"_s, StyleWarning});
        return;
    }
    // Only a new row can bring in a duplicate. In the other modes the stored row itself would be
    // found under its own code and the save refused.
    if (mode() == common::EditorMode::Add) {
        core::SyLibClsDataBase *db = companyDatabase();
        if (!db)
            return;
        // Two answers are held here: the result tests false when the query failed, and its value
        // tells whether the code was found. A failed query must not pass for a free code, so it
        // ends the save.
        const core::Result<bool> taken = codeTaken(*db, m_member, code->text());
        if (!taken) {
            report(taken.failure(), u"Pohrani"_s);
            return;
        }
        if (taken.value()) {
            say(u"Šifra već postoji u evidenciji!"_s, StyleInfo);
            // The input is cleared and focused so that another code can be typed at once; the
            // description stays.
            code->clear();
            focusControl(code);
            return;
        }
    }
    Pohrani();
}

// Differs from the plain register list just in the caption of the add button, which is replaced
// only if the base window has made such a button.
JoppdCodeList::JoppdCodeList(core::Recordset &list, const masterdata::ListMember &member,
                             QWidget *parent)
    : RegisterList(list, member, parent)
{
    if (auto *add = findChild<QPushButton *>(u"cmdb_sta_add"_s))
        add->setText(u"&Dodaj[F9]"_s);
}

// Describes the list window of a member: its query, its two columns, its menu and the editor to
// open. The database is needed because the query text is made for its engine.
masterdata::ListMember codeListRow(const CodeListMember &member, core::SyLibClsDataBase &db)
{
    return {
        .spec = {.name = member.listForm,
                 .caption = member.caption,
                 .statement = codeListStatement(db, member),
                 .table = member.table,
                 .importKey = member.codeField(),
                 .columns = {masterdata::listColumn(u"Oznaka"_s, member.codeField(), 1400),
                             masterdata::listColumn(u"Opis"_s, member.textField(), 9000)},
                 .popup = {{u"add"_s, u"&Dodaj novi slog [F9]"_s},
                           {u"edit"_s, u"&Ispravi označeni slog [F4]"_s},
                           {u"del"_s, u"&Obriši označeni slog [F8]"_s},
                           {},
                           {u"print"_s, u"&Ispiši [F5]"_s}},
                 .redRowOnDelete = true},
        .tableCodes = {member.tableCode},
        .busyCursor = true,
        .editor = [member](QWidget *parent) -> std::unique_ptr<common::RecordEditor> {
            // The lambda holds its own copy of the member, so an editor can still be made after
            // the caller's member is gone.
            return std::make_unique<JoppdCodeEditor>(member, parent);
        },
    };
}

// Returns -1 when no database can be opened, otherwise the result of the list window.
int openCodeList(const CodeListMember &member)
{
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db) {
        say(u"Otvaranje baze podataka nije uspjelo!"_s, StyleWarning);
        return -1;
    }
    // The row is a local that lives until openRegisterList returns.
    const masterdata::ListMember row = codeListRow(member, *db);
    return masterdata::openRegisterList<JoppdCodeList>(row);
}

} // namespace zorvu::joppd
