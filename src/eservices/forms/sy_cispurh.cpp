/*
 * Tests in one window the three things fiscalization depends on: internet, certificate and the
 * service's answer to an echo. The constructor builds the controls and ties each button to its
 * test; the first activation queues one run of all three. Each test is a lambda handed to runTest,
 * which adds the wait cursor, the catch and the result picture, so the lambda only fills its
 * fields and returns pass or fail. The tests block the window's thread while they run. The echo
 * client lives as long as the window, so its service address carries over between runs.
 */
#include "sy_cispurh.h"

#include <eservices/engine/fiscalforms.h>
#include <eservices/engine/sylibfiskalizacija.h>

#include <common/engine/httpclient.h>
#include <common/forms/formbuilder.h>
#include <common/forms/keyedtoolbar.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

namespace {

// The constructor repeats these keys as text, in the list of buttons and in the click callback, so
// a key renamed here has to be renamed there too.
const common::ToolButton CisToolButtons[] = {
    {u"tbclose", u"Zatvori", QStyle::SP_DialogCloseButton},
    {u"tbhelp", u"Pomoć", QStyle::SP_DialogHelpButton},
};

// Built on the first call and kept until the program ends. The names tie the layout to the rest of
// the class: control() finds a control by this text, so the compiler does not notice a name
// changed in one place only. The first row starts at 1080, clear of the toolbar, which the
// constructor places from 0 to 900.
const common::FormLayout &cisLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{9600, 8400, {
        {.kind = K::Title, .name = u"lbl_internet"_s, .caption = u"1. Internet veza"_s, .left = 240, .top = 1080, .width = 7680, .height = 400},
        {.kind = K::Button, .name = u"cmdb_internet"_s, .left = 8040, .top = 1080, .width = 1320, .height = 400, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_internet_status"_s, .caption = u"Status veze......................."_s, .left = 480, .top = 1620, .width = 2760, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_internet_status"_s, .left = 3300, .top = 1580, .width = 6060, .height = 315, .readOnly = true},
        {.kind = K::Title, .name = u"lbl_aplcert"_s, .caption = u"2. Aplikacijski certifikat"_s, .left = 240, .top = 2220, .width = 7680, .height = 400},
        {.kind = K::Button, .name = u"cmdb_aplcert"_s, .left = 8040, .top = 2220, .width = 1320, .height = 400, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_aplcert_apl_subjectname"_s, .caption = u"Nositelj..........................."_s, .left = 480, .top = 2760, .width = 2760, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_aplcert_apl_subjectname"_s, .left = 3300, .top = 2720, .width = 6060, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_aplcert_apl_subjectname_oib"_s, .caption = u"OIB................................"_s, .left = 480, .top = 3120, .width = 2760, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_aplcert_apl_subjectname_oib"_s, .left = 3300, .top = 3080, .width = 6060, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_aplcert_apl_validtodate"_s, .caption = u"Vrijedi do........................."_s, .left = 480, .top = 3480, .width = 2760, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_aplcert_apl_validtodate"_s, .left = 3300, .top = 3440, .width = 6060, .height = 315, .readOnly = true},
        {.kind = K::Title, .name = u"lbl_cisecho"_s, .caption = u"3. CIS (echo zahtjev)"_s, .left = 240, .top = 4080, .width = 7680, .height = 400},
        {.kind = K::Button, .name = u"cmdb_cisecho"_s, .left = 8040, .top = 4080, .width = 1320, .height = 400, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_cisecho_echorequest"_s, .caption = u"Echo zahtjev......................."_s, .left = 480, .top = 4620, .width = 2760, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_cisecho_echorequest"_s, .left = 3300, .top = 4580, .width = 6060, .height = 315, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_cisecho_echoresponse"_s, .caption = u"Echo odgovor......................."_s, .left = 480, .top = 4980, .width = 2760, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_cisecho_echoresponse"_s, .left = 3300, .top = 4940, .width = 6060, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_cisecho_url"_s, .caption = u"Url servisa........................"_s, .left = 480, .top = 5340, .width = 2760, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_cisecho_url"_s, .left = 3300, .top = 5300, .width = 6060, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_cisecho_echoresponsetime"_s, .caption = u"Vrijeme odgovora..................."_s, .left = 480, .top = 5700, .width = 2760, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_cisecho_echoresponsetime"_s, .left = 3300, .top = 5660, .width = 6060, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_cisecho_echostatus"_s, .caption = u"Status............................."_s, .left = 480, .top = 6060, .width = 2760, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_cisecho_echostatus"_s, .left = 3300, .top = 6020, .width = 6060, .height = 315, .readOnly = true},
    }};
    // clang-format on
    return layout;
}

// Sets the icon and the property in one place so that they agree; the property keeps the outcome
// as text, which a QIcon cannot give back.
void showTestPicture(QPushButton *button, bool passed)
{
    button->setIcon(button->style()->standardIcon(passed ? QStyle::SP_DialogApplyButton
                                                         : QStyle::SP_MessageBoxCritical));
    // The picture's name, as the list of pictures calls it.
    button->setProperty("picture", passed ? u"OK"_s : u"NOK"_s);
}

} // namespace

// Builds the window but runs no test; that waits for onActivate. The order matters: buildLayout
// creates the controls that the control() calls below it look up, so text and connections can only
// come after it.
sy_cispurh::sy_cispurh(std::int16_t mode, QWidget *parent)
    : WorkForm({.name = u"sy_cispurh"_s,
                .caption = u"CIS - Centralni informacijski sustav Ministarstva financija, "
                           u"Porezne uprave "_s,
                .placement = common::FormPlacement::CenterTop,
                .growToMainWindow = true},
               parent)
    , m_mode(mode)
    , m_client(std::make_unique<SyLibFiskalizacija>())
{
    QToolBar *bar =
        common::buildKeyedToolBar(this, u"tbar_tbar"_s, CisToolButtons, {u"tbclose"_s, u"tbhelp"_s},
                                  [this](const QString &key) {
                                      if (key == u"tbclose"_s)
                                          cancel();
                                  });
    common::FormBuilder::place(bar, 0, 0, 9600, 900);
    buildLayout(cisLayout());
    // Nothing is saved here: Shift+F2 is no key of this window.
    setKeys({{Qt::Key_F2, Qt::ShiftModifier, common::KeyPhase::Release, {}}});
    control<QLineEdit>(u"tdbt_cisecho_echorequest"_s)->setText(u"Test"_s);
    connect(control<QPushButton>(u"cmdb_internet"_s), &QPushButton::clicked, this,
            &sy_cispurh::runInternetTest);
    connect(control<QPushButton>(u"cmdb_aplcert"_s), &QPushButton::clicked, this,
            &sy_cispurh::runCertificateTest);
    connect(control<QPushButton>(u"cmdb_cisecho"_s), &QPushButton::clicked, this,
            &sy_cispurh::runEchoTest);
}

// Defined here because the header only forward declares SyLibFiskalizacija; unique_ptr needs the
// complete type to delete the client, and this file includes it.
sy_cispurh::~sy_cispurh() = default;

// Passes the mode on as given. Of the three tests only those of the certificate and the echo read
// it; the internet test is the same for each mode.
int sy_cispurh::Form_Init(std::int16_t pvar_fiskalizacija, QWidget *parent)
{
    const common::FormGate gate{.module = u"sy_cispurh"_s, .checkAccess = false};
    return common::openModalForm<sy_cispurh>(gate, pvar_fiskalizacija, parent);
}

void sy_cispurh::onActivate()
{
    // A window is activated again when the user returns to it from another one. The flag limits
    // the automatic run to the first time; later runs come from the buttons.
    if (m_activated)
        return;
    m_activated = true;
    // After the window messages waiting now, once the window runs its own loop.
    QTimer::singleShot(0, this, [this] {
        // A failed test does not stop the next one, because runTest turns both a false result and
        // an exception into a picture. Without internet, for example, the certificate is still
        // tested.
        runInternetTest();
        runCertificateTest();
        runEchoTest();
    });
}

// Calls the test directly and returns when it has finished. Callers get no result back: the
// outcome ends up on the button, and the test itself has filled the text boxes.
void sy_cispurh::runTest(QPushButton *button, const std::function<bool()> &test)
{
    button->setText(u"Testiram..."_s);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool passed = false;
    try {
        passed = test();
    } catch (...) {
        passed = false; // a test that breaks has failed; nothing is shown
    }
    // Qt keeps override cursors on a stack, so the one set above must be taken off exactly once.
    // As the catch lets no exception from the test through, this line is reached after a failure
    // too.
    QApplication::restoreOverrideCursor();
    // The empty text removes the running mark, so that the button shows the picture alone.
    button->setText(QString());
    showTestPicture(button, passed);
    // Lets the button repaint before the next test blocks the thread again. Clicks and keys are
    // left in the queue, so no second test can start from inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void sy_cispurh::runInternetTest()
{
    runTest(control<QPushButton>(u"cmdb_internet"_s), [this] {
        // Without the application services there are no options to read, and the test gets an
        // empty address.
        const QString url =
            core::AppServices::exists() ? core::app().options.OptCisInternetTestUrl : QString();
        const bool passed = internetTestPasses(url, common::workstationHttpOptions());
        // One of two fixed texts: a failure shows the same words whatever its cause was.
        control<QLineEdit>(u"tdbt_internet_status"_s)
            ->setText(passed ? u"U redu"_s : u"Error 404"_s);
        return passed;
    });
}

void sy_cispurh::runCertificateTest()
{
    runTest(control<QPushButton>(u"cmdb_aplcert"_s), [this] {
        const auto holder = control<QLineEdit>(u"tdbt_aplcert_apl_subjectname"_s);
        const auto oib = control<QLineEdit>(u"tdbt_aplcert_apl_subjectname_oib"_s);
        const auto validTo = control<QLineEdit>(u"tdbt_aplcert_apl_validtodate"_s);
        // Cleared before the test is made, so that an exception in it leaves empty boxes and not
        // the holder of an earlier run.
        holder->clear();
        oib->clear();
        validTo->clear();
        // May be null, when there are no application services or no company database; it is handed
        // on as it is.
        core::SyLibClsDataBase *db =
            core::AppServices::exists() ? core::app().CompanyDatabase.get() : nullptr;
        const CertificateTest result = applicationCertificateTest(db, m_mode);
        holder->setText(result.holder);
        oib->setText(result.oib);
        validTo->setText(result.validTo);
        return result.passed;
    });
}

void sy_cispurh::runEchoTest()
{
    runTest(control<QPushButton>(u"cmdb_cisecho"_s), [this] {
        // The client's current address goes in and the chosen one is stored back, so a second run
        // starts from the result of the first. It has to be set before the request, which is sent
        // through this same client.
        m_client->Fiskalizacija_Cis_Url = echoServiceUrl(m_mode, m_client->Fiskalizacija_Cis_Url);
        const auto answerField = control<QLineEdit>(u"tdbt_cisecho_echoresponse"_s);
        const auto timeField = control<QLineEdit>(u"tdbt_cisecho_echoresponsetime"_s);
        const auto statusField = control<QLineEdit>(u"tdbt_cisecho_echostatus"_s);
        answerField->clear();
        timeField->clear();
        statusField->clear();
        control<QLineEdit>(u"tdbt_cisecho_url"_s)->setText(m_client->Fiskalizacija_Cis_Url);
        // Paints the emptied boxes and the address now, since the request below holds the thread
        // until it returns. User input stays queued, which keeps a click from starting another
        // test in the middle of this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Started after the repaint and read right after the request, so the time shown includes
        // neither the painting nor the parsing of the answer.
        QElapsedTimer clock;
        clock.start();
        (void)m_client->Fiskalizacija_Cis_EchoZahtjev(
            control<QLineEdit>(u"tdbt_cisecho_echorequest"_s)->text());
        const qint64 elapsed = clock.elapsed();
        const QString answer = m_client->Fiskalizacija_Cis_HttpWebRequest_ResponseText;
        // Passing means that some response text came back. The request's return value is dropped,
        // and the echoed text is shown for the user to compare, not compared here.
        const bool passed = !answer.isEmpty();
        if (passed)
            answerField->setText(SyLibFiskalizacija::Fiskalizacija_Cis_EchoOdgovor(answer));
        // Time and status are filled in after a failure as well, when the answer box stays empty.
        timeField->setText(elapsedText(elapsed));
        statusField->setText(m_client->Fiskalizacija_Cis_HttpWebRequest_Status);
        return passed;
    });
}

} // namespace zorvu::eservices
