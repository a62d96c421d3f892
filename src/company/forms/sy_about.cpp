/*
 * Shows the about dialog: a fixed-size window with centred labels for the title, the versions and
 * the logo, and two labels that act as links. The constructor builds the layout first, because the
 * later steps look the controls up by name. Each link keeps its real target in the control's tag,
 * and a click reads it from there and hands it to the shell. The program's services are tested
 * before use, so the dialog can also be shown without them.
 */
#include "sy_about.h"

#include <common/engine/shellexec.h>
#include <common/forms/controlprops.h>
#include <common/forms/formlayout.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/forms/commandicons.h>

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

// Sizes are in twips. The button is centred by its left edge: (6015 - 1200) / 2 = 2407.5, entered
// as 2408.
const common::FormLayout &aboutLayout()
{
    using K = common::LayoutKind;
    // One control a line, as the layout table reads best.
    // clang-format off
    static const common::FormLayout layout{
        6015,
        5025,
        {
            {.kind = K::Label, .name = u"image_logo"_s, .left = 0, .top = 0, .width = 6000, .height = 1365},
            {.kind = K::Label, .name = u"label_title"_s, .left = 0, .top = 1560, .width = 6015, .height = 540},
            {.kind = K::Label, .name = u"label_verzijaprograma"_s, .left = 0, .top = 2220, .width = 6015, .height = 300},
            {.kind = K::Label, .name = u"label_verzijabaze"_s, .left = 0, .top = 2580, .width = 6015, .height = 300},
            {.kind = K::Label, .name = u"label_email"_s, .left = 0, .top = 3060, .width = 6015, .height = 300},
            {.kind = K::Label, .name = u"label_web"_s, .left = 0, .top = 3420, .width = 6015, .height = 300},
            {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 2408, .top = 4440, .width = 1200, .height = 420},
        }};
    // clang-format on
    return layout;
}

} // namespace

sy_about::sy_about(const QString &databaseVersion, QWidget *parent)
    : common::WorkForm({.name = u"sy_about"_s, .caption = u"O programu"_s}, parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    buildLayout(aboutLayout());
    // Fixes whatever size the form has by now, so it has to come after the layout is built.
    setFixedSize(size());
    // Reaches every label at once, the logo and the links included.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAlignment(Qt::AlignCenter);
    auto *title = control<QLabel>(u"label_title"_s);
    title->setFont(QFont(u"Tahoma"_s, 18, QFont::Bold));
    auto *program = control<QLabel>(u"label_verzijaprograma"_s);
    auto *database = control<QLabel>(u"label_verzijabaze"_s);
    QFont small(u"Tahoma"_s);
    small.setPointSizeF(9.75);
    program->setFont(small);
    database->setFont(small);
    auto *ok = control<QPushButton>(u"cmdb_uredu"_s);
    // There is no cancel button, hence the null.
    wireOkCancel(ok, nullptr);
    ok->setDefault(true);

    title->setText(core::programTitle());
    program->setText(u"Verzija programa: "_s + core::versionText());
    database->setText(u"Verzija baze podataka: "_s + databaseVersion);
    const QString folder =
        core::AppServices::exists() ? core::app().programFolder : core::programFolder();
    // The name is matched without regard to case, which matters on file systems that tell upper
    // from lower case.
    const QString logoFile = core::findFileCaseBlind(folder, u"tervok.bmp"_s);
    auto *logo = control<QLabel>(u"image_logo"_s);
    // A logo file in the program folder takes precedence and is shown at its own size; without
    // one, the built-in logo is requested for the label's size.
    logo->setPixmap(QFile::exists(logoFile) ? QPixmap(logoFile) : core::programLogo(logo->size()));
    makeLink(u"label_email"_s, u"podrska@tervok.hr"_s, u"mailto:podrska@tervok.hr"_s);
    makeLink(u"label_web"_s, u"www.tervok.hr"_s, u"https://www.tervok.hr"_s);
}

// The href is a mere placeholder that makes the text clickable and lets Qt emit linkActivated. The
// handler ignores the address in that signal and uses the tag, so the target never has to be
// escaped into the markup. The visible text does, as the label shows it as rich text.
void sy_about::makeLink(const QString &name, const QString &text, const QString &target)
{
    auto *link = control<QLabel>(name);
    link->setText(u"<a href=\"#\" style=\"color:blue\">"_s + text.toHtmlEscaped() + u"</a>"_s);
    common::setControlTag(link, target);
    link->setCursor(Qt::PointingHandCursor);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, [this, link] { openLink(link); });
}

void sy_about::openLink(QLabel *link)
{
    const QString target = common::controlTag(link);
    if (common::sy_util::ShellExecuteFile(target, common::SW_SHOWNORMAL))
        return;
    // The shell's error is read straight after the failed call, before other work could replace
    // it. Without the services there is nowhere to show the message and the failure passes
    // silently.
    if (core::AppServices::exists())
        core::app().MessageService->MsgBox(u"Greška kod otvaranja '"_s + target + u"'.\r\n\r\n["_s +
                                               common::lastShellError().description + u"]"_s,
                                           48, QString());
}

} // namespace zorvu::company
