/*
 * Builds a two-page wizard on one form, where the result page is a panel laid over the choice
 * controls and no separate window exists. buildWizard lays out the controls, collects the shared
 * ones in a WizardPage and leaves the choice page up; later changes go through WizardPage::show.
 * The caption of the next button doubles as the record of which page is up.
 */
#include "wizardpage.h"

#include "formbuilder.h"

#include <core/forms/formplacement.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString NextCaption = u"&Naprijed >"_s;
// The result panel waits left of the window while the choice page is up.
constexpr int OutOfView = -20000;

// Sets every shared control for either page, so switching back and forth leaves nothing over from
// the previous one: the bar is hidden and the result label emptied in both directions.
void switchPage(const WizardPage &page, bool result)
{
    page.next->setText(result ? u"< &Natrag"_s : NextCaption);
    page.cancel->setText(result ? u"&Kraj"_s : u"&Odustani"_s);
    page.instruction->setText(result ? u"Rezultat akcije"_s : page.firstInstruction);
    page.resultPanel->setEnabled(result);
    page.resultPanel->setVisible(result);
    // Only the horizontal position changes; the vertical one stays as buildWizard set it.
    page.resultPanel->move(core::scaledTwips(page.resultPanel->window(), result ? 120 : OutOfView),
                           page.resultPanel->y());
    page.resultPanel->raise();
    page.progress->setVisible(false);
    page.resultLabel->clear();
}

} // namespace

bool WizardPage::resultShown() const
{
    // Any caption other than NextCaption counts as the result page, so a wizard that recaptions
    // this button itself would break the test.
    return next->text() != NextCaption;
}

void WizardPage::show(bool result) const
{
    switchPage(*this, result);
    // Pending events are handled before the caller goes on, so slots of the form can run inside
    // this call.
    QApplication::processEvents();
}

WorkFormSpec wizardSpec(const QString &name, const QString &caption)
{
    return WorkFormSpec{.name = name,
                        .caption = caption,
                        .placement = FormPlacement::Center,
                        .widthTwips = 8600,
                        .heightTwips = 8200};
}

WizardPage buildWizard(WorkForm &form, const WizardText &text, std::vector<LayoutControl> controls)
{
    using K = LayoutKind;
    form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    // clang-format off
    controls.insert(controls.begin(), {
        {.kind = K::Label, .name = u"ElasticOne_Naslov_Label1"_s, .caption = text.title, .left = 120, .top = 60, .width = 8200, .height = 330},
        {.kind = K::Label, .name = u"ElasticOne_Naslov_Label2"_s, .caption = text.firstInstruction, .left = 120, .top = 420, .width = 8200, .height = 300},
    });
    controls.push_back({.kind = K::Button, .name = u"cmdb_next"_s, .caption = NextCaption, .left = 5300, .top = 7200, .width = 1450, .height = 400});
    controls.push_back({.kind = K::Button, .name = u"cmdb_cancel"_s, .caption = u"&Odustani"_s, .left = 6850, .top = 7200, .width = 1450, .height = 400});
    // clang-format on
    form.buildLayout(FormLayout{0, 0, std::move(controls)});
    // The lookups by name from here on need the controls that buildLayout has just created.
    form.control<QLabel>(u"ElasticOne_Naslov_Label1"_s)
        ->setFont(QFont(u"Tahoma"_s, 12, QFont::Bold));

    WizardPage page;
    page.instruction = form.control<QLabel>(u"ElasticOne_Naslov_Label2"_s);
    page.next = form.control<QPushButton>(u"cmdb_next"_s);
    page.cancel = form.control<QPushButton>(u"cmdb_cancel"_s);
    page.firstInstruction = text.firstInstruction;
    form.wireOkCancel(nullptr, page.cancel);
    // Enter on a focused button presses that button; elsewhere the form's default button.
    for (QPushButton *button : form.findChildren<QPushButton *>())
        button->setAutoDefault(true);

    // A borderless panel has no kind in the layout tables.
    FormBuilder builder(&form);
    // The panel spans 900 to 6100 twips vertically, which leaves the two buttons at 7200 uncovered
    // and usable on the result page.
    page.resultPanel = builder.add<QFrame>(text.resultPanel, OutOfView, 900, 8160, 5200);
    page.resultPanel->setAutoFillBackground(true);
    // Positions are relative to the panel: 240 + 7680 = 7920 of its 8160, an equal margin on both
    // sides.
    page.progress =
        builder.add<QProgressBar>(u"ProgressBar1"_s, 240, 1800, 7680, 300, page.resultPanel);
    page.progress->setRange(0, 100);
    page.resultLabel =
        builder.add<QLabel>(text.resultLabel, 240, 2300, 7680, 1200, page.resultPanel);
    page.resultLabel->setAlignment(Qt::AlignCenter);
    page.resultLabel->setWordWrap(true);
    switchPage(page, false);
    return page;
}

} // namespace zorvu::common
