/*
 * Holds the program's main menu, toolbar and side panel as tables of rows, and the lookups that go
 * with them. A row names its parent and carries a target: an entry point given by name with
 * arguments, or an action of the main window. The small helpers at the top build the rows, the
 * tables are built on first use and then shared by reference, and the panel's rows can be taken
 * group by group. Actions that start a separate program lead through outsideTool to
 * outsideToolCommand, which reads the command line from the workstation options;
 * outsideToolMissingText words the message for a tool without one.
 */
#include "maincommands.h"

#include "inifile.h"
#include "workstationoptions.h"

#include <QProcess>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// The name is plain text, so the compiler does not check it: a misspelled entry point shows up
// only when the command is carried out. Arguments in braces form a list of values, so {1} is one
// argument with the value 1 and not a list of length 1.
CommandTarget entry(const QString &name, const QVariantList &arguments = {})
{
    return {CommandAction::Entry, {name, arguments}, false};
}

// Differs from entry only in the last flag, which is set here. The menu and the panel both use it
// for the two settings commands, sy_opt and sy_optsys.Form_Init, so a change for one of these
// belongs in both tables.
CommandTarget entryThenRefresh(const QString &name)
{
    return {CommandAction::Entry, {name, {}}, true};
}

// For commands that are told by the action alone: the entry name stays empty and there are no
// arguments.
CommandTarget act(CommandAction action)
{
    return {action, {}, false};
}

// A row that opens a submenu has a name for its children to refer to, but no shortcut, and its
// target stays at the default. An empty parent puts it on the menu bar itself.
MenuCommand menu(const QString &parent, const QString &name, const QString &caption)
{
    return {parent, name, caption, QString(), {}};
}

MenuCommand item(const QString &parent, const QString &name, const QString &caption,
                 const CommandTarget &target, const QString &shortcut = QString())
{
    return {parent, name, caption, shortcut, target};
}

// A separator has neither name nor caption and is told apart by that. Several rows therefore share
// the empty name, and a search by name must not take one of them for a command.
MenuCommand separator(const QString &parent)
{
    return {parent, QString(), QString(), QString(), {}};
}

std::vector<MenuCommand> buildMenu()
{
    // Each menu name is written once and used for the menu's own row and as the parent of its
    // children, so the two cannot drift apart. companyMenus repeats some of these names as text
    // and must be changed along with them.
    const QString firma = u"mnuFirma"_s;
    const QString godina = u"mnuFirma_PoslovnaGodina"_s;
    const QString baza = u"mnuFirma_Baza"_s;
    const QString query = u"mnuFirma_Baza_Query"_s;
    const QString mp = u"mnuMaticniPodaci"_s;
    const QString pn = u"mnuPutniNalozi"_s;
    const QString locco = u"mnuLoccoVoznja"_s;
    const QString blag = u"mnuBlagajna"_s;
    const QString joppd = u"mnuObrazacJOPPD"_s;
    const QString alati = u"mnuAlati"_s;
    const QString prozori = u"mnuProzori"_s;
    const QString pomoc = u"mnuPomoc"_s;
    // The order of rows is the order on screen, and a separator belongs to the menu it names: the
    // one after the mnuFirma_Baza rows names mnuFirma and so stands above Izlaz. The printouts
    // pn_i_pnk and pn_i_pno take the date they go by as argument: 1 for creation, 2 for
    // settlement, 3 for payment. Ctrl with I, N, Z, O and S is taken, so a new command needs
    // another shortcut. Rows with NoFunction keep their place in the menu though no entry point
    // belongs to them.
    return {
        menu({}, firma, u"&Firma"_s),
        item(firma, u"mnuFirma_Izbor"_s, u"&Izbor firme..."_s, act(CommandAction::CompanyChoice),
             u"Ctrl+I"_s),
        item(firma, u"mnuFirma_Nova"_s, u"&Nova firma..."_s, entry(u"mnuFirma_Nova_Click"_s),
             u"Ctrl+N"_s),
        separator(firma),
        menu(firma, godina, u"&Poslovna godina"_s),
        item(godina, u"mnuFirma_PoslovnaGodina_PromjenaGodine"_s, u"&Promjena poslovne godine"_s,
             entry(u"sy_godina.Form_Init"_s)),
        item(godina, u"mnuFirma_PoslovnaGodina_PromjenaRazdoblja"_s,
             u"&Promjena razdoblja knjiženja"_s, entry(u"sy_razdoblje.Form_Init"_s)),
        menu(firma, baza, u"&Baza podataka"_s),
        item(baza, u"mnuFirma_Baza_Structure"_s, u"&Struktura baze (structure)"_s,
             entry(u"sy_dbstr.Form_Init"_s, {1, QVariant()})),
        item(baza, u"mnuFirma_Baza_Compact"_s, u"&Sažimanje baze (compact)"_s,
             entry(u"sy_dbcom.Form_Init"_s)),
        separator(baza),
        menu(baza, query, u"&SQL upiti (query)"_s),
        item(query, u"mnuFirma_Baza_Query_Query"_s, u"SQL upiti (query)"_s,
             act(CommandAction::QueryTool)),
        item(query, u"mnuFirma_Baza_Query_ExportYear"_s,
             u"Izdvajanje podataka poslovne godine u novu bazu podataka"_s,
             entry(u"sy_exportyear.Form_Init"_s)),
        separator(baza),
        item(baza, u"mnuFirma_Baza_Backup"_s, u"&Sigurnosna kopija (backup)"_s,
             entry(u"sy_dbbck.Form_Init"_s)),
        item(baza, u"mnuFirma_Baza_Restore"_s, u"&Vraćanje kopije (restore)"_s,
             entry(u"sy_dbret.Form_Init"_s)),
        separator(firma),
        item(firma, u"mnuFirma_Izlaz"_s, u"I&zlaz"_s, act(CommandAction::Exit), u"Ctrl+Z"_s),

        menu({}, mp, u"&Matični podaci"_s),
        item(mp, u"mnuMaticniPodaci_Zaposlenici"_s, u"Zaposlenici"_s,
             entry(u"mp_e_zap0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_Vozila"_s, u"Vozila"_s, entry(u"mp_e_vps0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_Relacije"_s, u"Relacije"_s, entry(u"mp_e_rel0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_Zemlje"_s, u"Zemlje"_s, entry(u"mp_e_drz0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_Ptt"_s, u"Naselja/Mjesta"_s, entry(u"mp_e_ptt0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_Valute"_s, u"Valute/Tečaj"_s, entry(u"mp_e_val0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_Blagajne"_s, u"Blagajne"_s, entry(u"mp_e_fbl0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_UplateIsplate"_s, u"Uplate/Isplate"_s,
             entry(u"mp_e_vui0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_KontniPlan"_s, u"Kontni plan"_s,
             entry(u"mp_e_fkon0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_Partneri"_s, u"Partneri"_s, entry(u"mp_e_part0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_Opcine"_s, u"Općine"_s, entry(u"mp_e_topc0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_Tekstovi"_s, u"Tekstovi"_s, entry(u"mp_e_txt0.Form_Init"_s)),
        separator(mp),
        item(mp, u"mnuMaticniPodaci_Putovanja"_s, u"Putovanja"_s, entry(u"pn_e_ppd0.Form_Init"_s)),
        separator(mp),
        item(mp, u"mnuMaticniPodaci_Korisnici"_s, u"Korisnici"_s, entry(u"mp_e_user0.Form_Init"_s)),
        item(mp, u"mnuMaticniPodaci_Firma"_s, u"Podaci o firmi"_s, entry(u"sy_firma.Form_Init"_s)),

        menu({}, pn, u"&Putni nalozi"_s),
        item(pn, u"mnuPutniNalozi_EvidencijaPutnihNaloga"_s, u"Evidencija putnih naloga"_s,
             entry(u"pn_e_pn0.Form_Init"_s)),
        separator(pn),
        item(pn, u"mnuPutniNalozi_IspisPutnihNaloga"_s, u"Ispis putnih naloga"_s,
             act(CommandAction::TravelOrderPrint)),
        separator(pn),
        item(pn, u"mnuPutniNalozi_IspisKnjigePutnihNaloga_DatumKreiranjaNaloga"_s,
             u"Ispis knjige putnih naloga - po datumu kreiranja"_s,
             entry(u"pn_i_pnk.Form_Init"_s, {1})),
        item(pn, u"mnuPutniNalozi_IspisKnjigePutnihNaloga_datumObracunaNaloga"_s,
             u"Ispis knjige putnih naloga - po datumu obračuna"_s,
             entry(u"pn_i_pnk.Form_Init"_s, {2})),
        item(pn, u"mnuPutniNalozi_IspisKnjigePutnihNaloga_DatumIsplateNaloga"_s,
             u"Ispis knjige putnih naloga - po datumu isplate"_s,
             entry(u"pn_i_pnk.Form_Init"_s, {3})),
        separator(pn),
        item(pn, u"mnuPutniNalozi_IspisOsobaPutnihNaloga_DatumKreiranjaNaloga"_s,
             u"Ispis putnih naloga po osobama - po datumu kreiranja"_s,
             entry(u"pn_i_pno.Form_Init"_s, {1})),
        item(pn, u"mnuPutniNalozi_IspisOsobaPutnihNaloga_DatumObracunaNaloga"_s,
             u"Ispis putnih naloga po osobama - po datumu obračuna"_s,
             entry(u"pn_i_pno.Form_Init"_s, {2})),
        item(pn, u"mnuPutniNalozi_IspisOsobaPutnihNaloga_DatumIsplateNaloga"_s,
             u"Ispis putnih naloga po osobama - po datumu isplate"_s,
             entry(u"pn_i_pno.Form_Init"_s, {3})),
        separator(pn),
        item(pn, u"mnuPutniNalozi_IspisDnevnicaPoOsobama"_s,
             u"Ispis dnevnica, putnih i ostalih troškova po osobama"_s,
             entry(u"pn_i_dneoso.Form_Init"_s)),

        menu({}, locco, u"&Locco vožnja"_s),
        item(locco, u"mnuLoccoVoznja_EvidencijaLoccoVoznje"_s, u"Evidencija locco vožnje"_s,
             entry(u"locc_e_lv0.Form_Init"_s)),
        separator(locco),
        item(locco, u"mnuLoccoVoznja_IspisObracunaLoccoVoznje"_s, u"Ispis obračuna locco vožnje"_s,
             entry(u"locc_i_olv.Form_Init"_s)),

        menu({}, blag, u"&Blagajna"_s),
        item(blag, u"mnuBlagajna_EvidencijaUplatnicaIsplatnica"_s,
             u"Evidencija uplatnica/isplatnica"_s, entry(u"fb_e_fbl0.Form_Init"_s)),
        separator(blag),
        item(blag, u"mnuBlagajna_IspisBlagajnickogIzvjestaja"_s, u"Ispis blagajničkog izvještaja"_s,
             entry(u"fb_i_dne.Form_Init"_s)),
        separator(blag),
        item(blag, u"mnuBlagajna_MaticniPodaciBlagajne"_s, u"Matični podaci - Blagajne"_s,
             entry(u"mp_e_fbl0.Form_Init"_s)),
        item(blag, u"mnuBlagajna_MaticniPodaciUplateIsplate"_s,
             u"Matični podaci - Uplate/Isplate"_s, entry(u"mp_e_vui0.Form_Init"_s)),

        menu({}, joppd, u"&Obrazac JOPPD"_s),
        item(joppd, u"mnuObrazacJOPPD_ObrazacJOPPD"_s, u"&Evidencija obrazaca"_s,
             entry(u"joppd_e_obr0.Form_Init"_s)),
        separator(joppd),
        item(joppd, u"mnuObrazacJOPPD_RekapitulacijaJOPPD"_s, u"&Ispis rekapitulacije"_s,
             entry(u"joppd_i_rek.Form_Init"_s)),
        separator(joppd),
        item(joppd, u"mnuObrazacJOPPD_JOPPDTPIZ"_s, u"&Podnositelji izvješća"_s,
             entry(u"joppd_e_joppdtpiz0.Form_Init"_s)),
        item(joppd, u"mnuObrazacJOPPD_JOPPDTSPO"_s, u"&Stjecatelji primitaka/osiguranici"_s,
             entry(u"joppd_e_joppdtspo0.Form_Init"_s)),
        item(joppd, u"mnuObrazacJOPPD_JOPPDTPOD"_s, u"&Primici/obveze doprinosa"_s,
             entry(u"joppd_e_joppdtpod0.Form_Init"_s)),
        item(joppd, u"mnuObrazacJOPPD_JOPPDTNPR"_s,
             u"&Neoporezivi primici/primici koji se ne smatraju dohotkom"_s,
             entry(u"joppd_e_joppdtnpr0.Form_Init"_s)),
        item(joppd, u"mnuObrazacJOPPD_JOPPDTNIO"_s, u"&Načini isplate/izvršenja obveze"_s,
             entry(u"joppd_e_joppdtnio0.Form_Init"_s)),
        item(joppd, u"mnuObrazacJOPPD_UpdateSif"_s, u"&Obnova šifrarnika 01.01.2021"_s,
             entry(u"joppd_u_updatesif.Form_Init"_s)),

        menu({}, alati, u"&Alati"_s),
        item(alati, u"mnuAlati_KorPostavke"_s, u"&Korisničke postavke..."_s,
             entryThenRefresh(u"sy_opt"_s), u"Ctrl+O"_s),
        item(alati, u"mnuAlati_SysPostavke"_s, u"&Sistemske postavke..."_s,
             entryThenRefresh(u"sy_optsys.Form_Init"_s)),
        item(alati, u"mnuAlati_ChangePassword"_s, u"&Promjena lozinke korisnika..."_s,
             entry(u"sy_cpass.sy_cpass_susr"_s)),
        separator(alati),
        item(alati, u"mnuAlati_ProvjeraTabela"_s, u"Provjera tabela baze podataka"_s,
             entry(u"sy_chkver.Form_Init"_s)),
        separator(alati),
        item(alati, u"mnuAlati_ProvjeraPodataka"_s, u"&Provjera podataka..."_s,
             entry(u"pn_u_chk.Form_Init"_s)),

        menu({}, prozori, u"&Prozori"_s),
        item(prozori, u"mnuProzori_vodoravno"_s, u"Posloži vodoravno"_s,
             act(CommandAction::TileHorizontal)),
        item(prozori, u"mnuProzori_vertikalno"_s, u"Posloži verikalno"_s,
             act(CommandAction::TileVertical)),
        item(prozori, u"mnuProzori_kaskadno"_s, u"Posloži kaskadno"_s, act(CommandAction::Cascade)),
        item(prozori, u"mnuProzori_zatvori"_s, u"Zatvori trenutni prozor"_s,
             act(CommandAction::CloseActiveWindow)),
        item(prozori, u"mnuProzori_lista"_s, u"Lista prozora"_s, act(CommandAction::WindowList)),

        menu({}, pomoc, u"&Pomoć"_s),
        item(pomoc, u"mnuPomoc_Sadrzaj"_s, u"&Sadržaj"_s, act(CommandAction::NoFunction),
             u"Ctrl+S"_s),
        item(pomoc, u"mnuPomoc_Indeks"_s, u"&Indeks"_s, act(CommandAction::NoFunction)),
        separator(pomoc),
        item(pomoc, u"mnuPomoc_Rokovnik"_s, u"&Rokovnik"_s, entry(u"sy_rokovnik.Form_Init"_s)),
        item(pomoc, u"mnuPomoc_Kalendar"_s, u"&Kalendar"_s, entry(u"sy_kalendar.Form_Init"_s, {0})),
        item(pomoc, u"mnuPomoc_History"_s, u"&Povijest"_s, act(CommandAction::VersionHistory)),
        separator(pomoc),
        item(pomoc, u"mnuPomoc_SupportTeamViewer"_s, u"&Podrška (TeamViewer)"_s,
             act(CommandAction::SupportTeamViewer)),
        item(pomoc, u"mnuPomoc_SupportAnyDesk"_s, u"&Podrška (AnyDesk)"_s,
             act(CommandAction::SupportAnyDesk)),
        separator(pomoc),
        item(pomoc, u"mnuPomoc_RepairAccessDatabase"_s, u"Obnova (repair) access baze"_s,
             act(CommandAction::NoFunction)),
        separator(pomoc),
        item(pomoc, u"mnuPomoc_CheckForUpdate"_s, u"&Provjera novije verzije programa"_s,
             entry(u"sy_update"_s)),
        separator(pomoc),
        item(pomoc, u"mnuPomoc_Oprogramu"_s, u"&O programu..."_s, entry(u"sy_about"_s)),
    };
}

// The target may be left out, which is how the branches of the tree are written; the leaves pass
// one.
PanelNode node(const QString &parent, const QString &key, const QString &text, int picture,
               const CommandTarget &target = {})
{
    return {parent, key, text, picture, target};
}

// Lists the side panel's tree. Each key begins with its parent's key, as C4, C4E and C4E11 do, and
// panelNodesOfGroup depends on the first two characters to find a group's rows. A new row must
// therefore take its key from its group as well as name the right parent.
std::vector<PanelNode> buildPanel()
{
    // Every parent stands before its children, but a group's branches come together before their
    // leaves, so the parent key and not the position tells where a row belongs. Among children of
    // one parent the order here counts, not the key: C523 stands between C514 and C515. Branches
    // have picture 1 and no target; leaves have 2, 4 or 5. Most leaves repeat a menu command, with
    // the same entry point and arguments, while fb_i_isp.Form_Init is reached from this table
    // alone, with five arguments.
    return {
        node({}, u"C5"_s, u"Matični podaci"_s, 1),
        node(u"C5"_s, u"C511"_s, u"Zaposlenici"_s, 2, entry(u"mp_e_zap0.Form_Init"_s)),
        node(u"C5"_s, u"C512"_s, u"Vozila"_s, 2, entry(u"mp_e_vps0.Form_Init"_s)),
        node(u"C5"_s, u"C513"_s, u"Relacije"_s, 2, entry(u"mp_e_rel0.Form_Init"_s)),
        node(u"C5"_s, u"C514"_s, u"Zemlje"_s, 2, entry(u"mp_e_drz0.Form_Init"_s)),
        node(u"C5"_s, u"C523"_s, u"Naselja/Mjesta"_s, 2, entry(u"mp_e_ptt0.Form_Init"_s)),
        node(u"C5"_s, u"C515"_s, u"Valute"_s, 2, entry(u"mp_e_val0.Form_Init"_s)),
        node(u"C5"_s, u"C516"_s, u"Blagajne"_s, 2, entry(u"mp_e_fbl0.Form_Init"_s)),
        node(u"C5"_s, u"C517"_s, u"Uplate/Isplate"_s, 2, entry(u"mp_e_vui0.Form_Init"_s)),
        node(u"C5"_s, u"C518"_s, u"Kontni plan"_s, 2, entry(u"mp_e_fkon0.Form_Init"_s)),
        node(u"C5"_s, u"C519"_s, u"Partneri"_s, 2, entry(u"mp_e_part0.Form_Init"_s)),
        node(u"C5"_s, u"C520"_s, u"Općine"_s, 2, entry(u"mp_e_topc0.Form_Init"_s)),
        node(u"C5"_s, u"C521"_s, u"Tekstovi"_s, 2, entry(u"mp_e_txt0.Form_Init"_s)),
        node(u"C5"_s, u"C522"_s, u"Putovanja"_s, 2, entry(u"pn_e_ppd0.Form_Init"_s)),

        node({}, u"C4"_s, u"Putni nalozi"_s, 1),
        node(u"C4"_s, u"C4E"_s, u"Evidencije"_s, 1),
        node(u"C4"_s, u"C4I"_s, u"Izvješća"_s, 1),
        node(u"C4E"_s, u"C4E11"_s, u"Evidencija putnih naloga"_s, 2,
             entry(u"pn_e_pn0.Form_Init"_s)),
        node(u"C4I"_s, u"C4I21"_s, u"Ispis putnih naloga"_s, 4,
             act(CommandAction::TravelOrderPrint)),
        node(u"C4I"_s, u"C4I22"_s, u"Ispis knjige putnih naloga - po datumu kreiranja"_s, 4,
             entry(u"pn_i_pnk.Form_Init"_s, {1})),
        node(u"C4I"_s, u"C4I23"_s, u"Ispis knjige putnih naloga - po datumu obračuna"_s, 4,
             entry(u"pn_i_pnk.Form_Init"_s, {2})),
        node(u"C4I"_s, u"C4I24"_s, u"Ispis knjige putnih naloga - po datumu isplate"_s, 4,
             entry(u"pn_i_pnk.Form_Init"_s, {3})),
        node(u"C4I"_s, u"C4I25"_s, u"Ispis putnih naloga po osobama - po datumu kreiranja"_s, 4,
             entry(u"pn_i_pno.Form_Init"_s, {1})),
        node(u"C4I"_s, u"C4I26"_s, u"Ispis putnih naloga po osobama - po datumu obračuna"_s, 4,
             entry(u"pn_i_pno.Form_Init"_s, {2})),
        node(u"C4I"_s, u"C4I27"_s, u"Ispis putnih naloga po osobama - po datumu isplate"_s, 4,
             entry(u"pn_i_pno.Form_Init"_s, {3})),
        node(u"C4I"_s, u"C4I28"_s, u"Ispis dnevnica po osobama"_s, 4,
             entry(u"pn_i_dneoso.Form_Init"_s)),

        node({}, u"C3"_s, u"Locco vožnja"_s, 1),
        node(u"C3"_s, u"C3E"_s, u"Evidencije"_s, 1),
        node(u"C3"_s, u"C3I"_s, u"Izvješća"_s, 1),
        node(u"C3E"_s, u"C3E11"_s, u"Evidencija locco vožnje"_s, 2,
             entry(u"locc_e_lv0.Form_Init"_s)),
        // Opens the same print as the main menu's command of this caption.
        node(u"C3I"_s, u"C3I21"_s, u"Ispis obračuna locco vožnje"_s, 4,
             entry(u"locc_i_olv.Form_Init"_s)),

        node({}, u"C2"_s, u"Blagajna"_s, 1),
        node(u"C2"_s, u"C2E"_s, u"Evidencije"_s, 1),
        node(u"C2"_s, u"C2I"_s, u"Izvješća"_s, 1),
        node(u"C2E"_s, u"C2E11"_s, u"Evidencija uplatnica/isplatnica"_s, 2,
             entry(u"fb_e_fbl0.Form_Init"_s)),
        node(u"C2I"_s, u"C2I21"_s, u"Ispis uplatnica/isplatnica"_s, 4,
             entry(u"fb_i_isp.Form_Init"_s, {-1, 1, QString(), 1, 1})),
        node(u"C2I"_s, u"C2I22"_s, u"Ispis blagajničkog dnevnika"_s, 4,
             entry(u"fb_i_dne.Form_Init"_s)),

        node({}, u"C1"_s, u"Obrazac JOPPD"_s, 1),
        node(u"C1"_s, u"C1O"_s, u"Obrazac"_s, 1),
        node(u"C1"_s, u"C1I"_s, u"Izvješća"_s, 1),
        node(u"C1"_s, u"C1M"_s, u"Šifrarnici"_s, 1),
        node(u"C1O"_s, u"C1O01"_s, u"Evidencija obrazaca"_s, 5, entry(u"joppd_e_obr0.Form_Init"_s)),
        node(u"C1I"_s, u"C1I01"_s, u"Ispis rekapitulacije"_s, 4, entry(u"joppd_i_rek.Form_Init"_s)),
        node(u"C1M"_s, u"C1M01"_s, u"Podnositelji izvješća"_s, 4,
             entry(u"joppd_e_joppdtpiz0.Form_Init"_s)),
        node(u"C1M"_s, u"C1M02"_s, u"Stjecatelji primitaka/osiguranici"_s, 4,
             entry(u"joppd_e_joppdtspo0.Form_Init"_s)),
        node(u"C1M"_s, u"C1M03"_s, u"Primici/obveze doprinosa"_s, 4,
             entry(u"joppd_e_joppdtpod0.Form_Init"_s)),
        node(u"C1M"_s, u"C1M04"_s, u"Neoporezivi primici/primici koji se ne smatraju dohotkom"_s, 4,
             entry(u"joppd_e_joppdtnpr0.Form_Init"_s)),
        node(u"C1M"_s, u"C1M05"_s, u"Načini isplate/izvršenja obveze"_s, 4,
             entry(u"joppd_e_joppdtnio0.Form_Init"_s)),
        node(u"C1M"_s, u"C1M06"_s, u"Obnova šifrarnika 01.01.2017"_s, 4,
             entry(u"joppd_u_updatesif.Form_Init"_s)),

        node({}, u"C0"_s, u"Alati"_s, 1),
        node(u"C0"_s, u"C011"_s, u"Korisničke postavke"_s, 2, entryThenRefresh(u"sy_opt"_s)),
        node(u"C0"_s, u"C012"_s, u"Sistemske postavke"_s, 2,
             entryThenRefresh(u"sy_optsys.Form_Init"_s)),
    };
}

} // namespace

const std::vector<MenuCommand> &mainMenuCommands()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference
    // and pointers to its rows.
    static const std::vector<MenuCommand> commands = buildMenu();
    return commands;
}

const std::vector<CompanyMenu> &companyMenus()
{
    // Each name must match a menu row of buildMenu letter for letter. The flag is true for the two
    // submenus inside mnuFirma and false for the menus on the bar itself. mnuFirma, mnuProzori and
    // mnuPomoc are not in the list.
    static const std::vector<CompanyMenu> menus = {
        {u"mnuFirma_PoslovnaGodina"_s, true}, {u"mnuFirma_Baza"_s, true},
        {u"mnuMaticniPodaci"_s, false},       {u"mnuPutniNalozi"_s, false},
        {u"mnuLoccoVoznja"_s, false},         {u"mnuBlagajna"_s, false},
        {u"mnuObrazacJOPPD"_s, false},        {u"mnuAlati"_s, false},
    };
    return menus;
}

const std::vector<ToolbarCommand> &toolbarCommands()
{
    // The row with empty name and caption is a separator, written as in the menu. Calculator has
    // its only command here, while the company choice, the travel orders, the backup and the exit
    // use the same targets as their menu rows.
    static const std::vector<ToolbarCommand> commands = {
        {u"Tb32Firma"_s, u"Izbor firme"_s, act(CommandAction::CompanyChoice)},
        {u"Tb32TranPn"_s, u"Putni nalozi"_s, entry(u"pn_e_pn0.Form_Init"_s)},
        {u"Tb32Backup"_s, u"Backup"_s, entry(u"sy_dbbck.Form_Init"_s)},
        {QString(), QString(), {}},
        {u"Tb32Kalkulator"_s, u"Kalkulator"_s, act(CommandAction::Calculator)},
        {u"Tb32Pomoc"_s, u"Pomoć"_s, act(CommandAction::NoFunction)},
        {u"Tb32Izlaz"_s, u"Izlaz"_s, act(CommandAction::Exit)},
    };
    return commands;
}

const std::vector<PanelGroup> &panelGroups()
{
    // The number ties a group to the panel's tree: 4 belongs to the root row C4, whose text is the
    // same caption. The groups run from 0 up while the tree lists its roots from C5 down, so the
    // two are matched by number and not by position.
    static const std::vector<PanelGroup> groups = {
        {0, u"Alati"_s},        {1, u"Obrazac JOPPD"_s}, {2, u"Blagajna"_s},
        {3, u"Locco vožnja"_s}, {4, u"Putni nalozi"_s},  {5, u"Matični podaci"_s},
    };
    return groups;
}

const std::vector<PanelNode> &panelNodes()
{
    static const std::vector<PanelNode> nodes = buildPanel();
    return nodes;
}

// Picks a group's rows by the start of their key and returns copies in the table's order, so the
// root comes first and parents stay ahead of their children. For 3 these are C3, C3E, C3I, C3E11
// and C3I21. A number without rows gives an empty list.
std::vector<PanelNode> panelNodesOfGroup(int button)
{
    // This works while group numbers have one digit: rows of a group 10 would also be taken for
    // group 1, and 51 would pick the leaves C511 to C519 without their root.
    const QString root = u'C' + QString::number(button);
    std::vector<PanelNode> nodes;
    for (const PanelNode &n : panelNodes()) {
        if (n.key.startsWith(root))
            nodes.push_back(n);
    }
    return nodes;
}

// Tells whether an action starts a separate program. A null result means that it does not, so the
// caller must test it before use. The pointer leads into a table that lives as long as the
// program, and the caller does not own it.
const OutsideTool *outsideTool(CommandAction action)
{
    // The middle text is the key looked up in the options file, so changing it would lose the
    // commands that workstations have already set. The caption appears in the message for the user
    // and may change freely.
    static const OutsideTool tools[] = {
        {CommandAction::QueryTool, u"SqlUpiti"_s, u"SQL upiti (query)"_s},
        {CommandAction::Calculator, u"Kalkulator"_s, u"Kalkulator"_s},
        {CommandAction::SupportTeamViewer, u"TeamViewer"_s, u"Podrška (TeamViewer)"_s},
        {CommandAction::SupportAnyDesk, u"AnyDesk"_s, u"Podrška (AnyDesk)"_s},
    };
    for (const OutsideTool &tool : tools) {
        if (tool.action == action)
            return &tool;
    }
    return nullptr;
}

std::optional<ToolCommand> outsideToolCommand(const OutsideTool &tool, const QString &programFolder)
{
    // The options are read from disk at each call, so an edited command takes effect without a
    // restart. A missing file, section or key and an unreadable file all give empty text here. The
    // value is cut at IniDocument::MaxValueLength, which limits how long a command line can be.
    const QString text =
        sy_util::ReadIniValue(u"PROGRAMI"_s, tool.key, optionsFilePath(programFolder)).trimmed();
    // Splits at spaces but keeps text in double quotes together: "/opt/my tools/calc" -a, with the
    // path quoted, gives the program /opt/my tools/calc and the argument -a. A path with spaces
    // must therefore be quoted in the file.
    QStringList words = QProcess::splitCommand(text);
    // This must come before takeFirst, which needs a list that is not empty. The caller gets no
    // command and can show outsideToolMissingText instead.
    if (words.isEmpty())
        return std::nullopt;
    ToolCommand command;
    command.program = words.takeFirst();
    // takeFirst has removed the program, so only its arguments are left.
    command.arguments = words;
    return command;
}

QString outsideToolMissingText(const OutsideTool &tool)
{
    // The section and key named to the user must stay those that outsideToolCommand reads, or
    // following the advice would have no effect. For the calculator the text ends with
    // "[PROGRAMI], ključ Kalkulator."
    return u"Program \""_s + tool.caption + u"\" nije dostupan na ovom računalu!\r\n"_s +
           u"Naredbu za pokretanje upišite u datoteku Options.dat, odjeljak [PROGRAMI], ključ "_s +
           tool.key + u'.';
}

MenuLook menuLookFor(int optVlmp)
{
    // Maps the stored option to a look. Values 1 and 4 share the number 9 and differ only in the
    // last flag; 3 passes 0 but still has the first flag set. Any other value, such as 0 or a
    // negative one, falls to a MenuLook with its own initial values, so an unknown setting does no
    // harm.
    switch (optVlmp) {
    case 1:
        return {true, 9, false};
    case 2:
        return {true, 10, false};
    case 3:
        return {true, 0, false};
    case 4:
        return {true, 9, true};
    default:
        return {};
    }
}

} // namespace zorvu::core
