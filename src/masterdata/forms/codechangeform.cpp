/*
 * Runs the dialog that changes one register code into another. The constructor shapes a shared
 * layout to the member it is given and fills in the list's current code. On OK the pair is
 * validated, the user confirms, changeCode does the work on the company database, and the list is
 * read again and placed on the new code. The busy flag spans all of this, and finish ends it on
 * success and on failure alike. The form keeps a reference to the member, which must outlive it,
 * while the list is watched through a guarded pointer.
 */
#include "codechangeform.h"

#include "registerlist.h"

#include <masterdata/engine/codechange.h>

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordsetfilter.h>
#include <core/engine/tabledef.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

constexpr int QuestionInfo = 68;
constexpr int Information = 64;

// Built once and shared by all members, so the texts and visibility that differ between them are
// set in the constructor and not here.
const common::FormLayout &codeChangeLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{
        6000,
        3200,
        {
            {.kind = K::Label, .name = u"lbl_krit_oldsif"_s, .caption = u"Stara šifra:"_s, .left = 240, .top = 240, .width = 1500, .height = 285},
            {.kind = K::TextBox, .name = u"tdbt_krit_oldsif"_s, .left = 1800, .top = 200, .width = 3900, .height = 315, .listOrder = 1},
            {.kind = K::Label, .name = u"lbl_krit_newsif"_s, .caption = u"Nova šifra:"_s, .left = 240, .top = 660, .width = 1500, .height = 285},
            {.kind = K::TextBox, .name = u"tdbt_krit_newsif"_s, .left = 1800, .top = 620, .width = 3900, .height = 315, .listOrder = 2},
            {.kind = K::Label, .name = u"lbl_napomena"_s, .caption = u"Napomena:"_s, .left = 240, .top = 1140, .width = 5460, .height = 285},
            {.kind = K::Label, .name = u"lbl_napomena_txt"_s, .caption = u"Ova operacija mijenja šifre samo u datotekama za tekuću poslovnu godinu."_s, .left = 180, .top = 1420, .width = 5640, .height = 285},
            {.kind = K::ProgressBar, .name = u"ProgressBar1"_s, .left = 240, .top = 1860, .width = 5460, .height = 255},
            {.kind = K::Label, .name = u"lbl_progress"_s, .left = 240, .top = 2140, .width = 5460, .height = 285},
            {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 3060, .top = 2580, .width = 1260, .height = 400, .listOrder = 3},
            {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 4440, .top = 2580, .width = 1260, .height = 400},
        }};
    // clang-format on
    return layout;
}

} // namespace

CodeChangeForm::CodeChangeForm(const CodeChangeMember &member, core::Recordset &list,
                               QWidget *parent)
    : WorkForm({.name = member.form, .caption = member.caption}, parent)
    , m_member(member)
    , m_list(&list)
{
    // The controls exist only after the layout is built, so every lookup by name has to follow
    // this call.
    buildLayout(codeChangeLayout());
    control<QLabel>(u"lbl_krit_oldsif"_s)->setText(member.oldLabel);
    control<QLabel>(u"lbl_krit_newsif"_s)->setText(member.newLabel);
    control<QLabel>(u"lbl_napomena"_s)->setVisible(member.note);
    control<QLabel>(u"lbl_napomena_txt"_s)->setVisible(member.note);
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    // Both inputs are held to the key width of the member, so a code longer than the column cannot
    // be typed.
    for (const QString &name : {u"tdbt_krit_oldsif"_s, u"tdbt_krit_newsif"_s})
        control<QLineEdit>(name)->setMaxLength(member.keyWidth);
    control<QLineEdit>(u"tdbt_krit_oldsif"_s)->setText(list.text(member.masterKey));
    control<QProgressBar>(u"ProgressBar1"_s)->setRange(0, 100);
    control<QProgressBar>(u"ProgressBar1"_s)->hide();
    control<QLabel>(u"lbl_progress"_s)->hide();
}

int CodeChangeForm::Form_Init(const CodeChangeMember &member, core::Recordset &list,
                              QWidget *parent)
{
    // The gate ties the dialog to the member's form name, the administrator right and the member's
    // tables. Its table step captures the member by reference, so the gate must not be kept beyond
    // this call.
    const common::FormGate gate{
        .module = member.form,
        .right = [] { return common::sy_util::CheckAdminRight(); },
        .ensureTables = [&member] { return ensureMemberTables(member.tableCodes); },
    };
    return common::openModalForm<CodeChangeForm>(gate, member, list, parent);
}

void CodeChangeForm::onActivate()
{
    focusControl(control<QLineEdit>(u"tdbt_krit_oldsif"_s));
}

void CodeChangeForm::onOk()
{
    // The flag turns away a second OK while the question or the change is still running, and the
    // pointer is null once the list has been destroyed.
    if (m_busy || !m_list)
        return;
    auto *oldInput = control<QLineEdit>(u"tdbt_krit_oldsif"_s);
    auto *newInput = control<QLineEdit>(u"tdbt_krit_newsif"_s);
    const QString oldCode = oldInput->text();
    const QString newCode = newInput->text();
    if (const core::Validation problem = validateCodeChange(m_member, oldCode, newCode)) {
        showProblem(*problem);
        return;
    }
    // The codes are compared as the keys they are bound as, so two spellings of the same key end
    // here, with no question asked and nothing written.
    if (core::boundKey(oldCode, m_member.keyWidth) == core::boundKey(newCode, m_member.keyWidth))
        return;
    // Set before the question, because a message box runs its own event loop. Each way out from
    // here on must clear the flag, or OK stays dead.
    m_busy = true;
    const int answer = core::app().MessageService->MsgBox(
        m_member.question + u"\r\nNastavak operacije?\r\n"_s, QuestionInfo, core::programTitle());
    if (answer != core::ResultYes) {
        m_busy = false;
        return;
    }
    // Taken before the list is read again, as the place to return to when the new code is not
    // found.
    const int remembered = m_list->absolutePosition();
    auto *bar = control<QProgressBar>(u"ProgressBar1"_s);
    auto *label = control<QLabel>(u"lbl_progress"_s);
    bar->setValue(0);
    bar->show();
    label->setText(m_member.masterTable);
    label->show();
    // Lets the bar and label paint before the change blocks the event loop. User input is held
    // back, so no click or key can act on the form halfway.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // The year is 0 when no company is open or its year text cannot be parsed.
    const int year =
        core::AppServices::exists() && core::app().CurrentCompany
            ? core::parseWorkingYear(core::app().CurrentCompany->CompanyGod.trimmed()).value_or(0)
            : 0;
    // A database that did not open is turned into a failure of the same type, so one branch below
    // reports both cases.
    const core::Result<CodeChangeOutcome> changed =
        db ? changeCode(*db, m_member, year, oldCode, newCode)
           : core::Result<CodeChangeOutcome>(core::Failure{u"Promjena šifre nije uspjela!"_s,
                                                           u"Nije otvorena baza podataka firme."_s,
                                                           0, Information});
    if (!changed) {
        report(changed.failure(), u"cmdb_uredu_Click"_s);
        finish();
        return;
    }
    bar->setValue(100);
    label->clear();
    // The code has already been changed at this point, so a failed reread is reported on its own
    // and the result message still follows.
    if (!m_list->requery())
        report(core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             m_list->lastError().description},
               u"cmdb_uredu_Click"_s);
    else
        positionOnCode(newCode, remembered);
    core::app().MessageService->MsgBox(codeChangeResultText(m_member, oldCode, newCode),
                                       Information, core::programTitle());
    oldInput->clear();
    newInput->clear();
    finish();
}

// Puts the form back to rest for the next pair of codes. After a failure the typed codes are still
// in the inputs, since only the successful path clears them.
void CodeChangeForm::finish()
{
    control<QProgressBar>(u"ProgressBar1"_s)->hide();
    control<QLabel>(u"lbl_progress"_s)->hide();
    m_busy = false;
    focusControl(control<QLineEdit>(u"tdbt_krit_oldsif"_s));
}

void CodeChangeForm::positionOnCode(const QString &code, int fallback)
{
    // A key column missing from the list gives a negative index, which skips both searches and
    // leaves only the fallback position.
    const int field = m_list->fieldIndex(m_member.masterKey);
    const QString wanted = core::boundKey(code, m_member.keyWidth);
    if (field >= 0 && m_list->field(field).type == core::FieldType::Text) {
        // Found as the list finds a row (case-blind, without trailing blanks): a list read as
        // needed asks the database instead of reading every row.
        if (m_list->moveFirst() &&
            m_list->find(m_member.masterKey + u" = "_s + core::filterTextLiteral(wanted)))
            return;
    } else {
        // For a key that is not text the rows are compared one by one as text. Rows count from 0
        // but positions from 1, so a match in row 0 sets position 1.
        for (int row = 0; field >= 0 && row < m_list->viewRowCount(); ++row) {
            if (core::rightTrimmed(m_list->valueAt(row, field).toString())
                    .compare(wanted, Qt::CaseInsensitive) == 0) {
                m_list->setAbsolutePosition(row + 1);
                return;
            }
        }
    }
    // A remembered position of 0 or less names no row, so the list then stays where the search
    // left it.
    if (fallback > 0)
        m_list->setAbsolutePosition(fallback);
}

} // namespace zorvu::masterdata
