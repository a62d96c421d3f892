/*
 * Moves an existing JOPPD form to another report date, which gives it a new label and identifier.
 * The dialog shows the old and the new values one above the other, and the new date is the one
 * field the user can change; the label follows it. Pohrani checks both dates, makes sure the new
 * identifier is free, asks for confirmation and then runs the change with a progress bar.
 * Afterwards the caller's list is read again and placed on the renamed form.
 */
#include "joppd_e_obr92.h"

#include "joppdsession.h"

#include <joppd/engine/joppdforms.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/datehelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// The old and the new group use the same control names apart from "old" and "new", which lets the
// constructor fill both in one loop. The new label and kind are read-only: the label comes from
// the date and the kind is carried over.
const common::FormLayout &changeLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{7200, 4800, {
        {.kind = K::Label, .name = u"lbl_krit_old_joppd_dat"_s, .caption = u"Stari datum izvješća:"_s, .left = 240, .top = 240, .width = 2600, .height = 315},
        {.kind = K::DateInput, .name = u"tdbd_krit_old_joppd_dat"_s, .left = 2900, .top = 240, .width = 1600, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_old_joppd_oznizv"_s, .caption = u"Stara oznaka izvješća:"_s, .left = 240, .top = 640, .width = 2600, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_krit_old_joppd_oznizv"_s, .left = 2900, .top = 640, .width = 1600, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_old_joppd_vrsizv"_s, .caption = u"Stara vrsta izvješća:"_s, .left = 240, .top = 1040, .width = 2600, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_krit_old_joppd_vrsizv"_s, .left = 2900, .top = 1040, .width = 600, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_new_joppd_dat"_s, .caption = u"Novi datum izvješća:"_s, .left = 240, .top = 1640, .width = 2600, .height = 315},
        {.kind = K::DateInput, .name = u"tdbd_krit_new_joppd_dat"_s, .left = 2900, .top = 1640, .width = 1600, .height = 315, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_new_joppd_oznizv"_s, .caption = u"Nova oznaka izvješća:"_s, .left = 240, .top = 2040, .width = 2600, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_krit_new_joppd_oznizv"_s, .left = 2900, .top = 2040, .width = 1600, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_new_joppd_vrsizv"_s, .caption = u"Nova vrsta izvješća:"_s, .left = 240, .top = 2440, .width = 2600, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_krit_new_joppd_vrsizv"_s, .left = 2900, .top = 2440, .width = 600, .height = 315, .readOnly = true},
        {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 240, .top = 2960, .width = 6700, .height = 280},
        {.kind = K::Label, .name = u"label_proc"_s, .left = 240, .top = 3280, .width = 6700, .height = 285},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 2200, .top = 3900, .width = 1370, .height = 450, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 3630, .top = 3900, .width = 1370, .height = 450},
    }};
    // clang-format on
    return layout;
}

} // namespace

// The identifier is read here and kept, because it names the form to change and is still needed
// for the closing message after the list has been read again.
joppd_e_obr92::joppd_e_obr92(core::Recordset &forms, QWidget *parent)
    : WorkForm({.name = u"joppd_e_obr92"_s,
                .caption = u"Promjena identifikatora JOPPD "_s,
                .placement = common::FormPlacement::Center,
                .widthTwips = 7200,
                .heightTwips = 4800},
               parent)
    , m_forms(forms)
    , m_ident(currentIdent(forms))
{
    // setWindowFlags replaces the whole set of flags and hides a visible window, so it belongs
    // before the dialog is shown.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    buildLayout(changeLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    control<QProgressBar>(u"pbar_proc"_s)->setRange(0, 100);
    showProgress(false);
    // Runs once for each group: "old" gives tdbd_krit_old_joppd_dat and its companions, "new" the
    // same names for the lower group. Both start with the values of the current row.
    for (const char *side : {"old", "new"}) {
        const QString prefix = QString::fromLatin1(side);
        auto *date = control<common::DateInput>(u"tdbd_krit_"_s + prefix + u"_joppd_dat"_s);
        auto *label = control<QLineEdit>(u"tdbt_krit_"_s + prefix + u"_joppd_oznizv"_s);
        connect(date, &QLineEdit::textChanged, this,
                [date, label] { label->setText(reportLabel(date->date())); });
        // The order matters: setting the date may derive a label through the connection above, and
        // the stored label then overwrites it. The form's own label therefore stands until the
        // date is edited.
        date->setDate(forms.value(u"JOPPDZOBR_DAT"_s).toDate());
        label->setText(forms.text(u"JOPPDZOBR_OZNIZV"_s));
        control<QLineEdit>(u"tdbt_krit_"_s + prefix + u"_joppd_vrsizv"_s)
            ->setText(forms.text(u"JOPPDZOBR_VRSIZV"_s));
    }
}

int joppd_e_obr92::Form_Init(core::Recordset &forms, QWidget *parent)
{
    const common::FormGate gate{.module = u"joppd_e_obr92"_s,
                                .right = [] { return common::sy_util::CheckAdminRight(); },
                                .ensureTables =
                                    [] {
                                        return masterdata::ensureMemberTables(
                                            {u"TABLE351"_s, u"TABLE352"_s, u"TABLE353"_s,
                                             u"TABLE354"_s, u"TABLE781"_s, u"TABLE857"_s,
                                             u"TABLE858"_s});
                                    }};
    return common::openModalForm<joppd_e_obr92>(gate, forms, parent);
}

// Bar and label are switched together; they are hidden at the start and after a run, whether it
// succeeded or failed.
void joppd_e_obr92::showProgress(bool shown)
{
    control<QProgressBar>(u"pbar_proc"_s)->setVisible(shown);
    control<QLabel>(u"label_proc"_s)->setVisible(shown);
}

// Carries out the change and closes the dialog on success. Nothing is changed before the user has
// confirmed, and each way out before that leaves the dialog ready for another try.
bool joppd_e_obr92::Pohrani()
{
    auto *oldDate = control<common::DateInput>(u"tdbd_krit_old_joppd_dat"_s);
    auto *newDate = control<common::DateInput>(u"tdbd_krit_new_joppd_dat"_s);
    // The old date is tested as well, although it cannot be edited here, so a form whose present
    // date is refused cannot be moved to another one.
    for (common::DateInput *date : {oldDate, newDate}) {
        if (!date->date().isValid()) {
            showProblem({date->objectName(), DateRequired, StyleWarning});
            return false;
        }
        if (!common::sy_util::CheckDocumentDate(date->date(), true)) {
            focusControl(date);
            return false;
        }
    }
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db)
        return false;
    const IdentChange change{m_ident, newDate->date(),
                             control<QLineEdit>(u"tdbt_krit_new_joppd_oznizv"_s)->text(),
                             control<QLineEdit>(u"tdbt_krit_new_joppd_vrsizv"_s)->text()};
    // The new identifier must be free. The new group opens with the form's current values, so if
    // confirming them untouched gives the form's own identifier, it is found as taken and refused.
    const QString newIdent = newIdentifier(change);
    // The result has three readings: the query failed, the identifier exists, or it is free. A
    // failed query must not pass for a free identifier.
    const core::Result<bool> taken = formExists(*db, companyYear(), newIdent);
    if (!taken) {
        report(taken.failure(), u"Pohrani"_s);
        return false;
    }
    if (taken.value()) {
        showProblem({newDate->objectName(), u"Isti broj identifikatora obrasca već postoji!"_s,
                     StyleWarning});
        return false;
    }
    if (say(u"Nastavak izvođenja promjene broja identifikatora obrasca JOPPD?"_s,
            StyleQuestionInfo) != core::ResultYes) {
        focusControl(newDate);
        return false;
    }
    // Remembered before the change, as the requery below can lose the current position.
    const core::Recordset::Bookmark bookmark = m_forms.bookmark();
    auto *bar = control<QProgressBar>(u"pbar_proc"_s);
    bar->setValue(0);
    showProgress(true);
    // The change runs in this thread, so the bar is repainted by processing events from the
    // callback. User input is held back meanwhile; otherwise a click could start a second change
    // or close the dialog in mid-run.
    const core::Result<bool> changed =
        changeIdentifier(*db, companyYear(), change, [bar](int percent) {
            bar->setValue(percent);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // Either the call failed, with a failure to report, or it ended with false and gets a general
    // message. value() may be read after the first test has passed.
    if (!changed || !changed.value()) {
        if (!changed)
            report(changed.failure(), u"Pohrani"_s);
        else
            say(IdentChangeFailed, StyleInfo);
        showProgress(false);
        return false;
    }
    bar->setValue(bar->maximum());
    control<QLabel>(u"label_proc"_s)->clear();
    (void)m_forms.requery();
    // The row is now found under its new identifier. If it is not in the list, the earlier
    // position is restored.
    if (!m_forms.find(u"JOPPDZOBR_IDENT = '"_s + newIdent + u"'"_s))
        m_forms.setBookmark(bookmark);
    // m_ident still holds the old identifier, so the message can name both. The progress controls
    // are hidden after it, which leaves the full bar visible while the message is open.
    say(identChangedText(m_ident, newIdent), StyleInfo);
    showProgress(false);
    accept();
    return true;
}

} // namespace zorvu::joppd
