/*
 * Drives a dialog that changes stored codes, one typed pair at a time or a file of pairs. A typed
 * change and a file run share one path: runFile puts each pair into the two input fields and calls
 * changeTypedPair, which reads them back, passes them to the subclass's changePair and moves the
 * caller's list. The subclass also supplies the reading of the file and the decision whether a
 * pair applies. Loading a file successfully is what enables its run, and the run reads the file
 * afresh instead of using the displayed lines. A busy flag shared by both paths keeps changes from
 * overlapping while progress updates pump events.
 */
#include "codepairform.h"

#include <common/engine/userrights.h>
#include <common/forms/numberinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/heldfiles.h>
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

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

constexpr int CodeQuestion = 68;
constexpr int CodeInformation = 64;
// Doubles as a failure's style: loadFile compares Failure::style with it to choose between a plain
// message and report().
constexpr int CodeExclamation = 48;

// Whether the code file `file` is refused before it is read (a database this program works
// on, a pipe), which is then said.
bool codeFileRefused(const QString &file)
{
    // The status tests true when the file may be read, so the negated value is the refusing case
    // here and in the return.
    const core::Status refused = core::checkReadSource(file);
    if (!refused)
        core::app().MessageService->MsgBox(refused.failure().userText, CodeExclamation,
                                           core::programTitle());
    return !refused;
}

// Builds the layout both pages share. The names given here are the keys by which the rest of the
// class looks controls up, so a renamed control must be renamed there too. The field for the
// number of years has no parent page and lies below the tab panel (which ends at 120 + 6000 =
// 6120), so it stays visible and applies to both pages.
FormLayout codePairLayout(const CodePairSetup &setup)
{
    using K = LayoutKind;
    const QString one = u"tab_pojedinacno"_s;
    const QString many = u"tab_visestruko"_s;
    // Group labels take the column from 240 to 2240, so the header check box moves right to 2400;
    // it then ends at 4600, just short of the separator label at 4700.
    const int optionsLeft = setup.groupLabels ? 2400 : 240;
    // clang-format off
    FormLayout layout{9000, 7000, {
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 120, .width = 8760, .height = 6000},
        {.kind = K::TabPage, .name = one, .caption = u"&Pojedinačno"_s, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_krit_oldsif"_s, .caption = setup.oldCaption, .left = 240, .top = 340, .width = 3600, .height = 285, .parent = one},
        {.kind = K::TextBox, .name = u"tdbt_krit_oldsif"_s, .left = 3960, .top = 300, .width = 1500, .height = 315, .parent = one, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_newsif"_s, .caption = setup.newCaption, .left = 240, .top = 740, .width = 3600, .height = 285, .parent = one},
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
        {.kind = K::CheckBox, .name = u"chkb_tabela_importfile_header"_s, .caption = u"Zaglavlje polja:"_s, .left = optionsLeft, .top = 1000, .width = 2200, .height = 315, .parent = many},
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
    // These two labels share the rows of the field names (top 640) and of the options (top 1040),
    // in the space that optionsLeft keeps free.
    if (setup.groupLabels) {
        layout.controls.push_back({.kind = K::Label, .name = u"lbl_polja"_s, .caption = u"Polja u datoteci:"_s, .left = 240, .top = 640, .width = 2000, .height = 285, .parent = many});
        layout.controls.push_back({.kind = K::Label, .name = u"lbl_opcije"_s, .caption = u"Opcije:"_s, .left = 240, .top = 1040, .width = 2000, .height = 285, .parent = many});
    }
    // clang-format on
    return layout;
}

} // namespace

// Also gives 0 when the company's year text does not parse, so a caller cannot tell that case from
// no open company.
int currentWorkingYear()
{
    const core::AppServices &app = core::app();
    return app.CurrentCompany
               ? core::parseWorkingYear(app.CurrentCompany->CompanyGod.trimmed()).value_or(0)
               : 0;
}

CodePairForm::CodePairForm(const WorkFormSpec &spec, CodePairSetup setup, core::Recordset &list,
                           QWidget *parent)
    : WorkForm(spec, parent)
    , m_setup(std::move(setup))
    , m_list(&list)
{
    // Must come first: every control() look-up below needs the controls this creates.
    buildLayout(codePairLayout(m_setup));
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    connect(control<QPushButton>(u"cmdb_tabela_odustani"_s), &QPushButton::clicked, this,
            &WorkForm::cancel);
    connect(control<QPushButton>(u"cmdb_tabela_ascii_file"_s), &QPushButton::clicked, this,
            &CodePairForm::browse);
    connect(control<QPushButton>(u"cmdb_tabela_ascii_file_ucitaj"_s), &QPushButton::clicked, this,
            &CodePairForm::loadFile);
    connect(control<QPushButton>(u"cmdb_tabela_uredu"_s), &QPushButton::clicked, this,
            &CodePairForm::runFile);
    // Stays disabled until loadFile has listed a file without failure.
    control<QPushButton>(u"cmdb_tabela_uredu"_s)->setEnabled(false);
    control<QLineEdit>(u"tdbt_tabela_importfile_format"_s)->setText(u"*.TXT"_s);
    control<QLineEdit>(u"tdbt_tabela_importfile_format"_s)->setEnabled(false);
    control<QLineEdit>(u"tdbt_tabela_importfile_field1"_s)->setText(u"Stara šifra"_s);
    control<QLineEdit>(u"tdbt_tabela_importfile_field2"_s)->setText(u"Nova šifra"_s);
    control<QCheckBox>(u"chkb_tabela_importfile_header"_s)->setChecked(true);
    control<QComboBox>(u"cbox_tabela_importfile_delimiter"_s)->setCurrentIndex(0);
    auto *years = control<NumberInput>(u"tdbn_krit_godine"_s);
    years->setRange(core::Decimal::fromInt(0), core::Decimal::fromInt(100));
    years->setValue(core::Decimal());
    m_lines = new QTreeWidget(control(u"frame_lview"_s));
    m_lines->setObjectName(u"lview_tabela_ascii_file"_s);
    m_lines->setRootIsDecorated(false);
    auto *box = new QVBoxLayout(control(u"frame_lview"_s));
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_lines);
    // QLineEdit cuts text set by code to this length as well as typed text. A wider code from a
    // file would therefore be shortened silently when runFile puts it into the field, which is why
    // such a pair has to arrive marked as refused.
    for (const QString &name : {u"tdbt_krit_oldsif"_s, u"tdbt_krit_newsif"_s})
        control<QLineEdit>(name)->setMaxLength(m_setup.codeWidth);
    control<QLineEdit>(u"tdbt_krit_oldsif"_s)->setText(list.text(m_setup.keyColumn));
    control<QProgressBar>(u"pbar_proc"_s)->setRange(0, 100);
    control<QProgressBar>(u"pbar_proc"_s)->hide();
    control<QLabel>(u"label_proc"_s)->hide();
}

void CodePairForm::onActivate()
{
    focusControl(control(u"tdbt_krit_oldsif"_s));
}

CodePair CodePairForm::typedPair() const
{
    return {control<QLineEdit>(u"tdbt_krit_oldsif"_s)->text(),
            control<QLineEdit>(u"tdbt_krit_newsif"_s)->text()};
}

// The combo box shows a tab as the word "{Tab}", which is turned into the real character here; ","
// and ";" are passed on as they stand.
QString CodePairForm::separator() const
{
    const QString choice = control<QComboBox>(u"cbox_tabela_importfile_delimiter"_s)->currentText();
    return choice == u"{Tab}"_s ? u"\t"_s : choice;
}

int CodePairForm::earlierYears() const
{
    const std::optional<core::Decimal> typed = control<NumberInput>(u"tdbn_krit_godine"_s)->value();
    // An empty field counts as a default Decimal. The conversion to int drops any fraction, and
    // the clamp holds the result to the 0-100 that the label promises.
    return std::clamp(int(typed.value_or(core::Decimal()).toDouble()), 0, 100);
}

// Writes to the error log without showing anything, so a file run is not halted by a message for
// each failed pair. It does nothing when the services or the log do not exist.
void CodePairForm::logFailure(const core::Failure &failure, const QString &procedure) const
{
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(-1, failure.userText + u' ' + failure.detail,
                                  core::programTitle(), spec().name, procedure, spec().name, false);
}

// Takes its codes from the two input fields, even in a file run. On success the fields are
// emptied; on failure they keep their text, so a typed pair can be corrected and tried again.
bool CodePairForm::changeTypedPair(bool batch)
{
    // The progress callback pumps events, so a call could arrive while a change is still running;
    // the flag turns it away. m_list is a QPointer and becomes null once the caller's recordset is
    // destroyed.
    if (m_busy || !m_list)
        return false;
    m_busy = true;
    auto *oldInput = control<QLineEdit>(u"tdbt_krit_oldsif"_s);
    auto *newInput = control<QLineEdit>(u"tdbt_krit_newsif"_s);
    // Read once, before the question, so the change, the list's position and the closing message
    // all concern the same codes.
    const CodePair pair = typedPair();
    auto *bar = control<QProgressBar>(u"pbar_proc"_s);
    auto *label = control<QLabel>(u"label_proc"_s);
    // Common ending once the progress controls are visible. The earlier exits reset only m_busy,
    // because nothing has been shown by then. Every return after the flag is set must clear it, or
    // the dialog would refuse all later changes.
    const auto finish = [&] {
        bar->hide();
        label->hide();
        m_busy = false;
        focusControl(oldInput);
    };
    if (!batch && core::app().MessageService->MsgBox(m_setup.question, CodeQuestion,
                                                     core::programTitle()) != core::ResultYes) {
        m_busy = false;
        return false;
    }
    core::SyLibClsDataBase *db = sy_util::OpenCompanyDatabase();
    if (!db) {
        m_busy = false;
        return false;
    }
    // Taken before the list is read again, as the row to return to if the new code is not found in
    // it.
    const int remembered = m_list->absolutePosition();
    bar->setValue(0);
    bar->show();
    label->show();
    const core::Status changed =
        changePair(*db, pair, earlierYears(), [bar, label](int step, const QString &table) {
            // QProgressBar ignores a value beyond its maximum, so a step of 103 is shown as 100
            // instead of leaving the bar where it was.
            bar->setValue(std::min(step, 100));
            label->setText(table);
            // Lets the bar and the table name repaint during the long call. User input is held
            // back, so no click or key can start something else halfway through a change.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    if (!changed) {
        if (batch)
            logFailure(changed.failure(), u"RunCodeFile"_s);
        else
            report(changed, u"ChangeCode"_s);
        finish();
        return false;
    }
    bar->setValue(bar->maximum());
    label->clear();
    // A typed change always reads the list again; a file run does so only when the setup asks for
    // it. The list is positioned only if that reading succeeds.
    if ((!batch || m_setup.requeryInBatch) && m_list->requery())
        positionOn(pair.newCode, remembered);
    if (!batch)
        core::app().MessageService->MsgBox(changedText(pair), CodeInformation,
                                           core::programTitle());
    oldInput->clear();
    newInput->clear();
    finish();
    return true;
}

// Looks for the code from the first row, as a quoted literal made from the key at the column's
// width. With an empty list or no match it goes back to the remembered row; a fallback of 0 or
// less leaves the position alone.
void CodePairForm::positionOn(const QString &code, int fallback)
{
    if (m_list->moveFirst() &&
        m_list->find(m_setup.keyColumn + u" = "_s +
                     core::filterTextLiteral(core::boundKey(code, m_setup.codeWidth))))
        return;
    if (fallback > 0)
        m_list->setAbsolutePosition(fallback);
}

void CodePairForm::browse()
{
    auto *path = control<QLineEdit>(u"tdbt_tabela_ascii_file"_s);
    if (m_setup.clearPathOnBrowse)
        path->clear();
    const QString file =
        QFileDialog::getOpenFileName(this, u"Otvaranje datoteke"_s, QString(), u"Text (*.txt)"_s);
    // A cancelled dialog returns an empty string, so the earlier path stays unless it was cleared
    // above.
    if (!file.isEmpty())
        path->setText(file);
    focusControl(path);
}

// Fills the list for viewing only; the pairs to run are read separately by runFile.
void CodePairForm::loadFile()
{
    m_lines->clear();
    m_lines->setColumnCount(0);
    auto *path = control<QLineEdit>(u"tdbt_tabela_ascii_file"_s);
    auto *run = control<QPushButton>(u"cmdb_tabela_uredu"_s);
    // The old lines are gone and the run is disabled before anything can fail, so each early
    // return leaves an empty list that cannot be run.
    run->setEnabled(false);
    if (path->text().isEmpty()) {
        focusControl(path);
        return;
    }
    if (codeFileRefused(path->text())) {
        focusControl(path);
        return;
    }
    core::SyLibClsDataBase *db = sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const core::Result<QList<CodePairLine>> lines = readLines(*db, path->text(), separator());
    if (!lines) {
        const core::Failure &failed = lines.failure();
        // An exclamation style marks a failure that is only shown to the user; any other goes
        // through report().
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
    for (const CodePairLine &line : lines.value()) {
        // The constructor adds the item to the tree, which then owns it.
        auto *item = new QTreeWidgetItem(m_lines, {line.shown, line.newCode, line.control});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    run->setEnabled(true);
    run->setFocus();
}

void CodePairForm::runFile()
{
    auto *path = control<QLineEdit>(u"tdbt_tabela_ascii_file"_s);
    if (!QFile::exists(path->text())) {
        core::app().MessageService->MsgBox(u"Tekst datoteka ne postoji!"_s, CodeExclamation,
                                           core::programTitle());
        focusControl(path);
        return;
    }
    // Checked again because the path can be edited after loading, and this path is the one read
    // below.
    if (codeFileRefused(path->text())) {
        focusControl(path);
        return;
    }
    if (core::app().MessageService->MsgBox(u"Promjena šifri?"_s, CodeQuestion,
                                           core::programTitle()) != core::ResultYes) {
        focusControl(path);
        return;
    }
    // The progress bar and the two code fields are on the first page, so the run is shown there.
    control<QTabWidget>(u"TabOne1"_s)->setCurrentIndex(0);
    auto *run = control<QPushButton>(u"cmdb_tabela_uredu"_s);
    auto *close = control<QPushButton>(u"cmdb_tabela_odustani"_s);
    // Both buttons are off during the run. Only the closing one is enabled again at the end;
    // another run needs a new loadFile, which also fits the path being cleared.
    run->setEnabled(false);
    close->setEnabled(false);
    core::SyLibClsDataBase *db = sy_util::OpenCompanyDatabase();
    // A database that does not open is turned into a failed result, so it shares the report below
    // with a file that cannot be read.
    const core::Result<QList<CodePair>> pairs =
        db ? filePairs(*db, path->text(), separator())
           : core::Result<QList<CodePair>>(
                 core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s, QString()});
    if (!pairs) {
        report(pairs.failure(), u"RunCodeFile"_s);
    } else {
        int failed = 0;
        bool stopped = false;
        // Override cursors stack, so this one needs exactly one restore: before the report when a
        // line stops the run, otherwise after the loop.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (const CodePair &pair : pairs.value()) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Ends the run without the closing message and its count; the pairs already changed
            // stay changed.
            if (!pair.stop.isEmpty()) {
                QApplication::restoreOverrideCursor();
                report(core::Failure{pair.stop, path->text()}, u"Form_Init"_s);
                stopped = true;
                break;
            }
            // A failed look-up counts as a failed pair, while a pair that does not apply is
            // skipped uncounted. Of five pairs, with one not applying, one refused and three
            // changed, the closing message gives 1 failure.
            const core::Result<bool> runs = pairRuns(*db, pair);
            if (!runs) {
                logFailure(runs.failure(), u"RunCodeFile"_s);
                ++failed;
                continue;
            }
            if (!runs.value())
                continue;
            // Refused only where it would have run: a pair of an unknown old code is passed
            // over, whatever its new code.
            if (!pair.refused.isEmpty()) {
                logFailure(core::Failure{pair.refused, pair.oldCode + u" -> "_s + pair.newCode},
                           u"RunCodeFile"_s);
                ++failed;
                continue;
            }
            // changeTypedPair reads its codes from these fields, so they must be filled before the
            // call.
            control<QLineEdit>(u"tdbt_krit_oldsif"_s)->setText(pair.oldCode);
            control<QLineEdit>(u"tdbt_krit_newsif"_s)->setText(pair.newCode);
            if (!changeTypedPair(true))
                ++failed;
        }
        if (!stopped) {
            QApplication::restoreOverrideCursor();
            // A pair that could not change is counted, never reported as done.
            core::app().MessageService->MsgBox(
                failed == 0 ? u"Import podataka uspješno završen!"_s
                            : u"Import podataka završen s greškama!\r\nBroj neuspjelih: "_s +
                                  QString::number(failed),
                failed == 0 ? CodeInformation : CodeExclamation, core::programTitle());
        }
    }
    close->setEnabled(true);
    path->clear();
    focusControl(path);
}

} // namespace zorvu::common
