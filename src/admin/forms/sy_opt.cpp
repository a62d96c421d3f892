#include "sy_opt.h"

#include "optionpagebuilder.h"

#include <admin/engine/mailtests.h>
#include <admin/engine/useroptions.h>

#include <common/engine/mailsender.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>
#include <core/engine/inifile.h>
#include <core/engine/workstationoptions.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int kExclamation = 48;

const QStringList &registryBoxes()
{
    static const QStringList names = {
        u"tdbt_googlegmailapi_clientid"_s, u"tdbt_googlegmailapi_clientsecret"_s,
        u"tdbt_googlegmailapi_usertoken"_s, u"tdbt_googlegmailapi_refreshtoken"_s};
    return names;
}

void showMessage(const QString &text, int style = 0)
{
    core::app().MessageService->MsgBox(text, style, QString());
}

} // namespace

sy_opt::sy_opt(QWidget *parent)
    : WorkForm({.name = u"sy_opt"_s,
                .caption = u"Korisničke postavke - vrijede za lokalno računalo i sve firme"_s,
                .placement = common::FormPlacement::CenterTop,
                .growToMainWindow = true,
                .windows1250Texts = true},
               parent)
{
    auto *layout = new QVBoxLayout(this);
    m_tabs = buildOptionPages(this, u"TabOne_opt"_s, userOptionPages(), userOptionControls(), {});
    layout->addWidget(m_tabs);
    const OptionButtons buttons = addOptionButtons(this, layout);
    wireOkCancel(buttons.ok, buttons.cancel);
    resize(820, 600);

    control<QComboBox>(u"cbox_font"_s)->addItems(QFontDatabase::families());
    auto *printer = control<QComboBox>(u"cbox_printer"_s);
    printer->addItem(QString());
    printer->addItems(QPrinterInfo::availablePrinterNames());

    wireBehaviours();
    wireResets();
    loadControls();
    m_tabs->setCurrentIndex(0);
}

int sy_opt::Form_Init()
{
    int result = -1;
    common::runFormEntry(u"sy_opt"_s, u"Form_Init"_s, [&result] {
        sy_opt form(QApplication::activeWindow());
        result = form.exec();
    });
    return result;
}

void sy_opt::loadControls()
{
    ProgramFill fill(this);
    core::AppServices &app = core::app();
    if (app.options.OptCurDir.isEmpty())
        app.options.OptCurDir = app.programFolder;
    const core::WorkstationOptions &options = app.options;
    loadOptionControls(this, userOptionControls(), [&options](const QString &name) {
        return core::optionValue(options, name);
    });
    // These two show their first entry for a number they do not list.
    for (const QString &name : {u"cbox_unos_datum"_s, u"cbox_unos_viewbrsif"_s}) {
        auto *box = control<QComboBox>(name);
        if (box->currentIndex() < 0)
            box->setCurrentIndex(0);
    }
    loadRegistryBoxes();
    loadScanProfiles();
    showZoomBox();
    enableGmailApiControls();
}

void sy_opt::loadRegistryBoxes()
{
    const common::MailTokenStore store(mailTestTransport().tokenStorePath);
    const QString values[] = {store.clientId(), store.clientSecret(), store.accessToken(),
                              store.refreshToken()};
    for (qsizetype i = 0; i < registryBoxes().size(); ++i) {
        auto *box = control<QLineEdit>(registryBoxes().at(i));
        box->setEchoMode(QLineEdit::Password);
        box->setText(values[i]);
    }
}

void sy_opt::loadScanProfiles()
{
    auto *profile = control<QComboBox>(u"cbox_naps2_profil"_s);
    auto *driver = control<QComboBox>(u"cbox_naps2_driver"_s);
    profile->clear();
    driver->clear();
    const bool installed = scanToolInstalled();
    profile->setEnabled(installed);
    control<QLabel>(u"lbl_cbox_naps2_profil"_s)->setEnabled(installed);
    if (!installed)
        return;
    const ScanProfiles profiles =
        readScanProfiles(scanProfilesPath(), core::app().options.OptNaps2Profil);
    profile->addItems(profiles.names);
    driver->addItems(profiles.drivers);
    profile->setCurrentIndex(profiles.chosen < profile->count() ? profiles.chosen : -1);
    driver->setCurrentIndex(profiles.chosen < driver->count() ? profiles.chosen : -1);
}

void sy_opt::wireBehaviours()
{
    connect(control<QComboBox>(u"cbox_zoommode"_s), &QComboBox::currentIndexChanged, this,
            &sy_opt::showZoomBox);
    connect(control<QCheckBox>(u"chkb_googlegmailapi_ind"_s), &QCheckBox::toggled, this,
            &sy_opt::enableGmailApiControls);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_tabs->widget(index)->objectName() == u"tab_googlegmailapi"_s)
            enableGmailApiControls();
    });
    connect(control<ColourLabel>(u"label_unos_backcolor"_s), &ColourLabel::clicked, this,
            &sy_opt::chooseColour);
    connect(control<QPushButton>(u"cmdb_opt_curdir"_s), &QPushButton::clicked, this,
            &sy_opt::chooseWorkingFolder);
    connect(control<QPushButton>(u"cmdb_email_test"_s), &QPushButton::clicked, this,
            &sy_opt::sendTestMail);
    connect(control<QPushButton>(u"cmdb_googlegmailapi_test"_s), &QPushButton::clicked, this,
            &sy_opt::sendWebTestMail);
    connect(control<QPushButton>(u"cmdb_googlegmailapi_oauth"_s), &QPushButton::clicked, this,
            &sy_opt::startAuthorisation);
}

void sy_opt::wireResets()
{
    const auto onClick = [this](const QString &button, std::function<void()> reset) {
        connect(control<QPushButton>(button), &QPushButton::clicked, this, std::move(reset));
    };
    const auto setText = [this](const QString &name, int value) {
        control<QLineEdit>(name)->setText(QString::number(value));
    };
    const auto setIndex = [this](const QString &name, int index) {
        control<QComboBox>(name)->setCurrentIndex(index);
    };
    const auto setChecked = [this](const QString &name, bool checked) {
        control<QCheckBox>(name)->setChecked(checked);
    };
    onClick(u"cmdb_reset_margins"_s, [=, this] {
        const PrintMargins margins;
        setText(u"tdbn_margin_left"_s, margins.left);
        setText(u"tdbn_margin_right"_s, margins.right);
        setText(u"tdbn_margin_top"_s, margins.top);
        setText(u"tdbn_margin_bottom"_s, margins.bottom);
    });
    onClick(u"cmdb_reset_borders"_s, [=, this] {
        setText(u"tdbn_border_penwidth"_s, 0);
        setIndex(u"cbox_border_page"_s, 0);
        setIndex(u"cbox_border_header"_s, 8);
        setIndex(u"cbox_border_details"_s, 0);
    });
    onClick(u"cmdb_reset_printer"_s,
            [this] { control<QComboBox>(u"cbox_printer"_s)->setCurrentIndex(0); });
    onClick(u"cmdb_reset_other"_s, [=, this] {
        control<QComboBox>(u"cbox_font"_s)->setCurrentText(u"Arial"_s);
        setIndex(u"cbox_cp"_s, 0);
        setIndex(u"cbox_spacing"_s, 2);
        setIndex(u"cbox_zoommode"_s, 0);
        setText(u"tdbn_zoom"_s, 100);
    });
    onClick(u"cmdb_reset_print"_s, [=, this] {
        setChecked(u"chkb_print_datumliste"_s, false);
        setChecked(u"chkb_print_barcodex"_s, false);
        setChecked(u"chkb_print_abeceda"_s, false);
        setChecked(u"chkb_print_createxls"_s, false);
        setIndex(u"cbox_print_xlsverzija"_s, 2);
    });
    onClick(u"cmdb_reset_grid"_s, [=, this] {
        setIndex(u"cbox_unos_viewbrsif"_s, 0);
        setText(u"tdbn_tdbgrid_rowheight"_s, 360);
        setChecked(u"chkb_tdbgrid_wraptext"_s, false);
    });
    onClick(u"cmdb_naps2_profil_reset"_s, [=, this] {
        setIndex(u"cbox_naps2_profil"_s, -1);
        setIndex(u"cbox_naps2_driver"_s, -1);
    });
}

void sy_opt::enableGmailApiControls()
{
    const bool on = control<QCheckBox>(u"chkb_googlegmailapi_ind"_s)->isChecked();
    for (const QString &name : registryBoxes())
        control<QWidget>(name)->setEnabled(on);
    for (const QString &name : {u"cmdb_googlegmailapi_oauth"_s, u"cmdb_googlegmailapi_test"_s,
                                u"rtb_googlegmailapi_answer"_s})
        control<QWidget>(name)->setEnabled(on);
}

void sy_opt::showZoomBox()
{
    const bool percentage = control<QComboBox>(u"cbox_zoommode"_s)->currentIndex() == 0;
    control<QWidget>(u"tdbn_zoom"_s)->setVisible(percentage);
    control<QWidget>(u"lbl_tdbn_zoom"_s)->setVisible(percentage);
}

void sy_opt::chooseColour()
{
    chooseLabelColour(this, control<ColourLabel>(u"label_unos_backcolor"_s));
}

void sy_opt::chooseWorkingFolder()
{
    // A cancelled choice leaves the folder as it was.
    chooseFolderInto(this, control<QLineEdit>(u"tdbt_opt_curdir"_s));
}

namespace {

MailTestInput mailInput(const sy_opt &form)
{
    const auto text = [&form](const QString &name) {
        return form.findChild<QLineEdit *>(name)->text();
    };
    const auto checked = [&form](const QString &name) {
        return form.findChild<QCheckBox *>(name)->isChecked();
    };
    return MailTestInput{
        .address = text(u"tdbt_email_user_email"_s),
        .signature =
            form.findChild<QPlainTextEdit *>(u"tdbt_email_user_signature"_s)->toPlainText(),
        .server = text(u"tdbt_email_server_smtp"_s),
        .port = text(u"tdbn_email_server_port"_s).trimmed().toInt(),
        .user = text(u"tdbt_email_server_username"_s),
        .password = text(u"tdbt_email_server_password"_s),
        .authenticate = checked(u"chkb_email_server_aut"_s),
        .ssl = checked(u"chkb_email_server_ssl"_s)};
}

} // namespace

void sy_opt::sendTestMail()
{
    auto *button = control<QPushButton>(u"cmdb_email_test"_s);
    button->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString answer = sendSmtpTestMail(mailInput(*this));
    QApplication::restoreOverrideCursor();
    button->setEnabled(true);
    showMessage(answer);
}

void sy_opt::sendWebTestMail()
{
    loadRegistryBoxes();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString answer = admin::sendWebTestMail(mailInput(*this));
    QApplication::restoreOverrideCursor();
    control<QTextEdit>(u"rtb_googlegmailapi_answer"_s)->setPlainText(answer);
    loadRegistryBoxes();
}

void sy_opt::startAuthorisation()
{
    // The workstation may name its own helper command in Options.dat.
    const QString command = core::sy_util::ReadIniValue(
        u"EMAIL"_s, u"Email_Auth_Helper"_s, core::optionsFilePath(core::app().programFolder));
    const QString problem = startAuthorisationHelper(command);
    if (!problem.isEmpty())
        showMessage(problem, kExclamation);
    loadRegistryBoxes();
}

core::WorkstationOptions sy_opt::optionsFromControls(QWidget **refused) const
{
    core::WorkstationOptions options = core::app().options;
    QWidget *bad = storeOptionControls(const_cast<sy_opt *>(this), userOptionControls(),
                                       [&options](const QString &name, const QVariant &value) {
                                           return core::setOptionValue(options, name, value);
                                       });
    if (refused)
        *refused = bad;
    if (options.OptCurDir.trimmed().isEmpty())
        options.OptCurDir = core::app().programFolder;
    return options;
}

void sy_opt::onOk()
{
    core::AppServices &app = core::app();
    QWidget *refused = nullptr;
    const core::WorkstationOptions edited = optionsFromControls(&refused);
    if (refused) {
        refuseNumberBox(this, userOptionControls(), refused);
        return;
    }
    // The editor shows the defaults when the start-up could not read the file: stored, they
    // would take the place of every setting it holds.
    if (!app.optionsRead) {
        common::reportFailure(core::withCause(core::OptionsNotSavedText, app.optionsRead.failure()),
                              u"cmdURedu_Click"_s, u"sy_opt"_s);
        return;
    }
    const core::Status written = core::sy_util::WriteEditorOptions(edited, app.programFolder);
    if (!written) {
        common::reportFailure(written.failure(), u"cmdURedu_Click"_s, u"sy_opt"_s);
        return;
    }
    app.options = edited;
    core::sy_util::ShowMdiToolbar(edited.OptTbar);
    accept();
}

} // namespace zorvu::admin
