/*
 * Shows the partner register as a filtered grid and starts the other partner windows from it.
 * Pop-up items, side buttons, keys and toolbar buttons mostly end in runCommand(), which finds the
 * command in one table, checks that a row is there if needed, and calls the entry by name through
 * the EntryRegistry. The filter controls feed QueryList(), which builds a statement and reopens
 * the one shared recordset through openList(); the first activation starts this. Opened windows
 * often get a pointer to that same recordset, so the grid is refreshed after they return. Deletion
 * is checked against the ledger and stock documents first.
 */
#include "partnerregister.h"

#include "partnerbatchform.h"

#include <partners/engine/partnerlist.h>

#include <ledger/engine/partnerledger.h>

#include <pickers/forms/rk_e_sfrm.h>
#include <pickers/forms/sy_brsif.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/dataexport.h>
#include <common/engine/shellexec.h>
#include <common/engine/userrights.h>
#include <common/forms/columntable.h>
#include <common/forms/datagrid.h>
#include <common/forms/filterband.h>
#include <common/forms/formbuilder.h>
#include <common/forms/gridfilter.h>
#include <common/forms/popupmenu.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

const QString Module = u"mp_e_part0"_s;
constexpr int ExclamationOk = 48;
constexpr int QuestionInfo = 68;
constexpr int HelpTopic = 100103;

// The six balance columns. They start hidden in partnerColumns() and are made visible by
// ShowStateColumns() after the figures are computed, so both places must go by this one list.
// Names stay in capitals because they are compared with upper-cased field names.
const QStringList StateFields = {u"PART_PSDUG"_s, u"PART_PSPOT"_s, u"PART_DUG"_s,
                                 u"PART_POT"_s,   u"PART_SDUG"_s,  u"PART_SPOT"_s};

// What a command passes to its window.
enum class CommandArgs { None, List, CodeAndAccount };

// The commands that open another window, by the key of their pop-up item; `rows`: only
// while the list holds a row; `requery`: the list is read again afterwards.
struct PartnerCommand
{
    // Plain UTF-16 pointers keep the table constexpr; they are turned into QString only where a
    // command is used.
    const char16_t *key;
    const char16_t *entry;
    CommandArgs args;
    bool rows;
    bool requery;
};

// The keys are shared by the pop-up menu, SideCommands, the shortcut keys and the toolbar, so a
// renamed key has to change in all of them. The items edit_ista, edit_vrs and copy have no row
// here, as popupItem() carries them out itself.
constexpr PartnerCommand Commands[] = {
    {u"add", u"mp_e_part1.Stavka_Add", CommandArgs::List, false, false},
    {u"addcopy", u"mp_e_part1.Stavka_Clone", CommandArgs::List, false, false},
    {u"edit", u"mp_e_part1.Stavka_Edit", CommandArgs::List, true, false},
    {u"edit_sif", u"mp_e_part92.Form_Init", CommandArgs::List, true, false},
    {u"stpp", u"mp_e_part91.Form_Init", CommandArgs::List, true, false},
    {u"akp", u"kd_p_akp.Form_Init", CommandArgs::CodeAndAccount, true, false},
    {u"osp", u"kd_p_osp.Form_Init", CommandArgs::CodeAndAccount, true, false},
    {u"import_xls", u"mp_e_part74.Form_Init", CommandArgs::None, false, true},
    {u"eracun_export", u"mp_e_part72.Form_Init", CommandArgs::List, true, false},
    {u"eracun_import", u"mp_e_part73.Form_Init", CommandArgs::None, true, true},
    {u"print", u"mp_i_par.Form_Init", CommandArgs::None, false, false},
    {u"gdpr", u"gdpr_part_privola.Form_Init", CommandArgs::None, false, false},
};

// Gives nullptr for a key outside the table, which callers take as nothing to run. The pointer
// leads into a static array and stays valid.
const PartnerCommand *commandOf(const QString &key)
{
    for (const PartnerCommand &c : Commands)
        if (key == QStringView(c.key))
            return &c;
    return nullptr;
}

// The buttons right of the grid below the frame's three, with the command each runs and
// whether it acts only while the list holds a row.
struct SideCommand
{
    const char16_t *name, *caption, *key;
    bool rows;
};

// The flag here is combined by "or" with the command's own one in runCommand(). Example: print has
// false in Commands and true here, so the side button needs a row, while the pop-up item and
// print() open the same window on an empty list too.
constexpr SideCommand SideCommands[] = {
    {u"cmdb_sta_print_par", u"&Ispis popisa partnera", u"print", true},
    {u"cmdb_sta_stpp", u"&Stanje partnera [F3]", u"stpp", true},
    {u"cmdb_sta_akp", u"&Analitička kartica [F7]", u"akp", true},
    {u"cmdb_sta_osp", u"&Otvorene stavke", u"osp", true},
    {u"cmdb_sta_eracun_export", u"&Izvoz podataka o partnerima za e-Račun", u"eracun_export", true},
    {u"cmdb_sta_eracun_import", u"&Uvoz  podataka o partnerima za e-Račun", u"eracun_import", true},
    {u"cmdb_sta_gdpr_privola", u"&GDPR-privola", u"gdpr", false},
};

// Gives 0 when no company is open, and also when its year text is not a number.
int workingYear()
{
    return core::app().CurrentCompany ? core::app().CurrentCompany->CompanyGod.toInt() : 0;
}

QString chartSuffix()
{
    const core::AppServices &app = core::app();
    return core::GetFkonSuffix(QString(),
                               {app.CurrentCompany ? app.CurrentCompany->CompanyGod : QString(),
                                app.settings.ScfgFinfkon16});
}

// Lists the built-in columns with fixed captions and widths, then adjusts them in one pass by the
// company settings. PART_GRU and PART_OTPAD_PARSTR are bound twice, so a rule meant for one of the
// two columns has to test for the first.
QList<common::DataGridColumn> partnerColumns()
{
    const core::CompanySettings &s = core::app().settings;
    const QString amount = u"###,###,##0.00;;#;#"_s;
    // Flags are shown as letters: 1 becomes D or N, and 0 an empty cell, so only the set ones
    // stand out.
    const QList<QPair<QString, QString>> yesMark = {{u"1"_s, u"D"_s}, {u"0"_s, QString()}};
    const QList<QPair<QString, QString>> inactiveMark = {{u"1"_s, u"N"_s}, {u"0"_s, QString()}};
    QList<common::DataGridColumn> columns = common::listColumns({
        {u"Šifra", u"PART_SIF", 900},
        {u"", u"PART_GRU", 300},
        {u"Skraćeni naziv", u"PART_SN", 1600},
        {u"Naziv", u"PART_NAZ", 3000},
        {u"Zemlja", u"PART_DRZ", 600},
        {u"PTT", u"PART_PTT", 700},
        {u"Mjesto", u"PART_MJE", 1600},
        {u"Ulica i kućni broj", u"PART_ULI", 2400},
        {u"P.stanje(Dug)", u"PART_PSDUG", 1300},
        {u"P.stanje(Pot)", u"PART_PSPOT", 1300},
        {u"Promet(Dug)", u"PART_DUG", 1300},
        {u"Promet(Pot)", u"PART_POT", 1300},
        {u"Saldo(Dug)", u"PART_SDUG", 1300},
        {u"Saldo(Pot)", u"PART_SPOT", 1300},
        {u"OIB", u"PART_OIB", 1300},
        {u"MB/JMBG", u"PART_MBR", 1300},
        {u"PDV broj", u"PART_PDVID", 1500},
        {u"P/G", u"PART_OTPAD_PARSTR", 500},
        {u"eOnto", u"PART_OTPAD_EONTO_AKTIVAN", 600},
        {u"Broj iskaznice", u"PART_SRB", 1500},
        {u"P/F", u"PART_OTPAD_PARSTR", 500},
        {u"Vrsta", u"PART_VRS", 600},
        {u"VRN", u"PART_VRN", 500},
        {u"RS", u"PART_RSUSTAV", 500},
        {u"Grupa", u"PART_GRU", 900},
        {u"Telefon", u"PART_TEL", 1400},
        {u"Fax", u"PART_FAX", 1400},
        {u"Žiro-račun", u"PART_ZRN", 2200},
        {u"IBAN", u"PART_IBAN", 2400},
        {u"St.", u"PART_ISTA", 400},
        {u"Odv.", u"PART_NSTA", 900},
        {u"Rejting", u"PART_IRTG", 700},
        {u"Kr.limit", u"PART_IKRL", 1300},
        {u"Opz", u"PART_OPZ", 500},
        {u"Azr", u"PART_AZR", 500},
        {u"Web", u"PART_WEB", 500},
        {u"RacTxt", u"PART_RACTXT", 700},
        {u"e-Račun", u"PART_ERACUN", 800},
        {u"e-Račun (email)", u"PART_ERACUNEMAIL", 2000},
        {u"e-Račun (PJ)", u"PART_ERACUNPJ", 1100},
        {u"e-Račun (GLN)", u"PART_ERACUNGLN", 1300},
        {u"e-Račun (SKUR)", u"PART_ERACUNSKUR", 1300},
        {u"e-Račun (SKIR)", u"PART_ERACUNSKIR", 1300},
        {u"Napomena", u"PART_TXT", 2400},
        {u"Akt.", u"PART_AKT", 500},
        {u"TimeStamp", u"PART_TIMESTAMP", 1800},
    });
    // For the values 2 and 3 the PART_MBR column is headed JIB, and the PART_OIB and PART_PDVID
    // columns are hidden.
    const bool foreignIds = s.DcfgDrz == 2 || s.DcfgDrz == 3;
    QStringList seen;
    for (common::DataGridColumn &column : columns) {
        const QString &f = column.dataField;
        // The rules speak of the first column bound to a field.
        const bool first = !seen.contains(f);
        // Recorded only after the test for the first column; the other way round no column would
        // ever count as first.
        seen << f;
        // The credit limit shares the amount format but not the hiding below, so it is visible
        // from the start.
        if (StateFields.contains(f) || f == u"PART_IKRL"_s) {
            column.numberFormat = amount;
            column.alignment = common::GridAlignment::Right;
        }
        if (StateFields.contains(f))
            column.visible = false;
        if (f == u"PART_RACTXT"_s || f == u"PART_WEB"_s)
            column.valueItems = yesMark;
        if (f == u"PART_AKT"_s)
            column.valueItems = inactiveMark;
        // Hides only the narrow column without a caption near the left edge. The later one,
        // "Grupa", stays visible with the same field.
        if (first && f == u"PART_GRU"_s)
            column.visible = false;
        if (f == u"PART_SN"_s)
            column.visible = s.DcfgTrgParSn == 1;
        if (foreignIds && f == u"PART_MBR"_s)
            column.caption = u"JIB"_s;
        if (foreignIds && (f == u"PART_OIB"_s || f == u"PART_PDVID"_s))
            column.visible = false;
        if (f == u"PART_ZRN"_s && s.DcfgNzpIban == 1)
            column.visible = false;
        if (f == u"PART_SRB"_s)
            column.visible = s.ScfgTrgpesticidi == 1;
        if (first && (f == u"PART_OTPAD_PARSTR"_s || f == u"PART_OTPAD_EONTO_AKTIVAN"_s))
            column.visible = s.ScfgTrgotpad == 1;
    }
    return columns;
}

// Built anew on each call, by Form_Init() and again by the constructor, so the columns follow the
// settings in force at that moment.
common::RegisterSpec partnerRegisterSpec()
{
    common::RegisterSpec spec;
    spec.name = Module;
    spec.caption = u"Partneri"_s;
    spec.module = u"200103"_s;
    // Only the starting statement: onActivate() soon runs QueryList(), which reopens the set with
    // the one made from the filters.
    spec.statement = PartnerEmptyListStatement();
    spec.table = u"PART"_s;
    spec.importKey = u"PART_SIF"_s;
    spec.layoutKey = u"PART"_s;
    spec.columns = partnerColumns();
    spec.widthTwips = 11800;
    spec.heightTwips = 8200;
    spec.toolbar = {u"tbclose"_s, u"tbfilter_off"_s, u"tbgraph"_s,  u"tbprint"_s,
                    u"tbfirst"_s, u"tbprevious"_s,   u"tbnext"_s,   u"tblast"_s,
                    u"tbkey"_s,   u"tbexport"_s,     u"tbimport"_s, u"tbhelp"_s};
    // Each key comes back to popupItem() when its item is chosen, and updateCommandStates() uses
    // the same keys to enable or disable the items. The empty entries divide the menu into groups.
    spec.popup = {
        {u"add"_s, u"&Dodaj novog partnera [F9]"_s},
        {u"addcopy"_s, u"&Dodaj novog partnera kao kopiju označenog [SHIFT][F9]"_s},
        {u"edit"_s, u"&Ispravi označenog partnera [F4]"_s},
        {u"del"_s, u"&Obriši označenog partnera [F8]"_s},
        {},
        {u"edit_sif"_s, u"&Promjena šifre partnera"_s},
        {u"edit_ista"_s, u"&Ažuriranje statusa partnera"_s},
        {u"edit_vrs"_s, u"&Ažuriranje vrste partnera"_s},
        {},
        {u"stpp"_s, u"&Stanje partnera [F3]"_s},
        {u"akp"_s, u"&Analitička kartica partnera [F7]"_s},
        {u"osp"_s, u"&Otvorene stavke partnera"_s},
        {},
        {u"import_xls"_s, u"&Uvoz podataka o partnerima iz XLS datoteke"_s},
        {},
        {u"eracun_export"_s, u"&Izvoz podataka o partnerima za e-račun"_s},
        {u"eracun_import"_s, u"&Uvoz podataka o partnerima za e-račun"_s},
        {},
        {u"print"_s, u"&Ispiši listu partnera [F5]"_s},
        {},
        {u"emailsent"_s, u"&Skupno slanje elektroničke pošte"_s},
        {},
        {u"copy"_s, u"&Kopiraj stavke u međuspremnik"_s},
    };
    spec.shiftF7Filter = true;
    spec.filterModeTexts = {u"Tekst sadrži ..."_s, u"Tekst počima s ..."_s};
    spec.redRowOnDelete = true;
    spec.cornerMarksAll = true;
    spec.deleteQuestion = u"Jeste li sigurni da želite obrisati partnera?"_s;
    spec.helpContext = HelpTopic;
    return spec;
}

} // namespace

// A partner group's colour on the first column bound to PART_GRU (hidden in the built-in
// columns; a saved layout that shows it shows the colours).
class mp_e_part0::CellRules : public common::DataGridDisplayRules
{
public:
    explicit CellRules(const mp_e_part0 &form)
        : m_form(form)
    {}

    QColor cellPatchColor(const common::DataGrid &grid, int viewRow, int column) const override
    {
        // Leaves early for the usual case, since this is asked cell by cell: no colours read, no
        // recordset, or a column bound to another field.
        if (m_form.m_groupColours.isEmpty() || !grid.recordset() ||
            grid.column(column).dataField.toUpper() != u"PART_GRU"_s)
            return {};
        // An earlier column on the same field takes the colour. In the built-in order PART_GRU
        // stands at columns 1 and 24, so for column 24 the loop stops at 1 and gives no colour.
        for (int i = 0; i < column; ++i)
            if (grid.column(i).dataField.toUpper() == u"PART_GRU"_s)
                return {};
        const core::Recordset *rs = grid.recordset();
        // Read by view row and not from the current record, so painting does not move the set.
        // Trimming lets a code padded with blanks still find its group.
        const QString code =
            rs->valueAt(viewRow, rs->fieldIndex(u"PART_GRU"_s)).toString().trimmed();
        // A group without a colour gives an invalid QColor, the same answer as for cells this rule
        // does not concern.
        const auto found = m_form.m_groupColours.constFind(code);
        return found == m_form.m_groupColours.cend() ? QColor() : common::colorFromBgr(int(*found));
    }

private:
    // A plain reference is enough because the form owns this object through m_rules.
    const mp_e_part0 &m_form;
};

// Builds the window around a recordset owned by the caller, without reading any partners yet. The
// rules object only keeps the reference to the form here, so it may be made before the other
// members are ready.
mp_e_part0::mp_e_part0(core::Recordset &list, QWidget *parent)
    : RegisterForm(partnerRegisterSpec(), list, parent)
    , m_rules(std::make_unique<CellRules>(*this))
{
    grid()->setDisplayRules(m_rules.get());
    for (const SideCommand &c : SideCommands) {
        QPushButton *button =
            addSideButton(QString::fromUtf16(c.name), QString::fromUtf16(c.caption));
        // The key and flag are copied into the lambda, since the loop variable is gone by the time
        // of a click.
        connect(button, &QPushButton::clicked, this,
                [this, key = QString::fromUtf16(c.key), rows = c.rows] { runCommand(key, rows); });
    }
    const std::pair<const char16_t *, const char16_t *> tips[] = {
        {u"tbclose", u"Zatvori tabelu partnera"},
        {u"tbfilter_off", u"Uključi/isključi traku za filtriranje podataka"},
        {u"tbgraph", u"Prikaži kolone financijskog stanja partnera"},
        {u"tbprint", u"Ispiši listu partnera"},
        {u"tbfirst", u"Prvi..."},
        {u"tbprevious", u"Prethodni..."},
        {u"tbnext", u"Slijedeći..."},
        {u"tblast", u"Zadnji..."},
        {u"tbkey", u"Promjeni šifru partnera"},
        {u"tbexport", u"Izvezi partnere u XML datoteku"},
        {u"tbimport", u"Uvezi partnere iz XML datoteke"},
    };
    for (const auto &[key, tip] : tips)
        if (QAction *action = toolAction(QString::fromUtf16(key)))
            action->setToolTip(QString::fromUtf16(tip));
    buildFilters();
    // Made after buildFilters(), so the placeFilters() call in there finds no bar yet; a later
    // resize gives it its place.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar1"_s);
    m_progress->setRange(0, 100);
    m_progress->hide();

    if (core::AppServices::exists())
        setFilterMode(core::app().options.OptFilterText == 1 ? common::GridFilterMode::BeginsWith
                                                             : common::GridFilterMode::Contains);
    // The colours are an extra: with no database, or when they cannot be read, the map stays empty
    // and the cells keep their normal look.
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        if (const auto colours = PartnerGroupColours(*db))
            m_groupColours = colours.value();

    using common::KeyPhase;
    // F3 and F7 ask for a row, like the side buttons that name them in their captions.
    setKeys(
        {{Qt::Key_F3, Qt::NoModifier, KeyPhase::Release, [this] { runCommand(u"stpp"_s, true); }},
         {Qt::Key_F7, Qt::NoModifier, KeyPhase::Release, [this] { runCommand(u"akp"_s, true); }},
         {Qt::Key_F12, Qt::ShiftModifier, KeyPhase::Release,
          [this] { pickers::rk_e_sfrm::Form_Init(u"PART"_s, grid(), u"PART"_s, this); }}});
    // Entries can be registered or change while the window is open, so the states are worked out
    // again on each such signal, and once right below for the start.
    connect(&core::EntryRegistry::instance(), &core::EntryRegistry::entriesChanged, this,
            &mp_e_part0::updateCommandStates);
    updateCommandStates();
}

mp_e_part0::~mp_e_part0()
{
    // The grid holds only a raw pointer to the rules. The members, m_rules among them, are
    // destroyed before the base class and its child widgets, so without this the grid would be
    // left pointing at a deleted object.
    grid()->setDisplayRules(nullptr);
}

void mp_e_part0::Form_Init()
{
    // The function passed along makes sure of the tables the register works with, and answers
    // false straight away when no company database is open.
    common::openRegisterForm<mp_e_part0>(partnerRegisterSpec(), [] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db)
            return false;
        return schema::TablesByCode(
            *db,
            {{u"TABLE013"_s, QString()}, {u"TABLE102"_s, QString()}, {u"TABLE103"_s, QString()},
             {u"TABLE131"_s, QString()}, {u"TABLE166"_s, QString()}, {u"TABLE167"_s, QString()},
             {u"TABLE156"_s, QString()}, {u"TABLE158"_s, QString()}, {u"TABLE137"_s, QString()},
             {u"TABLE118"_s, QString()}, {u"TABLE138"_s, QString()}, {u"TABLE115"_s, QString()},
             {u"TABLE107"_s, QString()}, {u"TABLE108"_s, QString()}, {u"TABLE117"_s, QString()},
             {u"TABLE126"_s, QString()}, {u"TABLE189"_s, QString()}, {u"TABLE202"_s, QString()},
             {u"TABLE204"_s, QString()}, {u"TABLE241"_s, QString()}, {u"TABLE762"_s, QString()},
             {u"TABLE768"_s, QString()}});
    });
}

// Gives an empty string for a key without a command; updateCommandStates() reads that as nothing
// to hold the item back.
QString mp_e_part0::commandEntry(const QString &key)
{
    const PartnerCommand *command = commandOf(key);
    return command ? QString::fromUtf16(command->entry) : QString();
}

void mp_e_part0::buildFilters()
{
    m_filterBand = std::make_unique<common::FilterBand>(this, 840);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"tdbt_krit_npar"_s);
    m_filterBand->addRow(u"Naziv partnera (filter):"_s, m_name, 60, 2000, 3600);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(u"cbox_krit_vrs"_s);
    m_filterBand->addRow(u"&Vrsta partnera (filter):"_s, m_kind, 440, 2000, 2400)->setBuddy(m_kind);
    // The items depend on the waste setting, and QueryList() passes the same setting as
    // wasteKinds. The two must agree, because only the position in this list is sent to the query,
    // not its text.
    m_kind->addItems(PartnerKindFilterItems(core::AppServices::exists() &&
                                            core::app().settings.ScfgTrgotpad == 1));
    const QList<QRadioButton *> options =
        m_filterBand->setOptions(u"Frame_filter_akt"_s, u"Aaktivnost (filter):"_s,
                                 {{u"obtn_filter_akt_da"_s, u"aktivni"_s},
                                  {u"obtn_filter_akt_ne"_s, u"neaktivni"_s},
                                  {u"obtn_filter_akt_svi"_s, u"svi"_s}});
    // The positions follow the order of the options given just above: active, inactive, all.
    m_active = options.at(0);
    m_inactive = options.at(1);
    m_all = options.at(2);
    listControls({m_kind});

    // The name filter queries on every change of its text, also one made by code. The combo box
    // and the radio buttons use signals that come only from the user, so setting the kind in
    // onActivate() starts no query, and a click on an option starts one, not one for each button
    // that changes.
    connect(m_name, &QLineEdit::textChanged, this, [this] { QueryList(); });
    connect(m_kind, &QComboBox::activated, this, [this] { QueryList(); });
    for (QRadioButton *option : {m_active, m_inactive, m_all})
        connect(option, &QRadioButton::clicked, this, [this] { QueryList(); });
    // The name filter shows where the typing goes.
    onFocusEntered(m_name, [this] { m_name->setStyleSheet(u"background-color: yellow;"_s); });
    onFocusLeft(m_name, [this] { m_name->setStyleSheet(u"background-color: white;"_s); });
    placeFilters();
}

void mp_e_part0::placeFilters()
{
    // May be called before the filters are built, when there is nothing to place.
    if (!m_filterBand)
        return;
    const QRect band = m_filterBand->place(grid());
    // The progress bar stands under the name filter while the state is computed.
    if (m_progress && !band.isEmpty())
        m_progress->setGeometry(band.x(), band.y() + core::scaledTwips(this, 375),
                                core::scaledTwips(this, 5600), core::scaledTwips(this, 200));
}

void mp_e_part0::resizeEvent(QResizeEvent *event)
{
    // The base goes first, because the filter band is placed by the grid's position.
    RegisterForm::resizeEvent(event);
    placeFilters();
}

void mp_e_part0::onActivate()
{
    RegisterForm::onActivate();
    if (m_activated)
        return;
    // Set before the query, so that an activation arriving while the list is being read does not
    // start it a second time.
    m_activated = true;
    m_kind->setCurrentIndex(0);
    QueryList();
    m_name->setFocus();
}

// Reopens the same recordset in place and binds the grid to it again. Windows and commands that
// hold a pointer to list() therefore go on seeing the current set.
void mp_e_part0::openList(const QString &statement, const QVariantList &values)
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // Override cursors are stacked, so each one set needs its restore; keep any return out of the
    // lines between the two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A list that cannot be read leaves the grid on what the set then holds.
    static_cast<void>(
        list().open(*db, statement, values, core::LockType::Optimistic, core::Fetch::AsNeeded));
    QApplication::restoreOverrideCursor();
    grid()->setRecordset(&list());
    grid()->refresh();
}

// Turns the filter controls and settings into a bound statement and opens it. It runs on each
// keystroke in the name filter, so it must leave the user able to go on typing.
void mp_e_part0::QueryList(bool descending)
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db || !m_kind)
        return;
    const core::CompanySettings &s = core::app().settings;
    PartnerListQuery query;
    query.name = m_name->text();
    // A combo box with nothing selected has index -1, which is raised to 0, the first entry.
    query.kindEntry = std::max(0, m_kind->currentIndex());
    query.wasteKinds = s.ScfgTrgotpad == 1;
    // With neither of the first two buttons checked, the list takes all partners, also when no
    // button at all is checked.
    query.activity = m_active->isChecked()     ? PartnerActivity::Active
                     : m_inactive->isChecked() ? PartnerActivity::Inactive
                                               : PartnerActivity::All;
    query.numericCodes = s.DcfgTrgTipsifpar == 2;
    query.descending = descending;
    const BoundStatement statement = PartnerListStatement(db->dialect(), query);
    openList(statement.sql, statement.values);
    // The focus passes over the grid and back to the name field. While the filter row is shown
    // that field is disabled, so the focus then stays in the grid.
    grid()->view()->setFocus();
    if (m_name->isEnabled())
        m_name->setFocus();
}

void mp_e_part0::FilterBarOn()
{
    if (QAction *off = toolAction(u"tbfilter_off"_s))
        off->trigger();
}

void mp_e_part0::FilterBarOff()
{
    if (QAction *on = toolAction(u"tbfilter_on"_s))
        on->trigger();
}

void mp_e_part0::filterRowShown(bool shown)
{
    if (shown) {
        // Clearing text that was there fires textChanged and so reads the list again without the
        // name filter. That query may put the focus back into the still enabled field, which is
        // why disabling it and focusing the grid come afterwards.
        m_name->clear();
        m_name->setEnabled(false);
        grid()->view()->setFocus();
    } else {
        m_name->setEnabled(true);
        m_name->setFocus();
    }
}

QIcon mp_e_part0::sortMark(bool descending) const
{
    return pickers::sy_brsif::columnPicture(descending ? u"COLUP"_s : u"COLDOWN"_s);
}

// Disables what cannot be opened at present and gives the reason as its tooltip. Rows in the list
// play no part here; runCommand() looks at them when the command is started.
void mp_e_part0::updateCommandStates()
{
    // An empty text means available. Keys without a command, such as copy, also give an empty text
    // and so stay enabled.
    const auto stateOf = [](const QString &key) -> QString {
        const QString entry = commandEntry(key);
        if (entry.isEmpty())
            return {};
        core::CommandTarget target;
        target.action = core::CommandAction::Entry;
        target.call = {entry, {}};
        return core::unavailableText(target, {});
    };
    const auto apply = [](auto *item, const QString &tip) {
        item->setEnabled(tip.isEmpty());
        item->setToolTip(tip);
    };
    if (common::syLibClsPopUpMenu *popup = popupMenu()) {
        const QStringList &keys = popup->keys();
        for (QAction *action : popup->menu()->actions()) {
            const int index = action->property("itemKeyIndex").toInt();
            // The stored index points into the pop-up's key list, so it is checked against the
            // list's bounds before at(), which does not allow a position outside them.
            if (!action->isSeparator() && index >= 0 && index < keys.size())
                apply(action, stateOf(keys.at(index)));
        }
    }
    for (const SideCommand &c : SideCommands)
        if (auto *button = findChild<QPushButton *>(QString::fromUtf16(c.name)))
            apply(button, stateOf(QString::fromUtf16(c.key)));
    for (const auto &[button, key] :
         {std::pair{u"cmdb_sta_add"_s, u"add"_s}, std::pair{u"cmdb_sta_edit"_s, u"edit"_s}})
        if (auto *b = findChild<QPushButton *>(button))
            apply(b, stateOf(key));
    for (const auto &[tool, key] :
         {std::pair{u"tbprint"_s, u"print"_s}, std::pair{u"tbkey"_s, u"edit_sif"_s}})
        if (QAction *action = toolAction(tool)) {
            const QString tip = stateOf(key);
            action->setEnabled(tip.isEmpty());
            // Unlike apply() above, an empty text is not written, so an available button keeps the
            // tooltip it got in the constructor.
            if (!tip.isEmpty())
                action->setToolTip(tip);
        }
}

void mp_e_part0::runCommand(const QString &key, bool onlyWithRows)
{
    const PartnerCommand *command = commandOf(key);
    if (!command)
        return;
    // Rows alone are not enough: the set must also stand on one of them, since the code and AUTOID
    // are read from the current row.
    const bool hasRows = list().recordCount() > 0 && list().currentViewRow() >= 0;
    if ((onlyWithRows || command->rows) && !hasRows)
        return;
    QVariantList arguments;
    switch (command->args) {
    case CommandArgs::None:
        break;
    case CommandArgs::List:
        arguments = {QVariant::fromValue(&list())};
        break;
    case CommandArgs::CodeAndAccount:
        // The partner code is read from the current row. This holds because both commands with
        // these arguments, akp and osp, have their rows flag set and have passed the check above.
        arguments = {1, list().text(u"PART_SIF"_s), u"1200"_s};
        break;
    }
    // Taken before the call, because reading the list again loses the position.
    const QVariant autoId = hasRows ? list().value(u"AUTOID"_s) : QVariant();
    const core::Recordset::Bookmark bookmark = list().bookmark();
    core::EntryRegistry::instance().call({QString::fromUtf16(command->entry), arguments});
    // The order of the conditions matters: the list is read again whenever the command asks for
    // it, but the position is restored only if that succeeded and there was a row before. An
    // import into an empty list is thus read in without any repositioning.
    if (command->requery && list().requery() && hasRows)
        positionOn(autoId, bookmark);
    grid()->refresh();
    grid()->view()->setFocus();
}

void mp_e_part0::print()
{
    runCommand(u"print"_s, false);
}

// Calls the entry directly, without the row check of runCommand(), so the caller has to see to it
// that the list holds a row, as popupItem() does.
void mp_e_part0::changeCode()
{
    core::EntryRegistry::instance().call(
        {commandEntry(u"edit_sif"_s), {QVariant::fromValue(&list())}});
    grid()->refresh();
}

void mp_e_part0::popupItem(const QString &key)
{
    if (key == u"edit_sif"_s) {
        // The login comes second, so the user is not asked for it when the list is empty.
        if (list().recordCount() > 0 && common::sy_util::sy_superadmin_login())
            changeCode();
    } else if (key == u"edit_ista"_s || key == u"edit_vrs"_s) {
        if (list().recordCount() > 0 && common::sy_util::sy_superadmin_login()) {
            mp_e_part98::Form_Init(key == u"edit_ista"_s ? u"status"_s : u"vrsta"_s, list(), this);
            grid()->refresh();
        }
    } else if (key == u"copy"_s) {
        common::sy_util::CopyGridRows(*grid(), list());
    } else if (key != u"emailsent"_s) {
        // The item adds no demand for a row of its own; the command's flag in the table decides.
        runCommand(key, false);
    }
}

void mp_e_part0::toolbarItem(const QString &key)
{
    if (key == u"tbgraph"_s)
        ShowStateColumns();
    else if (key == u"tbhelp"_s)
        common::sy_util::ShowHelpTopic(HelpTopic);
}

// Answers true when the partner must stay. Every doubt counts as a refusal: no database or a
// failed check stops the deletion just as found postings do.
bool mp_e_part0::deleteRefused()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return true;
    const QString partner = list().text(u"PART_SIF"_s);
    const core::Result<bool> posted =
        ledger::PartnerHasAnalyticLines(*db, workingYear(), chartSuffix(), partner);
    if (!posted) {
        common::reportFailure(posted.failure(), u"Stavka_Del"_s, Module);
        return true;
    }
    bool used = posted.value();
    // The stock documents are searched only if the ledger had nothing, as one use is enough to
    // refuse.
    if (!used) {
        const core::Result<bool> stock = PartnerHasStockDocuments(*db, workingYear(), partner);
        if (!stock) {
            common::reportFailure(stock.failure(), u"Stavka_Del"_s, Module);
            return true;
        }
        used = stock.value();
    }
    // Only a partner in use gets this message; failed checks have reported their own error and
    // returned by now.
    if (used)
        core::app().MessageService->MsgBox(u"Partner postoji u prometu!\r\n"
                                           "Brisanje partnera nije dozvoljeno!"_s,
                                           ExclamationOk, core::programTitle());
    return used;
}

bool mp_e_part0::deleteCurrentRow()
{
    if (const core::Status deleted = DeletePartner(list()); !deleted) {
        common::reportFailure(deleted.failure(), u"Stavka_Del"_s, Module);
        // Reads the list again so that the grid shows what the table really holds after the failed
        // deletion.
        refreshList();
        return false;
    }
    return true;
}

void mp_e_part0::ShowStateColumns()
{
    if (core::app().MessageService->MsgBox(u"Prikaži kolone financijskog stanja partnera?"_s,
                                           QuestionInfo, core::programTitle()) != core::ResultYes)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_progress->setValue(0);
    m_progress->show();
    const core::Status computed = ledger::ComputePartnerLedgerStates(
        *db, workingYear(), chartSuffix(), [this](int percent) { m_progress->setValue(percent); });
    // The bar and the wait cursor are taken away before a failure is reported, so the message box
    // does not come up under a wait cursor.
    m_progress->hide();
    QApplication::restoreOverrideCursor();
    if (!computed)
        common::reportFailure(computed.failure(), u"ShowStateColumns"_s, Module);
    // The stored figures changed, so the list has to be read again. Without a name the whole of
    // PART is read, whatever the kind and activity filters say; with one, QueryList() applies all
    // the filters.
    if (m_name->text().isEmpty())
        openList(u"SELECT * FROM PART ORDER BY PART_SIF"_s, {});
    else
        QueryList();
    list().moveFirst();
    // This is a copy, so the change shows only once it is handed back with setColumns(). Only
    // visibility is touched; the order, widths and captions stay as the grid had them.
    QList<common::DataGridColumn> columns = grid()->columns();
    for (common::DataGridColumn &c : columns)
        if (StateFields.contains(c.dataField.toUpper()))
            c.visible = true;
    grid()->setColumns(columns);
    grid()->refresh();
}

} // namespace zorvu::partners
