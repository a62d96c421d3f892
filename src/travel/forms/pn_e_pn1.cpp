/*
 * Runs the modal editor of a single travel order, from an empty or stored order to the saved row.
 * The window is built from control tables plus repeated per diem, transport and cost rows, and its
 * inputs are bound to m_record, which the window fills from and is stored back into on OK.
 * Reactions to typing and to leaving an input look codes up, recompute amounts and end in
 * Obracun_zbroj, which refreshes the totals. m_loading holds several of these reactions back while
 * stored values go in, and m_fixedHours decides whether hours are counted from dates and times or
 * typed. Layout, binding, Form_Load, wiring and filling have to run in that order.
 */
#include "pn_e_pn1.h"

#include "pn_e_pn2.h"

#include <travel/engine/orderamounts.h>
#include <travel/engine/orderheader.h>
#include <travel/engine/orderlookups.h>
#include <travel/engine/orderrecord.h>
#include <travel/engine/ordersave.h>

#include <masterdata/forms/codeinput.h>

#include <codelists/engine/codechecks.h>

#include <common/engine/userrights.h>
#include <common/forms/controlprops.h>
#include <common/forms/dateinput.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>
#include <common/forms/reportfailure.h>
#include <common/forms/timeinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

using K = common::LayoutKind;
using common::LayoutControl;
using core::Decimal;

// Used twice: as the window's starting width, and in onActivate as the width that the room beside
// the main window has to exceed before the editor is widened.
constexpr int FormWidthTwips = 14655;
constexpr int FormHeightTwips = 10600;
// Names the form to the base class and goes along as the module with the failures reported from
// here.
const QString Module = u"pn_e_pn1"_s;

// clang-format off
const std::vector<LayoutControl> &fixedControls()
{
    // Built at the first call and kept; editorLayout works on a copy, so the rows it appends do
    // not pile up here. Parents stand before the controls that name them. Other code finds these
    // controls by name, so renaming one here also means changing listOrder, the reactions and the
    // record's input names.
    static const std::vector<LayoutControl> controls = {
        {.kind = K::Label, .name = u"lbl_pnal_rbr"_s, .caption = u"Redni broj*:"_s, .left = 120, .top = 150, .width = 1300, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_rbr"_s, .left = 1440, .top = 120, .width = 1100, .height = 315, .format = u"0"_s},
        {.kind = K::TextInput, .name = u"tdbt_pnal_rbradd"_s, .left = 2580, .top = 120, .width = 400, .height = 315},
        {.kind = K::TabPanel, .name = u"tabone_pnal"_s, .left = 120, .top = 540, .width = 14400, .height = 8300},
        {.kind = K::TabPage, .name = u"tab_pnal_nalog"_s, .caption = u"&Putni nalog"_s, .parent = u"tabone_pnal"_s},
        {.kind = K::TabPage, .name = u"tab_pnal_racun"_s, .caption = u"&Putni račun"_s, .parent = u"tabone_pnal"_s},
        {.kind = K::Frame, .name = u"frame_pnal_putninalog"_s, .left = 0, .top = 0, .width = 14300, .height = 7900, .parent = u"tab_pnal_nalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_dat"_s, .caption = u"datum:"_s, .left = 120, .top = 280, .width = 2700, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::DateInput, .name = u"tdbd_pnal_dat"_s, .left = 2880, .top = 240, .width = 1300, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_mje"_s, .caption = u"mjesto:"_s, .left = 120, .top = 680, .width = 2700, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::TextInput, .name = u"tdbt_pnal_mje"_s, .left = 2880, .top = 640, .width = 2500, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_zap"_s, .caption = u"osoba*:"_s, .left = 120, .top = 1080, .width = 2700, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_zap"_s, .left = 2880, .top = 1040, .width = 1100, .height = 315, .parent = u"frame_pnal_putninalog"_s, .format = u"0"_s},
        {.kind = K::Label, .name = u"lbl_work_iip"_s, .caption = u"ime i prezime:"_s, .left = 120, .top = 1480, .width = 2700, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::TextInput, .name = u"tdbt_work_iip"_s, .left = 2880, .top = 1440, .width = 3800, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_work_zan"_s, .caption = u"zanimanje:"_s, .left = 120, .top = 1880, .width = 2700, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::TextInput, .name = u"tdbt_work_zan"_s, .left = 2880, .top = 1840, .width = 3800, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_work_rmj"_s, .caption = u"radno mjesto:"_s, .left = 120, .top = 2280, .width = 2700, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::TextInput, .name = u"tdbt_work_rmj"_s, .left = 2880, .top = 2240, .width = 3800, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_vps"_s, .caption = u"vrsta prijevoznog sredstva*:"_s, .left = 120, .top = 2680, .width = 2700, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::TextInput, .name = u"tdbt_pnal_vps"_s, .left = 2880, .top = 2640, .width = 3800, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_vcg"_s, .caption = u"trošak cijene goriva po kilometru:"_s, .left = 120, .top = 3080, .width = 2700, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_vcg"_s, .left = 2880, .top = 3040, .width = 1300, .height = 315, .parent = u"frame_pnal_putninalog"_s, .format = u"2"_s},
        {.kind = K::Label, .name = u"lbl_pnal_rel"_s, .caption = u"službeno putuje u mjesto*:"_s, .left = 7000, .top = 280, .width = 2800, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::TextInput, .name = u"tdbt_pnal_rel"_s, .left = 9900, .top = 240, .width = 4200, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_zem"_s, .caption = u"zemlja*:"_s, .left = 7000, .top = 680, .width = 2800, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::TextInput, .name = u"tdbt_pnal_zem"_s, .left = 9900, .top = 640, .width = 800, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_uda"_s, .caption = u"udaljenost u jednom smjeru (km):"_s, .left = 7000, .top = 1080, .width = 2800, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_uda"_s, .left = 9900, .top = 1040, .width = 1300, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_zad"_s, .caption = u"sa zadaćom:"_s, .left = 7000, .top = 1480, .width = 2800, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::MemoInput, .name = u"tdbt_pnal_zad"_s, .left = 9900, .top = 1440, .width = 4200, .height = 630, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_dod"_s, .caption = u"datum polaska*:"_s, .left = 7000, .top = 2200, .width = 2800, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::DateInput, .name = u"tdbd_pnal_dod"_s, .left = 9900, .top = 2160, .width = 1300, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_doddo"_s, .caption = u"broj dana trajanja puta*:"_s, .left = 7000, .top = 2600, .width = 2800, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_doddo"_s, .left = 9900, .top = 2560, .width = 900, .height = 315, .parent = u"frame_pnal_putninalog"_s, .format = u"0"_s},
        {.kind = K::Label, .name = u"lbl_pnal_ddo"_s, .caption = u"datum povratka*:"_s, .left = 7000, .top = 3000, .width = 2800, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::DateInput, .name = u"tdbd_pnal_ddo"_s, .left = 9900, .top = 2960, .width = 1300, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_teret"_s, .caption = u"troškovi putovanja terete:"_s, .left = 7000, .top = 3400, .width = 2800, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::TextInput, .name = u"tdbt_pnal_teret"_s, .left = 9900, .top = 3360, .width = 2800, .height = 315, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::Label, .name = u"lbl_pnal_pjm"_s, .caption = u"predujam:"_s, .left = 7000, .top = 3800, .width = 2800, .height = 285, .parent = u"frame_pnal_putninalog"_s},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_pjm"_s, .left = 9900, .top = 3760, .width = 1300, .height = 315, .parent = u"frame_pnal_putninalog"_s, .format = u"2"_s},
        {.kind = K::Frame, .name = u"frame_pnal_putniracun"_s, .left = 0, .top = 0, .width = 14300, .height = 7900, .parent = u"tab_pnal_racun"_s},
        {.kind = K::Button, .name = u"cmdb_obracun"_s, .caption = u"Obračunaj putni račun"_s, .left = 120, .top = 120, .width = 3000, .height = 420, .parent = u"frame_pnal_putniracun"_s},
        {.kind = K::Label, .name = u"lbl_pnal_datobr"_s, .caption = u"datum obračuna . . . . . . . . . ."_s, .left = 3400, .top = 180, .width = 2500, .height = 285, .parent = u"frame_pnal_putniracun"_s},
        {.kind = K::DateInput, .name = u"tdbd_pnal_datobr"_s, .left = 5950, .top = 150, .width = 1300, .height = 315, .parent = u"frame_pnal_putniracun"_s},
        {.kind = K::Label, .name = u"lbl_pnal_datisp"_s, .caption = u"datum isplate . . . . . . . . . ."_s, .left = 7500, .top = 180, .width = 2500, .height = 285, .parent = u"frame_pnal_putniracun"_s},
        {.kind = K::DateInput, .name = u"tdbd_pnal_datisp"_s, .left = 10050, .top = 150, .width = 1300, .height = 315, .parent = u"frame_pnal_putniracun"_s},
        {.kind = K::TabPanel, .name = u"tabone_pnal_obr"_s, .left = 0, .top = 660, .width = 14300, .height = 7200, .parent = u"frame_pnal_putniracun"_s},
        {.kind = K::TabPage, .name = u"fram_tab0"_s, .caption = u"&1. Dnevnice"_s, .parent = u"tabone_pnal_obr"_s},
        {.kind = K::TabPage, .name = u"fram_tab1"_s, .caption = u"&2. Prijevozni troškovi"_s, .parent = u"tabone_pnal_obr"_s},
        {.kind = K::TabPage, .name = u"fram_tab2"_s, .caption = u"&3. Ostali troškovi"_s, .parent = u"tabone_pnal_obr"_s},
        {.kind = K::TabPage, .name = u"frame_tab3"_s, .caption = u"&4. Izvješće"_s, .parent = u"tabone_pnal_obr"_s},
        {.kind = K::MemoInput, .name = u"tdbt_pnal_izv"_s, .left = 0, .top = 0, .width = 14200, .height = 6700, .parent = u"frame_tab3"_s},
        {.kind = K::Label, .name = u"lbl_pnal_pkmps"_s, .caption = u"početno stanje brojila:"_s, .left = 120, .top = 3260, .width = 2200, .height = 285, .parent = u"fram_tab1"_s},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_pkmps"_s, .left = 2400, .top = 3220, .width = 1500, .height = 315, .parent = u"fram_tab1"_s},
        {.kind = K::Label, .name = u"lbl_pnal_zkmps"_s, .caption = u"završno stanje brojila:"_s, .left = 4200, .top = 3260, .width = 2200, .height = 285, .parent = u"fram_tab1"_s},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_zkmps"_s, .left = 6500, .top = 3220, .width = 1500, .height = 315, .parent = u"fram_tab1"_s},
        {.kind = K::Label, .name = u"lbl_pnal_lkmps"_s, .caption = u"lokalna vožnja:"_s, .left = 8300, .top = 3260, .width = 1400, .height = 285, .parent = u"fram_tab1"_s},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_lkmps"_s, .left = 9800, .top = 3220, .width = 1200, .height = 315, .parent = u"fram_tab1"_s},
        {.kind = K::Frame, .name = u"frame_ukupno"_s, .left = 120, .top = 8880, .width = 9000, .height = 700},
        {.kind = K::Label, .name = u"lbl_pnal_upt"_s, .caption = u"ukupan iznos troškova:"_s, .left = 120, .top = 240, .width = 2000, .height = 285, .parent = u"frame_ukupno"_s},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_upt"_s, .left = 2200, .top = 200, .width = 1600, .height = 315, .parent = u"frame_ukupno"_s, .format = u"2"_s},
        {.kind = K::Label, .name = u"lbl_pnal_uzi"_s, .caption = u"ostaje za isplatu:"_s, .left = 4100, .top = 240, .width = 1800, .height = 285, .parent = u"frame_ukupno"_s},
        {.kind = K::NumberInput, .name = u"tdbn_pnal_uzi"_s, .left = 6000, .top = 200, .width = 1600, .height = 315, .parent = u"frame_ukupno"_s, .format = u"2"_s},
        {.kind = K::CheckBox, .name = u"chkb_update"_s, .caption = u"update"_s, .left = 7900, .top = 240, .width = 900, .height = 285, .parent = u"frame_ukupno"_s},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 12600, .top = 9760, .width = 900, .height = 600},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 13560, .top = 9760, .width = 900, .height = 600},
    };
    return controls;
}

// One input of a repeated block or row, relative to the block's top (line 0 or 1) or, for
// rows, with its caption as a heading above the first row.
struct Cell
{
    // Goes behind the prefix of a block or row to give a record field name, so one table serves
    // the whole set of repeated blocks or rows.
    const char16_t *suffix;
    int line;
    // Used when the caption stands left of the input. The tables with heading captions leave it
    // and labelWidth at 0, except for TEC among the other costs.
    int labelLeft;
    int labelWidth;
    int left;
    int width;
    // Handed to the layout unchanged; an empty string gives the control an empty format.
    const char16_t *format;
};

// Two lines per block. A time input needs spare room on its right for the half-hour list that
// addCells puts there: VOD starts at 4880 and is 560 wide, so the list runs from 4880 + 560 + 40 =
// 5480 to 6380, just short of the next caption at 6460. Widening VOD or VDO means moving what
// follows.
const std::vector<Cell> perDiemCells = {
    {u"ZOB", 0, 0, 900, 900, 980, u""},
    {u"DOD", 0, 1960, 1180, 3140, 1340, u""},
    {u"VOD", 0, 4560, 320, 4880, 560, u""},
    {u"DDO", 0, 6460, 1240, 7700, 1340, u""},
    {u"VDO", 0, 9120, 320, 9440, 560, u""},
    {u"JOPPD_OZNNPR", 0, 11020, 700, 11720, 830, u""},
    {u"JOPPD_OZNNIO", 0, 12630, 640, 13270, 660, u""},
    {u"BRS", 1, 0, 520, 520, 800, u"2"},
    {u"UBS", 1, 1400, 570, 1970, 800, u"2"},
    {u"PBS", 1, 2850, 520, 3370, 800, u"2"},
    {u"BRD", 1, 4250, 930, 5180, 800, u"2"},
    {u"VDN", 1, 6060, 950, 7010, 1200, u"2"},
    {u"VAL", 1, 8290, 530, 8820, 980, u""},
    {u"TEC", 1, 9880, 440, 10320, 1100, u"6"},
    {u"IZD", 1, 11500, 480, 11980, 1300, u"2"},
};

// RN lies on top of RO and RD on purpose: RO covers 120 to 2920 and RD 3000 to 5800, while RN
// covers 120 to 5800. Form_Load shows either RN or the trio RO, RD and VP, so the two sets are not
// visible together.
const std::vector<Cell> transportCells = {
    {u"RO", 0, 0, 0, 120, 2800, u""},
    {u"RD", 0, 0, 0, 3000, 2800, u""},
    {u"RN", 0, 0, 0, 120, 5680, u""},
    {u"VP", 0, 0, 0, 5900, 2000, u""},
    {u"JOPPD_OZNNPR", 0, 0, 0, 8000, 830, u""},
    {u"JOPPD_OZNNIO", 0, 0, 0, 8910, 800, u""},
    {u"RA", 0, 0, 0, 9790, 1200, u""},
    {u"IZ", 0, 0, 0, 11070, 1500, u"2"},
};

// TEC is the one cell here with room for a caption on its left: VAL ends at 7370 + 980 = 8350, the
// caption takes 8410 to 8930 and the input starts at 8970. In row 1 a caption becomes a heading
// instead.
const std::vector<Cell> otherCostCells = {
    {u"OT", 0, 0, 0, 120, 4000, u""},
    {u"JOPPD_OZNNPR", 0, 0, 0, 4200, 830, u""},
    {u"JOPPD_OZNNIO", 0, 0, 0, 5110, 800, u""},
    {u"IZV", 0, 0, 0, 5990, 1300, u"2"},
    {u"VAL", 0, 0, 0, 7370, 980, u""},
    {u"TEC", 0, 8410, 520, 8970, 1100, u"6"},
    {u"IZ", 0, 0, 0, 10150, 1350, u"2"},
    {u"NEISP", 0, 0, 0, 11580, 700, u""},
};
// clang-format on

K layoutKind(OrderInputKind kind)
{
    // Maps the record's kind of input to the control that shows it.
    switch (kind) {
    case OrderInputKind::Number:
        return K::NumberInput;
    case OrderInputKind::Date:
        return K::DateInput;
    case OrderInputKind::Time:
        return K::TimeInput;
    case OrderInputKind::Check:
        return K::CheckBox;
    case OrderInputKind::Memo:
        return K::MemoInput;
    // Kinds without a case of their own get a plain text input.
    default:
        return K::TextInput;
    }
}

// Swaps the five-character control prefix for the label's, so tdbt_pnal_dnzob gives
// lbl_pnal_dnzob. Form_Load relies on this naming when it hides a transport input together with
// its label.
QString labelName(const QString &input)
{
    return u"lbl_"_s + input.mid(5);
}

// The inputs of one block or row: a field's input where the record gives it one. With
// `headingTop` >= 0 the first row's captions stand as headings above their inputs; otherwise
// each caption stands left of its input.
void addCells(std::vector<LayoutControl> &out, const std::vector<Cell> &cells,
              const QString &prefix, const QString &parent, int top, int headingTop)
{
    for (const Cell &cell : cells) {
        // The table may ask for more than a given block or row has: a field unknown to the record,
        // or known without an input, is skipped and leaves its place empty.
        const OrderField *f = OrderRecordField(prefix + QString::fromUtf16(cell.suffix));
        if (!f || f->input.isEmpty())
            continue;
        const int y = top + cell.line * 380;
        if (!f->caption.isEmpty() && headingTop >= 0)
            out.push_back({.kind = K::Label,
                           .name = labelName(f->input),
                           .caption = f->caption,
                           .left = cell.left,
                           .top = headingTop,
                           .width = cell.width,
                           .height = 285,
                           .parent = parent});
        else if (!f->caption.isEmpty())
            out.push_back({.kind = K::Label,
                           .name = labelName(f->input),
                           .caption = f->caption,
                           .left = cell.labelLeft,
                           .top = y + 40,
                           .width = cell.labelWidth,
                           .height = 285,
                           .parent = parent});
        // The control takes the record field's own input name, which is how the binder and the
        // reactions find it later.
        out.push_back({.kind = layoutKind(f->kind),
                       .name = f->input,
                       .left = cell.left,
                       .top = y,
                       .width = cell.width,
                       .height = 315,
                       .parent = parent,
                       .format = QString::fromUtf16(cell.format)});
        // The half-hour list beside each time of a block.
        if (f->kind == OrderInputKind::Time)
            out.push_back({.kind = K::ComboBox,
                           .name = u"cbox_"_s + f->input.mid(5),
                           .left = cell.left + cell.width + 40,
                           .top = y,
                           .width = 900,
                           .height = 315,
                           .parent = parent});
    }
}

// The control list in the order of Enter navigation.
QStringList listOrder(bool fixedHours)
{
    // Names missing here, such as the task and report memos and the computed totals, stay outside
    // the Enter order; editorLayout gives them position 0.
    QStringList names = {u"tdbn_pnal_rbr"_s,    u"tdbt_pnal_rbradd"_s, u"tdbd_pnal_dat"_s,
                         u"tdbt_pnal_mje"_s,    u"tdbn_pnal_zap"_s,    u"tdbt_pnal_vps"_s,
                         u"tdbn_pnal_vcg"_s,    u"tdbt_pnal_rel"_s,    u"tdbt_pnal_zem"_s,
                         u"tdbn_pnal_uda"_s,    u"tdbd_pnal_dod"_s,    u"tdbn_pnal_doddo"_s,
                         u"tdbd_pnal_ddo"_s,    u"tdbt_pnal_teret"_s,  u"tdbn_pnal_pjm"_s,
                         u"tdbd_pnal_datobr"_s, u"tdbd_pnal_datisp"_s};
    // Block 1 carries no digit in its name: the stems run dn, dn2, up to dn7.
    for (int b = 1; b <= 7; ++b) {
        const QString dn = b == 1 ? u"dn"_s : u"dn"_s + QString::number(b);
        QStringList block = {u"tdbt_pnal_%1zob"_s, u"tdbd_pnal_%1dod"_s, u"tdbv_pnal_%1vod"_s,
                             u"cbox_pnal_%1vod"_s, u"tdbd_pnal_%1ddo"_s, u"tdbv_pnal_%1vdo"_s,
                             u"cbox_pnal_%1vdo"_s};
        // With counted hours these four are read-only results, so Enter passes them by; with fixed
        // hours they are typed and join the order.
        if (fixedHours)
            block << u"tdbn_pnal_%1brs"_s << u"tdbn_pnal_%1ubs"_s << u"tdbn_pnal_%1pbs"_s
                  << u"tdbn_pnal_%1brd"_s;
        block << u"tdbn_pnal_%1vdn"_s << u"tdbt_pnal_%1val"_s << u"tdbn_pnal_%1tec"_s;
        for (const QString &name : std::as_const(block))
            names << name.arg(dn);
    }
    // Both ways of describing a journey are listed, rn as well as ro, rd and vp, although
    // Form_Load leaves one of them hidden and disabled.
    for (int r = 1; r <= 7; ++r)
        for (const QString &name :
             {u"tdbt_pnal_pt%1rn"_s, u"tdbt_pnal_pt%1ro"_s, u"tdbt_pnal_pt%1rd"_s,
              u"tdbt_pnal_pt%1vp"_s, u"tdbt_pnal_pt%1joppd_oznnpr"_s,
              u"tdbt_pnal_pt%1joppd_oznnio"_s, u"tdbn_pnal_pt%1ra"_s})
            names << name.arg(r);
    names << u"tdbn_pnal_pkmps"_s << u"tdbn_pnal_zkmps"_s << u"tdbn_pnal_lkmps"_s;
    for (int r = 1; r <= 6; ++r)
        for (const QString &name :
             {u"tdbt_pnal_ot%1ot"_s, u"tdbt_pnal_ot%1joppd_oznnpr"_s,
              u"tdbt_pnal_ot%1joppd_oznnio"_s, u"tdbn_pnal_ot%1izv"_s, u"tdbt_pnal_ot%1val"_s,
              u"tdbn_pnal_ot%1tec"_s, u"tdbn_pnal_ot%1iz"_s})
            names << name.arg(r);
    names << u"cmdb_uredu"_s;
    return names;
}

// Joins the fixed controls with the generated blocks and rows, then numbers the lot for Enter. The
// mode matters here just for that numbering; the same controls exist with counted and with fixed
// hours.
common::FormLayout editorLayout(bool fixedHours)
{
    common::FormLayout layout{14535, 10100, fixedControls()};
    // Blocks lie 900 twips apart, at 80, 980 and so on to 5480. The negative heading position puts
    // their captions on the left of the inputs.
    for (int b = 1; b <= 7; ++b)
        addCells(layout.controls, perDiemCells, PerDiemPrefix(b), u"fram_tab0"_s,
                 80 + (b - 1) * 900, -1);
    // Row 1 asks for headings at 60; for later rows the negative value switches headings off. Rows
    // start at 360 and lie 380 apart, so row 7 stands at 2640 and ends at 2955, above the odometer
    // inputs at 3220. An eighth row would run into them.
    for (int r = 1; r <= 7; ++r)
        addCells(layout.controls, transportCells, TransportPrefix(r), u"fram_tab1"_s,
                 360 + (r - 1) * 380, r == 1 ? 60 : -2);
    // Six rows on the same grid as the transport rows, with headings over row 1.
    for (int r = 1; r <= 6; ++r)
        addCells(layout.controls, otherCostCells, OtherCostPrefix(r), u"fram_tab2"_s,
                 360 + (r - 1) * 380, r == 1 ? 60 : -2);
    const QStringList order = listOrder(fixedHours);
    // Positions count from 1. A name that is not in the order gives -1 from indexOf and so ends up
    // as 0.
    for (LayoutControl &c : layout.controls)
        c.listOrder = int(order.indexOf(c.name)) + 1;
    return layout;
}

// Gives 0 when no company is open, so callers do not have to test for that themselves.
int workingYear()
{
    return core::app().CurrentCompany ? core::app().CurrentCompany->CompanyGod.toInt() : 0;
}

// Put together anew at each call from the present settings and working year, so no stale copy is
// kept in the form.
EuroSettings euroSettings()
{
    return EuroSettings(core::app().settings, workingYear());
}

// A typed whole number; numbers beyond 64 bits do not occur in the inputs that use it.
qint64 wholeNumber(const Decimal &value)
{
    // Rounding to no decimals comes first, so that the mantissa stands for the number itself and
    // not for its digits behind the point.
    return qint64(value.rounded(0).mantissa());
}

// An empty input counts as zero. A value that does not convert to money gives no result, and the
// callers here turn that into zero as well.
std::optional<core::Money> moneyOf(const common::NumberInput *input)
{
    return core::Money::fromDecimal(input->value().value_or(Decimal()));
}

} // namespace

// Builds the editor for one order of the caller's recordset. The recordset is kept by pointer, not
// copied, so it has to outlive the window; it is read in LoadOrder and requeried after a save.
pn_e_pn1::pn_e_pn1(core::Recordset &prsPNAL, int editMode, bool fixedHours, QWidget *parent)
    : WorkForm({.name = Module,
                .caption = editMode == AddMode ? u"Dodavanje putnog naloga..."_s
                                               : u"Ispravak putnog naloga..."_s,
                .placement = common::FormPlacement::None},
               parent)
    , m_prsPNAL(&prsPNAL)
    , m_editMode(editMode)
    , m_fixedHours(fixedHours)
{
    // Has to come before everything below, because control() finds widgets by the names the layout
    // creates.
    buildLayout(editorLayout(fixedHours));
    m_update = control<QCheckBox>(u"chkb_update"_s);
    m_outer = control<QTabWidget>(u"tabone_pnal"_s);
    m_inner = control<QTabWidget>(u"tabone_pnal_obr"_s);
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    // The inputs load in the order that lets every stored value win over the reactions of
    // the inputs loaded before it.
    for (const QString &field : OrderLoadSequence())
        if (const OrderField *f = OrderRecordField(field))
            binder().bind(control(f->input), f->name);
    static_cast<void>(OpenOrderRecord(m_record));
    Form_Load();
    // Wired after Form_Load, so that choosing the first pages there does not run the page
    // reactions, and before ClearAndFill, because loading relies on them: the employee's name,
    // occupation and workplace appear only through employeeChanged.
    wireReactions();
    ClearAndFill();
}

namespace {

// Shared way in for the three modes. The procedure name is passed on to the form gate, and the
// modal call gets the recordset by reference.
void openEditor(core::Recordset &prsPNAL, int mode, bool fixedHours, const QString &procedure)
{
    common::FormGate gate;
    gate.module = u"pn_e_pn1"_s;
    gate.procedure = procedure;
    // The register that hands over its recordset has checked the user's rights.
    gate.checkAccess = false;
    common::openModalForm<pn_e_pn1>(gate, prsPNAL, mode, fixedHours);
}

} // namespace

// The recordset's current row is not read in this mode; it matters again after the save, when the
// position in the list is set.
void pn_e_pn1::Isprava_Add(core::Recordset &prsPNAL)
{
    openEditor(prsPNAL, AddMode, false, u"Isprava_Add"_s);
}

void pn_e_pn1::Isprava_Edit(core::Recordset &prsPNAL)
{
    openEditor(prsPNAL, EditMode, false, u"Isprava_Edit"_s);
}

// Same editing as Isprava_Edit but with fixed hours: Obracun_sati then does nothing, and the
// hours, carries, per diems and block amounts are open for typing.
void pn_e_pn1::Isprava_ShiftEdit(core::Recordset &prsPNAL)
{
    openEditor(prsPNAL, EditMode, true, u"Isprava_ShiftEdit"_s);
}

common::NumberInput *pn_e_pn1::number(const QString &name) const
{
    return control<common::NumberInput>(name);
}

QLineEdit *pn_e_pn1::line(const QString &name) const
{
    return control<QLineEdit>(name);
}

// Passes over a name for which no number input is found. Setting a value can fire the input's
// textChanged, so a call here may set off further reactions.
void pn_e_pn1::setNumber(const QString &name, const Decimal &value)
{
    if (auto *input = number(name))
        input->setValue(value);
}

// Prepares the window once, before any order is shown: size, colours, time lists, read-only
// results and the choice of transport inputs. It works on the built controls and leaves the values
// of the order to ClearAndFill.
void pn_e_pn1::Form_Load()
{
    core::AppServices &app = core::app();
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, common::colorFromBgr(app.UiColor5));
    setPalette(back);

    core::sy_util::SizeForm(this, FormWidthTwips, FormHeightTwips, true);
    core::sy_util::PlaceFormRight(this);
    // Height follows the main window, less 240 twips; with 240 or less on record the default
    // height stays.
    if (app.MainWindowHeight > 240)
        resize(width(), core::twipsToPixels(app.MainWindowHeight - 240));

    for (const char *time : {"vod", "vdo"})
        for (int b = 1; b <= 7; ++b) {
            const QString dn = b == 1 ? u"dn"_s : u"dn"_s + QString::number(b);
            FillTimeList(control<QComboBox>(u"cbox_pnal_"_s + dn + QString::fromLatin1(time)));
        }
    m_outer->setAutoFillBackground(true);
    m_outer->setPalette(back);

    // Collects the fields that calculations fill. Typing into them would be lost at the next
    // recalculation, so they become read-only and grey. With fixed hours the per diem fields are
    // left out of this list, since the user enters them.
    QStringList computed;
    if (!m_fixedHours)
        for (int b = 1; b <= 7; ++b)
            for (const QString &suffix : {u"BRS"_s, u"UBS"_s, u"PBS"_s, u"BRD"_s, u"IZD"_s})
                computed << PerDiemPrefix(b) + suffix;
    for (int r = 1; r <= 7; ++r)
        computed << TransportPrefix(r) + u"IZ"_s;
    for (int r = 1; r <= 6; ++r)
        computed << OtherCostPrefix(r) + u"IZ"_s;
    computed << u"PNAL_UPT"_s << u"PNAL_UZI"_s;
    // Each collected name has to be a field of the record, as the result of the look-up is used
    // directly.
    for (const QString &field : std::as_const(computed))
        if (auto *input = line(OrderRecordField(field)->input)) {
            input->setReadOnly(true);
            common::setGreyed(input, true);
        }
    // These three show the employee found by employeeChanged and are not typed into.
    for (const char *display : {"tdbt_work_iip", "tdbt_work_zan", "tdbt_work_rmj"})
        control(QString::fromLatin1(display))->setEnabled(false);

    for (const char *frame : {"frame_pnal_putninalog", "frame_ukupno", "frame_pnal_putniracun"})
        if (auto *box = control<QGroupBox>(QString::fromLatin1(frame)))
            box->setStyleSheet(u"QGroupBox { border: none; }"_s);
    // The box stays hidden and serves as the mark that something is unsaved: CloseEditor ticks it
    // and reads it, and filling and saving untick it.
    m_update->setVisible(false);

    // Setting 2 means one free description per journey (rn); other values mean the separate inputs
    // ro, rd and vp. The same test picks the first input in innerPageSwitched, so the two have to
    // agree or the focus goes to a hidden control.
    const bool described = app.settings.DcfgPnRelacija == 2;
    for (int r = 1; r <= 7; ++r) {
        const QString pt = u"pnal_pt"_s + QString::number(r);
        for (const QString &name : {u"tdbt_"_s + pt + u"rn"_s, u"lbl_"_s + pt + u"rn"_s}) {
            // The look-up is tested because a label exists only where the record gives the field a
            // caption.
            if (QWidget *w = control(name)) {
                w->setVisible(described);
                w->setEnabled(described);
            }
        }
        for (const QString &part : {u"ro"_s, u"rd"_s, u"vp"_s})
            for (const QString &name : {u"tdbt_"_s + pt + part, u"lbl_"_s + pt + part})
                if (QWidget *w = control(name)) {
                    w->setVisible(!described);
                    w->setEnabled(!described);
                }
    }
    // The caption follows the same setting: with described journeys the distance is no longer
    // labelled as one way.
    control<QLabel>(u"lbl_pnal_uda"_s)
        ->setText(described ? u"udaljenost (km):"_s : u"udaljenost u jednom smjeru (km):"_s);
    // Both panels start on their first page; at this point no page reaction is connected yet.
    m_outer->setCurrentIndex(0);
    m_inner->setCurrentIndex(0);
    m_inner->setDocumentMode(true);
    // Kilometres keep up to three decimals as typed.
    for (const QString &name :
         {u"tdbn_pnal_uda"_s, u"tdbn_pnal_pkmps"_s, u"tdbn_pnal_zkmps"_s, u"tdbn_pnal_lkmps"_s})
        number(name)->setDecimals(-1);
    Form_Resize();
}

// Fills one list with 49 entries: 48 half hours from 00:00 to 23:30, then 23:59. Entry 17, for
// example, is hour 17 / 2 = 8 and minute 17 % 2 * 30 = 30, so 08:30. The last entry is there
// because a QTime cannot hold 24:00 as the end of a day. A missing list is passed over.
void pn_e_pn1::FillTimeList(QComboBox *list)
{
    if (!list)
        return;
    list->clear();
    for (int half = 0; half < 48; ++half)
        list->addItem(QTime(half / 2, half % 2 * 30).toString(u"hh:mm"_s));
    list->addItem(u"23:59"_s);
    list->setCurrentIndex(0);
}

// The test covers a call that comes before the constructor has looked the panels up; Form_Resize
// uses them without asking.
void pn_e_pn1::layOutFrames()
{
    if (m_outer)
        Form_Resize();
}

// Places the parts from the outside in: the outer panel takes the free height, the totals frame
// follows its lower edge, the buttons stick to the window's bottom, then the page frames, the
// inner panel and the report fill what they are given. Later steps read sizes set by earlier ones,
// so the order matters.
void pn_e_pn1::Form_Resize()
{
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    auto *ukupno = control(u"frame_ukupno"_s);
    auto *frame = control(u"frame_pnal_putniracun"_s);
    auto *report = control(u"tdbt_pnal_izv"_s);
    // With the default height of 10600 twips and the inner panel at 660 this gives 10600 - 660 -
    // 900 = 9040. The outer panel then runs from 540 to 9580, the totals frame starts there, and
    // the buttons stand at 10600 - 600 - 240 = 9760.
    const int outerHeight = height() - m_inner->y() - px(900);
    // In a window too low for this the panel keeps its former height instead of getting a negative
    // one.
    if (outerHeight > 0)
        m_outer->resize(m_outer->width(), outerHeight);
    ukupno->move(ukupno->x(), m_outer->y() + m_outer->height());
    for (QPushButton *button : {okButton(), cancelButton()})
        if (button)
            button->move(button->x(), height() - button->height() - px(240));
    // Each page frame fills its own page: a page not yet shown has no size of its own, and
    // the kit calls again once it has.
    for (QWidget *pageFrame : {frame, control(u"frame_pnal_putninalog"_s)})
        pageFrame->resize(pageFrame->parentWidget()->size());
    // Reads the frame's size, so the loop above must have resized the frame first.
    m_inner->setGeometry(0, m_inner->y(), frame->width(), frame->height() - m_inner->y());
    report->setGeometry(0, 0, report->parentWidget()->width(), report->parentWidget()->height());
}

// Makes inputLeft run when the focus leaves the input. On its own this suits inputs that inputLeft
// knows by name; the others are given an action through onLeave.
void pn_e_pn1::watchInput(QWidget *input)
{
    if (input)
        onFocusLeft(input, [this, input] { inputLeft(input); });
}

// Ties an action to the input itself. inputLeft looks here first, and a second action for the same
// input replaces the earlier one.
void pn_e_pn1::onLeave(QWidget *input, std::function<void()> action)
{
    watchInput(input);
    m_onLeave.insert(input, std::move(action));
}

void pn_e_pn1::onDropDown(QLineEdit *input, std::function<void()> open)
{
    masterdata::attachCodeInput(*this, input, std::move(open));
}

// Shared by the per diem blocks and the cost rows. The picked code goes in as text, so the
// currency's textChanged reaction looks up the rate without a further call here.
void pn_e_pn1::pickCurrency(QLineEdit *currency)
{
    if (currency->isEnabled())
        masterdata::pickCode(currency, u"DVAL"_s, u"SELECT * FROM DVAL ORDER BY DVAL_SIF"_s,
                             u"DVAL_OZN"_s);
}

// Connects two kinds of reaction. Those on leaving an input run after the user has finished with
// it; those on textChanged also run for values set by the program, which is why several of them
// test m_loading or the editing mode.
void pn_e_pn1::wireReactions()
{
    // These inputs have no action of their own; inputLeft tells them apart by object name.
    for (const char *name : {"tdbt_pnal_rbradd", "tdbd_pnal_dod", "tdbn_pnal_doddo",
                             "tdbd_pnal_ddo", "tdbn_pnal_vcg", "tdbn_pnal_pjm"})
        watchInput(control(QString::fromLatin1(name)));
    // Enter in an empty code input opens its list too; the expense bearer's moves on.
    for (const char *name : {"tdbn_pnal_zap", "tdbt_pnal_rel", "tdbt_pnal_zem", "tdbt_pnal_vps"}) {
        const QString input = QString::fromLatin1(name);
        masterdata::attachCodeInput(
            *this, line(input), [this, input] { pickCode(input); },
            [this, input] { return codeInputEmpty(input); });
    }
    masterdata::attachCodeInput(*this, line(u"tdbt_pnal_teret"_s),
                                [this] { pickCode(u"tdbt_pnal_teret"_s); });
    // Runs for each character typed and for loaded values too, which is how the employee's details
    // get filled when a stored order is opened.
    connect(line(u"tdbn_pnal_zap"_s), &QLineEdit::textChanged, this, &pn_e_pn1::employeeChanged);
    connect(line(u"tdbt_pnal_rel"_s), &QLineEdit::textChanged, this, &pn_e_pn1::routeChanged);
    connect(line(u"tdbt_pnal_vps"_s), &QLineEdit::textChanged, this, &pn_e_pn1::vehicleChanged);
    for (int r = 1; r <= 6; ++r)
        wireOtherCostRow(r);
    // For the per diems a single pair of codes is wired, the one of the first block, while each
    // transport and cost row has its own pair.
    wireJoppdPair(u"pnal_dn"_s);
    for (int r = 1; r <= 7; ++r)
        wireJoppdPair(u"pnal_pt%1"_s.arg(r));
    for (int r = 1; r <= 6; ++r)
        wireJoppdPair(u"pnal_ot%1"_s.arg(r));
    for (int b = 1; b <= PerDiemBlockCount; ++b)
        wireBlock(b);
    for (int r = 1; r <= 7; ++r)
        wireTransportRow(r);
    // Leaving the starting reading works out the final one, and leaving the final reading works
    // out the starting one.
    for (const auto &[name, endFromStart] :
         {std::pair{u"tdbn_pnal_pkmps"_s, true}, std::pair{u"tdbn_pnal_zkmps"_s, false}}) {
        watchInput(control(name));
        m_onLeave.insert(control(name), [this, endFromStart] { odometerFollows(endFromStart); });
    }
    // The wizard gets this editor itself, not a copy of the order.
    connect(control<QPushButton>(u"cmdb_obracun"_s), &QPushButton::clicked, this,
            [this] { pn_e_pn2::Form_Init(*this); });
    connect(m_outer, &QTabWidget::currentChanged, this, &pn_e_pn1::outerPageSwitched);
    connect(m_inner, &QTabWidget::currentChanged, this, &pn_e_pn1::innerPageSwitched);
}

// Brings the form to a known state and then fills it for the mode. An emptied record with its few
// defaults goes to the screen first, so inputs that the second step does not touch are left
// without remains of another order.
void pn_e_pn1::ClearAndFill()
{
    ProgramFill fill(this);
    // Set for the whole filling and put back on leaving the method. LoadOrder sets it again for
    // itself; its rollback returns to true, so the outer guard still holds afterwards.
    const QScopedValueRollback loading(m_loading, true);
    static_cast<void>(OpenOrderRecord(m_record));
    if (core::app().CurrentCompany)
        static_cast<void>(m_record.setValue(u"PNAL_MJE"_s, core::app().CurrentCompany->CompanyMje));
    // A new trip starts out as one day long.
    static_cast<void>(m_record.setValue(u"PNAL_DODDO"_s, 1.0f));
    static_cast<void>(m_record.update());
    binder().load(m_record);
    for (const char *display : {"tdbt_work_iip", "tdbt_work_zan", "tdbt_work_rmj"})
        line(QString::fromLatin1(display))->clear();
    // Forgotten before loading; LoadOrder fills it again from the stored blocks, and a new order
    // starts with none.
    m_rememberedCountry.fill(QString());
    if (m_editMode == AddMode) {
        SetNewOrderDefaults();
        control(u"tdbn_pnal_rbr"_s)->setEnabled(true);
    } else {
        LoadOrder();
        // An order that exists keeps its number and sub-number, so both are closed while editing.
        control(u"tdbn_pnal_rbr"_s)->setEnabled(false);
        control(u"tdbt_pnal_rbradd"_s)->setEnabled(false);
    }
    // Has to come last: the filling above changes inputs, and a mark left behind would make
    // CloseEditor ask about changes the user did not make.
    m_update->setChecked(false);
    setChangedByUser(false);
}

// Proposes number, vehicle, odometer and kilometre price for a new order. The date goes in before
// the result is examined, so it is there even when the year's orders cannot be read.
void pn_e_pn1::SetNewOrderDefaults()
{
    ProgramFill fill(this);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    const int year = workingYear();
    // Without a database the result is made a failure, so both cases take the same way out below;
    // a failure without user text is not reported.
    const auto defaults = db ? NewOrderDefaultsOf(*db, year, QDate::currentDate())
                             : core::Result<NewOrderDefaults>(core::Failure{});
    line(u"tdbt_pnal_rbradd"_s)->clear();
    control<common::DateInput>(u"tdbd_pnal_dat"_s)
        ->setDate(DateInWorkingYear(year, QDate::currentDate()));
    if (!defaults) {
        // The year's orders could not be read: the number stays for the user to type.
        if (!defaults.failure().userText.isEmpty())
            common::reportFailure(defaults.failure(), u"SetNewOrderDefaults"_s, Module);
        return;
    }
    const NewOrderDefaults &d = defaults.value();
    setNumber(u"tdbn_pnal_rbr"_s, Decimal::fromInt(d.number));
    // Number 1 with neither vehicle nor price means there is nothing to carry over, so the
    // vehicle, odometer and price inputs stay as ClearAndFill left them.
    if (d.number == 1 && d.vehicle.isEmpty() && d.kmPrice == core::Money())
        return;
    line(u"tdbt_pnal_vps"_s)->setText(d.vehicle);
    // Set after the vehicle, whose own reaction fills the odometer from its last order.
    setNumber(u"tdbn_pnal_pkmps"_s, d.odometer.PNAL_PKMPS);
    setNumber(u"tdbn_pnal_zkmps"_s, d.odometer.PNAL_ZKMPS);
    setNumber(u"tdbn_pnal_lkmps"_s, d.odometer.PNAL_LKMPS);
    setNumber(u"tdbn_pnal_vcg"_s, d.kmPrice.toDecimal());
}

// Copies the recordset's current row into m_record and from there to the screen. Without a current
// row it returns early, and the defaults put there by ClearAndFill remain.
void pn_e_pn1::LoadOrder()
{
    ProgramFill fill(this);
    const QScopedValueRollback loading(m_loading, true);
    // Emptied first, so that an early return does not leave the snapshot of another order for the
    // save.
    m_loaded = {};
    if (!m_prsPNAL || m_prsPNAL->isBOF() || m_prsPNAL->isEOF())
        return;
    // The row as it was when opened; Pohrani hands it to SaveOrder beside the edited record.
    m_loaded = m_prsPNAL->snapshot();
    LoadStoredOrder(*m_prsPNAL, m_record);
    // The times are restored between reading the row and showing it, because the binder takes them
    // from m_record. This needs the row's AUTOID and a valid connection; a recordset without them
    // is loaded as it stands. A failure is reported and the order is still shown.
    if (m_prsPNAL->fieldIndex(u"AUTOID"_s) >= 0 && m_prsPNAL->database().isValid()) {
        const core::Status times = RestoreMidnightTimes(m_prsPNAL->database(), workingYear(),
                                                        m_prsPNAL->value(u"AUTOID"_s), m_record);
        if (!times)
            common::reportFailure(times.failure(), u"LoadOrder"_s, Module);
    }
    binder().load(m_record);
    // Remembers the stored countries, so that merely passing through a country input does not
    // replace the block's stored dates, currency and rates in countryLeft.
    for (int b = 1; b <= 7; ++b)
        m_rememberedCountry[b - 1] =
            line(OrderRecordField(PerDiemPrefix(b) + u"ZOB"_s)->input)->text();
}

// Widens the window the first time it is activated and sets the starting focus at each activation.
void pn_e_pn1::onActivate()
{
    if (!m_widened && core::AppServices::exists()) {
        // Marked before the size is tested, so a later activation does not undo a size the user
        // has given the window.
        m_widened = true;
        // From 2400 twips into the main window to its right edge, the window's frame (known
        // once it is shown) included.
        const int wide = core::app().MainWindowWidth - 2400;
        // With a main window 20000 twips wide, 17600 are left and the editor is widened; with
        // 16000 only 13600 are left, less than 14655, and the editor keeps its width and place.
        if (wide > FormWidthTwips) {
            move(core::twipsToPixels(2400), y());
            // resize() sets the size without the window's frame, so the frame's share is taken off
            // to make the outer edge end at the main window's right side.
            resize(core::twipsToPixels(wide) - (frameGeometry().width() - width()), height());
        }
    }
    // While editing, the number is disabled and cannot take the focus, so the date gets it.
    focusControl(control(m_editMode == AddMode ? u"tdbn_pnal_rbr"_s : u"tdbd_pnal_dat"_s));
}

// The result is not needed here: Pohrani closes the window itself when the save succeeds and
// leaves it open otherwise.
void pn_e_pn1::onOk()
{
    Pohrani();
}

void pn_e_pn1::onCancel()
{
    CloseEditor();
}

// Asks before unsaved changes are dropped. On yes the closing is left to Pohrani, so a refused or
// failed save keeps the editor open with what was typed; any other answer closes without saving.
void pn_e_pn1::CloseEditor()
{
    if (isChangedByUser())
        m_update->setChecked(true);
    if (m_update->isChecked()) {
        const int answer = core::app().MessageService->MsgBox(
            u"Nalog je mjenjan\nŽelit li spremiti promjene?"_s, 68, core::programTitle());
        if (answer == core::ResultYes) {
            Pohrani();
            return;
        }
    }
    reject();
}

// Reads the register's rows again after a failed save. The bookmark is taken before the requery,
// and only a positive one is put back.
void pn_e_pn1::RequeryKeepPosition()
{
    if (!m_prsPNAL)
        return;
    const core::Recordset::Bookmark bookmark = m_prsPNAL->bookmark();
    m_prsPNAL->requery();
    if (bookmark > 0)
        m_prsPNAL->setBookmark(bookmark);
}

// Gathers the per diem, transport and other amounts and the advance from the screen and writes the
// two totals. It reads what the inputs show, so a row's own amount has to be computed before this
// is called. If the totals cannot be worked out, the failure is reported and the shown ones stay.
void pn_e_pn1::Obracun_zbroj()
{
    ProgramFill fill(this);
    OrderLines lines;
    // An amount that is empty or does not fit money enters the sum as zero.
    const auto amount = [this](const QString &field) {
        return moneyOf(number(OrderRecordField(field)->input)).value_or(core::Money());
    };
    // Blocks and rows count from 1 and the arrays from 0, so index 0 holds block 1 and row 1.
    for (int i = 0; i < 7; ++i) {
        lines.DNIZD[i] = amount(PerDiemPrefix(i + 1) + u"IZD"_s);
        lines.PTIZ[i] = amount(TransportPrefix(i + 1) + u"IZ"_s);
    }
    // There are six cost rows against seven blocks and journeys, hence the separate loop.
    for (int i = 0; i < 6; ++i)
        lines.OTIZ[i] = amount(OtherCostPrefix(i + 1) + u"IZ"_s);
    lines.PNAL_PJM = amount(u"PNAL_PJM"_s);
    const auto totals = OrderTotals(lines);
    if (!totals) {
        common::reportFailure(totals.failure(), u"Obracun_zbroj"_s, Module);
        return;
    }
    setNumber(u"tdbn_pnal_upt"_s, totals.value().PNAL_UPT.toDecimal());
    setNumber(u"tdbn_pnal_uzi"_s, totals.value().PNAL_UZI.toDecimal());
}

// Saves the order and closes the editor; true means both happened. The steps go from cheap to
// costly: input check, totals, record, database link, rules, save. A failure at any of them
// returns false with the window still open, so the user can correct and try again.
bool pn_e_pn1::Pohrani()
{
    if (!textInputsAcceptable())
        return false;
    // The totals are brought up to date first, so amounts typed by hand reach them.
    Obracun_zbroj();
    // A failed store may have written part of the inputs, so the pending change to the record is
    // cancelled after the message.
    const core::Status stored = binder().store(m_record);
    if (!stored) {
        core::app().MessageService->MsgBox(stored.failure().userText, 48, core::programTitle());
        m_record.cancelUpdate();
        return false;
    }
    static_cast<void>(m_record.update());
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    // The checks read the registers: on a lost link they would call present codes missing.
    if (const core::Status link = db->checkLink(); !link) {
        common::reportFailure(core::asSaveFailure(link.failure()), u"Pohrani"_s, Module);
        return false;
    }
    // Gives the first word to the order's own rules: with a problem found, it is shown and nothing
    // is sent to the database.
    if (const core::Validation problem = ValidateOrder(m_record)) {
        showProblem(*problem);
        return false;
    }
    const bool adding = m_editMode == AddMode;
    // Receives the order number that was last tried, so there is something to show when the save
    // fails.
    qint64 lastTried = 0;
    core::Result<qint64> saved = core::Failure{};
    {
        common::BusyPointer busy;
        // The transaction is used when the setting is 1. The snapshot goes along in both modes;
        // while adding, LoadOrder has not run and has put no row into it.
        saved = SaveOrder(*db, m_record,
                          {.year = workingYear(),
                           .adding = adding,
                           .employeeName = line(u"tdbt_work_iip"_s)->text(),
                           .userLogin = core::app().user.SessionUserLogin,
                           .inTransaction = core::app().settings.ScfgTransmod == 1,
                           .asRead = m_loaded},
                          &lastTried);
    }
    ProgramFill fill(this);
    // The number shown follows the save: the number given to the order on success, the last one
    // tried on failure. It may differ from the one typed.
    if (adding)
        setNumber(u"tdbn_pnal_rbr"_s, Decimal::fromInt(saved ? saved.value() : lastTried));
    // The register is read again after a failure too, so it shows the table's present rows, and
    // the editor stays open.
    if (!saved) {
        common::reportFailure(core::asSaveFailure(saved.failure()), u"Pohrani"_s, Module);
        RequeryKeepPosition();
        return false;
    }
    if (m_prsPNAL) {
        // An empty list gives position 0. After adding, the position moves on by one: 0 becomes 1
        // and selects the first order, 4 becomes 5. After an edit it is unchanged, and a position
        // below 1 is not set.
        int position = m_prsPNAL->recordCount() > 0 ? m_prsPNAL->absolutePosition() : 0;
        m_prsPNAL->requery();
        if (adding)
            ++position;
        if (position >= 1)
            m_prsPNAL->setAbsolutePosition(position);
    }
    m_update->setChecked(false);
    setChangedByUser(false);
    accept();
    return true;
}

// Single entry for leaving a watched input. A registered action wins and ends the call; the names
// below serve the header inputs that have none, and a name not listed does nothing.
void pn_e_pn1::inputLeft(QWidget *input)
{
    if (const auto action = m_onLeave.find(input); action != m_onLeave.end()) {
        (*action)();
        return;
    }
    const QString name = input->objectName();
    if (name == u"tdbt_pnal_rbradd")
        subNumberLeft();
    else if (name == u"tdbd_pnal_dod" || name == u"tdbn_pnal_doddo" || name == u"tdbd_pnal_ddo")
        tripDatesLeft(input);
    else if (name == u"tdbn_pnal_vcg")
        kmPriceLeft();
    else if (name == u"tdbn_pnal_pjm")
        Obracun_zbroj();
}

// Decides whether Enter opens the list or moves on. The employee number counts as empty at 0 as
// well, since it is a number input.
bool pn_e_pn1::codeInputEmpty(const QString &name) const
{
    if (name == u"tdbn_pnal_zap") {
        const auto value = number(name)->value();
        return !value || value->isZero();
    }
    return line(name)->text().isEmpty();
}

// Opens the code list that belongs to a header input and puts the chosen field into it. An input
// that is disabled or not in the table is left alone.
void pn_e_pn1::pickCode(const QString &input)
{
    struct List
    {
        const char16_t *input;
        const char16_t *code;
        const char16_t *statement;
        const char16_t *field;
    };
    // The country is the odd one: its list is sorted by DZEM_SIF, but DZEM_OZN goes into the
    // input. In the other lists the sorting field is also the one taken over.
    static const List lists[] = {
        {u"tdbn_pnal_zap", u"DZAP", u"SELECT * FROM DZAP ORDER BY DZAP_MB", u"DZAP_MB"},
        {u"tdbt_pnal_rel", u"DREL", u"SELECT * FROM DREL ORDER BY DREL_SIF", u"DREL_SIF"},
        {u"tdbt_pnal_zem", u"DZEM", u"SELECT * FROM DZEM ORDER BY DZEM_SIF", u"DZEM_OZN"},
        {u"tdbt_pnal_teret", u"DRNL", u"SELECT * FROM DRNL ORDER BY DRNL_SIF", u"DRNL_SIF"},
        {u"tdbt_pnal_vps", u"DVPS", u"SELECT * FROM DVPS ORDER BY DVPS_SIF", u"DVPS_SIF"},
    };
    QLineEdit *edit = line(input);
    if (!edit || !edit->isEnabled())
        return;
    for (const List &list : lists) {
        if (input != QStringView(list.input))
            continue;
        const QString before = edit->text();
        masterdata::pickCode(edit, QString::fromUtf16(list.code),
                             QString::fromUtf16(list.statement), QString::fromUtf16(list.field));
        // A code put in by the list is the user's doing although the program writes it, so the
        // change is marked by hand. Closing the list without a choice leaves the text equal and
        // marks nothing.
        if (edit->text() != before)
            setChangedByUser(true);
        return;
    }
}

// Warns while adding when the number with this sub-number is already in use. It does not stop the
// user: the focus goes back to the number, and a failed look-up passes without a word.
void pn_e_pn1::subNumberLeft()
{
    const auto typed = number(u"tdbn_pnal_rbr"_s)->value();
    if (m_editMode != AddMode || !typed || typed->isZero())
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const auto taken = OrderNumberTaken(*db, workingYear(), wholeNumber(*typed),
                                        line(u"tdbt_pnal_rbradd"_s)->text());
    if (!taken || !taken.value())
        return;
    core::app().MessageService->MsgBox(u"Jednaki broj putnog naloga već postoji u evidenciji."_s,
                                       48, core::programTitle());
    focusControl(control(u"tdbn_pnal_rbr"_s));
}

// Shows the details of the typed employee. The three texts start out empty, so an unknown number,
// an empty input or a failed read clears the former employee's details instead of leaving them
// beside the wrong number.
void pn_e_pn1::employeeChanged()
{
    QString name, occupation, workplace;
    const auto typed = number(u"tdbn_pnal_zap"_s)->value();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (typed && db) {
        const auto employee = EmployeeOf(*db, wholeNumber(*typed));
        if (employee && employee.value()) {
            name = employee.value()->name;
            occupation = employee.value()->occupation;
            workplace = employee.value()->workplace;
        }
    }
    line(u"tdbt_work_iip"_s)->setText(name);
    line(u"tdbt_work_zan"_s)->setText(occupation);
    line(u"tdbt_work_rmj"_s)->setText(workplace);
}

// Follows the route code as it is typed. A failed read changes nothing, while a code that is not
// found resets country and distance.
void pn_e_pn1::routeChanged()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const auto route = RouteOf(*db, line(u"tdbt_pnal_rel"_s)->text());
    if (!route)
        return;
    QLineEdit *country = line(u"tdbt_pnal_zem"_s);
    // This also happens for a code typed halfway: country HR and distance 0 stand until the whole
    // code is recognised, and the zero is what lets the route's distance in below.
    if (!route.value()) {
        country->setText(u"HR"_s);
        setNumber(u"tdbn_pnal_uda"_s, Decimal());
        return;
    }
    const RouteInfo &info = *route.value();
    // The country is written only when it differs, which spares its input a needless change.
    if (!info.country.isEmpty() && info.country != country->text())
        country->setText(info.country);
    const auto distance = number(u"tdbn_pnal_uda"_s)->value();
    // A distance that is already there is kept; only an empty or zero one is replaced by the
    // route's.
    if (!distance || distance->isZero())
        setNumber(u"tdbn_pnal_uda"_s, info.distance.value_or(Decimal()));
}

// Proposes the odometer readings for the chosen vehicle while adding. When a stored order is
// opened, setting its vehicle also comes through here, and the mode test keeps the stored
// readings.
void pn_e_pn1::vehicleChanged()
{
    if (m_editMode != AddMode)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const auto odometer = VehicleOdometer(*db, workingYear(), line(u"tdbt_pnal_vps"_s)->text());
    if (!odometer)
        return;
    setNumber(u"tdbn_pnal_pkmps"_s, odometer.value().PNAL_PKMPS);
    setNumber(u"tdbn_pnal_zkmps"_s, odometer.value().PNAL_ZKMPS);
    setNumber(u"tdbn_pnal_lkmps"_s, odometer.value().PNAL_LKMPS);
}

// Keeps departure, days and return in step after one of them is left. TripDates is told which one
// it was and decides the others; the departure is read but not written back.
void pn_e_pn1::tripDatesLeft(QWidget *input)
{
    auto *departure = control<common::DateInput>(u"tdbd_pnal_dod"_s);
    auto *ret = control<common::DateInput>(u"tdbd_pnal_ddo"_s);
    auto *days = number(u"tdbn_pnal_doddo"_s);
    TripDateValues values{departure->date(), std::nullopt, ret->date()};
    if (const auto typed = days->value())
        values.PNAL_DODDO = float(typed->toDouble());
    // Whatever is neither of the two dates is taken as the number of days, so calls have to be
    // limited to these three inputs.
    const TripDateInput left = input == departure ? TripDateInput::Departure
                               : input == ret     ? TripDateInput::Return
                                                  : TripDateInput::TripDays;
    const auto result = TripDates(values, left);
    if (!result)
        return;
    ret->setDate(result.value().PNAL_DDO);
    // The days are kept as a float, and 1.1f really holds about 1.10000002; the shortest decimal
    // form avoids showing such digits. No value empties the input.
    days->setValue(result.value().PNAL_DODDO
                       ? std::optional(Decimal::fromFloatShortest(*result.value().PNAL_DODDO))
                       : std::nullopt);
}

// One price serves the seven journeys, so their amounts are worked out first and the totals once
// at the end.
void pn_e_pn1::kmPriceLeft()
{
    for (int r = 1; r <= 7; ++r)
        transportAmount(r);
    Obracun_zbroj();
}

// Moves the focus to the page's first useful input. On the bill page it also opens or closes the
// calculation button: open while the first block has no country.
void pn_e_pn1::outerPageSwitched(int page)
{
    if (page == 0) {
        focusControl(control(u"tdbn_pnal_zap"_s));
        return;
    }
    QLineEdit *country = line(u"tdbt_pnal_dnzob"_s);
    focusControl(country);
    control(u"cmdb_obracun"_s)->setEnabled(country->text().isEmpty());
}

void pn_e_pn1::innerPageSwitched(int page)
{
    // Indexed by page number. Page 1 has no fixed entry because its first input depends on how
    // journeys are described.
    static const char *const first[] = {"tdbt_pnal_dnzob", nullptr, "tdbt_pnal_ot1ot",
                                        "tdbt_pnal_izv"};
    // QTabWidget reports -1 when no page is current, which must not be used as an index.
    if (page < 0 || page > 3)
        return;
    QString name = first[page] ? QString::fromLatin1(first[page]) : QString();
    if (page == 1)
        name =
            core::app().settings.DcfgPnRelacija == 2 ? u"tdbt_pnal_pt1rn"_s : u"tdbt_pnal_pt1ro"_s;
    focusControl(control(name));
}

// Turns a block and a suffix into the name of the control. The field has to exist in the record,
// as the result is used untested.
QString pn_e_pn1::blockInput(int block, const QString &suffix) const
{
    return OrderRecordField(PerDiemPrefix(block) + suffix)->input;
}

// Connects the reactions of one per diem block. A change of time or date recounts hours, hours
// give per diems, and per diems, rate and exchange rate give the block's amount and then the
// totals.
void pn_e_pn1::wireBlock(int b)
{
    const auto input = [this, b](const char16_t *suffix) {
        return control(blockInput(b, QString::fromUtf16(suffix)));
    };
    for (const char16_t *date : {u"DOD", u"DDO"})
        onLeave(input(date), [this, b] { blockDateLeft(b); });
    for (const char16_t *time : {u"VOD", u"VDO"}) {
        auto *timeInput = static_cast<QLineEdit *>(input(time));
        onLeave(timeInput, [this] { Obracun_sati(); });
        // A chosen half hour goes into the time input beside its list.
        auto *list = control<QComboBox>(u"cbox_"_s + timeInput->objectName().mid(5));
        // activated comes with the user's choice and not when the program fills the list, so
        // loading does not overwrite the time. The hours are counted here at once, without waiting
        // for the time input to be left.
        connect(list, &QComboBox::activated, this, [this, list, timeInput] {
            timeInput->setText(list->currentText());
            Obracun_sati();
            if (timeInput->isEnabled())
                focusControl(timeInput);
        });
    }
    // Both feed the block's amount but not its hours, so no recount is needed.
    for (const char16_t *rate : {u"VDN", u"TEC"})
        onLeave(input(rate), [this, b] { blockAmount(b); });

    auto *country = static_cast<QLineEdit *>(input(u"ZOB"));
    onLeave(country, [this, b] { countryLeft(b); });
    onDropDown(country, [country] {
        if (country->isEnabled())
            masterdata::pickCode(country, u"DZEM"_s, u"SELECT * FROM DZEM ORDER BY DZEM_SIF"_s,
                                 u"DZEM_OZN"_s);
    });

    auto *currency = static_cast<QLineEdit *>(input(u"VAL"));
    onDropDown(currency, [this, currency] { pickCurrency(currency); });
    connect(currency, &QLineEdit::textChanged, this, [this, b] { currencyChanged(b); });

    // Also fires when Obracun_sati writes the hours; blockHoursTyped sorts that case out.
    connect(static_cast<QLineEdit *>(input(u"BRS")), &QLineEdit::textChanged, this,
            [this, b] { blockHoursTyped(b); });
    // Recomputes the amount on a change made by the program too, which is what writeBlockDay
    // builds on. While loading, the stored amount is to stand.
    connect(static_cast<QLineEdit *>(input(u"BRD")), &QLineEdit::textChanged, this, [this, b] {
        if (!m_loading)
            blockAmount(b);
    });
}

// Writes the outcome of the hour rules for one block: UBS the total hours, PBS the hours carried
// on, BRD the number of per diems.
void pn_e_pn1::writeBlockDay(int b, const PerDiemBlock &day)
{
    number(blockInput(b, u"UBS"_s))->setValue(day.UBS.toShown());
    number(blockInput(b, u"PBS"_s))->setValue(day.PBS.toShown());
    // The per diems last: their change runs the block's amount.
    setNumber(blockInput(b, u"BRD"_s), day.BRD);
}

// Recounts the hours and per diems of the seven blocks from their dates and times. They are done
// together because hours left over in one block are carried into the next, so a change in block 1
// can alter later ones. With fixed hours it does nothing, or typed values would be overwritten.
void pn_e_pn1::Obracun_sati()
{
    if (m_fixedHours)
        return;
    // The hours are read for the whole set before anything is written back.
    std::array<Hours, PerDiemBlockCount> BRS{};
    for (int b = 1; b <= PerDiemBlockCount; ++b) {
        const auto date = [&](const char16_t *s) {
            return control<common::DateInput>(blockInput(b, QString::fromUtf16(s)))->date();
        };
        const auto time = [&](const char16_t *s) {
            return control<common::TimeInput>(blockInput(b, QString::fromUtf16(s)))->time();
        };
        BRS[b - 1] = PerDiemBlockHours(date(u"DOD"), time(u"VOD"), date(u"DDO"), time(u"VDO"));
    }
    const auto days = CountPerDiemBlocks(BRS, core::app().settings.ScfgPnosttuzino);
    for (int b = 1; b <= PerDiemBlockCount; ++b) {
        number(blockInput(b, u"BRS"_s))->setValue(BRS[b - 1].toShown());
        writeBlockDay(b, days[b - 1]);
    }
}

// With fixed hours, reworks a block when its typed hours change. Loading is left out, so opening a
// stored order does not alter its per diems.
void pn_e_pn1::blockHoursTyped(int b)
{
    // Counted hours are followed by all seven blocks in Obracun_sati; only typed hours run
    // their own block's rule here.
    if (!m_fixedHours || m_loading)
        return;
    const auto hours = [this](int block) {
        return Hours::fromShown(number(blockInput(block, u"BRS"_s))->value());
    };
    const auto carry = [this](int block) {
        return Hours::fromShown(number(blockInput(block, u"PBS"_s))->value());
    };
    // With this setting at 1, the third block's hours also change the second block, so both are
    // written. Zero hours in block 3 leave the two as they are.
    if (b == 3 && core::app().settings.ScfgPnosttuzino == 1) {
        if (hours(3).isZero())
            return;
        const auto [second, third] = PerDiemBlock3Variant(hours(1), hours(2), hours(3), carry(1));
        writeBlockDay(2, second);
        writeBlockDay(3, third);
        return;
    }
    // A block counts its own hours plus what the block before it carried on: 10 typed hours after
    // a carry of 5 are judged as 15. Block 1 has nothing before it.
    const Hours total = hours(b) + (b > 1 ? carry(b - 1) : Hours());
    const PerDiemDay day = PerDiemDayRule(total);
    writeBlockDay(b, {total, day.carry, day.perDiems});
}

// Works out IZD from the number of per diems, the daily rate and the exchange rate, empty inputs
// counting as zero, and then refreshes the totals. On failure the old amount and the old totals
// remain.
void pn_e_pn1::blockAmount(int b)
{
    const auto value = [this, b](const QString &suffix) {
        return number(blockInput(b, suffix))->value().value_or(Decimal());
    };
    const auto amount = PerDiemAmount(
        value(u"BRD"_s), core::Money::fromDecimal(value(u"VDN"_s)).value_or(core::Money()),
        value(u"TEC"_s), euroSettings());
    if (!amount) {
        common::reportFailure(amount.failure(), u"Obracun_dnevnica"_s, Module);
        return;
    }
    setNumber(blockInput(b, u"IZD"_s), amount.value().toDecimal());
    Obracun_zbroj();
}

// Keeps the block's return from lying before its departure: a departure on the 12th with a return
// on the 10th, or with none, moves the return to the 12th. The hours are counted afterwards, from
// the corrected date.
void pn_e_pn1::blockDateLeft(int b)
{
    auto *departure = control<common::DateInput>(blockInput(b, u"DOD"_s));
    auto *ret = control<common::DateInput>(blockInput(b, u"DDO"_s));
    if (!ret->date().isValid() || ret->date() < departure->date())
        ret->setDate(departure->date());
    Obracun_sati();
}

// Fills a block from its country, or empties it when the country is taken away. For a new country
// the dates, currency, rate and exchange rate are proposed; a failed read or unknown code leaves
// the rest of the block untouched.
void pn_e_pn1::countryLeft(int b)
{
    QLineEdit *country = line(blockInput(b, u"ZOB"_s));
    const QString code = country->text();
    if (code.isEmpty()) {
        for (const char16_t *text : {u"ZOB", u"DOD", u"VOD", u"DDO", u"VDO"})
            line(blockInput(b, QString::fromUtf16(text)))->clear();
        // The order counts: setting BRD can run blockAmount, and clearing the currency below runs
        // currencyChanged, which may write TEC. TEC and IZD are therefore zeroed after them.
        for (const char16_t *zero : {u"BRS", u"UBS", u"PBS", u"BRD", u"VDN"})
            setNumber(blockInput(b, QString::fromUtf16(zero)), Decimal());
        line(blockInput(b, u"VAL"_s))->clear();
        setNumber(blockInput(b, u"TEC"_s), Decimal());
        setNumber(blockInput(b, u"IZD"_s), Decimal());
        // The wizard's button opens again once none of the seven blocks has a country.
        bool allEmpty = true;
        for (int k = 1; k <= PerDiemBlockCount; ++k)
            allEmpty = allEmpty && line(blockInput(k, u"ZOB"_s))->text().isEmpty();
        control(u"cmdb_obracun"_s)->setEnabled(allEmpty);
        m_rememberedCountry[b - 1].clear();
        return;
    }
    // The country is still the one loaded with the order, so the stored or edited values of the
    // block stay.
    if (code == m_rememberedCountry[b - 1])
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const auto found = CountryPerDiemOf(*db, code);
    if (!found) {
        common::reportFailure(found.failure(), u"Obracun_zemlja"_s, Module);
        return;
    }
    // The read worked but the code is not in the list. The focus goes back to the country, unless
    // its input is disabled.
    if (!found.value()) {
        static_cast<void>(codelists::sy_util::CheckCountryCode(code));
        if (country->isEnabled())
            focusControl(country);
        return;
    }
    const auto date = [this](int block, const char16_t *suffix) {
        return control<common::DateInput>(blockInput(block, QString::fromUtf16(suffix)));
    };
    const auto time = [this](int block, const char16_t *suffix) {
        return control<common::TimeInput>(blockInput(block, QString::fromUtf16(suffix)));
    };
    // The first block takes its dates from the trip. A later one begins at the date and time where
    // the block before it ended, and its return is set to that same date as a starting point: if
    // block 1 ends on the 14th at 08:30, block 2 starts then and also ends on the 14th.
    if (b == 1) {
        date(1, u"DOD")->setDate(control<common::DateInput>(u"tdbd_pnal_dod"_s)->date());
        date(1, u"DDO")->setDate(control<common::DateInput>(u"tdbd_pnal_ddo"_s)->date());
    } else {
        date(b, u"DOD")->setDate(date(b - 1, u"DDO")->date());
        time(b, u"VOD")->setTime(time(b - 1, u"VDO")->time());
        date(b, u"DDO")->setDate(date(b - 1, u"DDO")->date());
    }
    const CountryPerDiem &perDiem = *found.value();
    // The currency's own rule runs first; the rate set below is the country's.
    line(blockInput(b, u"VAL"_s))->setText(perDiem.currency);
    setNumber(blockInput(b, u"VDN"_s), perDiem.rate.toDecimal());
    // Setting the currency has just run currencyChanged, which writes 0 for a currency without a
    // rate. The 1 replaces that and stays unless a rate is found below.
    setNumber(blockInput(b, u"TEC"_s), Decimal::fromInt(1));
    const auto rate = CurrencyRateOf(*db, perDiem.currency);
    if (rate && rate.value())
        setNumber(blockInput(b, u"TEC"_s), *rate.value());
}

// Puts the currency's rate into the block, except while loading, when the stored rate has to
// stand. A failed read leaves the present rate alone.
void pn_e_pn1::currencyChanged(int b)
{
    if (m_loading)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // Every character typed looks the code up, so a partial code gives 0 until it is whole.
    const auto rate = CurrencyRateOf(*db, line(blockInput(b, u"VAL"_s))->text());
    if (rate)
        setNumber(blockInput(b, u"TEC"_s), rate.value().value_or(Decimal()));
}

// Gives one journey its reactions. The distance has two: a change of its text moves the final
// odometer reading at once, while amount and totals wait until the input is left.
void pn_e_pn1::wireTransportRow(int r)
{
    const QString pt = u"pnal_pt%1"_s.arg(r);
    QWidget *description = control(u"tdbt_"_s + pt + u"rn"_s);
    auto *distance = line(u"tdbn_"_s + pt + u"ra"_s);
    watchInput(description);
    m_onLeave.insert(description, [this, r] { transportDescriptionLeft(r); });
    watchInput(distance);
    m_onLeave.insert(distance, [this, r] {
        transportAmount(r);
        Obracun_zbroj();
    });
    connect(distance, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            odometerFollows(true);
    });
}

// Works out one journey's amount from the common kilometre price and the row's distance. It leaves
// the totals to the caller, so kmPriceLeft can run it for seven rows and add up once. Without a
// result the shown amount stays.
void pn_e_pn1::transportAmount(int r)
{
    const QString prefix = u"tdbn_pnal_pt%1"_s.arg(r);
    const auto amount = KmAmount(moneyOf(number(u"tdbn_pnal_vcg"_s)).value_or(core::Money()),
                                 number(prefix + u"ra"_s)->value().value_or(Decimal()));
    if (amount)
        setNumber(prefix + u"iz"_s, amount.value().toDecimal());
}

void pn_e_pn1::transportDescriptionLeft(int r)
{
    const QString pt = u"pnal_pt%1"_s.arg(r);
    // With a description present the row counts, and its amount is brought up to date.
    if (!line(u"tdbt_"_s + pt + u"rn"_s)->text().isEmpty()) {
        transportAmount(r);
        Obracun_zbroj();
        return;
    }
    // A row whose description is taken away is no longer a journey.
    line(u"tdbt_"_s + pt + u"joppd_oznnpr"_s)->clear();
    line(u"tdbt_"_s + pt + u"joppd_oznnio"_s)->clear();
    // Zeroing the distance also fires its textChanged, which takes this journey out of the final
    // odometer reading.
    setNumber(u"tdbn_"_s + pt + u"ra"_s, Decimal());
    setNumber(u"tdbn_"_s + pt + u"iz"_s, Decimal());
    Obracun_zbroj();
}

// Works out one odometer reading from the other and the seven distances, an empty distance
// counting as zero. The readings react to being left and not to a change of text, so writing one
// here does not call back and start a loop. If no reading can be given, the old one stays.
void pn_e_pn1::odometerFollows(bool endFromStart)
{
    std::array<Decimal, 7> distances{};
    for (int r = 1; r <= 7; ++r)
        distances[r - 1] = number(u"tdbn_pnal_pt%1ra"_s.arg(r))->value().value_or(Decimal());
    const auto value = [this](const QString &name) {
        return number(name)->value().value_or(Decimal());
    };
    if (endFromStart) {
        if (const auto end = OdometerEnd(value(u"tdbn_pnal_pkmps"_s), distances))
            setNumber(u"tdbn_pnal_zkmps"_s, *end);
    } else if (const auto start = OdometerStart(value(u"tdbn_pnal_zkmps"_s), distances)) {
        setNumber(u"tdbn_pnal_pkmps"_s, *start);
    }
}

// Gives one cost row its reactions; foreign amount, rate, currency and the NEISP box lead to the
// same recalculation.
void pn_e_pn1::wireOtherCostRow(int r)
{
    const auto input = [this, r](const char16_t *suffix) {
        return control(OrderRecordField(OtherCostPrefix(r) + QString::fromUtf16(suffix))->input);
    };
    onLeave(input(u"OT"), [this, r] { otherCostTextLeft(r); });
    for (const char16_t *amount : {u"IZV", u"TEC"})
        onLeave(input(amount), [this, r] { otherCostAmount(r); });
    // Stored values stand while an order is loaded; the text rule's untick still runs it.
    connect(static_cast<QCheckBox *>(input(u"NEISP")), &QCheckBox::toggled, this, [this, r] {
        if (!m_loading)
            otherCostAmount(r);
    });
    auto *currency = static_cast<QLineEdit *>(input(u"VAL"));
    onDropDown(currency, [this, currency] { pickCurrency(currency); });
    connect(currency, &QLineEdit::textChanged, this, [this, r] {
        if (!m_loading)
            otherCostCurrencyChanged(r);
    });
}

// The row's amount first, then the totals, which read it from the screen.
void pn_e_pn1::otherCostAmount(int r)
{
    otherCostAmountOnly(r);
    Obracun_zbroj();
}

// Kept apart from otherCostAmount so that otherCostTextLeft can refresh a row without adding up.
// The state of the NEISP box is part of the calculation; a failure is reported and the shown
// amount stays.
void pn_e_pn1::otherCostAmountOnly(int r)
{
    const QString prefix = u"tdbn_pnal_ot%1"_s.arg(r);
    const bool notPaid = control<QCheckBox>(u"chkb_pnal_ot%1neisp"_s.arg(r))->isChecked();
    const auto amount = OtherCostAmount(moneyOf(number(prefix + u"izv"_s)).value_or(core::Money()),
                                        number(prefix + u"tec"_s)->value().value_or(Decimal()),
                                        notPaid, euroSettings());
    if (amount)
        setNumber(prefix + u"iz"_s, amount.value().toDecimal());
    else
        common::reportFailure(amount.failure(), u"Obracun_ostalo"_s, Module);
}

// Looks up the rate for the typed currency and recalculates the row. A missing database is handled
// like a failed read: the amount is still worked out, with the rate that is there.
void pn_e_pn1::otherCostCurrencyChanged(int r)
{
    const QString prefix = u"pnal_ot%1"_s.arg(r);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    const auto rate = db ? CurrencyRateOf(*db, line(u"tdbt_"_s + prefix + u"val"_s)->text())
                         : core::Result<std::optional<Decimal>>(core::Failure{});
    // A code that is not (yet) whole has no rate; a failed read leaves the rate as it was.
    if (rate)
        setNumber(u"tdbn_"_s + prefix + u"tec"_s, rate.value().value_or(Decimal()));
    otherCostAmount(r);
}

// Treats the description as what makes a row exist: without one the row is emptied, and with one
// it gets a currency if it has none.
void pn_e_pn1::otherCostTextLeft(int r)
{
    const QString prefix = u"pnal_ot%1"_s.arg(r);
    QLineEdit *currency = line(u"tdbt_"_s + prefix + u"val"_s);
    if (line(u"tdbt_"_s + prefix + u"ot"_s)->text().isEmpty()) {
        // A cost without a description is no cost: the row is emptied in full.
        control<QCheckBox>(u"chkb_"_s + prefix + u"neisp"_s)->setChecked(false);
        line(u"tdbt_"_s + prefix + u"joppd_oznnpr"_s)->clear();
        line(u"tdbt_"_s + prefix + u"joppd_oznnio"_s)->clear();
        // The foreign amount is zeroed before the currency is cleared, because that clearing runs
        // otherCostCurrencyChanged, which recalculates the row and the totals. They should then
        // see zero, not the old cost.
        setNumber(u"tdbn_"_s + prefix + u"izv"_s, Decimal());
        setNumber(u"tdbn_"_s + prefix + u"tec"_s, Decimal());
        currency->clear();
        setNumber(u"tdbn_"_s + prefix + u"iz"_s, Decimal());
        return;
    }
    // A currency already chosen is kept together with its rate, so returning to the description
    // does not reset the row.
    if (!currency->text().isEmpty())
        return;
    // A new cost is in the home currency unless the user says otherwise.
    setNumber(u"tdbn_"_s + prefix + u"tec"_s, Decimal::fromInt(1));
    currency->setText(core::app().settings.DcfgVal);
    // The currency's own reaction does not run when the text stays the same (an empty home
    // currency), so the amount follows the new rate here as well.
    otherCostAmountOnly(r);
}

// Connects the two code inputs of a row, found from its stem: pnal_pt3 leads to
// tdbt_pnal_pt3joppd_oznnpr and tdbt_pnal_pt3joppd_oznnio. Each is checked when left and has its
// own list to pick from.
void pn_e_pn1::wireJoppdPair(const QString &stem)
{
    for (const bool receipt : {true, false}) {
        QLineEdit *input =
            line(u"tdbt_"_s + stem + (receipt ? u"joppd_oznnpr"_s : u"joppd_oznnio"_s));
        // The list's name also gives the table and its key field: JOPPDTNPR is read from that
        // table, sorted by JOPPDTNPR_SIF, and that field goes into the input.
        const QString list = receipt ? u"JOPPDTNPR"_s : u"JOPPDTNIO"_s;
        onLeave(input, [this, input, receipt] { joppdCodeLeft(input, receipt); });
        onDropDown(input, [input, list] {
            if (input->isEnabled())
                masterdata::pickCode(input, list, u"SELECT * FROM %1 ORDER BY %1_SIF"_s.arg(list),
                                     list + u"_SIF"_s);
        });
    }
}

void pn_e_pn1::joppdCodeLeft(QLineEdit *input, bool receipt)
{
    // The editor allows a line without codes; the wizard is where they are required. Taking
    // the focus back may switch pages, which leaves the input once more: that is not checked.
    if (input->text().isEmpty() || m_checkingCode)
        return;
    // Set before the message and the change of focus below, both of which can make the input lose
    // focus again, and put back on every way out of the method.
    const QScopedValueRollback checking(m_checkingCode, true);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const auto problem = JoppdCodeProblem(
        *db, receipt ? JoppdList::NonTaxableReceipt : JoppdList::PaymentMethod, input->text());
    // Two different outcomes: a check that could not be made is reported as a failure, while a
    // check that found the code wrong comes back as a text to show.
    if (!problem) {
        common::reportFailure(problem.failure(), u"JOPPD_provjera"_s, Module);
        return;
    }
    if (!problem.value())
        return;
    core::app().MessageService->MsgBox(*problem.value(), 48, core::programTitle());
    // The user is led back to the code, but the text stays as typed and the order itself is not
    // changed.
    if (input->isEnabled())
        focusControl(input);
}

} // namespace zorvu::travel
