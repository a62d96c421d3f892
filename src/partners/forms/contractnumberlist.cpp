/*
 * Shows a partner's additional contract numbers in a one-column grid that works directly on the
 * recordset passed in by the caller. Buttons, the context menu and the F4 and F8 keys all lead to
 * the same two methods, one opening the multi-line editor and one deleting the current row. Both
 * change the caller's set at once, not at OK; OK only removes blank rows and cuts the rest to the
 * field width. makeNumberSet and numbersOf convert between a string list and such a set.
 */
#include "contractnumberlist.h"

#include "contractnumberlines.h"

#include <partners/engine/partnerfields.h>

#include <masterdata/forms/codeinput.h>

#include <common/engine/userrights.h>
#include <common/forms/columntable.h>
#include <common/forms/datagrid.h>
#include <common/forms/formlayout.h>
#include <common/forms/popupmenu.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// Width of the PART_BUGO field; makeNumberSet and onOk both cut to it, so a longer number loses
// its tail instead of being refused.
constexpr int ExtraContractWidth = 20;
constexpr int ContractListWidth = 11600;
constexpr int ContractButtonWidth = 4700;

const common::FormLayout &contractListLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Label, .name = u"lbl_krit_par"_s, .caption = u"Šifra partnera:"_s, .left = 120, .top = 180, .width = 1700, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_krit_par"_s, .left = 1900, .top = 140, .width = 1800, .height = 315},
        {.kind = K::Label, .name = u"lbl_krit_npar"_s, .caption = u"Naziv partnera:"_s, .left = 120, .top = 560, .width = 1700, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_krit_npar"_s, .left = 1900, .top = 520, .width = 4600, .height = 315},
        {.kind = K::Button, .name = u"cmdb_sta_edit"_s, .caption = u"&Dodaj/Ispravi brojeve ugovora kao višeredni tekst [F4]"_s, .left = 6700, .top = 1000, .width = ContractButtonWidth, .height = 600},
        {.kind = K::Button, .name = u"cmdb_sta_del"_s, .caption = u"&Obriši [F8]"_s, .left = 6700, .top = 1700, .width = ContractButtonWidth, .height = 400},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 4400, .top = 6000, .width = 1370, .height = 450, .listOrder = 1},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 5830, .top = 6000, .width = 1370, .height = 450},
    }};
    // clang-format on
    return layout;
}

} // namespace

// The set is kept by reference, so the caller must keep it alive for as long as the form exists.
mp_e_part_bugo0::mp_e_part_bugo0(const QString &partnerCode, core::Recordset &numbers,
                                 QWidget *parent)
    : WorkForm({.name = u"mp_e_part_bugo0"_s,
                .caption = u"Dodatni brojevi ugovora"_s,
                .placement = common::FormPlacement::None,
                .widthTwips = ContractListWidth,
                .heightTwips = 7000,
                .growToMainWindow = true},
               parent)
    , m_partnerCode(partnerCode)
    , m_numbers(numbers)
{
    buildLayout(contractListLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    m_grid = new common::DataGrid(this);
    m_grid->setObjectName(u"TDBGrid1"_s);
    m_grid->setColumns(common::listColumns({{u"Dodatni brojevi ugovora", u"PART_BUGO", 4000}}));
    m_grid->setRowHeight(280);
    // The grid shows the same set that the methods change, which is why they call refresh after an
    // edit or a delete.
    m_grid->setRecordset(&m_numbers);

    auto *code = control<QLineEdit>(u"tdbt_krit_par"_s);
    masterdata::holdKeysOf(code, u"PART_SIF"_s);
    code->setText(partnerCode);
    code->setEnabled(false);
    // Without application services or a company database the form still opens, only with the
    // partner's name left blank.
    if (core::AppServices::exists())
        if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
            control<QLineEdit>(u"tdbt_krit_npar"_s)->setText(storedPartnerName(*db, partnerCode));

    connect(control<QPushButton>(u"cmdb_sta_edit"_s), &QPushButton::clicked, this,
            &mp_e_part_bugo0::Stavka_Edit);
    connect(control<QPushButton>(u"cmdb_sta_del"_s), &QPushButton::clicked, this,
            &mp_e_part_bugo0::Stavka_Del);
    using Menu = common::syLibClsPopUpMenu;
    m_popup = new Menu(this);
    m_popup->menu()->setObjectName(u"PTMenu1"_s);
    m_popup->AddItem(u"edit"_s, u"&Dodaj/Ispravi brojeve ugovora kao višeredni tekst [F4]"_s);
    m_popup->AddItem(u"del"_s, u"&Obriši označeni broj ugovora [F8]"_s);
    // The keys compared here must match those given to AddItem above; an unknown key does nothing.
    connect(m_popup, &Menu::ItemClick, this, [this](const QString &key) {
        if (key == u"edit"_s)
            Stavka_Edit();
        else if (key == u"del"_s)
            Stavka_Del();
    });
    onRightClick(m_grid->view()->viewport(),
                 [this](const QPoint &at) { m_popup->PopupMenu(m_grid->view()->viewport(), at); });
    setKeys({{.key = Qt::Key_F4, .action = [this] { Stavka_Edit(); }},
             {.key = Qt::Key_F8, .action = [this] { Stavka_Del(); }}});
}

int mp_e_part_bugo0::Form_Init(const QString &p_par, core::Recordset &p_rs, QWidget *parent)
{
    return common::openModalForm<mp_e_part_bugo0>(
        {.module = u"mp_e_part_bugo0"_s, .checkAccess = false}, p_par, p_rs, parent);
}

bool mp_e_part_bugo0::makeNumberSet(core::Recordset &set, const QStringList &numbers)
{
    // The field has to be defined before the set is opened. A false result can leave the set with
    // only the rows added so far, so the caller should not go on with it.
    if (!set.appendField(u"PART_BUGO"_s, core::FieldType::Text, ExtraContractWidth) ||
        !set.openInMemory())
        return false;
    for (const QString &number : numbers)
        if (!set.addNew() || !set.setValue(u"PART_BUGO"_s, number.left(ExtraContractWidth)) ||
            !set.update())
            return false;
    // Adding leaves the position on the last row; the list should start at the top. An empty set
    // has no row to move to.
    if (set.recordCount() > 0)
        set.moveFirst();
    return true;
}

QStringList mp_e_part_bugo0::numbersOf(core::Recordset &set)
{
    QStringList numbers;
    // The walk uses the set's own position and does not restore it, so a caller that needs a
    // certain current row must move there afterwards. An empty set gives an empty list.
    for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext())
        numbers << set.text(u"PART_BUGO"_s);
    return numbers;
}

void mp_e_part_bugo0::Stavka_Edit()
{
    mp_e_part_bugo1::Stavka_Edit(m_partnerCode, m_numbers, this);
    // Refreshed whatever the editor returned, since its result is not looked at here.
    m_grid->refresh();
}

void mp_e_part_bugo0::Stavka_Del()
{
    // Deleting needs a current row, and there is none in an empty set or when the position is
    // before the first or after the last row.
    if (m_numbers.recordCount() == 0 || m_numbers.isEOF() || m_numbers.isBOF())
        return;
    if (!m_numbers.deleteRecord())
        return;
    // Deleting the last row can leave the position past the end. Stepping back to the new last row
    // lets a repeated F8 go on deleting.
    if (m_numbers.isEOF() && m_numbers.recordCount() > 0)
        m_numbers.moveLast();
    m_grid->refresh();
}

void mp_e_part_bugo0::onOk()
{
    // The pass goes on past a row it cannot change: the rest still get their turn.
    for (bool more = m_numbers.moveFirst(); more && !m_numbers.isEOF();) {
        const QString number = m_numbers.text(u"PART_BUGO"_s);
        if (number.trimmed().isEmpty()) {
            // After a delete the loop goes round without moveNext, because the position is then
            // taken to be on the following row already. With rows A1, blank, B2, the blank one
            // goes and B2 is examined next; a further moveNext would skip it. If the delete fails,
            // the code falls through to moveNext, so the loop cannot stick on that row.
            if (m_numbers.deleteRecord())
                continue;
        } else if (m_numbers.setValue(u"PART_BUGO"_s, number.left(ExtraContractWidth))) {
            (void)m_numbers.update();
        }
        more = m_numbers.moveNext();
    }
    accept();
}

void mp_e_part_bugo0::onActivate()
{
    // The form is placed on its first activation only, so a later one does not undo a move by the
    // user; the focus goes to the grid each time.
    if (!m_placed) {
        m_placed = true;
        core::sy_util::PlaceFormRight(this);
    }
    m_grid->view()->setFocus();
}

void mp_e_part_bugo0::layOutFrames()
{
    const auto tw = [this](int twips) { return core::scaledTwips(this, twips); };
    auto *edit = control(u"cmdb_sta_edit"_s);
    auto *del = control(u"cmdb_sta_del"_s);
    // The buttons keep to the right edge and the grid takes what is left. At a width of 11600
    // twips with a button of 4700, buttonLeft is 6780 and the grid is 6540 wide from 120, which
    // leaves a gap of 120.
    const int buttonLeft = width() - tw(120) - edit->width();
    const int gridTop = tw(1000);
    // The 2200 twips cover the 1000 above the grid and the strip with OK and Cancel below it. A
    // height of 7000 gives a grid of 4800 and buttons at 6040. The minimum of 600 keeps the size
    // positive in a very small window.
    const int gridHeight = std::max(height() - tw(2200), tw(600));
    m_grid->setGeometry(tw(120), gridTop, std::max(buttonLeft - tw(240), tw(600)), gridHeight);
    edit->move(buttonLeft, gridTop);
    del->move(buttonLeft, gridTop + edit->height() + tw(60));
    auto *name = control(u"tdbt_krit_npar"_s);
    name->resize(std::max(buttonLeft - tw(120) - name->x(), tw(600)), name->height());
    auto *ok = control(u"cmdb_uredu"_s);
    auto *cancel = control(u"cmdb_odustani"_s);
    const int buttonsTop = gridTop + gridHeight + tw(240);
    // The pair stands around the middle with 60 twips between the buttons, 30 on each side.
    ok->move(width() / 2 - tw(30) - ok->width(), buttonsTop);
    cancel->move(width() / 2 + tw(30), buttonsTop);
}

} // namespace zorvu::partners
