/*
 * Edits the open company's own data on four tabs: address and tax identifiers, court register
 * data, and the details of the electronic tax forms. The constructor builds the controls, sets
 * their limits and wires the lists; the first activation then calls LoadCompanyData. The tax lists
 * are helpers that write codes and names into text inputs, and those inputs are what gets saved.
 * SaveCompanyData validates, gathers everything through inputValues and hands it to
 * saveCompanyData together with m_asRead, the state kept from the load.
 */
#include "sy_firma.h"

#include "sy_firma_addrac0.h"

#include <schema/engine/tableregistry.h>

#include <codelists/engine/sy_array.h>
#include <codelists/forms/codelistcombo.h>

#include <common/engine/controldigits.h>
#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>
#include <common/forms/sy_ctrla.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

// Design size in twips, 1440 to the inch. layOutFrames takes over when the window is made taller
// than this.
constexpr int FirmaWidthTwips = 12600;
constexpr int FirmaHeightTwips = 9060;
constexpr int OibWidth = 11;
// A name picked from a tax list is cut to this many characters before it goes into its input; see
// setCutFields.
constexpr int ListNameWidth = 40;
constexpr int KeyValueWidth = 250;
// Tab positions count from 0 in the order of the TabPage rows in firmaLayout, where tab_opcenito
// is 0. Moving a page there means changing these numbers, or applyInstallationCountry would
// disable the wrong tabs.
constexpr int TabAdditional = 1;
constexpr int TabTaxForm1 = 2;
constexpr int TabTaxForm2 = 3;

// A row with a field is bound to that column and is reached through binder(), which serves the
// length limits, the load and inputValues. Rows without one need code of their own: the two VAT
// lists, the tdbt_scfg inputs, the read-only tdbt_work copies and the tax lists. A new bound text
// box or check box is therefore gathered for saving by its row alone, while a new unbound control
// has to be added to the load and to inputValues by hand.
const common::FormLayout &firmaLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{FirmaWidthTwips, FirmaHeightTwips, {
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 120, .width = 12360, .height = 8200},
        {.kind = K::TabPage, .name = u"tab_opcenito"_s, .caption = u"&Općenito"_s, .parent = u"TabOne1"_s},
        {.kind = K::TabPage, .name = u"tab_dodatno"_s, .caption = u"&Dodatno"_s, .parent = u"TabOne1"_s},
        {.kind = K::TabPage, .name = u"tab_elektronickiobrazac1"_s, .caption = u"&Elek.obrazac(1)"_s, .parent = u"TabOne1"_s},
        {.kind = K::TabPage, .name = u"tab_elektronickiobrazac2"_s, .caption = u"&Elek.obrazac(2)"_s, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_podaci_o_firmi"_s, .caption = u"PODACI O FIRMI:"_s, .left = 120, .top = 120, .width = 12000, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_naz"_s, .caption = u"Naziv firme:"_s, .left = 240, .top = 560, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_naz"_s, .left = 2600, .top = 520, .width = 6800, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_NAZ"_s, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_opi"_s, .left = 2600, .top = 900, .width = 6800, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_OPI"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_uli"_s, .caption = u"Ulica i broj:"_s, .left = 240, .top = 1320, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_uli"_s, .left = 2600, .top = 1280, .width = 6800, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_ULI"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_drz"_s, .caption = u"Država/PTT/Mjesto:"_s, .left = 240, .top = 1700, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_drz"_s, .left = 2600, .top = 1660, .width = 700, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_DRZ"_s, .listOrder = 4},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_ptt"_s, .left = 3360, .top = 1660, .width = 1000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_PTT"_s, .listOrder = 5},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_mje"_s, .left = 4420, .top = 1660, .width = 4980, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_MJE"_s, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_tel"_s, .caption = u"Telefon/Gsm:"_s, .left = 240, .top = 2080, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_tel"_s, .left = 2600, .top = 2040, .width = 4000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_TEL"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_fax"_s, .caption = u"Fax:"_s, .left = 240, .top = 2460, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_fax"_s, .left = 2600, .top = 2420, .width = 4000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_FAX"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_web"_s, .caption = u"Web:"_s, .left = 240, .top = 2840, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_web"_s, .left = 2600, .top = 2800, .width = 6800, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_WEB"_s, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_mail"_s, .caption = u"E-mail:"_s, .left = 240, .top = 3220, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_mail"_s, .left = 2600, .top = 3180, .width = 6800, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_MAIL"_s, .listOrder = 10},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_ban"_s, .caption = u"Banka:"_s, .left = 240, .top = 3600, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_ban"_s, .left = 2600, .top = 3560, .width = 6800, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_BAN"_s, .listOrder = 11},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_rac"_s, .caption = u"Žiro-račun:"_s, .left = 240, .top = 3980, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_rac"_s, .left = 2600, .top = 3940, .width = 4000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_RAC"_s, .listOrder = 12},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_iban"_s, .caption = u"IBAN:"_s, .left = 240, .top = 4360, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_iban"_s, .left = 2600, .top = 4320, .width = 4000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_IBAN"_s, .listOrder = 13},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_bic"_s, .caption = u"S.W.I.F.T./BIC: "_s, .left = 240, .top = 4740, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_bic"_s, .left = 2600, .top = 4700, .width = 4000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_BIC"_s, .listOrder = 14},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_oib"_s, .caption = u"OIB:"_s, .left = 240, .top = 5120, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_oib"_s, .left = 2600, .top = 5080, .width = 2000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_OIB"_s, .listOrder = 15},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_mbr"_s, .caption = u"Matični broj:"_s, .left = 240, .top = 5500, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_mbr"_s, .left = 2600, .top = 5460, .width = 4000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_MBR"_s, .listOrder = 16},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_pdvid"_s, .caption = u"PDV broj:"_s, .left = 240, .top = 5880, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_pdvid"_s, .left = 2600, .top = 5840, .width = 4000, .height = 315, .parent = u"tab_opcenito"_s, .field = u"DCFG_FIRMA_PDVID"_s, .listOrder = 17},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_orac"_s, .caption = u"Obračun PDV-a:"_s, .left = 240, .top = 6260, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::ComboBox, .name = u"cbox_dcfg_firma_orac"_s, .left = 2600, .top = 6220, .width = 4600, .height = 315, .parent = u"tab_opcenito"_s, .listOrder = 18},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_pdv"_s, .caption = u"Razd.obračuna PDV-a:"_s, .left = 240, .top = 6640, .width = 2300, .height = 285, .parent = u"tab_opcenito"_s},
        {.kind = K::ComboBox, .name = u"cbox_dcfg_firma_pdv"_s, .left = 2600, .top = 6600, .width = 4600, .height = 315, .parent = u"tab_opcenito"_s, .listOrder = 19},
        {.kind = K::Button, .name = u"cmdb_sudreg_api"_s, .caption = u"Sudski registar..."_s, .left = 9700, .top = 520, .width = 2400, .height = 400, .parent = u"tab_opcenito"_s},
        {.kind = K::Button, .name = u"cmdb_firma_addrac"_s, .caption = u"Dodatni računi ..."_s, .left = 9700, .top = 3940, .width = 2400, .height = 400, .parent = u"tab_opcenito"_s},
        {.kind = K::Label, .name = u"lbl_dodatni_podaci"_s, .caption = u"DODATNI PODACI O FIRMI:"_s, .left = 120, .top = 120, .width = 12000, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::Label, .name = u"lbl_scfg_sifra_firmasudregsud"_s, .caption = u"Trgovački sud:"_s, .left = 240, .top = 560, .width = 2300, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextBox, .name = u"tdbt_scfg_sifra_firmasudregsud"_s, .left = 2600, .top = 520, .width = 9400, .height = 315, .parent = u"tab_dodatno"_s, .listOrder = 20},
        {.kind = K::Label, .name = u"lbl_scfg_sifra_firmasudregmbs"_s, .caption = u"MBS:"_s, .left = 240, .top = 940, .width = 2300, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextBox, .name = u"tdbt_scfg_sifra_firmasudregmbs"_s, .left = 2600, .top = 900, .width = 9400, .height = 315, .parent = u"tab_dodatno"_s, .listOrder = 21},
        {.kind = K::Label, .name = u"lbl_scfg_sifra_firmasudregtka"_s, .caption = u"Temeljni kapital:"_s, .left = 240, .top = 1320, .width = 2300, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextBox, .name = u"tdbt_scfg_sifra_firmasudregtka"_s, .left = 2600, .top = 1280, .width = 9400, .height = 315, .parent = u"tab_dodatno"_s, .listOrder = 22},
        {.kind = K::Label, .name = u"lbl_scfg_sifra_firmasudregcud"_s, .caption = u"Članovi uprave društva:"_s, .left = 240, .top = 1700, .width = 2300, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextBox, .name = u"tdbt_scfg_sifra_firmasudregcud"_s, .left = 2600, .top = 1660, .width = 9400, .height = 315, .parent = u"tab_dodatno"_s, .listOrder = 23},
        {.kind = K::Label, .name = u"lbl_hzmo"_s, .caption = u"HZMO:"_s, .left = 120, .top = 2200, .width = 12000, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::Label, .name = u"lbl_scfg_sifra_firmahzmoregbr"_s, .caption = u"Registarski broj:"_s, .left = 240, .top = 2640, .width = 2300, .height = 285, .parent = u"tab_dodatno"_s},
        {.kind = K::TextBox, .name = u"tdbt_scfg_sifra_firmahzmoregbr"_s, .left = 2600, .top = 2600, .width = 4000, .height = 315, .parent = u"tab_dodatno"_s, .listOrder = 24},
        {.kind = K::Label, .name = u"lbl_porezni_obveznik"_s, .caption = u"POREZNI OBVEZNIK"_s, .left = 120, .top = 100, .width = 5840, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::Label, .name = u"lbl_work_firma_naz"_s, .caption = u"Naziv tvrtke:"_s, .left = 120, .top = 460, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_firma_naz"_s, .left = 2260, .top = 420, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .readOnly = true, .listOrder = 26},
        {.kind = K::Label, .name = u"lbl_work_firma_oib"_s, .caption = u"Porezni broj (OIB):"_s, .left = 120, .top = 800, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_firma_oib"_s, .left = 2260, .top = 760, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .readOnly = true, .listOrder = 25},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_imeobv"_s, .caption = u"Ime obveznika:"_s, .left = 120, .top = 1140, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_imeobv"_s, .left = 2260, .top = 1100, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_IMEOBV"_s, .listOrder = 27},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_preobv"_s, .caption = u"Prezime obveznika:"_s, .left = 120, .top = 1480, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_preobv"_s, .left = 2260, .top = 1440, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_PREOBV"_s, .listOrder = 28},
        {.kind = K::Label, .name = u"lbl_work_firma_ptt"_s, .caption = u"Poštanski broj:"_s, .left = 120, .top = 1820, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_firma_ptt"_s, .left = 2260, .top = 1780, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .readOnly = true, .listOrder = 29},
        {.kind = K::Label, .name = u"lbl_work_firma_mje"_s, .caption = u"Mjesto:"_s, .left = 120, .top = 2160, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_work_firma_mje"_s, .left = 2260, .top = 2120, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .readOnly = true, .listOrder = 30},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_ulc"_s, .caption = u"Ulica:"_s, .left = 120, .top = 2500, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_ulc"_s, .left = 2260, .top = 2460, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_ULC"_s, .listOrder = 31},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_kbr"_s, .caption = u"Kućni broj:"_s, .left = 120, .top = 2840, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_kbr"_s, .left = 2260, .top = 2800, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_KBR"_s, .listOrder = 32},
        {.kind = K::Label, .name = u"lbl_nadlezna_ispostava"_s, .caption = u"NADLEŽNA ISPOSTAVA POREZNE UPRAVE"_s, .left = 120, .top = 3160, .width = 5840, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::ComboBox, .name = u"cbox_hr_podured"_s, .left = 120, .top = 3480, .width = 5840, .height = 315, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_npu"_s, .caption = u"Područni ured:"_s, .left = 120, .top = 3850, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_npu"_s, .left = 2260, .top = 3810, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_NPU"_s, .listOrder = 33},
        {.kind = K::ComboBox, .name = u"cbox_hr_ispostava"_s, .left = 120, .top = 4140, .width = 5840, .height = 315, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_nipu"_s, .caption = u"Ispostava:"_s, .left = 120, .top = 4510, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_nipu"_s, .left = 2260, .top = 4470, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_NIPU"_s, .listOrder = 34},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_sipu"_s, .caption = u"Šifra ispostave:"_s, .left = 120, .top = 4840, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_sipu"_s, .left = 2260, .top = 4800, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_SIPU"_s, .listOrder = 35},
        {.kind = K::Label, .name = u"lbl_djelatnosti"_s, .caption = u"DJELATNOSTI POREZNOG OBVEZNIKA"_s, .left = 120, .top = 6600, .width = 12020, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::ComboBox, .name = u"cbox_hr_djelatnost"_s, .left = 120, .top = 6920, .width = 12020, .height = 315, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_ndj"_s, .caption = u"Djelatnosti:"_s, .left = 120, .top = 7290, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_ndj"_s, .left = 2260, .top = 7250, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_NDJ"_s, .listOrder = 36},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_sdj"_s, .caption = u"Šifra djelatnosti:"_s, .left = 6200, .top = 7290, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_sdj"_s, .left = 8340, .top = 7250, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_SDJ"_s, .listOrder = 37},
        {.kind = K::Label, .name = u"lbl_oblik_vlasnistva"_s, .caption = u"OBLIK VLASNIŠTVA"_s, .left = 120, .top = 5230, .width = 5840, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::ComboBox, .name = u"cbox_hr_oblikvlasnistva"_s, .left = 120, .top = 5550, .width = 5840, .height = 315, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_nobvl"_s, .caption = u"Oblik vlasništva:"_s, .left = 120, .top = 5920, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_nobvl"_s, .left = 2260, .top = 5880, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_NOBVL"_s, .listOrder = 38},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_sobvl"_s, .caption = u"Šifra oblika vlasništ.:"_s, .left = 120, .top = 6250, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_sobvl"_s, .left = 2260, .top = 6210, .width = 3700, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_SOBVL"_s, .listOrder = 39},
        {.kind = K::Label, .name = u"lbl_zupanija"_s, .caption = u"ŽUPANIJA POREZNOG OBVEZNIKA"_s, .left = 6200, .top = 100, .width = 5940, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::ComboBox, .name = u"cbox_hr_zupanija"_s, .left = 6200, .top = 420, .width = 5940, .height = 315, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_nzup"_s, .caption = u"Županija:"_s, .left = 6200, .top = 790, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_nzup"_s, .left = 8340, .top = 750, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_NZUP"_s, .listOrder = 40},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_szup"_s, .caption = u"Šifra županije:"_s, .left = 6200, .top = 1120, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_szup"_s, .left = 8340, .top = 1080, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_SZUP"_s, .listOrder = 41},
        {.kind = K::Label, .name = u"lbl_opcina"_s, .caption = u"OPĆINA POREZNOG OBVEZNIKA"_s, .left = 6200, .top = 1460, .width = 5940, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::ComboBox, .name = u"cbox_hr_opcina"_s, .left = 6200, .top = 1780, .width = 5940, .height = 315, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_nopc"_s, .caption = u"Općina:"_s, .left = 6200, .top = 2150, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_nopc"_s, .left = 8340, .top = 2110, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_NOPC"_s, .listOrder = 42},
        {.kind = K::Label, .name = u"lbl_dcfg_firma_sopc"_s, .caption = u"Šifra općine:"_s, .left = 6200, .top = 2480, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_firma_sopc"_s, .left = 8340, .top = 2440, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_FIRMA_SOPC"_s, .listOrder = 43},
        {.kind = K::Label, .name = u"lbl_osoba_za_kontakt"_s, .caption = u"OSOBA ZA KONTAKT (odgovorna osoba)"_s, .left = 6200, .top = 2820, .width = 5940, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::Label, .name = u"lbl_dcfg_oosoba_oib"_s, .caption = u"OIB:"_s, .left = 6200, .top = 3180, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_oosoba_oib"_s, .left = 8340, .top = 3140, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_OOSOBA_OIB"_s, .listOrder = 44},
        {.kind = K::Label, .name = u"lbl_dcfg_oosoba_mbr"_s, .caption = u"MB ili JMBG:"_s, .left = 6200, .top = 3510, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_oosoba_mbr"_s, .left = 8340, .top = 3470, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_OOSOBA_MBR"_s, .listOrder = 45},
        {.kind = K::Label, .name = u"lbl_dcfg_oosoba_naz"_s, .caption = u"Naziv tvrtke:"_s, .left = 6200, .top = 3840, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_oosoba_naz"_s, .left = 8340, .top = 3800, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_OOSOBA_NAZ"_s, .listOrder = 46},
        {.kind = K::Label, .name = u"lbl_dcfg_oosoba_adr"_s, .caption = u"Adresa tvrtke:"_s, .left = 6200, .top = 4170, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_oosoba_adr"_s, .left = 8340, .top = 4130, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_OOSOBA_ADR"_s, .listOrder = 47},
        {.kind = K::Label, .name = u"lbl_dcfg_oosoba_ime"_s, .caption = u"Ime:"_s, .left = 6200, .top = 4500, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_oosoba_ime"_s, .left = 8340, .top = 4460, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_OOSOBA_IME"_s, .listOrder = 48},
        {.kind = K::Label, .name = u"lbl_dcfg_oosoba_pre"_s, .caption = u"Prezime:"_s, .left = 6200, .top = 4830, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_oosoba_pre"_s, .left = 8340, .top = 4790, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_OOSOBA_PRE"_s, .listOrder = 49},
        {.kind = K::Label, .name = u"lbl_dcfg_oosoba_ptel"_s, .caption = u"Primarni telefon:"_s, .left = 6200, .top = 5160, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_oosoba_ptel"_s, .left = 8340, .top = 5120, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_OOSOBA_PTEL"_s, .listOrder = 50},
        {.kind = K::Label, .name = u"lbl_dcfg_oosoba_stel"_s, .caption = u"Sekundarni telefon:"_s, .left = 6200, .top = 5490, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_oosoba_stel"_s, .left = 8340, .top = 5450, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_OOSOBA_STEL"_s, .listOrder = 51},
        {.kind = K::Label, .name = u"lbl_dcfg_oosoba_email"_s, .caption = u"E-mail adresa:"_s, .left = 6200, .top = 5820, .width = 2100, .height = 285, .parent = u"tab_elektronickiobrazac1"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_oosoba_email"_s, .left = 8340, .top = 5780, .width = 3800, .height = 315, .parent = u"tab_elektronickiobrazac1"_s, .field = u"DCFG_OOSOBA_EMAIL"_s, .listOrder = 52},
        {.kind = K::Label, .name = u"lbl_poslsub_bar"_s, .caption = u""_s, .left = 120, .top = 120, .width = 12000, .height = 360, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::CheckBox, .name = u"chkb_dcfg_poslsub_ind"_s, .caption = u"POSLOVNI SUBJEKT"_s, .left = 240, .top = 158, .width = 4000, .height = 285, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_POSLSUB_IND"_s},
        {.kind = K::Label, .name = u"lbl_dcfg_poslsub_oib"_s, .caption = u"Porezni broj (OIB):"_s, .left = 240, .top = 640, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_poslsub_oib"_s, .left = 2600, .top = 600, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_POSLSUB_OIB"_s, .listOrder = 53},
        {.kind = K::Label, .name = u"lbl_dcfg_poslsub_naz"_s, .caption = u"Naziv tvrtke:"_s, .left = 240, .top = 1020, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_poslsub_naz"_s, .left = 2600, .top = 980, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_POSLSUB_NAZ"_s, .listOrder = 54},
        {.kind = K::Label, .name = u"lbl_dcfg_poslsub_ime"_s, .caption = u"Ime:"_s, .left = 240, .top = 1400, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_poslsub_ime"_s, .left = 2600, .top = 1360, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_POSLSUB_IME"_s, .listOrder = 55},
        {.kind = K::Label, .name = u"lbl_dcfg_poslsub_pre"_s, .caption = u"Prezime:"_s, .left = 240, .top = 1780, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_poslsub_pre"_s, .left = 2600, .top = 1740, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_POSLSUB_PRE"_s, .listOrder = 56},
        {.kind = K::Label, .name = u"lbl_porzast_bar"_s, .caption = u""_s, .left = 120, .top = 2240, .width = 12000, .height = 360, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::CheckBox, .name = u"chkb_dcfg_porzast_ind"_s, .caption = u"POREZNI ZASTUPNIK"_s, .left = 240, .top = 2278, .width = 4000, .height = 285, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_PORZAST_IND"_s},
        {.kind = K::Label, .name = u"lbl_dcfg_porzast_oib"_s, .caption = u"Porezni broj (OIB):"_s, .left = 240, .top = 2760, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_porzast_oib"_s, .left = 2600, .top = 2720, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_PORZAST_OIB"_s, .listOrder = 57},
        {.kind = K::Label, .name = u"lbl_dcfg_porzast_naz"_s, .caption = u"Naziv tvrtke:"_s, .left = 240, .top = 3140, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_porzast_naz"_s, .left = 2600, .top = 3100, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_PORZAST_NAZ"_s, .listOrder = 58},
        {.kind = K::Label, .name = u"lbl_dcfg_porzast_ime"_s, .caption = u"Ime:"_s, .left = 240, .top = 3520, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_porzast_ime"_s, .left = 2600, .top = 3480, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_PORZAST_IME"_s, .listOrder = 59},
        {.kind = K::Label, .name = u"lbl_dcfg_porzast_pre"_s, .caption = u"Prezime:"_s, .left = 240, .top = 3900, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_porzast_pre"_s, .left = 2600, .top = 3860, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_PORZAST_PRE"_s, .listOrder = 60},
        {.kind = K::Label, .name = u"lbl_dcfg_porzast_ptt"_s, .caption = u"Poštanski broj:"_s, .left = 240, .top = 4280, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_porzast_ptt"_s, .left = 2600, .top = 4240, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_PORZAST_PTT"_s, .listOrder = 61},
        {.kind = K::Label, .name = u"lbl_dcfg_porzast_mje"_s, .caption = u"Mjesto:"_s, .left = 240, .top = 4660, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_porzast_mje"_s, .left = 2600, .top = 4620, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_PORZAST_MJE"_s, .listOrder = 62},
        {.kind = K::Label, .name = u"lbl_dcfg_porzast_ulc"_s, .caption = u"Ulica:"_s, .left = 240, .top = 5040, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_porzast_ulc"_s, .left = 2600, .top = 5000, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_PORZAST_ULC"_s, .listOrder = 63},
        {.kind = K::Label, .name = u"lbl_dcfg_porzast_kbr"_s, .caption = u"Kućni broj:"_s, .left = 240, .top = 5420, .width = 2300, .height = 285, .parent = u"tab_elektronickiobrazac2"_s},
        {.kind = K::TextBox, .name = u"tdbt_dcfg_porzast_kbr"_s, .left = 2600, .top = 5380, .width = 4000, .height = 315, .parent = u"tab_elektronickiobrazac2"_s, .field = u"DCFG_PORZAST_KBR"_s, .listOrder = 64},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 9840, .top = 8440, .width = 1270, .height = 450},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 11170, .top = 8440, .width = 1270, .height = 450},
    }};
    // clang-format on
    return layout;
}

// The headings, the two bars of the last tab, the register button and the two boxes.
const QStringList &headingControls()
{
    // The two check boxes lie inside the bars of the last tab: the bar runs from 120 to 480 and
    // the box from 158 to 443. They get the same colour as the bars, or they would stand out as
    // patches.
    static const QStringList names = {
        u"lbl_podaci_o_firmi"_s,   u"lbl_dodatni_podaci"_s,     u"lbl_hzmo"_s,
        u"lbl_porezni_obveznik"_s, u"lbl_nadlezna_ispostava"_s, u"lbl_djelatnosti"_s,
        u"lbl_oblik_vlasnistva"_s, u"lbl_zupanija"_s,           u"lbl_opcina"_s,
        u"lbl_osoba_za_kontakt"_s, u"lbl_poslsub_bar"_s,        u"lbl_porzast_bar"_s,
        u"cmdb_sudreg_api"_s,      u"chkb_dcfg_poslsub_ind"_s,  u"chkb_dcfg_porzast_ind"_s,
    };
    return names;
}

// The inputs a copy on the third tab follows.
const QList<std::pair<QString, QString>> &mirroredInputs()
{
    // The copying goes one way, from the first name to the second. The targets are read-only and
    // have no column in the layout, so inputValues does not gather them and the value is saved
    // once, from its source.
    static const QList<std::pair<QString, QString>> pairs = {
        {u"tdbt_dcfg_firma_naz"_s, u"tdbt_work_firma_naz"_s},
        {u"tdbt_dcfg_firma_oib"_s, u"tdbt_work_firma_oib"_s},
        {u"tdbt_dcfg_firma_ptt"_s, u"tdbt_work_firma_ptt"_s},
        {u"tdbt_dcfg_firma_mje"_s, u"tdbt_work_firma_mje"_s},
    };
    return pairs;
}

// Being listed here limits the characters, not the length, which the constructor sets separately.
// The pattern also matches an empty text, so the inputs can be cleared. Each validator is a child
// of its input and is deleted with it.
const QStringList &digitInputs()
{
    static const QStringList names = {u"tdbt_dcfg_firma_oib"_s, u"tdbt_dcfg_oosoba_oib"_s,
                                      u"tdbt_dcfg_oosoba_mbr"_s, u"tdbt_dcfg_porzast_oib"_s,
                                      u"tdbt_dcfg_poslsub_oib"_s};
    return names;
}

// These inputs follow the check box chkb_dcfg_poslsub_ind; setSubjectFieldsEnabled switches them
// as a group.
const QStringList &subjectInputs()
{
    static const QStringList names = {u"tdbt_dcfg_poslsub_oib"_s, u"tdbt_dcfg_poslsub_naz"_s,
                                      u"tdbt_dcfg_poslsub_ime"_s, u"tdbt_dcfg_poslsub_pre"_s};
    return names;
}

// These follow chkb_dcfg_porzast_ind in the same way, independently of the subject's group, so
// both groups can be open at once.
const QStringList &representativeInputs()
{
    static const QStringList names = {u"tdbt_dcfg_porzast_oib"_s, u"tdbt_dcfg_porzast_naz"_s,
                                      u"tdbt_dcfg_porzast_ime"_s, u"tdbt_dcfg_porzast_pre"_s,
                                      u"tdbt_dcfg_porzast_ptt"_s, u"tdbt_dcfg_porzast_mje"_s,
                                      u"tdbt_dcfg_porzast_ulc"_s, u"tdbt_dcfg_porzast_kbr"_s};
    return names;
}

// The SCFG keys and their inputs.
QString keyInput(const QString &key)
{
    // The input's name is derived from the key: FIRMASUDREGMBS gives
    // tdbt_scfg_sifra_firmasudregmbs. The callers use the input without a null test, so a key
    // added to companyRegisterKeys needs a text box with the matching name in firmaLayout.
    return u"tdbt_scfg_sifra_"_s + key.toLower();
}

// The contact person's inputs show the settings in memory, not the row.
const QList<std::pair<QString, QString core::CompanySettings::*>> &contactSettings()
{
    using S = core::CompanySettings;
    // Pointers to members let LoadCompanyData fill the nine inputs in one loop. The inputs are
    // bound to columns as well, so on saving they are gathered with the rest of the row.
    static const QList<std::pair<QString, QString S::*>> pairs = {
        {u"tdbt_dcfg_oosoba_oib"_s, &S::DcfgOosobaOib},
        {u"tdbt_dcfg_oosoba_mbr"_s, &S::DcfgOosobaMbr},
        {u"tdbt_dcfg_oosoba_naz"_s, &S::DcfgOosobaNaz},
        {u"tdbt_dcfg_oosoba_adr"_s, &S::DcfgOosobaAdr},
        {u"tdbt_dcfg_oosoba_ime"_s, &S::DcfgOosobaIme},
        {u"tdbt_dcfg_oosoba_pre"_s, &S::DcfgOosobaPre},
        {u"tdbt_dcfg_oosoba_ptel"_s, &S::DcfgOosobaPtel},
        {u"tdbt_dcfg_oosoba_stel"_s, &S::DcfgOosobaStel},
        {u"tdbt_dcfg_oosoba_email"_s, &S::DcfgOosobaEmail},
    };
    return pairs;
}

// The open-company properties the save sets, with the input of each.
const QList<std::pair<QString, QString core::SyLibClsCompany::*>> &headerInputs()
{
    using C = core::SyLibClsCompany;
    // Each pair tells the save which property of the open company takes the text of which input.
    // The VAT method and the VAT period are not here because they come from lists and not from
    // text inputs; inputValues adds them at the end.
    static const QList<std::pair<QString, QString C::*>> pairs = {
        {u"tdbt_dcfg_firma_naz"_s, &C::CompanyNaz},
        {u"tdbt_dcfg_firma_opi"_s, &C::CompanyOpi},
        {u"tdbt_dcfg_firma_uli"_s, &C::CompanyUli},
        {u"tdbt_dcfg_firma_drz"_s, &C::CompanyDrz},
        {u"tdbt_dcfg_firma_ptt"_s, &C::CompanyPtt},
        {u"tdbt_dcfg_firma_mje"_s, &C::CompanyMje},
        {u"tdbt_dcfg_firma_tel"_s, &C::CompanyTel},
        {u"tdbt_dcfg_firma_fax"_s, &C::CompanyFax},
        {u"tdbt_dcfg_firma_web"_s, &C::CompanyWeb},
        {u"tdbt_dcfg_firma_mail"_s, &C::CompanyMail},
        {u"tdbt_dcfg_firma_ban"_s, &C::CompanyBan},
        {u"tdbt_dcfg_firma_rac"_s, &C::CompanyRac},
        {u"tdbt_dcfg_firma_iban"_s, &C::CompanyIban},
        {u"tdbt_dcfg_firma_bic"_s, &C::CompanyBic},
        {u"tdbt_dcfg_firma_oib"_s, &C::CompanyOib},
        {u"tdbt_dcfg_firma_mbr"_s, &C::CompanyMbr},
        {u"tdbt_dcfg_firma_pdvid"_s, &C::CompanyPdvId},
        {u"tdbt_dcfg_firma_sdj"_s, &C::CompanySdj},
        {u"tdbt_dcfg_firma_npu"_s, &C::CompanyNpu},
    };
    return pairs;
}

// Returns false without touching the tables when the company database cannot be opened. Otherwise
// the result is that of TablesByCode for the tables this form and its account window work with.
bool ensureCompanyTables()
{
    // Qt keeps override cursors on a stack, so each set needs its own restore. There is no return
    // between the two, which keeps the wait cursor from staying on after a failure.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // The banks (TABLE115) are the list the extra accounts' bank field picks from: a new
    // company has none until a form makes it.
    const bool ok = db && schema::TablesByCode(*db, {{u"TABLE005"_s, QString()},
                                                     {u"TABLE132"_s, QString()},
                                                     {u"TABLE165"_s, QString()},
                                                     {u"TABLE167"_s, QString()},
                                                     {u"TABLE214"_s, QString()},
                                                     {u"TABLE115"_s, QString()}});
    QGuiApplication::restoreOverrideCursor();
    return ok;
}

// Without application services the answer is 1. In this form only the value 2 changes the layout,
// so the fallback leaves all tabs and fields in place.
int installationCountry()
{
    return core::AppServices::exists() ? core::app().settings.DcfgDrz : 1;
}

} // namespace

// Prepares the controls but reads no company data; that waits for onActivate. The order matters:
// the layout comes first because the later lookups need its controls, the lists are filled before
// their signals are wired, and the enabled states are set from the check boxes near the end.
sy_firma::sy_firma(QWidget *parent)
    : WorkForm({.name = u"sy_firma"_s,
                .caption = u"Podaci o firmi..."_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = FirmaWidthTwips,
                .heightTwips = FirmaHeightTwips,
                .growToMainWindow = true,
                .pageDownSendsCtrlF2 = true},
               parent)
{
    buildLayout(firmaLayout());
    // Down and Up in the two VAT lists move along the controls as in the fields around them.
    controlList()->setArrowsLeaveComboBoxes(true);
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    m_tabs = control<QTabWidget>(u"TabOne1"_s);
    control(u"cmdb_sudreg_api"_s)
        ->setToolTip(u"Provjera/preuzimanje podataka iz sudskog registra"_s);

    // Every input takes no more than its column holds; the identifiers eleven digits.
    for (const auto &binding : binder().bindings())
        if (auto *line = qobject_cast<QLineEdit *>(binding.control.data()))
            if (const int width = companyColumnWidth(binding.field); width > 0)
                line->setMaxLength(width);
    // Runs after the loop over the columns, so the eleven digits replace whatever width that loop
    // gave these three inputs.
    for (const QString &name :
         {u"tdbt_dcfg_firma_oib"_s, u"tdbt_dcfg_porzast_oib"_s, u"tdbt_dcfg_poslsub_oib"_s})
        input(name)->setMaxLength(OibWidth);
    // The identifiers take digits only.
    for (const QString &name : digitInputs())
        input(name)->setValidator(
            new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), input(name)));
    // These inputs have no bound column, so the loop over the bindings does not reach them and
    // their limit is set here.
    for (const QString &key : companyRegisterKeys())
        input(keyInput(key))->setMaxLength(KeyValueWidth);

    // With typing switched off, the choice is one of the entries below or none, which the
    // validation relies on when it is given the list index.
    for (QComboBox *vat : {list(u"cbox_dcfg_firma_orac"_s), list(u"cbox_dcfg_firma_pdv"_s)})
        vat->setEditable(false);
    // Each entry starts with its one-digit code, and inputValues saves that code through
    // firstCharacterCode: "2 - R2 (obr.po naplaćenoj naknadi)" is saved as 2. An added entry has
    // to start with its code in the same way.
    list(u"cbox_dcfg_firma_orac"_s)
        ->addItems({u"0 - Nije u sustavu PDV-a"_s, u"1 - R1 (obr.po izdanim računima)"_s,
                    u"2 - R2 (obr.po naplaćenoj naknadi)"_s});
    list(u"cbox_dcfg_firma_pdv"_s)
        ->addItems({u"0 - Nije u sustavu PDV-a"_s, u"1 - Mjesečno"_s, u"2 - Tromjesečno"_s});
    // Qt selects the first entry when an empty list gets its items. Going back to -1 leaves the
    // list without a choice, so a company with no stored value does not look as if it were outside
    // the VAT system.
    list(u"cbox_dcfg_firma_orac"_s)->setCurrentIndex(-1);
    list(u"cbox_dcfg_firma_pdv"_s)->setCurrentIndex(-1);

    // The signal textChanged comes for setText as well as for typing, so values taken over from
    // the court register reach the copies too. Nothing is connected back from the copy, so the two
    // cannot call each other in a loop.
    for (const auto &[from, to] : mirroredInputs()) {
        QLineEdit *copy = input(to);
        connect(input(from), &QLineEdit::textChanged, copy, &QLineEdit::setText);
    }
    // The IBAN is proposed when the account field is left and not at every key, since a half-typed
    // account number would give no usable proposal.
    onFocusLeft(input(u"tdbt_dcfg_firma_rac"_s), [this] { leaveGiroAccount(); });
    // Both boxes share one slot, which ignores which box was toggled and reads the two states
    // afresh.
    for (const QString &box : {u"chkb_dcfg_poslsub_ind"_s, u"chkb_dcfg_porzast_ind"_s})
        connect(control<QCheckBox>(box), &QCheckBox::toggled, this,
                &sy_firma::setSubjectFieldsEnabled);
    // Entering the last tab sets the states once more from the check boxes, so they match however
    // the boxes got their values.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == TabTaxForm2)
            setSubjectFieldsEnabled();
    });
    connect(control<QPushButton>(u"cmdb_sudreg_api"_s), &QPushButton::clicked, this,
            &sy_firma::cmdb_sudreg_api);
    connect(control<QPushButton>(u"cmdb_firma_addrac"_s), &QPushButton::clicked, this,
            &sy_firma::cmdb_firma_addrac);

    applyInstallationCountry();
    // With this setting the account cannot be typed. SaveCompanyData opens the field again if the
    // validation finds a problem in it.
    if (core::AppServices::exists() && core::app().settings.DcfgNzpIban == 1)
        input(u"tdbt_dcfg_firma_rac"_s)->setEnabled(false);
    // The lists are filled before wireTaxPayerLists connects them, so the filling cannot write
    // codes or names into the text inputs. The wiring also needs the branch and municipality
    // tables that this call puts into the members.
    fillTaxPayerLists();
    wireTaxPayerLists();
    for (const QString &name : headingControls())
        if (QWidget *w = control(name))
            w->setStyleSheet(u"background-color: rgb(215, 215, 255);"_s);
    setSubjectFieldsEnabled();
    m_tabs->setCurrentIndex(0);
}

// The gate asks for the administrator right and runs ensureCompanyTables, so that the tables are
// in place before LoadCompanyData reads them and before the account window is opened from here.
void sy_firma::Form_Init()
{
    const common::FormGate gate{.module = u"sy_firma"_s,
                                .right = [] { return common::sy_util::CheckAdminRight(); },
                                .checkAccess = true,
                                .accessModule = QString(),
                                .ensureTables = ensureCompanyTables};
    common::openModalForm<sy_firma>(gate, QApplication::activeWindow());
}

// Finds a text box by its layout name. The callers use the result at once, without a null test, so
// a renamed row in firmaLayout has to be renamed in the name lists and calls of this file as well.
QLineEdit *sy_firma::input(const QString &name) const
{
    return control<QLineEdit>(name);
}

QComboBox *sy_firma::list(const QString &name) const
{
    return control<QComboBox>(name);
}

// Adapts the form for country 2 and leaves it as designed for other values. The first and the last
// tab stay open. The controls are only disabled or hidden, not removed, so the load and the save
// run the same way for each country.
void sy_firma::applyInstallationCountry()
{
    if (installationCountry() != 2)
        return;
    // A disabled tab cannot be opened by the user, but its inputs still exist: they are filled by
    // LoadCompanyData and gathered by inputValues, so their stored values pass through a save.
    m_tabs->setTabEnabled(TabAdditional, false);
    m_tabs->setTabEnabled(TabTaxForm1, false);
    QLineEdit *oib = input(u"tdbt_dcfg_firma_oib"_s);
    QLineEdit *mbr = input(u"tdbt_dcfg_firma_mbr"_s);
    QLabel *mbrLabel = control<QLabel>(u"lbl_dcfg_firma_mbr"_s);
    // The registration number takes over the row of the hidden OIB. In the layout's units the
    // input moves up from 5460 to 5080 and its label from 5500 to 5120, so no gap is left where
    // the OIB was.
    mbrLabel->setText(u"Matični/ID broj:"_s);
    mbrLabel->move(control(u"lbl_dcfg_firma_oib"_s)->pos());
    mbr->move(oib->pos());
    // The inputs are disabled as well as hidden. They stay bound, so whatever text they hold is
    // still gathered by inputValues.
    for (const QString &name : {u"tdbt_dcfg_firma_oib"_s, u"tdbt_dcfg_firma_pdvid"_s}) {
        input(name)->setEnabled(false);
        input(name)->hide();
    }
    control(u"lbl_dcfg_firma_oib"_s)->hide();
    control(u"lbl_dcfg_firma_pdvid"_s)->hide();
}

// Fills the six tax lists and keeps their data in members. Two of the lists depend on another one:
// the branch offices on the regional office and the municipalities on the county. They are filled
// here for the start, and wireTaxPayerLists then links them to the list they depend on.
void sy_firma::fillTaxPayerLists()
{
    namespace sa = codelists::sy_array;
    m_offices = sa::TaxRegionalOfficeList();
    m_branches = sa::TaxBranchOfficeList();
    m_activities = sa::ActivityCodeList();
    m_ownership = sa::OwnershipFormList();
    m_counties = sa::CountyList();
    m_municipalities = sa::MunicipalityList();
    codelists::fillCodeListCombo(list(u"cbox_hr_podured"_s), m_offices, true);
    codelists::fillMatrixCutCombo(list(u"cbox_hr_ispostava"_s), m_branches, 0, true);
    codelists::fillCutCombo(list(u"cbox_hr_djelatnost"_s), m_activities);
    codelists::fillCutCombo(list(u"cbox_hr_oblikvlasnistva"_s), m_ownership);
    codelists::fillCutCombo(list(u"cbox_hr_zupanija"_s), m_counties, true);
    codelists::fillMatrixCutCombo(list(u"cbox_hr_opcina"_s), m_municipalities, 0, true);
}

// Connects a list with the pair of inputs that hold its code and its name. The inputs stay
// editable, so the user can type over what the list wrote, and it is the text in the inputs that
// is saved, not the list's position.
void sy_firma::setCutFields(QComboBox *combo, const QString &codeInput, const QString &nameInput)
{
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, codeInput, nameInput] {
        const std::optional<codelists::CutRow> cut = codelists::cutChoice(combo);
        // Without a real choice the inputs keep their text. This matters when a dependent list is
        // refilled and stands on no row: clearing the inputs then would lose values the user had
        // typed.
        if (!cut)
            return;
        input(codeInput)->setText(cut->code);
        // The name is shortened and the code is not: a name of 52 characters arrives as its first
        // 40, while the code must stay whole because positionTaxPayerLists finds the entry by it.
        input(nameInput)->setText(cut->name.left(ListNameWidth));
    });
}

// Links the lists to each other and to their inputs. For the regional office and the county the
// link to the dependent list is connected first; Qt calls the slots in the order of connection, so
// the dependent list is handled before the chosen entry is written to the inputs.
void sy_firma::wireTaxPayerLists()
{
    QComboBox *office = list(u"cbox_hr_podured"_s);
    codelists::followMatrixRow(office, list(u"cbox_hr_ispostava"_s), m_branches, true);
    // The regional office has a name input but no code input, so it gets its own handler in place
    // of setCutFields. Indexes below 1 are skipped: -1 means no choice, and the offices start at
    // 1, so the stored name is not overwritten by them.
    connect(office, &QComboBox::currentIndexChanged, this, [this, office](int index) {
        if (index >= 1)
            input(u"tdbt_dcfg_firma_npu"_s)->setText(office->itemText(index));
    });
    setCutFields(list(u"cbox_hr_ispostava"_s), u"tdbt_dcfg_firma_sipu"_s,
                 u"tdbt_dcfg_firma_nipu"_s);
    setCutFields(list(u"cbox_hr_djelatnost"_s), u"tdbt_dcfg_firma_sdj"_s, u"tdbt_dcfg_firma_ndj"_s);
    setCutFields(list(u"cbox_hr_oblikvlasnistva"_s), u"tdbt_dcfg_firma_sobvl"_s,
                 u"tdbt_dcfg_firma_nobvl"_s);
    codelists::followMatrixRow(list(u"cbox_hr_zupanija"_s), list(u"cbox_hr_opcina"_s),
                               m_municipalities, true);
    setCutFields(list(u"cbox_hr_zupanija"_s), u"tdbt_dcfg_firma_szup"_s, u"tdbt_dcfg_firma_nzup"_s);
    setCutFields(list(u"cbox_hr_opcina"_s), u"tdbt_dcfg_firma_sopc"_s, u"tdbt_dcfg_firma_nopc"_s);
}

// Puts the lists on the entries that match the stored row. The regional office is found by its
// name, as no code is stored for it; the other five are found by their codes. A list with nothing
// stored is left where it stands.
void sy_firma::positionTaxPayerLists(const QHash<QString, QVariant> &stored)
{
    // Trailing blanks are dropped so that a padded column value still equals the text in the list.
    // A column missing from the row gives an empty text, which the code below treats as nothing to
    // select.
    const auto storedText = [&stored](const QString &column) {
        return core::rightTrimmed(stored.value(column).toString());
    };
    QComboBox *office = list(u"cbox_hr_podured"_s);
    const QString officeName = storedText(u"DCFG_FIRMA_NPU"_s);
    // The search starts at 1 because entry 0 is not an office, and an empty name skips the loop
    // altogether. The first equal text wins; a name that is not in the list leaves the position
    // unchanged.
    for (int i = 1; i < office->count() && !officeName.isEmpty(); ++i)
        if (office->itemText(i) == officeName) {
            office->setCurrentIndex(i);
            break;
        }
    const auto position = [&](const QString &combo, const QString &column) {
        if (const QString code = storedText(column); !code.isEmpty())
            codelists::selectCutCode(list(combo), code);
    };
    // The order follows the dependencies. The branch list holds the rows of the chosen regional
    // office, so the office had to be set first.
    position(u"cbox_hr_ispostava"_s, u"DCFG_FIRMA_SIPU"_s);
    position(u"cbox_hr_djelatnost"_s, u"DCFG_FIRMA_SDJ"_s);
    position(u"cbox_hr_oblikvlasnistva"_s, u"DCFG_FIRMA_SOBVL"_s);
    // The county comes before the municipality for the same reason: its choice decides which
    // municipalities the next line can find.
    position(u"cbox_hr_zupanija"_s, u"DCFG_FIRMA_SZUP"_s);
    position(u"cbox_hr_opcina"_s, u"DCFG_FIRMA_SOPC"_s);
}

// A window is activated again whenever a message box or another dialog over it closes. Loading
// only the first time keeps such a return from overwriting what the user has typed.
void sy_firma::onActivate()
{
    if (m_loaded)
        return;
    // Set before the load, so an activation that arrives while the data is being read does not
    // start a second one.
    m_loaded = true;
    LoadCompanyData();
}

void sy_firma::layOutFrames()
{
    // A form made taller than designed gives the height to the tabs; the buttons follow them.
    QWidget *ok = control(u"cmdb_uredu"_s);
    QWidget *cancel = control(u"cmdb_odustani"_s);
    const int gap = core::scaledTwips(this, 120);
    // What is left for the tabs after the button row and a gap above and below it. With the
    // designed size in twips: 9060 - 120 - 450 - 2 * 120 = 8250. The buttons then start at about
    // 120 + 8250 + 120 = 8490 and end at 8940, which leaves the second gap of 120 at the bottom.
    const int tabsHeight = height() - m_tabs->y() - ok->height() - 2 * gap;
    // In a window too low for the tabs nothing is moved, since a height of zero or less cannot be
    // given to them.
    if (tabsHeight <= 0)
        return;
    m_tabs->resize(m_tabs->width(), tabsHeight);
    const int buttonsTop = m_tabs->geometry().bottom() + gap;
    ok->move(ok->x(), buttonsTop);
    cancel->move(cancel->x(), buttonsTop);
}

// Fills the form in steps where a later source overrides an earlier one: first the bound columns
// of the row, then the contact person from the settings, and for the VAT method the separately
// read value after the column. Changing the order would change which value the user sees.
void sy_firma::LoadCompanyData()
{
    ProgramFill fill(this);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (db) {
        // With no open company the year passed to the reading is empty.
        const QString year =
            core::app().CurrentCompany ? core::app().CurrentCompany->CompanyGod : QString();
        core::Recordset row;
        // The result stays in m_asRead for the whole life of the window, because SaveCompanyData
        // hands it to the save along with the new values. The recordset is needed only here, to
        // load the bound controls.
        m_asRead = readCompanyData(*db, year, &row);
        // The company may have no row yet. Then the bound inputs stay as they are, while the
        // settings and the register keys below are still shown.
        if (m_asRead.dcfg) {
            binder().load(row);
            // The two VAT lists have no bound column in the layout, so the binder does not set
            // them and their positions are chosen by hand.
            codelists::selectPosition(list(u"cbox_dcfg_firma_orac"_s),
                                      m_asRead.dcfg->value(u"DCFG_FIRMA_ORAC"_s));
            codelists::selectPosition(list(u"cbox_dcfg_firma_pdv"_s),
                                      m_asRead.dcfg->value(u"DCFG_FIRMA_PDV"_s));
        }
        const core::CompanySettings &settings = core::app().settings;
        // Comes after the binder's load because these inputs are bound too: the settings have to
        // be written last to be the values shown.
        for (const auto &[name, setting] : contactSettings())
            input(name)->setText(settings.*setting);
        if (m_asRead.dcfg)
            positionTaxPayerLists(*m_asRead.dcfg);
        for (const QString &key : companyRegisterKeys())
            input(keyInput(key))->setText(m_asRead.keys.value(key));
        // When a VAT method was read separately and is not empty, it replaces the choice made
        // above from DCFG_FIRMA_ORAC. An absent or empty value leaves that choice alone.
        if (m_asRead.vatMethod && !m_asRead.vatMethod->isEmpty())
            codelists::selectPosition(list(u"cbox_dcfg_firma_orac"_s), *m_asRead.vatMethod);
    }
    auto *registerButton = control<QPushButton>(u"cmdb_sudreg_api"_s);
    // The court register is offered only while the company has no OIB. This is decided once, after
    // the load; a number typed later does not hide the button. Without a database the input is
    // still empty, so the button shows.
    const bool noOib = input(u"tdbt_dcfg_firma_oib"_s)->text().isEmpty();
    registerButton->setEnabled(noOib);
    registerButton->setVisible(noOib);
    setSubjectFieldsEnabled();
    QGuiApplication::restoreOverrideCursor();
}

// Proposes an IBAN from the account number when the user leaves that field. The present IBAN and
// the country go into the decision as well. An empty proposal means there is nothing to suggest,
// and the IBAN is then left untouched instead of being cleared.
void sy_firma::leaveGiroAccount()
{
    QLineEdit *iban = input(u"tdbt_dcfg_firma_iban"_s);
    const QString proposal = common::sy_util::ProposedIbanOfGiroAccount(
        input(u"tdbt_dcfg_firma_rac"_s)->text(), iban->text(), installationCountry());
    if (!proposal.isEmpty())
        iban->setText(proposal);
}

// Reads both check boxes and sets all twelve inputs, so it can be called at any time and as often
// as needed. The constructor, the load, the two boxes and the opening of the last tab use it.
// Disabled inputs keep their text, and inputValues still gathers it.
void sy_firma::setSubjectFieldsEnabled()
{
    const bool subject = control<QCheckBox>(u"chkb_dcfg_poslsub_ind"_s)->isChecked();
    const bool representative = control<QCheckBox>(u"chkb_dcfg_porzast_ind"_s)->isChecked();
    for (const QString &name : subjectInputs())
        input(name)->setEnabled(subject);
    for (const QString &name : representativeInputs())
        input(name)->setEnabled(representative);
}

// Opens the register search by name through the entry registry, so this file does not depend on
// that form's class, and copies the chosen company into the inputs. Nothing is saved here; the
// user can still correct the values or leave the form.
void sy_firma::cmdb_sudreg_api()
{
    const QVariant answer = core::EntryRegistry::instance().callForResult(
        {u"sy_pondi_business_entities.Form_Init"_s, {true}});
    QStringList entity;
    for (const QVariant &element : answer.toList())
        entity.append(element.toString());
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // An answer that is not a list becomes an empty one, so it fails the size test like any list
    // without exactly 14 elements, and the form stays unchanged. The number has to follow the
    // shape of the search form's answer.
    if (!db || entity.size() != 14)
        return;
    // The whole answer is converted before the first input is written, so either all seven inputs
    // are set or none of them is.
    const std::optional<RegisterTakeOver> taken = companyRegisterTakeOver(*db, entity);
    if (!taken)
        return;
    // Setting the OIB, the name, the postcode and the place also updates their read-only copies on
    // the third tab. A text longer than an input's limit is cut by QLineEdit.
    input(u"tdbt_dcfg_firma_oib"_s)->setText(taken->oib);
    input(u"tdbt_dcfg_firma_naz"_s)->setText(taken->name);
    input(u"tdbt_dcfg_firma_uli"_s)->setText(taken->street);
    input(u"tdbt_dcfg_firma_drz"_s)->setText(taken->country);
    input(u"tdbt_dcfg_firma_ptt"_s)->setText(taken->postcode);
    input(u"tdbt_dcfg_firma_mje"_s)->setText(taken->place);
    input(u"tdbt_dcfg_firma_mail"_s)->setText(taken->email);
}

void sy_firma::cmdb_firma_addrac()
{
    sy_firma_addrac0::Form_Init(companyAccountOwner(), this);
}

// Gathers the form in the three shapes the save takes: column values for the row, texts by
// register key, and values paired with properties of the open company. It does not look at whether
// a control is enabled or visible, so fields closed by a check box or by the country are included.
CompanyDataInput sy_firma::inputValues()
{
    CompanyDataInput values;
    // Column names are put in upper case, the same form in which the two VAT columns are added
    // below. A check box becomes 1 or 0. Bound controls of other kinds would be passed over here
    // and need a branch of their own.
    for (const auto &binding : binder().bindings()) {
        if (auto *line = qobject_cast<QLineEdit *>(binding.control.data()))
            values.dcfg.insert(binding.field.toUpper(), core::rightTrimmed(line->text()));
        else if (auto *box = qobject_cast<QCheckBox *>(binding.control.data()))
            values.dcfg.insert(binding.field.toUpper(), box->isChecked() ? 1 : 0);
    }
    // The two codes are read once and used twice, for the row and for the open company, so that
    // both get the same value.
    const QString method = codelists::firstCharacterCode(list(u"cbox_dcfg_firma_orac"_s));
    const QString period = codelists::firstCharacterCode(list(u"cbox_dcfg_firma_pdv"_s));
    values.dcfg.insert(u"DCFG_FIRMA_ORAC"_s, method);
    values.dcfg.insert(u"DCFG_FIRMA_PDV"_s, period);
    for (const QString &key : companyRegisterKeys())
        values.keys.insert(key, input(keyInput(key))->text());
    // The value is kept with a pointer to its property, which lets the save set the properties
    // without knowing the names of the form's controls.
    for (const auto &[name, property] : headerInputs())
        values.header.emplace_back(property, input(name)->text());
    values.header.emplace_back(&core::SyLibClsCompany::CompanyOrac, method);
    values.header.emplace_back(&core::SyLibClsCompany::CompanyPdv, period);
    return values;
}

// Returns true only after the data was saved and the window accepted. On each false the window
// stays open with the user's input, so a problem can be corrected and the save repeated.
bool sy_firma::SaveCompanyData()
{
    const auto text = [this](const QString &name) { return input(name)->text(); };
    // The lists are checked by position and not by code: an index of -1 shows that nothing was
    // chosen. The year goes in empty if no company is open.
    const core::Validation problem = validateCompanyData({
        .name = text(u"tdbt_dcfg_firma_naz"_s),
        .methodIndex = list(u"cbox_dcfg_firma_orac"_s)->currentIndex(),
        .periodIndex = list(u"cbox_dcfg_firma_pdv"_s)->currentIndex(),
        .giroAccount = text(u"tdbt_dcfg_firma_rac"_s),
        .iban = text(u"tdbt_dcfg_firma_iban"_s),
        .oib = text(u"tdbt_dcfg_firma_oib"_s),
        .vatNumber = text(u"tdbt_dcfg_firma_pdvid"_s),
        .installationCountry = installationCountry(),
        .year = core::app().CurrentCompany ? core::app().CurrentCompany->CompanyGod : QString(),
    });
    if (problem) {
        // The inputs checked above are all on the first tab. It is brought to the front before the
        // problem is shown, because a field on a hidden page could not be seen or take the focus.
        if (m_tabs->currentIndex() != 0)
            m_tabs->setCurrentIndex(0);
        QWidget *field = control(problem->field);
        // The IBAN-only option may have put the account out of reach: it comes back first.
        if (problem->field == u"tdbt_dcfg_firma_rac"_s && field) {
            field->setVisible(true);
            field->setEnabled(true);
        }
        // Problems with the company name and with the two lists appear under the form's own title,
        // the rest under the program's: one in cbox_dcfg_firma_pdv gets "sy_firma", one in
        // tdbt_dcfg_firma_iban the program title.
        const bool ownTitle =
            problem->field == u"tdbt_dcfg_firma_naz"_s || problem->field.startsWith(u"cbox_"_s);
        showProblem(*problem, ownTitle ? u"sy_firma"_s : core::programTitle());
        return false;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Both are dereferenced in the call below, so without either of them nothing is written and
    // the window stays open.
    if (!db || !core::app().CurrentCompany)
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status saved = saveCompanyData(
        *db, core::app().settings, *core::app().CurrentCompany, inputValues(), m_asRead);
    // The normal cursor is back before report can show a message; otherwise the user would answer
    // it under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!report(saved, u"SaveCompanyData"_s))
        return false;
    // Reached only after a successful save, so closing the window with this result tells the
    // caller that the data was stored.
    accept();
    return true;
}

} // namespace zorvu::admin
