/*
 * Edits one user with its flags, rights, allowed units and signature, and saves them all together.
 * Adding and changing share one path: the form is filled with a new user's defaults, and for an
 * existing user the stored values are then laid over them. Rights and units are edited in work
 * sets bound to the grids, and the database gets them only when Pohrani has checked the input and
 * WriteUser passes everything to saveUser. While the program fills the controls, m_filling keeps
 * the signal handlers from acting as if the user had made the change. What was read from the
 * database is kept beside what is shown and goes along when an existing user is saved.
 */
#include "mp_e_user1.h"

#include "mp_e_user3.h"

#include <admin/engine/worksets.h>

#include <codelists/engine/sy_array.h>

#include <schema/engine/tableregistry.h>

#include <common/forms/storedrichtext.h>
#include <common/engine/userrights.h>
#include <common/forms/datagrid.h>
#include <common/forms/registerform.h>
#include <common/forms/reportfailure.h>
#include <common/forms/sy_ctrla.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int StyleQuestionInfo = 4 + 64;
const QString Procedure = u"Pohrani"_s;
const QString SaveFailed = u"Podatak se ne može spremiti."_s;
// The page names serve both the layout and the later lookups by name, so they are kept in one
// place.
const QString RightsPage = u"tab_prava"_s;
const QString UnitsPage = u"tab_jed"_s;
const QString SignaturePage = u"tab_potpis"_s;

// The first tab's boxes: control name and caption, in the order of the user's flags.
struct FlagBox
{
    // Plain literals keep the table constexpr; they become QString where they are used.
    const char16_t *name;
    const char16_t *caption;
    // The pointer to member lets one loop serve every box, as in user.*box.flag. A new entry in
    // the table is thereby created, shown and read with no further code, but LoadUser still has to
    // fill its flag from the row.
    bool UserInput::*flag;
};
constexpr FlagBox FlagBoxes[] = {
    {u"chkb_susr_prr", u"Uključi pravo pristupa", &UserInput::read},
    {u"chkb_susr_prw", u"Uključi pravo upisivanja", &UserInput::write},
    {u"chkb_susr_prd", u"Uključi pravo brisanja", &UserInput::del},
    {u"chkb_susr_prt", u"Uključi pravo uređivanja transakcija drugih korisnika",
     &UserInput::editOthers},
    {u"chkb_susr_nrk", u"Uključi pravo promjene razdoblja knjiženja", &UserInput::periodChange},
    {u"chkb_susr_nnc", u"Isključi prikaz nabavne cijene", &UserInput::hidePurchasePrice},
};

common::FormLayout userLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"lbl_naslov"_s, .caption = u"podaci o korisniku"_s, .left = 0, .top = 0, .width = 11700, .height = 640},
        {.kind = K::Label, .name = u"lbl_susr_log"_s, .caption = u"Korisničko ime"_s, .left = 240, .top = 800, .width = 1800, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_susr_log"_s, .left = 2100, .top = 760, .width = 2600, .height = 315, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_susr_pas"_s, .caption = u"Lozinka"_s, .left = 240, .top = 1200, .width = 1800, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_susr_pas"_s, .left = 2100, .top = 1160, .width = 2600, .height = 315, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_susr_typ"_s, .caption = u"Tip korisnika"_s, .left = 240, .top = 1600, .width = 1800, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_susr_typ"_s, .left = 2100, .top = 1560, .width = 2600, .height = 315, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_susr_naz"_s, .caption = u"Ime i prezime"_s, .left = 5000, .top = 800, .width = 1800, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_susr_naz"_s, .left = 6900, .top = 760, .width = 4400, .height = 315, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_susr_oib"_s, .caption = u"OIB"_s, .left = 5000, .top = 1200, .width = 1800, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_susr_oib"_s, .left = 6900, .top = 1160, .width = 2000, .height = 315, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_susr_sbp"_s, .caption = u"Br.iskaznice (FIS):"_s, .left = 5000, .top = 1600, .width = 1800, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_susr_sbp"_s, .left = 6900, .top = 1560, .width = 2600, .height = 315, .listOrder = 6},
        {.kind = K::CheckBox, .name = u"chkb_susr_akt"_s, .caption = u"&Neaktivan"_s, .left = 9700, .top = 1560, .width = 1600, .height = 315},
        {.kind = K::TabPanel, .name = u"tab_susr"_s, .left = 120, .top = 2040, .width = 11460, .height = 5600},
        {.kind = K::TabPage, .name = u"tab_opcenito"_s, .caption = u"&Općenito"_s, .parent = u"tab_susr"_s},
        {.kind = K::TabPage, .name = RightsPage, .caption = u"&Prava po modulima"_s, .parent = u"tab_susr"_s},
        {.kind = K::TabPage, .name = UnitsPage, .caption = u"&Dozvoljene posl. jedinice"_s, .parent = u"tab_susr"_s},
        {.kind = K::TabPage, .name = SignaturePage, .caption = u"&Potpis"_s, .parent = u"tab_susr"_s},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 9000, .top = 7760, .width = 1200, .height = 600, .listOrder = 7},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 10300, .top = 7760, .width = 1200, .height = 600},
    }};
    // clang-format on
    int top = 300;
    // The boxes stand 420 twips apart from 300 down: 300, 720, 1140, 1560, 1980 and 2400. The last
    // one ends at 2715, well inside the 5600 of the tab panel.
    for (const FlagBox &box : FlagBoxes) {
        layout.controls.push_back({.kind = K::CheckBox,
                                   .name = QString::fromUtf16(box.name),
                                   .caption = QString::fromUtf16(box.caption),
                                   .left = 360,
                                   .top = top,
                                   .width = 7000,
                                   .height = 315,
                                   .parent = u"tab_opcenito"_s});
        top += 420;
    }
    return layout;
}

// The rights grids let only the three grants be changed in place.
class GrantColumnsOnly : public common::DataGridDisplayRules
{
public:
    // Columns 0 and 1 are the code and its description, 2 to 4 the grants. The limit depends on
    // the order in rightsColumns and has to change with it.
    bool mayEditColumn(const common::DataGrid &, int column) const override { return column >= 2; }
};

const GrantColumnsOnly &grantColumnsOnly()
{
    // The grids are given the address of this object, so it has to outlive them; one static serves
    // both.
    static const GrantColumnsOnly rules;
    return rules;
}

common::DataGridColumn column(const QString &caption, const QString &field, int width,
                              bool checkBox = false)
{
    common::DataGridColumn c;
    c.caption = caption;
    c.dataField = field;
    c.width = width;
    c.checkBox = checkBox;
    if (checkBox)
        c.alignment = common::GridAlignment::Center;
    return c;
}

QList<common::DataGridColumn> rightsColumns(const QString &codeCaption)
{
    // The leading line break puts [R] and [D] on the second line, level with [W], so that "PRAVA"
    // reads as a heading over all three.
    return {column(codeCaption, u"SUSRRWD_MOD"_s, 1500), column(u"Opis"_s, u"SUSRRWD_TXT"_s, 4200),
            column(u"\n[R]"_s, u"SUSRRWD_R"_s, 700, true),
            column(u"PRAVA\n[W]"_s, u"SUSRRWD_W"_s, 700, true),
            column(u"\n[D]"_s, u"SUSRRWD_D"_s, 700, true)};
}

common::DataGrid *rightsGrid(QWidget *page, const QString &name, const QString &codeCaption)
{
    // The page is the Qt parent and deletes the grid; the form keeps a plain pointer.
    auto *grid = new common::DataGrid(page);
    grid->setObjectName(name);
    grid->setColumns(rightsColumns(codeCaption));
    grid->setHoldFields(true);
    grid->setRowHeight(320);
    grid->setAllowUpdate(true);
    grid->setDisplayRules(&grantColumnsOnly());
    return grid;
}

QPushButton *pageButton(QWidget *page, const QString &name, const QString &caption)
{
    // No position is given here. layOutFrames finds the buttons by object name and places them, so
    // a name changed in one place must be changed in the other.
    auto *button = new QPushButton(caption, page);
    button->setObjectName(name);
    return button;
}

core::SyLibClsDataBase *companyDatabase()
{
    return common::sy_util::OpenCompanyDatabase();
}

} // namespace

mp_e_user1::mp_e_user1(QWidget *parent)
    : WorkForm({.name = u"mp_e_user1"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11700,
                .heightTwips = 8600,
                .growToMainWindow = true},
               parent)
{
    // Has to come first: the lookups by name below, and the tab builders at the end, need the
    // controls and pages it makes.
    buildLayout(userLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    control<QLineEdit>(u"tdbt_susr_log"_s)->setMaxLength(LoginWidth);
    control<QLineEdit>(u"tdbt_susr_pas"_s)->setMaxLength(LoginWidth);
    control<QLineEdit>(u"tdbt_susr_naz"_s)->setMaxLength(40);
    // A Croatian OIB has eleven digits.
    control<QLineEdit>(u"tdbt_susr_oib"_s)->setMaxLength(11);
    control<QLineEdit>(u"tdbt_susr_sbp"_s)->setMaxLength(40);

    auto *type = control<QComboBox>(u"cbox_susr_typ"_s);
    // The position of an item is the number of the type, since show sets it and input reads it as
    // the current index. The list must therefore run 0, 1, 2 and on without a gap.
    type->clear();
    const codelists::CodeListArray types = codelists::sy_array::UserTypeList();
    for (int row = types.lowerBound(1); row <= types.upperBound(1); ++row)
        type->addItem(types.text(row));
    // Connected only after the items are in, because adding the first item to an empty box already
    // changes the index. For an existing user a change of type leaves the rights alone; the
    // Default button is the way to replace them there.
    connect(type, &QComboBox::currentIndexChanged, this, [this] {
        if (m_adding && !m_filling)
            ApplyTypeDefaults();
    });

    const bool cardNumber =
        core::AppServices::exists() && core::app().settings.ScfgTrgpesticidi == 1;
    // Hidden boxes still take part in show and input, so a stored card number is carried through a
    // save even when the user does not see it.
    for (const QString &name : {u"tdbt_susr_sbp"_s, u"lbl_susr_sbp"_s}) {
        control(name)->setVisible(cardNumber);
        control(name)->setEnabled(cardNumber);
    }

    buildRightsTab();
    buildUnitsTab();
    buildSignatureTab();
}

mp_e_user1::~mp_e_user1() = default;

void mp_e_user1::buildRightsTab()
{
    QWidget *page = control(RightsPage);
    m_moduleGrid = rightsGrid(page, u"TDBGridRwdPid"_s, u"Šifra modula"_s);
    m_operationGrid = rightsGrid(page, u"TDBGridRwdMod"_s, u"Šifra operacije"_s);
    // The signal also comes for a move between columns. The bookmark is then the same as the last
    // one, and the operations are not filtered again.
    connect(m_moduleGrid, &common::DataGrid::rowColChange, this,
            [this](core::Recordset::Bookmark lastRow, int) {
                // Binding a new set moves the grid too; only the user's moves narrow the list.
                if (!m_filling && m_modules && m_modules->bookmark() != lastRow)
                    FilterOperations();
            });
    const QStringList legend{u"[R] - pravo pristupa"_s, u"[W] - pravo upisivanja"_s,
                             u"[D] - pravo brisanja"_s};
    // The labels are named lbl_legenda1 to lbl_legenda3, counted from 1, and layOutFrames looks
    // them up by those numbers.
    for (qsizetype i = 0; i < legend.size(); ++i) {
        auto *label = new QLabel(legend.at(i), page);
        label->setObjectName(u"lbl_legenda%1"_s.arg(i + 1));
    }
    QPushButton *defaults = pageButton(page, u"cmdb_rwd_default"_s, u"&Default"_s);
    connect(defaults, &QPushButton::clicked, this, &mp_e_user1::askTypeDefaults);
}

void mp_e_user1::buildUnitsTab()
{
    QWidget *page = control(UnitsPage);
    m_unitGrid = new common::DataGrid(page);
    m_unitGrid->setObjectName(u"TDBGridJed"_s);
    m_unitGrid->setColumns({column(u"Šifra posl. jedinice"_s, u"SUSRJED_JED"_s, 2400)});
    m_unitGrid->setHoldFields(true);
    // The row height is a user option that can be read only when the application services exist;
    // without them the grid keeps its own.
    if (core::AppServices::exists())
        m_unitGrid->setRowHeight(core::app().options.OptTdbgridRowheight);
    connect(pageButton(page, u"cmdb_jed_add"_s, u"&Dodaj [F9]"_s), &QPushButton::clicked, this,
            [this] { editUnit(true); });
    connect(pageButton(page, u"cmdb_jed_edit"_s, u"&Ispravi [F4]"_s), &QPushButton::clicked, this,
            [this] { editUnit(false); });
    connect(pageButton(page, u"cmdb_jed_del"_s, u"&Obriši [F8]"_s), &QPushButton::clicked, this,
            &mp_e_user1::deleteUnit);
    connect(pageButton(page, u"cmdb_jed_default"_s, u"&Default"_s), &QPushButton::clicked, this,
            &mp_e_user1::askUnitDefaults);
}

void mp_e_user1::buildSignatureTab()
{
    auto *signature = new QTextEdit(control(SignaturePage));
    signature->setObjectName(u"rtxt_susr_potpis"_s);
    signature->setAcceptRichText(true);
}

void mp_e_user1::layOutFrames()
{
    // The grids are made after buildLayout, so a layout pass that comes earlier has nothing to
    // place yet.
    if (!m_moduleGrid)
        return;
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    auto *tabs = control<QTabWidget>(u"tab_susr"_s);
    const int bottom = height() - px(120);
    // At the design size of 11700 by 8600 twips the width is 11700 - 240 = 11460, as in the
    // layout, and the height 8600 - 120 - 800 - 2040 = 5640. Any growth of the form goes to the
    // tabs.
    tabs->resize(width() - px(240), bottom - px(800) - tabs->y());
    for (const QString &name : {u"cmdb_uredu"_s, u"cmdb_odustani"_s}) {
        QWidget *button = control(name);
        // Only the height follows the form: the middle of the button stays 600 twips above the
        // lower edge.
        button->move(button->x(), height() - px(600) - button->height() / 2);
    }

    QWidget *rights = control(RightsPage);
    QWidget *defaults = control(u"cmdb_rwd_default"_s);
    // The column right of the grids holds the default button and the legend below it: the
    // grids leave room for the wider of them.
    int side = defaults->width();
    for (int i = 1; i <= 3; ++i) {
        QWidget *line = control(u"lbl_legenda%1"_s.arg(i));
        // A label has to take the size of its text first, or the width measured next would not be
        // that of the line.
        line->adjustSize();
        side = std::max(side, line->width());
    }
    // The 480 twips are the left margin of 180, the gap of 120 before the side column and 180 to
    // its right.
    const int gridWidth = rights->width() - side - px(480);
    // Half the page less 540 for each grid. With 180 above the first and 180 between them, 1080 -
    // 360 = 720 twips stay free below the second.
    const int gridHeight = rights->height() / 2 - px(540);
    m_moduleGrid->setGeometry(px(180), px(180), gridWidth, gridHeight);
    m_operationGrid->setGeometry(px(180), m_moduleGrid->geometry().bottom() + px(180), gridWidth,
                                 gridHeight);
    defaults->move(m_moduleGrid->geometry().right() + px(120), px(180));
    for (int i = 1; i <= 3; ++i) {
        QWidget *line = control(u"lbl_legenda%1"_s.arg(i));
        // The lines start 1230, 980 and 730 twips above the lower edge of the page, so they stand
        // 250 apart with the third one lowest.
        line->move(m_operationGrid->geometry().right() + px(120),
                   rights->height() - px(480) - px(1000 - 250 * i));
    }

    QWidget *units = control(UnitsPage);
    QWidget *unitDefaults = control(u"cmdb_jed_default"_s);
    // The Default button gives the width of the side column; the 480 twips are split as on the
    // rights page.
    m_unitGrid->setGeometry(px(180), px(180), units->width() - unitDefaults->width() - px(480),
                            units->height() - px(480));
    // The buttons are stacked from the top edge of the grid, each one below the real height of the
    // one before plus 60 twips.
    int top = px(180);
    for (const QString &name :
         {u"cmdb_jed_add"_s, u"cmdb_jed_edit"_s, u"cmdb_jed_del"_s, u"cmdb_jed_default"_s}) {
        control(name)->move(m_unitGrid->geometry().right() + px(120), top);
        top += control(name)->height() + px(60);
    }
    auto *signature = control(u"rtxt_susr_potpis"_s);
    signature->setGeometry(px(180), px(180), control(SignaturePage)->width() - px(360),
                           control(SignaturePage)->height() - px(360));
}

int mp_e_user1::Stavka_Add(core::Recordset &list)
{
    return open(list, true);
}

int mp_e_user1::Stavka_Edit(core::Recordset &list)
{
    // With no current row there is nothing to load, so the form does not open and the caller sees
    // the same answer as for a cancel.
    if (list.currentViewRow() < 0)
        return QDialog::Rejected;
    return open(list, false);
}

// Adds a user without the register behind it, on a list of its own. The answer is -1 when that
// list cannot be opened, otherwise the result of the dialog.
int mp_e_user1::Stavka_BrSif_Add(QWidget *parent)
{
    core::SyLibClsDataBase *db = companyDatabase();
    if (db) {
        // Made sure of as well as they can be: the open below reports what is missing.
        schema::TablesByCode(
            *db,
            {{u"TABLE001"_s, QString()}, {u"TABLE002"_s, QString()}, {u"TABLE003"_s, QString()}});
    }
    // Declared before the editor and so destroyed after it, because the editor keeps a pointer to
    // the list.
    core::Recordset list;
    const core::Result<bool> opened = common::openRegisterList(list, u"SELECT * FROM SUSR"_s);
    if (!opened) {
        common::reportFailure(opened.failure(), u"Stavka_BrSif_Add"_s, u"mp_e_user1"_s);
        return -1;
    }
    mp_e_user1 editor(parent);
    return editor.Stavka_Add(list);
}

int mp_e_user1::open(core::Recordset &list, bool adding)
{
    // Only the address is kept, so the caller's list has to live until exec returns.
    m_list = &list;
    m_adding = adding;
    m_savedLogin.clear();
    m_setsUnread = false;
    {
        // Both guards end with this block, before the form is shown, so the user's own changes are
        // noticed from the start.
        ProgramFill fill(this);
        const QScopedValueRollback filling(m_filling, true);
        // Needed for an existing user too: it makes the unit set that LoadUser fills, and it
        // clears what an earlier opening left behind.
        ResetUser();
        if (!adding)
            LoadUser();
    }
    // Comes after the filling, so that the form starts out as unchanged.
    setChangedByUser(false);
    // The login identifies the stored user, its rights and its units, so it can be typed only for
    // a new one.
    control(u"tdbt_susr_log"_s)->setEnabled(adding);
    setWindowTitle(adding ? u"Dodavanje korisnika..."_s : u"Ispravak podataka o korisniku..."_s);
    control<QTabWidget>(u"tab_susr"_s)->setCurrentIndex(0);
    return exec();
}

void mp_e_user1::onActivate()
{
    activateWindow();
    // The focus goes to the first control that can take it. For an existing user the login box is
    // disabled and is passed over.
    for (QWidget *w : controlList()->controls()) {
        if (w->isEnabled() && w->isVisible()) {
            focusControl(w);
            break;
        }
    }
}

void mp_e_user1::show(const UserInput &user)
{
    control<QLineEdit>(u"tdbt_susr_log"_s)->setText(user.login);
    control<QLineEdit>(u"tdbt_susr_pas"_s)->setText(user.password);
    // A type of -1, which LoadUser gives for a null in the row, leaves the box with nothing
    // chosen.
    control<QComboBox>(u"cbox_susr_typ"_s)->setCurrentIndex(user.type);
    control<QLineEdit>(u"tdbt_susr_naz"_s)->setText(user.name);
    control<QLineEdit>(u"tdbt_susr_oib"_s)->setText(user.oib);
    control<QLineEdit>(u"tdbt_susr_sbp"_s)->setText(user.cardNumber);
    for (const FlagBox &box : FlagBoxes)
        control<QCheckBox>(QString::fromUtf16(box.name))->setChecked(user.*box.flag);
    control<QCheckBox>(u"chkb_susr_akt"_s)->setChecked(user.inactive);
    // Stored as RTF; a signature kept as HTML before reads once as HTML.
    m_signatureAsShown = user.signature;
    // m_signatureAsShown keeps the text exactly as it came, since input needs it again when the
    // signature is saved.
    common::showStoredRichText(control<QTextEdit>(u"rtxt_susr_potpis"_s)->document(),
                               user.signature);
}

UserInput mp_e_user1::input() const
{
    UserInput user;
    // Texts are taken as typed, outer blanks included. Pohrani trims the login itself where it
    // looks it up and where it hands it back.
    user.login = control<QLineEdit>(u"tdbt_susr_log"_s)->text();
    user.password = control<QLineEdit>(u"tdbt_susr_pas"_s)->text();
    user.type = control<QComboBox>(u"cbox_susr_typ"_s)->currentIndex();
    user.name = control<QLineEdit>(u"tdbt_susr_naz"_s)->text();
    user.oib = control<QLineEdit>(u"tdbt_susr_oib"_s)->text();
    user.cardNumber = control<QLineEdit>(u"tdbt_susr_sbp"_s)->text();
    for (const FlagBox &box : FlagBoxes)
        user.*box.flag = control<QCheckBox>(QString::fromUtf16(box.name))->isChecked();
    user.inactive = control<QCheckBox>(u"chkb_susr_akt"_s)->isChecked();
    // Relies on show having run before, because that is where m_signatureAsShown is set.
    user.signature = common::richTextToStore(*control<QTextEdit>(u"rtxt_susr_potpis"_s)->document(),
                                             m_signatureAsShown);
    return user;
}

void mp_e_user1::setRights(const UserRights &rights)
{
    // The guard puts back the former value, not simply false: called from within open, the flag
    // stays true until open itself is done.
    const QScopedValueRollback filling(m_filling, true);
    m_modules = TmpRs991();
    m_operations = TmpRs992();
    if (m_modules)
        fillRightsWorkSet(*m_modules, rights.modules);
    // A set that could not be made is null here. Its grid is then bound to nothing, and WriteUser
    // refuses the save.
    if (m_operations)
        fillRightsWorkSet(*m_operations, rights.operations);
    // The grids get plain pointers; the form stays the owner of the sets.
    m_moduleGrid->setRecordset(m_modules.get());
    m_operationGrid->setRecordset(m_operations.get());
}

namespace {

// Logs a work set that could not be made under its builder's name; the grid stays empty.
std::unique_ptr<core::Recordset> loggedWorkSet(WorkSet made, const QString &builder,
                                               const QString &module)
{
    if (made)
        return std::move(made.value());
    // Logging is left out when there are no services or no log, and the caller gets null all the
    // same.
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(made.failure().number, made.failure().detail,
                                  core::programTitle(), module, builder, module, false);
    return nullptr;
}

} // namespace

std::unique_ptr<core::Recordset> mp_e_user1::TmpRs991()
{
    // Modules and operations use the same kind of set. The separate builders keep them apart and
    // give the log a name to tell them by.
    return loggedWorkSet(newRightsWorkSet(), u"TmpRs991"_s, objectName());
}

std::unique_ptr<core::Recordset> mp_e_user1::TmpRs992()
{
    return loggedWorkSet(newRightsWorkSet(), u"TmpRs992"_s, objectName());
}

std::unique_ptr<core::Recordset> mp_e_user1::TmpRs993()
{
    return loggedWorkSet(newUnitWorkSet(), u"TmpRs993"_s, objectName());
}

void mp_e_user1::ResetUser()
{
    show(newUserDefaults());
    UserRights rights;
    // A new user starts with the catalogue's rights for an administrator. Without a database, or
    // when the catalogue cannot be read, the rights stay empty and the grids are bound to empty
    // sets.
    if (core::SyLibClsDataBase *db = companyDatabase()) {
        const core::Result<UserRights> defaults = catalogueRights(*db, AdministratorType);
        if (defaults)
            rights = defaults.value();
        else
            common::reportFailure(defaults.failure(), u"ResetUser"_s, objectName());
    }
    setRights(rights);
    // Always a fresh set, so units of a user edited before cannot show up here.
    m_units = TmpRs993();
    m_unitGrid->setRecordset(m_units.get());
}

void mp_e_user1::LoadUser()
{
    if (!m_list)
        return;
    const core::Recordset &list = *m_list;
    // Taken before anything can be edited; WriteUser passes this copy on as the row the changes
    // were based on.
    m_rowAsRead = list.snapshot();
    UserInput user;
    user.login = list.text(u"SUSR_LOG"_s).trimmed();
    // The stored password is a hash: the input stays empty and keeps it unless typed over.
    user.type = list.isNull(u"SUSR_TYP"_s) ? -1 : list.value(u"SUSR_TYP"_s).toInt();
    // Outer blanks are dropped from the short texts, while the signature below is taken as it
    // stands.
    user.name = list.text(u"SUSR_NAZ"_s).trimmed();
    user.oib = list.text(u"SUSR_OIB"_s).trimmed();
    user.cardNumber = list.text(u"SUSR_SBP"_s).trimmed();
    // Only 1 counts as on. A 0 or any other number leaves the box empty.
    const auto on = [&list](const QString &field) { return list.value(field).toInt() == 1; };
    user.read = on(u"SUSR_PRR"_s);
    user.write = on(u"SUSR_PRW"_s);
    user.del = on(u"SUSR_PRD"_s);
    user.editOthers = on(u"SUSR_PRT"_s);
    user.periodChange = on(u"SUSR_NRK"_s);
    user.hidePurchasePrice = on(u"SUSR_NNC"_s);
    user.signature = list.text(u"SUSR_POTPIS"_s);
    // The sense follows the box "Neaktivan": 1 in SUSR_AKT marks the user as inactive.
    user.inactive = on(u"SUSR_AKT"_s);
    show(user);

    core::SyLibClsDataBase *db = companyDatabase();
    if (!db) {
        // The grids still hold the defaults from ResetUser, not this user's rights. The mark keeps
        // WriteUser from storing them over the real ones.
        m_setsUnread = true;
        return;
    }
    const core::Result<UserRights> rights = storedRights(*db, user.login);
    if (rights) {
        setRights(rights.value());
        // Kept apart from the work set, which the user may change, so that the save can hand over
        // both states.
        m_rightsAsRead = rights.value();
    } else
        common::reportFailure(rights.failure(), u"LoadUser"_s, objectName());
    // Read even when the rights have failed, so that both failures are reported in one go.
    const core::Result<QStringList> units = storedUnits(*db, user.login);
    if (units)
        m_unitsAsRead = units.value();
    if (units && m_units)
        fillUnitWorkSet(*m_units, units.value());
    else if (!units)
        common::reportFailure(units.failure(), u"LoadUser"_s, objectName());
    // One failed read is enough to block the save, since rights and units are written together.
    m_setsUnread = !rights || !units;
    m_unitGrid->refresh();
}

void mp_e_user1::ApplyTypeDefaults()
{
    // Replaces the rights of modules and operations as a whole, including grants changed by hand.
    // The units are not touched.
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db)
        return;
    const core::Result<UserRights> rights =
        catalogueRights(*db, control<QComboBox>(u"cbox_susr_typ"_s)->currentIndex());
    // Without the catalogue the sets stay as they are.
    if (!rights)
        return;
    setRights(rights.value());
    // setRights binds the new sets with m_filling on, so the grid's row signal is ignored. The
    // operations must be narrowed to the current module here.
    FilterOperations();
}

void mp_e_user1::FilterOperations()
{
    // Without a current module there is nothing to filter by, and the operations keep the filter
    // they had.
    if (!m_modules || !m_operations || m_modules->currentViewRow() < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_operations->setFilter(operationsOfModule(m_modules->text(u"SUSRRWD_PID"_s)));
    // The row that was current may not pass the new filter, so the set moves to the first row that
    // does.
    m_operations->moveFirst();
    m_operationGrid->refresh();
    QApplication::restoreOverrideCursor();
}

void mp_e_user1::askTypeDefaults()
{
    // Grants set by hand would be lost, so only a clear Yes goes on; any other answer changes
    // nothing.
    const int answer = core::app().MessageService->MsgBox(
        u"\r\nNAPOMENA!\r\nOva operacija briše postojeće vrijednosti i postavlja na unaprijed "
        u"definirane!\r\nJeste li sigurni da želite nastaviti?\r\n"_s,
        StyleQuestionInfo, QString());
    if (answer == core::ResultYes)
        ApplyTypeDefaults();
}

void mp_e_user1::askUnitDefaults()
{
    const int answer = core::app().MessageService->MsgBox(
        u"Jeste li sigurni da želite postavit unaprijed definirane vrijednosti?"_s,
        StyleQuestionInfo, QString());
    if (answer != core::ResultYes)
        return;
    // The default for units is an empty list: a new set takes the place of the old one. The stored
    // units stay as they are until the form is saved.
    m_units = TmpRs993();
    m_unitGrid->setRecordset(m_units.get());
}

void mp_e_user1::editUnit(bool adding)
{
    if (!m_units)
        return;
    // The dialog works on the form's own set, so an accepted unit is still dropped when the user
    // form is cancelled.
    mp_e_user3 dialog(this);
    if (adding)
        dialog.Stavka_Add(*m_units);
    else
        dialog.Stavka_Edit(*m_units);
    m_unitGrid->refresh();
    m_unitGrid->view()->setFocus();
}

void mp_e_user1::deleteUnit()
{
    // With no current row only the refresh and the focus remain. The row leaves the work set
    // alone; the database follows at the save.
    if (m_units && m_units->currentViewRow() >= 0)
        m_units->deleteRecord();
    m_unitGrid->refresh();
    m_unitGrid->view()->setFocus();
}

// The order is the right to save, the input, the open database, a free login and then the write.
// Each failed step returns false with the form still open and the input in place.
bool mp_e_user1::Pohrani()
{
    if (!m_list)
        return false;
    const core::AppServices &app = core::app();
    core::SyLibClsDataBase *db = companyDatabase();
    // Only an administrator keeps users; the first user is made by whoever opened the empty
    // register.
    if (app.user.SessionUserType != AdministratorType) {
        // A database that is not open counts as one user, and a failed count is treated alike, so
        // in doubt the administrator right is asked for. Only a proven count of 0 goes on without
        // it.
        const core::Result<int> users = db ? userCount(*db) : core::Result<int>(1);
        if ((!users || users.value() > 0) && !common::sy_util::CheckAdminRight())
            return false;
    }
    UserInput user = input();
    const QString year = app.CurrentCompany ? app.CurrentCompany->CompanyGod : QString();
    if (const core::Validation problem = validateUser(user, app.settings.DcfgDrz, year)) {
        // Turns the field of the rule into the control to point at. Whatever is neither the login
        // nor the OIB goes to the type box.
        const QString control = problem->field == u"SUSR_LOG"_s   ? u"tdbt_susr_log"_s
                                : problem->field == u"SUSR_OIB"_s ? u"tdbt_susr_oib"_s
                                                                  : u"cbox_susr_typ"_s;
        showProblem({control, problem->message, problem->style});
        return false;
    }
    forceAdministratorFlags(user);
    {
        ProgramFill fill(this);
        // forceAdministratorFlags may have changed the flags in user, so the boxes are set again
        // and show what is about to be saved. The guard marks this as the program's doing.
        for (const FlagBox &box : FlagBoxes)
            control<QCheckBox>(QString::fromUtf16(box.name))->setChecked(user.*box.flag);
    }
    // Tested only now, so that the user hears about mistakes in the input first.
    if (!db) {
        report(core::Failure{SaveFailed, u"Nije otvorena baza podataka firme."_s}, Procedure);
        return false;
    }
    // An existing user is bound to be found under its own login, which cannot be changed here, so
    // only a new one is looked up.
    if (m_adding) {
        // Looked up as it is stored: trimmed.
        const core::Result<bool> taken = loginExists(*db, user.login.trimmed());
        // A lookup that failed is not taken as a free login; the save stops.
        if (!taken) {
            report(core::asSaveFailure(taken.failure()), Procedure);
            return false;
        }
        if (taken.value()) {
            control<QLineEdit>(u"tdbt_susr_log"_s)->clear();
            showProblem({u"tdbt_susr_log"_s, u"Šifra postoji u evidenciji!"_s, 64});
            return false;
        }
    }
    if (const core::Status saved = WriteUser(*db, user); !saved) {
        // A refusal of the rules is a message; anything else an error of the save.
        if (saved.failure().number == RefusedByRule)
            app.MessageService->MsgBox(saved.failure().userText, saved.failure().style,
                                       core::programTitle());
        else
            report(core::asSaveFailure(saved.failure()), Procedure);
        return false;
    }
    // Set only after a successful write, and trimmed, because the register searches its list for
    // exactly this text.
    m_savedLogin = user.login.trimmed();
    accept();
    return true;
}

core::Status mp_e_user1::WriteUser(core::SyLibClsDataBase &db, const UserInput &user)
{
    // Sets that were not made, or not read from the stored rows, would replace the user's
    // stored rights and units with something else.
    if (!m_modules || !m_operations || !m_units)
        return core::Failure{SaveFailed, u"a rights or unit work set could not be made"_s};
    // Reading may have failed while the sets themselves exist and hold defaults, so the test above
    // does not cover this case.
    if (m_setsUnread)
        return core::Failure{SaveFailed, u"the user's stored rights or units were not read"_s};
    // The modules go before the operations, in the order setRights uses them. A new user has no
    // earlier state and passes nullopt; for an existing one the row, rights and units as read go
    // along with the new values.
    const UserSave save{.user = user,
                        .rights = {rightsOf(*m_modules), rightsOf(*m_operations)},
                        .units = unitsOf(*m_units),
                        .adding = m_adding,
                        .sessionLogin = core::app().user.SessionUserLogin,
                        .asRead = m_adding ? std::nullopt
                                           : std::optional<UserAsRead>(UserAsRead{
                                                 m_rowAsRead, m_rightsAsRead, m_unitsAsRead})};
    return saveUser(db, save);
}

} // namespace zorvu::admin
