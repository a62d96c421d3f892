/*
 * Runs the printing of IOS statements for a range of partners, with the texts and settings that go
 * on them. The constructor fills the window from defaults and then from the stored row. The OK
 * button checks the criteria, stores the texts, re-reads the criteria into m_selected, selects
 * partners and accounts into m_selection, and builds the statements from those two. The same path
 * serves automatic PDF output, which skips the check and the preview. The Croatian and English
 * rows are held separately, and the English one is read only when it is needed.
 */
#include "kd_i_ios.h"

#include <ledger/engine/chartofaccounts.h>
#include <ledger/engine/sy_ufin.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>

#include <common/engine/userrights.h>
#include <common/forms/controlprops.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/rk_e_mtxt.h>
#include <common/forms/rk_e_rtxt.h>
#include <common/forms/rtfreader.h>
#include <common/forms/storedrichtext.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

const QString IosModule = u"kd_i_ios"_s;
const QString IosReportCode = u"IZV100365"_s;

// Built once, on the first call. The names are the keys used by control() in the constructor and
// elsewhere, so both sides must change together. Combo entries come from the caption, parted by
// "|", and criteria() tests them by position: in "Od/Do|Sve" index 0 means a range, in "=|Sve" it
// means one account. The stamp box is not in the table; the space between its label and the bottom
// of the IOS page is left for it.
const common::FormLayout &iosCriteriaLayout()
{
    using K = common::LayoutKind;
    const QString one = u"tab_krit_filter"_s;
    const QString two = u"tab_krit_ios"_s;
    const QString three = u"tab_krit_konfirmacija"_s;
    const QString auditor = u"frame_krit_revizor"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::TabPanel, .name = u"tabone_vsp"_s, .left = 120, .top = 120, .width = 7500, .height = 5200},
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
        {.kind = K::Label, .name = u"lbl_krit_valuta"_s, .caption = u"Domicilni ili devizni iznosi:"_s, .left = 120, .top = 1815, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_krit_valuta"_s, .caption = u"Domicilni iznosi|Devizni iznosi"_s, .left = 2820, .top = 1815, .width = 2850, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_jezik"_s, .caption = u"Hrvatski ili Engleski jezik:"_s, .left = 120, .top = 2220, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_krit_jezik"_s, .caption = u"Hrvatski jezik|Engleski jezik"_s, .left = 2820, .top = 2220, .width = 2850, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_potpis_datum"_s, .caption = u"Datum sastavljanja:"_s, .left = 120, .top = 2625, .width = 2640, .height = 315, .parent = one},
        {.kind = K::DateInput, .name = u"tdbd_krit_potpis_datum"_s, .left = 2820, .top = 2625, .width = 1575, .height = 315, .parent = one, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_krit_potpis_osoba"_s, .caption = u"Izvod sastavio(la):"_s, .left = 120, .top = 3030, .width = 2640, .height = 315, .parent = one},
        {.kind = K::TextBox, .name = u"tdbt_krit_potpis_osoba"_s, .left = 2820, .top = 3030, .width = 4485, .height = 315, .parent = one, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_krit_potpis_mjesto"_s, .caption = u"Mjesto sastavljanja:"_s, .left = 120, .top = 3435, .width = 2640, .height = 315, .parent = one},
        {.kind = K::TextBox, .name = u"tdbt_krit_potpis_mjesto"_s, .left = 2820, .top = 3435, .width = 4485, .height = 315, .parent = one, .listOrder = 8},
        {.kind = K::ProgressBar, .name = u"ProgressBar1"_s, .left = 120, .top = 4000, .width = 7185, .height = 255, .parent = one},
        {.kind = K::Label, .name = u"label_progressbar"_s, .left = 120, .top = 4315, .width = 7185, .height = 255, .parent = one},
        {.kind = K::TabPage, .name = two, .caption = u"&IOS"_s, .parent = u"tabone_vsp"_s},
        {.kind = K::CheckBox, .name = u"chkb_krit_otvdos"_s, .caption = u"Ispiši samo dospjele stavke:"_s, .left = 240, .top = 240, .width = 4500, .height = 315, .parent = two},
        {.kind = K::Label, .name = u"lbl_krit_napomena"_s, .caption = u"Napomena:"_s, .left = 240, .top = 700, .width = 2640, .height = 315, .parent = two},
        {.kind = K::TextBox, .name = u"tdbt_krit_napomena"_s, .left = 240, .top = 1015, .width = 6480, .height = 315, .parent = two},
        {.kind = K::Button, .name = u"cmdb_napomena_mtxt"_s, .caption = u"..."_s, .left = 6780, .top = 1015, .width = 450, .height = 315, .parent = two},
        {.kind = K::Label, .name = u"lbl_krit_zig"_s, .caption = u"Potpis (slika):"_s, .left = 240, .top = 1500, .width = 2640, .height = 315, .parent = two},
        {.kind = K::Button, .name = u"cmdb_krit_zig"_s, .caption = u"..."_s, .left = 6780, .top = 1815, .width = 450, .height = 315, .parent = two},
        {.kind = K::TabPage, .name = three, .caption = u"&Konfirmacija salda"_s, .parent = u"tabone_vsp"_s},
        {.kind = K::CheckBox, .name = u"chkb_krit_konfirmacijasalda"_s, .caption = u"Obrazac konfirmacije salda:"_s, .left = 240, .top = 240, .width = 4500, .height = 315, .parent = three},
        {.kind = K::Frame, .name = auditor, .caption = u"Revizorska kuća:"_s, .left = 240, .top = 700, .width = 6990, .height = 3000, .parent = three},
        {.kind = K::Label, .name = u"lbl_krit_revizor_naziv"_s, .caption = u"Naziv:"_s, .left = 120, .top = 330, .width = 2400, .height = 315, .parent = auditor},
        {.kind = K::TextBox, .name = u"tdbt_krit_revizor_naziv"_s, .left = 2580, .top = 330, .width = 4245, .height = 315, .parent = auditor},
        {.kind = K::Label, .name = u"lbl_krit_revizor_ulica"_s, .caption = u"Ulica i broj:"_s, .left = 120, .top = 735, .width = 2400, .height = 315, .parent = auditor},
        {.kind = K::TextBox, .name = u"tdbt_krit_revizor_ulica"_s, .left = 2580, .top = 735, .width = 4245, .height = 315, .parent = auditor},
        {.kind = K::Label, .name = u"lbl_krit_revizor_ptt"_s, .caption = u"Poštanski broj/Mjesto:"_s, .left = 120, .top = 1140, .width = 2400, .height = 315, .parent = auditor},
        {.kind = K::TextBox, .name = u"tdbt_krit_revizor_ptt"_s, .left = 2580, .top = 1140, .width = 1215, .height = 315, .parent = auditor},
        {.kind = K::Label, .name = u"lbl_krit_revizor_mjesto"_s, .caption = u"Mjesto:"_s, .left = 120, .top = 1545, .width = 2400, .height = 315, .parent = auditor},
        {.kind = K::TextBox, .name = u"tdbt_krit_revizor_mjesto"_s, .left = 2580, .top = 1545, .width = 4245, .height = 315, .parent = auditor},
        {.kind = K::Label, .name = u"lbl_krit_revizor_telefon"_s, .caption = u"Telefon:"_s, .left = 120, .top = 1950, .width = 2400, .height = 315, .parent = auditor},
        {.kind = K::TextBox, .name = u"tdbt_krit_revizor_telefon"_s, .left = 2580, .top = 1950, .width = 4245, .height = 315, .parent = auditor},
        {.kind = K::Label, .name = u"lbl_krit_revizor_email"_s, .caption = u"E-mail:"_s, .left = 120, .top = 2355, .width = 2400, .height = 315, .parent = auditor},
        {.kind = K::TextBox, .name = u"tdbt_krit_revizor_email"_s, .left = 2580, .top = 2355, .width = 4245, .height = 315, .parent = auditor},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7740, .top = 240, .width = 1100, .height = 350, .listOrder = 10},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7740, .top = 660, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

// The order is the order of the auditor's texts as they are stored: the constructor fills the
// inputs by index and criteria() collects them by index. Moving a name here would put stored
// values into the wrong inputs.
const QStringList AuditorInputs{u"tdbt_krit_revizor_naziv"_s,   u"tdbt_krit_revizor_ulica"_s,
                                u"tdbt_krit_revizor_ptt"_s,     u"tdbt_krit_revizor_mjesto"_s,
                                u"tdbt_krit_revizor_telefon"_s, u"tdbt_krit_revizor_email"_s};

// The height in twips of a stored rich text laid out across `widthTwips` at 96 dots an inch
// (15 twips a dot), as the report layer draws it; 0 for an empty or unreadable text.
double richTextHeight(const QString &rtf, double widthTwips)
{
    // A width of 9000 twips is laid out as 600 dots. A resulting height of 40.2 dots is rounded up
    // to 41 and returned as 615 twips, so the last line is not cut.
    QTextDocument doc;
    if (rtf.trimmed().isEmpty() || !common::RtfReader::read(rtf, &doc))
        return 0;
    // The document's default margin would otherwise narrow the text and add to the height.
    doc.setDocumentMargin(0);
    doc.setTextWidth(widthTwips / 15);
    return std::ceil(doc.size().height()) * 15;
}

// Decides in one place whether currency and language can be chosen. The constructor hides the
// controls by it and criteria() ignores them by it, so a hidden choice cannot take effect.
bool foreignOffered()
{
    return core::AppServices::exists() && core::app().settings.DcfgFinUdev == 1;
}

// Gives 0 when no company is open or its year is not a number.
int iosWorkingYear()
{
    const core::AppServices &app = core::app();
    return app.CurrentCompany ? app.CurrentCompany->CompanyGod.trimmed().toInt() : 0;
}

// The company's own notion of today goes first; the system date stands in only when no company is
// open.
QDate iosToday()
{
    const core::AppServices &app = core::app();
    return app.CurrentCompany ? app.CurrentCompany->today() : QDate::currentDate();
}

} // namespace

// Sets up the window in three stages: controls and connections, then defaults that need no
// database, then the stored texts over them. If the database cannot be opened or the row cannot be
// read, the defaults stay and the window is still usable.
kd_i_ios::kd_i_ios(const Arguments &arguments, QWidget *parent)
    : PartnerRunWindow({.name = IosModule,
                        .caption = u"IOS obrazac - ispis"_s,
                        .placement = common::FormPlacement::CenterTop},
                       IosReportCode, u"BuildStatements"_s, arguments.pvarAutoPdf,
                       arguments.pvarPdfFile, parent)
    , m_arguments(arguments)
{
    core::AppServices &app = core::app();
    buildLayout(iosCriteriaLayout());
    // The statement date worked out from the working year and today is handed over along with the
    // date argument, so there is one to use when the caller gave none.
    setUpRunCriteria(arguments.pvarPar, arguments.pvarKon, arguments.pvarDan,
                     iosStatementDate(iosWorkingYear(), iosToday()));
    cbox_krit_valuta = control<QComboBox>(u"cbox_krit_valuta"_s);
    cbox_krit_jezik = control<QComboBox>(u"cbox_krit_jezik"_s);
    tdbd_krit_potpis_datum = control<common::DateInput>(u"tdbd_krit_potpis_datum"_s);
    tdbt_krit_potpis_osoba = control<QLineEdit>(u"tdbt_krit_potpis_osoba"_s);
    tdbt_krit_potpis_mjesto = control<QLineEdit>(u"tdbt_krit_potpis_mjesto"_s);
    chkb_krit_otvdos = control<QCheckBox>(u"chkb_krit_otvdos"_s);
    lbl_krit_napomena = control<QLabel>(u"lbl_krit_napomena"_s);
    tdbt_krit_napomena = control<QLineEdit>(u"tdbt_krit_napomena"_s);
    chkb_krit_konfirmacijasalda = control<QCheckBox>(u"chkb_krit_konfirmacijasalda"_s);
    for (const QString &name : AuditorInputs)
        m_auditor << control<QLineEdit>(name);
    // The stamp picture: a rich-text box, which the layout table has no kind for.
    rtftb_krit_zig = new QTextEdit(control(u"tab_krit_ios"_s));
    rtftb_krit_zig->setObjectName(u"rtftb_krit_zig"_s);
    // Uses the units of the layout table: the top of 1815 lines the box up with its "..." button,
    // and the width of 6480 from 240 ends just before that button at 6780.
    rtftb_krit_zig->setGeometry(core::twipsToPixels(240), core::twipsToPixels(1815),
                                core::twipsToPixels(6480), core::twipsToPixels(2900));

    // The same limit of 40 is applied to the company's place when it is filled in below.
    tdbt_krit_potpis_mjesto->setMaxLength(40);
    // A choice made again in the list counts as its click too; only a new language reloads.
    connect(cbox_krit_jezik, &QComboBox::currentIndexChanged, this, &kd_i_ios::languageChanged);
    connect(cbox_krit_jezik, &QComboBox::activated, this, &kd_i_ios::languageChanged);
    connect(control<QPushButton>(u"cmdb_napomena_mtxt"_s), &QPushButton::clicked, this,
            [this] { common::rk_e_mtxt::Isprava_Mtxt_Edit(tdbt_krit_napomena, this); });
    connect(control<QPushButton>(u"cmdb_krit_zig"_s), &QPushButton::clicked, this,
            [this] { common::rk_e_rtxt::Isprava_Rtxt_Edit(rtftb_krit_zig, QString(), 0, this); });

    // The defaults.
    const bool foreign = foreignOffered();
    for (const QString &name :
         {u"lbl_krit_valuta"_s, u"cbox_krit_valuta"_s, u"lbl_krit_jezik"_s, u"cbox_krit_jezik"_s})
        control(name)->setVisible(foreign);
    {
        // Setting the language here must not run languageChanged, which would read a row from the
        // database before the defaults are complete.
        const QSignalBlocker quiet(cbox_krit_jezik);
        cbox_krit_valuta->setCurrentIndex(0);
        cbox_krit_jezik->setCurrentIndex(0);
    }
    // languageChanged compares against this value, so it has to match the combo before any later
    // choice is made.
    m_languageIndex = 0;
    tdbt_krit_potpis_mjesto->setText(app.CurrentCompany ? app.CurrentCompany->CompanyMje.left(40)
                                                        : QString());
    tdbd_krit_potpis_datum->setDate(iosToday());
    // Stands only until the stored remark replaces it below.
    tdbt_krit_napomena->setText(IosDefaultRemark);

    bool chooseEnglish = false;
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        // The row for Croatian is read first whatever the language, as it also holds the stamp,
        // the confirmation mark, the auditor and the note that English was chosen.
        if (core::Result<schema::DocumentKindRow> row = readIosRow(*db, false)) {
            // Kept for storeTexts, which does nothing without it.
            m_iosRow = row.value();
            const IosStoredTexts texts = iosTextsOf(*m_iosRow);
            tdbt_krit_napomena->setText(texts.remark);
            // The stamp is kept as it was read, beside the copy in the editor, because criteria()
            // needs both to work out the text to store.
            m_storedStamp = texts.stampRtf;
            common::showStoredRichText(rtftb_krit_zig->document(), texts.stampRtf);
            chkb_krit_konfirmacijasalda->setChecked(texts.confirmation);
            // value() gives an empty text for a missing entry, so a short stored list simply
            // leaves the last inputs empty.
            for (int i = 0; i < m_auditor.size(); ++i)
                m_auditor[i]->setText(texts.auditor.value(i));
            // Only noted here; the switch is made after the block, once all the other values are
            // in place.
            chooseEnglish = foreign && texts.english;
        } else {
            report(row.failure(), u"Form_Load"_s);
        }
        // Held in the application's shared state, as -1 when the working year has an opening
        // balance and 0 when it has none. Both the selection and the build read it later, so it
        // must be set before either runs.
        app.OpenItemsOption = ledger::sy_ufin::HasOpeningBalance(*db, iosWorkingYear()) ? -1 : 0;
    }
    // The signal is no longer blocked, so this runs languageChanged, which changes the label and
    // loads the English row and its remark.
    if (chooseEnglish)
        cbox_krit_jezik->setCurrentIndex(1);
    control<QTabWidget>(u"tabone_vsp"_s)->setCurrentIndex(0);
    setDocumentState(false);
}

bool kd_i_ios::Form_Init(const QString &pvarPar, const QString &pvarKon, const QDate &pvarDan,
                         bool pvarAutoPdf, const QString &pvarPdfFile, QWidget *parent)
{
    // The automatic flag travels twice: inside the arguments for the window's own use, and
    // separately for the function that opens it.
    return openRunWindow<kd_i_ios>(
        IosModule, {u"TABLE102"_s, u"TABLE103"_s, u"TABLE127"_s, u"TABLE202"_s, u"TABLE204"_s},
        Arguments{pvarPar, pvarKon, pvarDan, pvarAutoPdf, pvarPdfFile}, pvarAutoPdf, parent);
}

// Loads the remark of the newly chosen language. One choice can arrive twice, through both
// connected signals, and m_languageIndex lets only the first through.
void kd_i_ios::languageChanged()
{
    const int index = cbox_krit_jezik->currentIndex();
    if (index < 0 || index == m_languageIndex)
        return;
    // Noted before the row is read, so that the second signal of the same choice finds nothing to
    // do.
    m_languageIndex = index;
    const bool english = index == 1;
    lbl_krit_napomena->setText(english ? u"Napomena(ENG):"_s : u"Napomena:"_s);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    core::Result<schema::DocumentKindRow> row = readIosRow(*db, english);
    if (!row) {
        report(row.failure(), u"cbox_krit_jezik_Click"_s);
        return;
    }
    (english ? m_englishRow : m_iosRow) = row.value();
    // The one input serves both languages, so the stored remark of the new language replaces
    // whatever stood there.
    tdbt_krit_napomena->setText(iosRemarkOf(row.value(), english));
}

// Reads all the controls afresh on each call and changes nothing, so it can be called before and
// after storing.
IosCriteria kd_i_ios::criteria() const
{
    IosCriteria c;
    c.partnerRange = cbox_par_tip->currentIndex() == 0;
    c.partnerFrom = tdbt_krit_par_od->text();
    c.partnerTo = tdbt_krit_par_do->text();
    c.oneAccount = cbox_kon_tip->currentIndex() == 0;
    c.account = tdbt_krit_kon->text();
    c.asOf = tdbd_krit_dan->date();
    const bool foreign = foreignOffered();
    // Both choices also require that foreign amounts are offered; otherwise the statement is in
    // home currency and Croatian, whatever the hidden combos hold.
    c.foreign = foreign && cbox_krit_valuta->currentIndex() == 1;
    c.english = foreign && cbox_krit_jezik->currentIndex() == 1;
    c.dueOnly = chkb_krit_otvdos->isChecked();
    c.confirmation = chkb_krit_konfirmacijasalda->isChecked();
    c.compiledBy = tdbt_krit_potpis_osoba->text();
    c.place = tdbt_krit_potpis_mjesto->text();
    c.compiledOn = tdbd_krit_potpis_datum->date();
    c.remark = tdbt_krit_napomena->text();
    // Takes the editor's content together with the text last stored, so its result depends on
    // m_storedStamp and can differ once storeTexts has updated that.
    c.stampRtf = common::richTextToStore(*rtftb_krit_zig->document(), m_storedStamp);
    // The statements' margins are 720 twips each side.
    c.stampHeight = richTextHeight(c.stampRtf, preview()->document().paperWidth() - 1440);
    for (const QLineEdit *input : m_auditor)
        c.auditor << input->text();
    return c;
}

// Saves the remark, stamp, confirmation mark, auditor and language for the next time the window
// opens. It needs the row read by the constructor and quietly does nothing without it. A failure
// here does not stop the run, so the caller gets no result to test.
void kd_i_ios::storeTexts()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db || !m_iosRow)
        return;
    const IosCriteria c = criteria();
    // Needed when English is chosen but its row was not obtained earlier: the English remark has a
    // row of its own to go to.
    if (c.english && !m_englishRow) {
        core::Result<schema::DocumentKindRow> row = readIosRow(*db, true);
        if (!row) {
            report(row.failure(), u"SaveTexts"_s);
            return;
        }
        m_englishRow = row.value();
    }
    // Passes on the language as well, which the constructor reads back to decide whether to open
    // in English.
    const IosTextsToStore texts{.remark = c.remark,
                                .stampRtf = c.stampRtf,
                                .confirmation = c.confirmation,
                                .auditor = c.auditor,
                                .english = c.english};
    // A text that could not be stored is said, and the statements are printed all the same.
    if (report(storeIosTexts(*db, *m_iosRow, m_englishRow ? &*m_englishRow : nullptr, texts),
               u"SaveTexts"_s))
        m_storedStamp = c.stampRtf;
}

// Takes the run through its steps in order: check, store, select, build. Each step relies on what
// the one before it left in the members.
void kd_i_ios::cmdb_uredu_Click()
{
    // The run shows progress and can be stopped, so a second press may come in while it is still
    // going.
    if (m_running)
        return;
    // The progress bar and its label are on the first page, so that page is brought forward before
    // the run starts.
    control<QTabWidget>(u"tabone_vsp"_s)->setCurrentIndex(0);
    const IosCriteria wanted = criteria();
    // An automatic run has nobody to correct an entry, so it goes on without this check.
    if (!m_arguments.pvarAutoPdf)
        if (const core::Validation problem = validateIosCriteria(wanted)) {
            showProblem(*problem);
            return;
        }
    storeTexts();
    // Read again rather than reusing the first copy, since storing may have renewed m_storedStamp,
    // on which the stamp text depends.
    m_selected = criteria();
    if (!SelectPartnersAndAccounts())
        return;
    BuildStatements();
}

// Fills m_selection from m_selected and says whether there is anything to print. A failed query is
// logged and leaves the previous selection as it was; an empty result is stored and then judged by
// selectionUsable.
bool kd_i_ios::SelectPartnersAndAccounts()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    // The inner function ends the busy pointer as soon as the query returns, before a message can
    // come up.
    core::Result<IosSelection> selected = [&] {
        common::BusyPointer busy;
        return selectIosPartnersAndAccounts(*db, m_selected, ledger::OpenItemsSettings::current(),
                                            core::app().OpenItemsOption);
    }();
    if (!selected) {
        logRunFailure(selected.failure());
        return false;
    }
    m_selection = std::move(selected.value());
    return selectionUsable(!m_selection.partners.empty(), !m_selection.accounts.isEmpty());
}

// Builds from m_selected and m_selection only, never from the controls. The tests at the top
// repeat what the selection step found, so an empty selection cannot start a run.
void kd_i_ios::BuildStatements()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db || m_selection.partners.empty() || m_selection.accounts.isEmpty())
        return;
    core::AppServices &app = core::app();
    const core::SyLibClsCompany *company = app.CurrentCompany.get();
    // Everything the engine needs from settings and company is gathered up front. The time is
    // taken once, so all statements of a run carry the same one.
    IosLook look{
        .iban = app.settings.DcfgNzpIban == 1,
        .homeCurrency = app.settings.DcfgVal.trimmed(),
        .legalNotice = report::programLegalNotice(),
        .printedAt = app.options.OptIspisDatumListe == 1,
        .now = QDateTime::currentDateTime(),
        .barcode = app.options.OptIspisBarcodeX == 1,
        .replaceLetters = m_arguments.pvarAutoPdf,
    };
    // Without an open company these fields keep their default values.
    if (company) {
        look.companyName = company->CompanyNaz;
        look.companySupplement = company->CompanyOpi;
        look.companyStreet = company->CompanyUli;
        look.companyPostcode = company->CompanyPtt;
        look.companyPlace = company->CompanyMje;
        look.companyOib = company->CompanyOib;
        look.companyPhone = company->CompanyTel;
        look.companyFax = company->CompanyFax;
        look.companyMail = company->CompanyMail;
        look.companyIban = company->CompanyIban;
        look.companyAccount = company->CompanyRac;
    }
    // The stop mark is cleared before the run is marked as started, so a stop left over from an
    // earlier run cannot end this one.
    m_stop = false;
    m_running = true;
    startProgress();
    // The engine calls back through these two: one moves the progress display as each partner
    // starts, the other is asked whether to continue.
    const IosHooks hooks{
        .partnerStarts = [this](int partner, int partners) { showProgress(partner, partners); },
        .keepGoing = [this] { return keepGoing(); },
    };
    report::ReportDocument &doc = document();
    // The namespace is needed to reach the engine's function instead of this method of the same
    // name. The busy pointer lasts only as long as the call.
    core::Result<IosOutcome> built = [&] {
        common::BusyPointer busy;
        return partners::BuildStatements(doc, *db, m_selected, m_selection,
                                         ledger::OpenItemsSettings::current(), app.OpenItemsOption,
                                         look, hooks);
    }();
    // Cleared for success and failure alike, before the outcome is handled, so the window no
    // longer counts as running when it goes back to the criteria.
    m_running = false;
    if (!built) {
        // What was built so far is not shown: the window stays on the criteria.
        m_stop = true;
        logRunFailure(built.failure());
        // Starting and ending a document with nothing in between leaves an empty one in place of
        // the partial pages.
        doc.startDoc();
        doc.endDoc();
        ShowCriteria();
        return;
    }
    // An automatic run ends with the file; the preview is not opened and the document buttons stay
    // as they were.
    if (m_arguments.pvarAutoPdf) {
        writeAutomaticPdf(true);
        return;
    }
    showPreview();
    preview()->refresh();
    // Turned on last, when the preview already shows the finished statements.
    setDocumentState(true);
}

} // namespace zorvu::partners
