/*
 * Builds all five wizard pages at once as frames in one dialog and moves between them by placing
 * one frame in view and the others far to the left, so typed values survive paging. The default
 * button goes through the kit's OK to cmdNaprijed_Click, which runs CheckPage and then either
 * shows the next page or, on the last, calls KreiranjeNoveFirme. That step gathers the controls of
 * every page through newCompany and hands them to createNewCompany. m_result carries the name out
 * to dwCompanyCreate and stays empty unless a company was made.
 */
#include "sylibfrmcompanycreate.h"

#include "sylibfrmcompanyrecent.h"

#include <common/forms/controlprops.h>
#include <common/forms/formbuilder.h>
#include <common/forms/popupmenu.h>
#include <common/forms/textinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace zorvu::company {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCaption = u"Kreiranje nove firme"_s;
constexpr int StyleOkExclamation = 48;
constexpr int StyleYesNoInformation = 68;
// Must agree with the five-element m_pages array in the class and with the titles array in the
// constructor; page indexes run from 0 to 4.
constexpr int PageCount = 5;
constexpr int PageLeft = 240;
// Far enough left that no part of a page 8200 wide reaches the dialog. Like PageLeft, it is in
// twips and is converted in ShowPage.
constexpr int PageAway = -20000;
constexpr int PageTop = 120;
constexpr int PageWidth = 8200;
constexpr int PageHeight = 5300;

const CompanyHeaderLayout &wizardHeader()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const CompanyHeaderLayout header{
        .top = 600,
        .wide = 5800,
        .side = 1400,
        .nameCaption = u"Naziv firme*:"_s,
        .oibCaption = u"OIB*:"_s,
        .extras = {{u"bic"_s, u"S.W.I.F.T./BIC:"_s, 1800, u"Firma_Bic"_s},
                   {u"iban"_s, u"IBAN:"_s, 3200, u"Firma_Iban"_s}}};
    return header;
}

} // namespace

SyLibFrmCompanyCreate::SyLibFrmCompanyCreate(const QString &strPath, QWidget *parent)
    : common::WorkForm(
          {.name = u"SyLibFrmCompanyCreate"_s, .caption = kCaption, .windows1250Texts = true},
          parent)
    , m_path(strPath)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    common::FormBuilder fb(this);
    // The size comes from the page constants: 240 * 2 + 8200 = 8680 wide and 120 + 5300 + 700 =
    // 6120 high, the last 700 holding the button row.
    fb.setSize(PageLeft * 2 + PageWidth, PageTop + PageHeight + 700);

    // Pages start out of view; ShowPage at the end of the constructor brings the first one in.
    for (int i = 0; i < PageCount; ++i)
        m_pages[i] = fb.add<QFrame>(u"frame_page_"_s + QString::number(i), PageAway, PageTop,
                                    PageWidth, PageHeight);
    const QString titles[PageCount] = {u"Kreiranje nove firme"_s, u"Podaci o firmi"_s,
                                       u"Obračun PDV-a"_s,
                                       u"Vrsta i mjesto smještaja baze podataka"_s, u"Kraj"_s};
    for (int i = 0; i < PageCount; ++i) {
        auto *title = fb.add<QLabel>(u"lcbox_naslov_"_s + QString::number(i), 120, 60, 7900, 360,
                                     m_pages[i], titles[i]);
        title->setFont(QFont(u"Tahoma"_s, 12, QFont::Bold));
    }
    // Captures the builder by reference, so it may be used only inside this constructor.
    const auto text = [&fb](QWidget *page, const QString &name, int top, const QString &caption,
                            int left = 120, int width = 7900) {
        return fb.add<QLabel>(name, left, top, width, 285, page, caption);
    };

    // Page 0: what the wizard asks.
    {
        QWidget *p = m_pages[0];
        const QString lines[] = {u"Ovaj čarobnjak će vas voditi kroz kreiranje nove firme."_s,
                                 u"Vi ćete biti pitani slijedeće:"_s,
                                 u"• Naziv i adresa firme"_s,
                                 u"• Razdoblje obračuna Pdv-a"_s,
                                 u"• Smještaj baze podataka"_s,
                                 u"Pritisnite Pomoć za više informacija na bilo kojem ekranu."_s,
                                 u"Pritisnite Naprijed za nastavak."_s};
        const int tops[] = {700, 1200, 1550, 1850, 2150, 2800, 3300};
        // The indented list lines end where the others do, inside the page.
        for (int i = 0; i < 7; ++i) {
            const int indent = i >= 2 && i <= 4 ? 360 : 0;
            text(p, u"lcbox_uvod_"_s + QString::number(i), tops[i], lines[i], 120 + indent,
                 7900 - indent);
        }
    }

    // Page 1: name, address and identifiers, the rows the company edit shows too.
    {
        using C = core::SyLibClsCompany;
        // One control list drives building, binding and attaching, so the three cannot drift
        // apart. The builder is made on the page frame rather than on the dialog, while the binder
        // and m_header work with the dialog.
        const common::FormLayout header{0, 0, companyHeaderControls(wizardHeader())};
        common::FormBuilder(m_pages[1]).build(header);
        binder().bindLayout(this, header);
        m_header.attach(this, header.controls);
        // These two inputs are kept apart because CheckPage validates them and ShowPage derives
        // the folder proposal from them.
        m_naz = m_header.input(&C::CompanyNaz);
        m_oib = m_header.input(&C::CompanyOib);
    }

    // Page 2: VAT period and method; the option index is the stored value.
    {
        QWidget *p = m_pages[2];
        auto *period = fb.add<QGroupBox>(u"frame_razdoblje"_s, 120, 600, 7900, 1500, p,
                                         u"Razdoblje obračuna PDV-a"_s);
        const QString periods[] = {u"Nije u sustavu PDV-a"_s, u"Mjesečno"_s, u"Tromjesečno"_s};
        // Radio buttons exclude each other within one parent, so the separate group boxes let
        // period and method be chosen independently. The order of the captions matters, since
        // newCompany stores the index: "Tromjesečno" is 2.
        for (int i = 0; i < 3; ++i)
            m_period[i] = fb.add<QRadioButton>(u"optb_pdv_"_s + QString::number(i), 240,
                                               360 + i * 340, 7400, 285, period, periods[i]);
        auto *method = fb.add<QGroupBox>(u"frame_nacin"_s, 120, 2400, 7900, 1500, p,
                                         u"Način obračuna PDV-a"_s);
        const QString methods[] = {u"Nije u sustavu PDV-a"_s,
                                   u"R1 -  obračun PDV-a po izdanim računima"_s,
                                   u"R2 - obračun PDV-a  po naplaćenoj naknadi"_s};
        for (int i = 0; i < 3; ++i)
            m_method[i] = fb.add<QRadioButton>(u"optb_orac_"_s + QString::number(i), 240,
                                               360 + i * 340, 7400, 285, method, methods[i]);
    }

    // Page 3: engine and place of the database.
    {
        QWidget *p = m_pages[3];
        constexpr int L = 4700;
        constexpr int W = 3350;
        // The running top gives rows at 600, 1050, 1500 and 1950; the extra 150 before the server
        // rows sets them off at 2550, 3000, 3450 and 3900.
        int top = 600;
        const int step = 450;
        text(p, u"lcbox_provider"_s, top, u"Baza podataka:"_s, 120, 4550);
        m_provider = fb.add<QComboBox>(u"cbox_provider"_s, L, top, 1800, 315, p);
        m_provider->addItems({u"ACCESS"_s, u"MSSQL"_s});
        top += step;
        text(p, u"lcbox_putanja"_s, top, u"Putanja za smještaja baze podataka:"_s, 120, 4550);
        // Made 500 narrower than the other inputs to leave room for the browse button, which is
        // 420 wide and ends at 8050, level with their right edge.
        m_basePath = fb.add<common::TextInput>(u"tdbt_putanja"_s, L, top, W - 500, 285, p);
        auto *browse =
            fb.add<QPushButton>(u"cmdb_putanja"_s, L + W - 420, top, 420, 285, p, u"..."_s);
        browse->setAutoDefault(false);
        connect(browse, &QPushButton::clicked, this, &SyLibFrmCompanyCreate::cmdPutanja_Click);
        top += step;
        text(p, u"lcbox_folder"_s, top, u"Naziv novog foldera za smještaj baze podataka:"_s, 120,
             4550);
        m_folder = fb.add<common::TextInput>(u"tdbt_folder"_s, L, top, W, 285, p);
        binder().bind(m_folder, CompanyField::Folder);
        top += step;
        text(p, u"lcbox_punaputanja"_s, top, u"Puni naziv putanje za smještaj baze podataka:"_s,
             120, 4550);
        m_fullPath = fb.add<common::TextInput>(u"tdbt_punaputanja"_s, L, top, W, 285, p);
        // The text is derived from the two inputs above by updateFullPath; newCompany passes on
        // those two parts and not this field.
        m_fullPath->setReadOnly(true);
        top += step + 150;
        text(p, u"lcbox_server"_s, top, u"Server:"_s, 120, 4550);
        m_server = fb.add<common::TextInput>(u"tdbt_server"_s, L, top, W, 285, p);
        top += step;
        text(p, u"lcbox_initcatalog"_s, top, u"Init Catalog:"_s, 120, 4550);
        m_catalog = fb.add<common::TextInput>(u"tdbt_initcatalog"_s, L, top, W, 285, p);
        top += step;
        text(p, u"lcbox_username"_s, top, u"Korisničko ime:"_s, 120, 4550);
        m_userName = fb.add<common::TextInput>(u"tdbt_username"_s, L, top, W, 285, p);
        top += step;
        text(p, u"lcbox_password"_s, top, u"Lozinka:"_s, 120, 4550);
        m_password = fb.add<common::TextInput>(u"tdbt_password"_s, L, top, W, 285, p);
        // Masks the display only; text() still returns what was typed, and newCompany reads it
        // that way.
        m_password->setEchoMode(QLineEdit::Password);
        connect(m_provider, &QComboBox::currentIndexChanged, this,
                &SyLibFrmCompanyCreate::providerChanged);
        connect(m_basePath, &QLineEdit::textChanged, this, &SyLibFrmCompanyCreate::updateFullPath);
        connect(m_folder, &QLineEdit::textChanged, this, &SyLibFrmCompanyCreate::updateFullPath);
    }

    // Page 4: the end.
    text(m_pages[4], u"lcbox_kraj_0"_s, 700,
         u"Definiranje podataka za kreiranje nove firme završeno."_s);
    text(m_pages[4], u"lcbox_kraj_1"_s, 1200, u"Pritisnite Kreiraj za kraj."_s);

    const int buttonTop = PageTop + PageHeight + 150;
    m_back =
        fb.add<QPushButton>(u"cmdb_natrag"_s, 2900, buttonTop, 1300, 400, nullptr, u"< Na&trag"_s);
    m_next = fb.add<QPushButton>(u"cmdb_naprijed"_s, 4250, buttonTop, 1300, 400, nullptr,
                                 u"&Naprijed >"_s);
    m_cancel = fb.add<QPushButton>(u"cmdb_odustani"_s, 5700, buttonTop, 1300, 400, nullptr,
                                   u"&Odustani"_s);
    m_help = fb.add<QPushButton>(u"cmdb_pomoc"_s, 7100, buttonTop, 1300, 400, nullptr, u"&Pomoć"_s);
    // Without this a focused button would take over as the default one, and Enter would go back,
    // cancel or open help instead of going forward.
    for (QPushButton *b : {m_back, m_cancel, m_help})
        b->setAutoDefault(false);
    m_next->setDefault(true);
    connect(m_back, &QPushButton::clicked, this, &SyLibFrmCompanyCreate::cmdNatrag_Click);
    // Through the kit's OK, which checks the page's inputs first.
    connect(m_next, &QPushButton::clicked, this, &common::WorkForm::ok);
    // No OK button is passed because m_next is already connected to ok() above; passing it here
    // too could run the step twice.
    wireOkCancel(nullptr, m_cancel);
    connect(m_help, &QPushButton::clicked, this, &SyLibFrmCompanyCreate::cmdPomoc_Click);

    // Opening: presets, placement, the installation country's identifiers, page 0.
    m_period[1]->setChecked(true);
    // With both presets at index 1, a user who changes nothing on page 2 gets vatPeriod 1 and
    // vatMethod 1.
    m_method[1]->setChecked(true);
    m_provider->setCurrentIndex(0);
    m_basePath->setText(m_path);
    // The combo box already stands on its first item, so setCurrentIndex(0) emits no signal; this
    // call is what greys the server fields at the start.
    providerChanged();
    // Needed when m_path is empty: setting an unchanged text emits no textChanged, and the full
    // path would not be computed.
    updateFullPath();
    m_country = core::app().settings.DcfgDrz;
    // CheckPage passes the same m_country to the OIB checks, so the layout and the checks rest on
    // one value. A control hidden explicitly stays hidden when ShowPage hides and shows its page.
    if (newCompanyHidesOib(m_country)) {
        m_header.oibLabel->setVisible(false);
        m_oib->setVisible(false);
        m_header.mbrLabel->setText(u"MB/ID broj:"_s);
    }
    ShowPage(0);
}

// Makes the page the current one and brings frames, buttons and title into line with it.
// Out-of-range values are clamped, so -1 shows page 0 and 7 shows page 4. It performs no checks;
// cmdNaprijed_Click does that before calling it.
void SyLibFrmCompanyCreate::ShowPage(int page)
{
    m_page = std::clamp(page, 0, PageCount - 1);
    for (int i = 0; i < PageCount; ++i) {
        QFrame *frame = m_pages[i];
        // Only the horizontal position changes. move() takes pixels, hence the conversion, while
        // y() already is in pixels.
        frame->move(core::twipsToPixels(i == m_page ? PageLeft : PageAway), frame->y());
        // Out of sight is also out of the focus chain.
        frame->setVisible(i == m_page);
    }
    m_back->setEnabled(m_page != 0);
    m_next->setText(m_page == PageCount - 1 ? u"&Kreiraj"_s : u"&Naprijed >"_s);
    // The title counts from 1: m_page 2 shows "Kreiranje nove firme 3/5".
    setWindowTitle(kCaption + u' ' + QString::number(m_page + 1) + u'/' +
                   QString::number(PageCount));
    if (m_page == 1)
        m_naz->setFocus();
    // Runs at each showing of page 3, so a name or OIB changed on page 1 reaches the proposal. The
    // present folder text goes in as well, and setText refreshes the full path through
    // textChanged.
    if (m_page == 3) {
        const bool fileEngine = m_provider->currentText() == u"ACCESS"_s;
        m_folder->setText(
            proposeCompanyFolder(m_folder->text(), m_oib->text(), m_naz->text(), fileEngine));
    }
}

// Keeps the server fields in step with the engine. For ACCESS they are emptied and greyed, so
// newCompany hands over no leftover server data; switching to MSSQL and back therefore discards
// what was typed there. For MSSQL only empty fields get a default.
void SyLibFrmCompanyCreate::providerChanged()
{
    const bool server = m_provider->currentText() == u"MSSQL"_s;
    for (QLineEdit *f : {m_server, m_catalog, m_userName, m_password}) {
        if (!server)
            f->clear();
        common::setGreyed(f, !server);
    }
    if (!server)
        return;
    // The data source of the server engine is "host" or "host:port".
    if (m_server->text().isEmpty())
        m_server->setText(u"localhost"_s);
    // Copies the folder name as it is at the moment of the switch; the catalog does not follow
    // later changes of the folder.
    if (m_catalog->text().isEmpty())
        m_catalog->setText(m_folder->text());
}

// Connected to both inputs, so the shown path follows each change to either of them.
void SyLibFrmCompanyCreate::updateFullPath()
{
    m_fullPath->setText(companyFolderPath(m_basePath->text(), m_folder->text()));
}

void SyLibFrmCompanyCreate::cmdPutanja_Click()
{
    const QString chosen = common::sy_shf::BrowseForPath(u"Izbor putanje"_s);
    // An empty choice falls back to the program folder, replacing whatever path was in the field.
    m_basePath->setText(chosen.isEmpty() ? core::app().programFolder : chosen);
}

void SyLibFrmCompanyCreate::cmdNatrag_Click()
{
    // Going back runs no check, so a half-filled page never holds the user; its values stay in the
    // controls and are checked on the way forward.
    if (m_page > 0)
        ShowPage(m_page - 1);
}

void SyLibFrmCompanyCreate::cmdPomoc_Click()
{
    ShowPage(m_page);
}

// The one way forward, for the button and the keyboard alike. A failed check leaves the page as it
// is. On the last page the dialog closes only when the company was made, so after a failure the
// user can go back, correct the data and try again.
void SyLibFrmCompanyCreate::cmdNaprijed_Click()
{
    if (!CheckPage(m_page))
        return;
    if (m_page < PageCount - 1) {
        ShowPage(m_page + 1);
        return;
    }
    if (KreiranjeNoveFirme())
        accept();
}

void SyLibFrmCompanyCreate::cmdOdustani_Click()
{
    cancel();
}

void SyLibFrmCompanyCreate::onCancel()
{
    // Any answer other than Yes keeps the wizard open.
    if (core::app().MessageService->MsgBox(
            u"Jeste li sigurni da želite odustati od kreiranja nove firme?"_s,
            StyleYesNoInformation, kCaption) != core::ResultYes)
        return;
    // Cleared before closing so that dwCompanyCreate returns an empty name.
    m_result.clear();
    reject();
}

// Pages 0, 2 and 4 have nothing to check and pass at once. On page 1 the OIB is looked at only
// after the name has passed.
bool SyLibFrmCompanyCreate::CheckPage(int page)
{
    if (page == 1) {
        // The trimmed text is written back, so the name checked, shown, stored and returned is the
        // same: " Alfa " becomes "Alfa".
        m_naz->setText(m_naz->text().trimmed());
        // A Validation that tests true holds a problem, so entering this branch means the check
        // failed.
        if (const core::Validation problem = validateNewCompanyName(m_naz->text(), m_path)) {
            showProblem(*problem, kCaption);
            return false;
        }
        // A short OIB can fail both of its checks: each message is shown.
        const std::vector<core::FieldProblem> oib = newCompanyOibProblems(m_oib->text(), m_country);
        for (const core::FieldProblem &problem : oib)
            showProblem(problem);
        return oib.empty();
    }
    if (page == 3) {
        if (const core::Validation problem =
                validateCompanyFolder(m_basePath->text(), m_folder->text())) {
            showProblem(*problem, kCaption);
            return false;
        }
    }
    return true;
}

// Reads the controls of all pages, including hidden ones, and so can be called whichever page is
// shown.
NewCompany SyLibFrmCompanyCreate::newCompany() const
{
    NewCompany d;
    m_header.store(d.header);
    // The loop index is the stored value: with the R2 button checked, vatMethod becomes 2.
    for (int i = 0; i < 3; ++i) {
        if (m_period[i]->isChecked())
            d.vatPeriod = i;
        if (m_method[i]->isChecked())
            d.vatMethod = i;
    }
    // The item text itself is the engine's name; ShowPage and providerChanged compare against the
    // same "ACCESS" and "MSSQL", so a renamed item must be changed there too.
    d.provider = m_provider->currentText();
    d.basePath = m_basePath->text();
    d.folder = m_folder->text();
    d.server = m_server->text();
    d.catalog = m_catalog->text();
    d.userName = m_userName->text();
    d.password = m_password->text();
    return d;
}

// The data is collected anew at each attempt, so corrections made after a refusal count. A refusal
// shows its text in a message box, while a failure is reported with its detail below the switch.
bool SyLibFrmCompanyCreate::KreiranjeNoveFirme()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CompanyCreateOutcome outcome = createNewCompany(
        newCompany(), m_path, core::app().programFolder, QDateTime::currentDateTime(), m_company);
    // Each override cursor needs its own restore; it comes before the switch so that message boxes
    // appear with the normal pointer.
    QApplication::restoreOverrideCursor();
    m_result.clear();
    switch (outcome.kind) {
    case CompanyCreateOutcome::Kind::Created:
        m_result = m_naz->text();
        return true;
    case CompanyCreateOutcome::Kind::Refused:
        core::app().MessageService->MsgBox(outcome.userText, StyleOkExclamation, kCaption);
        return false;
    case CompanyCreateOutcome::Kind::Failed:
        break;
    }
    // The log keeps the text with its technical detail; the user reads the Croatian text only
    // (a server's or the system's own error words never reach the screen).
    const QString description =
        outcome.detail.isEmpty() ? outcome.userText : outcome.userText + u"\r\n"_s + outcome.detail;
    report(core::Failure{outcome.userText, description}, u"KreiranjeNoveFirme"_s);
    return false;
}

// ---- entries

QString dwCompanyCreate(const QString &strPath, QWidget *parent)
{
    // Lives outside the lambda because the wizard is destroyed when the lambda ends; it stays
    // empty if the body does not get as far as the assignment.
    QString name;
    common::runFormEntry(u"SyLibFrmCompanyCreate"_s, u"dwCompanyCreate"_s, [&] {
        SyLibFrmCompanyCreate wizard(strPath, parent);
        wizard.exec();
        name = wizard.result();
    });
    return name;
}

void installCompanyCreation()
{
    // The company argument is left unused, since the wizard works on its own m_company. The parent
    // is looked up at call time, which puts the wizard over the modal dialog that asked for it;
    // with none open it has no parent.
    setCompanyCreateEntry([](const QString &listFolder, core::SyLibClsCompany &) {
        return dwCompanyCreate(listFolder, QApplication::activeModalWidget());
    });
}

} // namespace zorvu::company
