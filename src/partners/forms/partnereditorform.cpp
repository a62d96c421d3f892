/*
 * Builds the dialog that adds, copies or edits one partner record with its accounts, delivery
 * addresses, vehicles and notes. The Stavka_ functions at the end first see that the sub-tables
 * exist, then run the dialog through the RecordEditor base, which calls back into clearInputs,
 * loadInputs, validate and the two store methods. Accounts and addresses are edited in temporary
 * record sets and written when the partner is saved, while vehicles and notes are opened straight
 * from their tables and only for a stored partner. Drop-downs carry no field name in the layout,
 * so their values are converted by hand on loading and on storing.
 */
#include "partnereditorform.h"

#include "bankaccountdialog.h"
#include "deliveryaddressdialog.h"
#include "partnernotedialog.h"
#include "partnervehicledialog.h"

#include <partners/engine/partnercodechange.h>

#include <ledger/engine/chartofaccounts.h>
#include <ledger/forms/ledgerlistwindow.h>

#include <masterdata/forms/registerlist.h>

#include <codelists/engine/sy_array.h>

#include <common/engine/shellexec.h>
#include <common/engine/userrights.h>
#include <common/forms/columntable.h>
#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/findtabbycaption.h>
#include <common/forms/numberinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/tabledef.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The message style deleteRow asks its question with; the answer is then compared with
// core::ResultYes.
constexpr int PartnerStyleQuestionInfo = 4 + 64;
// One key per tab page, in the same order as the TabPage entries of the layout below. tabKey()
// reads the key at the current tab index and applySettings() finds the waste tab by the position
// of OTPAD, which is index 10, so a page added, removed or moved in the layout needs the same
// change here. Otherwise the list buttons and the function keys would act on the wrong list.
const QStringList PartnerTabKeys{u"OSNOVNO"_s, u"DODATNO"_s, u"KONTAKTI"_s, u"RACUNI"_s,
                                 u"OTPREMA"_s, u"VOZILA"_s,  u"BILJESKE"_s, u"NAPOMENA"_s,
                                 u"WEB"_s,     u"ERACUN"_s,  u"OTPAD"_s};

// The captions over the groups of inputs, drawn in the title strip's colour.
const QStringList PartnerGroupCaptions{
    u"label_grp_adresa"_s,       u"label_grp_telefoni"_s, u"label_grp_racuni"_s,
    u"label_grp_registracija"_s, u"label_grp_internet"_s, u"label_grp_grupa"_s,
    u"label_grp_ugovor"_s,       u"label_grp_ostalo"_s,   u"label_grp_status"_s,
    u"label_grp_rejting"_s,      u"label_grp_krlimit"_s,  u"lbl_kontakti_dir"_s,
    u"lbl_kontakti_kom"_s,       u"lbl_kontakti_rac"_s,   u"lbl_kontakti_skl"_s,
    u"label_otpad_par"_s,        u"label_otpad_str"_s};

// Returns the layout and the record settings the base editor works from. Inputs with a `.field`
// are tied to that column; an input without one has to be cleared, loaded and stored by this
// class, as clearInputs, loadInputs and storeUnbound do for the drop-downs and the two contract
// numbers. The control names are looked up as plain text all through the code, so a renamed entry
// must be renamed there too. The two person-kind radio buttons and the four grids are missing here
// because the constructor and buildLists create them. The layout is static and is built once, on
// the first call.
common::RecordEditorSpec partnerEditorSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"podaci o partneru"_s, .left = 0, .top = 0, .width = 11600, .height = 480},
        {.kind = K::Label, .name = u"lbl_part_sif"_s, .caption = u"Šifra*:.........."_s, .left = 120, .top = 640, .width = 1500, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_part_sif"_s, .left = 1680, .top = 600, .width = 1500, .height = 315, .field = u"PART_SIF"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"label_part_sif_min_max"_s, .caption = u""_s, .left = 3300, .top = 640, .width = 1650, .height = 285},
        {.kind = K::Label, .name = u"lbl_part_sn"_s, .caption = u"Skraćeni naziv:.........."_s, .left = 5000, .top = 640, .width = 1550, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_part_sn"_s, .left = 6600, .top = 600, .width = 2400, .height = 315, .field = u"PART_SN"_s, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_sudreg_api"_s, .caption = u"Sudski registar..."_s, .left = 9200, .top = 560, .width = 2200, .height = 400},
        {.kind = K::Label, .name = u"lbl_part_naz"_s, .caption = u"Naziv*:.........."_s, .left = 120, .top = 1000, .width = 1500, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_part_naz"_s, .left = 1680, .top = 960, .width = 7000, .height = 315, .field = u"PART_NAZ"_s, .listOrder = 3},
        {.kind = K::CheckBox, .name = u"chkb_part_akt"_s, .caption = u"&Neaktivan"_s, .left = 9200, .top = 980, .width = 1800, .height = 285, .field = u"PART_AKT"_s},
        {.kind = K::Label, .name = u"lbl_part_opi"_s, .caption = u"Opis:.........."_s, .left = 120, .top = 1360, .width = 1500, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_part_opi"_s, .left = 1680, .top = 1320, .width = 7000, .height = 315, .field = u"PART_OPI"_s, .listOrder = 4},
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 1700, .width = 11360, .height = 6700},
        {.kind = K::TabPage, .name = u"tab_osnovno"_s, .caption = u"&Općenito"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"label_grp_adresa"_s, .caption = u"Adresa"_s, .left = 120, .top = 240, .width = 5500, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"label_grp_telefoni"_s, .caption = u"Telefoni"_s, .left = 120, .top = 1680, .width = 5500, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"label_grp_racuni"_s, .caption = u"Računi:"_s, .left = 120, .top = 3480, .width = 5500, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"lbl_part_uli"_s, .caption = u"Ulica i kbr:.........."_s, .left = 120, .top = 600, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_uli"_s, .left = 2080, .top = 560, .width = 3500, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_ULI"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_part_drz"_s, .caption = u"Drž/Ptt/Mjesto:.........."_s, .left = 120, .top = 960, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_drz"_s, .left = 2080, .top = 920, .width = 500, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_DRZ"_s, .listOrder = 6},
        {.kind = K::TextInput, .name = u"tdbt_part_ptt"_s, .left = 2640, .top = 920, .width = 700, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_PTT"_s, .listOrder = 7},
        {.kind = K::TextInput, .name = u"tdbt_part_mje"_s, .left = 3400, .top = 920, .width = 2180, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_MJE"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_part_ndrz"_s, .caption = u"Naziv države:.........."_s, .left = 120, .top = 1320, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_ndrz"_s, .left = 2080, .top = 1280, .width = 2400, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_NDRZ"_s, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_part_kos"_s, .caption = u"Kontakt osoba:.........."_s, .left = 120, .top = 2040, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_kos"_s, .left = 2080, .top = 2000, .width = 3500, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_KOS"_s, .listOrder = 10},
        {.kind = K::Label, .name = u"lbl_part_tel"_s, .caption = u"Telefon:.........."_s, .left = 120, .top = 2400, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_tel"_s, .left = 2080, .top = 2360, .width = 2400, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_TEL"_s, .listOrder = 11},
        {.kind = K::Label, .name = u"lbl_part_fax"_s, .caption = u"Fax:.........."_s, .left = 120, .top = 2760, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_fax"_s, .left = 2080, .top = 2720, .width = 2400, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_FAX"_s, .listOrder = 12},
        {.kind = K::Label, .name = u"lbl_part_gsm"_s, .caption = u"Gsm:.........."_s, .left = 120, .top = 3120, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_gsm"_s, .left = 2080, .top = 3080, .width = 2400, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_GSM"_s, .listOrder = 13},
        {.kind = K::Label, .name = u"lbl_part_ban"_s, .caption = u"Banka.........."_s, .left = 120, .top = 3840, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_ban"_s, .left = 2080, .top = 3800, .width = 3500, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_BAN"_s, .listOrder = 14},
        {.kind = K::Label, .name = u"lbl_part_zrn"_s, .caption = u"Žiro-račun:.........."_s, .left = 120, .top = 4200, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_zrn"_s, .left = 2080, .top = 4160, .width = 3000, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_ZRN"_s, .listOrder = 15},
        {.kind = K::Label, .name = u"lbl_part_iban"_s, .caption = u"IBAN:.........."_s, .left = 120, .top = 4560, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_iban"_s, .left = 2080, .top = 4520, .width = 3000, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_IBAN"_s, .listOrder = 16},
        {.kind = K::Label, .name = u"lbl_part_bic"_s, .caption = u"S.W.I.F.T./BIC:.........."_s, .left = 120, .top = 4920, .width = 1900, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_bic"_s, .left = 2080, .top = 4880, .width = 2000, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_BIC"_s, .listOrder = 17},
        {.kind = K::Label, .name = u"label_grp_registracija"_s, .caption = u"Registracija"_s, .left = 5800, .top = 240, .width = 5300, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"label_grp_internet"_s, .caption = u"Internet"_s, .left = 5800, .top = 2760, .width = 5300, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"label_grp_ostalo"_s, .caption = u"Ostalo"_s, .left = 5800, .top = 3840, .width = 5300, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"lbl_part_oib"_s, .caption = u"OIB*:.........."_s, .left = 5800, .top = 600, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_oib"_s, .left = 7860, .top = 560, .width = 1800, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_OIB"_s, .listOrder = 18},
        {.kind = K::Button, .name = u"cmdb_part_oib"_s, .caption = u"0..."_s, .left = 9720, .top = 560, .width = 600, .height = 315, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"lbl_part_mbr"_s, .caption = u"Matični broj:.........."_s, .left = 5800, .top = 960, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_mbr"_s, .left = 7860, .top = 920, .width = 2000, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_MBR"_s, .listOrder = 19},
        {.kind = K::Label, .name = u"lbl_part_pdvid"_s, .caption = u"PDV broj:.........."_s, .left = 5800, .top = 1320, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_pdvid"_s, .left = 7860, .top = 1280, .width = 2000, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_PDVID"_s, .listOrder = 20},
        {.kind = K::Button, .name = u"cmdb_part_pdvid"_s, .caption = u"VIES"_s, .left = 9920, .top = 1280, .width = 800, .height = 315, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"lbl_part_sdj"_s, .caption = u"Šifra djelatnosti:.........."_s, .left = 5800, .top = 1680, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_sdj"_s, .left = 7860, .top = 1640, .width = 1500, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_SDJ"_s, .listOrder = 21},
        {.kind = K::Label, .name = u"lbl_part_srb"_s, .caption = u"Sud.reg.broj:.........."_s, .left = 5800, .top = 2040, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_srb"_s, .left = 7860, .top = 2000, .width = 2400, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_SRB"_s, .listOrder = 22},
        {.kind = K::Label, .name = u"lbl_part_sud"_s, .caption = u"Naziv suda:.........."_s, .left = 5800, .top = 2400, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_sud"_s, .left = 7860, .top = 2360, .width = 3200, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_SUD"_s, .listOrder = 23},
        {.kind = K::Label, .name = u"lbl_part_ema"_s, .caption = u"E-mail:.........."_s, .left = 5800, .top = 3120, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_ema"_s, .left = 7860, .top = 3080, .width = 2700, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_EMA"_s, .listOrder = 24},
        {.kind = K::Button, .name = u"cmd_email"_s, .caption = u"@"_s, .left = 10620, .top = 3080, .width = 440, .height = 315, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"lbl_part_www"_s, .caption = u"Web adresa:.........."_s, .left = 5800, .top = 3480, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_www"_s, .left = 7860, .top = 3440, .width = 2700, .height = 315, .parent = u"tab_osnovno"_s, .field = u"PART_WWW"_s, .listOrder = 25},
        {.kind = K::Button, .name = u"cmd_www"_s, .caption = u"»"_s, .left = 10620, .top = 3440, .width = 440, .height = 315, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"lcbox_part_pfo"_s, .caption = u"Pravna/fizička osoba:"_s, .left = 5800, .top = 4200, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_pfo"_s, .left = 7860, .top = 4160, .width = 2400, .height = 315, .parent = u"tab_osnovno"_s, .listOrder = 26},
        {.kind = K::Label, .name = u"lcbox_part_vrs"_s, .caption = u"Vrsta partnera:"_s, .left = 5800, .top = 4560, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_vrs"_s, .left = 7860, .top = 4520, .width = 2400, .height = 315, .parent = u"tab_osnovno"_s, .listOrder = 27},
        {.kind = K::Label, .name = u"lcbox_part_vrn"_s, .caption = u"Vrsta računa:"_s, .left = 5800, .top = 4920, .width = 2000, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_vrn"_s, .left = 7860, .top = 4880, .width = 2400, .height = 315, .parent = u"tab_osnovno"_s, .listOrder = 28},
        {.kind = K::TabPage, .name = u"tab_dodatno"_s, .caption = u"&Dodatno"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"label_grp_grupa"_s, .caption = u"Grupa"_s, .left = 120, .top = 240, .width = 5400, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::Label, .name = u"label_grp_status"_s, .caption = u"Status"_s, .left = 120, .top = 1600, .width = 5400, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::Label, .name = u"label_grp_rejting"_s, .caption = u"Rejting"_s, .left = 120, .top = 2960, .width = 5400, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::Label, .name = u"label_grp_krlimit"_s, .caption = u"Kreditni limit"_s, .left = 120, .top = 3980, .width = 5400, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::Label, .name = u"label_grp_ugovor"_s, .caption = u"Ugovor"_s, .left = 120, .top = 5000, .width = 5400, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::Label, .name = u"lbl_part_gru"_s, .caption = u"Grupa partnera:.........."_s, .left = 120, .top = 580, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_gru"_s, .left = 2480, .top = 540, .width = 1500, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_GRU"_s, .listOrder = 29},
        {.kind = K::Label, .name = u"lbl_part_lin"_s, .caption = u"Šifra linije/terena:.........."_s, .left = 120, .top = 920, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_lin"_s, .left = 2480, .top = 880, .width = 800, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_LIN"_s, .listOrder = 30},
        {.kind = K::Label, .name = u"lbl_part_val"_s, .caption = u"Valuta:.........."_s, .left = 120, .top = 1260, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_val"_s, .left = 2480, .top = 1220, .width = 700, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_VAL"_s, .listOrder = 31},
        {.kind = K::Label, .name = u"lcbox_part_ista"_s, .caption = u"Status partnera:"_s, .left = 120, .top = 1940, .width = 2300, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_ista"_s, .left = 2480, .top = 1900, .width = 3000, .height = 315, .parent = u"tab_dodatno"_s, .listOrder = 32},
        {.kind = K::Label, .name = u"lbl_part_dsta"_s, .caption = u"Datum promjene statusa:.........."_s, .left = 120, .top = 2280, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::DateInput, .name = u"tdbd_part_dsta"_s, .left = 2480, .top = 2240, .width = 1400, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_DSTA"_s, .listOrder = 33},
        {.kind = K::Label, .name = u"lbl_part_nsta"_s, .caption = u"Napomena statusa:.........."_s, .left = 120, .top = 2620, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_nsta"_s, .left = 2480, .top = 2580, .width = 3000, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_NSTA"_s, .listOrder = 34},
        {.kind = K::Label, .name = u"lbl_part_irtg"_s, .caption = u"Rejting partnera:.........."_s, .left = 120, .top = 3300, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::NumberInput, .name = u"tdbn_part_irtg"_s, .left = 2480, .top = 3260, .width = 1000, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_IRTG"_s, .format = u"0"_s, .listOrder = 35},
        {.kind = K::Label, .name = u"lbl_part_drtg"_s, .caption = u"Datum promjene rejtinga:.........."_s, .left = 120, .top = 3640, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::DateInput, .name = u"tdbd_part_drtg"_s, .left = 2480, .top = 3600, .width = 1400, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_DRTG"_s, .listOrder = 36},
        {.kind = K::Label, .name = u"lbl_part_ikrl"_s, .caption = u"Kreditni limit:.........."_s, .left = 120, .top = 4320, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::NumberInput, .name = u"tdbn_part_ikrl"_s, .left = 2480, .top = 4280, .width = 1600, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_IKRL"_s, .format = u"2"_s, .listOrder = 37},
        {.kind = K::Label, .name = u"lbl_part_dkrl"_s, .caption = u"Datum promjene limita:.........."_s, .left = 120, .top = 4660, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::DateInput, .name = u"tdbd_part_dkrl"_s, .left = 2480, .top = 4620, .width = 1400, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_DKRL"_s, .listOrder = 38},
        {.kind = K::Label, .name = u"lbl_part_bugo"_s, .caption = u"Broj ugovora:.........."_s, .left = 120, .top = 5340, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_bugo"_s, .left = 2480, .top = 5300, .width = 3000, .height = 315, .parent = u"tab_dodatno"_s, .listOrder = 39},
        {.kind = K::Label, .name = u"lbl_part_bugo_add"_s, .caption = u"Broj ugovora (add):.........."_s, .left = 120, .top = 5680, .width = 2350, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_bugo_add"_s, .left = 2480, .top = 5640, .width = 3000, .height = 315, .parent = u"tab_dodatno"_s},
        {.kind = K::Button, .name = u"cmdb_part_bugo_addbugo"_s, .caption = u"..."_s, .left = 5540, .top = 5640, .width = 400, .height = 315, .parent = u"tab_dodatno"_s},
        {.kind = K::Label, .name = u"lbl_part_vpl"_s, .caption = u"Vrsta (način) plaćanja:.........."_s, .left = 5700, .top = 240, .width = 2200, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_vpl"_s, .left = 7960, .top = 200, .width = 1500, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_VPL"_s, .listOrder = 40},
        {.kind = K::Label, .name = u"lbl_part_opl"_s, .caption = u"Opis plaćanja:.........."_s, .left = 5700, .top = 600, .width = 2200, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_opl"_s, .left = 7960, .top = 560, .width = 3100, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_OPL"_s, .listOrder = 41},
        {.kind = K::Label, .name = u"lbl_part_bdan"_s, .caption = u"Broj dana za plaćanje:.........."_s, .left = 5700, .top = 960, .width = 2200, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::NumberInput, .name = u"tdbn_part_bdan"_s, .left = 7960, .top = 920, .width = 800, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_BDAN"_s, .format = u"0"_s, .listOrder = 42},
        {.kind = K::Label, .name = u"lcbox_part_rsustav"_s, .caption = u"Rabatni sustav:"_s, .left = 5700, .top = 1320, .width = 2200, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_rsustav"_s, .left = 7960, .top = 1280, .width = 3100, .height = 315, .parent = u"tab_dodatno"_s, .listOrder = 43},
        {.kind = K::Label, .name = u"lbl_part_orab"_s, .caption = u"Odobreni rabat kupcu:.........."_s, .left = 5700, .top = 1680, .width = 2200, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::NumberInput, .name = u"tdbn_part_orab"_s, .left = 7960, .top = 1640, .width = 1000, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_ORAB"_s, .format = u"2"_s, .listOrder = 44},
        {.kind = K::Label, .name = u"lcbox_part_rgru"_s, .caption = u"Rabatna grupa:"_s, .left = 5700, .top = 2040, .width = 2200, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_rgru"_s, .left = 7960, .top = 2000, .width = 1800, .height = 315, .parent = u"tab_dodatno"_s, .listOrder = 45},
        {.kind = K::Label, .name = u"lbl_part_lim"_s, .caption = u"Limit isporuke:.........."_s, .left = 5700, .top = 2400, .width = 2200, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::NumberInput, .name = u"tdbn_part_lim"_s, .left = 7960, .top = 2360, .width = 1400, .height = 315, .parent = u"tab_dodatno"_s, .field = u"PART_LIM"_s, .format = u"2"_s, .listOrder = 46},
        {.kind = K::Button, .name = u"cmdb_part_lim"_s, .caption = u"?"_s, .left = 9420, .top = 2360, .width = 400, .height = 315, .parent = u"tab_dodatno"_s},
        {.kind = K::Label, .name = u"lcbox_part_opz"_s, .caption = u"Obrazac OPZ:"_s, .left = 5700, .top = 2760, .width = 2200, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_opz"_s, .left = 7960, .top = 2720, .width = 3100, .height = 315, .parent = u"tab_dodatno"_s, .listOrder = 47},
        {.kind = K::CheckBox, .name = u"chkb_part_azr"_s, .caption = u"&Uključi automatsko zatvaranje računa u fin.knjigovodstvu:"_s, .left = 5700, .top = 3100, .width = 5500, .height = 285, .parent = u"tab_dodatno"_s, .field = u"PART_AZR"_s},
        {.kind = K::CheckBox, .name = u"chkb_part_nofak"_s, .caption = u"&Uključi nefakturiranje otpremnica:"_s, .left = 5700, .top = 3460, .width = 5500, .height = 285, .parent = u"tab_dodatno"_s, .field = u"PART_NOFAK"_s},
        {.kind = K::CheckBox, .name = u"chkb_part_kupgra"_s, .caption = u"&Ovo je skupna šifra partnera za kupac-građanin:"_s, .left = 5700, .top = 3820, .width = 5500, .height = 285, .parent = u"tab_dodatno"_s, .field = u"PART_KUPGRA"_s},
        {.kind = K::TabPage, .name = u"tab_kontakti"_s, .caption = u"&Kontakti"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_kontakti_kos"_s, .caption = u"Kontakt osoba"_s, .left = 1900, .top = 240, .width = 2900, .height = 285, .parent = u"tab_kontakti"_s},
        {.kind = K::Label, .name = u"lbl_kontakti_tel"_s, .caption = u"Telefon"_s, .left = 4900, .top = 240, .width = 1900, .height = 285, .parent = u"tab_kontakti"_s},
        {.kind = K::Label, .name = u"lbl_kontakti_fax"_s, .caption = u"Fax"_s, .left = 6900, .top = 240, .width = 1900, .height = 285, .parent = u"tab_kontakti"_s},
        {.kind = K::Label, .name = u"lbl_kontakti_ema"_s, .caption = u"E-mail"_s, .left = 8900, .top = 240, .width = 2200, .height = 285, .parent = u"tab_kontakti"_s},
        {.kind = K::Label, .name = u"lbl_kontakti_dir"_s, .caption = u"Direktor"_s, .left = 120, .top = 600, .width = 1700, .height = 285, .parent = u"tab_kontakti"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_dirkos"_s, .left = 1900, .top = 560, .width = 2900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_DIRKOS"_s, .listOrder = 48},
        {.kind = K::TextInput, .name = u"tdbt_part_dirtel"_s, .left = 4900, .top = 560, .width = 1900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_DIRTEL"_s, .listOrder = 49},
        {.kind = K::TextInput, .name = u"tdbt_part_dirfax"_s, .left = 6900, .top = 560, .width = 1900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_DIRFAX"_s, .listOrder = 50},
        {.kind = K::TextInput, .name = u"tdbt_part_direma"_s, .left = 8900, .top = 560, .width = 2200, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_DIREMA"_s, .listOrder = 51},
        {.kind = K::Label, .name = u"lbl_kontakti_kom"_s, .caption = u"Komercijala"_s, .left = 120, .top = 960, .width = 1700, .height = 285, .parent = u"tab_kontakti"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_komkos"_s, .left = 1900, .top = 920, .width = 2900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_KOMKOS"_s, .listOrder = 52},
        {.kind = K::TextInput, .name = u"tdbt_part_komtel"_s, .left = 4900, .top = 920, .width = 1900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_KOMTEL"_s, .listOrder = 53},
        {.kind = K::TextInput, .name = u"tdbt_part_komfax"_s, .left = 6900, .top = 920, .width = 1900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_KOMFAX"_s, .listOrder = 54},
        {.kind = K::TextInput, .name = u"tdbt_part_komema"_s, .left = 8900, .top = 920, .width = 2200, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_KOMEMA"_s, .listOrder = 55},
        {.kind = K::Label, .name = u"lbl_kontakti_rac"_s, .caption = u"Računovodstvo"_s, .left = 120, .top = 1320, .width = 1700, .height = 285, .parent = u"tab_kontakti"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_rackos"_s, .left = 1900, .top = 1280, .width = 2900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_RACKOS"_s, .listOrder = 56},
        {.kind = K::TextInput, .name = u"tdbt_part_ractel"_s, .left = 4900, .top = 1280, .width = 1900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_RACTEL"_s, .listOrder = 57},
        {.kind = K::TextInput, .name = u"tdbt_part_racfax"_s, .left = 6900, .top = 1280, .width = 1900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_RACFAX"_s, .listOrder = 58},
        {.kind = K::TextInput, .name = u"tdbt_part_racema"_s, .left = 8900, .top = 1280, .width = 2200, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_RACEMA"_s, .listOrder = 59},
        {.kind = K::Label, .name = u"lbl_kontakti_skl"_s, .caption = u"Skladište"_s, .left = 120, .top = 1680, .width = 1700, .height = 285, .parent = u"tab_kontakti"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_sklkos"_s, .left = 1900, .top = 1640, .width = 2900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_SKLKOS"_s, .listOrder = 60},
        {.kind = K::TextInput, .name = u"tdbt_part_skltel"_s, .left = 4900, .top = 1640, .width = 1900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_SKLTEL"_s, .listOrder = 61},
        {.kind = K::TextInput, .name = u"tdbt_part_sklfax"_s, .left = 6900, .top = 1640, .width = 1900, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_SKLFAX"_s, .listOrder = 62},
        {.kind = K::TextInput, .name = u"tdbt_part_sklema"_s, .left = 8900, .top = 1640, .width = 2200, .height = 315, .parent = u"tab_kontakti"_s, .field = u"PART_SKLEMA"_s, .listOrder = 63},
        {.kind = K::TabPage, .name = u"tab_racuni"_s, .caption = u"&Računi"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::Button, .name = u"cmdb_zrn_poz_add"_s, .caption = u"&Dodaj [F9]"_s, .left = 9500, .top = 120, .width = 1600, .height = 400, .parent = u"tab_racuni"_s},
        {.kind = K::Button, .name = u"cmdb_zrn_poz_edit"_s, .caption = u"&Ispravi [F4]"_s, .left = 9500, .top = 600, .width = 1600, .height = 400, .parent = u"tab_racuni"_s},
        {.kind = K::Button, .name = u"cmdb_zrn_poz_del"_s, .caption = u"&Obriši [F8]"_s, .left = 9500, .top = 1080, .width = 1600, .height = 400, .parent = u"tab_racuni"_s},
        {.kind = K::TabPage, .name = u"tab_otprema"_s, .caption = u"&Primatelji"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::Button, .name = u"cmdb_aot_poz_add"_s, .caption = u"&Dodaj [F9]"_s, .left = 9500, .top = 120, .width = 1600, .height = 400, .parent = u"tab_otprema"_s},
        {.kind = K::Button, .name = u"cmdb_aot_poz_edit"_s, .caption = u"&Ispravi [F4]"_s, .left = 9500, .top = 600, .width = 1600, .height = 400, .parent = u"tab_otprema"_s},
        {.kind = K::Button, .name = u"cmdb_aot_poz_del"_s, .caption = u"&Obriši [F8]"_s, .left = 9500, .top = 1080, .width = 1600, .height = 400, .parent = u"tab_otprema"_s},
        {.kind = K::TabPage, .name = u"tab_vozila"_s, .caption = u"&Vozila"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::Button, .name = u"cmdb_vozila_poz_add"_s, .caption = u"&Dodaj [F9]"_s, .left = 9500, .top = 120, .width = 1600, .height = 400, .parent = u"tab_vozila"_s},
        {.kind = K::Button, .name = u"cmdb_vozila_poz_edit"_s, .caption = u"&Ispravi [F4]"_s, .left = 9500, .top = 600, .width = 1600, .height = 400, .parent = u"tab_vozila"_s},
        {.kind = K::Button, .name = u"cmdb_vozila_poz_del"_s, .caption = u"&Obriši [F8]"_s, .left = 9500, .top = 1080, .width = 1600, .height = 400, .parent = u"tab_vozila"_s},
        {.kind = K::TabPage, .name = u"tab_biljeske"_s, .caption = u"&Bilješke"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::Button, .name = u"cmdb_bilj_poz_add"_s, .caption = u"&Dodaj [F9]"_s, .left = 9500, .top = 120, .width = 1600, .height = 400, .parent = u"tab_biljeske"_s},
        {.kind = K::Button, .name = u"cmdb_bilj_poz_edit"_s, .caption = u"&Ispravi [F4]"_s, .left = 9500, .top = 600, .width = 1600, .height = 400, .parent = u"tab_biljeske"_s},
        {.kind = K::Button, .name = u"cmdb_bilj_poz_del"_s, .caption = u"&Obriši [F8]"_s, .left = 9500, .top = 1080, .width = 1600, .height = 400, .parent = u"tab_biljeske"_s},
        {.kind = K::TabPage, .name = u"tab_napomena"_s, .caption = u"&Napomene"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_part_txt"_s, .caption = u"Napomena"_s, .left = 120, .top = 200, .width = 2000, .height = 285, .parent = u"tab_napomena"_s},
        {.kind = K::MemoInput, .name = u"tdbt_part_txt"_s, .left = 120, .top = 500, .width = 10900, .height = 2400, .parent = u"tab_napomena"_s, .field = u"PART_TXT"_s},
        {.kind = K::CheckBox, .name = u"chkb_part_ractxt"_s, .caption = u"Ispis poruke na računu:"_s, .left = 120, .top = 3120, .width = 2700, .height = 285, .parent = u"tab_napomena"_s, .field = u"PART_RACTXT"_s},
        {.kind = K::Label, .name = u"lbl_part_ractxtsif"_s, .caption = u"Šifra poruke:.........."_s, .left = 3000, .top = 3120, .width = 1400, .height = 285, .parent = u"tab_napomena"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_ractxtsif"_s, .left = 4450, .top = 3080, .width = 1500, .height = 315, .parent = u"tab_napomena"_s, .field = u"PART_RACTXTSIF"_s},
        {.kind = K::CheckBox, .name = u"chkb_part_racdug"_s, .caption = u"Ispis duga na računu:"_s, .left = 120, .top = 3520, .width = 2700, .height = 285, .parent = u"tab_napomena"_s, .field = u"PART_RACDUG"_s},
        {.kind = K::Label, .name = u"lcbox_part_racdugtip"_s, .caption = u"Vrsta duga:"_s, .left = 3000, .top = 3520, .width = 1400, .height = 285, .parent = u"tab_napomena"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_racdugtip"_s, .left = 4450, .top = 3480, .width = 2400, .height = 315, .parent = u"tab_napomena"_s},
        {.kind = K::Label, .name = u"lcbox_part_racdugkon"_s, .caption = u"Konto:"_s, .left = 7000, .top = 3520, .width = 800, .height = 285, .parent = u"tab_napomena"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_racdugkon"_s, .left = 7850, .top = 3480, .width = 2000, .height = 315, .parent = u"tab_napomena"_s},
        {.kind = K::CheckBox, .name = u"chkb_part_rackatbroj"_s, .caption = u"Uključi ispis kat. broja:"_s, .left = 120, .top = 3920, .width = 3000, .height = 285, .parent = u"tab_napomena"_s, .field = u"PART_RACKATBROJ"_s},
        {.kind = K::TabPage, .name = u"tab_web"_s, .caption = u"&Web"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::CheckBox, .name = u"chkb_part_web"_s, .caption = u"Uključi web prijavu:"_s, .left = 120, .top = 220, .width = 3000, .height = 285, .parent = u"tab_web"_s, .field = u"PART_WEB"_s},
        {.kind = K::Label, .name = u"lbl_part_weblog"_s, .caption = u"Korisničko ime.........."_s, .left = 120, .top = 600, .width = 2000, .height = 285, .parent = u"tab_web"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_weblog"_s, .left = 2200, .top = 560, .width = 3000, .height = 315, .parent = u"tab_web"_s, .field = u"PART_WEBLOG"_s, .listOrder = 64},
        {.kind = K::Label, .name = u"lbl_part_webpas"_s, .caption = u"Lozinka.........."_s, .left = 120, .top = 960, .width = 2000, .height = 285, .parent = u"tab_web"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_webpas"_s, .left = 2200, .top = 920, .width = 3000, .height = 315, .parent = u"tab_web"_s, .field = u"PART_WEBPAS"_s, .listOrder = 65},
        {.kind = K::Label, .name = u"lcbox_part_webtip"_s, .caption = u"Tip partnera"_s, .left = 120, .top = 1320, .width = 2000, .height = 285, .parent = u"tab_web"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_webtip"_s, .left = 2200, .top = 1280, .width = 3000, .height = 315, .parent = u"tab_web"_s, .listOrder = 66},
        {.kind = K::Label, .name = u"lbl_part_webid"_s, .caption = u"Web ID:.........."_s, .left = 120, .top = 1680, .width = 2000, .height = 285, .parent = u"tab_web"_s},
        {.kind = K::NumberInput, .name = u"tdbn_part_webid"_s, .left = 2200, .top = 1640, .width = 1400, .height = 315, .parent = u"tab_web"_s, .field = u"PART_WEBID"_s, .format = u"0"_s},
        {.kind = K::TabPage, .name = u"tab_eracun"_s, .caption = u"&e-Račun"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::CheckBox, .name = u"chkb_part_eracun"_s, .caption = u"Uključi slanje e-računa:"_s, .left = 120, .top = 220, .width = 3000, .height = 285, .parent = u"tab_eracun"_s, .field = u"PART_ERACUN"_s},
        {.kind = K::Label, .name = u"lbl_part_eracunemail"_s, .caption = u"E-mail adresa primatelja:.........."_s, .left = 120, .top = 600, .width = 3000, .height = 285, .parent = u"tab_eracun"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_eracunemail"_s, .left = 3200, .top = 560, .width = 4000, .height = 315, .parent = u"tab_eracun"_s, .field = u"PART_ERACUNEMAIL"_s, .listOrder = 67},
        {.kind = K::Label, .name = u"lbl_part_eracunpj"_s, .caption = u"ID poslovne jedinice:.........."_s, .left = 120, .top = 960, .width = 3000, .height = 285, .parent = u"tab_eracun"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_eracunpj"_s, .left = 3200, .top = 920, .width = 2000, .height = 315, .parent = u"tab_eracun"_s, .field = u"PART_ERACUNPJ"_s, .listOrder = 68},
        {.kind = K::Label, .name = u"lbl_part_eracunpj_nap"_s, .caption = u"- unosi se samo za partnere koji imaju definiranu poslovnu jedinicu."_s, .left = 3200, .top = 1320, .width = 7900, .height = 285, .parent = u"tab_eracun"_s},
        {.kind = K::Label, .name = u"lbl_part_eracungln"_s, .caption = u"GLN (Global Location Number).........."_s, .left = 120, .top = 1680, .width = 3000, .height = 285, .parent = u"tab_eracun"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_eracungln"_s, .left = 3200, .top = 1640, .width = 2000, .height = 315, .parent = u"tab_eracun"_s, .field = u"PART_ERACUNGLN"_s, .listOrder = 69},
        {.kind = K::Label, .name = u"lbl_part_eracungln_nap"_s, .caption = u"- unosi se samo za partnere koji za identifikaciju umjesto OIB-a koriste GLN."_s, .left = 3200, .top = 2040, .width = 7900, .height = 285, .parent = u"tab_eracun"_s},
        {.kind = K::Label, .name = u"lbl_part_eracunskur"_s, .caption = u"Predložak knjiženja (U-R):.........."_s, .left = 120, .top = 2400, .width = 3000, .height = 285, .parent = u"tab_eracun"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_eracunskur"_s, .left = 3200, .top = 2360, .width = 2000, .height = 315, .parent = u"tab_eracun"_s, .field = u"PART_ERACUNSKUR"_s, .listOrder = 70},
        {.kind = K::TextBox, .name = u"tdbt_part_eracunskur_naz"_s, .left = 5300, .top = 2360, .width = 5700, .height = 315, .parent = u"tab_eracun"_s, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_part_eracunskir"_s, .caption = u"Predložak knjiženja (I-R):.........."_s, .left = 120, .top = 2760, .width = 3000, .height = 285, .parent = u"tab_eracun"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_eracunskir"_s, .left = 3200, .top = 2720, .width = 2000, .height = 315, .parent = u"tab_eracun"_s, .field = u"PART_ERACUNSKIR"_s, .listOrder = 71},
        {.kind = K::TextBox, .name = u"tdbt_part_eracunskir_naz"_s, .left = 5300, .top = 2720, .width = 5700, .height = 315, .parent = u"tab_eracun"_s, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_part_eracun_ams_check"_s, .caption = u"AMS (adresar metapodatkovnih servisa)"_s, .left = 120, .top = 3200, .width = 5200, .height = 400, .parent = u"tab_eracun"_s},
        {.kind = K::Button, .name = u"cmdb_part_eracun_getsubjectinformation"_s, .caption = u"MPS (metapodatkovni servis)"_s, .left = 5400, .top = 3200, .width = 5600, .height = 400, .parent = u"tab_eracun"_s},
        {.kind = K::Button, .name = u"cmdb_eracun_javniregistarservisa"_s, .caption = u"Javni registar servisa"_s, .left = 120, .top = 3700, .width = 10880, .height = 400, .parent = u"tab_eracun"_s},
        {.kind = K::TabPage, .name = u"tab_otpad"_s, .caption = u"&Otpad"_s, .left = 0, .top = 0, .width = 0, .height = 0, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"label_otpad_par"_s, .caption = u"Pravna osoba"_s, .left = 120, .top = 600, .width = 5500, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::Label, .name = u"lcbox_part_otpad_poobrt"_s, .caption = u"Pravna osoba/Obrt:"_s, .left = 120, .top = 960, .width = 2600, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::ComboBox, .name = u"cbox_part_otpad_poobrt"_s, .left = 2800, .top = 920, .width = 2000, .height = 315, .parent = u"tab_otpad"_s, .listOrder = 72},
        {.kind = K::Label, .name = u"lbl_part_otpad_vdj"_s, .caption = u"eOnto vrsta djelatnosti:.........."_s, .left = 120, .top = 1320, .width = 2600, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::NumberInput, .name = u"tdbn_part_otpad_vdj"_s, .left = 2800, .top = 1280, .width = 800, .height = 315, .parent = u"tab_otpad"_s, .field = u"PART_OTPAD_VDJ"_s, .format = u"0"_s, .listOrder = 73},
        {.kind = K::Label, .name = u"label_part_otpad_nvdj"_s, .caption = u""_s, .left = 3700, .top = 1320, .width = 7300, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::Label, .name = u"lbl_part_otpad_nkd"_s, .caption = u"eOnto NKD razred:.........."_s, .left = 120, .top = 1680, .width = 2600, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_otpad_nkd"_s, .left = 2800, .top = 1640, .width = 1200, .height = 315, .parent = u"tab_otpad"_s, .field = u"PART_OTPAD_NKD"_s, .listOrder = 74},
        {.kind = K::Label, .name = u"label_part_otpad_nnkd"_s, .caption = u""_s, .left = 4100, .top = 1680, .width = 6900, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::Label, .name = u"lbl_part_otpad_ovl"_s, .caption = u"eOnto ovlast:.........."_s, .left = 120, .top = 2040, .width = 2600, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_otpad_ovl"_s, .left = 2800, .top = 2000, .width = 3000, .height = 315, .parent = u"tab_otpad"_s, .field = u"PART_OTPAD_OVL"_s, .listOrder = 75},
        {.kind = K::Label, .name = u"lbl_part_otpad_oos"_s, .caption = u"eOnto odgovorna osoba:.........."_s, .left = 120, .top = 2400, .width = 2600, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_otpad_oos"_s, .left = 2800, .top = 2360, .width = 3000, .height = 315, .parent = u"tab_otpad"_s, .field = u"PART_OTPAD_OOS"_s, .listOrder = 76},
        {.kind = K::Label, .name = u"lbl_part_otpad_kos"_s, .caption = u"eOnto kontakt osoba:.........."_s, .left = 120, .top = 2760, .width = 2600, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_otpad_kos"_s, .left = 2800, .top = 2720, .width = 3000, .height = 315, .parent = u"tab_otpad"_s, .field = u"PART_OTPAD_KOS"_s, .listOrder = 77},
        {.kind = K::Label, .name = u"lbl_part_otpad_kpo"_s, .caption = u"eOnto kontakt podaci:.........."_s, .left = 120, .top = 3120, .width = 2600, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_otpad_kpo"_s, .left = 2800, .top = 3080, .width = 3000, .height = 315, .parent = u"tab_otpad"_s, .field = u"PART_OTPAD_KPO"_s, .listOrder = 78},
        {.kind = K::CheckBox, .name = u"chkb_part_otpad_eonto_aktivan"_s, .caption = u"&eOnto aktivnost:"_s, .left = 120, .top = 3460, .width = 3000, .height = 285, .parent = u"tab_otpad"_s, .field = u"PART_OTPAD_EONTO_AKTIVAN"_s},
        {.kind = K::Button, .name = u"cmdb_part_orpad_eonto"_s, .caption = u"eOnto provjera"_s, .left = 3300, .top = 3420, .width = 2000, .height = 360, .parent = u"tab_otpad"_s},
        {.kind = K::Label, .name = u"label_otpad_str"_s, .caption = u"Fizička osoba"_s, .left = 120, .top = 3840, .width = 5500, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::Label, .name = u"lbl_part_otpad_joppd"_s, .caption = u"Podaci za JOPPD obrazac"_s, .left = 120, .top = 4200, .width = 5000, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::Label, .name = u"lbl_part_otpad_boi"_s, .caption = u"Broj osobne iskaznice:.........."_s, .left = 120, .top = 4560, .width = 2600, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_otpad_boi"_s, .left = 2800, .top = 4520, .width = 2000, .height = 315, .parent = u"tab_otpad"_s, .field = u"PART_OTPAD_BOI"_s, .listOrder = 79},
        {.kind = K::Label, .name = u"lbl_part_otpad_drod"_s, .caption = u"Datum rodjenja:.........."_s, .left = 120, .top = 4920, .width = 2600, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::DateInput, .name = u"tdbd_part_otpad_drod"_s, .left = 2800, .top = 4880, .width = 1400, .height = 315, .parent = u"tab_otpad"_s, .field = u"PART_OTPAD_DROD"_s, .listOrder = 80},
        {.kind = K::Label, .name = u"lbl_part_otpad_opcpre"_s, .caption = u"Općina/grad prebivališta:.........."_s, .left = 120, .top = 5280, .width = 2600, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::TextInput, .name = u"tdbt_part_otpad_opcpre"_s, .left = 2800, .top = 5240, .width = 700, .height = 315, .parent = u"tab_otpad"_s, .field = u"PART_OTPAD_OPCPRE"_s, .listOrder = 81},
        {.kind = K::Label, .name = u"label_part_otpad_nopcpre"_s, .caption = u""_s, .left = 3600, .top = 5280, .width = 7400, .height = 285, .parent = u"tab_otpad"_s},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 8500, .top = 8550, .width = 1370, .height = 450, .listOrder = 82},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 9930, .top = 8550, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_part1"_s,
        .widthTwips = 11600,
        .heightTwips = 9200,
        .layout = layout,
        .module = u"200103"_s,
        .table = u"PART"_s,
        .keyField = u"PART_SIF"_s,
        .keyWidth = 10,
        .duplicateMessage = u"Partner s istom šifrom postoji u evidenciji!"_s,
        .userField = u"PART_USR"_s,
        .stampField = u"PART_TIMESTAMP"_s,
        .oneTransaction = true,
        .addCaption = u"Dodavanje partnera..."_s,
        .editCaption = u"Ispravak partnera..."_s,
    };
}

// Turns a code list array into drop-down texts, row by row in the array's own order. The position
// in the drop-down is therefore the row counted from the lower bound: with bounds 0 to 2, row 2
// becomes position 2. Several columns store that position itself, so the order of the array must
// not be disturbed on the way.
QStringList partnerArrayItems(const codelists::CodeListArray &array)
{
    // The upper bound is inclusive, hence `<=`; an array whose upper bound lies under its lower
    // bound gives an empty list.
    QStringList items;
    for (int row = array.lowerBound(1); row <= array.upperBound(1); ++row)
        items << array.text(row);
    return items;
}

// The position of the partner list's kind filter while the list is open (a filter without a
// choice counts as its first item, all kinds); -1 when the list is not open.
int partnerListKindFilter()
{
    // The list window is found by the object names of the filter and of its window, not through a
    // pointer, so the editor also works when it is opened from elsewhere. The window name is
    // checked as well because another window may hold a drop-down with the same name. A filter at
    // position 2 gives 2, and one at -1 gives 0.
    for (QWidget *w : QApplication::allWidgets()) {
        auto *combo = qobject_cast<QComboBox *>(w);
        if (combo && combo->objectName() == u"cbox_krit_vrs"_s &&
            combo->window()->objectName() == u"mp_e_part0"_s)
            return std::max(combo->currentIndex(), 0);
    }
    // Kept apart from 0, because clearInputs preselects a partner kind only when the result is not
    // negative.
    return -1;
}

// The partner's sub-tables, made where a company lacks them (the picker opens the editor
// without the partner list, which makes them otherwise).
bool partnerEditorTables()
{
    // The Stavka_ functions stop before an editor is created when this gives false, since the
    // account, address, vehicle and note lists rely on their tables.
    return masterdata::ensureMemberTables(
        {u"TABLE103"_s, u"TABLE118"_s, u"TABLE131"_s, u"TABLE138"_s, u"TABLE167"_s});
}

// The company database, or null when the application services are not running. The methods that
// use it test for null first and then either skip the database part or, in validate(), refuse the
// save.
core::SyLibClsDataBase *partnerDatabase()
{
    return core::AppServices::exists() ? common::sy_util::OpenCompanyDatabase() : nullptr;
}

} // namespace

// Completes the controls the base has already built from the layout, then fills, adjusts and
// connects them. The order of the calls at the end matters, and m_tabs has to be set before them
// because applySettings() hides a tab through it.
mp_e_part1::mp_e_part1(QWidget *parent)
    : RecordEditor(partnerEditorSpec(), parent)
{
    m_tabs = control<QTabWidget>(u"TabOne1"_s);
    QWidget *wastePage = control(u"tab_otpad"_s);
    // Both radio buttons get the waste page as their parent. Qt makes radio buttons with the same
    // parent exclusive, so checking one unchecks the other without a button group; choosePerson()
    // has to lift that when it clears both.
    m_legal = new QRadioButton(u"&1-Pravna osoba"_s, wastePage);
    m_legal->setObjectName(u"obtn_part_otpad_parstr_par"_s);
    m_natural = new QRadioButton(u"&2-Fizička osoba"_s, wastePage);
    m_natural->setObjectName(u"obtn_part_otpad_parstr_str"_s);
    // These two are not in the layout, so their places are given here in twips and scaled the way
    // the dialog is: both at top 200, one starting at 120 and the other at 2800, which leaves 80
    // twips between them.
    m_legal->setGeometry(core::scaledTwips(this, 120), core::scaledTwips(this, 200),
                         core::scaledTwips(this, 2600), core::scaledTwips(this, 285));
    m_natural->setGeometry(core::scaledTwips(this, 2800), core::scaledTwips(this, 200),
                           core::scaledTwips(this, 2600), core::scaledTwips(this, 285));
    // Each name in the list must exist in the layout, as the result of control() is used without a
    // test. The palette is copied, changed in one colour and set back, so the other colours of the
    // caption stay as they were.
    for (const QString &name : PartnerGroupCaptions) {
        QWidget *caption = control(name);
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, QColor(128, 128, 255));
        caption->setPalette(palette);
    }
    // The VAT-number check acts only on the button the layout marks for it.
    control(u"cmdb_part_pdvid"_s)->setProperty("tag", u"vies-provjera"_s);
    // The web password is shown as dots while it is typed; the text read from the input is still
    // the real one.
    control<QLineEdit>(u"tdbt_part_webpas"_s)->setEchoMode(QLineEdit::Password);
    // With click focus only, the Tab key passes over the web and mail buttons and goes from one
    // input to the next.
    for (const QString &name : {u"cmd_www"_s, u"cmd_email"_s})
        control(name)->setFocusPolicy(Qt::ClickFocus);
    // The drop-downs are filled before wireRules() connects their signals, so filling them sets
    // off no rule. The grids must exist before applySettings(), which hides a column of the
    // account grid.
    fillCombos();
    buildLists();
    applySettings();
    wireRules();
    wireLookups();
}

// Gives the drop-downs their fixed texts once per dialog. The debt account list is left out
// because it comes from the chart of accounts and is filled again by each clearInputs().
void mp_e_part1::fillCombos()
{
    // Qt selects the first item when texts are added to an empty drop-down, so after this each one
    // stands at position 0. clearInputs() later moves those that should start without a choice to
    // -1.
    const auto fill = [this](const QString &name, const QStringList &items) {
        auto *combo = control<QComboBox>(name);
        combo->clear();
        combo->addItems(items);
    };
    using namespace codelists::sy_array;
    // Here the position matters more than the text. Kind, VAT status and OPZ mode are stored as
    // the bare position, and the person kind is taken as 0 for a legal and 1 for a natural person
    // in wireRules() and choosePerson().
    fill(u"cbox_part_pfo"_s, partnerArrayItems(PersonKindList()));
    fill(u"cbox_part_vrs"_s, partnerArrayItems(PartnerKindList()));
    fill(u"cbox_part_vrn"_s, partnerArrayItems(VatStatusList()));
    fill(u"cbox_part_opz"_s, partnerArrayItems(OpzDisplayModeList()));
    fill(u"cbox_part_rgru"_s, partnerArrayItems(DiscountGroupList()));
    fill(u"cbox_part_ista"_s, partnerArrayItems(PartnerStatusList()));
    // These three lists are written out here and not taken from an array. The web type is stored
    // through its text and the other two through their position, with the conversions in
    // webTypeValue, debtKindValue and craftValue, so a changed text or order has to agree with
    // those functions.
    fill(u"cbox_part_webtip"_s, {u"M-Maloprodajni kupac"_s, u"V-Veloprodajni kupac"_s});
    fill(u"cbox_part_otpad_poobrt"_s, {u"1-Pravna osoba"_s, u"2-Obrt"_s});
    fill(u"cbox_part_racdugtip"_s, {u"1 - Dospjeli dug"_s, u"2 - Otvoreni dug"_s});
    // The digit in front is one more than the position: "2 - sustav rabatnih grupa" sits at
    // position 1, and that is the position enableDiscountInputs() tests for when it opens the
    // discount group.
    QStringList systems{u"1 - sustav rabatne stope"_s,    u"2 - sustav rabatnih grupa"_s,
                        u"3 - sustav posebnog cjenika"_s, u"4 - sustav posebnih cijena"_s,
                        u"5 - sustav posebnih rabata"_s,  u"6 - sustav posebnih cijena i rabata"_s};
    // The seventh system is offered for one value of the setting only. It must stay last, so that
    // the positions of the first six are the same in every company.
    if (core::AppServices::exists() && core::app().settings.DcfgKor == 13)
        systems << u"7 - sustav posebnog cjenika za grupu partnera"_s;
    fill(u"cbox_part_rsustav"_s, systems);
}

// Fits the dialog to the company's settings. It runs once, from the constructor, and does nothing
// without the application services, in which case the layout's own state remains.
void mp_e_part1::applySettings()
{
    if (!core::AppServices::exists())
        return;
    const core::CompanySettings &s = core::app().settings;
    // For this country setting the OIB and the VAT number are disabled and hidden, and the
    // registration number takes the place of the OIB.
    if (s.DcfgDrz == 2) {
        for (const QString &name :
             {u"tdbt_part_oib"_s, u"lbl_part_oib"_s, u"tdbt_part_pdvid"_s, u"lbl_part_pdvid"_s}) {
            control(name)->setEnabled(false);
            control(name)->hide();
        }
        control<QLabel>(u"lbl_part_mbr"_s)->setText(u"Matični broj/JIB:.........."_s);
        // Label and input are moved to the positions of the hidden OIB pair. This works because
        // the controls share one parent, the general page, so their positions are measured from
        // the same corner. On the layout's scale the row goes from top 960 up to top 600.
        control(u"lbl_part_mbr"_s)->move(control(u"lbl_part_oib"_s)->pos());
        control(u"tdbt_part_mbr"_s)->move(control(u"tdbt_part_oib"_s)->pos());
    }
    // The short name is shown only when the setting is 1; otherwise its label and input are both
    // disabled and hidden.
    if (s.DcfgTrgParSn != 1) {
        for (const QString &name : {u"tdbt_part_sn"_s, u"lbl_part_sn"_s}) {
            control(name)->setEnabled(false);
            control(name)->hide();
        }
    }
    // Any value other than 1 leaves the delivery limit and its button visible but disabled, so a
    // stored limit can still be read.
    for (const QString &name : {u"tdbn_part_lim"_s, u"cmdb_part_lim"_s})
        control(name)->setEnabled(s.DcfgTrgParLim == 1);
    // Only the label changes here. The input still reads and writes PART_SRB, so the same column
    // holds a card number in such a company.
    if (s.ScfgTrgpesticidi == 1)
        control<QLabel>(u"lbl_part_srb"_s)->setText(u"Broj iskaznice:.........."_s);
    // The tab index is derived from the key list, which gives 10, so this line follows along when
    // pages are added in front of the waste page. The tab is hidden and not removed, which keeps
    // the indexes of the other tabs and the controls on the page usable; storeUnbound() reads them
    // in any case.
    const int wasteTab = int(PartnerTabKeys.indexOf(u"OTPAD"_s));
    m_tabs->setTabVisible(wasteTab, s.ScfgTrgotpad == 1);
    m_tabs->setTabEnabled(wasteTab, s.ScfgTrgotpad == 1);
    // The allowed range is shown as soon as one of the limits is set. With 1000 and 1999 the label
    // ends in "1000-1999"; with only the lower limit it ends in "1000-". This is a hint for the
    // user, while the check itself belongs to the save.
    const QString lower = s.DcfgTrgMinsifpar.trimmed();
    const QString upper = s.DcfgTrgMaxsifpar.trimmed();
    if (!lower.isEmpty() || !upper.isEmpty())
        control<QLabel>(u"label_part_sif_min_max"_s)
            ->setText(u"Dozvoljene šifre partnera:"_s + lower + u'-' + upper);
    // Column 1 is the account number, DZRN_ZRN, as buildLists() orders the columns: bank, account,
    // IBAN. Changing that order there would hide another column here. The columns are copied,
    // changed and set back as a whole.
    if (s.DcfgNzpIban == 1) {
        QList<common::DataGridColumn> columns = m_accountGrid->columns();
        columns[1].visible = false;
        m_accountGrid->setColumns(columns);
    }
}

// Connects the controls with the rules between them, the buttons and the keys. Signals of check
// boxes and drop-downs come only when a value really changes, which is why clearInputs() and
// loadInputs() also call the enable methods themselves.
void mp_e_part1::wireRules()
{
    connect(control<QCheckBox>(u"chkb_part_ractxt"_s), &QCheckBox::toggled, this,
            &mp_e_part1::enableMessageCode);
    connect(control<QCheckBox>(u"chkb_part_racdug"_s), &QCheckBox::toggled, this,
            &mp_e_part1::enableDebtPrint);
    connect(control<QCheckBox>(u"chkb_part_web"_s), &QCheckBox::toggled, this,
            &mp_e_part1::enableWebLogin);
    connect(control<QCheckBox>(u"chkb_part_eracun"_s), &QCheckBox::toggled, this,
            &mp_e_part1::enableEInvoice);
    connect(control<QComboBox>(u"cbox_part_rsustav"_s), &QComboBox::currentIndexChanged, this,
            &mp_e_part1::enableDiscountInputs);
    // Keeps the radio buttons of the waste page in step with the person kind on the general page.
    // Position -1, no choice, leaves the buttons as they are.
    connect(control<QComboBox>(u"cbox_part_pfo"_s), &QComboBox::currentIndexChanged, this,
            [this](int position) {
                if (position == 0)
                    m_legal->setChecked(true);
                else if (position == 1)
                    m_natural->setChecked(true);
            });
    // The way back from the radio buttons to the person kind. The two directions do not chase each
    // other: choosing position 1 checks the natural person, this then sets position 1 again, and
    // Qt sends no signal for an unchanged index. Both buttons are connected because either one can
    // be the one that is clicked.
    const auto personChosen = [this] {
        control<QComboBox>(u"cbox_part_pfo"_s)->setCurrentIndex(m_natural->isChecked() ? 1 : 0);
    };
    connect(m_legal, &QRadioButton::toggled, this, personChosen);
    connect(m_natural, &QRadioButton::toggled, this, personChosen);
    connect(control<QPushButton>(u"cmd_www"_s), &QPushButton::clicked, this, &mp_e_part1::cmd_www);
    connect(control<QPushButton>(u"cmd_email"_s), &QPushButton::clicked, this,
            &mp_e_part1::cmd_email);
    // Codes are kept in capitals while they are typed. textEdited comes only from typing, not from
    // setText(), so the correction does not call itself.
    auto *code = control<QLineEdit>(u"tdbt_part_sif"_s);
    connect(code, &QLineEdit::textEdited, this, [code](const QString &typed) {
        if (typed != typed.toUpper()) {
            // setText() puts the cursor at the end, so its place is remembered and restored.
            // Without that, a letter typed in the middle of "AB12" would send the next one to the
            // end of the code.
            const int at = code->cursorPosition();
            code->setText(typed.toUpper());
            code->setCursorPosition(at);
        }
    });
    // The check for a taken code waits until the input loses focus; on each keystroke it would
    // also stop at the shorter codes passed on the way to the full one.
    onFocusLeft(code, [this] { warnTakenCode(); });
    // The list buttons, and their keys on the tab of their list.
    const QStringList prefixes{u"zrn"_s, u"aot"_s, u"vozila"_s, u"bilj"_s};
    // Button names are put together from the list's prefix and the action, for example
    // "cmdb_aot_poz_edit" for list 1 and action 1. The position of the action in its list is the
    // number listAction() expects: 0 adds, 1 edits, 2 deletes.
    for (int list = 0; list < prefixes.size(); ++list) {
        const QStringList actions{u"add"_s, u"edit"_s, u"del"_s};
        for (int action = 0; action < actions.size(); ++action)
            connect(control<QPushButton>(u"cmdb_"_s + prefixes.at(list) + u"_poz_"_s +
                                         actions.at(action)),
                    &QPushButton::clicked, this, [this, list, action] {
                        // listAction() learns which list is meant from the current tab alone, so
                        // the tab of the button's list is made current first. The page names must
                        // stand in the same order as the prefixes: "aot" and "otprema" are both at
                        // index 1.
                        m_tabs->setCurrentIndex(m_tabs->indexOf(control(
                            u"tab_"_s +
                            QStringList{u"racuni"_s, u"otprema"_s, u"vozila"_s, u"biljeske"_s}.at(
                                list))));
                        // Must follow the change of tab, as the action reads the tab key at once.
                        listAction(action);
                    });
    }
    // The keys are the same for all four lists and act only while one of those tabs is in front.
    // On any other tab, F4 or F8 must not change a list the user cannot see.
    const auto onListTab = [this] {
        const QString key = tabKey();
        return key == u"RACUNI"_s || key == u"OTPREMA"_s || key == u"VOZILA"_s ||
               key == u"BILJESKE"_s;
    };
    // Plus on the numeric keypad does the same as F9. The keypad modifier keeps it apart from the
    // plus of the main keyboard, which the user needs for typing.
    setKeys({
        {.key = Qt::Key_F9, .action = [this] { listAction(0); }, .when = onListTab},
        {.key = Qt::Key_Plus,
         .modifiers = Qt::KeypadModifier,
         .action = [this] { listAction(0); },
         .when = onListTab},
        {.key = Qt::Key_F4, .action = [this] { listAction(1); }, .when = onListTab},
        {.key = Qt::Key_F8, .action = [this] { listAction(2); }, .when = onListTab},
    });
}

// Creates the four grids on their pages, with columns but without records. freshSets() and
// openStoredSets() attach the record sets later, and layOutFrames() gives the grids their size.
void mp_e_part1::buildLists()
{
    // The page owns the grid as its parent widget, so the grid is destroyed along with the dialog.
    const auto grid = [this](const QString &page, const QString &name,
                             const QList<common::DataGridColumn> &columns) {
        auto *g = new common::DataGrid(control(page));
        g->setObjectName(name);
        g->setColumns(columns);
        g->setHoldFields(true);
        // The row height is a user option and can be read only with the application services;
        // otherwise the grid keeps its default.
        if (core::AppServices::exists())
            g->setRowHeight(core::app().options.OptTdbgridRowheight);
        return g;
    };
    // The account number has to stay the second column, since applySettings() hides it by its
    // index.
    m_accountGrid = grid(u"tab_racuni"_s, u"TDBGrid_Zrn"_s,
                         common::listColumns({{u"Banka", u"DZRN_BAN", 3000},
                                              {u"Račun", u"DZRN_ZRN", 2600},
                                              {u"IBAN", u"DZRN_IBAN", 3000}}));
    // The addresses come from the temporary set, as the accounts do, so the fields named here must
    // be those makeAddressWorkSet() gives it.
    m_addressGrid = grid(u"tab_otprema"_s, u"TDBGrid_Aot"_s,
                         common::listColumns({{u"Šifra", u"DAOT_SIF", 700},
                                              {u"Naziv", u"DAOT_NAZ", 2400},
                                              {u"Ulica", u"DAOT_ULI", 2000},
                                              {u"PTT", u"DAOT_PTT", 700},
                                              {u"Mjesto", u"DAOT_MJE", 1600},
                                              {u"Telefon", u"DAOT_TEL", 1400},
                                              {u"Kontakt osoba", u"DAOT_KOS", 1600},
                                              {u"Kategorija", u"DAOT_LIN", 1000},
                                              {u"Županija", u"DAOT_SZUP", 1000},
                                              {u"Općina", u"DAOT_SOPC", 1000},
                                              {u"e-RAČUN (PJ)", u"DAOT_ERACUNPJ", 1400},
                                              {u"e-RAČUN (GLN)", u"DAOT_ERACUNGLN", 1400}}));
    m_vehicleGrid = grid(u"tab_vozila"_s, u"TDBGrid_Vozila"_s,
                         common::listColumns({{u"Šifra", u"DVPS_SIF", 1000},
                                              {u"Marka", u"DVPS_NAZ", 2000},
                                              {u"Model", u"DVPS_MOD", 1600},
                                              {u"Reg.broj", u"DVPS_REG", 1400},
                                              {u"Ser.broj", u"DVPS_SBR", 1400},
                                              {u"Napomena", u"DVPS_NAP", 2000}}));
    m_noteGrid = grid(u"tab_biljeske"_s, u"TDBGrid_Bilj"_s,
                      common::listColumns({{u"Datum", u"DBIL_DAT", 1400},
                                           {u"Napomena", u"DBIL_MTXT", 5000},
                                           {u"Korisnik", u"DBIL_USR", 1400}}));
    // A double click on any of the lists means edit. The grid that was clicked is on the page in
    // front, so listAction() picks the right list without a change of tab.
    for (common::DataGrid *g : {m_accountGrid, m_addressGrid, m_vehicleGrid, m_noteGrid})
        connect(g, &common::DataGrid::dblClick, this, [this] { listAction(1); });
    // The stored vehicles and notes sort by a click on a heading, ascending first.
    connect(m_vehicleGrid, &common::DataGrid::headClick, this, [this](int column) {
        // There is no set for a partner that is not stored yet, nor when its query failed; a click
        // on a heading then does nothing.
        if (m_vehicles)
            ledger::sortGridByHeading(*m_vehicleGrid, *m_vehicles, column);
    });
    connect(m_noteGrid, &common::DataGrid::headClick, this, [this](int column) {
        if (m_notes)
            ledger::sortGridByHeading(*m_noteGrid, *m_notes, column);
    });
}

// Fits each grid to its page and stacks the three buttons at its right edge. The positions are
// worked out from the page's present size, so this replaces the button places given in the layout.
void mp_e_part1::layOutFrames()
{
    const QList<std::pair<common::DataGrid *, QString>> lists{{m_accountGrid, u"zrn"_s},
                                                              {m_addressGrid, u"aot"_s},
                                                              {m_vehicleGrid, u"vozila"_s},
                                                              {m_noteGrid, u"bilj"_s}};
    // 120 twips serve as the left and top margin and as the gap between a grid and its buttons.
    const int margin = core::scaledTwips(this, 120);
    for (const auto &[grid, prefix] : lists) {
        QWidget *page = grid->parentWidget();
        auto *add = control(u"cmdb_"_s + prefix + u"_poz_add"_s);
        // The 360 twips are three margins of 120: left of the grid, between the grid and the
        // buttons, and right of the buttons. The three buttons of a list have the same width in
        // the layout, so measuring the add button is enough.
        const int width = page->width() - add->width() - core::scaledTwips(this, 360);
        // The lower bound of 1 keeps the size positive while a page is still smaller than its
        // buttons and margins. Of the 480 twips taken from the height, 120 lie above the grid and
        // 360 below it.
        grid->setGeometry(margin, margin, std::max(width, 1),
                          std::max(page->height() - core::scaledTwips(this, 480), 1));
        // Each button goes under the one before it with a gap of 60 twips. With the layout's
        // button height of 400 the tops come to about 120, 580 and 1040 twips.
        int top = margin;
        for (const QString &action : {u"add"_s, u"edit"_s, u"del"_s}) {
            QWidget *button = control(u"cmdb_"_s + prefix + u"_poz_"_s + action);
            button->move(grid->geometry().right() + margin, top);
            top += button->height() + core::scaledTwips(this, 60);
        }
    }
}

// The key of the tab in front, or an empty text when there is no current tab. An empty key equals
// none of the list keys, so listAction() and the function keys then do nothing.
QString mp_e_part1::tabKey() const
{
    const int index = m_tabs->currentIndex();
    return index >= 0 && index < PartnerTabKeys.size() ? PartnerTabKeys.at(index) : QString();
}

// The message code can be typed only while printing a message on the invoice is switched on. The
// code is not cleared when the box is unchecked, so checking it again brings the old text back
// into use.
void mp_e_part1::enableMessageCode()
{
    control(u"tdbt_part_ractxtsif"_s)
        ->setEnabled(control<QCheckBox>(u"chkb_part_ractxt"_s)->isChecked());
}

// Kind of debt and account belong to printing the debt on the invoice and follow its check box.
// Their labels stay as they are.
void mp_e_part1::enableDebtPrint()
{
    const bool on = control<QCheckBox>(u"chkb_part_racdug"_s)->isChecked();
    for (const QString &name : {u"cbox_part_racdugtip"_s, u"cbox_part_racdugkon"_s})
        control(name)->setEnabled(on);
}

// The user name, password and partner type follow the check box of the web login. The web ID is
// left out on purpose of this list of names, so it stays open whether or not the login is switched
// on.
void mp_e_part1::enableWebLogin()
{
    const bool on = control<QCheckBox>(u"chkb_part_web"_s)->isChecked();
    for (const QString &name : {u"tdbt_part_weblog"_s, u"tdbt_part_webpas"_s,
                                u"lcbox_part_webtip"_s, u"cbox_part_webtip"_s})
        control(name)->setEnabled(on);
}

// Covers the recipient's mail address, the business unit and the GLN. The two posting templates on
// the same page do not depend on the check box and stay open.
void mp_e_part1::enableEInvoice()
{
    const bool on = control<QCheckBox>(u"chkb_part_eracun"_s)->isChecked();
    for (const QString &name :
         {u"tdbt_part_eracunemail"_s, u"tdbt_part_eracunpj"_s, u"tdbt_part_eracungln"_s})
        control(name)->setEnabled(on);
}

// Opens the one input that goes with the chosen discount system: position 0 uses the granted rate,
// position 1 the discount group. Positions 2 to 5 close both.
void mp_e_part1::enableDiscountInputs()
{
    // Nothing is touched without a choice, when the position is -1, or for a position above 5.
    const int position = control<QComboBox>(u"cbox_part_rsustav"_s)->currentIndex();
    if (position < 0 || position > 5)
        return;
    control(u"tdbn_part_orab"_s)->setEnabled(position == 0);
    for (const QString &name : {u"lcbox_part_rgru"_s, u"cbox_part_rgru"_s})
        control(name)->setEnabled(position == 1);
}

// Sets the radio buttons and the person kind together, for a new partner from clearInputs() and
// for a stored one from loadInputs().
void mp_e_part1::choosePerson(PersonKind kind)
{
    if (kind == PersonKind::None) {
        // Neither option: the person kind shows the natural person, which a save stores.
        m_legal->setAutoExclusive(false);
        // Qt refuses to uncheck the checked button of an exclusive pair, so the legal person is
        // taken out of the pair while the buttons are cleared and put back afterwards.
        m_legal->setChecked(false);
        m_natural->setChecked(false);
        m_legal->setAutoExclusive(true);
        control<QComboBox>(u"cbox_part_pfo"_s)->setCurrentIndex(1);
        return;
    }
    (kind == PersonKind::Legal ? m_legal : m_natural)->setChecked(true);
    // The drop-down is set directly and not left to the signal of the radio button, which comes
    // only on a change. After clearInputs() the drop-down stands at -1 while the legal person may
    // still be checked from before; checking it again sends nothing, and the person kind would
    // stay empty.
    control<QComboBox>(u"cbox_part_pfo"_s)->setCurrentIndex(kind == PersonKind::Legal ? 0 : 1);
}

// Gives the editor empty temporary sets for accounts and addresses and takes away the stored
// vehicles and notes. It has to run before openStoredSets(), which fills the two temporary sets
// through their pointers.
void mp_e_part1::freshSets()
{
    const auto fresh = [this](QPointer<core::Recordset> &set, bool (*make)(core::Recordset &),
                              common::DataGrid *grid, const QString &procedure) {
        // The dialog owns the new set as its parent, so a set still in use when the dialog closes
        // is destroyed with it.
        auto *next = new core::Recordset(this);
        // A set that could not be made is reported but still attached, so that m_accounts and
        // m_addresses are not null afterwards.
        if (!make(*next))
            report(
                core::Failure{u"Radni skup se ne može napraviti."_s, next->lastError().description},
                procedure);
        // The grid is turned to the new set before the old one is given up, so it does not point
        // to a set that is about to be destroyed. deleteLater() also leaves the old set alive
        // until control is back in the event loop.
        grid->setRecordset(next);
        if (set)
            set->deleteLater();
        set = next;
    };
    fresh(m_accounts, &makeAccountWorkSet, m_accountGrid, u"TmpRsDzrn"_s);
    fresh(m_addresses, &makeAddressWorkSet, m_addressGrid, u"TmpRsDaot"_s);
    // For vehicles and notes no empty set is made. Null is their sign for "nothing stored", which
    // listAction(), deleteRow() and the heading clicks test for.
    for (auto [set, grid] :
         {std::pair{&m_vehicles, m_vehicleGrid}, std::pair{&m_notes, m_noteGrid}}) {
        grid->setRecordset(nullptr);
        if (*set)
            (*set)->deleteLater();
        *set = nullptr;
    }
}

// Reads the lists of the partner with the given code. For an edit and for a copy the accounts and
// addresses are loaded into the temporary sets; vehicles and notes follow only for an edit. The
// temporary sets must exist already, which loadInputs() sees to.
void mp_e_part1::openStoredSets(const QString &code)
{
    core::SyLibClsDataBase *db = partnerDatabase();
    if (!db)
        return;
    // A failed load is reported and the dialog goes on with whatever the sets then hold.
    if (const core::Status loaded = loadPartnerWorkSets(*db, code, *m_accounts, *m_addresses);
        !loaded)
        report(loaded, u"Stavka_Load"_s);
    // The rows were added behind the grids' backs, so both grids are told to draw them again.
    m_accountGrid->refresh();
    m_addressGrid->refresh();
    // A copy is a partner not yet stored: it has no vehicles or notes of its own.
    if (mode() != common::EditorMode::Edit)
        return;
    // Opens one stored list and hands it to its grid. If the query fails, the set is thrown away
    // and the pointer stays null, so the list looks empty and its buttons have nothing to work on.
    const auto open = [&](QPointer<core::Recordset> &set, common::DataGrid *grid,
                          const QString &statement) {
        auto *rs = new core::Recordset(this);
        // The code goes in as a parameter and without surrounding blanks. The set is opened with
        // optimistic locking because the vehicle and note dialogs and deleteRow() change its rows.
        if (rs->open(*db, statement, {code.trimmed()}, core::LockType::Optimistic)) {
            set = rs;
            grid->setRecordset(rs);
        } else {
            rs->deleteLater();
        }
    };
    // Vehicles come in the order of their code and notes with the newest first. listAction() sorts
    // by the same fields after an addition, so a change of order here belongs there too.
    open(m_vehicles, m_vehicleGrid, u"SELECT * FROM DVPS WHERE DVPS_PAR = ? ORDER BY DVPS_SIF"_s);
    open(m_notes, m_noteGrid, u"SELECT * FROM DBIL WHERE DBIL_PAR = ? ORDER BY DBIL_DAT DESC"_s);
}

// Brings the dialog to the state of a new partner: empty inputs, default choices, empty lists and,
// unless a stored partner is edited, a proposed code. For a copy or an edit, loadInputs() then
// puts the record's values over it.
void mp_e_part1::clearInputs()
{
    // Reading the chart of accounts and finding the next code can take a while. The wait cursor is
    // lifted on the last line, so a return added in between would leave it standing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The base empties the inputs it knows from the layout; what follows adds the ones without a
    // field and the defaults that differ from empty.
    RecordEditor::clearInputs();
    // The number inputs start at zero instead of without a value.
    for (const QString &name :
         {u"tdbn_part_bdan"_s, u"tdbn_part_orab"_s, u"tdbn_part_lim"_s, u"tdbn_part_irtg"_s,
          u"tdbn_part_ikrl"_s, u"tdbn_part_webid"_s, u"tdbn_part_otpad_vdj"_s})
        control<common::NumberInput>(name)->setValue(core::Decimal());
    // The contract numbers and the names of the posting templates have no field in the layout, so
    // they are cleared by name. Otherwise text of an earlier partner could remain.
    for (const QString &name : {u"tdbt_part_bugo"_s, u"tdbt_part_bugo_add"_s,
                                u"tdbt_part_eracunskur_naz"_s, u"tdbt_part_eracunskir_naz"_s})
        control<QLineEdit>(name)->clear();
    // -1 means that no choice was made yet. For kind, VAT status, OPZ mode and person kind,
    // storeUnbound() replaces it by a default at the save; the person kind is set further down in
    // any case.
    for (const QString &name :
         {u"cbox_part_pfo"_s, u"cbox_part_vrs"_s, u"cbox_part_vrn"_s, u"cbox_part_rgru"_s,
          u"cbox_part_opz"_s, u"cbox_part_ista"_s, u"cbox_part_webtip"_s})
        control<QComboBox>(name)->setCurrentIndex(-1);
    control<QComboBox>(u"cbox_part_rsustav"_s)->setCurrentIndex(0);
    control<QComboBox>(u"cbox_part_racdugtip"_s)->setCurrentIndex(0);
    // The list is built anew each time, with "<Svi>" as its first item, so there is one entry to
    // choose even without a database or with an empty chart. loadInputs() looks for the stored
    // account among these items, so they have to be in place before it runs.
    auto *accounts = control<QComboBox>(u"cbox_part_racdugkon"_s);
    accounts->clear();
    accounts->addItem(u"<Svi>"_s);
    if (core::SyLibClsDataBase *db = partnerDatabase()) {
        // Only the accounts with FKON_ANA = 1 are offered, from the chart table currently in use.
        // If the query fails, the list simply ends after "<Svi>".
        core::Recordset chart;
        if (chart.open(*db, u"SELECT FKON_SIF,FKON_ANA FROM "_s + ledger::currentChartTableName() +
                                u" WHERE FKON_ANA = 1 ORDER BY FKON_SIF"_s)) {
            // The test for the end right after moveFirst() covers an empty chart; after each step
            // the loop goes on only while a row was reached.
            for (bool more = chart.moveFirst() && !chart.isEOF(); more;
                 more = chart.moveNext() && !chart.isEOF())
                accounts->addItem(core::rightTrimmed(chart.text(u"FKON_SIF"_s)));
        }
    }
    accounts->setCurrentIndex(0);
    for (const QString &name :
         {u"label_part_otpad_nvdj"_s, u"label_part_otpad_nnkd"_s, u"label_part_otpad_nopcpre"_s})
        control<QLabel>(name)->clear();
    // The partner list's filter decides three things for a new partner: the person, the kind and,
    // through the code rules, the proposed code.
    const int kindFilter = partnerListKindFilter();
    const bool wasteKinds = core::AppServices::exists() && core::app().settings.ScfgTrgotpad == 1;
    // A natural person is preselected only when the waste module is on and the filter stands at
    // position 2; every other case starts as a legal person.
    choosePerson(wasteKinds && kindFilter == 2 ? PersonKind::Natural : PersonKind::Legal);
    // The delivery address of an arriving partner is dropped here. Stavka_AddNew() therefore has
    // to set it after this method has run.
    m_delivery = {};
    auto *kind = control<QComboBox>(u"cbox_part_vrs"_s);
    // The filter position is used as the position of the kind, so a filter at 1 starts the new
    // partner with kind 1. With the partner list closed, or a position beyond the last kind, no
    // kind is chosen.
    kind->setCurrentIndex(kindFilter >= 0 && kindFilter < kind->count() ? kindFilter : -1);
    control<common::NumberInput>(u"tdbn_part_otpad_vdj"_s)->setValue(core::Decimal());
    control<QComboBox>(u"cbox_part_otpad_poobrt"_s)->setCurrentIndex(0);
    freshSets();
    const bool numeric = core::AppServices::exists() && core::app().settings.DcfgTrgTipsifpar == 2;
    auto *code = control<QLineEdit>(u"tdbt_part_sif"_s);
    // A copy counts as adding, since it becomes a new record with a code of its own.
    const bool adding = mode() != common::EditorMode::Edit;
    // The validator is removed first, because the code of a partner being edited may hold
    // characters that are not allowed in new codes. With numeric codes switched on, the
    // digits-only rule returns for an edit as well.
    code->setValidator(nullptr);
    // New codes take digits only when the code setting is 2, and otherwise letters and digits, so
    // a blank or a hyphen cannot be typed. Small letters pass here and are turned into capitals by
    // the rule in wireRules().
    if (numeric || adding)
        code->setValidator(new QRegularExpressionValidator(
            QRegularExpression(numeric ? u"[0-9]*"_s : u"[A-Za-z0-9]*"_s), code));
    // The proposal is made after the validator is set and can be typed over. Without a database
    // the code stays empty and onActivate() leaves the focus to the base.
    if (core::SyLibClsDataBase *db = partnerDatabase(); db && adding)
        code->setText(GetNextPartnerCode(*db, currentPartnerCodeRules(kindFilter)));
    // Called directly because a check box that was unchecked before and still is sends no signal,
    // and its inputs might then have the wrong state.
    enableMessageCode();
    enableDebtPrint();
    enableWebLogin();
    enableEInvoice();
    enableDiscountInputs();
    QApplication::restoreOverrideCursor();
}

// Puts a partner of the list into the inputs, for an edit or as the source of a copy. The base
// loads the inputs with a field; the drop-downs, the person and the contract numbers are converted
// here, and the related lists are read last.
void mp_e_part1::loadInputs(const core::Recordset &list)
{
    // Taken before the base overwrites the input with the code of the source partner. For a copy
    // this is the code clearInputs() proposed, and it is put back at the end.
    const QString proposed = control<QLineEdit>(u"tdbt_part_sif"_s)->text();
    RecordEditor::loadInputs(list);
    auto *code = control<QLineEdit>(u"tdbt_part_sif"_s);
    // Stored codes can carry blanks, which would count as part of the code in the queries and
    // comparisons that follow.
    code->setText(core::rightTrimmed(list.text(u"PART_SIF"_s)).trimmed());
    // 30 December 1899 is day zero of the OLE Automation date, so a date on or before it stands
    // for "no date". It is shown as an empty input and not as a day in 1899; 31 December 1899 and
    // later dates are kept.
    for (const QString &name : {u"tdbd_part_dsta"_s, u"tdbd_part_drtg"_s, u"tdbd_part_dkrl"_s}) {
        auto *date = control<common::DateInput>(name);
        if (date->date().isValid() && date->date() <= QDate(1899, 12, 30))
            date->setDate(QDate());
    }
    // A credit limit that was never set is shown as zero, the same as for a new partner.
    if (list.isNull(u"PART_IKRL"_s))
        control<common::NumberInput>(u"tdbn_part_ikrl"_s)->setValue(core::Decimal());
    const auto choose = [this](const QString &name, int position) {
        control<QComboBox>(name)->setCurrentIndex(position);
    };
    const auto number = [&list](const QString &field) { return list.value(field); };
    // Kind, VAT status and OPZ mode are stored as the position itself, so they need no conversion.
    // The drop-downs after them store something else and go through a function that finds the
    // position, the counterpart of the one storeUnbound() uses.
    choose(u"cbox_part_vrs"_s, number(u"PART_VRS"_s).toInt());
    choose(u"cbox_part_vrn"_s, number(u"PART_VRN"_s).toInt());
    choose(u"cbox_part_opz"_s, number(u"PART_OPZ"_s).toInt());
    choose(u"cbox_part_rsustav"_s, rebateSystemPosition(number(u"PART_RSUSTAV"_s)));
    // The number of items is passed along so that the function knows how many groups the drop-down
    // has to offer.
    choose(u"cbox_part_rgru"_s,
           discountGroupPosition(number(u"PART_RGRU"_s),
                                 control<QComboBox>(u"cbox_part_rgru"_s)->count()));
    // Status and debt account are looked up by their text, so the functions get the texts of the
    // drop-down in order and give back a position in it.
    const auto items = [this](const QString &name) {
        QStringList texts;
        auto *combo = control<QComboBox>(name);
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    choose(u"cbox_part_ista"_s,
           statusPosition(items(u"cbox_part_ista"_s), list.text(u"PART_ISTA"_s)));
    choose(u"cbox_part_webtip"_s, webTypePosition(list.text(u"PART_WEBTIP"_s)));
    choose(u"cbox_part_racdugtip"_s, debtKindPosition(list.text(u"PART_RACDUGTIP"_s)));
    // The account is matched against the list clearInputs() has just read from the chart of
    // accounts.
    choose(u"cbox_part_racdugkon"_s,
           debtAccountPosition(items(u"cbox_part_racdugkon"_s), list.text(u"PART_RACDUGKON"_s)));
    choose(u"cbox_part_otpad_poobrt"_s, craftPosition(number(u"PART_OTPAD_POOBRT"_s)));
    // Sets the person kind from the waste column, which is also the only place storeUnbound()
    // writes it to; the drop-down on the general page has no column of its own here.
    choosePerson(personKindOf(number(u"PART_OTPAD_PARSTR"_s)));
    // One column holds both contract numbers. It is split for the two inputs here and put together
    // again by packContractNumbers() in storeUnbound().
    const ContractNumbers contract = unpackContractNumbers(list.text(u"PART_BUGO"_s));
    control<QLineEdit>(u"tdbt_part_bugo"_s)->setText(contract.number);
    control<QLineEdit>(u"tdbt_part_bugo_add"_s)->setText(contract.further);
    // openStoredSets() uses both sets without a test, so they are made here if they do not exist
    // yet.
    if (!m_accounts || !m_addresses)
        freshSets();
    // The input still holds the source partner's code at this point, so a copy receives that
    // partner's accounts and addresses. Putting the proposed code in first would look for the rows
    // of a partner that does not exist yet.
    openStoredSets(code->text());
    // Only now does a copy take its own code. If no code could be proposed, the source's code
    // stays in the input and the user has to change it, as a taken code is refused.
    if (mode() == common::EditorMode::Copy && !proposed.isEmpty())
        code->setText(proposed);
    // The check boxes may have come out of loading unchanged and sent no signal, so the dependent
    // inputs are set once more from the loaded values.
    enableMessageCode();
    enableDebtPrint();
    enableWebLogin();
    enableEInvoice();
    enableDiscountInputs();
}

// Collects the inputs into one plain structure and leaves the rules to validatePartner(), which
// also receives the company's check rules and a function for asking the user. Nothing in the
// dialog is changed here, so onOk() tidies the country and the code before the save starts.
core::Validation mp_e_part1::validate() const
{
    // The checks need the database, so without one the save is refused with a problem on the code
    // field.
    core::SyLibClsDataBase *db = partnerDatabase();
    if (!db)
        return core::FieldProblem{u"PART_SIF"_s, u"Nije otvorena baza podataka firme."_s};
    const auto text = [this](const QString &name) { return control<QLineEdit>(name)->text(); };
    // The number input may be empty, which gives no value; it is then passed on as 0. A value is
    // rounded to a whole number first, because its text is read as an integer and a text with
    // decimals would not convert.
    const std::optional<core::Decimal> activity =
        control<common::NumberInput>(u"tdbn_part_otpad_vdj"_s)->value();
    // A copy counts as adding here too, so its code is checked as a new one. The person is passed
    // with three states, legal, natural or none, where none means that neither radio button is
    // checked.
    const PartnerSaveInput input{
        .adding = mode() != common::EditorMode::Edit,
        .code = text(u"tdbt_part_sif"_s),
        .country = text(u"tdbt_part_drz"_s),
        .oib = text(u"tdbt_part_oib"_s),
        .registration = text(u"tdbt_part_mbr"_s),
        .vatNumber = text(u"tdbt_part_pdvid"_s),
        .account = text(u"tdbt_part_zrn"_s),
        .iban = text(u"tdbt_part_iban"_s),
        .line = text(u"tdbt_part_lin"_s),
        .invoiceMessage = control<QCheckBox>(u"chkb_part_ractxt"_s)->isChecked(),
        .messageCode = text(u"tdbt_part_ractxtsif"_s),
        .webLogin = control<QCheckBox>(u"chkb_part_web"_s)->isChecked(),
        .webUser = text(u"tdbt_part_weblog"_s),
        .wastePerson = m_legal->isChecked()     ? PersonKind::Legal
                       : m_natural->isChecked() ? PersonKind::Natural
                                                : PersonKind::None,
        .activityKind = int(activity.value_or(core::Decimal()).rounded(0).toString().toInt()),
        .nkdCode = text(u"tdbt_part_otpad_nkd"_s),
        .municipality = text(u"tdbt_part_otpad_opcpre"_s),
    };
    return validatePartner(*db, input, currentPartnerCheckRules(), &askThroughMessages);
}

// Writes the values that have no field in the layout into the current record, along with the
// trimmed code. Each conversion here has its counterpart in loadInputs(), and the two must be
// changed together.
core::Status mp_e_part1::storeUnbound(core::Recordset &list)
{
    // Drop-downs left without a choice take the first kinds; the VAT status R1.
    const auto defaultTo = [this](const QString &name, int position) {
        // The default is set in the drop-down itself and then read back, so the dialog shows what
        // is stored. A VAT status at -1 becomes 1, while one already at 3 stays 3.
        auto *combo = control<QComboBox>(name);
        if (combo->currentIndex() < 0)
            combo->setCurrentIndex(position);
        return combo->currentIndex();
    };
    // Has to come before the person is read: moving this drop-down from -1 to 0 checks the legal
    // person through the rule in wireRules(), and the line that reads the radio buttons then sees
    // it.
    defaultTo(u"cbox_part_pfo"_s, 0);
    const auto current = [this](const QString &name) {
        return control<QComboBox>(name)->currentIndex();
    };
    const auto currentText = [this](const QString &name) {
        return control<QComboBox>(name)->currentText();
    };
    // Everything except a checked legal person is stored as a natural person; the column gets no
    // third value from here.
    const PersonKind person = m_legal->isChecked() ? PersonKind::Legal : PersonKind::Natural;
    // The values are gathered first and written in one loop, so each of them gets the same error
    // handling. Discount group, status and web type have no default: their functions receive -1 or
    // an empty text when nothing is chosen. PART_ZR2 and PART_ZR3 are emptied at each save.
    const QList<std::pair<QString, QVariant>> values{
        {u"PART_SIF"_s, control<QLineEdit>(u"tdbt_part_sif"_s)->text().trimmed()},
        {u"PART_VRS"_s, defaultTo(u"cbox_part_vrs"_s, 0)},
        {u"PART_VRN"_s, defaultTo(u"cbox_part_vrn"_s, 1)},
        {u"PART_OPZ"_s, defaultTo(u"cbox_part_opz"_s, 0)},
        {u"PART_RSUSTAV"_s, rebateSystemValue(current(u"cbox_part_rsustav"_s))},
        {u"PART_RGRU"_s, discountGroupValue(current(u"cbox_part_rgru"_s))},
        {u"PART_ISTA"_s, statusValue(currentText(u"cbox_part_ista"_s))},
        {u"PART_WEBTIP"_s, webTypeValue(currentText(u"cbox_part_webtip"_s))},
        {u"PART_RACDUGTIP"_s, debtKindValue(current(u"cbox_part_racdugtip"_s))},
        {u"PART_RACDUGKON"_s, currentText(u"cbox_part_racdugkon"_s)},
        {u"PART_OTPAD_PARSTR"_s, personKindValue(person)},
        {u"PART_OTPAD_POOBRT"_s, craftValue(current(u"cbox_part_otpad_poobrt"_s))},
        {u"PART_BUGO"_s,
         packContractNumbers({control<QLineEdit>(u"tdbt_part_bugo"_s)->text(),
                              control<QLineEdit>(u"tdbt_part_bugo_add"_s)->text()})},
        {u"PART_ZR2"_s, QString()},
        {u"PART_ZR3"_s, QString()},
    };
    // Stops at the first field that cannot be set and puts its name into the message, so the user
    // or the support can tell which column was refused.
    for (const auto &[field, value] : values) {
        if (!list.setValue(field, value))
            return core::Failure{u"Partner se ne može spremiti."_s,
                                 field + u": "_s + list.lastError().description};
    }
    return {};
}

// Writes the temporary accounts and addresses under the partner's code. The connection is taken
// from the list itself, so these rows go through the same one as the partner record, whose
// settings ask for one transaction.
core::Status mp_e_part1::storeRelated(core::Recordset &list)
{
    const auto text = [this](const QString &name) { return control<QLineEdit>(name)->text(); };
    // The address handed over as the default one. If the partner arrived through Stavka_AddNew()
    // with a delivery name, that delivery address is used; otherwise the partner's own name,
    // description, address and contact data are. The three empty texts are phone, fax and contact
    // person, which a delivery address does not bring along.
    const DefaultAddress fallback =
        !m_delivery.name.isEmpty()
            ? DefaultAddress{m_delivery.name,
                             m_delivery.description,
                             m_delivery.street,
                             m_delivery.country,
                             m_delivery.postcode,
                             m_delivery.place,
                             QString(),
                             QString(),
                             QString()}
            : DefaultAddress{
                  text(u"tdbt_part_naz"_s), text(u"tdbt_part_opi"_s), text(u"tdbt_part_uli"_s),
                  text(u"tdbt_part_drz"_s), text(u"tdbt_part_ptt"_s), text(u"tdbt_part_mje"_s),
                  text(u"tdbt_part_tel"_s), text(u"tdbt_part_fax"_s), text(u"tdbt_part_kos"_s)};
    // The login recorded with the rows; empty when the application services are not running.
    const QString user =
        core::AppServices::exists() ? core::app().user.SessionUserLogin : QString();
    return writePartnerWorkSets(list.database(), text(u"tdbt_part_sif"_s), user, *m_accounts,
                                *m_addresses, fallback);
}

// Tidies the country and the code, then saves. This comes first because validate() and both store
// methods read the inputs again and should all see the same tidied text.
void mp_e_part1::onOk()
{
    auto *country = control<QLineEdit>(u"tdbt_part_drz"_s);
    country->setText(normalizedCountry(country->text()));
    auto *code = control<QLineEdit>(u"tdbt_part_sif"_s);
    // A code typed as " 100 " is checked and stored as "100"; validate() passes on the text of the
    // input as it stands.
    code->setText(code->text().trimmed());
    // The code is remembered only after a successful save. Stavka_AddNew() returns it, so an empty
    // text tells its caller that no partner was stored.
    if (Pohrani())
        m_storedCode = code->text();
}

// Chooses the first input to get the focus, once per dialog.
void mp_e_part1::onActivate()
{
    // The window is activated again each time a message or a sub-dialog closes. Without this test
    // the focus would jump back to the start while the user is working further down.
    if (m_activated)
        return;
    m_activated = true;
    auto *name = control<QLineEdit>(u"tdbt_part_naz"_s);
    // A new partner already has its proposed code, so typing starts at the name. With an empty
    // code, or when a stored partner is edited, the base decides.
    if (mode() != common::EditorMode::Edit &&
        !control<QLineEdit>(u"tdbt_part_sif"_s)->text().isEmpty() && name->isEnabled()) {
        activateWindow();
        focusControl(name);
        return;
    }
    RecordEditor::onActivate();
}

// Tells the user about a taken code as soon as the code input is left, before the rest of the form
// is filled in.
void mp_e_part1::warnTakenCode()
{
    // While a stored partner is edited its own code is of course taken, so there is nothing to
    // warn of.
    if (mode() == common::EditorMode::Edit)
        return;
    core::SyLibClsDataBase *db = partnerDatabase();
    auto *code = control<QLineEdit>(u"tdbt_part_sif"_s);
    if (!db)
        return;
    // A failed read warns of nothing: the save's own check still refuses a taken code.
    const core::Result<bool> taken = partnerCodeExists(*db, code->text());
    if (!taken || !taken.value())
        return;
    core::app().MessageService->MsgBox(u"Partner s istom šifrom postoji u evidenciji!"_s, 64,
                                       core::programTitle());
    // The taken code is removed and the focus goes back, so the user can type another at once.
    code->clear();
    focusControl(code);
}

// Carries out an action on the list of the current tab: 0 adds, 1 edits, 2 deletes. Buttons, keys
// and double clicks all end here. On a tab without a list nothing happens.
void mp_e_part1::listAction(int action)
{
    const QString key = tabKey();
    const bool stored = mode() == common::EditorMode::Edit;
    const auto text = [this](const QString &name) { return control<QLineEdit>(name)->text(); };
    // Accounts and addresses can be changed for a partner that is not stored yet too, since their
    // rows live in the temporary sets until storeRelated() writes them.
    if (key == u"RACUNI"_s || key == u"OTPREMA"_s) {
        const bool accounts = key == u"RACUNI"_s;
        if (action == 2) {
            // Without a selected row this returns silently, as the last argument asks for no beep.
            deleteRow(accounts ? m_accounts : m_addresses, accounts ? m_accountGrid : m_addressGrid,
                      u"Jeste li sigurni da želite obrisati ovu stavku?"_s, false);
            return;
        }
        // The condition picks one of two functions with the same parameters, which is then called
        // with the set. Deleting has been dealt with above, so anything other than 0 means edit
        // here. The account dialog gets the country and the address dialog the partner's code,
        // both as they stand in the inputs.
        if (accounts)
            (action == 0 ? &mp_e_part3::Stavka_Add
                         : &mp_e_part3::Stavka_Edit)(*m_accounts, text(u"tdbt_part_drz"_s), this);
        else
            (action == 0 ? &mp_e_part4::Stavka_Add
                         : &mp_e_part4::Stavka_Edit)(*m_addresses, text(u"tdbt_part_sif"_s), this);
        (accounts ? m_accountGrid : m_addressGrid)->refresh();
        return;
    }
    // These two lists work on the stored tables, whose rows refer to the partner by its code, so
    // the partner has to be stored first.
    if (key == u"VOZILA"_s || key == u"BILJESKE"_s) {
        const bool vehicles = key == u"VOZILA"_s;
        if (!stored) {
            // The partner is not stored yet: it has no vehicles or notes to change.
            QApplication::beep();
            return;
        }
        if (action == 2) {
            deleteRow(vehicles ? m_vehicles : m_notes, vehicles ? m_vehicleGrid : m_noteGrid,
                      vehicles ? u"Jeste li sigurni da želite obrisati vozilao?"_s
                               : u"Jeste li sigurni da želite obrisati bilješku?"_s,
                      true);
            return;
        }
        // The set is null when its query failed in openStoredSets(); there is then nothing to add
        // to or to edit.
        core::Recordset *set = vehicles ? m_vehicles : m_notes;
        if (!set)
            return;
        // The dialogs receive the code and name from the inputs, so a name changed but not yet
        // saved is already the one they are given.
        const QString code = text(u"tdbt_part_sif"_s);
        const QString name = text(u"tdbt_part_naz"_s);
        if (vehicles)
            (action == 0 ? &mp_e_part94::Stavka_Add : &mp_e_part94::Stavka_Edit)(*set, code, name,
                                                                                 this);
        else
            (action == 0 ? &mp_e_part93::Stavka_Add : &mp_e_part93::Stavka_Edit)(*set, code, name,
                                                                                 this);
        // A new row is brought into the order the list was opened with, which also replaces an
        // order chosen by a click on a heading. An edited row keeps its place. The result is
        // ignored, as a failed sort changes only the order shown.
        if (action == 0)
            (void)set->setSort(vehicles ? u"DVPS_SIF"_s : u"DBIL_DAT DESC"_s);
        (vehicles ? m_vehicleGrid : m_noteGrid)->refresh();
    }
}

// Deletes the current row of a list after asking. It serves all four lists, so for accounts and
// addresses the row goes from the temporary set, and for vehicles and notes from the set opened on
// the table.
void mp_e_part1::deleteRow(core::Recordset *set, common::DataGrid *grid, const QString &question,
                           bool beepWhenEmpty)
{
    // Covers a missing set, an empty one and one without a current row. The beep is used for
    // vehicles and notes only.
    if (!set || set->recordCount() == 0 || set->isEOF() || set->isBOF()) {
        if (beepWhenEmpty)
            QApplication::beep();
        return;
    }
    // Any answer but yes leaves the row in place.
    if (core::app().MessageService->MsgBox(question, PartnerStyleQuestionInfo,
                                           core::programTitle()) != core::ResultYes)
        return;
    // When the row cannot be deleted the reason is reported, and neither the position nor the grid
    // is touched.
    if (!set->deleteRecord()) {
        report(core::recordsetFailure(set->lastError(), u"Stavka se ne može obrisati."_s),
               u"Stavka_Del"_s);
        return;
    }
    // If the deletion leaves the set behind its last row, it steps back to the row that is now the
    // last. With three rows and the third deleted, the second becomes current, and another delete
    // has a row to act on.
    if (set->isEOF())
        set->moveLast();
    grid->refresh();
    // The question took the focus away; giving it back to the grid lets the user go on with the
    // keys.
    focusControl(grid);
}

// Opens what is typed in the web address input, saved or not, after webAddressUrl() has made a
// link of it.
void mp_e_part1::cmd_www()
{
    openTarget(webAddressUrl(control<QLineEdit>(u"tdbt_part_www"_s)->text()));
}

// Works like the web button, with mailUrl() forming the link from the mail address.
void mp_e_part1::cmd_email()
{
    openTarget(mailUrl(control<QLineEdit>(u"tdbt_part_ema"_s)->text()));
}

// Hands a link to the operating system, which chooses the program for it. Success is silent.
void mp_e_part1::openTarget(const QString &target)
{
    if (common::sy_util::ShellExecuteFile(target, common::SW_HIDE))
        return;
    // The message names the link and adds the shell's own description of the error in brackets.
    // That description is read right after the failed call, before another shell call could
    // replace it.
    core::app().MessageService->MsgBox(u"Greška kod otvaranja '"_s + target + u"'.\r\n\r\n["_s +
                                           common::lastShellError().description + u"]"_s,
                                       core::StyleExclamationOk, QString());
}

// Opens the editor for a new partner and gives back the dialog's result. When the sub-tables
// cannot be made it returns Rejected, the same as for a cancelled dialog, so callers need no
// separate case.
int mp_e_part1::Stavka_Add(core::Recordset &list, QWidget *parent)
{
    if (!partnerEditorTables())
        return QDialog::Rejected;
    mp_e_part1 editor(parent);
    // The base method has to be named in full: the function of the same name in this class hides
    // it, and the short name would lead back here. The editor lives only for this call, and its
    // sets go with it.
    return editor.RecordEditor::Stavka_Add(list);
}

// Opens the editor for a new partner filled from the current one; loadInputs() gives the copy its
// own code and leaves out vehicles and notes.
int mp_e_part1::Stavka_Clone(core::Recordset &list, QWidget *parent)
{
    if (!partnerEditorTables())
        return QDialog::Rejected;
    mp_e_part1 editor(parent);
    // With an empty list or no current row there is nothing to copy, so the user gets an empty new
    // partner instead.
    if (list.recordCount() == 0 || list.currentViewRow() < 0)
        return editor.RecordEditor::Stavka_Add(list);
    return editor.RecordEditor::Stavka_Copy(list);
}

// Opens the current partner for editing and gives back the dialog's result.
int mp_e_part1::Stavka_Edit(core::Recordset &list, QWidget *parent)
{
    // An empty list is turned away before the sub-tables are looked at, with the same result as a
    // cancelled dialog.
    if (list.recordCount() == 0)
        return QDialog::Rejected;
    if (!partnerEditorTables())
        return QDialog::Rejected;
    mp_e_part1 editor(parent);
    return editor.RecordEditor::Stavka_Edit(list);
}

// Opens the editor for a partner whose data come from elsewhere and returns the code it was stored
// under, or an empty text when nothing was stored. The user sees the data in the dialog and can
// change them before saving.
QString mp_e_part1::Stavka_AddNew(core::Recordset &list, const PartnerArrival &arrival,
                                  QWidget *parent)
{
    if (!partnerEditorTables())
        return QString();
    mp_e_part1 editor(parent);
    // The texts are put in once the kit has emptied the inputs for a new partner.
    QObject::connect(
        &editor, &mp_e_part1::windowTitleChanged, &editor,
        [&editor, &arrival] {
            // These texts replace what the cleared form holds. The code is not among them, so the
            // proposed one stays. setText() does not count as typing, so the rule for capitals in
            // the code input is not involved.
            const QList<std::pair<QString, QString>> texts{
                {u"tdbt_part_naz"_s, arrival.name},     {u"tdbt_part_opi"_s, arrival.description},
                {u"tdbt_part_uli"_s, arrival.street},   {u"tdbt_part_drz"_s, arrival.country},
                {u"tdbt_part_ptt"_s, arrival.postcode}, {u"tdbt_part_mje"_s, arrival.place},
                {u"tdbt_part_oib"_s, arrival.oib},      {u"tdbt_part_ema"_s, arrival.email},
                {u"tdbt_part_tel"_s, arrival.phone}};
            for (const auto &[name, value] : texts)
                editor.control<QLineEdit>(name)->setText(value);
            // The web ID ties the new record to the arriving partner. Its input has a field in the
            // layout, so the base stores it with the other inputs.
            editor.control<common::NumberInput>(u"tdbn_part_webid"_s)
                ->setValue(core::Decimal::fromInt(arrival.webId));
            // Kept aside because the dialog has no inputs for it; storeRelated() uses it as the
            // default address if it has a name. It must be set after clearInputs(), which empties
            // it.
            editor.m_delivery = arrival.delivery;
        },
        Qt::SingleShotConnection);
    // The lambda refers to the arrival and the editor by reference, which holds because both
    // outlive this call. The connection fires once only, so a later change of the window title
    // cannot overwrite what the user has typed.
    editor.RecordEditor::Stavka_Add(list);
    // The dialog's result is not needed: the code is set only by a successful save in onOk().
    return editor.storedCode();
}

} // namespace zorvu::partners
