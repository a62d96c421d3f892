// Every entry of the entry registry opens its form as a user would meet it: each control the
// form places shows inside its parent and the window, each caption fits at the program's font,
// each input shows the widest value it holds whole, and Esc closes the form without a message; the
// message dialog shows a short, a wrapped and a scrolled text legibly. With ZORVU_GALLERY_DIR set
// the check also draws every form, page by page, and the message dialog into PNG files there
// (the gallery).

#include <admin/forms/adminentries.h>

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/pageb.h>
#include <joppd/forms/joppdentries.h>
#include <ledger/forms/ledgerentries.h>

#include <travel/forms/travelentries.h>

#include <masterdata/forms/masterdataentries.h>
#include <partners/forms/partnerentries.h>
#include <trade/forms/tradeentries.h>

#include <eservices/forms/eserviceentries.h>

#include <pickers/forms/pickerentries.h>

#include <trade/forms/tradeentries.h>

#include <company/forms/companyentries.h>

#include <report/forms/reportentries.h>
#include <report/forms/reportpreview.h>

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/dataexport.h>
#include <common/forms/commonentries.h>
#include <common/forms/controllook.h>
#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>
#include <common/forms/popupmenu.h>
#include <common/forms/timeinput.h>
#include <common/forms/workform.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>
#include <core/forms/mainzorvu.h>
#include <core/forms/sylibfrmmsg.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <iostream>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu {
namespace {

constexpr int Year = 2024;

// What an entry is handed, as its caller would hand it: rows of the test company.
enum class Args {
    None,
    OrderList,    // the travel-order register's set, on order 1
    RouteList,    // the list of a register, for an editor that adds to it
    EmployeeList, //
    VehicleList,  // ... and the vehicle of that list, for the editor that changes it
    FormAndPageB, // the JOPPD register's set on form 240591 and page B's work set
    FormIdent,    // the identifier of form 240591
    FormAndDate,  // its identifier and date
    FormPrint,    // its identifier and the print choice
    OrderPrint,   // the print of orders 1 to 1 of the year
    Mail,         // a recipient, a subject and a text
    Creation,     // the orders to make a JOPPD form of, and its note
    Period,       // the report period kind
    Currency,     // the caller of the currency list (the register)
    AccountList,  // the chart of accounts, on account 1200
    VatNumber,    // a VAT number, checked against a closed loopback port
    Intermediary, // an intermediary and a partner
    GroupList,    // the picker's list of partner groups and its kind
    PartnerList,  // the partner list, on partner 1
    KindList,     // the kinds of receipt and payment, on kind U01
    SlipList,     // the receipts of the year, their kind and the register's desk filter
    NoteList,     // a partner's notes, with one note, and the partner's code and name
    SlipPrint,    // the side panel's slip print: receipts, no desk, numbers 1 to 1
    PlannerKind,  // the document kind the planner's settings open: "SROK"
    TemplateKind, // the document kind of a print-form template: "RAC"
    TextInput,    // a caller's one-line text input of at most 250 characters, with a text
    Placement,    // the calendar's placement as the menu gives it: 0
    LogModule,    // the module whose log entries the viewer shows: "110000"
    CisTest,      // the 2012 mode, its page and service on a closed loopback port
    PremisesUnit, // a business unit's code
};

struct FormCase
{
    const char16_t *entry;
    const char16_t *form; // the window the entry shows
    Args args = Args::None;
    // The questions a user meets on the way in and on Esc, where the form asks any.
    std::vector<const char16_t *> prompts{};
    // A form the program opens from another: the entry's own form and what opens the checked
    // form from it (a button, an input's drop-down action or a key such as "Shift+F12").
    const char16_t *opener = nullptr;
    const char16_t *via = nullptr;
    // A form between the two, where the checked form is two steps from the entry's form: the
    // opener's `via` opens `inner`, whose `innerVia` opens the checked form.
    const char16_t *inner = nullptr;
    const char16_t *innerVia = nullptr;
};

// Opens what `via` names on a form as a user would: a button is clicked, an input's action
// triggered, a pop-up item chosen, a key sequence typed at the focused control. False when
// the form has none of them.
bool openVia(QWidget *form, const QString &via)
{
    if (auto *button = form->findChild<QAbstractButton *>(via)) {
        button->click();
        return true;
    }
    if (auto *action = form->findChild<QAction *>(via)) {
        action->trigger();
        return true;
    }
    // A grid: a double click on the first row of its second column.
    if (auto *grid = form->findChild<common::DataGrid *>(via)) {
        grid->view()->setCurrentIndex(grid->view()->model()->index(0, 1));
        Q_EMIT grid->dblClick();
        return true;
    }
    // An item of the form's pop-up menu, by its key, chosen as from the open menu.
    for (auto *popup : form->findChildren<common::syLibClsPopUpMenu *>())
        if (popup->keys().contains(via)) {
            Q_EMIT popup->ItemClick(via);
            return true;
        }
    const QKeySequence keys(via, QKeySequence::PortableText);
    if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown)
        return false;
    QWidget *focus = QApplication::focusWidget();
    QWidget *target = focus && focus->window() == form ? focus : form;
    QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
    return true;
}

// Every registered entry, and the form it opens.
const std::vector<FormCase> &formCases()
{
    static const std::vector<FormCase> cases{
        {u"fb_e_fbl0.Form_Init", u"fb_e_fbl0"},
        {u"fb_e_fbl1.Isprava_Add", u"fb_e_fbl1", Args::SlipList},
        {u"fb_e_fbl1.Isprava_Clone", u"fb_e_fbl1", Args::SlipList},
        {u"fb_e_fbl1.Isprava_Edit", u"fb_e_fbl1", Args::SlipList},
        {u"fb_i_dne.Form_Init", u"fb_i_dne"},
        {u"fb_i_isp.Form_Init", u"fb_i_isp", Args::SlipPrint},
        {u"fb_k_isp.Form_Init", u"fb_k_isp"},
        {u"fb_r_isp.Form_Init", u"fb_r_isp"},
        {u"gdpr_part_privola.Form_Init", u"gdpr_part_privola"},
        {u"gk_i_akk.Form_Init", u"gk_i_akk"},
        {u"gk_p_akk.Form_Init", u"gk_p_akk"},
        {u"joppd_c_xml.Form_Init", u"joppd_c_xml", Args::FormIdent},
        {u"kd_i_ios.Form_Init", u"kd_i_ios"},
        {u"kd_i_opo.Form_Init", u"kd_i_opo"},
        {u"kd_i_osp.Form_Init", u"kd_i_osp"},
        {u"kd_p_akp.Form_Init", u"kd_p_akp"},
        {u"kd_p_osp.Form_Init", u"kd_p_osp"},
        {u"joppd_e_joppdtnio0.Form_Init", u"joppd_e_joppdtnio0"},
        {u"joppd_e_joppdtnpr0.Form_Init", u"joppd_e_joppdtnpr0"},
        {u"joppd_e_joppdtpiz0.Form_Init", u"joppd_e_joppdtpiz0"},
        {u"joppd_e_joppdtpod0.Form_Init", u"joppd_e_joppdtpod0"},
        {u"joppd_e_joppdtspo0.Form_Init", u"joppd_e_joppdtspo0"},
        {u"joppd_e_obr0.Form_Init", u"joppd_e_obr0"},
        {u"joppd_e_obr1_strb1.Obrazac_Edit", u"joppd_e_obr1_strb1", Args::FormAndPageB},
        {u"joppd_e_obr1_strb1.Obrazac_View", u"joppd_e_obr1_strb1", Args::FormAndPageB},
        {u"joppd_e_obr1_strb93.Form_Init", u"joppd_e_obr1_strb93", Args::FormAndDate},
        {u"joppd_e_obr9_zorvu.Form_Init", u"joppd_e_obr9_zorvu", Args::Creation},
        {u"joppd_i_obr.Form_Init", u"joppd_i_obr", Args::FormPrint},
        {u"joppd_i_rek.Form_Init", u"joppd_i_rek"},
        {u"joppd_u_updatesif.Form_Init", u"joppd_u_updatesif"},
        {u"locc_e_lv0.Form_Init", u"locc_e_lv0"},
        {u"locc_i_olv.Form_Init", u"locc_i_olv"},
        {u"mnuFirma_Nova_Click",
         u"SyLibFrmCompanyCreate",
         Args::None,
         {u"Ova operacija će zatvoriti trenutno otvorenu firmu!",
          u"Jeste li sigurni da želite odustati od kreiranja nove firme?"}},
        {u"mp_e_drz0.Form_Init", u"mp_e_drz0"},
        {u"mp_e_fbl0.Form_Init", u"mp_e_fbl0"},
        {u"mp_e_fbl1.Stavka_BrSif_Add", u"mp_e_fbl1"},
        {u"mp_e_fkon0.Form_Init", u"mp_e_fkon0"},
        {u"mp_e_fkon1.Stavka_Add", u"mp_e_fkon1", Args::AccountList},
        {u"mp_e_fkon1.Stavka_Clone", u"mp_e_fkon1", Args::AccountList},
        {u"mp_e_fkon1.Stavka_Edit", u"mp_e_fkon1", Args::AccountList},
        {u"mp_e_drz1.Stavka_BrSif_Add", u"mp_e_drz1"},
        {u"mp_e_dsif1.Stavka_Add", u"mp_e_dsif1", Args::GroupList},
        {u"mp_e_dsif1.Stavka_Edit", u"mp_e_dsif1", Args::GroupList},
        {u"mp_e_dxls1.Form_Init", u"mp_e_dxls1"},
        {u"mp_e_part0.Form_Init", u"mp_e_part0"},
        {u"mp_e_part1.Stavka_Add", u"mp_e_part1", Args::PartnerList},
        {u"mp_e_part1.Stavka_AddNew", u"mp_e_part1", Args::PartnerList},
        {u"mp_e_part1.Stavka_Clone", u"mp_e_part1", Args::PartnerList},
        {u"mp_e_part1.Stavka_Edit", u"mp_e_part1", Args::PartnerList},
        {u"mp_e_part71.Form_Init", u"mp_e_part71", Args::PartnerList},
        {u"mp_e_part72.Form_Init", u"mp_e_part72", Args::PartnerList},
        {u"mp_e_part73.Form_Init", u"mp_e_part73"},
        {u"mp_e_part74.Form_Init", u"mp_e_part74"},
        {u"mp_e_part91.Form_Init", u"mp_e_part91", Args::PartnerList},
        {u"mp_e_part92.Form_Init", u"mp_e_part92", Args::PartnerList},
        {u"mp_e_part93.Stavka_Add", u"mp_e_part93", Args::NoteList},
        {u"mp_e_part93.Stavka_Edit", u"mp_e_part93", Args::NoteList},
        {u"mp_e_ptt0.Form_Init", u"mp_e_ptt0"},
        {u"mp_e_rel0.Form_Init", u"mp_e_rel0"},
        {u"mp_e_rel1.Stavka_Add", u"mp_e_rel1", Args::RouteList},
        {u"mp_e_topc0.Form_Init", u"mp_e_topc0"},
        {u"mp_e_topc1.Stavka_BrSif_Add", u"mp_e_topc1"},
        {u"mp_e_txt0.Form_Init", u"mp_e_txt0"},
        {u"mp_e_txt1.Stavka_BrSif_Add", u"mp_e_txt1"},
        {u"mp_e_user0.Form_Init", u"mp_e_user0"},
        {u"mp_e_user1.Stavka_BrSif_Add", u"mp_e_user1"},
        {u"mp_e_val0.Form_Init", u"mp_e_val0"},
        {u"mp_e_val1.Stavka_BrSif_Add", u"mp_e_val1"},
        {u"mp_e_val91.Form_Init", u"mp_e_val91", Args::Currency},
        {u"mp_e_vps0.Form_Init", u"mp_e_vps0"},
        {u"mp_e_vps1.Stavka_Add", u"mp_e_vps1", Args::VehicleList},
        {u"mp_e_vps1.Stavka_Edit", u"mp_e_vps1", Args::VehicleList},
        {u"mp_e_vui0.Form_Init", u"mp_e_vui0"},
        {u"mp_e_vui1.Stavka_BrSif_Add", u"mp_e_vui1"},
        {u"mp_e_vui1.Stavka_BrSif_Edit", u"mp_e_vui1", Args::KindList},
        {u"mp_e_zap0.Form_Init", u"mp_e_zap0"},
        {u"mp_e_zap1.Stavka_Add", u"mp_e_zap1", Args::EmployeeList},
        {u"mp_i_kor.Form_Init", u"mp_i_kor"},
        {u"mp_i_par.Form_Init", u"mp_i_par"},
        {u"pdv_e_r2.Form_Init", u"pdv_e_r2"},
        {u"pn_e_pn0.Form_Init", u"pn_e_pn0"},
        {u"pn_e_pn1.Isprava_Add", u"pn_e_pn1", Args::OrderList},
        {u"pn_e_pn1.Isprava_Edit", u"pn_e_pn1", Args::OrderList},
        {u"pn_e_pn1.Isprava_ShiftEdit", u"pn_e_pn1", Args::OrderList},
        {u"pn_e_ppd0.Form_Init", u"pn_e_ppd0"},
        {u"pn_i_dneoso.Form_Init", u"pn_i_dneoso"},
        {u"pn_i_pn_obr1.Form_Init", u"pn_i_pn_obr1", Args::OrderPrint},
        {u"pn_i_pn_obr2.Form_Init", u"pn_i_pn_obr2", Args::OrderPrint},
        {u"pn_i_pnk.Form_Init", u"pn_i_pnk", Args::Period},
        {u"pn_i_pno.Form_Init", u"pn_i_pno", Args::Period},
        {u"pn_u_chk.Form_Init", u"pn_u_chk"},
        {u"rk_e_mtxt.Isprava_Mtxt_Edit", u"rk_e_mtxt", Args::TextInput},
        {u"mp_e_obr.Form_Init", u"mp_e_obr", Args::TemplateKind},
        {u"rk_e_set.Form_Init", u"rk_e_set", Args::PlannerKind},
        {u"rk_o_onv.Form_Init", u"rk_o_onv"},
        {u"sy_about", u"sy_about"},
        {u"sy_cpass.sy_cpass_susr", u"sy_cpass"},
        {u"sy_cispurh.Form_Init", u"sy_cispurh", Args::CisTest},
        {u"sy_cispurh_trg.Form_Init", u"sy_cispurh_trg", Args::PremisesUnit},
        {u"sy_chkver.Form_Init", u"sy_chkver"},
        {u"sy_dbbck.Form_Init", u"sy_dbbck"},
        {u"sy_dbcom.Form_Init", u"sy_dbcom"},
        {u"sy_dbret.Form_Init", u"sy_dbret"},
        {u"sy_dbstr.Form_Init", u"sy_dbstr"},
        {u"sy_email_send.Email_Send", u"sy_email_send", Args::Mail},
        {u"sy_exportyear.Form_Init", u"sy_exportyear"},
        {u"sy_eracun_ams_check.ERacunAmsSubjectInformation", u"sy_eracun_ams_check",
         Args::Intermediary},
        {u"sy_eracun_getsubjectinformation.ERacunGetSubjectInformation",
         u"sy_eracun_getsubjectinformation", Args::Intermediary},
        {u"sy_firma.Form_Init", u"sy_firma"},
        {u"sy_godina.Form_Init", u"sy_godina"},
        {u"sy_kalendar.Form_Init", u"sy_kalendar", Args::Placement},
        {u"sy_opt", u"sy_opt"},
        {u"sy_opt.Form_Init", u"sy_opt"},
        {u"sy_optsys.Form_Init", u"sy_optsys"},
        {u"sy_pondi_business_entities.Form_Init", u"sy_pondi_business_entities"},
        {u"sy_razdoblje.Form_Init", u"sy_razdoblje"},
        {u"sy_rokovnik.Form_Init", u"sy_rokovnik"},
        {u"sy_syslog.Form_Init", u"sy_syslog", Args::LogModule},
        {u"sy_update", u"sy_update"},
        {u"sy_vies_validation.Form_Init", u"sy_vies_validation", Args::VatNumber},
        {u"sy_vies_validation_print.Form_Init", u"sy_vies_validation_print"},
        // The forms the program opens from other forms, as it opens them.
        {u"joppd_e_obr0.Form_Init",
         u"joppd_e_obr1",
         Args::None,
         {},
         u"joppd_e_obr0",
         u"cmdb_obrazac_add"},
        {u"joppd_e_obr0.Form_Init",
         u"joppd_e_obr1_zag",
         Args::None,
         {},
         u"joppd_e_obr0",
         u"cmdb_obrazac_edit_zag"},
        {u"joppd_e_obr0.Form_Init",
         u"joppd_e_obr1_stra",
         Args::None,
         {},
         u"joppd_e_obr0",
         u"cmdb_obrazac_edit_stra"},
        {u"joppd_e_obr0.Form_Init", u"joppd_e_obr92", Args::None, {}, u"joppd_e_obr0", u"tbkey"},
        {u"joppd_e_obr1_strb1.Obrazac_Edit",
         u"joppd_e_obr1_strb2",
         Args::FormAndPageB,
         {},
         u"joppd_e_obr1_strb1",
         u"cmdb_poz_add"},
        {u"joppd_e_obr1_strb1.Obrazac_Edit",
         u"joppd_e_obr1_strb92",
         Args::FormAndPageB,
         {},
         u"joppd_e_obr1_strb1",
         u"cmdb_poz_clone"},
        {u"pn_e_pn1.Isprava_Edit", u"pn_e_pn2", Args::OrderList, {}, u"pn_e_pn1", u"cmdb_obracun"},
        {u"sy_vies_validation.Form_Init",
         u"sy_vies_validation_print",
         Args::VatNumber,
         {},
         u"sy_vies_validation",
         u"cmdb_vies_print"},
        {u"sy_dbstr.Form_Init", u"sy_dbstr_print", Args::None, {}, u"sy_dbstr", u"cmdb_print"},
        {u"sy_rokovnik.Form_Init",
         u"sy_rokovnik_dog",
         Args::None,
         {},
         u"sy_rokovnik",
         u"TDBGridRokovnik"},
        {u"sy_rokovnik.Form_Init",
         u"sy_rokovnik_print",
         Args::None,
         {},
         u"sy_rokovnik",
         u"CmdbRokovnikPrint"},
        {u"mp_e_user1.Stavka_BrSif_Add",
         u"mp_e_user3",
         Args::None,
         {},
         u"mp_e_user1",
         u"cmdb_jed_add"},
        {u"pn_e_pn0.Form_Init", u"pn_e_pn9", Args::None, {}, u"pn_e_pn0", u"cmdb_isprava_nap"},
        {u"pn_e_pn0.Form_Init", u"pn_r_pn", Args::None, {}, u"pn_e_pn0", u"tbrefresh"},
        {u"mp_e_part0.Form_Init", u"mp_e_part98", Args::None, {}, u"mp_e_part0", u"edit_ista"},
        {u"mp_e_part0.Form_Init", u"mp_e_part98", Args::None, {}, u"mp_e_part0", u"edit_vrs"},
        {u"mp_e_dxls1.Form_Init", u"mp_e_dxls2", Args::None, {}, u"mp_e_dxls1", u"cmdb_sta_add"},
        {u"pn_e_ppd0.Form_Init",
         u"pn_e_ppd9",
         Args::None,
         {},
         u"pn_e_ppd0",
         u"cmdb_stavka_create_pn"},
        {u"mp_e_rel0.Form_Init", u"mp_e_rel92", Args::None, {}, u"mp_e_rel0", u"tbkey"},
        {u"mp_e_fkon0.Form_Init", u"mp_e_fkon92", Args::None, {}, u"mp_e_fkon0", u"tbkey"},
        {u"mp_e_fkon0.Form_Init", u"mp_i_fkon", Args::None, {}, u"mp_e_fkon0", u"tbprint"},
        {u"gk_p_akk.Form_Init", u"gk_i_akk", Args::None, {}, u"gk_p_akk", u"tbprint"},
        {u"kd_p_akp.Form_Init", u"kd_i_akp", Args::None, {}, u"kd_p_akp", u"tbprint"},
        {u"mp_e_part91.Form_Init",
         u"mp_i_part913",
         Args::PartnerList,
         {},
         u"mp_e_part91",
         u"cmdb_krit_nab_print"},
        {u"mp_e_part91.Form_Init",
         u"mp_i_part914",
         Args::PartnerList,
         {},
         u"mp_e_part91",
         u"cmdb_krit_pro_print"},
        // F7 opens the card on the register's partner account and builds it at once, which
        // asks for the partner the register cannot give.
        {u"mp_e_fkon0.Form_Init",
         u"gk_p_akk",
         Args::None,
         {u"Obvezan je ispravan unos šifre partnera."},
         u"mp_e_fkon0",
         u"F7"},
        {u"mp_e_fkon0.Form_Init",
         u"sy_dbimport_rrifkppodxls",
         Args::None,
         {},
         u"mp_e_fkon0",
         u"cmdb_sta_import_rrifkppodxls"},
        {u"mp_e_vps0.Form_Init", u"mp_e_vps92", Args::None, {}, u"mp_e_vps0", u"tbkey"},
        {u"mp_e_topc0.Form_Init", u"mp_e_topc92", Args::None, {}, u"mp_e_topc0", u"tbkey"},
        {u"mp_e_topc1.Stavka_BrSif_Add",
         u"mp_e_topc9",
         Args::None,
         {},
         u"mp_e_topc1",
         u"cmdb_opc_odaberite_opcinu"},
        {u"mp_e_user0.Form_Init", u"rk_e_sfrm", Args::None, {}, u"mp_e_user0", u"Shift+F12"},
        {u"pn_e_pn0.Form_Init",
         u"sy_brtra",
         Args::None,
         {},
         u"pn_e_pn0",
         u"cmdb_isprava_nap",
         u"pn_e_pn9",
         u"tdbt_pnal_bla_dropdown"},
        {u"joppd_e_obr1_strb1.Obrazac_Edit",
         u"sy_brtra",
         Args::FormAndPageB,
         {},
         u"joppd_e_obr1_strb1",
         u"cmdb_poz_clone",
         u"joppd_e_obr1_strb92",
         u"tdbt_krit_ident_dropdown"},
        {u"locc_e_lv0.Form_Init",
         u"locc_e_lv9",
         Args::None,
         {},
         u"locc_e_lv0",
         u"cmdb_isprava_nap"},
        {u"mp_e_rel1.Stavka_Add",
         u"sy_brsif",
         Args::RouteList,
         {},
         u"mp_e_rel1",
         u"tdbt_rel_zem_dropdown"},
        {u"sy_firma.Form_Init",
         u"sy_firma_addrac0",
         Args::None,
         {},
         u"sy_firma",
         u"cmdb_firma_addrac"},
        {u"sy_firma.Form_Init",
         u"sy_firma_addrac1",
         Args::None,
         {},
         u"sy_firma",
         u"cmdb_firma_addrac",
         u"sy_firma_addrac0",
         u"cmdb_sta_add"},
        {u"mp_e_part1.Stavka_Add",
         u"mp_e_part3",
         Args::PartnerList,
         {},
         u"mp_e_part1",
         u"cmdb_zrn_poz_add"},
        {u"mp_e_part1.Stavka_Add",
         u"mp_e_part4",
         Args::PartnerList,
         {},
         u"mp_e_part1",
         u"cmdb_aot_poz_add"},
        {u"mp_e_part1.Stavka_Edit",
         u"mp_e_part93",
         Args::PartnerList,
         {},
         u"mp_e_part1",
         u"cmdb_bilj_poz_add"},
        {u"mp_e_part1.Stavka_Edit",
         u"mp_e_part94",
         Args::PartnerList,
         {},
         u"mp_e_part1",
         u"cmdb_vozila_poz_add"},
        {u"mp_e_part1.Stavka_Add",
         u"mp_e_part_bugo0",
         Args::PartnerList,
         {},
         u"mp_e_part1",
         u"cmdb_part_bugo_addbugo"},
        {u"mp_e_part1.Stavka_Add",
         u"mp_e_part_bugo1",
         Args::PartnerList,
         {},
         u"mp_e_part1",
         u"cmdb_part_bugo_addbugo",
         u"mp_e_part_bugo0",
         u"cmdb_sta_edit"},
    };
    return cases;
}

// Controls a form keeps hidden by design when the check opens it, each with its reason. A row
// names the form ("*" for every form), or the entry where only one entry of the form hides
// it. A hidden frame or panel covers what it holds.
struct HiddenControl
{
    const char16_t *form;
    const char16_t *control;
    const char16_t *reason;
};

const std::vector<HiddenControl> &hiddenControls()
{
    static const std::vector<HiddenControl> hidden{
        {u"*", u"vsp", u"a print window's preview, shown once the print is made"},
        {u"sy_dbstr_print", u"line_red", u"the reading line, drawn by an Alt-click on the preview"},
        {u"sy_chkver", u"pbar_chkver", u"the progress of a check, shown while it runs"},
        {u"sy_chkver", u"cmdb_proc_structure", u"offered once a check found tables to update"},
        {u"sy_chkver", u"cmdb_proc_compact", u"offered once a check found tables to update"},
        {u"sy_exportyear", u"pbar_proc", u"the progress of an extraction, shown while it runs"},
        {u"sy_exportyear", u"cbox_krit_god_do",
         u"the to-year, shown when a range of years is chosen"},
        {u"sy_rokovnik", u"TdbtRokovnikCellTekst", u"carries a cell's text to the event dialog"},
        {u"sy_rokovnik", u"TdbnRokovnikCellBckColor",
         u"carries a cell's colour to the event dialog"},
        {u"sy_rokovnik", u"TdbtRokovnikCellAkcija", u"carries the event dialog's answer"},
        {u"*", u"ProgressBar1", u"a run's progress, shown while it runs"},
        {u"mp_e_part73", u"pbar_proc", u"the workbook's read, shown while it runs"},
        {u"mp_e_part73", u"cmdb_proc_prekid", u"stops the workbook's read, shown while it runs"},
        {u"mp_e_part74", u"pbar_proc", u"the workbook's read, shown while it runs"},
        {u"mp_e_part74", u"cmdb_proc_prekid", u"stops the workbook's read, shown while it runs"},
        {u"sy_dbimport_rrifkppodxls", u"cmdb_proc_prekid",
         u"stops the workbook's read, shown while it runs"},
        {u"joppd_e_obr9_zorvu", u"frame_proc", u"the run's progress, shown once the form is made"},
        {u"joppd_e_obr9_zorvu", u"tdbt_krit_joppd_ident", u"holds the identifier it makes"},
        {u"joppd_c_xml", u"fram_proc", u"the run's progress, shown once the file is written"},
        {u"fb_r_isp", u"fram_proc", u"the run's progress, shown while it runs"},
        {u"pn_r_pn", u"fram_proc", u"the run's progress, shown while it runs"},
        {u"fb_k_isp", u"fram_proc", u"the posting's progress, shown while it runs"},
        {u"rk_o_onv", u"fram_proc", u"the calculation's progress, shown while it runs"},
        {u"mp_e_part71", u"pbar_proc", u"the export's progress, shown while the work set is made"},
        {u"mp_e_part72", u"pbar_proc", u"the export's progress, shown while the work set is made"},
        {u"mp_e_part98", u"pbar_status_proc", u"the status run's progress, shown while it runs"},
        {u"mp_e_part98", u"pbar_vrsta_proc", u"the kind run's progress, shown while it runs"},
        {u"pn_e_ppd9", u"fram_proc", u"the run's progress, shown while it runs"},
        {u"*", u"lbl_progress", u"a run's progress text, shown while it runs"},
        {u"kd_i_osp", u"label_progressbar", u"the run's progress, shown while it runs"},
        {u"kd_i_ios", u"label_progressbar", u"the run's progress, shown while it runs"},
        {u"kd_i_opo", u"label_progressbar", u"the run's progress, shown while it runs"},
        // Shown by the company's settings, which the test company leaves off.
        {u"kd_i_ios", u"lbl_krit_valuta", u"foreign amounts, only where they are entered"},
        {u"kd_i_ios", u"cbox_krit_valuta", u"foreign amounts, only where they are entered"},
        {u"kd_i_ios", u"lbl_krit_jezik", u"the English statement, only with foreign amounts"},
        {u"kd_i_ios", u"cbox_krit_jezik", u"the English statement, only with foreign amounts"},
        {u"kd_i_opo", u"lbl_krit_valuta", u"foreign amounts, only where they are entered"},
        {u"kd_i_opo", u"cbox_krit_valuta", u"foreign amounts, only where they are entered"},
        {u"kd_i_opo", u"lbl_krit_jezik", u"the English reminder, only with foreign amounts"},
        {u"kd_i_opo", u"cbox_krit_jezik", u"the English reminder, only with foreign amounts"},
        {u"kd_i_osp", u"tdbd_krit_dval", u"the due-by date, offered once due items are chosen"},
        // Shown by the company's settings, which the test company leaves off.
        {u"kd_i_osp", u"lbl_krit_valuta", u"foreign amounts, only where they are entered"},
        {u"kd_i_osp", u"cbox_krit_valuta", u"foreign amounts, only where they are entered"},
        {u"kd_i_akp", u"lbl_krit_valuta", u"foreign amounts, only where they are entered"},
        {u"kd_i_akp", u"cbox_krit_valuta", u"foreign amounts, only where they are entered"},
        {u"mp_e_topc92", u"lbl_napomena", u"the year's note, only for registers kept per year"},
        {u"mp_e_topc92", u"lbl_napomena_txt", u"the year's note, only for registers kept per year"},
        {u"joppd_e_obr1", u"tdbt_joppdzobr_ident", u"holds the identifier it makes"},
        {u"joppd_e_obr1", u"tdbt_joppdzobr_vrsizv", u"holds the kind chosen in the list"},
        {u"joppd_e_obr92", u"label_proc", u"the change's progress, shown while it runs"},
        {u"mp_e_fkon92", u"pbar_proc", u"the change's progress, shown while it runs"},
        {u"mp_e_fkon92", u"label_proc", u"the change's progress, shown while it runs"},
        {u"mp_e_part92", u"pbar_proc", u"the change's progress, shown while it runs"},
        {u"mp_e_part92", u"label_proc", u"the change's progress, shown while it runs"},
        {u"mp_e_dxls2", u"tdbn_dxls_xlscolumn", u"takes the ordinal chosen in the list over it"},
        {u"mp_e_dxls2", u"tdbt_dxls_fieldname", u"takes the field chosen in the list over it"},
        {u"mp_e_dxls2", u"tdbt_dxls_fieldadv", u"keeps a text no window sets"},
        {u"joppd_e_obr92", u"pbar_proc", u"the change's progress, shown while it runs"},
        {u"pn_u_chk", u"fram_proc", u"the check's progress, shown while it runs"},
        {u"pn_u_chk", u"pbox_krit_pnal", u"the mark of a finished check"},
        {u"sy_email_send", u"lview_proc", u"the sending's progress, shown while it runs"},
        {u"sy_eracun_ams_check", u"lview_proc", u"the request's progress, shown once it is sent"},
        {u"sy_cispurh_trg", u"lview_proc", u"the request's steps, shown once it is sent"},
        {u"sy_cispurh_trg", u"cmdb_proc_prekid", u"interrupts the request, shown once it is sent"},
        {u"sy_eracun_getsubjectinformation", u"lview_proc",
         u"the request's progress, shown once it is sent"},
        {u"sy_pondi_business_entities", u"TDBGridNaz",
         u"the names found, shown after a name search"},
        {u"sy_pondi_business_entities", u"cmdb_krit_oib_preuzmi",
         u"the take-over, shown after an OIB look-up"},
        {u"SyLibFrmCompanyCreate", u"frame_page_1", u"a later page of the wizard"},
        {u"SyLibFrmCompanyCreate", u"frame_page_2", u"a later page of the wizard"},
        {u"SyLibFrmCompanyCreate", u"frame_page_3", u"a later page of the wizard"},
        {u"SyLibFrmCompanyCreate", u"frame_page_4", u"a later page of the wizard"},
        // Shown by the company's settings, which the test company leaves off.
        {u"mp_e_user1", u"lbl_susr_sbp", u"the card number of the pesticide trade only"},
        {u"mp_e_user1", u"tdbt_susr_sbp", u"the card number of the pesticide trade only"},
        {u"mp_e_part1", u"lbl_part_sn", u"the short name, kept only by the settings"},
        {u"mp_e_part1", u"tdbt_part_sn", u"the short name, kept only by the settings"},
        {u"mp_e_rel1", u"lbl_rel_naz", u"a route described by one text, by the settings"},
        {u"mp_e_rel1", u"tdbt_rel_naz", u"a route described by one text, by the settings"},
        {u"pn_e_pn1", u"chkb_update", u"marks a changed order for the program only"},
        {u"pn_e_pn1", u"lbl_pnal_pt1rn", u"a route described by one text, by the settings"},
        {u"pn_e_pn1", u"tdbt_pnal_pt1rn", u"a route described by one text, by the settings"},
        {u"pn_e_pn1", u"tdbt_pnal_pt2rn", u"a route described by one text, by the settings"},
        {u"pn_e_pn1", u"tdbt_pnal_pt3rn", u"a route described by one text, by the settings"},
        {u"pn_e_pn1", u"tdbt_pnal_pt4rn", u"a route described by one text, by the settings"},
        {u"pn_e_pn1", u"tdbt_pnal_pt5rn", u"a route described by one text, by the settings"},
        {u"pn_e_pn1", u"tdbt_pnal_pt6rn", u"a route described by one text, by the settings"},
        {u"pn_e_pn1", u"tdbt_pnal_pt7rn", u"a route described by one text, by the settings"},
    };
    return hidden;
}

const HiddenControl *declaredHidden(const QString &form, const QString &entry,
                                    const QString &control)
{
    for (const HiddenControl &h : hiddenControls())
        if ((QStringView(h.form) == u"*" || QStringView(h.form) == form ||
             QStringView(h.form) == entry) &&
            QStringView(h.control) == control)
            return &h;
    return nullptr;
}

// Controls that a row for every form declares hidden but one form shows as it opens, each
// with its reason. A row names the form, or the entry where only one entry of the form shows
// it.
struct ShownControl
{
    const char16_t *form;
    const char16_t *control;
    const char16_t *reason;
};

const std::vector<ShownControl> &shownControls()
{
    static const std::vector<ShownControl> shown{
        {u"sy_vies_validation_print", u"vsp", u"the print is made as the window opens"},
        {u"sy_dbstr_print", u"vsp", u"the list is made as the window opens"},
        {u"mp_i_kor", u"vsp", u"the list is made as the window opens"},
        {u"mp_i_part913", u"vsp", u"the list is made as the window opens"},
        {u"mp_i_part914", u"vsp", u"the list is made as the window opens"},
    };
    return shown;
}

bool shownByDesign(const QString &form, const QString &entry, const QString &control)
{
    return std::any_of(shownControls().begin(), shownControls().end(), [&](const ShownControl &s) {
        return (QStringView(s.form) == form || QStringView(s.form) == entry) &&
               QStringView(s.control) == control;
    });
}

// Captions that may stand wider than their control, each with its reason. A row names the
// form ("*" for every form) and the control ("*" for every control of the form). A row for a
// leader lets only a label's leader of dots (" . . .") be cut: the caption before it must fit.
struct CaptionException
{
    const char16_t *form;
    const char16_t *control;
    const char16_t *reason;
    bool leaderOnly = false;
};

const std::vector<CaptionException> &captionExceptions()
{
    static const std::vector<CaptionException> exceptions{
        {u"pn_e_pn1", u"*", u"a leader of dots runs on to the label's edge by design", true},
        {u"pn_e_pn2", u"*", u"a leader of dots runs on to the label's edge by design", true},
        {u"mp_e_ptt1", u"*", u"a leader of dots runs on to the label's edge by design", true},
        {u"mp_e_txt1", u"*", u"a leader of dots runs on to the label's edge by design", true},
        {u"mp_e_rel1", u"*", u"a leader of dots runs on to the label's edge by design", true},
        {u"sy_cispurh", u"*", u"a leader of dots runs on to the label's edge by design", true},
        {u"sy_cispurh_trg", u"*", u"a leader of dots runs on to the label's edge by design", true},
        {u"joppd_e_obr9_zorvu", u"label_krit_joppd_vrsisp",
         u"a leader of dots runs on to the label's edge by design", true},
    };
    return exceptions;
}

bool isException(const QString &form, const QString &control, bool leader = false)
{
    for (const CaptionException &e : captionExceptions())
        if (e.leaderOnly == leader &&
            (QStringView(e.form) == u"*" || QStringView(e.form) == form) &&
            (QStringView(e.control) == u"*" || QStringView(e.control) == control))
            return true;
    return false;
}

// Inputs that may show less than the widest value their field holds, each with its reason.
// A row names the form ("*" for every form) and the control.
struct ValueException
{
    const char16_t *form;
    const char16_t *control;
    const char16_t *reason;
};

const std::vector<ValueException> &valueExceptions()
{
    static const std::vector<ValueException> exceptions{};
    return exceptions;
}

bool isValueException(const QString &form, const QString &control)
{
    return std::any_of(valueExceptions().begin(), valueExceptions().end(),
                       [&](const ValueException &e) {
                           return (QStringView(e.form) == u"*" || QStringView(e.form) == form) &&
                                  QStringView(e.control) == control;
                       });
}

// A field as the schema defines it: its type code and, for a text, the most characters any
// table gives a field of that name.
struct FieldShape
{
    int type = 0;
    int size = 0;
};

const QHash<QString, FieldShape> &fieldShapes()
{
    static const QHash<QString, FieldShape> shapes = [] {
        QHash<QString, FieldShape> all;
        for (const schema::TableDefinition &def : schema::TableRegistry::instance().definitions())
            for (const core::TableFieldDef &f : schema::definitionFields(def, u"ACCESS"_s)) {
                const QString name = f.name.toUpper();
                const auto known = all.constFind(name);
                if (known == all.constEnd())
                    all.insert(name, {f.type, f.size});
                else if (known->type == f.type && f.size > known->size)
                    all[name].size = f.size;
            }
        return all;
    }();
    return shapes;
}

// The widest value any of `characters` makes, `count` times over, in `metrics`.
QString widestRun(const QFontMetrics &metrics, QStringView characters, qsizetype count)
{
    QChar widest = characters.front();
    for (QChar c : characters)
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest))
            widest = c;
    return QString(count, widest);
}

constexpr qsizetype LongestShownValue = 12;

QString widestDigits(const QFontMetrics &metrics, qsizetype count)
{
    return widestRun(metrics, u"0123456789", std::min(count, LongestShownValue));
}

QString widestCapitals(const QFontMetrics &metrics, qsizetype count)
{
    return widestRun(metrics, u"ABCČĆDĐEFGHIJKLMNOPQRSŠTUVWXYZŽ",
                     std::min(count, LongestShownValue));
}

// What an input mask shows when every place is filled: the mask's literals as they stand, a
// digit place as the widest digit and any other place as the widest capital.
QString maskedValue(const QFontMetrics &metrics, QString mask)
{
    mask = mask.section(u';', 0, 0);
    QString shown;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'\\' && i + 1 < mask.size())
            shown += mask.at(++i);
        else if (u"90Dd#hHbB"_s.contains(c))
            shown += widestDigits(metrics, 1);
        else if (u"AaNnXx"_s.contains(c))
            shown += widestCapitals(metrics, 1);
        else if (!u"><!{}[]"_s.contains(c))
            shown += c;
    }
    return shown;
}

// The widest number of a field of `type` in an input showing `places` decimals (-1: as
// typed), at most twelve characters with the decimal comma: a small integer has five digits,
// an integer ten, a single-precision number seven significant ones.
QString widestNumber(const QFontMetrics &metrics, int type, int places)
{
    qsizetype whole = LongestShownValue;
    if (type == core::FieldType::SmallInt)
        whole = 5;
    else if (type == core::FieldType::Integer)
        whole = 10;
    else if (places < 0)
        places = type == core::FieldType::Currency ? 4 : 2;
    if (type == core::FieldType::Single)
        whole = std::max<qsizetype>(1, 7 - places);
    if (places > 0)
        whole = std::min(whole, LongestShownValue - places - 1);
    QString value = widestDigits(metrics, whole);
    if (places > 0)
        value += u',' + widestDigits(metrics, places);
    return value;
}

// The widest value an input must show whole, or an empty text where nothing says what it
// holds: a date or time by its format, a masked text by its mask, a bound input by its field
// (a text in its width of capitals, a number in its digits and decimals).
QString widestValue(const QLineEdit *input, const QString &field)
{
    const QFontMetrics metrics(input->font());
    if (auto *date = qobject_cast<const common::DateInput *>(input))
        return date->shortYear() ? u"28.12.26"_s : u"28.12.2026"_s;
    if (qobject_cast<const common::TimeInput *>(input))
        return u"23:59"_s;
    if (!input->inputMask().isEmpty())
        return maskedValue(metrics, input->inputMask());
    const auto shape = fieldShapes().constFind(field.toUpper());
    auto *number = qobject_cast<const common::NumberInput *>(input);
    if (shape == fieldShapes().constEnd()) {
        if (input->maxLength() < 32767 && input->maxLength() > 0)
            return number ? widestDigits(metrics, input->maxLength())
                          : widestCapitals(metrics, input->maxLength());
        // An amount no field stands behind: the widest in its decimals.
        if (number && number->decimals() > 0)
            return widestNumber(metrics, core::FieldType::Double, number->decimals());
        return QString();
    }
    switch (shape->type) {
    case core::FieldType::Text:
        return number ? widestDigits(metrics, shape->size) : widestCapitals(metrics, shape->size);
    case core::FieldType::Memo:
        return widestCapitals(metrics, LongestShownValue);
    case core::FieldType::Date:
    case core::FieldType::Timestamp:
        return u"28.12.2026"_s;
    case core::FieldType::SmallInt:
    case core::FieldType::Integer:
    case core::FieldType::Single:
    case core::FieldType::Double:
    case core::FieldType::Currency:
        return widestNumber(metrics, shape->type, number ? number->decimals() : 0);
    }
    return QString();
}

// The room a one-line input gives its text: inside its frame and text margins, less the two
// pixels the input keeps at either end, and clear of the buttons at its ends.
int textRoom(const QLineEdit *input)
{
    QStyleOptionFrame option;
    option.initFrom(input);
    option.rect = input->rect();
    option.lineWidth = input->hasFrame() ? input->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, input)
                                         : 0;
    QRect room = input->style()
                     ->subElementRect(QStyle::SE_LineEditContents, &option, input)
                     .marginsRemoved(input->textMargins());
    for (const QToolButton *button : input->findChildren<QToolButton *>()) {
        if (button->isHidden())
            continue;
        if (button->geometry().center().x() > input->width() / 2)
            room.setRight(std::min(room.right(), button->x() - option.lineWidth - 1));
        else
            room.setLeft(std::max(room.left(), button->geometry().right() + option.lineWidth + 1));
    }
    return room.width() - 2 * 2;
}

struct MainSize
{
    int width;
    int height;
};

QString captionText(QString text)
{
    // The access-key mark is not drawn; a doubled one stands for itself.
    text.replace(u"&&"_s, QString(QChar(0x1)));
    text.remove(u'&');
    text.replace(QChar(0x1), u'&');
    return text;
}

int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

bool isTabPage(const QWidget *w)
{
    const QWidget *stack = w->parentWidget();
    return stack && qobject_cast<const QStackedWidget *>(stack) && stack->parentWidget() &&
           qobject_cast<const QTabWidget *>(stack->parentWidget());
}

// A control the form places itself: named, and sitting on the form, a frame, a tab page or a
// plain container, not inside a composite control (a list's edit, a grid's header).
bool isPlacedControl(const QWidget *w, const QWidget *form)
{
    if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"_s) || w->isWindow())
        return false;
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return false;
    for (const QWidget *p = parent; p && p != form; p = p->parentWidget())
        if (qobject_cast<const common::DataGrid *>(p))
            return false; // the grid's own filter row and header
    if (parent == form || qobject_cast<const QGroupBox *>(parent) || isTabPage(parent))
        return true;
    const QMetaObject *meta = parent->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

// Makes `page` the shown page of its tab widget and of every tab widget around it.
void showPage(QWidget *page)
{
    std::vector<std::pair<QTabWidget *, QWidget *>> chain;
    for (QWidget *w = page; w; w = w->parentWidget())
        if (isTabPage(w))
            chain.emplace_back(static_cast<QTabWidget *>(w->parentWidget()->parentWidget()), w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        it->first->setCurrentWidget(it->second);
    QApplication::processEvents();
}

// A control on the page of a scroll area is reached by scrolling: it lies inside its page,
// which the check of its parents has seen, not necessarily inside the window.
bool insideScrolledPage(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QScrollArea *>(p))
            return true;
    return false;
}

class FormChecker
{
public:
    FormChecker(QWidget *form, const QString &entry, const QString &galleryName, QSize screen)
        : m_form(form)
        , m_name(form->objectName())
        , m_entry(entry)
        , m_galleryName(galleryName)
        , m_screen(screen)
    {
        if (auto *work = qobject_cast<common::WorkForm *>(form))
            for (const common::RecordBinder::Binding &b : work->binder().bindings())
                if (b.control)
                    m_fields.insert(b.control, b.field);
    }

    QStringList problems() const { return m_problems; }
    int captions() const { return m_captions; }
    int fitting() const { return m_fitting; }
    int values() const { return m_values; }
    int valuesShown() const { return m_valuesShown; }

    void run()
    {
        QApplication::processEvents();
        if (!m_form->isVisible()) {
            // Whatever the rest finds on a form gone before the user saw it would mislead.
            problem(m_form, u"closed before it could be seen"_s);
            return;
        }
        if (m_form->isMaximized()) {
            // The window system gives a maximised window the whole screen, its frame
            // included: the emulated one.
            const QRect outer = m_form->frameGeometry();
            const QRect inner = m_form->geometry();
            m_form->setGeometry(
                QRect(QPoint(0, 0), m_screen)
                    .marginsRemoved(QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                             outer.right() - inner.right(),
                                             outer.bottom() - inner.bottom())));
            QApplication::processEvents();
        }
        if (const auto *work = qobject_cast<const common::WorkForm *>(m_form);
            work && work->spec().growToMainWindow) {
            const int tall = core::twipsToPixels(core::app().MainWindowHeight - 120);
            if (m_form->height() < tall)
                problem(m_form,
                        u"stays %1 px high under a main window of %2 px"_s.arg(m_form->height())
                            .arg(tall));
        }
        if (!QRect(QPoint(0, 0), m_screen).contains(m_form->frameGeometry()))
            problem(m_form, u"lies outside the %1x%2 screen (%3,%4 %5x%6)"_s.arg(m_screen.width())
                                .arg(m_screen.height())
                                .arg(m_form->frameGeometry().x())
                                .arg(m_form->frameGeometry().y())
                                .arg(m_form->frameGeometry().width())
                                .arg(m_form->frameGeometry().height()));
        checkShown(m_form, QString());
        for (QTabWidget *tabs : m_form->findChildren<QTabWidget *>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                QWidget *page = tabs->widget(i);
                showPage(page);
                checkShown(page, pageName(tabs, i));
            }
        }
        for (const HiddenControl &h : hiddenControls())
            if ((QStringView(h.form) == m_name || QStringView(h.form) == m_entry) &&
                !m_form->findChild<QWidget *>(QString::fromUtf16(h.control)))
                m_problems << m_name + u": the hidden control "_s + QString::fromUtf16(h.control) +
                                  u" is not on the form"_s;
    }

private:
    void problem(const QWidget *w, const QString &what)
    {
        const QString text = m_name + u": "_s + w->objectName() + u' ' + what;
        if (!m_problems.contains(text))
            m_problems << text;
    }

    // The gallery's name of a tab page: its own name, else its tab widget's and its caption,
    // else its tab widget's and its index; a name drawn already takes the index too.
    QString pageName(const QTabWidget *tabs, int index)
    {
        static const QRegularExpression unsafe(u"[^A-Za-z0-9_.-]+"_s);
        QString name = tabs->widget(index)->objectName();
        if (name.isEmpty()) {
            QString caption = captionText(tabs->tabText(index)).simplified();
            caption.replace(unsafe, u"_"_s);
            name = (tabs->objectName().isEmpty() ? u"tab"_s : tabs->objectName()) + u'-' +
                   (caption.isEmpty() ? QString::number(index) : caption);
        }
        if (m_pages.contains(name))
            name += u'-' + QString::number(index);
        m_pages.insert(name);
        return name;
    }

    // The control itself or the container around it that is hidden on the form, or null.
    const QWidget *hiddenBy(const QWidget *w) const
    {
        for (const QWidget *p = w; p && p != m_form; p = p->parentWidget())
            if (p->isHidden())
                return p;
        return nullptr;
    }

    // Whether the check should see `w`: a placed control on the shown page. A hidden one is a
    // fault unless the form hides it (or its container) by design, or it stands on another
    // page, which the check shows in its turn.
    bool shown(QWidget *w)
    {
        const QWidget *hider = hiddenBy(w);
        const HiddenControl *declared = declaredHidden(m_name, m_entry, w->objectName());
        if (!hider) {
            if (declared && !shownByDesign(m_name, m_entry, w->objectName()))
                problem(w, u"shows, though declared hidden"_s);
            return true;
        }
        const QWidget *holder = hider->parentWidget();
        if (holder && qobject_cast<const QStackedWidget *>(holder))
            return false;
        if (!declaredHidden(m_name, m_entry, hider->objectName()))
            problem(w,
                    hider == w ? u"is hidden"_s : u"is hidden with %1"_s.arg(hider->objectName()));
        return false;
    }

    // Checks the shown controls within `root` and draws the form into the gallery.
    void checkShown(QWidget *root, const QString &page)
    {
        const QRect window = m_form->rect();
        QList<QWidget *> controls = root->findChildren<QWidget *>();
        for (QWidget *w : std::as_const(controls)) {
            if (!isPlacedControl(w, m_form) || !shown(w))
                continue;
            if (w->width() <= 0 || w->height() <= 0) {
                problem(w, u"has no size (%1x%2)"_s.arg(w->width()).arg(w->height()));
                continue;
            }
            if (!w->parentWidget()->rect().contains(w->geometry()))
                problem(w, u"lies outside its parent %1 (%2,%3 %4x%5 in %6x%7)"_s
                               .arg(w->parentWidget()->objectName())
                               .arg(w->x())
                               .arg(w->y())
                               .arg(w->width())
                               .arg(w->height())
                               .arg(w->parentWidget()->width())
                               .arg(w->parentWidget()->height()));
            else if (!insideScrolledPage(w) &&
                     !window.contains(QRect(w->mapTo(m_form, QPoint(0, 0)), w->size())))
                problem(w, u"lies outside the window"_s);
            checkCaption(w);
            checkValue(w);
        }
        draw(page);
    }

    // Counts one measure of `w` in `total`, and in `met` when it holds (or is declared an
    // exception); one that fails is a problem.
    void tally(const QWidget *w, bool holds, int &total, int &met, const QString &failure)
    {
        ++total;
        if (holds)
            ++met;
        else
            problem(w, failure);
    }

    void fits(const QWidget *w, const QString &caption, int needed, int room)
    {
        tally(w, needed <= room || isException(m_name, w->objectName()), m_captions, m_fitting,
              u"cuts \"%1\" (%2 px in %3)"_s.arg(caption).arg(needed).arg(room));
    }

    void showsValue(const QWidget *w, const QString &value, int needed, int room)
    {
        tally(w, needed <= room || isValueException(m_name, w->objectName()), m_values,
              m_valuesShown,
              u"cuts the value \"%1\" (%2 px in %3)"_s.arg(value).arg(needed).arg(room));
    }

    // An input shows the widest value it can hold whole, beside any button at its ends: a
    // one-line input its field's, a list its widest item.
    void checkValue(QWidget *w)
    {
        if (auto *input = qobject_cast<QLineEdit *>(w)) {
            const QString value = widestValue(input, m_fields.value(input));
            if (!value.isEmpty())
                showsValue(w, value, QFontMetrics(input->font()).horizontalAdvance(value) + 1,
                           textRoom(input));
            return;
        }
        auto *list = qobject_cast<QComboBox *>(w);
        if (!list || list->count() == 0)
            return;
        const QFontMetrics metrics(list->font());
        QString widest;
        for (int i = 0; i < list->count(); ++i)
            if (metrics.horizontalAdvance(list->itemText(i)) > metrics.horizontalAdvance(widest))
                widest = list->itemText(i);
        int room = 0;
        if (list->isEditable() && list->lineEdit()) {
            room = textRoom(list->lineEdit());
        } else {
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.editable = false;
            option.frame = list->hasFrame();
            option.subControls = QStyle::SC_All;
            // The style draws the item a pixel in from either side of the edit field.
            room = list->style()
                       ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                        list)
                       .width() -
                   2;
        }
        showsValue(w, widest, metrics.horizontalAdvance(widest) + 1, room);
    }

    void checkCaption(QWidget *w)
    {
        const QFontMetrics metrics(w->font());
        QStyle *style = w->style();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString text = label->text();
            if (text.isEmpty() || label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                return;
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                fits(w, text, label->heightForWidth(label->width()), label->height());
                return;
            }
            // A label marks an access key only for its buddy; otherwise "&" stands as typed.
            static const QRegularExpression leader(u"( \\.)+ ?$"_s);
            QString shown = label->buddy() ? captionText(text) : text;
            if (isException(m_name, w->objectName(), true))
                shown.remove(leader);
            fits(w, shown, textWidth(metrics, shown), room.width() - 2 * label->margin());
            const int lines = int(shown.count(u'\n')) + 1;
            fits(w, shown, lines * metrics.height(), room.height() + metrics.descent());
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            const QString text = captionText(button->text());
            if (text.isEmpty())
                return;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, w);
            int needed = textWidth(metrics, text);
            if (!button->icon().isNull())
                needed += button->iconSize().width() + 4;
            fits(w, text, needed, contents.width());
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            auto *button = static_cast<QAbstractButton *>(w);
            const QString text = captionText(button->text());
            if (text.isEmpty())
                return;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool check = qobject_cast<QCheckBox *>(w);
            const QRect contents = style->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, w);
            fits(w, text, textWidth(metrics, text), contents.width());
        } else if (auto *frame = qobject_cast<QGroupBox *>(w)) {
            const QString text = captionText(frame->title());
            if (text.isEmpty())
                return;
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.lineWidth = 1;
            option.features = frame->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
            const QRect label =
                style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w);
            fits(w, text, label.right() + 1, frame->width());
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            QTabBar *bar = tabs->tabBar();
            for (int i = 0; i < bar->count(); ++i) {
                // A tab the form hides (a page of another customer profile) takes no room.
                if (!bar->isTabVisible(i))
                    continue;
                const QString text = captionText(bar->tabText(i));
                ++m_captions;
                const QRect tab = bar->tabRect(i);
                // The style pads a tab's caption on both sides, and its picture stands beside it.
                int needed = QFontMetrics(bar->font()).horizontalAdvance(text) +
                             style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
                if (!bar->tabIcon(i).isNull())
                    needed += bar->iconSize().width() + 4;
                if (isException(m_name, w->objectName()) ||
                    (needed <= tab.width() && tab.right() < bar->width())) {
                    ++m_fitting;
                    continue;
                }
                problem(w, u"cuts the tab \"%1\""_s.arg(text));
            }
        } else if (auto *bar = qobject_cast<QToolBar *>(w)) {
            checkToolButtons(bar);
        } else if (auto *grid = qobject_cast<QTableView *>(w)) {
            checkHeadings(grid);
            checkSelection(grid);
        } else {
            for (QTableView *inner : w->findChildren<QTableView *>(Qt::FindDirectChildrenOnly)) {
                checkHeadings(inner, w);
                checkSelection(inner, w);
            }
        }
    }

    // Every button of a toolbar shows whole: inside the bar and the window, as large as its
    // picture and caption need.
    void checkToolButtons(QToolBar *bar)
    {
        for (QAction *action : bar->actions()) {
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            if (!button || !action->isVisible())
                continue;
            const QString caption = captionText(action->text());
            const QString name = action->objectName().isEmpty() ? caption : action->objectName();
            if (!button->isVisible()) {
                problem(bar, u"has no room for its button %1"_s.arg(name));
                continue;
            }
            if (!bar->rect().contains(button->geometry()))
                problem(bar, u"cuts its button %1 (%2,%3 %4x%5 in %6x%7)"_s.arg(name)
                                 .arg(button->x())
                                 .arg(button->y())
                                 .arg(button->width())
                                 .arg(button->height())
                                 .arg(bar->width())
                                 .arg(bar->height()));
            else if (!m_form->rect().contains(
                         QRect(button->mapTo(m_form, QPoint(0, 0)), button->size())))
                problem(bar, u"has its button %1 outside the window"_s.arg(name));
            const QSize needed = button->sizeHint();
            ++m_captions;
            if (button->width() >= needed.width() && button->height() >= needed.height()) {
                ++m_fitting;
                continue;
            }
            problem(bar, u"cuts \"%1\" on its button %2 (%3x%4 px in %5x%6)"_s.arg(caption)
                             .arg(name)
                             .arg(needed.width())
                             .arg(needed.height())
                             .arg(button->width())
                             .arg(button->height()));
        }
    }

    // The current row's text reads against its highlight, in an active and an inactive window.
    void checkSelection(const QTableView *grid, const QWidget *named = nullptr)
    {
        const QPalette &p = grid->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor back = p.color(group, QPalette::Highlight);
            const QColor text = p.color(group, QPalette::HighlightedText);
            const double contrast = common::contrastRatio(back, text);
            if (contrast < common::ReadableContrast)
                problem(named ? named : grid,
                        u"shows its current row as %1 on %2 (contrast %3)"_s.arg(text.name())
                            .arg(back.name())
                            .arg(contrast, 0, 'f', 2));
        }
    }

    void checkHeadings(QTableView *grid, QWidget *named = nullptr)
    {
        QWidget *owner = named ? named : grid;
        QHeaderView *header = grid->horizontalHeader();
        if (!grid->model() || header->isHidden())
            return;
        const QFontMetrics metrics(header->font());
        const int margin =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (header->isSectionHidden(column) || header->sectionSize(column) <= 0)
                continue;
            const QString text =
                grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // A heading's picture stands before its caption, with the header's margin between.
            int needed = textWidth(metrics, text) + margin;
            const QVariant picture =
                grid->model()->headerData(column, Qt::Horizontal, Qt::DecorationRole);
            if (picture.isValid() && !picture.isNull())
                needed += header->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, header) +
                          margin / 2;
            fits(owner, text, needed, header->sectionSize(column));
        }
    }

    void draw(const QString &page)
    {
        const QString folder = qEnvironmentVariable("ZORVU_GALLERY_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QString file = m_galleryName;
        if (!page.isEmpty())
            file += u'-' + page;
        m_form->grab().save(QDir(folder).filePath(file + u".png"_s));
    }

    QWidget *m_form;
    QString m_name;
    QString m_entry;
    QString m_galleryName;
    QSize m_screen;
    QSet<QString> m_pages;
    QStringList m_problems;
    int m_captions = 0;
    int m_fitting = 0;
    QHash<const QWidget *, QString> m_fields;
    int m_values = 0;
    int m_valuesShown = 0;
};

// Every entry of the program, installed as the program installs them at start.
void installEveryEntry(core::mainzorvu &window)
{
    common::installCommonEntries();
    pickers::installPickerEntries();
    report::installReportEntries();
    company::installCompanyEntries(window);
    masterdata::installMasterDataEntries();
    travel::installTravelEntries();
    joppd::installJoppdEntries();
    admin::installAdminEntries();
    ledger::installLedgerEntries();
    partners::installPartnerEntries();
    trade::installTradeEntries();
    eservices::installEserviceEntries();
}

// A company of working year 2024 on the file engine, open as the process's company, with a
// row for every entry that takes one; the main window at the case's size, with every entry
// installed as the program installs them.
class FormCheck : public ::testing::TestWithParam<std::tuple<FormCase, MainSize>>
{
protected:
    void SetUp() override
    {
        core::applyProgramFont();
        if (const QString survey = qEnvironmentVariable("ZORVU_FORMCHECK_FONT");
            !survey.isEmpty()) {
            // Measures another face ("DejaVu Sans:8.25") in the program font's place.
            QFont font(survey.section(u':', 0, 0));
            font.setPointSizeF(survey.section(u':', 1, 1).toDouble());
            for (const QString &design : {u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s}) {
                QFont::removeSubstitutions(design);
                QFont::insertSubstitution(design, font.family());
            }
            QApplication::setFont(font);
        } else {
            // Without the program's face installed Qt quietly measures a fallback, and the
            // check would pass or fail on widths no user sees.
            ASSERT_EQ(QFontInfo(QApplication::font()).family(), core::programFont().family())
                << "the program font's face is not installed";
        }
        m_services = std::make_unique<test::TestServices>();
        auto &app = m_services->services();
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        core::SyLibClsDataBase &db = *app.CompanyDatabase;
        db.DatabasePath = m_services->programFolder() + u"/FIRMA"_s;
        db.DatabaseName = u"FIRMA.MDB"_s;
        ASSERT_TRUE(db.Connection_Open());
        core::SyLibClsCompany &company = *app.CurrentCompany;
        company.CompanyGod = QString::number(Year);
        company.CompanyNaz = u"Firma d.o.o."_s;
        company.CompanyMje = u"Zagreb"_s;
        company.CompanyOib = u"69435151530"_s;
        company.CompanyPath = m_services->programFolder() + u"/FIRMA"_s;
        company.CompanyGodROd = company.CompanyROd = u"01.01.2024"_s;
        company.CompanyGodRDo = company.CompanyRDo = u"31.12.2024"_s;
        app.settings.DcfgVal = u"EUR"_s;
        schema::TableRunSettings settings;
        settings.CompanyGod = Year;
        // The tables of every form the check opens, as a company in use has them.
        for (const char *code :
             {"TABLE001", "TABLE002", "TABLE009", "TABLE003", "TABLE005", "TABLE012", "TABLE103",
              "TABLE104", "TABLE102", "TABLE107", "TABLE108", "TABLE109", "TABLE110", "TABLE114",
              "TABLE118", "TABLE115", "TABLE126", "TABLE127", "TABLE169", "TABLE178", "TABLE128",
              "TABLE131", "TABLE132", "TABLE138", "TABLE167", "TABLE165", "TABLE166", "TABLE168",
              "TABLE188", "TABLE189", "TABLE214", "TABLE219", "TABLE220", "TABLE221", "TABLE224",
              "TABLE257", "TABLE300", "TABLE301", "TABLE305", "TABLE306", "TABLE309", "TABLE321",
              "TABLE329", "TABLE351", "TABLE352", "TABLE353", "TABLE354", "TABLE781", "TABLE851",
              "TABLE852", "TABLE853", "TABLE854", "TABLE855", "TABLE857", "TABLE858", "TABLE101",
              "TABLE202", "TABLE204", "TABLE232", "TABLE234", "TABLE236", "TABLE239", "TABLE240"})
            ASSERT_TRUE(schema::TableByCode(db, QString::fromLatin1(code), QString(), settings))
                << code;
        run(u"INSERT INTO SUSR (SUSR_LOG, SUSR_NAZ) VALUES ('ana', 'Ana')"_s);
        run(u"INSERT INTO PJED (PJED_SIF, PJED_NAZ, PJED_ULI, PJED_KBR, PJED_PTT, PJED_MJE, "
            u"PJED_RVR) VALUES ('01', 'Prodavaonica', 'Ilica', '12', '10000', 'Zagreb', "
            u"'Pon-Pet 08-20')"_s);
        run(u"INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_TIP, FKON_ANA) "
            u"VALUES ('1200', 'Kupci u zemlji', 1, 1)"_s);
        run(u"INSERT INTO DZAP (DZAP_MB, DZAP_IME, DZAP_PRE) VALUES (7, 'Ivan', 'Horvat')"_s);
        run(u"INSERT INTO DREL (DREL_SIF, DREL_OD, DREL_DO, DREL_UDA) "
            u"VALUES ('ZG-ST', 'Zagreb', 'Split', 240)"_s);
        run(u"INSERT INTO DVPS (DVPS_SIF, DVPS_NAZ) VALUES ('ZG-1', 'Škoda')"_s);
        run(u"INSERT INTO DVUI (DVUI_SIF, DVUI_NAZ, DVUI_KON) VALUES ('U01', 'Naplata', '1200')"_s);
        run(u"INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI, PFBL_KON) "
            u"VALUES (1, 'BL1', 1, ?, 'U01', '1200')"_s,
            {QDate(Year, 3, 1)});
        run(u"INSERT INTO PART (PART_SIF, PART_NAZ) VALUES ('1', 'Partner d.o.o.')"_s);
        run(u"INSERT INTO DSIF (DSIF_VRS, DSIF_SIF, DSIF_NAZ, DSIF_BCK) "
            u"VALUES ('PART_GRU', 'VP', 'Veleprodaja', 255)"_s);
        run(u"INSERT INTO PNAL2024 (PNAL_RBR, PNAL_RBRADD, PNAL_DAT, PNAL_ZAP, PNAL_MJE) "
            u"VALUES (1, '', ?, 7, 'Zagreb')"_s,
            {QDate(Year, 3, 1)});
        // A locco drive as its editor writes it: employee, vehicle, date, route, open status.
        run(u"INSERT INTO LOCC2024 (LOCC_ZAP, LOCC_VPS, LOCC_DAT, LOCC_REL, LOCC_STA, LOCC_USR) "
            u"VALUES (7, 'ZG-1', ?, 'grad', 0, 'ana')"_s,
            {QDate(Year, 3, 4)});
        run(u"INSERT INTO JOPPDZOBR2024 (JOPPDZOBR_IDENT, JOPPDZOBR_DAT, JOPPDZOBR_OZNIZV, "
            u"JOPPDZOBR_VRSIZV, JOPPDZOBR_USR) VALUES ('240591', ?, '24059', '1', 'admin')"_s,
            {QDate(Year, 2, 28)});
        run(u"INSERT INTO JOPPDPOBR2024 (JOPPDPOBR_IDENT, JOPPDPOBR_POZ, JOPPDPOBR_OIBDJE) "
            u"VALUES ('240591', 1, '69435151530')"_s);

        const MainSize size = std::get<1>(GetParam());
        // The main window fills a screen of its size: the forms that size or place themselves
        // by the screen see that one, not the platform's.
        core::setScreenSize(QSize(size.width, size.height));
        m_window = std::make_unique<core::mainzorvu>();
        m_window->resize(size.width, size.height);
        m_window->show();
        app.ScreenWidthPixels = size.width;
        app.ScreenHeightPixels = size.height;
        app.MainWindowWidth = core::pixelsToTwips(size.width);
        app.MainWindowHeight = core::pixelsToTwips(size.height);
        // The company is open already: the main window's first activation must not ask for one.
        m_window->mnuFirma_Izbor_Click();
        installEveryEntry(*m_window);
        // The administrator's password is asked by a dialog of its own before the forms it
        // guards; the check opens the guarded forms themselves.
        common::sy_util::SetAdministratorLock({});
    }

    void TearDown() override
    {
        core::setScreenSize({});
        m_caller.reset();
        m_lists.clear();
        m_window.reset();
        if (m_services && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        m_services.reset();
    }

    void run(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(core::app().CompanyDatabase->Connection());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    core::Recordset *list(const QString &statement)
    {
        auto rs = std::make_unique<core::Recordset>();
        EXPECT_TRUE(rs->open(*core::app().CompanyDatabase, statement, {},
                             core::LockType::Optimistic, core::Fetch::AsNeeded));
        (void)rs->moveFirst();
        m_lists.push_back(std::move(rs));
        return m_lists.back().get();
    }

    QVariantList arguments(Args args)
    {
        switch (args) {
        case Args::None:
            return {};
        case Args::OrderList:
            return {QVariant::fromValue<QObject *>(
                list(u"SELECT * FROM PNAL2024 ORDER BY PNAL_RBR"_s))};
        case Args::RouteList:
            return {QVariant::fromValue(list(u"SELECT * FROM DREL ORDER BY DREL_SIF"_s))};
        case Args::AccountList:
            return {QVariant::fromValue(list(u"SELECT * FROM FKON ORDER BY FKON_SIF"_s))};
        case Args::EmployeeList:
            return {QVariant::fromValue(list(u"SELECT * FROM DZAP ORDER BY DZAP_MB"_s))};
        case Args::SlipList:
            return {1,
                    QVariant::fromValue(
                        list(u"SELECT * FROM PFBL2024 WHERE PFBL_X = 1 ORDER BY PFBL_RBR"_s)),
                    u"<Sve>"_s};
        case Args::KindList:
            return {QVariant::fromValue(list(u"SELECT * FROM DVUI ORDER BY DVUI_SIF"_s))};
        case Args::VehicleList:
            return {QVariant::fromValue(list(u"SELECT * FROM DVPS ORDER BY DVPS_SIF"_s)),
                    u"ZG-1"_s};
        case Args::FormAndPageB: {
            core::Recordset *forms = list(joppd::formsStatement(Year));
            auto pageB = std::make_unique<core::Recordset>();
            core::Recordset *work = pageB.get();
            m_lists.push_back(std::move(pageB));
            return {QVariant::fromValue(forms), QVariant::fromValue(work)};
        }
        case Args::FormIdent:
            return {u"240591"_s};
        case Args::FormAndDate:
            return {u"240591"_s, QDate(Year, 2, 28)};
        case Args::FormPrint:
            return {u"240591"_s, 1};
        case Args::OrderPrint:
            return {0, 0, QVariant(), QVariant(), 1, 1, false, QString()};
        case Args::Mail:
            return {u"Ivan Horvat"_s,
                    u"ivan@example.com"_s,
                    u"Putni nalog 1"_s,
                    QString(),
                    QString(),
                    QString(),
                    0,
                    0,
                    QString(),
                    u"Putni nalog u privitku."_s,
                    QString(),
                    0};
        case Args::Creation:
            return {1.0, u"PUTNI TROŠKOVI"_s};
        case Args::Period:
            return {1};
        case Args::Currency:
            return {1, QVariant::fromValue(list(u"SELECT * FROM DVAL"_s))};
        case Args::PartnerList:
            return {QVariant::fromValue(list(u"SELECT * FROM PART ORDER BY PART_SIF"_s))};
        case Args::NoteList: {
            core::Recordset *notes = list(u"SELECT * FROM DBIL ORDER BY DBIL_DAT DESC"_s);
            if (notes->recordCount() == 0 && notes->addNew()) {
                (void)notes->setValue(u"DBIL_SIF"_s, u"P1_202401020000"_s);
                (void)notes->setValue(u"DBIL_PAR"_s, u"P1"_s);
                (void)notes->setValue(u"DBIL_DAT"_s, QDate(2024, 1, 2));
                (void)notes->update();
                (void)notes->moveFirst();
            }
            return {QVariant::fromValue(notes), u"P1"_s, u"Partner d.o.o."_s};
        }
        case Args::VatNumber:
            // The check runs as the window opens; nothing listens there.
            core::app().settings.ScfgViesurl = u"http://127.0.0.1:1/ms/"_s;
            return {u"ATU12345678"_s};
        case Args::CisTest:
            // The tests run as the window opens; nothing listens there.
            core::app().options.OptCisInternetTestUrl = u"http://127.0.0.1:1/"_s;
            core::app().settings.DcfgFisCisPurl = u"http://127.0.0.1:1/"_s;
            return {1};
        case Args::PremisesUnit:
            return {u"01"_s};
        case Args::Intermediary:
            return {u"MOJERACUN"_s, u"P1"_s, u"Partner d.o.o."_s, u"12345678903"_s};
        case Args::SlipPrint:
            return {-1, 1, QString(), 1, 1};
        case Args::GroupList:
            return {QVariant::fromValue(list(u"SELECT * FROM DSIF WHERE DSIF_VRS = 'PART_GRU' "
                                             u"ORDER BY DSIF_VRS,DSIF_SIF"_s)),
                    u"PART_GRU"_s};
        case Args::PlannerKind:
            return {u"SROK"_s};
        case Args::TemplateKind:
            return {u"RAC"_s};
        case Args::Placement:
            return {0};
        case Args::LogModule:
            return {u"110000"_s};
        case Args::TextInput:
            m_caller = std::make_unique<QLineEdit>(m_window.get());
            m_caller->setMaxLength(250);
            m_caller->setText(u"Molimo da potvrdite saldo otvorenih stavaka."_s);
            return {QVariant::fromValue<QObject *>(m_caller.get())};
        }
        return {};
    }

    std::unique_ptr<test::TestServices> m_services;
    std::unique_ptr<core::mainzorvu> m_window;
    std::vector<std::unique_ptr<core::Recordset>> m_lists;
    std::unique_ptr<QLineEdit> m_caller;
};

TEST_P(FormCheck, shows_every_input_and_caption_and_closes_on_esc)
{
    const FormCase &c = std::get<0>(GetParam());
    const MainSize size = std::get<1>(GetParam());
    const QString entry = QString::fromUtf16(c.entry);
    const QString formName = QString::fromUtf16(c.form);
    const QString galleryName =
        u"%1-%2x%3"_s.arg(c.via ? formName : entry).arg(size.width).arg(size.height);
    QStringList problems;
    bool closed = false;
    const auto checkNow = [&](QWidget *form) {
        QApplication::setActiveWindow(form);
        FormChecker checker(form, entry, galleryName, QSize(size.width, size.height));
        checker.run();
        problems = checker.problems();
        std::cout << "[captions] " << galleryName.toStdString() << ' ' << checker.fitting() << '/'
                  << checker.captions() << std::endl;
        std::cout << "[values] " << galleryName.toStdString() << ' ' << checker.valuesShown() << '/'
                  << checker.values() << std::endl;
        QPointer<QWidget> open(form);
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == form ? focus : form, Qt::Key_Escape);
        QApplication::processEvents();
        closed = !open || !open->isVisible();
        if (!closed)
            open->close();
    };
    // A print builds its document as its window comes up, and Esc meanwhile stops the building,
    // not the window: the check, as a user, waits for the finished pages. The window may show
    // while the building still runs events, so the check waits outside it.
    std::function<void(QWidget *)> check = [&](QWidget *form) {
        const QList<report::ReportPreview *> previews =
            form->findChildren<report::ReportPreview *>();
        if (std::any_of(previews.begin(), previews.end(),
                        [](report::ReportPreview *p) { return p->document().isGenerating(); })) {
            QTimer::singleShot(20, form, [&check, form] { check(form); });
            return;
        }
        checkNow(form);
    };
    constexpr std::chrono::milliseconds deadline(15000);
    if (c.via) {
        // The entry's form opens the checked one (through the form between, where there is
        // one); each form on the way is then left as Cancel leaves it.
        const auto through = [&](QWidget *parent, const char16_t *via, const QString &next,
                                 const std::function<void(QWidget *)> &onNext) {
            QApplication::setActiveWindow(parent);
            const test::ModalDriver driver(next, onNext, deadline);
            ASSERT_TRUE(openVia(parent, QString::fromUtf16(via)))
                << "nothing opens " << next.toStdString() << " in "
                << parent->objectName().toStdString();
            EXPECT_TRUE(driver.done());
            if (auto *dialog = qobject_cast<QDialog *>(parent))
                dialog->reject();
        };
        const test::ModalDriver opener(
            QString::fromUtf16(c.opener),
            [&](QWidget *parent) {
                if (!c.inner) {
                    through(parent, c.via, formName, check);
                    return;
                }
                through(parent, c.via, QString::fromUtf16(c.inner),
                        [&](QWidget *inner) { through(inner, c.innerVia, formName, check); });
            },
            deadline);
        core::EntryRegistry::instance().callForResult({entry, arguments(c.args)});
        EXPECT_TRUE(opener.done());
    } else {
        const test::ModalDriver driver(formName, check, deadline);
        core::EntryRegistry::instance().callForResult({entry, arguments(c.args)});
        EXPECT_TRUE(driver.done());
    }
    EXPECT_TRUE(closed) << "Esc left " << formName.toStdString() << " open";
    QStringList prompts;
    for (const char16_t *prompt : c.prompts)
        prompts << QString::fromUtf16(prompt);
    EXPECT_EQ(m_services->messages().prompts(), prompts);
    EXPECT_EQ(problems, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Entries, FormCheck,
                         ::testing::Combine(::testing::ValuesIn(formCases()),
                                            ::testing::Values(MainSize{1070, 670},
                                                              MainSize{1600, 1000})),
                         [](const ::testing::TestParamInfo<std::tuple<FormCase, MainSize>> &info) {
                             const MainSize size = std::get<1>(info.param);
                             const FormCase &c = std::get<0>(info.param);
                             return test::caseName(info, c.via ? c.form : c.entry,
                                                   u"%1x%2"_s.arg(size.width).arg(size.height));
                         });

// A message is read before it is answered: the dialog shows a short text, one too wide for the
// screen (wrapped) and one too tall for it (scrolled) on a background its text reads against.
struct MessageLook
{
    const char16_t *name;
    QString prompt;
};

std::vector<MessageLook> messageLooks()
{
    return {
        {u"short", u"Šifra partnera nije upisana!"_s},
        {u"wide",
         u"Vraćanje kopije zamijenit će podatke firme: "_s +
             QStringList(30, u"svi podaci upisani nakon kopije bit će izgubljeni"_s).join(u"; "_s)},
        {u"tall", QStringList(120, u"Redak poruke koji se mora moći pročitati"_s).join(u'\n')},
    };
}

void PrintTo(const MessageLook &look, std::ostream *out)
{
    *out << QString::fromUtf16(look.name).toStdString();
}

class MessageDialogLook : public ::testing::TestWithParam<MessageLook>
{
};

TEST_P(MessageDialogLook, shows_its_text_legibly_on_its_own_background)
{
    const MessageLook &look = GetParam();
    test::TestServices services;
    core::applyProgramFont();
    core::setScreenSize(QSize(1070, 670));
    core::SyLibClsMsg service;
    core::installMessageDialog(service);
    QColor textColour;
    QColor background;
    int textPixels = 0;
    int shownPixels = 0;
    bool scrolls = false;
    const test::ModalDriver driver(u"SyLibFrmMsg"_s, [&](QWidget *dialog) {
        QApplication::processEvents();
        auto *label = dialog->findChild<QLabel *>(u"lbText"_s);
        auto *area = dialog->findChild<QScrollArea *>(u"lbTextArea"_s);
        ASSERT_TRUE(label && area);
        scrolls = area->verticalScrollBar()->isVisible();
        textColour = label->palette().color(QPalette::Active, label->foregroundRole());
        // The window as the screen holds it (offscreen or on an X server), not as the widgets
        // would paint it afresh.
        const QImage image = dialog->screen()
                                 ->grabWindow(dialog->winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const qreal ratio = image.devicePixelRatio();
        // What the user sees of the text: the label within the area's viewport.
        const QRect viewport(area->viewport()->mapTo(dialog, QPoint(0, 0)),
                             area->viewport()->size());
        const QRect shown =
            QRect(label->mapTo(dialog, QPoint(0, 0)), label->size()).intersected(viewport);
        std::map<QRgb, int> counts;
        for (int y = int(shown.top() * ratio); y < int((shown.bottom() + 1) * ratio); ++y)
            for (int x = int(shown.left() * ratio); x < int((shown.right() + 1) * ratio); ++x)
                ++counts[image.pixel(x, y) | 0xff000000u];
        int most = 0;
        for (const auto &[rgb, count] : counts) {
            shownPixels += count;
            if (count > most) {
                most = count;
                background = QColor(rgb);
            }
        }
        // Glyph stems are drawn in the text colour itself; anti-aliased edges only come near it.
        for (const auto &[rgb, count] : counts) {
            const QColor c(rgb);
            if (qAbs(c.red() - textColour.red()) + qAbs(c.green() - textColour.green()) +
                    qAbs(c.blue() - textColour.blue()) <=
                24)
                textPixels += count;
        }
        if (const QString folder = qEnvironmentVariable("ZORVU_GALLERY_DIR"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            image.save(QDir(folder).filePath(u"SyLibFrmMsg-%1.png"_s.arg(look.name)));
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    service.MsgBox(look.prompt, 48, u"Zorvu"_s);
    core::setScreenSize({});
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(scrolls, QStringView(look.name) == u"tall");
    ASSERT_GT(shownPixels, 0);
    // The background is most of what the text area shows; the text is there in its colour and
    // reads against it.
    EXPECT_GT(textPixels, 20) << "no pixel of the text colour " << textColour.name().toStdString()
                              << " on " << background.name().toStdString();
    EXPECT_LT(textPixels * 2, shownPixels);
    EXPECT_GE(common::contrastRatio(background, textColour), common::ReadableContrast)
        << textColour.name().toStdString() << " on " << background.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(States, MessageDialogLook, ::testing::ValuesIn(messageLooks()),
                         [](const ::testing::TestParamInfo<MessageLook> &info) {
                             return QString::fromUtf16(info.param.name).toStdString();
                         });

// The table above names every entry the program registers: a new form joins the check.
TEST(FormCheckTable, names_every_registered_entry)
{
    test::TestServices services;
    core::mainzorvu window;
    installEveryEntry(window);
    QStringList listed;
    for (const FormCase &c : formCases())
        if (!c.via)
            listed << QString::fromUtf16(c.entry);
    listed.sort();
    EXPECT_EQ(core::EntryRegistry::instance().names(), listed);
}

} // namespace
} // namespace zorvu
