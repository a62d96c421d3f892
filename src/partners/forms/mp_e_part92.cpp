/*
 * Changes partner codes, either for one pair typed on the first tab or for many pairs read from a
 * text file on the second. Both routes end in ChangePartnerCode, which takes the codes from the
 * two input boxes of the first tab; a file run fills those boxes pair by pair. A file is first
 * loaded into a list for viewing and is read again when the run starts. m_busy keeps a second
 * change from starting during another, which matters because events are processed while the work
 * goes on.
 */
#include "mp_e_part92.h"

#include <partners/engine/partnercodechange.h>

#include <ledger/engine/chartofaccounts.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>
#include <common/forms/numberinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetfilter.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/tabledef.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

constexpr int CodeQuestion = 68;
constexpr int CodeInformation = 64;
// loadCodeFile also compares this value with the style of a failure to choose how the failure is
// shown.
constexpr int CodeExclamation = 48;

const common::FormLayout &partnerCodeLayout()
{
    using K = common::LayoutKind;
    const QString one = u"tab_pojedinacno"_s;
    const QString many = u"tab_visestruko"_s;
    // clang-format off
    static const common::FormLayout layout{9000, 7000, {
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 120, .width = 8760, .height = 6000},
        {.kind = K::TabPage, .name = one, .caption = u"&Pojedinačno"_s, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_krit_oldsif"_s, .caption = u"Stara šifra . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 340, .width = 3600, .height = 285, .parent = one},
        {.kind = K::TextBox, .name = u"tdbt_krit_oldsif"_s, .left = 3960, .top = 300, .width = 1500, .height = 315, .parent = one, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_newsif"_s, .caption = u"Nova šifra . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 740, .width = 3600, .height = 285, .parent = one},
        {.kind = K::TextBox, .name = u"tdbt_krit_newsif"_s, .left = 3960, .top = 700, .width = 1500, .height = 315, .parent = one, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 3960, .top = 1200, .width = 1260, .height = 400, .parent = one, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5340, .top = 1200, .width = 1260, .height = 400, .parent = one},
        {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 240, .top = 1900, .width = 8000, .height = 255, .parent = one},
        {.kind = K::Label, .name = u"label_proc"_s, .left = 240, .top = 2200, .width = 8000, .height = 285, .parent = one},
        {.kind = K::TabPage, .name = many, .caption = u"&Višestruko"_s, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_tabela_importfile_format"_s, .caption = u"Format datoteke:"_s, .left = 240, .top = 240, .width = 2000, .height = 285, .parent = many},
        {.kind = K::TextBox, .name = u"tdbt_tabela_importfile_format"_s, .left = 2400, .top = 200, .width = 1200, .height = 315, .parent = many, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_tabela_importfile_field1"_s, .caption = u"POLJE1"_s, .left = 2400, .top = 640, .width = 900, .height = 285, .parent = many},
        {.kind = K::TextBox, .name = u"tdbt_tabela_importfile_field1"_s, .left = 3360, .top = 600, .width = 1800, .height = 315, .parent = many, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_tabela_importfile_field2"_s, .caption = u"POLJE2"_s, .left = 5280, .top = 640, .width = 900, .height = 285, .parent = many},
        {.kind = K::TextBox, .name = u"tdbt_tabela_importfile_field2"_s, .left = 6240, .top = 600, .width = 1800, .height = 315, .parent = many, .readOnly = true},
        {.kind = K::CheckBox, .name = u"chkb_tabela_importfile_header"_s, .caption = u"Zaglavlje polja:"_s, .left = 240, .top = 1000, .width = 2200, .height = 315, .parent = many},
        {.kind = K::Label, .name = u"lbl_tabela_importfile_delimiter"_s, .caption = u"Razdvojnik polja:"_s, .left = 4700, .top = 1040, .width = 1800, .height = 285, .parent = many},
        {.kind = K::ComboBox, .name = u"cbox_tabela_importfile_delimiter"_s, .caption = u"{Tab}|,|;"_s, .left = 6560, .top = 1000, .width = 1000, .height = 315, .parent = many},
        {.kind = K::Label, .name = u"lbl_tabela_ascii_file"_s, .caption = u"Putanja i naziv datoteke:"_s, .left = 240, .top = 1440, .width = 2200, .height = 285, .parent = many},
        {.kind = K::TextBox, .name = u"tdbt_tabela_ascii_file"_s, .left = 2400, .top = 1400, .width = 4200, .height = 315, .parent = many},
        {.kind = K::Button, .name = u"cmdb_tabela_ascii_file"_s, .caption = u"..."_s, .left = 6660, .top = 1400, .width = 400, .height = 315, .parent = many},
        {.kind = K::Button, .name = u"cmdb_tabela_ascii_file_ucitaj"_s, .caption = u"&Učitaj"_s, .left = 7140, .top = 1400, .width = 1200, .height = 315, .parent = many},
        {.kind = K::Label, .name = u"lbl_lview_tabela_ascii_file"_s, .caption = u"Sadržaj datoteke:"_s, .left = 240, .top = 1840, .width = 2200, .height = 285, .parent = many},
        {.kind = K::Frame, .name = u"frame_lview"_s, .left = 240, .top = 2140, .width = 8100, .height = 2900, .parent = many},
        {.kind = K::Button, .name = u"cmdb_tabela_uredu"_s, .caption = u"&U redu"_s, .left = 5700, .top = 5160, .width = 1260, .height = 400, .parent = many},
        {.kind = K::Button, .name = u"cmdb_tabela_odustani"_s, .caption = u"&Odustani"_s, .left = 7080, .top = 5160, .width = 1260, .height = 400, .parent = many},
        {.kind = K::Label, .name = u"lbl_krit_godine"_s, .caption = u"Broj godina unatrag za koje se mijenjaju podaci (0-100):"_s, .left = 240, .top = 6300, .width = 5400, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_krit_godine"_s, .left = 5760, .top = 6260, .width = 900, .height = 315, .format = u"0"_s},
    }};
    // clang-format on
    return layout;
}

// Gives 0 when no company is set and also when the trimmed year text cannot be parsed.
// ChangePartnerCode passes that 0 on as it is.
int partnerWorkingYear()
{
    const core::AppServices &app = core::app();
    return app.CurrentCompany
               ? core::parseWorkingYear(app.CurrentCompany->CompanyGod.trimmed()).value_or(0)
               : 0;
}

// A failed pair of a file run goes to the error log only: the run goes on and counts it.
void logPartnerCodeFailure(const core::Failure &failure)
{
    // Without application services or an error log the entry is dropped silently. exists() is
    // tested first so that app() is not called without services behind it.
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(-1, failure.userText + u' ' + failure.detail,
                                  core::programTitle(), u"mp_e_part92"_s, u"RunCodeFile"_s,
                                  u"mp_e_part92"_s, false);
}

} // namespace

// The form refers to the caller's list instead of copying it, so a requery or move made here also
// affects the caller.
mp_e_part92::mp_e_part92(core::Recordset &list, QWidget *parent)
    : WorkForm({.name = u"mp_e_part92"_s,
                .caption = u"Promjena šifre partnera..."_s,
                .placement = common::FormPlacement::CenterTop},
               parent)
    , m_list(&list)
{
    buildLayout(partnerCodeLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    connect(control<QPushButton>(u"cmdb_tabela_odustani"_s), &QPushButton::clicked, this,
            &common::WorkForm::cancel);
    connect(control<QPushButton>(u"cmdb_tabela_ascii_file"_s), &QPushButton::clicked, this,
            &mp_e_part92::browse);
    connect(control<QPushButton>(u"cmdb_tabela_ascii_file_ucitaj"_s), &QPushButton::clicked, this,
            &mp_e_part92::loadCodeFile);
    connect(control<QPushButton>(u"cmdb_tabela_uredu"_s), &QPushButton::clicked, this,
            &mp_e_part92::RunCodeFile);
    // Stays off until loadCodeFile has read a file without failure.
    control<QPushButton>(u"cmdb_tabela_uredu"_s)->setEnabled(false);
    control<QLineEdit>(u"tdbt_tabela_importfile_format"_s)->setText(u"*.TXT"_s);
    control<QLineEdit>(u"tdbt_tabela_importfile_format"_s)->setEnabled(false);
    control<QLineEdit>(u"tdbt_tabela_importfile_field1"_s)->setText(u"Stara šifra"_s);
    control<QLineEdit>(u"tdbt_tabela_importfile_field2"_s)->setText(u"Nova šifra"_s);
    control<QCheckBox>(u"chkb_tabela_importfile_header"_s)->setChecked(true);
    control<QComboBox>(u"cbox_tabela_importfile_delimiter"_s)->setCurrentIndex(0);
    auto *years = control<common::NumberInput>(u"tdbn_krit_godine"_s);
    years->setRange(core::Decimal::fromInt(0), core::Decimal::fromInt(100));
    years->setValue(core::Decimal());
    m_lines = new QTreeWidget(control(u"frame_lview"_s));
    m_lines->setObjectName(u"lview_tabela_ascii_file"_s);
    m_lines->setRootIsDecorated(false);
    auto *box = new QVBoxLayout(control(u"frame_lview"_s));
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_lines);
    // Set before the old code is filled in below, because setText cuts text to the limit. The
    // limit also applies to the codes that RunCodeFile puts into these boxes.
    for (const QString &name : {u"tdbt_krit_oldsif"_s, u"tdbt_krit_newsif"_s})
        control<QLineEdit>(name)->setMaxLength(PartnerCodeWidth);
    control<QLineEdit>(u"tdbt_krit_oldsif"_s)->setText(list.text(u"PART_SIF"_s));
    // The steps reported by changePartnerCode are shown unscaled, so they have to lie within 0 to
    // 100; QProgressBar ignores a value outside its range.
    control<QProgressBar>(u"pbar_proc"_s)->setRange(0, 100);
    control<QProgressBar>(u"pbar_proc"_s)->hide();
    control<QLabel>(u"label_proc"_s)->hide();
}

int mp_e_part92::Form_Init(core::Recordset &list, QWidget *parent)
{
    // The gate asks for the administrator right. Tables are checked group by group, and the first
    // group that fails ends the check, so later groups are not tried.
    const common::FormGate gate{
        .module = u"mp_e_part92"_s,
        .right = [] { return common::sy_util::CheckAdminRight(); },
        .ensureTables =
            [] {
                for (const QStringList &group : partnerCodeTableGroups())
                    if (!masterdata::ensureMemberTables(group))
                        return false;
                return true;
            },
    };
    return common::openModalForm<mp_e_part92>(gate, list, parent);
}

void mp_e_part92::onActivate()
{
    focusControl(control(u"tdbt_krit_oldsif"_s));
}

// Read from the combo box at each call, so loading and running each use the delimiter selected at
// that moment.
QString mp_e_part92::separator() const
{
    return ledger::listSeparator(
        control<QComboBox>(u"cbox_tabela_importfile_delimiter"_s)->currentText());
}

int mp_e_part92::earlierYears() const
{
    const std::optional<core::Decimal> typed =
        control<common::NumberInput>(u"tdbn_krit_godine"_s)->value();
    // The conversion to int cuts decimals and the clamp then enforces the range set in the
    // constructor: 2.7 gives 2, and 250 would give 100. An empty box counts as a default Decimal.
    return std::clamp(int(typed.value_or(core::Decimal()).toDouble()), 0, 100);
}

// Starts a single change. An empty code or a change in progress ends it silently. When the new
// code already exists, the user must first agree to merge the two codes; the general question in
// ChangePartnerCode follows in either case, so a merge is confirmed twice.
void mp_e_part92::onOk()
{
    const QString oldCode = control<QLineEdit>(u"tdbt_krit_oldsif"_s)->text();
    const QString newCode = control<QLineEdit>(u"tdbt_krit_newsif"_s)->text();
    if (oldCode.isEmpty() || newCode.isEmpty() || m_busy)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const core::Result<bool> exists = partnerCodeExists(*db, newCode);
    if (!exists) {
        report(exists.failure(), u"cmdb_uredu_Click"_s);
        return;
    }
    if (exists.value() &&
        core::app().MessageService->MsgBox(
            u"Nova šifra partnera već postoji - spajanje stare i nove šifre?\r\nNastavak?\r\n"_s,
            CodeQuestion, core::programTitle()) != core::ResultYes)
        return;
    ChangePartnerCode(false);
}

// Performs one change with the codes in the two input boxes and returns true when it succeeded.
// Being busy, a refusal, a missing database and a failed change all return false, and RunCodeFile
// counts each false as a failed pair. With batch set, the confirmation and the result message are
// left out and a failed change goes to the log.
bool mp_e_part92::ChangePartnerCode(bool batch)
{
    if (m_busy || !m_list)
        return false;
    // Set before the question is shown, so a call arriving meanwhile turns back at the check
    // above. From here on each return has to clear it again, directly or through finish().
    m_busy = true;
    auto *oldInput = control<QLineEdit>(u"tdbt_krit_oldsif"_s);
    auto *newInput = control<QLineEdit>(u"tdbt_krit_newsif"_s);
    const QString oldCode = oldInput->text();
    const QString newCode = newInput->text();
    auto *bar = control<QProgressBar>(u"pbar_proc"_s);
    auto *label = control<QLabel>(u"label_proc"_s);
    // Shared ending for the paths that have shown the progress bar. The two returns before that
    // point clear m_busy alone, since nothing is visible yet.
    const auto finish = [&] {
        bar->hide();
        label->hide();
        m_busy = false;
        if (oldInput->isEnabled())
            focusControl(oldInput);
    };
    if (!batch &&
        core::app().MessageService->MsgBox(u"Ova operacija mijenja šifru partnera u svim "
                                           u"tabelama.\r\nNastavak operacije?\r\n"_s,
                                           CodeQuestion, core::programTitle()) != core::ResultYes) {
        m_busy = false;
        return false;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db) {
        m_busy = false;
        return false;
    }
    // Taken before the change, because the requery below may move the list; it is the fallback
    // when the new code is not found.
    const int remembered = m_list->absolutePosition();
    bar->setValue(0);
    bar->show();
    label->show();
    const core::Result<PartnerCodeOutcome> changed =
        changePartnerCode(*db, {oldCode, newCode, partnerWorkingYear(), earlierYears()},
                          [bar, label](int step, const QString &table) {
                              bar->setValue(step);
                              label->setText(table);
                              // Lets the bar and label repaint during the work. User input is held
                              // back, so a click or key press cannot start something else in the
                              // middle of a change.
                              QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                          });
    if (!changed) {
        if (batch)
            logPartnerCodeFailure(changed.failure());
        else
            report(changed.failure(), u"ChangePartnerCode"_s);
        // The input boxes keep their text after a failure, so a single change can be corrected and
        // tried again; a success clears them.
        finish();
        return false;
    }
    bar->setValue(bar->maximum());
    label->clear();
    // A file run skips the requery and the message, which would otherwise be repeated for each
    // pair.
    if (!batch) {
        if (m_list->requery())
            positionOn(newCode, remembered);
        core::app().MessageService->MsgBox(partnerCodeChangedText(oldCode, newCode),
                                           CodeInformation, core::programTitle());
    }
    oldInput->clear();
    newInput->clear();
    finish();
    return true;
}

// Moves the list to the row with the given code, or else back to the fallback position. If
// moveFirst fails, the search is skipped. With a fallback of 5 and no match the list returns to
// position 5; a fallback of 0 or less is not applied.
void mp_e_part92::positionOn(const QString &code, int fallback)
{
    if (m_list->moveFirst() &&
        m_list->find(u"PART_SIF = "_s +
                     core::filterTextLiteral(core::boundKey(code, PartnerCodeWidth))))
        return;
    if (fallback > 0)
        m_list->setAbsolutePosition(fallback);
}

void mp_e_part92::browse()
{
    auto *path = control<QLineEdit>(u"tdbt_tabela_ascii_file"_s);
    const QString file =
        QFileDialog::getOpenFileName(this, u"Otvaranje datoteke"_s, QString(), u"Text (*.txt)"_s);
    // Cancelling the dialog gives an empty string, which leaves the path already entered in place.
    if (!file.isEmpty())
        path->setText(file);
    focusControl(path);
}

void mp_e_part92::loadCodeFile()
{
    // Old rows and columns go, and the run button is switched off, before any check, so each early
    // return leaves an empty list that cannot be run.
    m_lines->clear();
    m_lines->setColumnCount(0);
    auto *path = control<QLineEdit>(u"tdbt_tabela_ascii_file"_s);
    auto *run = control<QPushButton>(u"cmdb_tabela_uredu"_s);
    run->setEnabled(false);
    if (path->text().isEmpty())
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const auto lines = readPartnerCodeFile(*db, path->text(), separator());
    if (!lines) {
        const core::Failure &failed = lines.failure();
        if (failed.style == CodeExclamation)
            core::app().MessageService->MsgBox(failed.userText, CodeExclamation,
                                               core::programTitle());
        else
            report(failed, u"Form_Init"_s);
        focusControl(path);
        return;
    }
    m_lines->setHeaderLabels({u"Stara šifra"_s, u"Nova šifra"_s, u"Kontrola"_s});
    m_lines->header()->resizeSection(0, core::twipsToPixels(1600));
    m_lines->header()->resizeSection(1, core::twipsToPixels(1600));
    m_lines->header()->resizeSection(2, core::twipsToPixels(5760));
    for (const PartnerCodeLine &line : lines.value()) {
        auto *item = new QTreeWidgetItem(m_lines, {line.shown, line.newCode, line.control});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    run->setEnabled(true);
    run->setFocus();
}

// Applies the pairs of the chosen file one after another. It reads the file again instead of
// taking the rows of the list, so the path and delimiter set at this moment count. One question
// covers the whole run, and the merge question of onOk is not asked.
void mp_e_part92::RunCodeFile()
{
    auto *path = control<QLineEdit>(u"tdbt_tabela_ascii_file"_s);
    if (!QFile::exists(path->text())) {
        core::app().MessageService->MsgBox(u"Tekst datoteka ne postoji!"_s, CodeExclamation,
                                           core::programTitle());
        focusControl(path);
        return;
    }
    if (core::app().MessageService->MsgBox(u"Promjena šifri?"_s, CodeQuestion,
                                           core::programTitle()) != core::ResultYes) {
        focusControl(path);
        return;
    }
    // The progress bar, its label and the boxes filled below are on the first tab, so it is
    // brought forward to make the progress visible.
    control<QTabWidget>(u"TabOne1"_s)->setCurrentIndex(0);
    auto *run = control<QPushButton>(u"cmdb_tabela_uredu"_s);
    auto *close = control<QPushButton>(u"cmdb_tabela_odustani"_s);
    run->setEnabled(false);
    close->setEnabled(false);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // A missing database is turned into a failed result, so the branch below reports it like a
    // file that cannot be read, and the cleanup at the end still runs.
    const auto pairs = db ? partnerCodeFilePairs(path->text(), separator())
                          : core::Result<QList<PartnerCodeLine>>(core::Failure{
                                u"Otvaranje baze podataka nije uspjelo!"_s, QString()});
    if (!pairs) {
        report(pairs.failure(), u"Form_Init"_s);
    } else {
        int failed = 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (const PartnerCodeLine &pair : pairs.value()) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Checked right before each change and not up front, so the answer reflects what
            // earlier pairs have done. A check that fails counts as a failed pair and the run goes
            // on.
            const core::Result<bool> exists = partnerCodeExists(*db, pair.oldCode);
            if (!exists) {
                logPartnerCodeFailure(exists.failure());
                ++failed;
                continue;
            }
            // An old code that does not exist is skipped without being counted. With 10 pairs, 1
            // unknown old code and 2 failures, 7 codes are changed and the message reports 2.
            if (!exists.value())
                continue;
            // ChangePartnerCode takes no codes as arguments but reads them from these boxes, so
            // both have to be set before the call.
            control<QLineEdit>(u"tdbt_krit_oldsif"_s)->setText(pair.oldCode);
            control<QLineEdit>(u"tdbt_krit_newsif"_s)->setText(pair.newCode);
            if (!ChangePartnerCode(true))
                ++failed;
        }
        // Nothing leaves the loop early, so this matches the cursor set above, and it comes before
        // the message box appears.
        QApplication::restoreOverrideCursor();
        // A pair that could not change is counted, never reported as done.
        core::app().MessageService->MsgBox(
            failed == 0 ? u"Import podataka uspješno završen!"_s
                        : u"Import podataka završen s greškama!\r\nBroj neuspjelih: "_s +
                              QString::number(failed),
            failed == 0 ? CodeInformation : CodeExclamation, core::programTitle());
    }
    // The run button stays disabled and the path is cleared, so another run needs a file to be
    // chosen and loaded again.
    close->setEnabled(true);
    path->clear();
    focusControl(path);
}

} // namespace zorvu::partners
