/*
 * Runs the printing of payment reminders for partners with overdue open items: it takes the
 * criteria, stores the letter texts, selects the partners and hands everything to the engine that
 * builds the letters. The constructor lays out the criteria, connects the signals and then loads
 * defaults and stored texts, so some of those loads deliberately pass through the same handlers as
 * a user's choice. cmdb_uredu_Click drives a run in a fixed order: validate, store the texts,
 * freeze the criteria in m_selected, fill m_selection, build. BuildList works from those two
 * members and reports back through hooks for progress, stopping and the slip's barcode. The result
 * goes to the preview, or in an automatic run to a PDF file.
 */
#include "kd_i_opo.h"

#include <partners/engine/iosstatement.h>

#include <ledger/engine/chartofaccounts.h>
#include <ledger/engine/sy_ufin.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportbarcode.h>
#include <report/forms/reportpreview.h>

#include <common/engine/userrights.h>
#include <common/forms/controlprops.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>
#include <common/forms/rk_e_mtxt.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/textfiles.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// Used twice, as the window's name in the constructor and as the module that Form_Init opens; the
// two must stay the same.
const QString ReminderModule = u"kd_i_opo"_s;
const QString ReminderReportCode = u"IZV100367"_s;
// Zero-based position of the payment slip page among the tabs. It follows from the order of the
// three TabPage entries in the layout, so a page added before the third one must change it.
constexpr int SlipPage = 2;

// The layout is built on the first call and shared afterwards. A combo box carries its choices in
// the caption, separated by a bar, and criteria() reads them by position: "Od/Do|Sve" gives 0 for
// a range and 1 for every partner. Reordering the choices therefore changes what a run selects,
// without any compile error.
const common::FormLayout &reminderCriteriaLayout()
{
    using K = common::LayoutKind;
    // The page names are also the parent of each control placed on the page, so they are kept in
    // one place for both uses.
    const QString one = u"tab_krit_filter"_s;
    const QString two = u"tab_krit_poruke"_s;
    const QString three = u"tab_krit_nzp"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::TabPanel, .name = u"tabone_vsp"_s, .left = 120, .top = 120, .width = 7500, .height = 5400},
        {.kind = K::TabPage, .name = one, .caption = u"&Filter"_s, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"lbl_krit_filter"_s, .caption = u"Filter"_s, .left = 120, .top = 180, .width = 2640, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_tip"_s, .caption = u"Tip"_s, .left = 2820, .top = 180, .width = 1215, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od"_s, .left = 4095, .top = 180, .width = 1575, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do"_s, .left = 5730, .top = 180, .width = 1575, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_par"_s, .caption = u"Za šifre partnera:"_s, .left = 120, .top = 600, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_par_tip"_s, .caption = u"Od/Do|Sve"_s, .left = 2820, .top = 600, .width = 1215, .height = 315, .parent = one, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_krit_par_od"_s, .left = 4095, .top = 600, .width = 1575, .height = 315, .parent = one, .listOrder = 2},
        {.kind = K::TextBox, .name = u"tdbt_krit_par_do"_s, .left = 5730, .top = 600, .width = 1575, .height = 315, .parent = one, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_krit_kon"_s, .caption = u"Za broj konta:"_s, .left = 120, .top = 1005, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_kon_tip"_s, .caption = u"=|Sve"_s, .left = 2820, .top = 1005, .width = 1215, .height = 315, .parent = one, .listOrder = 4},
        {.kind = K::TextBox, .name = u"tdbt_krit_kon"_s, .left = 4095, .top = 1005, .width = 1575, .height = 315, .parent = one, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_krit_dan"_s, .caption = u"Na dan:"_s, .left = 120, .top = 1410, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_dan_tip"_s, .caption = u"="_s, .left = 2820, .top = 1410, .width = 1215, .height = 315, .parent = one},
        {.kind = K::DateInput, .name = u"tdbd_krit_dan"_s, .left = 4095, .top = 1410, .width = 1575, .height = 315, .parent = one, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_krit_stdan"_s, .caption = u"Za dospjele stavke starije od:"_s, .left = 120, .top = 1815, .width = 2640, .height = 315, .parent = one},
        {.kind = K::NumberInput, .name = u"tdbn_krit_stdan"_s, .left = 2820, .top = 1815, .width = 1215, .height = 315, .parent = one, .format = u"0"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_krit_stdan_dana"_s, .caption = u"dana."_s, .left = 4095, .top = 1815, .width = 1575, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_valuta"_s, .caption = u"Domicilni ili devizni iznosi:"_s, .left = 120, .top = 2220, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_krit_valuta"_s, .caption = u"Domicilni iznosi|Devizni iznosi"_s, .left = 2820, .top = 2220, .width = 2850, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_jezik"_s, .caption = u"Hrvatski ili Engleski jezik:"_s, .left = 120, .top = 2625, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_krit_jezik"_s, .caption = u"Hrvatski jezik|Engleski jezik"_s, .left = 2820, .top = 2625, .width = 2850, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_obrazac"_s, .caption = u"Vrsta obrasca:"_s, .left = 120, .top = 3030, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_krit_obrazac"_s, .caption = u"Bianco obrazac|HUB3A A4 obrazac"_s, .left = 2820, .top = 3030, .width = 2850, .height = 315, .parent = one, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_krit_predmet"_s, .caption = u"Naslov predmeta:"_s, .left = 120, .top = 3435, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_krit_predmet"_s, .left = 2820, .top = 3435, .width = 4485, .height = 315, .parent = one, .listOrder = 9},
        {.kind = K::ProgressBar, .name = u"ProgressBar1"_s, .left = 120, .top = 4200, .width = 7185, .height = 255, .parent = one},
        {.kind = K::Label, .name = u"label_progressbar"_s, .left = 120, .top = 4515, .width = 7185, .height = 255, .parent = one},
        {.kind = K::TabPage, .name = two, .caption = u"&Poruke"_s, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"lbl_krit_hrtf"_s, .caption = u"Tekst-zaglavlje:"_s, .left = 240, .top = 240, .width = 2640, .height = 315, .parent = two},
        {.kind = K::MemoInput, .name = u"tdbt_krit_hrtf"_s, .left = 240, .top = 555, .width = 6480, .height = 630, .parent = two},
        {.kind = K::Button, .name = u"cmdb_krit_hrtf_mtxt"_s, .caption = u"..."_s, .left = 6780, .top = 555, .width = 450, .height = 315, .parent = two},
        {.kind = K::Label, .name = u"lbl_krit_brtf"_s, .caption = u"Tekst-napomena:"_s, .left = 240, .top = 1305, .width = 2640, .height = 315, .parent = two},
        {.kind = K::MemoInput, .name = u"tdbt_krit_brtf"_s, .left = 240, .top = 1620, .width = 6480, .height = 1260, .parent = two},
        {.kind = K::Button, .name = u"cmdb_krit_brtf_mtxt"_s, .caption = u"..."_s, .left = 6780, .top = 1620, .width = 450, .height = 315, .parent = two},
        {.kind = K::Label, .name = u"lbl_krit_potpis_osoba"_s, .caption = u"Ovlaštena osoba:"_s, .left = 240, .top = 3000, .width = 2640, .height = 315, .parent = two},
        {.kind = K::TextBox, .name = u"tdbt_krit_potpis_osoba"_s, .left = 240, .top = 3315, .width = 6480, .height = 315, .parent = two},
        {.kind = K::Label, .name = u"lbl_sort_vsp"_s, .caption = u"Sort izvješća:"_s, .left = 240, .top = 3810, .width = 2640, .height = 315, .parent = two},
        {.kind = K::ComboBox, .name = u"cbox_sort_vsp"_s, .caption = u"Šifra partnera|Naziv partnera|Mjesto partnera"_s, .left = 2940, .top = 3810, .width = 2850, .height = 315, .parent = two, .listOrder = 10},
        {.kind = K::TabPage, .name = three, .caption = u"&Nalog za plaćanje"_s, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"lbl_work_nzp_opis"_s, .caption = u"Opis plaćanja . . . . . . . . . . "_s, .left = 240, .top = 240, .width = 2640, .height = 315, .parent = three},
        {.kind = K::TextBox, .name = u"tdbt_work_nzp_opis"_s, .left = 2940, .top = 240, .width = 4290, .height = 315, .parent = three},
        {.kind = K::Label, .name = u"lbl_work_nzp_ppnb"_s, .caption = u"Poziv na broj:"_s, .left = 240, .top = 645, .width = 2640, .height = 315, .parent = three},
        {.kind = K::TextBox, .name = u"tdbt_work_nzp_ppnb"_s, .left = 2940, .top = 645, .width = 4290, .height = 315, .parent = three},
        {.kind = K::Label, .name = u"lbl_work_nzp_pmod"_s, .caption = u"Model:"_s, .left = 240, .top = 1050, .width = 2640, .height = 315, .parent = three},
        {.kind = K::TextBox, .name = u"tdbt_work_nzp_pmod"_s, .left = 2940, .top = 1050, .width = 1215, .height = 315, .parent = three},
        {.kind = K::Label, .name = u"lbl_work_nzp_oib"_s, .caption = u"OIB kupca:"_s, .left = 240, .top = 1650, .width = 2640, .height = 315, .parent = three},
        {.kind = K::TextBox, .name = u"tdbt_work_nzp_oib"_s, .left = 2940, .top = 1650, .width = 1215, .height = 315, .parent = three, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_work_nzp_rac"_s, .caption = u"Br.računa:"_s, .left = 240, .top = 2055, .width = 2640, .height = 315, .parent = three},
        {.kind = K::TextBox, .name = u"tdbt_work_nzp_rac"_s, .left = 2940, .top = 2055, .width = 1215, .height = 315, .parent = three, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7740, .top = 240, .width = 1100, .height = 350, .listOrder = 11},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7740, .top = 660, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

// Decides whether the currency and language boxes are shown and also whether criteria() listens to
// them. Without application services the answer is no, and core::app() is not reached.
bool foreignOffered()
{
    return core::AppServices::exists() && core::app().settings.DcfgFinUdev == 1;
}

// Gives 0 when no company is open or when its year is not a number, since toInt returns 0 for text
// it cannot convert.
int workingYear()
{
    const core::AppServices &app = core::app();
    return app.CurrentCompany ? app.CurrentCompany->CompanyGod.trimmed().toInt() : 0;
}

// The company's own notion of today goes before the system clock, which serves only when no
// company is open.
QDate companyToday()
{
    const core::AppServices &app = core::app();
    return app.CurrentCompany ? app.CurrentCompany->today() : QDate::currentDate();
}

// The stored texts keep their line breaks as CR LF; the inputs show them as lines.
void showText(QPlainTextEdit *input, QString text)
{
    input->setPlainText(text.replace(u"\r\n"_s, u"\n"_s));
}

// The reverse of showText: "a", CR LF, "b" is shown as two lines and comes back with the same CR
// LF. Reading an input without this would store bare line feeds.
QString textOf(const QPlainTextEdit *input)
{
    return input->toPlainText().replace(u'\n', u"\r\n"_s);
}

// Gates the differences of this profile: the slip's model and reference, its preselected form, the
// description taken from the account, and the recipient's account.
bool profile47()
{
    return core::AppServices::exists() && core::app().settings.DcfgKor == 47;
}

// Customer profile 47 pays into an account of its own, kept as a company setting; until one is
// stored the slip names the company's IBAN.
QString profile47RecipientIban(core::SyLibClsDataBase &db, const QString &companyIban)
{
    // A failed read, a missing row and a value of nothing but spaces all end at the company's
    // IBAN, so the caller cannot tell them apart and gets no error.
    core::SqlStatement read(db.Connection());
    read.prepare(u"SELECT SCFG_VALUE FROM SCFG WHERE SCFG_SIFRA = ?"_s);
    read.addBindValue(Profile47IbanKey);
    if (read.exec() && read.next()) {
        // Spaces go out before the test for emptiness, so an IBAN stored in groups of four comes
        // back as one unbroken string.
        const QString iban = read.value(0).toString().remove(u' ');
        if (!iban.isEmpty())
            return iban;
    }
    return companyIban;
}

} // namespace

// The order inside matters: controls first, then connections, then default values, then stored
// texts. Values set after the connections run the handlers, which is wanted for the account and
// the slip form and is blocked for the language.
kd_i_opo::kd_i_opo(const Arguments &arguments, QWidget *parent)
    : PartnerRunWindow({.name = ReminderModule,
                        .caption = u"Opomene - ispis"_s,
                        .placement = common::FormPlacement::CenterTop},
                       ReminderReportCode, u"BuildList"_s, arguments.autoPdf, arguments.pdfFile,
                       parent)
    , m_arguments(arguments)
{
    core::AppServices &app = core::app();
    buildLayout(reminderCriteriaLayout());
    // The names must match those in reminderCriteriaLayout, with the control type that goes with
    // the kind given there. The pointers are fetched before any connection because the handlers
    // use them.
    tdbn_krit_stdan = control<common::NumberInput>(u"tdbn_krit_stdan"_s);
    cbox_krit_valuta = control<QComboBox>(u"cbox_krit_valuta"_s);
    cbox_krit_jezik = control<QComboBox>(u"cbox_krit_jezik"_s);
    cbox_krit_obrazac = control<QComboBox>(u"cbox_krit_obrazac"_s);
    cbox_krit_predmet = control<QComboBox>(u"cbox_krit_predmet"_s);
    cbox_sort_vsp = control<QComboBox>(u"cbox_sort_vsp"_s);
    lbl_krit_hrtf = control<QLabel>(u"lbl_krit_hrtf"_s);
    tdbt_krit_hrtf = control<QPlainTextEdit>(u"tdbt_krit_hrtf"_s);
    lbl_krit_brtf = control<QLabel>(u"lbl_krit_brtf"_s);
    tdbt_krit_brtf = control<QPlainTextEdit>(u"tdbt_krit_brtf"_s);
    tdbt_krit_potpis_osoba = control<QLineEdit>(u"tdbt_krit_potpis_osoba"_s);
    tdbt_work_nzp_opis = control<QLineEdit>(u"tdbt_work_nzp_opis"_s);
    tdbt_work_nzp_ppnb = control<QLineEdit>(u"tdbt_work_nzp_ppnb"_s);
    tdbt_work_nzp_pmod = control<QLineEdit>(u"tdbt_work_nzp_pmod"_s);

    tdbn_krit_stdan->setDecimals(0);
    tdbn_krit_stdan->setAllowNegative(false);
    // Whole days from 0 to 99999, which keeps the later conversion to int in criteria() well
    // within range.
    tdbn_krit_stdan->setRange(core::Decimal::fromInt(0), core::Decimal::fromInt(99999));
    // The two placeholders are shown for the user to copy, not typed into.
    control<QLineEdit>(u"tdbt_work_nzp_oib"_s)->setText(u"&OIB&"_s);
    // The same two placeholders make up the default reference of profile 47, "&OIB&-&RAC&".
    control<QLineEdit>(u"tdbt_work_nzp_rac"_s)->setText(u"&RAC&"_s);
    for (const ReminderSubject &subject : reminderSubjects())
        cbox_krit_predmet->addItem(subject.title);
    // "Obrazac" runs only the administrator check.
    m_design = new QAction(u"Obrazac"_s, this);
    m_design->setObjectName(u"tbdesign"_s);
    m_design->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    // insertAction puts the new action in front of the one given, so it lands before that button
    // and not at the end of the bar.
    toolBar()->insertAction(toolButton(4), m_design);
    connect(m_design, &QAction::triggered, this, [] { (void)common::sy_util::CheckAdminRight(); });
    connect(&document(), &report::ReportDocument::generationStateChanged, this,
            [this](int state) { m_design->setEnabled(state != report::ReportStateGenerating); });

    connect(control<QLineEdit>(u"tdbt_krit_kon"_s), &QLineEdit::textChanged, this,
            &kd_i_opo::accountChanged);
    // A choice made again in the list counts as its click too; only a new language reloads.
    connect(cbox_krit_jezik, &QComboBox::currentIndexChanged, this, &kd_i_opo::languageChanged);
    // currentIndexChanged stays silent when the same entry is picked again, while activated fires
    // for every pick by the user. A real change by the user therefore arrives twice, and
    // languageChanged drops the second call by comparing with m_languageIndex.
    connect(cbox_krit_jezik, &QComboBox::activated, this, &kd_i_opo::languageChanged);
    // Connected before the subject is set below, so that choice may already write a body into the
    // input; the stored texts are shown later and overwrite it.
    connect(cbox_krit_predmet, &QComboBox::currentIndexChanged, this, &kd_i_opo::subjectChanged);
    connect(cbox_krit_obrazac, &QComboBox::currentIndexChanged, this, &kd_i_opo::slipFormChanged);
    connect(control<QPushButton>(u"cmdb_krit_hrtf_mtxt"_s), &QPushButton::clicked, this,
            [this] { common::rk_e_mtxt::Isprava_Mtxt_Edit(tdbt_krit_hrtf, this); });
    connect(control<QPushButton>(u"cmdb_krit_brtf_mtxt"_s), &QPushButton::clicked, this,
            [this] { common::rk_e_mtxt::Isprava_Mtxt_Edit(tdbt_krit_brtf, this); });

    // The handed-over values and the defaults.
    const bool plain47 = profile47();
    // These are only starting values. Both fields stay editable, and criteria() takes whatever
    // they hold when the run starts.
    tdbt_work_nzp_pmod->setText(plain47 ? u"HR67"_s : u"HR99"_s);
    tdbt_work_nzp_ppnb->setText(plain47 ? u"&OIB&-&RAC&"_s : QString());
    // Loading the handed-over account counts as its change.
    setUpRunCriteria(arguments.partner, arguments.account, arguments.date,
                     iosStatementDate(workingYear(), companyToday()));
    tdbn_krit_stdan->setValue(core::Decimal::fromInt(0));
    // The boxes are hidden but still exist with index 0, so reading them later gives the domestic
    // currency and Croatian.
    const bool foreign = foreignOffered();
    for (const QString &name :
         {u"lbl_krit_valuta"_s, u"cbox_krit_valuta"_s, u"lbl_krit_jezik"_s, u"cbox_krit_jezik"_s})
        control(name)->setVisible(foreign);
    {
        // Without the blocker, a change of index here could start languageChanged and read the
        // texts from the database before the constructor loads them itself further down.
        const QSignalBlocker quiet(cbox_krit_jezik);
        cbox_krit_valuta->setCurrentIndex(0);
        cbox_krit_jezik->setCurrentIndex(0);
    }
    // Must agree with the index just set silently, because languageChanged takes a difference
    // between the two as a new language.
    m_languageIndex = 0;
    // Going through -1 makes sure the next line is a change. If the box already stood at 0,
    // setting 0 would emit nothing, slipFormChanged would not run and the slip page would stay
    // visible for the blank form.
    cbox_krit_obrazac->setCurrentIndex(-1);
    cbox_krit_obrazac->setCurrentIndex(plain47 ? 1 : 0);
    // A subject out of range is pulled to the nearest title: -1 becomes 0, and a number past the
    // end becomes the last title.
    cbox_krit_predmet->setCurrentIndex(
        std::clamp(arguments.subject, 0, int(reminderSubjects().size()) - 1));
    cbox_sort_vsp->setCurrentIndex(0);

    // The stored Croatian texts, or the defaults, replace what the subject's choice put in.
    ReminderTexts texts{ReminderDefaultHeader, ReminderDefaultBody, QString()};
    // If the database does not open, the default header and body stay in texts and m_row stays
    // empty; storeTexts then reads the row when a run starts.
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        if (core::Result<schema::DocumentKindRow> row = readReminderRow(*db, false)) {
            m_row = row.value();
            texts = reminderTextsOf(*m_row, false, QString());
        } else {
            // The failure is reported and the window still opens, with the default texts.
            report(row.failure(), u"Form_Load"_s);
        }
        // Kept in the application's shared state and not in this window. SelectPartners and
        // BuildList both pass it on to the engine, so it has to be set before the first run.
        app.OpenItemsOption = ledger::sy_ufin::HasOpeningBalance(*db, workingYear()) ? -1 : 0;
    }
    showText(tdbt_krit_hrtf, texts.header);
    showText(tdbt_krit_brtf, texts.body);
    tdbt_krit_potpis_osoba->setText(texts.person);
    // A caller that names another title than the first asks for that letter: the title's own
    // body replaces the stored one (the first title's letter is the stored text itself).
    if (arguments.subject > 0)
        subjectChanged();
    control<QTabWidget>(u"tabone_vsp"_s)->setCurrentIndex(0);
    setDocumentState(false);
}

// Opens the window, or makes an automatic run, through the shared openRunWindow. The values in the
// braces fill Arguments by position, so their order must follow the order of its fields; autoPdf
// is handed over a second time because openRunWindow needs it for itself.
bool kd_i_opo::Form_Init(int subject, const QString &partner, const QString &account,
                         const QDate &date, bool autoPdf, const QString &pdfFile, QWidget *parent)
{
    return openRunWindow<kd_i_opo>(
        ReminderModule,
        {u"TABLE102"_s, u"TABLE103"_s, u"TABLE127"_s, u"TABLE202"_s, u"TABLE204"_s, u"TABLE138"_s},
        Arguments{subject, partner, account, date, autoPdf, pdfFile}, autoPdf, parent);
}

// Switches the labels, the row in m_row and the three texts to the chosen language. What was typed
// into the header and body is replaced by the stored texts and is not saved first.
void kd_i_opo::languageChanged()
{
    const int index = cbox_krit_jezik->currentIndex();
    // Index -1 means no entry is chosen. An equal index is the second signal for the same pick, or
    // the same language picked again, and returning here keeps the text the user has typed.
    if (index < 0 || index == m_languageIndex)
        return;
    m_languageIndex = index;
    const bool english = index == 1;
    lbl_krit_hrtf->setText(english ? u"Tekst-zaglavlje(ENG):"_s : u"Tekst-zaglavlje:"_s);
    lbl_krit_brtf->setText(english ? u"Tekst-napomena(ENG):"_s : u"Tekst-napomena:"_s);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    core::Result<schema::DocumentKindRow> row = readReminderRow(*db, english);
    if (!row) {
        report(row.failure(), u"cbox_krit_jezik_Click"_s);
        return;
    }
    // storeTexts writes into this row, so it has to change together with the texts on screen.
    m_row = row.value();
    // The person now in the input is handed over as well, so reminderTextsOf can take it into
    // account when it gives back the person to show.
    const ReminderTexts texts = reminderTextsOf(*m_row, english, tdbt_krit_potpis_osoba->text());
    showText(tdbt_krit_hrtf, texts.header);
    showText(tdbt_krit_brtf, texts.body);
    tdbt_krit_potpis_osoba->setText(texts.person);
}

// Puts the chosen title's own letter into the body and replaces what stood there, typed text
// included. With English chosen it does nothing, so the English body stays whatever the title.
void kd_i_opo::subjectChanged()
{
    if (cbox_krit_jezik->currentIndex() == 1)
        return;
    const int index = cbox_krit_predmet->currentIndex();
    const std::vector<ReminderSubject> &subjects = reminderSubjects();
    if (index < 0 || index >= int(subjects.size()))
        return;
    // A title without a body leaves the text alone, whereas a body that is present but empty would
    // clear it.
    if (const std::optional<QString> &body = subjects[std::size_t(index)].body)
        showText(tdbt_krit_brtf, *body);
}

// The third page is open only for the HUB3A form, index 1. With the blank form or no choice it is
// hidden and disabled, but its fields keep their contents and criteria() still reads them.
void kd_i_opo::slipFormChanged()
{
    auto *tabs = control<QTabWidget>(u"tabone_vsp"_s);
    const bool slip = cbox_krit_obrazac->currentIndex() == 1;
    tabs->setTabVisible(SlipPage, slip);
    tabs->setTabEnabled(SlipPage, slip);
}

// Runs at every change of the account text, so typing a four-digit account can mean four lookups.
// The first account found fills the description, and from then on the test below returns at once
// until the user empties the field.
void kd_i_opo::accountChanged()
{
    // Under profile 47 the slip's description is the account's name while none is typed.
    if (!profile47() || !tdbt_work_nzp_opis->text().isEmpty())
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // An account that is not in the chart, or a query that fails, leaves the description empty, so
    // the next change of the account tries again.
    core::Recordset rs;
    if (rs.open(*db,
                u"SELECT FKON_SIF,FKON_NAZ FROM "_s + ledger::currentChartTableName() +
                    u" WHERE FKON_SIF = ?"_s,
                {core::boundKey(tdbt_krit_kon->text(), ledger::AccountNumberWidth)},
                core::LockType::ReadOnly) &&
        rs.moveFirst() && !rs.isEOF())
        tdbt_work_nzp_opis->setText(rs.text(u"FKON_NAZ"_s).trimmed());
}

// Takes a snapshot of the window and checks nothing; validateReminderCriteria does that for runs
// started by hand. Combo boxes are read by position, so the comparisons here depend on the order
// of the choices in the layout.
ReminderCriteria kd_i_opo::criteria() const
{
    ReminderCriteria c;
    c.partnerRange = cbox_par_tip->currentIndex() == 0;
    c.partnerFrom = tdbt_krit_par_od->text();
    c.partnerTo = tdbt_krit_par_do->text();
    c.oneAccount = cbox_kon_tip->currentIndex() == 0;
    c.account = tdbt_krit_kon->text();
    c.asOf = tdbd_krit_dan->date();
    const std::optional<core::Decimal> days = tdbn_krit_stdan->value();
    // The value is rounded to no decimals first, so that its mantissa is the number itself: 30
    // days gives 30. An empty input counts as 0 days.
    c.days = days ? int(days->rounded(0).mantissa()) : 0;
    const bool foreign = foreignOffered();
    // The currency and language count only where they are offered, so a hidden box cannot switch a
    // run to foreign amounts or English texts.
    c.foreign = foreign && cbox_krit_valuta->currentIndex() == 1;
    c.english = foreign && cbox_krit_jezik->currentIndex() == 1;
    c.slip = cbox_krit_obrazac->currentIndex() == 1;
    c.subject = cbox_krit_predmet->currentIndex();
    c.texts = {textOf(tdbt_krit_hrtf), textOf(tdbt_krit_brtf), tdbt_krit_potpis_osoba->text()};
    // An unset box has index -1, which is raised to 0, the partner code. The choices in the box
    // must keep the order of the ReminderSort values, because the index is cast directly.
    c.sort = ReminderSort(std::max(0, cbox_sort_vsp->currentIndex()));
    c.model = tdbt_work_nzp_pmod->text();
    c.reference = tdbt_work_nzp_ppnb->text();
    c.description = tdbt_work_nzp_opis->text();
    return c;
}

// Saves the header, body and person in the row of the language in use, so the next opening of the
// window shows them. It also runs before an automatic run, and without a database it simply
// returns.
void kd_i_opo::storeTexts()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const ReminderCriteria c = criteria();
    const bool english = c.english;
    // The row may be absent, or belong to the other language, when an earlier read failed. With
    // English chosen and m_row still at "OPO", the English row is read first; otherwise the
    // English texts would be written into the Croatian row.
    if (!m_row || m_row->kindCode() != (english ? u"OPOENG"_s : u"OPO"_s)) {
        core::Result<schema::DocumentKindRow> row = readReminderRow(*db, english);
        if (!row) {
            report(row.failure(), u"SaveTexts"_s);
            return;
        }
        m_row = row.value();
    }
    // A text that could not be stored is said, and the reminders are printed all the same.
    report(storeReminderTexts(*db, *m_row, c.texts), u"SaveTexts"_s);
}

// Each step needs the one before it: the selection uses m_selected, and the build uses both
// m_selected and m_selection. A failed check or selection ends the run before the document is
// touched.
void kd_i_opo::cmdb_uredu_Click()
{
    // BuildList sets this flag for the length of the build, so a click that arrives meanwhile
    // cannot start a second run or replace the selection in use.
    if (m_running)
        return;
    control<QTabWidget>(u"tabone_vsp"_s)->setCurrentIndex(0);
    const ReminderCriteria wanted = criteria();
    // An automatic run skips the check because showProblem needs someone to answer it; unusable
    // criteria then show only in what the selection finds.
    if (!m_arguments.autoPdf)
        if (const core::Validation problem = validateReminderCriteria(wanted)) {
            showProblem(*problem);
            return;
        }
    storeTexts();
    // The criteria are frozen here. The selection and the build read this copy, so a change made
    // in the window in between cannot mix two sets of criteria.
    m_selected = criteria();
    if (!SelectPartners())
        return;
    BuildList();
}

// Fills m_selection from m_selected and returns false when there is nothing to build from. On a
// failure the previous selection stays in place, but the caller stops and does not use it.
bool kd_i_opo::SelectPartners()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    // The lambda limits the life of the busy pointer to the query, so the normal pointer is back
    // before a failure is logged or the selection is judged. The partners:: prefix is needed,
    // since the bare name would mean this method.
    core::Result<ReminderSelection> selected = [&] {
        common::BusyPointer busy;
        return partners::SelectPartners(*db, m_selected, ledger::OpenItemsSettings::current(),
                                        core::app().OpenItemsOption);
    }();
    if (!selected) {
        logRunFailure(selected.failure());
        return false;
    }
    m_selection = std::move(selected.value());
    // Both halves are required: partners without accounts, or accounts without partners, give no
    // letter.
    return selectionUsable(!m_selection.partners.empty(), !m_selection.accounts.isEmpty());
}

// Called by the engine through the slipBarcode hook. The sizes come in twips, 1440 to the inch, so
// dividing by 15 gives pixels: a width of 3000 becomes 200. A size of 0 is raised to 1, because an
// image without pixels could not be painted.
void kd_i_opo::saveSlipBarcode(const QByteArray &payload, double width, double height)
{
    // The picture of the last slip's barcode, as the slip draws it, at 96 dots an inch.
    const QSize size(std::max(1, int(std::lround(width / 15))),
                     std::max(1, int(std::lround(height / 15))));
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before the bars are
    // drawn.
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is saved. If the barcode cannot be
        // painted, the method returns here and the file of an earlier slip stays as it was.
        QPainter painter(&picture);
        if (!report::paintBarcode(painter, QRectF(QPointF(0, 0), QSizeF(size)), payload,
                                  u"PDF417"_s))
            return;
    }
    // The picture carries the payer's name, address, amount and account: owner-only before
    // its first byte, written whole.
    QByteArray bytes;
    {
        // The picture is encoded in memory first, so a failed encoding returns before the file on
        // disk is touched.
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
            return;
    }
    // The file name is fixed, so each slip replaces the one before it and the last one remains.
    // The result of the write is ignored: a picture that cannot be written does not stop the
    // letters.
    const QString folder = core::app().programFolder;
    (void)core::writeFileAtomically(QDir(folder).filePath(u"BarcodeX_Nzp.bmp"_s), bytes,
                                    core::FileAccess::OwnerOnly);
}

// Gathers settings and company data into a ReminderLook, runs the engine and shows or writes the
// result. With no database or an empty selection it returns before changing the run flags or the
// document.
void kd_i_opo::BuildList()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db || m_selection.partners.empty() || m_selection.accounts.isEmpty())
        return;
    core::AppServices &app = core::app();
    const core::SyLibClsCompany *company = app.CurrentCompany.get();
    // The settings are copied once, before the build, so all letters of a run share the same look
    // and the same print time.
    ReminderLook look{
        .homeCurrency = app.settings.DcfgVal.trimmed(),
        .workingYear = workingYear(),
        .profile = app.settings.DcfgKor,
        .country = app.settings.DcfgDrz,
        .legalNotice = report::programLegalNotice(),
        .printedAt = app.options.OptIspisDatumListe == 1,
        .now = QDateTime::currentDateTime(),
        .partnerBarcode = app.options.OptIspisBarcodeX == 1,
        .replaceLetters = m_arguments.autoPdf,
        .slipLeft = double(app.options.OptNzpMarginLeft),
        .slipMarginTop = double(app.options.OptNzpMarginTop),
        .slipBarcode = app.settings.ScfgNzpbarcode == 1,
        .barcodeWidth = double(app.settings.ScfgNzpbarcodesirina),
        .barcodeHeight = double(app.settings.ScfgNzpbarcodevisina),
        .ibanGrouped = app.settings.DcfgKor == 47,
    };
    // With no company open the sender's fields keep their initial values and the build goes on.
    if (company) {
        look.companyName = company->CompanyNaz;
        look.companySupplement = company->CompanyOpi;
        look.companyStreet = company->CompanyUli;
        look.companyPostcode = company->CompanyPtt;
        look.companyPlace = company->CompanyMje;
        look.companyOib = company->CompanyOib;
        look.companyRegistration = company->CompanyMbr;
        look.companyPhone = company->CompanyTel;
        look.companyFax = company->CompanyFax;
        look.companyMail = company->CompanyMail;
        look.companyIban = company->CompanyIban;
        // Only the slip's recipient account can differ from the company's IBAN; companyIban above
        // keeps the company's own in either case.
        look.recipientIban =
            profile47() ? profile47RecipientIban(*db, company->CompanyIban) : company->CompanyIban;
    }
    // Clears a stop left from the previous run, which a failed build also sets. Both flags must be
    // set before the engine starts calling the hooks.
    m_stop = false;
    m_running = true;
    startProgress();
    // The hooks capture this window and are called while partners::BuildList is running, so they
    // need to live no longer than this method.
    const ReminderHooks hooks{
        .partnerStarts = [this](int partner, int partners) { showProgress(partner, partners); },
        .keepGoing = [this] { return keepGoing(); },
        .slipBarcode = [this](const QByteArray &payload, double width,
                              double height) { saveSlipBarcode(payload, width, height); },
    };
    report::ReportDocument &doc = document();
    core::Result<ReminderOutcome> built = [&] {
        common::BusyPointer busy;
        return partners::BuildList(doc, *db, m_selected, m_selection,
                                   ledger::OpenItemsSettings::current(), app.OpenItemsOption, look,
                                   hooks);
    }();
    // Cleared before the result is examined, so that success and failure both release it; if it
    // stayed set, cmdb_uredu_Click would ignore every later click.
    m_running = false;
    if (!built) {
        m_stop = true;
        logRunFailure(built.failure());
        // Starting and ending the document with nothing in between keeps partly built letters from
        // being left as the result. The user is then taken back to the criteria.
        doc.startDoc();
        doc.endDoc();
        ShowCriteria();
        return;
    }
    // An automatic run ends here without a preview. It passes on whether at least one reminder was
    // made, so a run that found none can be told from one with letters.
    if (m_arguments.autoPdf) {
        writeAutomaticPdf(built.value().reminders > 0);
        return;
    }
    showPreview();
    preview()->refresh();
    setDocumentState(true);
}

} // namespace zorvu::partners
