/*
 * Shows the company's system options on tabbed pages and writes the edited values back to the
 * company database. The constructor builds the pages from the option tables, wires the controls
 * that depend on one another and loads the stored values. Loading keeps two things for later: the
 * settings as read and the database rows that stood then. OK runs save(), which takes the
 * controls' values, opens the separate databases where needed, checks the combination and writes
 * it against those two. Memory takes the new settings after a successful write, and the form
 * closes only then.
 */
#include "sy_optsys.h"

#include "optionpagebuilder.h"

#include <admin/engine/systemoptions.h>

#include <masterdata/forms/codeinput.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/dataexport.h>
#include <common/forms/reportfailure.h>
#include <common/engine/userrights.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int kInformation = 64;

// Serves as the gate's table step. When the company database does not open, the && stops before a
// table is asked for and the answer is false.
bool ensureOptionTables()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    return db && schema::TablesByCode(*db, {{u"TABLE005"_s, QString()},
                                            {u"TABLE108"_s, QString()},
                                            {u"TABLE132"_s, QString()},
                                            {u"TABLE165"_s, QString()}});
}

// The year comes from the company's CompanyGod text, so " 2024 " gives 2024. Without a current
// company, or with text that is not a number, the result is 0.
int businessYear()
{
    core::AppServices &app = core::app();
    return app.CurrentCompany ? app.CurrentCompany->CompanyGod.trimmed().toInt() : 0;
}

} // namespace

sy_optsys::sy_optsys(QWidget *parent)
    : WorkForm({.name = u"sy_optsys"_s,
                .caption = u"Sistemske postavke - vrijede samo za dotičnu firmu"_s,
                .placement = common::FormPlacement::CenterTop,
                .growToMainWindow = true},
               parent)
{
    auto *layout = new QVBoxLayout(this);
    // The pages must be built before anything else here: the later steps find their controls by
    // name among the widgets this call creates.
    m_tabs = buildOptionPages(
        this, u"TabOne_opt"_s, systemOptionPages(), systemOptionControls(), [](int help) {
            core::app().MessageService->MsgBox(systemOptionHelpText(help), kInformation,
                                               core::programTitle());
        });
    layout->addWidget(m_tabs);
    const OptionButtons buttons = addOptionButtons(this, layout);
    wireOkCancel(buttons.ok, buttons.cancel);
    resize(900, 640);

    // The font names go in before loadControls runs, so the list is complete when the stored name
    // is put into the box.
    if (auto *font = control<QComboBox>(u"cbox_pos_btfontname"_s))
        font->addItems(QFontDatabase::families());
    wireBehaviours();
    loadControls();
    m_tabs->setCurrentIndex(0);
}

int sy_optsys::Form_Init()
{
    common::FormGate gate{.module = u"sy_optsys"_s,
                          .right = [] { return common::sy_util::CheckAdminRight(); },
                          .checkAccess = false,
                          .ensureTables = ensureOptionTables};
    // With no active window this is null, and the editor opens without a parent.
    QWidget *parent = QApplication::activeWindow();
    return common::openModalForm<sy_optsys>(gate, parent);
}

void sy_optsys::wireBehaviours()
{
    auto *country = control<QComboBox>(u"cbox_dcfg_drz"_s);
    auto *currency = control<QLineEdit>(u"tdbt_dcfg_val"_s);
    // QLineEdit applies the limit to setText as well, so a currency filled in by the country box
    // is also cut to three characters.
    currency->setMaxLength(3);
    // The list counts from 0 and currencyOfCountry from 1: the first entry asks for country 1, and
    // a cleared selection (-1) asks for 0.
    connect(country, &QComboBox::currentIndexChanged, this,
            [currency](int position) { currency->setText(currencyOfCountry(position + 1)); });
    masterdata::addDropDownButton(currency, [currency] {
        masterdata::pickCode(currency, u"DVAL"_s, u"SELECT * FROM DVAL ORDER BY DVAL_SIF"_s,
                             u"DVAL_OZN"_s);
    });

    // Text columns of DCFG hold only so many characters.
    const std::pair<const char16_t *, int> widths[] = {
        {u"tdbt_pos_ktfbl", 8},    {u"tdbt_trg_minsifpar", 10}, {u"tdbt_trg_maxsifpar", 10},
        {u"tdbt_pos_btcap_1", 20}, {u"tdbt_pos_btcap_2", 20},   {u"tdbt_pos_btcap_3", 20},
        {u"tdbt_pos_btcap_4", 20}, {u"tdbt_trg_atr_1", 20},     {u"tdbt_trg_atr_2", 20},
        {u"tdbt_trg_atr_3", 20},   {u"tdbt_trg_atr_4", 20},     {u"tdbt_trg_atr_5", 20},
        {u"tdbt_trg_atr_6", 20},   {u"tdbt_trg_atr_7", 20},     {u"tdbt_trg_atr_8", 20},
    };
    // Set before loadControls runs, so the limits cut loaded values as well as typed ones.
    for (const auto &[name, width] : widths)
        control<QLineEdit>(QString::fromUtf16(name))->setMaxLength(width);
    // A combo box has a line edit only while it is editable, so this font box must stay editable
    // or the pointer here is null.
    control<QComboBox>(u"cbox_pos_btfontname"_s)->lineEdit()->setMaxLength(20);

    // The customer profile and the separate databases open only behind the administrator lock.
    for (const QString &name :
         {u"cbox_dcfg_kor"_s, u"chkb_scfg_sifra_vorakdimg"_s, u"chkb_scfg_sifra_vorakdreg"_s})
        control<QWidget>(name)->setEnabled(false);
    connect(control<QPushButton>(u"cmdb_dcfg_kor"_s), &QPushButton::clicked, this,
            &sy_optsys::unlockSeparateDatabases);

    auto *newChart = control<QCheckBox>(u"chkb_scfg_sifra_finfkon16"_s);
    // The signal is clicked, not toggled, so the setChecked in loadControls does not run this and
    // a loaded year stays as stored.
    connect(newChart, &QCheckBox::clicked, this, [this](bool checked) {
        auto *year = control<QLineEdit>(u"tdbn_scfg_sifra_finfkon16"_s);
        if (checked) {
            // A year already in the box is kept. Only blank, zero or non-numeric text is replaced
            // by the year worked out from the business year.
            if (year->text().trimmed().toInt() == 0)
                year->setText(QString::number(newChartYear(businessYear())));
        } else {
            year->setText(u"0"_s);
        }
        setNewChartYearEnabled(checked);
    });

    // One DCFG column behind two boxes: a click on either sets the other.
    auto *vatBox = control<QCheckBox>(u"chkb_pdv_brbi"_s);
    auto *bookBox = control<QCheckBox>(u"chkb_kpi_brbi"_s);
    // setChecked does not emit clicked, so these two connections cannot set each other off in a
    // loop.
    connect(vatBox, &QCheckBox::clicked, bookBox, &QCheckBox::setChecked);
    connect(bookBox, &QCheckBox::clicked, vatBox, &QCheckBox::setChecked);

    // Here toggled is used, so the path box follows changes made by the program as well as the
    // user's clicks.
    connect(control<QCheckBox>(u"chkb_scfg_sifra_pos_truvelin"_s), &QCheckBox::toggled, this,
            &sy_optsys::setTruvelinPathEnabled);
    for (ColourLabel *label : findChildren<ColourLabel *>())
        connect(label, &ColourLabel::clicked, this, [this, label] { chooseColour(label); });
    connect(control<QPushButton>(u"cmdb_scfg_sifra_trgartcurdirpic"_s), &QPushButton::clicked, this,
            &sy_optsys::choosePictureFolder);
}

// Works on a copy and assigns it at the end, so both app.settings and m_asRead receive the same
// values. With the database closed they simply take over what memory already held.
void sy_optsys::readStoredSettings()
{
    // Another workstation may have saved these options since this one opened the company, so
    // the editor shows (and its save compares with) what is stored now, not the copy read then.
    core::AppServices &app = core::app();
    core::CompanySettings settings = app.settings;
    // Cleared first, so a closed database leaves no rows behind from an earlier read and save()
    // then passes a null pointer.
    m_storedRows.reset();
    if (core::SyLibClsDataBase *db = app.CompanyDatabase.get(); db && db->isOpen()) {
        core::SyLibClsCompany scratch;
        // The wide row is loaded together with a company object; the scratch one stands in when no
        // company is current and is dropped afterwards.
        core::SyLibClsCompany &company = app.CurrentCompany ? *app.CurrentCompany : scratch;
        core::loadKeySettings(*db, settings);
        core::loadWideRow(*db, settings, company);
        // Unknown rows (the read failed) let the save add what is missing, as before.
        core::Result<SystemOptionRows> rows = storedSystemOptionRows(*db);
        m_storedRows = rows ? std::optional<SystemOptionRows>(rows.value()) : std::nullopt;
    }
    app.settings = settings;
    m_asRead = settings;
}

void sy_optsys::loadControls()
{
    // Lives until the function returns, so it spans every change made to the controls below.
    ProgramFill fill(this);
    readStoredSettings();
    const core::CompanySettings &settings = m_asRead;
    loadOptionControls(this, systemOptionControls(),
                       [&settings](const QString &name) { return settings.get(name); });
    // A stored year from 2017 on ticks the box and stays visible. A stored 2016 leaves the box
    // clear and shows 0, and settingsFromControls then gives 0 for it.
    const bool newChart = settings.ScfgFinfkon16 >= 2017;
    control<QCheckBox>(u"chkb_scfg_sifra_finfkon16"_s)->setChecked(newChart);
    if (!newChart)
        control<QLineEdit>(u"tdbn_scfg_sifra_finfkon16"_s)->setText(u"0"_s);
    setNewChartYearEnabled(newChart);
    control<QCheckBox>(u"chkb_scfg_sifra_pos_napcek"_s)->setEnabled(false);
    // Called directly because toggled fires only on a change: a box that was clear and is loaded
    // clear sends no signal, and the path box would keep its old state.
    setTruvelinPathEnabled(control<QCheckBox>(u"chkb_scfg_sifra_pos_truvelin"_s)->isChecked());
}

void sy_optsys::setNewChartYearEnabled(bool enabled)
{
    control<QLineEdit>(u"tdbn_scfg_sifra_finfkon16"_s)->setEnabled(enabled);
}

void sy_optsys::setTruvelinPathEnabled(bool enabled)
{
    control<QLineEdit>(u"tdbt_scfg_sifra_pos_truvelinpath"_s)->setEnabled(enabled);
}

void sy_optsys::chooseColour(QWidget *widget)
{
    chooseLabelColour(this, qobject_cast<ColourLabel *>(widget));
}

void sy_optsys::choosePictureFolder()
{
    // A cancelled choice leaves the folder as it was.
    chooseFolderInto(this, control<QLineEdit>(u"tdbt_scfg_sifra_trgartcurdirpic"_s));
}

// A refused login leaves the three controls disabled. After a successful one they stay enabled as
// long as the form is open.
void sy_optsys::unlockSeparateDatabases()
{
    if (!common::sy_util::sy_superadmin_login())
        return;
    for (const QString &name :
         {u"cbox_dcfg_kor"_s, u"chkb_scfg_sifra_vorakdimg"_s, u"chkb_scfg_sifra_vorakdreg"_s})
        control<QWidget>(name)->setEnabled(true);
}

core::CompanySettings sy_optsys::settingsFromControls(QWidget **refused) const
{
    // Starts from the settings in memory, so those without a control on the pages keep their
    // values.
    core::CompanySettings settings = core::app().settings;
    QWidget *bad = storeOptionControls(const_cast<sy_optsys *>(this), systemOptionControls(),
                                       [&settings](const QString &name, const QVariant &value) {
                                           return settings.set(name, value);
                                       });
    if (refused)
        *refused = bad;
    // A year box that is not on saves 0.
    if (!control<QCheckBox>(u"chkb_scfg_sifra_finfkon16"_s)->isChecked())
        settings.ScfgFinfkon16 = 0;
    // Comes last because it works on the complete settings, after the controls and the year rule
    // have been applied.
    applyFiscalMode(settings);
    return settings;
}

void sy_optsys::onOk()
{
    if (save())
        accept();
}

// The order matters: refused numbers stop the save first, then the separate databases are opened,
// then the combination is checked, and the company database is written last. An early return
// leaves app.settings as it was.
bool sy_optsys::save()
{
    QApplication::processEvents();
    core::AppServices &app = core::app();
    // A failure with technical detail goes to the failure report; one without detail shows just
    // its user text in a message box. The result is false in both cases, so callers can return it
    // directly.
    const auto failed = [this](const core::Status &status) {
        const core::Failure &failure = status.failure();
        if (!failure.detail.isEmpty())
            common::reportFailure(failure, u"cmdURedu_Click"_s, u"sy_optsys"_s);
        else
            core::app().MessageService->MsgBox(failure.userText, failure.style,
                                               core::programTitle());
        return false;
    };

    // A number its setting cannot hold stops the save before anything is opened or written.
    QWidget *refused = nullptr;
    const core::CompanySettings edited = settingsFromControls(&refused);
    if (refused) {
        refuseNumberBox(this, systemOptionControls(), refused);
        return false;
    }

    if (app.CompanyDatabase) {
        const auto separate = [&](const QString &box, int stored,
                                  std::unique_ptr<core::SyLibClsDataBase> &derived,
                                  const QString &suffix, const QString &firstLine) {
            // A database object that does not exist counts as success, since there is nothing to
            // open.
            if (!derived)
                return core::Status::success();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            core::Status opened =
                openSeparateDatabase(control<QCheckBox>(box)->isChecked(), stored, *derived,
                                     *app.CompanyDatabase, suffix, firstLine);
            // The normal cursor is back before the caller shows a message about a failed opening.
            QApplication::restoreOverrideCursor();
            return opened;
        };
        if (core::Status images = separate(u"chkb_scfg_sifra_vorakdimg"_s,
                                           app.settings.ScfgVorakdimg, app.ImageDatabase, u"DIMG"_s,
                                           u"OTVARANJE BAZE PODATAKA SLIKA NIJE USPJELO!!!"_s);
            !images) {
            app.MessageService->MsgBox(images.failure().userText, images.failure().style,
                                       core::programTitle());
            return false;
        }
        if (core::Status registerDb =
                separate(u"chkb_scfg_sifra_vorakdreg"_s, app.settings.ScfgVorakdreg,
                         app.DigitalRegisterDatabase, u"DREG"_s,
                         u"OTVARANJE BAZE PODATAKA DIGITALNOG REGISTRA NIJE USPJELO!!!"_s);
            !registerDb) {
            app.MessageService->MsgBox(registerDb.failure().userText, registerDb.failure().style,
                                       core::programTitle());
            return false;
        }
    }

    const auto checked = [this](const QString &name) {
        return control<QCheckBox>(name)->isChecked();
    };
    const int country = control<QComboBox>(u"cbox_dcfg_drz"_s)->currentIndex();
    const SystemOptionsCheck check{
        .country = country < 0 ? 0 : country + 1,
        .posKind = control<QComboBox>(u"cbox_pos_pos"_s)->currentIndex(),
        .posNumbering = control<QComboBox>(u"cbox_pos_blr"_s)->currentIndex(),
        .packaging = checked(u"chkb_trg_pakiranje"_s),
        .pieces = checked(u"chkb_trg_komadi"_s),
        .newChart = checked(u"chkb_scfg_sifra_finfkon16"_s),
        .newChartYear =
            control<QLineEdit>(u"tdbn_scfg_sifra_finfkon16"_s)->text().trimmed().toInt()};
    if (const core::Validation problem = checkSystemOptions(check)) {
        showProblem(*problem);
        return false;
    }

    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // The detail text is filled, so this goes through the failure report and not the plain message
    // box.
    if (!db)
        return failed(core::Failure{u"Postavke nisu spremljene."_s, u"no company database"_s});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Passes the settings as loaded along with the new ones, so the save can compare them. The
    // null pointer tells it that the stored rows are unknown.
    const core::Status saved =
        saveSystemOptions(*db, edited, m_asRead, m_storedRows ? &*m_storedRows : nullptr);
    QApplication::restoreOverrideCursor();
    if (!saved)
        return failed(core::asSaveFailure(saved.failure()));
    app.settings = edited;
    // Reads again after the write, so the comparison base matches what is now stored and not what
    // stood when the form opened.
    readStoredSettings();
    return true;
}

} // namespace zorvu::admin
