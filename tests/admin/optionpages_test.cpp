/*
 * Checks the tables that describe the controls of the system and user options editors, together
 * with the rules that turn options into stored values, using plain objects and no form. Expected
 * controls and choices are typed in below, looked up by name through findControl and compared with
 * the tables. Further tests start from the tables instead and ask the settings objects for every
 * setting named there. The rest feed small sets of values to the checks, the fiscal mode, the list
 * positions and the scan profile reader. Each test builds its own settings or options, so none
 * depends on another's result.
 */
#include <admin/engine/optionpages.h>
#include <admin/engine/systemoptions.h>
#include <admin/engine/useroptions.h>

#include <core/engine/companysettings.h>
#include <core/engine/workstationoptions.h>

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::admin;
using namespace Qt::Literals::StringLiterals;

namespace {

// What the editors' tables must say about one control. The comparison runs from these rows to the
// tables only, so a control that the tables have and this list lacks goes unnoticed; a new option
// needs its row here to be covered.
struct ExpectedControl
{
    // The object name, which is the key findControl uses in both editors.
    QString name;
    // Compared as a whole, with its ampersand, leader dots and trailing blanks. An empty text is
    // not compared at all, as for cbox_dcfg_drz, where only the setting counts.
    QString text; // its caption or its label
    // The setting the control stands for. Several rows may name the same one: the three
    // optb_fin_rav buttons all name DcfgFinRav. Unlike the text, an empty setting is compared too,
    // so chkb_scfg_sifra_finfkon16 must really have none.
    QString setting;
};

// The controls of the options editors as their tables give them, typed in independently
// of the compiled-in data.
// clang-format off
const ExpectedControl kExpected[] = {
    {u"chkb_scfg_sifra_syslog"_s, u"&Uključi vođenje povijesti promjena na ispravama"_s, u"ScfgSyslog"_s},
    {u"chkb_scfg_sifra_checktableexist"_s, u"&Otvaranje baze podataka - uključi provjeru postojanja tabela"_s, u"ScfgChecktableexist"_s},
    {u"chkb_scfg_sifra_transmod"_s, u"&Spremanje podataka - uključi transakcijski način rada"_s, u"ScfgTransmod"_s},
    {u"cbox_dcfg_drz"_s, u""_s, u"DcfgDrz"_s},
    {u"chkb_scfg_sifra_vorakdreg"_s, u"&VORAKDREG - uključi spremanje tabele digitalnog registra u zasebnu bazu podataka"_s, u"ScfgVorakdreg"_s},
    {u"chkb_scfg_sifra_vorakdimg"_s, u"&VORAKDIMG - uključi spremanje tabele slika u zasebnu bazu podataka"_s, u"ScfgVorakdimg"_s},
    {u"tdbt_dcfg_val"_s, u""_s, u"DcfgVal"_s},
    {u"chkb_dcfg_ppptb"_s, u"&Uključi prijenos traka POS blagajne"_s, u"DcfgPpptb"_s},
    {u"chkb_dcfg_ppamp"_s, u"&Uključi ažuriranje matičnih podataka"_s, u"DcfgPpamp"_s},
    {u"chkb_scfg_sifra_finfkp"_s, u"Uključi financijsko knjigovodstvo proračuna"_s, u"ScfgFinfkp"_s},
    {u"chkb_fin_curac"_s, u"Uključi kontrolu unosa jedinstvenog broja računa"_s, u"DcfgFinCurac"_s},
    {u"chkb_fin_poksr"_s, u"Uključi preuzimanje opis knjiženja sa računa"_s, u"DcfgFinPoksr"_s},
    {u"chkb_fin_cukon"_s, u"Uključi kontrolu unosa konta kupaca i dobavljača"_s, u"DcfgFinCukon"_s},
    {u"chkb_scfg_sifra_finurnl"_s, u"Uključi unos radnog naloga"_s, u"ScfgFinurnl"_s},
    {u"chkb_fin_ujob"_s, u"Uključi unos ugovora/posla"_s, u"DcfgFinUkal"_s},
    {u"chkb_fin_udev"_s, u"Uključi unos deviznog prometa"_s, u"DcfgFinUdev"_s},
    {u"chkb_fin_ukom"_s, u"Uključi unos komercijalista"_s, u"DcfgFinUkom"_s},
    {u"chkb_fin_umjt"_s, u"Uključi unos mjesta troška/profitnog centra"_s, u"DcfgFinUmjt"_s},
    {u"chkb_scfg_sifra_finpdvppom"_s, u"Uključi vođenje posebnog postupka oporezivanja marže - Obrazaca PDV-MU i PDV-MI?"_s, u"ScfgFinpdvppom"_s},
    {u"chkb_scfg_sifra_finpdvpreoibpdvk"_s, u"Uključi preuzimanje OIB-a iz knjige ulaznih računa a ne iz šifrarnika partnera - ObrazacURA?"_s, u"ScfgFinpdvpreoibpdvk"_s},
    {u"chkb_pdv_racfinpdv"_s, u"Uključi kontrolu unosa istog broja računa u financijskom knjigovodstvu i knjigama URA/IRA"_s, u"DcfgPdvRacfinpdv"_s},
    {u"chkb_pdv_brbi"_s, u"Uključi ispis broja računa u koloni broj isprave kod ispisa knjiga URA/IRA?"_s, u"DcfgKpiBrbi"_s},
    {u"chkb_fin_apdvk"_s, u"Uključi ažuriranje računa u knjigama URA/IRA iz temeljnice financijskog knjigovodstva"_s, u"DcfgFinApdvk"_s},
    {u"chkb_pdv_aprac"_s, u"Uključi ažuriranje naplate računa u knjigama URA/RA iz temeljnice financijskog knjigovodstva"_s, u"DcfgPdvAprac"_s},
    {u"chkb_kpi_ukon"_s, u"Uključi kontiranje?"_s, u"DcfgKpiUkon"_s},
    {u"chkb_scfg_sifra_finkpiraconopis"_s, u"Uključi ispis broja računa kao dodatak u koloni opis knjiženja?"_s, u"ScfgFinkpiraconopis"_s},
    {u"chkb_kpi_brbi"_s, u"Uključi ispis broja računa umjesto broja isprave?"_s, u"DcfgKpiBrbi2"_s},
    {u"chkb_kpi_kpid"_s, u"Uključi vođenje dodatne knjige primitaka i izdataka?"_s, u"DcfgKpiKpid"_s},
    {u"chkb_scfg_sifra_finakpii"_s, u"Uključi ažuriranje u knjigama KPI iz temeljnice financijskog knjigovodstva"_s, u"ScfgFinakpii"_s},
    {u"chkb_pdv_akpii"_s, u"Uključi ažuriranje u knjigama KPI iz knjiga URA i IRA unosom naplate računa"_s, u"DcfgPdvAkpii"_s},
    {u"chkb_scfg_sifra_finirafinkpr"_s, u"Uključi automatsko ažuriranje knjige prometa iz knjige plaćenih izlaznih računa"_s, u"ScfgFinirafinkpr"_s},
    {u"chkb_scfg_sifra_trgprofinkpr"_s, u"Uključi automatsko ažuriranje knjige prometa iz evidencije plaćenih računa u robnom knjigovodstvu"_s, u"ScfgTrgprofinkpr"_s},
    {u"cbox_od_nop"_s, u"Obračun plaća - način:"_s, u"DcfgOdNop"_s},
    {u"cbox_scfg_sifra_oddjesort"_s, u"Početni sort djelatnika:"_s, u"ScfgOddjesort"_s},
    {u"cbox_scfg_sifra_odnaknon"_s, u"Obračun naknada - način:"_s, u"ScfgOdnaknon"_s},
    {u"chkb_od_ubp"_s, u"Obračun plaća - uključi automatsko uštimavanje bruto/neto plaće:"_s, u"DcfgOdUbp"_s},
    {u"chkb_od_amr"_s, u"Obračun plaća - uključi auto.ažuriranje koeficijenta za minuli rad (prihod tip 49):"_s, u"DcfgOdAmr"_s},
    {u"chkb_scfg_sifra_odopudz"_s, u"Obračun plaća - uključi minuli rad u osnovnu plaću (obr.plaća u zdravstvu):"_s, u"ScfgOdopudz"_s},
    {u"chkb_scfg_sifra_odubprj"_s, u"Obračun plaća - uključi unos bruto plaća po radnim jedinicama:"_s, u"ScfgOdubprj"_s},
    {u"chkb_scfg_sifra_odupprj"_s, u"Obračun plaća - uključi unos prihoda po radnim jedinicama:"_s, u"ScfgOdupprj"_s},
    {u"chkb_scfg_sifra_odppdjoppd"_s, u"Obračun plaće - uključi unos podataka za JOPPD obrazac kod unosa prihoda:"_s, u"ScfgOdppdjoppd"_s},
    {u"chkb_scfg_sifra_odjonnirnp"_s, u"JOPPD obrazac - uključi unos naknade u istom retku sa plaćom:"_s, u"ScfgOdjonnirnp"_s},
    {u"chkb_od_nirsnlp"_s, u"Obračunski listić - isključi ispis radnog staža na isplatnom listiću plaće:"_s, u"DcfgOdNirsnlp"_s},
    {u"chkb_scfg_sifra_odtrvd"_s, u"Radno vrijeme - uključi unos tjednog rasporeda radnog vremena:"_s, u"ScfgOdtrvd"_s},
    {u"cbox_pn_relacija"_s, u"Način unosa relacije:"_s, u"DcfgPnRelacija"_s},
    {u"cbox_pn_obrazac"_s, u"Obrazac putnog naloga:"_s, u"DcfgPnObrazac"_s},
    {u"chkb_pn_irb"_s, u"&Ispis rednog broja putnog naloga?:"_s, u"DcfgPnIrb"_s},
    {u"chkb_scfg_sifra_pnosttuzino"_s, u"&Prijenos ostatka sati tuzemsto-inoz.?:"_s, u"ScfgPnosttuzino"_s},
    {u"cbox_ser_vns"_s, u"Prvenstvo unosa vrste partnera:"_s, u"DcfgSerVns"_s},
    {u"chkb_scfg_sifra_nzpbarcode"_s, u"&Uključi ispis HUB 2D bar-coda:"_s, u"ScfgNzpbarcode"_s},
    {u"chkb_nzp_iban"_s, u"&Uključi korištenje samo IBAN-a:"_s, u"DcfgNzpIban"_s},
    {u"tdbn_scfg_sifra_nzpbarcodesirina"_s, u"Dimenzije u twip-ovima (Š=3288/V=1096):"_s, u"ScfgNzpbarcodesirina"_s},
    {u"tdbn_scfg_sifra_nzpbarcodevisina"_s, u""_s, u"ScfgNzpbarcodevisina"_s},
    {u"chkb_scfg_sifra_trgpakondoc"_s, u"Uključi ispis pakiranja artikla na ispravama"_s, u"ScfgTrgpakondoc"_s},
    {u"chkb_scfg_sifra_trgprogdeflabel"_s, u"&Uključi programski definirane etikete kao default"_s, u"ScfgTrgprogdeflabel"_s},
    {u"chkb_scfg_sifra_trgdobnar"_s, u"&Uključi vođenje narudžbi kod dobavljača?"_s, u"ScfgTrgdobnar"_s},
    {u"chkb_scfg_sifra_trguzdoktime"_s, u"&Uključi vođenje vremena kreiranja isprave"_s, u"ScfgTrguzdoktime"_s},
    {u"chkb_trg_intotp"_s, u"&Uključi vođenje evidencije terenske prodaje?"_s, u"DcfgTrgIntotp"_s},
    {u"chkb_trg_nabtofin"_s, u"&Automatsko knjiženje nabave u fin.knjigovodstvo"_s, u"DcfgTrgNabtofin"_s},
    {u"chkb_trg_protofin"_s, u"&Automatsko knjiženje prodaje u fin.knjigovodstvo"_s, u"DcfgTrgProtofin"_s},
    {u"chkb_trg_trgfin"_s, u"&Dozvoli ispravak i brisanje isp.pren. u fin. knjigovodstvo"_s, u"DcfgTrgTrgfin"_s},
    {u"chkb_trg_isptofin"_s, u"&Koristi ispravu iz robnog kao ispravu za fin.knjigovodstvo"_s, u"DcfgTrgIsptofin"_s},
    {u"chkb_trg_zuiaupi"_s, u"&Uključi zabranu unosa istog artikla u ispravi više puta"_s, u"DcfgTrgZuiaupi"_s},
    {u"chkb_trg_naplatarac"_s, u"&Vođenje naplate računa u rob.knjigovodstvu"_s, u"DcfgTrgNaplatarac"_s},
    {u"chkb_trg_printlock"_s, u"&Uključi zaključavanje isprave nakon ispisa"_s, u"DcfgTrgPrintlock"_s},
    {u"chkb_trg_brsifadd"_s, u"&Uključi dodavanje šifri kod uvida u šifrarnik"_s, u"DcfgTrgBrsifadd"_s},
    {u"chkb_trg_ziakua"_s, u"&Uključi zbrajanje unosa istog artikla u ispravi"_s, u"DcfgTrgZiakua"_s},
    {u"chkb_trg_keub"_s, u"&Uključi vođenje KEUB-a?"_s, u"DcfgTrgKeub"_s},
    {u"chkb_trg_vpn"_s, u"Uključi vođenje povratne naknade?"_s, u"DcfgTrgVpn"_s},
    {u"chkb_trg_pnp"_s, u"Uključi vođenje poreza na potrošnju?"_s, u"DcfgTrgPnp"_s},
    {u"chkb_scfg_sifra_ispsortdesc"_s, u"&Uključi sortiranje isprava od novijih prema starijim"_s, u"ScfgIspsortdesc"_s},
    {u"chkb_scfg_sifra_trgaonv"_s, u"&Uključi automatski obračun nabavne vrijednosti "_s, u"ScfgTrgaonv"_s},
    {u"chkb_trg_uppg"_s, u"Uključi ispis zbroja količina na ispravama"_s, u"DcfgTrgUppg"_s},
    {u"chkb_scfg_sifra_trgeanondoc"_s, u"Uključi ispis EAN šifre na ispravama"_s, u"ScfgTrgeanondoc"_s},
    {u"chkb_scfg_sifra_trgkatondoc"_s, u"Uključi ispis kataloškog broja na ispravama"_s, u"ScfgTrgkatondoc"_s},
    {u"chkb_scfg_sifra_trgtezondoc"_s, u"Uključi ispis težine/ukupne težine artikla na ispravama"_s, u"ScfgTrgtezondoc"_s},
    {u"chkb_scfg_sifra_trglokondoc"_s, u"Uključi ispis lokacije artikla na ispravama"_s, u"ScfgTrglokondoc"_s},
    {u"chkb_scfg_sifra_trgkolondoc"_s, u"&Uključi automatski unos količine 1 na ev. isprava"_s, u"ScfgTrgkolondoc"_s},
    {u"chkb_scfg_sifra_trgtxtondoc"_s, u"&Uključi dodavanje dodatnog teksta nazivu artikla u ev.isprava"_s, u"ScfgTrgtxtondoc"_s},
    {u"chkb_scfg_sifra_trgprosnc"_s, u"&Uključi prikaz prosječne nabavne cijene na ev. isprava"_s, u"ScfgTrgprosnc"_s},
    {u"chkb_scfg_sifra_trgkomondoc"_s, u"Uključi ispis ukupnog broja komada artikla na ispravama"_s, u"ScfgTrgkomondoc"_s},
    {u"cbox_pos_pos"_s, u"Vrsta blagajne:"_s, u"DcfgPosPos"_s},
    {u"cbox_pos_blr"_s, u"Redni brojevi računa:"_s, u"DcfgPosBlr"_s},
    {u"tdbn_pos_dps"_s, u"Početno stanje:"_s, u"DcfgPosDps"_s},
    {u"cbox_pos_upoz"_s, u"Način unosa pozicija:"_s, u"DcfgPosUpoz"_s},
    {u"chkb_pos_unaz"_s, u"Uključi unos naziva artikla:"_s, u"DcfgPosUnaz"_s},
    {u"chkb_pos_ukol"_s, u"Uključi unos količine:"_s, u"DcfgPosUkol"_s},
    {u"chkb_pos_ucsp"_s, u"Uključi unos cijene:"_s, u"DcfgPosUcsp"_s},
    {u"chkb_pos_uvsp"_s, u"Uključi unos iznosa:"_s, u"DcfgPosUvsp"_s},
    {u"chkb_pos_umsr"_s, u"Uključi unos  popusta:"_s, u"DcfgPosUmsr"_s},
    {u"cbox_pos_omsr"_s, u"Način unosa popusta:"_s, u"DcfgPosOmsr"_s},
    {u"tdbt_pos_ktfbl"_s, u"Konto:"_s, u"DcfgPosKtfbl"_s},
    {u"chkb_pos_zbaz"_s, u"Uključi ažuriranje zaliha kod zaključivanja blagajne:"_s, u"DcfgPosZbaz"_s},
    {u"chkb_pos_zrr1"_s, u"Uključi obvezan unos podataka o partneru:"_s, u"DcfgPosZrr1"_s},
    {u"chkb_scfg_sifra_trgposouvk"_s, u"Uključi obv.unos vrste kartice kod naplate karticom:"_s, u"ScfgTrgposouvk"_s},
    {u"chkb_pos_zovb"_s, u"Uključi zabranu otvaranja više blagajni:"_s, u"DcfgPosZovb"_s},
    {u"chkb_pos_zozb"_s, u"Uključi zabranu otvaranja zaključene blagajne:"_s, u"DcfgPosZozb"_s},
    {u"chkb_pos_zizrn"_s, u"Uključi zabranu ispravljanja zaključenog računa:"_s, u"DcfgPosZizrn"_s},
    {u"chkb_pos_zbzrn"_s, u"Uključi zabranu brisanja zaključenog računa:"_s, u"DcfgPosZbzrn"_s},
    {u"chkb_pos_iivnr"_s, u"Uključi prikazivanje poruke o završetka ispisa računa:"_s, u"DcfgPosIivnr"_s},
    {u"chkb_scfg_sifra_pos_zakbezsumart"_s, u"Uključi zaključ. blagajne bez zbrajanja po artiklima:"_s, u"ScfgPosZakbezsumart"_s},
    {u"chkb_scfg_sifra_pos_napojnica"_s, u"Uključi vođenja napojnica:"_s, u"ScfgPosNapojnica"_s},
    {u"chkb_pos_irrsart"_s, u"Isključi obnovu pregleda artikala:"_s, u"DcfgPosIrrsart"_s},
    {u"chkb_pos_opnnzd"_s, u"Uključi reobračuna poreza na razini dokumenta:"_s, u"DcfgPosOpnnzd"_s},
    {u"chkb_pos_zbnir"_s, u"Uključi zaključavanje blagajne nakon ispisa računa"_s, u"DcfgPosZbnir"_s},
    {u"cbox_pos_btfontname"_s, u"Font slova za brze tipke:"_s, u"DcfgPosBtfontname"_s},
    {u"tdbn_pos_btfontsize"_s, u"Velič.slova za brze tipke:"_s, u"DcfgPosBtfontsize"_s},
    {u"chkb_pos_btfontbold"_s, u"Podebljana slova"_s, u"DcfgPosBtfontbold"_s},
    {u"chkb_pos_btshowprice"_s, u"Prikaz šifre i cijene:"_s, u"DcfgPosBtshowprice"_s},
    {u"chkb_fis_cis_manual"_s, u"Isključi automatsku fiskalizaciju računa:"_s, u"DcfgFisCisManual"_s},
    {u"chkb_scfg_sifra_fis_cis_savexml"_s, u"Uključi spremanje poslane i primljene xml datoteke:"_s, u"ScfgFisCisSavexml"_s},
    {u"chkb_scfg_sifra_pos_keub"_s, u"Uključi ispis podataka za vođenje KEUB-a"_s, u"ScfgPosKeub"_s},
    {u"tdbn_scfg_sifra_pos_newday"_s, u"Sat iza pola noći kad se datum mijenja u novi (0-6)"_s, u"ScfgPosNewday"_s},
    {u"chkb_scfg_sifra_pos_napgot"_s, u"Isključi mogućnost plaćanja gotovinom:"_s, u"ScfgPosNapgot"_s},
    {u"chkb_scfg_sifra_pos_napkar"_s, u"Isključi mogućnost plaćanja kreditnom karticom:"_s, u"ScfgPosNapkar"_s},
    {u"chkb_scfg_sifra_pos_napcek"_s, u"Isključi mogućnost plaćanja čekovima:"_s, u"ScfgPosNapcek"_s},
    {u"chkb_scfg_sifra_pos_napvir"_s, u"Isključi mogućnost plaćanja tran.računom (virmanom):"_s, u"ScfgPosNapvir"_s},
    {u"chkb_scfg_sifra_pos_napost"_s, u"Isključi mogućnost plaćanja ostalim vrstama plaćanja:"_s, u"ScfgPosNapost"_s},
    {u"chkb_scfg_sifra_pos_truvelin"_s, u"TRUVELIN - uključi podršku za modul"_s, u"ScfgPosTruvelin"_s},
    {u"tdbt_scfg_sifra_pos_truvelinpath"_s, u"TRUVELIN - database:"_s, u"ScfgPosTruvelinpath"_s},
    {u"cbox_scfg_sifra_trgprocijsloart"_s, u"Prod.cij.složen.artikla:"_s, u"ScfgTrgprocijsloart"_s},
    {u"cbox_trg_negruc"_s, u"Negativna marža:"_s, u"ScfgTrgnegruc"_s},
    {u"cbox_trg_tipsifart"_s, u"Tip šifre artikla:"_s, u"DcfgTrgTipsifart"_s},
    {u"cbox_trg_izrzal"_s, u"Izračun zalihe:"_s, u"DcfgTrgIzrzal"_s},
    {u"cbox_dart_order"_s, u"Početni sort:"_s, u"DcfgTrgDartOrder"_s},
    {u"cbox_trg_negzal"_s, u"Negativna zaliha:"_s, u"DcfgTrgNegzal"_s},
    {u"cbox_trg_promcijul"_s, u"Promijena cijena (ulaz):"_s, u"DcfgTrgPromcijul"_s},
    {u"cbox_trg_promcijiz"_s, u"Promijena cijena (izlaz):"_s, u"DcfgTrgPromcijiz"_s},
    {u"tdbn_trg_lensifart"_s, u"Obv.duljina šifre artikla:"_s, u"DcfgTrgLensifart"_s},
    {u"tdbn_scfg_sifra_trgmaxlensifart"_s, u"Max.duljina šifre artikla:"_s, u"ScfgTrgmaxlensifart"_s},
    {u"tdbn_trg_brdecmje"_s, u"Veleprodaja (broj decimala za prod.cijenu 0-4):"_s, u"DcfgTrgBrdecmje"_s},
    {u"chkb_scfg_sifra_dartedekrtxt"_s, u"Uključi unos grafičkih deklaracija"_s, u"ScfgDartedekrtxt"_s},
    {u"chkb_scfg_sifra_trgotpad"_s, u"&Uključi vođenje dodatnih podataka (za otpad)"_s, u"ScfgTrgotpad"_s},
    {u"chkb_scfg_sifra_dartshowdcij"_s, u"Uključi prikaz cjenika u tabeli artikala"_s, u"ScfgDartshowdcij"_s},
    {u"chkb_scfg_sifra_dartshowneakt"_s, u"Uključi prikaz neaktivnih šifri artikala"_s, u"ScfgDartshowneakt"_s},
    {u"chkb_scfg_sifra_trgpesticidi"_s, u"&Uključi vođenje dodatnih podataka (za pesticide)"_s, u"ScfgTrgpesticidi"_s},
    {u"chkb_scfg_sifra_trglot"_s, u"&Uključi vođenje dodatnih podataka (za serije/lotove)"_s, u"ScfgTrglot"_s},
    {u"chkb_scfg_sifra_trgaddartgru"_s, u"Uključi dodavanje šifri artikala po grupama"_s, u"ScfgTrgaddartgru"_s},
    {u"chkb_trg_aprint"_s, u"Isključi ispis atributa na ispravama"_s, u"DcfgTrgAprint"_s},
    {u"chkb_trg_komadi"_s, u"Uključi vođenje dodatnih podataka (za komade)"_s, u"DcfgTrgKomadi"_s},
    {u"chkb_trg_pakiranje"_s, u"Uključi vođenje dodatnih podataka (za pakiranja)"_s, u"DcfgTrgPakiranje"_s},
    {u"chkb_trg_upicture"_s, u"Uključi unos slika kod ev.isprava"_s, u"DcfgTrgUpicture"_s},
    {u"chkb_trg_ussr"_s, u"Isključi unos super rabata kod ev.isprava"_s, u"DcfgTrgUssr"_s},
    {u"chkb_trg_msr"_s, u"&Uključi vođenje popusta na cijenu:"_s, u"DcfgTrgMsr"_s},
    {u"chkb_trg_vcsp"_s, u"&Veleprodaja (unos cijene s porezom):"_s, u"DcfgTrgVcsp"_s},
    {u"chkb_trg_vim"_s, u"&Veleprodaja iz maloprodaje (obračun po mal.cijeni):"_s, u"DcfgTrgVim"_s},
    {u"chkb_trg_addvps"_s, u"Uključi vođenje dodatnih podataka (za vozila)"_s, u"DcfgTrgAddvps"_s},
    {u"chkb_trg_addkat"_s, u"Uključi vođenje dodatnih podataka (za kat.broj)"_s, u"DcfgTrgAddkat"_s},
    {u"chkb_trg_addean"_s, u"Uključi vođenje dodatnih podataka (za ean šifre)"_s, u"DcfgTrgAddean"_s},
    {u"chkb_trg_serbroj"_s, u"Uključi vođenje dodatnih podataka (za ser.broj.)"_s, u"DcfgTrgSerbroj"_s},
    {u"chkb_trg_size"_s, u"Uključi vođenje dodatnih podataka (za veličine)"_s, u"DcfgTrgSize"_s},
    {u"chkb_trg_atrib"_s, u"Uključi vođenje dodatnih podataka (za atribute)"_s, u"DcfgTrgAtrib"_s},
    {u"chkb_trg_brsifadd_art"_s, u"Uključi dodavanje šifre kod uvida u šifrarnik"_s, u"DcfgTrgBrsifaddArt"_s},
    {u"chkb_trg_dsr"_s, u"Uključi vođenje dozvoljenog rabata:"_s, u"DcfgTrgDsr"_s},
    {u"chkb_trg_art_sn"_s, u"Uključi unos skraćenog naziva artikla"_s, u"DcfgTrgArtSn"_s},
    {u"chkb_trg_auuc"_s, u"Uključi uvid u cjenik (na tipku F2) "_s, u"DcfgTrgAuuc"_s},
    {u"chkb_trg_unaz"_s, u"Uključi unos naziva artikla kod ev.isprava"_s, u"DcfgTrgUnaz"_s},
    {u"chkb_scfg_sifra_trgvnarcij"_s, u"Uključi vođenje stanja narudžbi (DCIJ_NAR):"_s, u"ScfgTrgvnarcij"_s},
    {u"chkb_scfg_sifra_trgvrezcij"_s, u"Uključi vođenje stanja rezervacija (DCIJ_REZ):"_s, u"ScfgTrgvrezcij"_s},
    {u"chkb_trg_vdcij"_s, u"Uključi vođenje cjenika 2:"_s, u"DcfgTrgVdcij"_s},
    {u"chkb_trg_aacij"_s, u"Uključi automatsko ažuriranje cjenika iz isprava:"_s, u"DcfgTrgAacij"_s},
    {u"chkb_scfg_sifra_partshowneakt"_s, u"Uključi prikaz neaktivnih šifri partnera"_s, u"ScfgPartshowneakt"_s},
    {u"chkb_scfg_sifra_partispdugnarac"_s, u"Uključi ispis duga na računu"_s, u"ScfgPartispdugnarac"_s},
    {u"chkb_trg_par_oib"_s, u"Isključi kontrolu unosa OIB-a partnera"_s, u"DcfgTrgParOib"_s},
    {u"chkb_trg_par_lim"_s, u"Uključi kontrolu limita isporuke"_s, u"DcfgTrgParLim"_s},
    {u"cbox_trg_tipsifpar"_s, u"Tip šifre partnera:"_s, u"DcfgTrgTipsifpar"_s},
    {u"cbox_part_order"_s, u"Početni sort:"_s, u"DcfgTrgPartOrder"_s},
    {u"tdbn_trg_lensifpar"_s, u"Obv.duljina šifre partnera:"_s, u"DcfgTrgLensifpar"_s},
    {u"tdbt_trg_minsifpar"_s, u"Min.šifra partnera:"_s, u"DcfgTrgMinsifpar"_s},
    {u"tdbt_trg_maxsifpar"_s, u"Max.šifra partnera:"_s, u"DcfgTrgMaxsifpar"_s},
    {u"cbox_osn_colorsheme"_s, u""_s, u"OptColorSheme"_s},
    {u"cbox_showstyle"_s, u""_s, u"OptShowStyle"_s},
    {u"chkb_osn_table_structure"_s, u"&Provjera struktura tabela"_s, u"OptTableStructure"_s},
    {u"chkb_osn_table_exist"_s, u"&Provjera postojanja tabela"_s, u"OptTableExist"_s},
    {u"cbox_osn_vlmp"_s, u""_s, u"OptVlmp"_s},
    {u"chkb_osn_lbar"_s, u"&Left"_s, u"OptLbar"_s},
    {u"chkb_osn_tbar"_s, u"&Top"_s, u"OptTbar"_s},
    {u"cbox_osn_style"_s, u""_s, u"OptStyle"_s},
    {u"chkb_osn_style_init"_s, u"Inicijalizacija kontrola"_s, u"OptStyleInit"_s},
    {u"cbox_filtertext"_s, u""_s, u"OptFilterText"_s},
    {u"tdbt_shutdown_cmd"_s, u"Naredba na izlazu iz programa:"_s, u"OptShutdownCmd"_s},
    {u"chkb_tdbgrid_wraptext"_s, u"Prijelom teksta u tabeli:"_s, u"OptTdbgridWraptext"_s},
    {u"cbox_unos_viewbrsif"_s, u"Prikaz uvida u šifrarnik:"_s, u"OptUnosViewBrSif"_s},
    {u"tdbn_tdbgrid_rowheight"_s, u"Visina reda u tabeli (twip):"_s, u"OptTdbgridRowheight"_s},
    {u"chkb_unos_autocomplete"_s, u"Uključi aut.zav.unosa:"_s, u"OptUnosAutoComplete"_s},
    {u"cbox_unos_datum"_s, u"Oblik datuma:"_s, u"OptUnosDatum"_s},
    {u"tdbt_email_user_name"_s, u"Vaše ime:"_s, u"OptEmailUserName"_s},
    {u"tdbt_email_user_email"_s, u"E-mail adresa:"_s, u"OptEmailUserEmail"_s},
    {u"tdbt_email_user_signature"_s, u"Potpis:"_s, u"OptEmailUserSignature"_s},
    {u"tdbt_email_server_smtp"_s, u"Server (SMTP):"_s, u"OptEmailServerSmtp"_s},
    {u"tdbn_email_server_port"_s, u"Port:"_s, u"OptEmailServerPort"_s},
    {u"tdbt_email_server_username"_s, u"Korisničko ime:"_s, u"OptEmailServerUsername"_s},
    {u"tdbt_email_server_password"_s, u"Lozinka:"_s, u"OptEmailServerPassword"_s},
    {u"chkb_email_server_aut"_s, u"Poslužitelj zahtjeva provjeru autentičnosti"_s, u"OptEmailServerAut"_s},
    {u"chkb_email_server_ssl"_s, u"Koristite SSL/TLS (ako je dostupan)"_s, u"OptEmailServerSsl"_s},
    {u"cbox_naps2_profil"_s, u"Naziv profila:"_s, u"OptNaps2Profil"_s},
    {u"cbox_naps2_driver"_s, u""_s, u"OptNaps2Driver"_s},
    {u"cbox_viewpdf"_s, u""_s, u"OptPregledniciViewPdf"_s},
    {u"cbox_viewxml"_s, u""_s, u"OptPregledniciViewXml"_s},
    {u"chkb_print_createxls"_s, u"&Uključi kreiranje XLS datoteke kod kreiranja ispisne liste"_s, u"OptIspisCreateXls"_s},
    {u"cbox_print_xlsverzija"_s, u"Uključi korištenje excel verzije:"_s, u"OptIspisXlsVerzija"_s},
    {u"cbox_exportpdf"_s, u""_s, u"OptIspisExportPdf"_s},
    {u"tdbn_margin_left"_s, u"Lijeva margina:"_s, u"OptIspisMarginLeft"_s},
    {u"tdbn_margin_right"_s, u"Desna margina:"_s, u"OptIspisMarginRight"_s},
    {u"tdbn_margin_top"_s, u"Gornja margina:"_s, u"OptIspisMarginTop"_s},
    {u"tdbn_margin_bottom"_s, u"Donja margina:"_s, u"OptIspisMarginBottom"_s},
    {u"cbox_border_page"_s, u"Obrub stranice:"_s, u"OptIspisBorderPage"_s},
    {u"cbox_border_header"_s, u"Obrub zaglavlja:"_s, u"OptIspisBorderHeader"_s},
    {u"cbox_border_details"_s, u"Obrub pozicija:"_s, u"OptIspisBorderDetails"_s},
    {u"tdbn_border_penwidth"_s, u"Širina obr. (0-100):"_s, u"OptIspisPenWidth"_s},
    {u"cbox_printer"_s, u"Naziv printera:"_s, u"OptIspisPrinter"_s},
    {u"cbox_font"_s, u"Font ispisa:"_s, u"OptIspisFont"_s},
    {u"cbox_cp"_s, u"Kodna stranica:"_s, u"OptIspisCodepage"_s},
    {u"cbox_spacing"_s, u"Raz.izm.redova:"_s, u"OptIspisSpacing"_s},
    {u"cbox_zoommode"_s, u"Zoom mod:"_s, u"OptIspisZoomMode"_s},
    {u"tdbn_zoom"_s, u"Zoom (%):"_s, u"OptIspisZoom"_s},
    {u"chkb_print_datumliste"_s, u"&Uključi ispis datuma i vremena na ispisnim listama"_s, u"OptIspisDatumListe"_s},
    {u"chkb_print_barcodex"_s, u"&Uključi ispis barkoda na određenim ispisnim listama"_s, u"OptIspisBarcodeX"_s},
    {u"chkb_print_abeceda"_s, u"&Uključi ispis početnog slova na određenim ispisnim listama "_s, u"OptIspisAbeceda"_s},
    // The menu array, the highlight colours, the option groups and the remaining boxes.
    {u"chkb_robno_menu_1"_s, u"&Intrastat"_s, u"DcfgTrgObrMnuvis"_s},
    {u"chkb_robno_menu_2"_s, u"&Nabava"_s, u"DcfgTrgNaMnuvis"_s},
    {u"chkb_robno_menu_3"_s, u"&Prodaja"_s, u"DcfgTrgPrMnuvis"_s},
    {u"chkb_robno_menu_4"_s, u"&Komisija"_s, u"DcfgTrgKomisija"_s},
    {u"chkb_robno_menu_5"_s, u"&Proizvodnja"_s, u"DcfgTrgProMnuvis"_s},
    {u"chkb_robno_menu_6"_s, u"&Servis"_s, u"DcfgTrgSerMnuvis"_s},
    {u"chkb_robno_menu_7"_s, u"&Robno-materijalno"_s, u"DcfgTrgMalMnuvis"_s},
    {u"chkb_robno_menu_8"_s, u"&Gradilišta"_s, u"ScfgGramnuvis"_s},
    {u"chkb_robno_menu_9"_s, u"&Blagaj.dnevnik"_s, u"DcfgTrgVelMnuvis"_s},
    {u"chkb_robno_menu_10"_s, u"&eDokumenti"_s, u"ScfgEdokmnuvis"_s},
    {u"label_trg_backcolor_1"_s, u"količina/zaliha artikla"_s, u"DcfgTrgBackcolorKol"_s},
    {u"label_trg_backcolor_2"_s, u"nabavna cijena"_s, u"DcfgTrgBackcolorNc"_s},
    {u"label_trg_backcolor_3"_s, u"cijena bez poreza"_s, u"DcfgTrgBackcolorCbp"_s},
    {u"label_trg_backcolor_4"_s, u"cijena s porezom"_s, u"DcfgTrgBackcolorCsp"_s},
    {u"optb_fin_rav_1"_s, u"Da"_s, u"DcfgFinRav"_s},
    {u"optb_fin_rav_2"_s, u"Ne"_s, u"DcfgFinRav"_s},
    {u"optb_fin_rav_3"_s, u"Ne - upozori"_s, u"DcfgFinRav"_s},
    {u"optb_dcfg_fin_fost_sort_dvo"_s, u"DVO računa"_s, u"DcfgFinFostSort"_s},
    {u"optb_dcfg_fin_fost_sort_val"_s, u"Valuta računa"_s, u"DcfgFinFostSort"_s},
    {u"optb_scfg_sifra_pdvdatumknjizenja_dvorac"_s, u"Datum isporuke (D.V.O)"_s, u"ScfgPdvdatumknjizenja"_s},
    {u"optb_scfg_sifra_pdvdatumknjizenja_datrac"_s, u"Datum kreiranja računa"_s, u"ScfgPdvdatumknjizenja"_s},
    {u"chkb_pos_akfblupl"_s, u"Uključi automatsko knj.uplatnice u fin.blagajnu"_s, u"DcfgPosAkfbl"_s},
    {u"chkb_pos_akfblisp"_s, u"Uključi automatsko knj.isplatnice u fin.blagajnu"_s, u"DcfgPosAkfbl"_s},
    {u"chkb_pos_bt_1"_s, u"&Brze tipke (1)"_s, u"DcfgPosBt1"_s},
    {u"chkb_pos_bt_2"_s, u"&Brze tipke (2)"_s, u"DcfgPosBt2"_s},
    {u"chkb_pos_bt_3"_s, u"&Brze tipke (3)"_s, u"DcfgPosBt3"_s},
    {u"chkb_pos_bt_4"_s, u"&Brze tipke (4)"_s, u"DcfgPosBt4"_s},
    {u"tdbt_pos_btcap_1"_s, u""_s, u"DcfgPosBt1cap"_s},
    {u"tdbt_pos_btcap_2"_s, u""_s, u"DcfgPosBt2cap"_s},
    {u"tdbt_pos_btcap_3"_s, u""_s, u"DcfgPosBt3cap"_s},
    {u"tdbt_pos_btcap_4"_s, u""_s, u"DcfgPosBt4cap"_s},
    {u"tdbt_trg_atr_1"_s, u"Atribut(1):"_s, u"DcfgTrgA01"_s},
    {u"tdbt_trg_atr_2"_s, u"Atribut(2):"_s, u"DcfgTrgA02"_s},
    {u"tdbt_trg_atr_3"_s, u"Atribut(3):"_s, u"DcfgTrgA03"_s},
    {u"tdbt_trg_atr_4"_s, u"Atribut(4):"_s, u"DcfgTrgA04"_s},
    {u"tdbt_trg_atr_5"_s, u"Atribut(5):"_s, u"DcfgTrgA05"_s},
    {u"tdbt_trg_atr_6"_s, u"Atribut(6):"_s, u"DcfgTrgA06"_s},
    {u"tdbt_trg_atr_7"_s, u"Atribut(7):"_s, u"DcfgTrgA07"_s},
    {u"tdbt_trg_atr_8"_s, u"Atribut(8):"_s, u"DcfgTrgA08"_s},
    {u"tdbn_pdv_stopa"_s, u"Generalna stopa PDV-a"_s, u"DcfgPdvStopa"_s},
    // The pair stores one setting: the year box carries it, the box only switches it off.
    {u"chkb_scfg_sifra_finfkon16"_s, u"Uključi primjenu novog kontnog plana od godine"_s, u""_s},
    {u"tdbn_scfg_sifra_finfkon16"_s, u""_s, u"ScfgFinfkon16"_s},
    {u"cbox_dcfg_kor"_s, u""_s, u"DcfgKor"_s},
    {u"tdbt_opt_curdir"_s, u"Radni direktorij (putanja za datoteku recents.dat):"_s, u"OptCurDir"_s},
    {u"chkb_googlegmailapi_ind"_s, u"Uključi korištenje Google Gmail API-a za slanje elektroničke  pošte"_s, u"OptGoogleGmailApiInd"_s},
    {u"tdbt_googlegmailapi_clientid"_s, u"Client Id: . . . . . . . . . . . . . . . . . . . . "_s, u"GOOGLE_CLIENT_ID"_s},
    {u"tdbt_googlegmailapi_clientsecret"_s, u"App Secret: . . . . . . . . . . . . . . . . . . . . "_s, u"GOOGLE_CLIENT_SECRET"_s},
    {u"tdbt_googlegmailapi_usertoken"_s, u"User Token: . . . . . . . . . . . . . . . . . . . . "_s, u"GOOGLE_USER_TOKEN"_s},
    {u"tdbt_googlegmailapi_refreshtoken"_s, u"Refresh Token: . . . . . . . . . . . . . . . . . . . . "_s, u"GOOGLE_REFRESH_TOKEN"_s},
};
// clang-format on

// The entries of every drop-down whose table lists them, and the value each option button or
// posting box stands for.
struct ExpectedChoices
{
    // Each button of a group has a row of its own, since the value belongs to the button and not
    // to the group: optb_fin_rav_1, _2 and _3 stand for 1, 2 and 3.
    QString name;
    // All the entries in their order. The order matters as much as the text, because some settings
    // are read from and written as a position in the list. Empty means that the control must have
    // no entries.
    QStringList entries;
    // Holds one number for a button or a posting box and nothing for a drop-down, since only the
    // first value in the table is compared with it.
    QList<int> values;
};

// Shared by the lists on negative margin, negative stock and price changes. It has to be defined
// above kChoices, which copies it: objects in one source file are initialised from top to bottom.
const QStringList kThreeWays = {u"1 - nije dozvoljena"_s, u"2 - dozvoljena"_s,
                                u"3 - dozvoljena s upozorenjem"_s};
// The number in front of each entry equals its position, 0 to 11. Positions 2 and 7 both read
// tbAll, so the number is the only thing that tells these two apart. Like kThreeWays, it must
// stand above the table that copies it.
const QStringList kBorders = {u"0 - tbNone"_s,         u"1 - tbBottom"_s,        u"2 - tbAll"_s,
                              u"3 - tbTopBottom"_s,    u"4 - tbBox"_s,           u"5 - tbColumns"_s,
                              u"6 - tbColTopBottom"_s, u"7 - tbAll"_s,           u"8 - tbBoxRows"_s,
                              u"9 - tbBoxColumns"_s,   u"10 - tbBellowHeader"_s, u"11 - tbRows"_s};

// clang-format off
const ExpectedChoices kChoices[] = {
    {u"cbox_dcfg_drz"_s, {u"Hrvatska"_s, u"Bosna i Hercegovina"_s, u"Kosovo"_s, u"Danska"_s, u"Švedska"_s, u"Njemačka"_s}, {}},
    {u"cbox_od_nop"_s, {u"1 - bruto plaća"_s, u"2 - neto plaća"_s, u"3 - bruto satnica"_s, u"4 - neto satnica"_s}, {}},
    {u"cbox_scfg_sifra_oddjesort"_s, {u"Šifra djelatnika"_s, u"Prezime djelatnika"_s}, {}},
    {u"cbox_scfg_sifra_odnaknon"_s, {u"1 - bruto iznos"_s, u"2 - neto iznos"_s}, {}},
    {u"cbox_pn_relacija"_s, {u"1 - unos relacije od/do (default)"_s, u"2 - unos relacije opisno"_s}, {}},
    {u"cbox_pn_obrazac"_s, {u"1 - obrazac 1 (default)"_s, u"2 - obrazac 2"_s}, {}},
    {u"cbox_ser_vns"_s, {u"1 - partner kao fizička osoba (default)"_s, u"2 - partner kao pravna osoba"_s}, {}},
    {u"cbox_pos_pos"_s, {u"0-nefiskalna"_s, u"1-fiskalna BIH"_s, u"2-fiskalna HR"_s}, {}},
    {u"cbox_pos_blr"_s, {u"0-na nivou dana"_s, u"1-na nivou godine"_s}, {}},
    {u"cbox_pos_upoz"_s, {u"0-unos 0"_s, u"1-unos 1"_s}, {}},
    {u"cbox_pos_omsr"_s, {u"0-Po stavkama (stopa)"_s, u"1-Na cijeli račun (stopa)"_s, u"2-Po stavkama (stopa,iznos)"_s, u"3-Na cijeli račun (stopa,iznos)"_s}, {}},
    {u"cbox_scfg_sifra_trgprocijsloart"_s, {u"1 - iz cjenika"_s, u"2 - iz normativa"_s}, {}},
    {u"cbox_trg_negruc"_s, kThreeWays, {}},
    {u"cbox_trg_tipsifart"_s, {u"1 - alfanumerička šifra"_s, u"2 - numerički šifra"_s}, {}},
    {u"cbox_trg_izrzal"_s, {u"1 - cjenika artikala"_s, u"2 - prometa artikala"_s}, {}},
    {u"cbox_dart_order"_s, {u"1 - šifra artikla"_s, u"2 - naziv artikla"_s}, {}},
    {u"cbox_trg_negzal"_s, kThreeWays, {}},
    {u"cbox_trg_promcijul"_s, kThreeWays, {}},
    {u"cbox_trg_promcijiz"_s, kThreeWays, {}},
    {u"cbox_trg_tipsifpar"_s, {u"1 - alfanumerička šifra"_s, u"2 - numerički šifra"_s}, {}},
    {u"cbox_part_order"_s, {u"1 - šifra partnera"_s, u"2 - naziv partnera"_s}, {}},
    {u"optb_fin_rav_1"_s, {}, {1}},
    {u"optb_fin_rav_2"_s, {}, {2}},
    {u"optb_fin_rav_3"_s, {}, {3}},
    {u"optb_dcfg_fin_fost_sort_dvo"_s, {}, {1}},
    {u"optb_dcfg_fin_fost_sort_val"_s, {}, {2}},
    {u"optb_scfg_sifra_pdvdatumknjizenja_datrac"_s, {}, {1}},
    {u"optb_scfg_sifra_pdvdatumknjizenja_dvorac"_s, {}, {2}},
    {u"chkb_pos_akfblupl"_s, {}, {1}},
    {u"chkb_pos_akfblisp"_s, {}, {2}},
    {u"cbox_osn_colorsheme"_s, {u"0 - Standard"_s, u"1 - Blue"_s, u"2 - Green"_s, u"3 - Magenta"_s, u"4 - Black"_s, u"5 - White"_s}, {}},
    {u"cbox_showstyle"_s, {u"0 - Modeless..."_s, u"1 - Modal..."_s}, {}},
    {u"cbox_osn_vlmp"_s, {u"0 - Standard"_s, u"1 - XP"_s, u"2 - Office 2003"_s, u"3 - Plain"_s, u"4 - User"_s}, {}},
    {u"cbox_osn_style"_s, {u"1 - 3D"_s, u"2 - Flat"_s}, {}},
    {u"cbox_filtertext"_s, {u"0 - Sadrži..."_s, u"1 - Počima s..."_s}, {}},
    {u"cbox_unos_viewbrsif"_s, {u"1 - ispod polja unosa šifre"_s, u"2 - cijeli ekran"_s, u"3 - pola ekrana"_s}, {}},
    {u"cbox_unos_datum"_s, {u"1 - dd.mm.yyyy"_s, u"2 - dd.mm.yy"_s}, {}},
    {u"cbox_viewpdf"_s, {u"0 - Foxit Reader"_s}, {}},
    {u"cbox_viewxml"_s, {u"0 - Notepad"_s, u"1 - FirstObject XML Editor"_s, u"2 - XML Viewer"_s}, {}},
    {u"cbox_print_xlsverzija"_s, {u"Excel 5.0"_s, u"Excel 8.0"_s, u"Excel 12.0"_s}, {}},
    {u"cbox_exportpdf"_s, {u"0 - VSPDF8"_s, u"1 - Microsoft Print to PDF"_s, u"2 - CutePDF Writer"_s}, {}},
    {u"cbox_border_page"_s, kBorders, {}},
    {u"cbox_border_header"_s, kBorders, {}},
    {u"cbox_border_details"_s, kBorders, {}},
    {u"cbox_cp"_s, {u"1 - 852"_s, u"2 - 437 "_s, u"3 - 1250"_s, u"4 - bez hrvatskih znakova"_s}, {}},
    {u"cbox_spacing"_s, {u"50  - 1/2 reda"_s, u"75  - 1/3 reda"_s, u"100 - 1 red"_s, u"150 - 1 + 1/2 red"_s, u"200 - 2 reda"_s}, {}},
    {u"cbox_zoommode"_s, {u"0 - zmPercentage"_s, u"1 - zmThumbnail"_s, u"2 - zmTwoPages"_s, u"3 - zmWholePage"_s, u"4 - zmPageWidth"_s, u"5 - zmStretch"_s}, {}},
};
// clang-format on

const OptionControl *findControl(const QString &name)
{
    // Goes through the system options first and the user options after them, so a name present in
    // both would give the system one. The result points into the table itself, and taking the
    // address is possible only because both functions return references and not copies.
    for (const auto *list : {&systemOptionControls(), &userOptionControls()})
        for (const OptionControl &c : *list)
            if (c.name == name)
                return &c;
    // Null means that neither editor has a control of this name. The loops over the expected rows
    // stop on it before they use the pointer.
    return nullptr;
}

// Reads both tables from the resources for their format and size, then compares the lists typed in
// above with the controls that the editors get.
TEST(OptionPages, the_compiled_in_tables_match_the_editors_tables)
{
    // One list collects the complaints of both reads, so a single check covers the two files, and
    // its text names whatever was wrong.
    QStringList problems;
    const auto system = readOptionControls(u":/adminoptions/systemoptions.tsv"_s, &problems);
    const auto user = readOptionControls(u":/adminoptions/useroptions.tsv"_s, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u", "_s).toStdString();
    // Lower bounds only: they catch a table that was read as empty or cut short, yet let options
    // be added without touching the numbers.
    EXPECT_GT(system.size(), 200u);
    EXPECT_GT(user.size(), 60u);
    for (const ExpectedControl &expected : kExpected) {
        const OptionControl *c = findControl(expected.name);
        // A missing control ends the test here, because the next lines read through the pointer.
        // The differences in setting and text below are only recorded, so one run lists them all.
        ASSERT_NE(c, nullptr) << expected.name.toStdString();
        EXPECT_EQ(c->setting, expected.setting) << expected.name.toStdString();
        if (!expected.text.isEmpty()) {
            // The text may stand in either of two places in the table, the control's own caption
            // or the label beside it, and the expected rows do not say which. One match is enough,
            // and the message prints the text that was looked for.
            EXPECT_TRUE(c->caption == expected.text || c->label == expected.text)
                << expected.name.toStdString() << ": " << expected.text.toStdString();
        }
    }
    // Only the head of each list of values is compared. mid(0, 1) turns {1, 5} into {1} and leaves
    // an empty list empty, so a row without values demands a control without values instead of
    // skipping the check.
    for (const ExpectedChoices &expected : kChoices) {
        const OptionControl *c = findControl(expected.name);
        ASSERT_NE(c, nullptr) << expected.name.toStdString();
        // The lists must agree in length, order and every character: the second entry of cbox_cp
        // ends in a blank, and the expected text keeps it. Option buttons are expected with an
        // empty list and so must have no entries.
        EXPECT_EQ(c->items, expected.entries) << expected.name.toStdString();
        // The first value is the one stored; any further one only selects the control on load.
        EXPECT_EQ(c->values.mid(0, 1), expected.values) << expected.name.toStdString();
    }
}

// Guards the link by name between the tables and the settings objects. The compiler cannot see a
// misspelt setting in a table, so every name is looked up here.
TEST(OptionPages, every_setting_is_declared_once_in_the_settings_or_the_options)
{
    // A fresh object is enough, because the question is whether the name exists and not what it
    // holds. An unknown name is expected to give an invalid QVariant, whereas zero or empty text
    // would still be valid.
    core::CompanySettings settings;
    for (const OptionControl &c : systemOptionControls()) {
        // Controls without a setting are passed over. One example is the box that only switches
        // the chart year off, while the year input next to it carries the setting.
        if (!c.setting.isEmpty()) {
            EXPECT_TRUE(settings.get(c.setting).isValid()) << c.setting.toStdString();
        }
    }
    const core::WorkstationOptions options;
    for (const OptionControl &c : userOptionControls()) {
        // A control with the Registry encoding may carry a name that is no member of the options,
        // so it is left out of the lookup.
        if (!c.setting.isEmpty() && c.encoding != OptionEncoding::Registry) {
            EXPECT_TRUE(core::optionValue(options, c.setting).isValid()) << c.setting.toStdString();
        }
    }
    // Object names are unique within an editor.
    for (const auto *list : {&systemOptionControls(), &userOptionControls()}) {
        // A new set for each editor: a name may not occur twice in one table, while the same name
        // in both tables would pass here. In that case findControl would return the system one.
        QSet<QString> names;
        for (const OptionControl &c : *list) {
            EXPECT_FALSE(names.contains(c.name)) << c.name.toStdString();
            names.insert(c.name);
        }
    }
}

// Spot checks on texts where a shifted line or a lost blank would be hard to notice in the running
// dialog.
TEST(OptionPages, lists_and_help_texts)
{
    const OptionControl *profile = findControl(u"cbox_dcfg_kor"_s);
    ASSERT_NE(profile, nullptr);
    // Fatal, because at(81) below needs all 82 entries; at() must not be called with an index
    // outside the list.
    ASSERT_EQ(profile->items.size(), 82);
    EXPECT_EQ(profile->items.first(), u"000 - Default"_s);
    // Entries begin with their position in three digits, so entry 81 starts with "081 - ". An
    // entry lost or added in between would move the number away from its place.
    EXPECT_TRUE(profile->items.at(81).startsWith(u"081 - "_s));
    // value(8) gives an empty string when the list is too short, so a missing entry shows as a
    // plain difference and not as a crash.
    EXPECT_EQ(findControl(u"cbox_border_header"_s)->items.value(8), u"8 - tbBoxRows"_s);
    EXPECT_EQ(systemOptionPages().size(), 8u);
    // The blanks at the end are part of the caption and must survive the reading of the table.
    EXPECT_EQ(userOptionPages().front().caption, u"&Općenito       "_s);

    // The texts are fetched by number and keep their carriage return and line feed, both inside
    // the text and at its end.
    EXPECT_EQ(systemOptionHelpText(1),
              u"Ukoliko je uključena ova operacija,\r\nprogram ĆE automatski preračunati prihode "
              u"da se dobije definirana bruto/neto plaća."_s);
    EXPECT_TRUE(
        systemOptionHelpText(13).endsWith(u"kako je definirano za konto u kontnom planu.\r\n"_s));
    // A number without a text gives an empty string, which a caller can test for; 13 is the
    // highest number seen here with a text.
    EXPECT_EQ(systemOptionHelpText(14), QString());
}

// Fixes what a save of the system options writes: pairs of key and value for one table, pairs of
// column and value for the other. The counts make a forgotten or doubled entry fail even when no
// value below mentions it.
TEST(SystemOptions, writes_75_keys_and_141_columns)
{
    core::CompanySettings settings;
    // Nothing is changed between this reset and the reading of the keys, so the values checked
    // below are those of freshly reset settings.
    settings.reset(1, u"1"_s);
    const auto keys = systemScfgValues(settings);
    // Fatal, since first() and last() need a list that is not empty. The two checks after it pin
    // the ends of the order in which the keys come.
    ASSERT_EQ(keys.size(), 75);
    EXPECT_EQ(keys.first().first, u"FINFKP"_s);
    EXPECT_EQ(keys.last().first, u"PDVDATUMKNJIZENJA"_s);
    // A set drops repeats, so 75 pairs with one key written twice would leave 74 here, although
    // the count above would still be right.
    QSet<QString> unique;
    for (const auto &[key, value] : keys)
        unique.insert(key);
    EXPECT_EQ(unique.size(), 75);
    // Searches the pairs in order and returns the value of the first one with the key.
    const auto value = [&keys](const QString &key) {
        for (const auto &entry : keys)
            if (entry.first == key)
                return entry.second;
        // A word that no key is expected to hold, so an absent key cannot be mistaken for one with
        // an empty value. It is also a QString like the other return, as a lambda with a deduced
        // type requires.
        return u"missing"_s;
    };
    EXPECT_EQ(value(u"FIXTECAJEURO"_s), u"753450"_s);
    EXPECT_EQ(value(u"DATUMINDEURO"_s), u"20230101"_s);
    EXPECT_EQ(value(u"PERIODINDEURO"_s), u"1"_s);
    // Numbers come out as bare digits, without grouping or decimals. 3288 is also the width that
    // the label of this input gives in its hint.
    EXPECT_EQ(value(u"NZPBARCODESIRINA"_s), u"3288"_s);

    // Two boxes, chkb_pdv_brbi and chkb_kpi_brbi, have a setting each but share the column
    // DCFG_KPI_BRBI. Giving the settings opposite values shows which one reaches the column: a
    // result of 0 can come only from DcfgKpiBrbi2.
    settings.DcfgKpiBrbi = 1;
    settings.DcfgKpiBrbi2 = 0;
    // Built after the two assignments on purpose, because the pairs are taken from the settings as
    // they are at the time of the call.
    const auto columns = systemDcfgValues(settings);
    EXPECT_EQ(columns.size(), 141);
    QSet<QString> columnNames;
    for (const auto &[column, v] : columns) {
        columnNames.insert(column);
        if (column == u"DCFG_KPI_BRBI"_s) {
            EXPECT_EQ(v.toInt(), 0) << "the book box writes the shared column";
        }
    }
    // Together with the size check above this proves that no column is named twice; the shared
    // column in particular appears only once although two settings stand behind it.
    EXPECT_EQ(columnNames.size(), 141);
    // Samples from several modules. Some have no control among the rows typed in above,
    // DCFG_FIS_FIS for one, so the list of columns cannot be derived from the controls alone.
    for (const QString &column :
         {u"DCFG_TRG_MAL_DEFJED"_s, u"DCFG_TRG_MAT_MNUVIS"_s, u"DCFG_TRG_PAR_SN"_s,
          u"DCFG_OD_ERV"_s, u"DCFG_FIS_FIS"_s, u"DCFG_SER_VNS"_s, u"DCFG_POS_AKFBL"_s})
        EXPECT_TRUE(columnNames.contains(column)) << column.toStdString();
}

// Runs the check on sets of options and compares the name of the field it complains about. At most
// one problem comes back, so the order of the rules decides which field is named when several
// would apply.
TEST(SystemOptions, checks_in_order)
{
    struct Case
    {
        // Only the members a case names are set; the others keep their defaults, which must not
        // raise a complaint themselves, or a case would be refused for the wrong reason.
        SystemOptionsCheck check;
        QString field; // empty: passes
    };
    // Country 1 refuses desk kind 1 and accepts kind 2 only with numbering 1; numbering 0 is
    // reported on the numbering list. Country 2 is the reverse, with kind 1 accepted and kind 2
    // refused. Country 3 may have kind 2 even without numbering. Kind -1, the index of a list with
    // nothing chosen, is refused. Packaging together with pieces is reported on the packaging box,
    // and a chart year below 2017 counts only while the new chart is switched on.
    const Case cases[] = {
        {{.country = 1, .posKind = 2, .posNumbering = 0}, u"cbox_pos_blr"_s},
        {{.country = 1, .posKind = 2, .posNumbering = 1}, QString()},
        {{.country = 1, .posKind = 1}, u"cbox_pos_pos"_s},
        {{.country = 0, .posKind = -1}, u"cbox_pos_pos"_s},
        {{.country = 1, .posKind = 0}, QString()},
        {{.country = 2, .posKind = 2, .posNumbering = 1}, u"cbox_pos_pos"_s},
        {{.country = 2, .posKind = 1}, QString()},
        {{.country = 3, .posKind = 2}, QString()},
        {{.country = 1, .packaging = true, .pieces = true}, u"chkb_trg_pakiranje"_s},
        {{.country = 1, .newChart = true, .newChartYear = 2016}, u"tdbn_scfg_sifra_finfkon16"_s},
        {{.country = 1, .newChart = true, .newChartYear = 2017}, QString()},
        {{.country = 1, .newChart = false, .newChartYear = 2016}, QString()},
    };
    for (const Case &c : cases) {
        const core::Validation problem = checkSystemOptions(c.check);
        // A passed check returns no problem, which is turned into an empty name here so that both
        // outcomes can be compared in one line. The country and the desk kind are printed because
        // the cases have no names.
        EXPECT_EQ(problem ? problem->field : QString(), c.field)
            << c.check.country << " " << c.check.posKind;
    }
    // Neither country nor desk kind is given, so with the defaults the rules on the cash desk stay
    // quiet and the one on packaging and pieces is reached.
    const auto pieces = checkSystemOptions({.packaging = true, .pieces = true});
    // Fatal, because the message and the style are read from the problem right after it.
    ASSERT_TRUE(pieces);
    EXPECT_EQ(pieces->message,
              u"Program ne dozvoljava istovremeno vođenje dodatnih podataka za PAKIRANJA I KOMADE."
              u"\r\nIsključite jednu ili obje opcije!\r\n"_s);
    EXPECT_EQ(pieces->style, 64);
}

// The desk kind and the fiscal flag are two settings that must not contradict each other, so
// applyFiscalMode may correct either of them.
TEST(SystemOptions, fiscal_mode_follows_the_cash_desk_kind)
{
    struct Case
    {
        // The pair before the call and the pair expected after it.
        int kind, fiscal, wantKind, wantFiscal;
    };
    // Kind 1 clears the flag whatever it was. Kind 2 raises a flag of 0 to 1 but leaves a 2 alone.
    // Kind 0 with the flag at 1 is the one case where the flag wins and the kind becomes 2, while
    // 0 with 0 stays as it is.
    for (const Case &c : {Case{1, 1, 1, 0}, Case{1, 2, 1, 0}, Case{1, 0, 1, 0}, Case{2, 0, 2, 1},
                          Case{2, 2, 2, 2}, Case{0, 1, 2, 1}, Case{0, 0, 0, 0}}) {
        // New settings for each case, because applyFiscalMode changes them in place and a leftover
        // flag would spoil the next case.
        core::CompanySettings s;
        // The members are 16 bits wide, and the cast states the narrowing from int; the values
        // used here are 0 to 2 and fit.
        s.DcfgPosPos = std::int16_t(c.kind);
        s.DcfgFisFis = std::int16_t(c.fiscal);
        applyFiscalMode(s);
        // Both members are checked every time, since a rule that sets one correctly could still
        // disturb the other.
        EXPECT_EQ(s.DcfgPosPos, c.wantKind) << c.kind << "/" << c.fiscal;
        EXPECT_EQ(s.DcfgFisFis, c.wantFiscal) << c.kind << "/" << c.fiscal;
    }
}

TEST(SystemOptions, small_rules)
{
    // The year has a floor and no other change: 2016 is lifted to 2017, while 2017 and 2024 stay.
    // It is the same limit at which checkSystemOptions stops complaining about the year input.
    EXPECT_EQ(newChartYear(2016), 2017);
    EXPECT_EQ(newChartYear(2017), 2017);
    EXPECT_EQ(newChartYear(2024), 2024);
    // Country numbers start at 1 and list positions at 0, so 5 gives position 4. A number outside
    // the six entries, such as 0 or 7, falls back to the first one and never leaves the list
    // without a choice.
    EXPECT_EQ(countryPosition(7), 0);
    EXPECT_EQ(countryPosition(0), 0);
    EXPECT_EQ(countryPosition(5), 4);
    // The argument is the country number, not the position: 2 is the second entry, Bosna i
    // Hercegovina, and gives KM, while 4, 5 and 6 stand for Danska, Švedska and Njemačka.
    EXPECT_EQ(currencyOfCountry(2), u"KM"_s);
    EXPECT_EQ(currencyOfCountry(4), u"DKK"_s);
    EXPECT_EQ(currencyOfCountry(5), u"SEK"_s);
    EXPECT_EQ(currencyOfCountry(6), u"EUR"_s);
}

// Covers conversions between stored values and list positions in which an unknown value must still
// end on an entry, and the reading of the scan profiles from a file.
TEST(UserOptions, spacing_versions_and_scan_profiles)
{
    // Takes the entries from the compiled-in table and not from a copy, so the conversions are
    // tried on the very texts that the editor shows.
    const QStringList spacing = findControl(u"cbox_spacing"_s)->items;
    // A spacing is found by the number its entry starts with: 150 belongs to "150 - 1 + 1/2 red"
    // at position 3. No entry starts with 120, and the answer is the first position.
    EXPECT_EQ(spacingPosition(spacing, 120), 0);
    EXPECT_EQ(spacingPosition(spacing, 150), 3);
    // The way back reads the leading number and stops before the description, so "50  - 1/2 reda"
    // gives 50 and not a digit of the fraction.
    EXPECT_EQ(spacingOfEntry(spacing.first()), 50);
    EXPECT_EQ(xlsVersionPosition(8), 1);
    // The list has the versions 5, 8 and 12. A stored 9 is none of them and lands on position 2,
    // the newest entry.
    EXPECT_EQ(xlsVersionPosition(9), 2);
    EXPECT_EQ(xlsVersionOfPosition(0), 5);
    // No choice, index -1, is saved as version 12, the same entry on which an unknown version
    // lands.
    EXPECT_EQ(xlsVersionOfPosition(-1), 12);

    // The directory and the file in it are removed when the test ends, whether it passed or not.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"profiles.xml"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The prolog names no encoding, and XML without one is read as UTF-8, so the letter š in the
    // second name also tests the decoding.
    file.write(
        "<?xml version=\"1.0\"?><ArrayOfScanProfile>"
        "<ScanProfile><DisplayName>Ured</DisplayName><DriverName>sane</DriverName></ScanProfile>"
        "<ScanProfile><DisplayName>Skladište</DisplayName><DriverName>escl</DriverName></"
        "ScanProfile>"
        "</ArrayOfScanProfile>");
    // Closing writes out what QFile still holds in its buffer. The reader opens the file by its
    // path and could otherwise find it empty.
    file.close();
    // The second argument is the profile that the user had chosen, given by name; the position is
    // worked out from the file.
    const ScanProfiles profiles = readScanProfiles(path, u"Skladište"_s);
    // Names and drivers are parallel lists: the same index in both belongs to one profile. The
    // extra parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(profiles.names, (QStringList{u"Ured"_s, u"Skladište"_s}));
    EXPECT_EQ(profiles.drivers, (QStringList{u"sane"_s, u"escl"_s}));
    // The wanted profile stands second, so a reader that simply took the first one would be found
    // out.
    EXPECT_EQ(profiles.chosen, 1);
    // A missing file is an ordinary case and gives empty lists, with no error for the caller to
    // handle.
    EXPECT_TRUE(readScanProfiles(dir.filePath(u"none.xml"_s), u"Ured"_s).names.isEmpty());
}

// Members of the options can be read and written by their names, which is what lets a table row
// stand for a setting. The test covers values that fit, one that does not, and a name that does
// not exist.
TEST(UserOptions, options_by_name)
{
    core::WorkstationOptions o;
    // Read before anything is set, so 580 is the left margin that new options start with.
    EXPECT_EQ(core::optionValue(o, u"OptIspisMarginLeft"_s).toInt(), 580);
    // The result tells whether the value was taken, and the next line reads the member directly to
    // show that the name led to the right one.
    EXPECT_TRUE(core::setOptionValue(o, u"OptTdbgridRowheight"_s, 420));
    EXPECT_EQ(o.OptTdbgridRowheight, 420);
    // A signature may run over several lines, so the line break must come through unchanged.
    EXPECT_TRUE(core::setOptionValue(o, u"OptEmailUserSignature"_s, u"a\nb"_s));
    EXPECT_EQ(o.OptEmailUserSignature, u"a\nb"_s);
    // The text is a number, but one too large for a port. The refusal must leave the member
    // untouched, which is why the default 25 is still expected after it.
    EXPECT_FALSE(core::setOptionValue(o, u"OptEmailServerPort"_s, u"99999"_s));
    EXPECT_EQ(o.OptEmailServerPort, 25);
    // An invalid QVariant is the sign of an unknown name. The test that looks up every setting of
    // the user table relies on exactly this answer.
    EXPECT_FALSE(core::optionValue(o, u"OptNoSuch"_s).isValid());
}

} // namespace
