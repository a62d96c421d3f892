/*
 * Builds a fixed-size modal dialog with the program title, the program and database versions, a
 * logo and two links. The constructor makes the widgets, lays them out, styles the form and then
 * fills in the texts. A link carries its target as a property of its label; activating it leads to
 * openLink, which hands the target to the system and reports a failure in a message box.
 */
#include "sy_about.h"

#include "sy_cont.h"

#include <common/engine/shellexec.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

// makeLink writes the target under this key and openLink reads it back, so both must use the same
// name.
const char *const TargetProperty = "linkTarget";

} // namespace

sy_about::sy_about(const QString &databaseVersion, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"sy_about"_s);
    setWindowTitle(u"O programu"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    // A twip is 1/1440 inch: at 96 dpi 15 of them make a pixel, so 6015 by 5025 comes to 401 by
    // 335 pixels.
    setFixedSize(core::twipsToPixels(6015), core::twipsToPixels(5025));

    auto *logo = new QLabel(this);
    logo->setObjectName(u"image_logo"_s);
    logo->setFixedSize(core::twipsToPixels(6000), core::twipsToPixels(1365));
    logo->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(this);
    title->setObjectName(u"label_title"_s);
    title->setFont(QFont(u"Tahoma"_s, 18, QFont::Bold));
    auto *program = new QLabel(this);
    program->setObjectName(u"label_verzijaprograma"_s);
    program->setFont(QFont(u"Tahoma"_s, 9));
    auto *database = new QLabel(this);
    database->setObjectName(u"label_verzijabaze"_s);
    database->setFont(QFont(u"Tahoma"_s, 9));
    QLabel *mail = makeLink(u"label_email"_s, u"podrska@tervok.hr"_s, u"mailto:podrska@tervok.hr"_s);
    QLabel *web = makeLink(u"label_web"_s, u"www.tervok.hr"_s, u"https://www.tervok.hr"_s);
    auto *ok = new QPushButton(u"&U redu"_s, this);
    ok->setObjectName(u"cmdb_uredu"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, core::twipsToPixels(120));
    box->addWidget(logo);
    for (QWidget *w : {static_cast<QWidget *>(title), static_cast<QWidget *>(program),
                       static_cast<QWidget *>(database), static_cast<QWidget *>(mail),
                       static_cast<QWidget *>(web)})
        box->addWidget(w, 0, Qt::AlignHCenter);
    box->addStretch(1);
    box->addWidget(ok, 0, Qt::AlignHCenter);

    core::sy_util::CenterForm(this);
    sy_cont::ApplyFormStyle(this, 0);
    title->setText(core::programTitle());
    program->setText(u"Verzija programa: "_s + core::versionText());
    database->setText(u"Verzija baze podataka: "_s + databaseVersion);
    const QString folder = core::AppServices::exists() ? core::app().programFolder : core::programFolder();
    const QString logoFile = core::findFileCaseBlind(folder, u"tervok.bmp"_s);
    // Without the file the label stays blank but keeps its fixed size, so the rows below do not
    // move.
    if (QFile::exists(logoFile))
        logo->setPixmap(QPixmap(logoFile));
}

QLabel *sy_about::makeLink(const QString &name, const QString &text, const QString &target)
{
    auto *link = new QLabel(this);
    link->setObjectName(name);
    // The href is only a placeholder that makes the label emit linkActivated; the text is escaped
    // because it goes into HTML.
    link->setText(u"<a href=\"#\" style=\"color:blue\">"_s + text.toHtmlEscaped() + u"</a>"_s);
    link->setProperty(TargetProperty, target);
    link->setCursor(Qt::PointingHandCursor);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label is both the sender and a child of this dialog, so the captured pointer is valid
    // whenever the lambda runs.
    connect(link, &QLabel::linkActivated, this, [this, link] { openLink(link); });
    return link;
}

void sy_about::openLink(QLabel *link)
{
    const QString target = link->property(TargetProperty).toString();
    if (sy_util::ShellExecuteFile(target, SW_SHOWNORMAL))
        return;
    // The message box belongs to the application services, so a failure without them ends with no
    // message.
    if (core::AppServices::exists())
        core::app().MessageService->MsgBox(u"Greška kod otvaranja '"_s + target + u"'.\r\n\r\n["_s
                                               + lastShellError().description + u"]"_s,
                                           48, QString());
}

} // namespace zorvu::common
