/*
 * Shows the window that writes one JOPPD form to an XML file and lets the user validate, view or
 * copy the result. The constructor builds the controls from a layout table and fills the header
 * inputs, first from the login's settings and then from the DCFG row. start() checks the write
 * right and the inputs before Xml_Kreiraj() compiles the file, which swaps the criteria frame for
 * the progress frame. The folder and file name are worked out anew at each use, so the methods
 * share only the form identifier, the running flag and the progress list.
 */
#include "joppd_c_xml.h"

#include "joppdsession.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/joppdxml.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/controldigits.h>
#include <common/engine/shellexec.h>
#include <common/engine/userrights.h>
#include <common/engine/webutil.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/sy_dbcopyfile.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>
#include <core/engine/sqlstatement.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// One text serves as the window's name, the module of the opening gate and the source in the error
// log, so a change here reaches all three.
const QString Name = u"joppd_c_xml"_s;

// Positions and sizes are in twips and count from the named parent, not from the window: on
// tab_kreiranje, fram_krit ends at 120 + 1500 = 1620 and fram_proc starts at 1700. The rest of the
// class finds controls by these names as text, so a name changed here must be changed there too;
// the compiler won't notice a mismatch. The table is static and is built once, on the first call.
const common::FormLayout &exportLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{9800, 7600, {
        {.kind = K::Title, .name = u"label_title"_s, .caption = u"Kreiranje XML datoteke (Obrazac JOPPD v.1-1)"_s, .left = 0, .top = 0, .width = 9800, .height = 560},
        {.kind = K::TabPanel, .name = u"tab_xml"_s, .left = 120, .top = 680, .width = 9560, .height = 6800},
        {.kind = K::TabPage, .name = u"tab_kreiranje"_s, .caption = u"&Kreiranje"_s, .parent = u"tab_xml"_s},
        {.kind = K::TabPage, .name = u"tab_zaglavlje"_s, .caption = u"&Podaci za zaglavlje"_s, .parent = u"tab_xml"_s},
        {.kind = K::Frame, .name = u"fram_krit"_s, .left = 120, .top = 120, .width = 9200, .height = 1500, .parent = u"tab_kreiranje"_s},
        {.kind = K::Label, .name = u"label_file_xml"_s, .caption = u"Putanja i naziv datoteke:"_s, .left = 120, .top = 200, .width = 8900, .height = 285, .parent = u"fram_krit"_s},
        {.kind = K::TextBox, .name = u"tdbt_file_xml"_s, .left = 120, .top = 500, .width = 8900, .height = 315, .parent = u"fram_krit"_s, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_krit_uredu"_s, .caption = u"&Start"_s, .left = 5920, .top = 950, .width = 1500, .height = 420, .parent = u"fram_krit"_s},
        {.kind = K::Button, .name = u"cmdb_krit_odustani"_s, .caption = u"&Odustani"_s, .left = 7520, .top = 950, .width = 1500, .height = 420, .parent = u"fram_krit"_s},
        {.kind = K::Frame, .name = u"fram_proc"_s, .left = 120, .top = 1700, .width = 9200, .height = 4500, .parent = u"tab_kreiranje"_s},
        {.kind = K::Button, .name = u"cmdb_file_validate"_s, .caption = u"&Validiraj datoteku"_s, .left = 120, .top = 3900, .width = 2100, .height = 420, .parent = u"fram_proc"_s},
        {.kind = K::Button, .name = u"cmdb_file_view"_s, .caption = u"&Prikaži datoteku"_s, .left = 2320, .top = 3900, .width = 2100, .height = 420, .parent = u"fram_proc"_s},
        {.kind = K::Button, .name = u"cmdb_file_copy"_s, .caption = u"&Kopiraj datoteku"_s, .left = 4520, .top = 3900, .width = 2100, .height = 420, .parent = u"fram_proc"_s},
        {.kind = K::Button, .name = u"cmdb_proc_prekid"_s, .caption = u"&Zatvori"_s, .left = 7520, .top = 3900, .width = 1500, .height = 420, .parent = u"fram_proc"_s},
        {.kind = K::Frame, .name = u"fram_obv"_s, .caption = u"Porezni obveznik"_s, .left = 120, .top = 120, .width = 9200, .height = 2600, .parent = u"tab_zaglavlje"_s},
        {.kind = K::Label, .name = u"label_obv_naz"_s, .caption = u"Naziv:"_s, .left = 120, .top = 300, .width = 2000, .height = 285, .parent = u"fram_obv"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_obv_naz"_s, .left = 2200, .top = 270, .width = 6800, .height = 315, .parent = u"fram_obv"_s},
        {.kind = K::Label, .name = u"label_obv_oib"_s, .caption = u"OIB:"_s, .left = 120, .top = 680, .width = 2000, .height = 285, .parent = u"fram_obv"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_obv_oib"_s, .left = 2200, .top = 650, .width = 2000, .height = 315, .parent = u"fram_obv"_s},
        {.kind = K::Label, .name = u"label_obv_sdj"_s, .caption = u"Šifra djelatnosti:"_s, .left = 120, .top = 1060, .width = 2000, .height = 285, .parent = u"fram_obv"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_obv_sdj"_s, .left = 2200, .top = 1030, .width = 2000, .height = 315, .parent = u"fram_obv"_s},
        {.kind = K::Label, .name = u"label_obv_mje"_s, .caption = u"Mjesto:"_s, .left = 120, .top = 1440, .width = 2000, .height = 285, .parent = u"fram_obv"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_obv_mje"_s, .left = 2200, .top = 1410, .width = 6800, .height = 315, .parent = u"fram_obv"_s},
        {.kind = K::Label, .name = u"label_obv_ulc"_s, .caption = u"Ulica:"_s, .left = 120, .top = 1820, .width = 2000, .height = 285, .parent = u"fram_obv"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_obv_ulc"_s, .left = 2200, .top = 1790, .width = 4800, .height = 315, .parent = u"fram_obv"_s},
        {.kind = K::Label, .name = u"label_obv_kbr"_s, .caption = u"Kucni broj:"_s, .left = 120, .top = 2200, .width = 2000, .height = 285, .parent = u"fram_obv"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_obv_kbr"_s, .left = 2200, .top = 2170, .width = 1500, .height = 315, .parent = u"fram_obv"_s},
        {.kind = K::Frame, .name = u"fram_obr"_s, .caption = u"Obračun sastavio"_s, .left = 120, .top = 2800, .width = 9200, .height = 1850, .parent = u"tab_zaglavlje"_s},
        {.kind = K::Label, .name = u"label_obr_ime"_s, .caption = u"Ime:"_s, .left = 120, .top = 300, .width = 2000, .height = 285, .parent = u"fram_obr"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_obr_ime"_s, .left = 2200, .top = 270, .width = 4000, .height = 315, .parent = u"fram_obr"_s},
        {.kind = K::Label, .name = u"label_obr_pre"_s, .caption = u"Prezime:"_s, .left = 120, .top = 680, .width = 2000, .height = 285, .parent = u"fram_obr"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_obr_pre"_s, .left = 2200, .top = 650, .width = 4000, .height = 315, .parent = u"fram_obr"_s},
        {.kind = K::Label, .name = u"label_obr_ptel"_s, .caption = u"Telefon:"_s, .left = 120, .top = 1060, .width = 2000, .height = 285, .parent = u"fram_obr"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_obr_ptel"_s, .left = 2200, .top = 1030, .width = 4000, .height = 315, .parent = u"fram_obr"_s},
        {.kind = K::Label, .name = u"label_obr_email"_s, .caption = u"E-mail:"_s, .left = 120, .top = 1440, .width = 2000, .height = 285, .parent = u"fram_obr"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_obr_email"_s, .left = 2200, .top = 1410, .width = 4000, .height = 315, .parent = u"fram_obr"_s},
        {.kind = K::Frame, .name = u"fram_isp"_s, .caption = u"Ispostava"_s, .left = 120, .top = 4730, .width = 9200, .height = 1100, .parent = u"tab_zaglavlje"_s},
        {.kind = K::Label, .name = u"label_isp_nipu"_s, .caption = u"Ispostava:"_s, .left = 120, .top = 300, .width = 2000, .height = 285, .parent = u"fram_isp"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_isp_nipu"_s, .left = 2200, .top = 270, .width = 6800, .height = 315, .parent = u"fram_isp"_s},
        {.kind = K::Label, .name = u"label_isp_sipu"_s, .caption = u"Šifra ispostave:"_s, .left = 120, .top = 680, .width = 2000, .height = 285, .parent = u"fram_isp"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_isp_sipu"_s, .left = 2200, .top = 650, .width = 1500, .height = 315, .parent = u"fram_isp"_s},
    }};
    // clang-format on
    return layout;
}

// The twelve header inputs with the DCFG column each takes, in the statement's order.
struct HeaderInput
{
    // Object name of a text box in exportLayout(); Latin-1 text, turned into a QString at each
    // look-up.
    const char *input;
    const char *column;
};
// The row order is a contract: loadHeaderInputs() pairs row i with element i of its own array of
// login values and with column i of the SELECT. A new row needs a value at the same place in that
// array, or the loop there reads past its end.
const HeaderInput HeaderInputs[] = {
    {"tdbt_work_obv_naz", "DCFG_FIRMA_NAZ"},    {"tdbt_work_obv_oib", "DCFG_FIRMA_OIB"},
    {"tdbt_work_obv_sdj", "DCFG_FIRMA_SDJ"},    {"tdbt_work_obv_mje", "DCFG_FIRMA_MJE"},
    {"tdbt_work_obv_ulc", "DCFG_FIRMA_ULC"},    {"tdbt_work_obv_kbr", "DCFG_FIRMA_KBR"},
    {"tdbt_work_obr_ime", "DCFG_OOSOBA_IME"},   {"tdbt_work_obr_pre", "DCFG_OOSOBA_PRE"},
    {"tdbt_work_obr_ptel", "DCFG_OOSOBA_PTEL"}, {"tdbt_work_obr_email", "DCFG_OOSOBA_EMAIL"},
    {"tdbt_work_isp_nipu", "DCFG_FIRMA_NIPU"},  {"tdbt_work_isp_sipu", "DCFG_FIRMA_SIPU"},
};

// Works on its own copy, so the caller's text is untouched; every parenthesis goes and spaces
// stay, as in "(01) 234" giving "01 234".
QString withoutParentheses(QString phone)
{
    return phone.remove(u'(').remove(u')');
}

} // namespace

// The identifier is stored before the body runs because fileName(), called in the body for the
// path box, already needs it.
joppd_c_xml::joppd_c_xml(const QString &ident, QWidget *parent)
    : WorkForm({.name = Name,
                .caption = u"Kreiranje XML datoteke (Obrazac JOPPD v.1-1)"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 9800,
                .heightTwips = 7600,
                .helpContext = 100991},
               parent)
    , m_ident(ident)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Creates the controls; each control<>() look-up below depends on this having run first.
    buildLayout(exportLayout());
    // This window's band is light, unlike the kit's: its text stays dark.
    auto *title = control<QLabel>(u"label_title"_s);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, QColor(252, 230, 184));
    palette.setColor(QPalette::WindowText, Qt::black);
    title->setPalette(palette);
    // The progress list is not part of the layout table, so it is made by hand as a child of
    // fram_proc, which then owns and deletes it. It covers 200 to 200 + 3550 = 3750 twips from the
    // top, just above the frame's buttons at 3900.
    m_progress = new QListWidget(control<QWidget>(u"fram_proc"_s));
    m_progress->setObjectName(u"lbox_proc"_s);
    common::FormBuilder::place(m_progress, 120, 200, 8900, 3550);
    // Only the cancel button is handed over: the start button is no OK button that closes the
    // window, and it gets its own connection to start() below.
    wireOkCancel(nullptr, control<QPushButton>(u"cmdb_krit_odustani"_s));
    // The progress frame stays hidden and disabled until Xml_Kreiraj() shows it, so its file
    // buttons can't be used before a run.
    auto *proc = control<QWidget>(u"fram_proc"_s);
    proc->setEnabled(false);
    proc->hide();
    // The box is read-only and merely shows the target; a run computes the path again and doesn't
    // read it from here.
    control<QLineEdit>(u"tdbt_file_xml"_s)->setText(fileFolder() + fileName());
    loadHeaderInputs();
    control<QTabWidget>(u"tab_xml"_s)->setCurrentIndex(0);

    connect(control<QPushButton>(u"cmdb_krit_uredu"_s), &QPushButton::clicked, this,
            &joppd_c_xml::start);
    // The button has two meanings: while the running flag is set a click only clears that flag,
    // otherwise it closes the window through cancel().
    connect(control<QPushButton>(u"cmdb_proc_prekid"_s), &QPushButton::clicked, this, [this] {
        if (m_running)
            m_running = false;
        else
            cancel();
    });
    connect(control<QPushButton>(u"cmdb_file_validate"_s), &QPushButton::clicked, this, [this] {
        validateJoppdXmlFile(fileFolder() + fileName(), schemaPath(), companyYear());
    });
    connect(control<QPushButton>(u"cmdb_file_view"_s), &QPushButton::clicked, this,
            [this] { common::sy_util::ViewXmlFile(fileFolder() + fileName()); });
    connect(control<QPushButton>(u"cmdb_file_copy"_s), &QPushButton::clicked, this, [this] {
        // Removable disks are no longer the usual way to the tax administration: the copy
        // proposes the user's home folder.
        common::sy_dbcopyfile::Form_Init(
            fileFolder(), fileName(),
            QDir::toNativeSeparators(QDir::homePath()) + QDir::separator(), fileName(), this);
    });
}

// The gate makes sure of TABLE857 and TABLE858 before the window is opened, modally, for the given
// form identifier.
void joppd_c_xml::Form_Init(const QString &pvarIdent, QWidget *parent)
{
    const common::FormGate gate{
        .module = Name, .ensureTables = [] {
            return masterdata::ensureMemberTables({u"TABLE857"_s, u"TABLE858"_s}, true);
        }};
    common::openModalForm<joppd_c_xml>(gate, pvarIdent, parent);
}

// Callers append fileName() directly, with no separator between, so the folder returned must
// already end in one. With no current company the folder is derived from an empty path.
QString joppd_c_xml::fileFolder() const
{
    const core::AppServices &app = core::app();
    return joppdXmlFolder(app.CurrentCompany ? app.CurrentCompany->CompanyPath : QString());
}

// The name is built from the company's OIB or its CompanyMbr, as IsOibRequired decides from the
// DcfgDrz setting and CompanyGod, plus the form identifier. With no current company the first part
// is empty. The path box, the run and the three file buttons all rely on getting the same name
// from here.
QString joppd_c_xml::fileName() const
{
    const core::AppServices &app = core::app();
    if (!app.CurrentCompany)
        return joppdXmlFileName(QString(), m_ident);
    const core::SyLibClsCompany &company = *app.CurrentCompany;
    const bool oib = common::sy_util::IsOibRequired(app.settings.DcfgDrz, company.CompanyGod);
    return joppdXmlFileName(oib ? company.CompanyOib : company.CompanyMbr, m_ident);
}

// The run and the validate button take the schema from this one place, so both check against the
// same file.
QString joppd_c_xml::schemaPath() const
{
    return QDir(core::resourcesFolder()).filePath(JoppdSchemaFile);
}

// The name must be that of a QLineEdit in the layout; the text is returned as typed, untrimmed.
QString joppd_c_xml::input(const char *name) const
{
    return control<QLineEdit>(QString::fromLatin1(name))->text();
}

// Fills the inputs in two passes: the login's values first, so that something stands there
// whatever happens, then the DCFG row over them when it can be read. Without a company database,
// or when the query fails or finds no row, the first pass remains.
void joppd_c_xml::loadHeaderInputs()
{
    const core::AppServices &app = core::app();
    const core::CompanySettings &s = app.settings;
    const core::SyLibClsCompany *company = app.CurrentCompany.get();
    // Same order as HeaderInputs. The first four come from the current company and are empty when
    // there is none; the others come from the settings.
    const QString first[] = {
        company ? company->CompanyNaz : QString(),
        company ? company->CompanyOib : QString(),
        company ? company->CompanySdj : QString(),
        company ? company->CompanyMje : QString(),
        s.DcfgFirmaUlc,
        s.DcfgFirmaKbr,
        s.DcfgOosobaIme,
        s.DcfgOosobaPre,
        s.DcfgOosobaPtel,
        s.DcfgOosobaEmail,
        s.DcfgFirmaNipu,
        s.DcfgFirmaSipu,
    };
    for (std::size_t i = 0; i < std::size(HeaderInputs); ++i)
        control<QLineEdit>(QString::fromLatin1(HeaderInputs[i].input))->setText(first[i]);
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db)
        return;
    // The column list is built from the table in its own order, so that result column i belongs to
    // input i in the loop below.
    QStringList columns;
    for (const HeaderInput &h : HeaderInputs)
        columns << QString::fromLatin1(h.column);
    core::SqlStatement q(*db);
    // The settings may lack a column in an old database: the inputs then keep the login's
    // values.
    if (!q.exec(u"SELECT "_s + columns.join(u',') + u" FROM DCFG"_s) || !q.next())
        return;
    // Only the first row is used. A value from DCFG replaces the login's value even when it is
    // empty, and trailing blanks are cut. The telephone column alone also loses its parentheses,
    // and it is recognised by column name, not by position.
    for (std::size_t i = 0; i < std::size(HeaderInputs); ++i) {
        QString value = core::rightTrimmed(q.value(int(i)).toString());
        if (QByteArrayView(HeaderInputs[i].column) == "DCFG_OOSOBA_PTEL")
            value = withoutParentheses(value);
        control<QLineEdit>(QString::fromLatin1(HeaderInputs[i].input))->setText(value);
    }
}

// Nothing has changed in the window when a check stops here, so the user can correct an input and
// press start again.
void joppd_c_xml::start()
{
    if (m_running || !common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    // The values are matched by position, in the same order as HeaderInputs; swapping two would
    // compile and have the wrong input checked.
    const XmlHeaderInputs inputs{
        input("tdbt_work_obv_naz"),   input("tdbt_work_obv_oib"),  input("tdbt_work_obv_sdj"),
        input("tdbt_work_obv_mje"),   input("tdbt_work_obv_ulc"),  input("tdbt_work_obv_kbr"),
        input("tdbt_work_obr_ime"),   input("tdbt_work_obr_pre"),  input("tdbt_work_obr_ptel"),
        input("tdbt_work_obr_email"), input("tdbt_work_isp_nipu"), input("tdbt_work_isp_sipu")};
    // A filled Validation means a problem was found; an empty one lets the run go on.
    if (const core::Validation problem = validateXmlHeaderInputs(inputs)) {
        showProblem(*problem);
        return;
    }
    Xml_Kreiraj();
}

void joppd_c_xml::addLine(const QString &text)
{
    m_progress->addItem(text);
    // Selecting the newest row keeps it in view once the list is longer than its box.
    m_progress->setCurrentRow(m_progress->count() - 1);
}

// The three buttons all work on the file at the target path, so they are switched together.
void joppd_c_xml::setFileCommands(bool enabled)
{
    for (const char *name : {"cmdb_file_validate", "cmdb_file_view", "cmdb_file_copy"})
        control<QWidget>(QString::fromLatin1(name))->setEnabled(enabled);
}

// Runs from start to end in one call. Every branch must reach the closing lines, because they
// clear the running flag: with an early return in between, onCancel() would go on refusing to
// close the window. The start controls are not enabled again, so another run needs the window to
// be opened anew.
void joppd_c_xml::Xml_Kreiraj()
{
    // Identifier and path are fixed once, up front, so the file written and the path reported at
    // the end are the same.
    const QString documentId = documentIdentifier(common::sy_util::CreateGuid());
    const QString folder = fileFolder();
    const QString path = folder + fileName();
    for (const char *name : {"fram_krit", "cmdb_krit_uredu", "cmdb_krit_odustani"})
        control<QWidget>(QString::fromLatin1(name))->setEnabled(false);
    auto *proc = control<QWidget>(u"fram_proc"_s);
    proc->show();
    proc->setEnabled(true);
    // Off until the outcome is known, since there may be no file yet to validate, view or copy.
    setFileCommands(false);
    auto *close = control<QPushButton>(u"cmdb_proc_prekid"_s);
    close->setEnabled(true);
    m_running = true;
    addLine(u"Početak kreiranja XML datoteke."_s);

    const core::AppServices &app = core::app();
    // For problems found before the writer is called: the detail goes to the error log only, while
    // the list shows the general XmlWriteFailed text and no message box appears.
    const auto fail = [&](const QString &detail) {
        app.ErrorLog->Log(0, detail, core::programTitle(), Name, u"Xml_Kreiraj"_s, Name, false);
        addLine(XmlWriteFailed);
    };
    // A failed run stands in the run list and in a message, a file that was not written named
    // there with its reason (a full disk).
    const auto failed = [&](const core::Failure &failure) {
        app.ErrorLog->Log(failure.number, failure.detail, core::programTitle(), Name,
                          u"Xml_Kreiraj"_s, Name, false);
        // A user text of several lines becomes one list row per line; the message box below gets
        // it whole.
        for (const QString &line : core::splitLines(failure.userText))
            addLine(line);
        say(failure.userText, StyleWarning);
    };
    // Set only by the branch that reports a created file; it decides at the end whether the file
    // buttons come on.
    bool written = false;
    // An earlier file stays until a valid one replaces it in one step: a run whose XML the
    // schema refuses leaves the last good file as it was.
    if (!QDir().mkpath(folder)) {
        fail(u"Mapa se ne može napraviti: "_s + folder);
    } else if (core::SyLibClsDataBase *db = companyDatabase()) {
        // The inputs are read again here, so the file carries what the user sees and may have
        // edited, not the stored DCFG values. Only the inputs named here go to the writer; the
        // activity code, telephone and both office inputs are just checked in start().
        const XmlCompiler compiler{input("tdbt_work_obr_ime"), input("tdbt_work_obr_pre")};
        const XmlSubmitter submitter{input("tdbt_work_obv_naz"), input("tdbt_work_obv_oib"),
                                     input("tdbt_work_obv_mje"), input("tdbt_work_obv_ulc"),
                                     input("tdbt_work_obv_kbr"), input("tdbt_work_obr_email")};
        const core::Result<XmlWriteOutcome> done =
            writeJoppdXml(*db, companyYear(), m_ident, compiler, submitter, path, documentId,
                          QDateTime::currentDateTime(), schemaPath());
        // The order of the tests matters. A failed result has no value to look at, so it is
        // handled first; then reported problems, which mean the XML was refused; then a run
        // without problems that wrote nothing, reported with NoFormRows. What is left is a written
        // file.
        if (!done) {
            failed(done.failure());
        } else if (!done.value().problems.isEmpty()) {
            addLine(XmlNotValid);
            for (const QString &problem : done.value().problems)
                addLine(problem);
            say(XmlNotValid + u"\r\n\r\n"_s + done.value().problems.join(u"\r\n"_s), StyleWarning);
        } else if (!done.value().written) {
            addLine(NoFormRows);
        } else {
            addLine(u"Kreirana je datoteka: "_s + QDir::toNativeSeparators(path));
            addLine(u"Kreiranje XML datoteke je završeno."_s);
            written = true;
        }
    } else {
        fail(u"Baza podataka tvrtke nije otvorena."_s);
    }
    // Cleared before the close button is offered, so that its next click closes the window instead
    // of only resetting the flag.
    m_running = false;
    // After a run that wrote nothing the buttons stay off, even if an earlier file still lies at
    // the path.
    setFileCommands(written);
    close->setEnabled(true);
    close->setText(u"&Zatvori"_s);
    close->setFocus();
}

// Closing is ignored while a run is marked as going on; otherwise the dialog ends as rejected.
void joppd_c_xml::onCancel()
{
    if (!m_running)
        reject();
}

} // namespace zorvu::joppd
