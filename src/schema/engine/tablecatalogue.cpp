#include "tablecatalogue.h"

#include "tableregistry.h"

#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QSet>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::FieldType::Single;
using core::FieldType::SmallInt;
using core::FieldType::Text;

namespace {

// How an entry names its table.
enum class Kind {
    Fixed,        // its own name
    PerYear,      // base name and the working year
    PreviousYear, // base name and the year before the working year
    FkonSuffix,   // "FKON" and the chart-of-accounts suffix; only when there is one
};

struct Entry
{
    const char *code;
    const char *base;
    Kind kind;
    const char *description; // UTF-8
};

// The catalogue in its order, which is also the order in which a walk creates tables.
const Entry kEntries[] = {
    {"TABLE001", "SUSR", Kind::Fixed, "Korisnici (operateri)"},
    {"TABLE002", "SRWD", Kind::Fixed, "Korisnička prava"},
    {"TABLE003", "SUSRRWD", Kind::Fixed, "Korisnička prava"},
    {"TABLE004", "SFRM", Kind::Fixed, "Izgled tablica"},
    {"TABLE005", "SCFG", Kind::Fixed, "Konfiguracija"},
    {"TABLE006", "SFPP", Kind::Fixed, "SFPP"},
    {"TABLE007", "SFRN", Kind::PerYear, "SFRNXXXX"},
    {"TABLE008", "SIKR", Kind::PerYear, "SIKRXXXX"},
    {"TABLE009", "SYSL", Kind::PerYear, "SYSLXXXX"},
    {"TABLE010", "SSER", Kind::PerYear, "SSERXXXX"},
    {"TABLE011", "SROK", Kind::Fixed, "Planer"},
    {"TABLE012", "SUSRJED", Kind::Fixed, "Korisnička prava"},
    {"TABLE013", "SJAVREG", Kind::Fixed, "Javna baza"},
    {"TABLE014", "SFNP", Kind::PerYear, "SFNPXXXX"},
    {"TABLE015", "SFPNP", Kind::PerYear, "SFPNPXXXX"},
    {"TABLE016", "SFERN", Kind::PerYear, "SFERNXXXX"},
    {"TABLE017", "SINTAKT", Kind::Fixed, "Interni akt"},
    {"TABLE101", "FISP", Kind::Fixed, "Vrste isprava (temeljnica)"},
    {"TABLE102", "FKON", Kind::Fixed, "Kontni plan"},
    {"TABLE102", "FKON", Kind::FkonSuffix, "Kontni plan"},
    {"TABLE103", "PART", Kind::Fixed, "Partneri"},
    {"TABLE104", "PJED", Kind::Fixed, "Poslovne jedinice"},
    {"TABLE105", "KOME", Kind::Fixed, "Komercijalisti"},
    {"TABLE106", "MJTR", Kind::Fixed, "Mjesta troška"},
    {"TABLE107", "DZEM", Kind::Fixed, "Zemlje"},
    {"TABLE108", "DVAL", Kind::Fixed, "Valute"},
    {"TABLE109", "DREL", Kind::Fixed, "Relacije"},
    {"TABLE110", "DZAP", Kind::Fixed, "Zaposlenici"},
    {"TABLE113", "TGFI", Kind::Fixed, "Obrazac GFI-POD"},
    {"TABLE114", "DFBL", Kind::Fixed, "Blagajne"},
    {"TABLE115", "DBAN", Kind::Fixed, "Banke"},
    {"TABLE116", "DPNP", Kind::Fixed, "Putni nalozi"},
    {"TABLE117", "DVPL", Kind::Fixed, "Vrste plaćanja"},
    {"TABLE118", "DVPS", Kind::Fixed, "Prijevozna sredstva"},
    {"TABLE119", "DPBL", Kind::Fixed, "Podbilance"},
    {"TABLE120", "DKST", Kind::Fixed, "Kamatne stope"},
    {"TABLE121", "RISP", Kind::Fixed, "Vrste isprava"},
    {"TABLE122", "DGRU", Kind::Fixed, "Grupe artikala"},
    {"TABLE123", "DPOR", Kind::Fixed, "Porezi"},
    {"TABLE124", "DART", Kind::Fixed, "Artikli"},
    {"TABLE125", "DCIJ", Kind::Fixed, "Cjenici"},
    {"TABLE126", "DTXT", Kind::Fixed, "Standardni tekstovi"},
    {"TABLE127", "DOBR", Kind::Fixed, "Postavke vrsta isprava"},
    {"TABLE128", "DPOS", Kind::Fixed, "POS blagajne"},
    {"TABLE129", "DSKF", Kind::Fixed, "Sheme knjiženja za financijsko knjigovodstvo"},
    {"TABLE130", "DNOR", Kind::Fixed, "Normativi"},
    {"TABLE131", "DAOT", Kind::Fixed, "Adrese otpreme"},
    {"TABLE132", "DCFG", Kind::Fixed, "Konfiguracija"},
    {"TABLE133", "DPPP", Kind::Fixed, "Prijenos podataka"},
    {"TABLE134", "ECIJ", Kind::Fixed, "Etikete cijena"},
    {"TABLE135", "EDEK", Kind::Fixed, "Etikete deklaracija"},
    {"TABLE136", "ENAL", Kind::Fixed, "Etikete"},
    {"TABLE137", "DLIN", Kind::Fixed, "Linije"},
    {"TABLE138", "DBIL", Kind::Fixed, "Bilješke"},
    {"TABLE139", "DEAN", Kind::Fixed, "Dodatne EAN šifre artikala"},
    {"TABLE140", "DJMJ", Kind::Fixed, "Jedinice mjera"},
    {"TABLE141", "DUGO", Kind::Fixed, "Ugovori"},
    {"TABLE142", "DCZP", Kind::Fixed, "Cijene za partnera"},
    {"TABLE143", "TBMP", Kind::Fixed, "Bilanca"},
    {"TABLE144", "DVTL", Kind::Fixed, "Tečajna lista"},
    {"TABLE145", "DKEY", Kind::Fixed, "Definicija tipki"},
    {"TABLE146", "TRDG", Kind::Fixed, "Račun dobiti i gubitka"},
    {"TABLE147", "DRZP", Kind::Fixed, "Rabati za partnera"},
    {"TABLE148", "DKAT", Kind::Fixed, "Kataloški brojevi"},
    {"TABLE149", "DSTO", Kind::Fixed, "Stolovi"},
    {"TABLE150", "DPGR", Kind::Fixed, "Podgrupe"},
    {"TABLE151", "GSTS", Kind::Fixed, "Serviseri"},
    {"TABLE152", "GSTG", Kind::Fixed, "Jamstva"},
    {"TABLE154", "GSST", Kind::Fixed, "Stranke"},
    {"TABLE155", "DLOK", Kind::Fixed, "Lokacije"},
    {"TABLE156", "DZSK", Kind::Fixed, "Sheme knjiženja - zaglavlja"},
    {"TABLE157", "DPSK", Kind::Fixed, "Sheme knjiženja - pozicije"},
    {"TABLE158", "DRTG", Kind::Fixed, "Rejting partnera"},
    {"TABLE159", "DPRS", Kind::Fixed, "Prostorije"},
    {"TABLE161", "DWKA", Kind::Fixed, "Kategorije"},
    {"TABLE162", "DKPR", Kind::Fixed, "Komisije"},
    {"TABLE163", "FANA", Kind::Fixed, "Analitike"},
    {"TABLE164", "FANS", Kind::Fixed, "Analitičke šifre"},
    {"TABLE165", "CERT", Kind::Fixed, "Certifikati"},
    {"TABLE166", "DSIF", Kind::Fixed, "Opći šifrarnik"},
    {"TABLE167", "DZRN", Kind::Fixed, "Žiro računi"},
    {"TABLE168", "DRNL", Kind::Fixed, "Radni nalozi"},
    {"TABLE169", "DVUI", Kind::Fixed, "Vrste uplata i isplata"},
    {"TABLE170", "DGSA", Kind::Fixed, "Grupne šifre artikala"},
    {"TABLE171", "DSTR", Kind::Fixed, "Strojevi"},
    {"TABLE172", "DRNA", Kind::Fixed, "Radni nalozi-dodatak"},
    {"TABLE173", "DRNR", Kind::Fixed, "Radni nalozi-rad"},
    {"TABLE174", "DRNS", Kind::Fixed, "Radni nalozi-stroj"},
    {"TABLE175", "DRNP", Kind::Fixed, "Radni nalozi-putni trošak"},
    {"TABLE176", "DKOS", Kind::Fixed, "Kontakt osobe"},
    {"TABLE177", "DBRK", Kind::Fixed, "Brokeri"},
    {"TABLE178", "DIMG", Kind::Fixed, "Slike"},
    {"TABLE179", "OJED", Kind::Fixed, "Organizacijske jedinice"},
    {"TABLE180", "DWAT", Kind::Fixed, "Web atributi artikala"},
    {"TABLE181", "DWAP", Kind::Fixed, "Web pojmovi atributa"},
    {"TABLE182", "DWAA", Kind::Fixed, "Web atributi po artiklima"},
    {"TABLE183", "DWOZ", Kind::Fixed, "Web oznake"},
    {"TABLE184", "DWOA", Kind::Fixed, "Web oznake po artiklima"},
    {"TABLE185", "DWAS", Kind::Fixed, "Web analiza sinkronizacije"},
    {"TABLE186", "DSKFP", Kind::Fixed, "Sheme knjiženja za financijsko knjigovodstvo - dodatak"},
    {"TABLE187", "FISSZB", Kind::Fixed, "FIS - katalog sredstava za zaštite bilja"},
    {"TABLE188", "DXLS", Kind::Fixed, "Uvoz iz Excela - definicija stupaca"},
    {"TABLE189", "DPTT", Kind::Fixed, "Šifrarnik naselja u RH"},
    {"TABLE190", "DZSNKD", Kind::Fixed, "Nacionalna klasifikacija djelatnosti u RH"},
    {"TABLE191", "DZSKPD", Kind::Fixed, "Nacionalna klasifikacija proizvoda u RH"},
    {"TABLE201", "FZGP", Kind::PerYear, "Temeljnice - zaglavlje"},
    {"TABLE202", "FPGP", Kind::PerYear, "Temeljnice - pozicije"},
    {"TABLE203", "FZGP", Kind::PreviousYear, "Temeljnice - zaglavlje"},
    {"TABLE204", "FPGP", Kind::PreviousYear, "Temeljnice - pozicije"},
    {"TABLE205", "DREG", Kind::PerYear, "Temeljnice - digitalni registrator"},
    {"TABLE206", "KPIO", Kind::PerYear, "Knjiga potraživanja i obveza"},
    {"TABLE207", "KPRO", Kind::PerYear, "Knjiga prometa"},
    {"TABLE208", "KPII", Kind::PerYear, "Knjiga primitaka i izdataka"},
    {"TABLE209", "KPID", Kind::PerYear, "Knjiga primitaka i izdataka (dodatna)"},
    {"TABLE210", "PDVK", Kind::PerYear, "Knjige URA/IRA"},
    {"TABLE211", "PDVO", Kind::PerYear, "Obrazac PDV"},
    {"TABLE212", "ZPZO", Kind::PerYear, "Obrazac PDV-S/Obrazac ZP"},
    {"TABLE213", "ZPPO", Kind::PerYear, "Obrazac PDV-S/Obrazac ZP"},
    {"TABLE214", "PDVN", Kind::PerYear, "Obrazac PDV - postavke"},
    {"TABLE215", "FZKM", Kind::PerYear, "Kompenzacije - zaglavlje"},
    {"TABLE216", "FDKM", Kind::PerYear, "Kompenzacije - pozicije"},
    {"TABLE217", "FKKM", Kind::PerYear, "Pozicije kompenzacija - kupci"},
    {"TABLE218", "KPIIP", Kind::PerYear, "Knjiga primitaka i izdataka - pozicije"},
    {"TABLE219", "FGOD", Kind::PerYear, "Poslovne godine"},
    {"TABLE220", "PNAL", Kind::PerYear, "Putni nalozi"},
    {"TABLE221", "PFBL", Kind::PerYear, "Financijska blagajna"},
    {"TABLE222", "PNZP", Kind::Fixed, "Nalozi za plaćanje"},
    {"TABLE223", "PN14", Kind::Fixed, "Nalozi za plaćanje u inozemstvo"},
    {"TABLE224", "LOCC", Kind::PerYear, "Locco vožnja"},
    {"TABLE225", "KZOK", Kind::PerYear, "Obračuna kamata - zaglavlje"},
    {"TABLE226", "KPOK", Kind::PerYear, "Obračuna kamata - pozicije"},
    {"TABLE227", "KUOK", Kind::PerYear, "obračun kamata - pozicije"},
    {"TABLE228", "KOOK", Kind::PerYear, "Obračun kamata - pozicije"},
    {"TABLE229", "PPOZ", Kind::PerYear, "Obrazac PPO"},
    {"TABLE230", "PPOP", Kind::PerYear, "Obrazac PPO"},
    {"TABLE231", "ZNAB", Kind::PerYear, "Nabava - zaglavlja"},
    {"TABLE232", "PNAB", Kind::PerYear, "Nabava - pozicije"},
    {"TABLE233", "ZPRO", Kind::PerYear, "Prodaja - zaglavlja"},
    {"TABLE234", "PPRO", Kind::PerYear, "Prodaja - pozicije"},
    {"TABLE235", "ZPIS", Kind::PerYear, "Pisma - zaglavlja"},
    {"TABLE236", "PPIS", Kind::PerYear, "Pisma - pozicije"},
    {"TABLE237", "ZZAP", Kind::PerYear, "Zapisnika o promjeni cijena - zaglavlja"},
    {"TABLE238", "PZAP", Kind::PerYear, "Zapisnika o promjeni cijena - pozicije"},
    {"TABLE239", "ZOTP", Kind::PerYear, "Otpremnice - zaglavlja"},
    {"TABLE240", "POTP", Kind::PerYear, "Otpremnice - pozicije"},
    {"TABLE241", "ZDOK", Kind::PerYear, "Promet - zaglavlja"},
    {"TABLE242", "PDOK", Kind::PerYear, "Promet - pozicije"},
    {"TABLE243", "ZINV", Kind::PerYear, "Inventura - zaglavlja"},
    {"TABLE244", "PINV", Kind::PerYear, "Inventura - pozicije"},
    {"TABLE245", "TYYMMDD", Kind::Fixed, "POS - pozicije"},
    {"TABLE246", "ZPRE", Kind::PerYear, "Prezaduživanja - zaglavlja"},
    {"TABLE247", "PPRE", Kind::PerYear, "Prezaduživanja - pozicije"},
    {"TABLE248", "ZRNL", Kind::PerYear, "Radni nalozi - zaglavlja"},
    {"TABLE249", "PRNL", Kind::PerYear, "Radni nalozi - pozicije"},
    {"TABLE250", "SRNL", Kind::PerYear, "Radni nalozi - pozicije"},
    {"TABLE251", "KPRI", Kind::PerYear, "Knjiga prometa"},
    {"TABLE252", "KPRK", Kind::PerYear, "Knjiga prometa - kartice"},
    {"TABLE253", "KPRC", Kind::PerYear, "Knjiga prometa - cekovi"},
    {"TABLE254", "ZIOT", Kind::PerYear, "Interne otpremnice - zaglavlja"},
    {"TABLE255", "PIOT", Kind::PerYear, "Interne otpremnice - pozicije"},
    {"TABLE256", "PSBR", Kind::PerYear, "Serijski brojevi"},
    {"TABLE257", "PNEP", Kind::PerYear, "Evidencija putovanja"},
    {"TABLE258", "PUGO", Kind::Fixed, "Evidencija narudzbi"},
    {"TABLE259", "PSAS", Kind::PerYear, "Evidencija sastavnica"},
    {"TABLE260", "MINV", Kind::Fixed, "Mobilna inventura"},
    {"TABLE261", "SETSPR", Kind::PerYear, "Evidencija servisnih primki"},
    {"TABLE262", "SETSIZ", Kind::PerYear, "Evidencija servisnih izdatnica"},
    {"TABLE263", "SETZRN", Kind::PerYear, "Servisni radni nalog - zaglavlja"},
    {"TABLE264", "SETPRN", Kind::PerYear, "servisni radni nalog - pozicije"},
    {"TABLE265", "SETZPN", Kind::PerYear, "Servisni putni nalog - zaglavlja"},
    {"TABLE266", "SETPPN", Kind::PerYear, "servisni putni nalog - pozicije"},
    {"TABLE271", "UITZAK", Kind::PerYear, "Uvoz/Uzvoz - zaključci"},
    {"TABLE272", "UITJCD", Kind::PerYear, "Uvoz/Izvoz - JCD"},
    {"TABLE273", "UITPLA", Kind::PerYear, "Uvoz/Izvoz - plaćanja"},
    {"TABLE274", "TIPL", Kind::Fixed, "Uvoz/Izvoz - instrumenti plaćanja"},
    {"TABLE275", "UITDIS", Kind::PerYear, "Uvoz/Uzvoz - dispozicije"},
    {"TABLE281", "ZAKZZAK", Kind::PerYear, "Zaključnice - zaglavlja"},
    {"TABLE282", "ZAKPZAK", Kind::PerYear, "Zaključnice - pozicije zaključaka"},
    {"TABLE283", "ZAKIZAK", Kind::PerYear, "Zaključnice - pozicije isporuka"},
    {"TABLE285", "ZAKZNAR", Kind::PerYear, "Narudžbe - zaglavlja"},
    {"TABLE286", "ZAKPNAR", Kind::PerYear, "Narudžbe - pozicije"},
    {"TABLE291", "ZKOMKPR", Kind::PerYear, "Evidencija komisijske prodaje - zaglavlje"},
    {"TABLE292", "PKOMKPR", Kind::PerYear, "Evidencija komisijske prodaje - pozicije"},
    {"TABLE293", "DOBZNAR", Kind::Fixed, "Evidencija narudžbi - zaglavlje"},
    {"TABLE294", "DOBPNAR", Kind::Fixed, "Evidencija narudžbi - pozicije"},
    {"TABLE295", "WEBZNAR", Kind::Fixed, "Evidencija narudžbi - zaglavlje"},
    {"TABLE296", "WEBPNAR", Kind::Fixed, "Evidencija narudžbi - pozicije"},
    {"TABLE300", "ODTJED", Kind::Fixed, "Radne jedinice"},
    {"TABLE301", "ODTOPC", Kind::Fixed, "Općine"},
    {"TABLE302", "ODTPRI", Kind::Fixed, "Prihodi"},
    {"TABLE303", "ODTDOP", Kind::Fixed, "Doprinosi"},
    {"TABLE304", "ODTOLA", Kind::Fixed, "Olakšice"},
    {"TABLE305", "ODTPOR", Kind::Fixed, "Porezi"},
    {"TABLE306", "ODTPRZ", Kind::Fixed, "Prirezi"},
    {"TABLE307", "ODTNIO", Kind::Fixed, "Naknade i obustave"},
    {"TABLE309", "ODTNZP", Kind::Fixed, "Nalozi za plaćanje"},
    {"TABLE310", "ODTGRU", Kind::Fixed, "Grupe radnika"},
    {"TABLE311", "ODVOBR", Kind::Fixed, "Vrste obračuna"},
    {"TABLE312", "ODVOBV", Kind::Fixed, "Vrste obveznika"},
    {"TABLE313", "ODVOSI", Kind::Fixed, "Vrste osiguranja"},
    {"TABLE314", "ODVSTA", Kind::Fixed, "Vrste staža"},
    {"TABLE315", "ODNZNI", Kind::Fixed, "Naknada za nezap.invalida"},
    {"TABLE321", "ODTDJE", Kind::Fixed, "Djelatnici"},
    {"TABLE322", "ODTPPD", Kind::Fixed, "Prihodi po djelatnicoma"},
    {"TABLE323", "ODTDPD", Kind::Fixed, "Doprinosi po djelatnicima"},
    {"TABLE324", "ODTOPD", Kind::Fixed, "Olakšice po djelatnicima"},
    {"TABLE327", "ODTNPD", Kind::Fixed, "Naknade i obustave po djelatnicima"},
    {"TABLE328", "ODTKPD", Kind::Fixed, "Krediti po djelatnicima"},
    {"TABLE329", "ODTOSO", Kind::Fixed, "Ostale osobe"},
    {"TABLE330", "ODDPPJ", Kind::Fixed, "Dodatni podaci za radno mjesto"},
    {"TABLE331", "ODOBIDIR", Kind::PerYear, "Obrazac ID - izvješće o radnicima"},
    {"TABLE332", "ODOBIDPP", Kind::PerYear, "Obrazac ID - porez i prirez"},
    {"TABLE333", "ODOBIDVR", Kind::PerYear, "Obrazac ID - vrste rada"},
    {"TABLE336", "ODHZZOZZNR", Kind::Fixed, "HZZO-zaštita zdravlja na radu"},
    {"TABLE337", "ODOEGO", Kind::Fixed, "Evidencija godišnjih odmora"},
    {"TABLE338", "ODTRVD", Kind::Fixed, "Evidencija tjednog radnog vremena"},
    {"TABLE339", "ODORVD", Kind::Fixed, "Evidencija radnog vremena"},
    {"TABLE340", "ODSRVD", Kind::Fixed, "Evidencija šifri radnog vremena"},
    {"TABLE351", "ODOPAR", Kind::Fixed, "Parametri obračuna - plaće"},
    {"TABLE352", "ODUPAR", Kind::Fixed, "Parametri obračuna - ugovori o djelu"},
    {"TABLE353", "ODAPAR", Kind::Fixed, "Parametri obračuna - autorski ugovori"},
    {"TABLE354", "ODSPAR", Kind::Fixed, "Parametri obračuna - stipendije"},
    {"TABLE361", "ODODJE", Kind::Fixed, "Obračun plaća - obračun po djelatnicima"},
    {"TABLE362", "ODOPPD", Kind::Fixed, "Obračun plaća - prihodi po djelatnicima"},
    {"TABLE363", "ODODPD", Kind::Fixed, "Obračun plaća - doprinosi po djelatnicima"},
    {"TABLE364", "ODODPDP", Kind::Fixed, "Obračun plaća - doprinosi po prihodima"},
    {"TABLE366", "ODOUPD", Kind::Fixed, "Obračun plaća - kasa uzajamne pomoći po djelatnicima"},
    {"TABLE367", "ODONPD", Kind::Fixed, "Obračun plaća - naknade/obustave po djelatnicima"},
    {"TABLE368", "ODOKPD", Kind::Fixed, "Obračun plaća - krediti po djelatnicima"},
    {"TABLE369", "ODONZP", Kind::Fixed, "Obračun plaća - nalozi za plaćanje"},
    {"TABLE371", "ODUDJE", Kind::Fixed, "Ugovor o djelu - obračun po osobama"},
    {"TABLE373", "ODUDPD", Kind::Fixed, "Ugovor o djelu - doprinosi po osobama"},
    {"TABLE377", "ODUNPD", Kind::Fixed, "Ugovor o djelu - naknade/obustave po osobama"},
    {"TABLE379", "ODUNZP", Kind::Fixed, "Ugovor o djelu - nalozi za placanje"},
    {"TABLE381", "ODADJE", Kind::Fixed, "Autorski ugovori - obračun po osobama"},
    {"TABLE383", "ODADPD", Kind::Fixed, "Autorski ugovori - doprinosi po osobama"},
    {"TABLE387", "ODANPD", Kind::Fixed, "Autorski ugovori - naknade/obustave po osobama"},
    {"TABLE389", "ODANZP", Kind::Fixed, "Autorski ugovori - nalozi za placanje"},
    {"TABLE341", "ODSDJE", Kind::Fixed, "Stipendije - obračun po osobama"},
    {"TABLE347", "ODSNPD", Kind::Fixed, "Stipendije - naknade/obustave po osobama"},
    {"TABLE349", "ODSNZP", Kind::Fixed, "Stipendije - nalozi za placanje"},
    {"TABLE391", "ODZORS", Kind::PerYear, "Obrazac RS - stranica A"},
    {"TABLE392", "ODPORS", Kind::PerYear, "Obrazac RS - stranica B"},
    {"TABLE395", "ODOSPL", Kind::PerYear, "Obrazac SPL"},
    {"TABLE396", "ODOBID", Kind::PerYear, "Obrazac ID"},
    {"TABLE397", "ODOBIDD", Kind::PerYear, "Obrazac IDD"},
    {"TABLE398", "ODOBIPP", Kind::PerYear, "Obrazac IPP"},
    {"TABLE399", "ODOBIPP1", Kind::PerYear, "Obrazac IPP-1"},
    {"TABLE400", "TOSJ", Kind::Fixed, "Poslovne jedinice"},
    {"TABLE401", "TOSA", Kind::Fixed, "Amortizacijske grupe"},
    {"TABLE402", "TOSI", Kind::Fixed, "Vrste isprava"},
    {"TABLE403", "TOSK", Kind::Fixed, "Knjiga osnovnih sredstava"},
    {"TABLE404", "TOSE", Kind::Fixed, "Etikete osnovnih sredstava"},
    {"TABLE411", "TOSD", Kind::Fixed, "Promet"},
    {"TABLE421", "TOSOZPOA", Kind::PerYear, "Obrazac POA - zaglavlje"},
    {"TABLE422", "TOSOPPOA", Kind::PerYear, "Obrazac POA - pozicije"},
    {"TABLE423", "TOSOZKOA", Kind::PerYear, "Obrazac KOA - zaglavlje"},
    {"TABLE424", "TOSOPKOA", Kind::PerYear, "Obrazac KOA - pozicije"},
    {"TABLE432", "TOSOREV2", Kind::PerYear,
     "Konačni obračun amortizacije i revalorizacije (REV-2)"},
    {"TABLE491", "TODI", Kind::PerYear, "Knjiga dugotrajne imovine"},
    {"TABLE451", "TSIK", Kind::Fixed, "Knjiga sitnog inventara"},
    {"TABLE461", "TSIP", Kind::Fixed, "Promet sitnog inventara"},
    {"TABLE511", "DEPOZDOK", Kind::Fixed, "Depo - zaglavlja isprava"},
    {"TABLE512", "DEPOPDOK", Kind::Fixed, "Depo - pozicije isprava"},
    {"TABLE521", "MLJERCPT", Kind::Fixed, "Usluga mljevenja-Recepti"},
    {"TABLE522", "MLJEPROM", Kind::PerYear, "Usluga mljevenja-Isprave"},
    {"TABLE531", "DNPRRCPT", Kind::Fixed, "Dnevna proizvodnja-Normativi"},
    {"TABLE532", "DNPRPROM", Kind::PerYear, "Dnevna proizvodnja-Isprave"},
    {"TABLE701", "COMMZUG", Kind::Fixed, "Evidencija ugovora"},
    {"TABLE702", "COMMPUG", Kind::Fixed, "Evidencija ugovora - dodatak"},
    {"TABLE703", "COMMLOG", Kind::Fixed, "Logistika"},
    {"TABLE711", "COMMPTT", Kind::Fixed, "Evidencija ulazne i izlazne pošte"},
    {"TABLE751", "EDOK", Kind::Fixed, "Evidencija elektroničkih dokumenata"},
    {"TABLE750", "EDOKADD", Kind::Fixed, "Evidencija elektroničkih dokumenata"},
    {"TABLE752", "EFISZRAC", Kind::PerYear, "eFiskalizacija - računa - zaglavlje"},
    {"TABLE753", "EFISPRAC", Kind::PerYear, "eFiskalizacija - računa - pozicije"},
    {"TABLE754", "EIZVZNAP", Kind::PerYear, "eIzvještavanje - naplata izdanih računa - zaglavlje"},
    {"TABLE755", "EIZVPNAP", Kind::PerYear, "eIzvještavanje - naplata izdanih računa - pozicije"},
    {"TABLE756", "EIZVZODB", Kind::PerYear,
     "eIzvještavanje - odbijeni primljeni računi - zaglavlje"},
    {"TABLE757", "EIZVPODB", Kind::PerYear,
     "eIzvještavanje - odbijeni primljeni računi - pozicije"},
    {"TABLE758", "EIZVZIBR", Kind::PerYear, "eIzvještavanje - isporuke bez računa - zaglavlje"},
    {"TABLE759", "EIZVPIBR", Kind::PerYear, "eIzvještavanje - isporuke bez računa - pozicije"},
    {"TABLE761", "OTPADTKBO", Kind::Fixed, "Katalog otpada"},
    {"TABLE762", "OTPADTNKD", Kind::Fixed, "NKD"},
    {"TABLE763", "OTPADTTOT", Kind::Fixed, "Tipovi otpada"},
    {"TABLE764", "OTPADTHOO", Kind::Fixed, "H oznake otpada"},
    {"TABLE765", "OTPADTFSO", Kind::Fixed, "Fizikalna svojstva otpada"},
    {"TABLE766", "OTPADTNPO", Kind::Fixed, "Načini pakiranja otpada"},
    {"TABLE767", "OTPADTNPR", Kind::Fixed, "Načini prijevoza otpada"},
    {"TABLE768", "OTPADTVDJ", Kind::Fixed, "Vrste djelatnosti"},
    {"TABLE740", "OTPADTZUP", Kind::Fixed, "Županije"},
    {"TABLE741", "OTPADTOIG", Kind::Fixed, "Općine i gradovi"},
    {"TABLE742", "OTPADTNAS", Kind::Fixed, "Naselja"},
    {"TABLE743", "OTPADTLOK", Kind::Fixed, "Lokacije"},
    {"TABLE771", "OTPADONTO", Kind::PerYear, "GLENTOR - Očevidnici(ONTO)"},
    {"TABLE772", "OTPADPLO", Kind::PerYear, "GLENTOR - Prateći listovi (PL-O)"},
    {"TABLE773", "OTPADOTKBL", Kind::PerYear, "GLENTOR - Otkupni blokovi"},
    {"TABLE779", "OTPADONTOP", Kind::PerYear, "GLENTOR - Očevidnici(ONTO)"},
    {"TABLE781", "OTPADOBRPAR", Kind::Fixed, "Obračun isplata - parametri obračuna"},
    {"TABLE782", "OTPADOBRSTR", Kind::Fixed, "Obračun isplata - obracun po strankama"},
    {"TABLE783", "OTPADOBRNZP", Kind::Fixed, "Obračun isplata - nalozi za plaćanje"},
    {"TABLE791", "TOLMIRAINDEV", Kind::Fixed, "TOLMIRA-Ulazne jedinice"},
    {"TABLE792", "TOLMIRALOG", Kind::Fixed, "TOLMIRALOG-Log"},
    {"TABLE801", "ISNOME", Kind::Fixed, "Intrastat-nomenklatura"},
    {"TABLE802", "ISJMJE", Kind::Fixed, "Intrastat-jedinice mjera"},
    {"TABLE811", "ISZOBR", Kind::PerYear, "Intrastat obrazac - zaglavlje"},
    {"TABLE812", "ISPOBR", Kind::PerYear, "Intrastat obrazac - pozicije"},
    {"TABLE813", "ISZDOK", Kind::PerYear, "Intrastat dokument - zaglavlje"},
    {"TABLE814", "ISPDOK", Kind::PerYear, "Intrastat dokument - pozicije"},
    {"TABLE815", "ISCMR", Kind::PerYear, "CRM obrazac"},
    {"TABLE816", "ISKN", Kind::PerYear, "Knjiga narudžbi"},
    {"TABLE821", "GRZRNL", Kind::Fixed, "Gradilišta - Evidencija radnih naloga"},
    {"TABLE822", "GRPRNLM", Kind::Fixed, "Gradilišta - Evidencija materijala"},
    {"TABLE823", "GRPRNLR", Kind::Fixed, "Gradilišta - Evidencija rada"},
    {"TABLE824", "GRPRNLO", Kind::Fixed, "Gradilišta - Evidencija ostalih troškova"},
    {"TABLE825", "GRPRNLP", Kind::Fixed, "Gradilišta - Evidencija povrata"},
    {"TABLE831", "VAGADVAG", Kind::Fixed, "Vaga - Evidencija vaga"},
    {"TABLE832", "VAGADODV", Kind::PerYear, "Vaga - Evidencija odvaga"},
    {"TABLE833", "VAGAZOBR", Kind::PerYear, "Vaga - Evidencija zaglavlje obračuna"},
    {"TABLE834", "VAGAPOBR", Kind::PerYear, "Vaga - Evidencija pozicija obračuna"},
    {"TABLE835", "VAGADCIJ", Kind::Fixed, "Vaga - Evidencija cjenika obračuan otkupa"},
    {"TABLE836", "VAGADIST", Kind::Fixed, "Vaga - Evidencija mjesta istovara otkupa"},
    {"TABLE837", "VAGADART", Kind::Fixed, "Vaga - Evidencija roba"},
    {"TABLE838", "VAGAZOBS", Kind::PerYear, "Vaga - Evidencija zaglavlje obračuna sušenje"},
    {"TABLE839", "VAGAPOBS", Kind::PerYear, "Vaga - Evidencija pozicija obračuna sušenja"},
    {"TABLE841", "RMOBROPD", Kind::Fixed,
     "Izjava o otpremi ili prijevozu dobara u drugu državu članicu"},
    {"TABLE851", "JOPPDTPIZ", Kind::Fixed, "JOPPD - oznake stjecatelja primitka"},
    {"TABLE852", "JOPPDTSPO", Kind::Fixed, "JOPPD - oznake stjecatelja/osiguranika"},
    {"TABLE853", "JOPPDTPOD", Kind::Fixed, "JOPPD - oznake primitka"},
    {"TABLE854", "JOPPDTNPR", Kind::Fixed, "JOPPD - oznake neoporezivih primitaka"},
    {"TABLE855", "JOPPDTNIO", Kind::Fixed, "JOPPD - oznake načina isplate"},
    {"TABLE857", "JOPPDZOBR", Kind::PerYear, "JOPPD obrazac - zaglavlje"},
    {"TABLE858", "JOPPDPOBR", Kind::PerYear, "JOPPD obrazac - pozicije"},
    {"TABLE861", "PRZZRNL", Kind::PerYear, "Proizvodnja - Evidencija radnih naloga"},
    {"TABLE862", "PRZPRNLS", Kind::PerYear, "Proizvodnja - Evidencija radnih naloga (S)"},
    {"TABLE863", "PRZPRNLP", Kind::PerYear, "Proizvodnja - Evidencija radnih naloga (P)"},
    {"TABLE871", "KNTNAR", Kind::PerYear, "Knjiga narudžbi - narudžbe"},
    {"TABLE872", "KNTDOK", Kind::PerYear, "Knjiga narudžbi - dokumenti"},
    {"TABLE873", "KNTPLA", Kind::PerYear, "Knjiga narudžbi - placanja"},
    {"TABLE881", "OPZZ", Kind::PerYear, "Obrazac OPZ-STAT"},
    {"TABLE882", "OPZP", Kind::PerYear, "Obrazac OPZ-STAT"},
    {"TABLE883", "FZVK", Kind::PerYear, "Višestruke kompenzacije - zaglavlje"},
    {"TABLE884", "FPVK", Kind::PerYear, "Višestruke kompenzacije - pozicije"},
    {"TABLE891", "INODOHZ", Kind::PerYear, "INO-DOH obrazac - zaglavlje"},
    {"TABLE892", "INODOHP", Kind::PerYear, "INO-DOH obrazac - pozicije"},
    {"TABLE893", "INODOHMOZ", Kind::PerYear, "INO-DOH obracuni - zaglavlje"},
    {"TABLE894", "INODOHMOP", Kind::PerYear, "INO-DOH obracuni - pozicije"},
    {"TABLE921", "EOSR", Kind::PerYear, "Obrazac SR"},
    {"TABLE931", "PPPI", Kind::PerYear, "Obrazac P-PPI"},
    {"TABLE932", "ODTOBRR1", Kind::Fixed, "Obrazac R1 - Potvrda o plaći"},
    {"TABLE933", "ODTOBRRAD1G", Kind::Fixed,
     "Obrazac RAD-1G - godišnji izvještaj o zaposlenima i isplaćenoj plaći"},
    {"TABLE934", "ODTOBRMPP1", Kind::Fixed, "Obrazac MPP-1"},
    {"TABLE951", "GDPRVOP", Kind::Fixed, "GDPR - Voditelj osobnih podataka"},
    {"TABLE952", "GDPRDPO", Kind::Fixed, "GDPR - Službenik za zaštitu osobnih podataka (DPO)"},
    {"Table953", "GDPRIZV", Kind::Fixed, "GDPR - Evidencija izvršitelja"},
    {"Table954", "GDPRISP", Kind::Fixed, "GDPR - Evidencija ispitanika"},
    {"Table955", "GDPRAOOP", Kind::Fixed, "GDPR - Evidencija aktivnosti obrade osobnih podataka"},
    {"Table956", "GDPRKOOP", Kind::Fixed, "GDPR - Šifrarnik kategorija obrada osobnih podataka"},
};

const QString kDatabase = u"VORAK"_s;
const QString kDailyPosCode = u"TABLE245"_s;
const QString kNoEarlierYears = u"TABLE206"_s;

std::unique_ptr<core::Recordset> emptyCatalogue()
{
    auto set = std::make_unique<core::Recordset>();
    set->appendField(u"TMP_SIFTAB"_s, Text, 20);
    set->appendField(u"TMP_NAZTAB"_s, Text, 20);
    set->appendField(u"TMP_OPITAB"_s, Text, 255);
    set->appendField(u"TMP_DBATAB"_s, Text, 20);
    set->appendField(u"TMP_RNOTAB"_s, Single);
    set->appendField(u"TMP_CHKTAB"_s, SmallInt);
    set->appendField(u"TMP_STRTAB"_s, SmallInt);
    set->appendField(u"TMP_SELTAB"_s, SmallInt);
    set->appendField(u"TMP_NAPTAB"_s, Text, 20);
    set->openInMemory();
    return set;
}

} // namespace

bool AddCatalogueRow(core::Recordset &catalogue, const QString &code, const QString &name,
                     const QString &description, const QString &database, float rows, int check,
                     int structure, int select)
{
    if (!catalogue.addNew())
        return false;
    const bool filled =
        catalogue.setValue(u"TMP_SIFTAB"_s, code) && catalogue.setValue(u"TMP_NAZTAB"_s, name) &&
        catalogue.setValue(u"TMP_OPITAB"_s, description) &&
        catalogue.setValue(u"TMP_DBATAB"_s, database) &&
        catalogue.setValue(u"TMP_RNOTAB"_s, rows) && catalogue.setValue(u"TMP_CHKTAB"_s, check) &&
        catalogue.setValue(u"TMP_STRTAB"_s, structure) &&
        catalogue.setValue(u"TMP_SELTAB"_s, select) &&
        catalogue.setValue(u"TMP_NAPTAB"_s, QVariant());
    if (!filled) {
        // A row that cannot be filled is left out; the build goes on.
        catalogue.cancelUpdate();
        return false;
    }
    return catalogue.update();
}

namespace {

// The database's table names in upper case, as the earlier-year rows look them up.
QSet<QString> upperCaseNames(const QStringList &tableList)
{
    QSet<QString> present;
    present.reserve(tableList.size());
    for (const auto &table : tableList)
        present.insert(table.toUpper());
    return present;
}

// AddEarlierYearCatalogueRows with the names already in a set, made once per build.
void addEarlierYearRows(core::Recordset &catalogue, const QSet<QString> &present,
                        const QString &companyGod)
{
    if (catalogue.recordCount() == 0 || present.isEmpty() || companyGod.isEmpty())
        return;
    const QString code = catalogue.text(u"TMP_SIFTAB"_s);
    const QString name = catalogue.text(u"TMP_NAZTAB"_s);
    const QString description = catalogue.text(u"TMP_OPITAB"_s);
    const qsizetype at = name.indexOf(companyGod);
    if (at < 0)
        return;
    const QString base = name.left(at);
    bool ok = false;
    const int year = name.mid(at, 4).toInt(&ok);
    if (!ok)
        return;
    for (int n = 1; year - n > 0; ++n) {
        const QString earlier = base + QString::number(year - n);
        if (!present.contains(earlier.toUpper()))
            break;
        if (!AddCatalogueRow(catalogue, code, earlier, description, kDatabase, 0, 0, 0, 1))
            break;
    }
}

} // namespace

void AddEarlierYearCatalogueRows(core::Recordset &catalogue, const QStringList &tableList,
                                 const QString &companyGod)
{
    if (catalogue.recordCount() == 0 || tableList.isEmpty() || companyGod.isEmpty())
        return;
    addEarlierYearRows(catalogue, upperCaseNames(tableList), companyGod);
}

std::unique_ptr<core::Recordset> BuildTableCatalogue(int mode, core::SyLibClsDataBase &db,
                                                     const core::FkonSettings &company)
{
    QStringList tableList;
    if (mode == 2 && db.isOpen()) {
        QSqlError error;
        if (!db.dialect().tableNames(db.Connection(), &tableList, &error))
            tableList.clear(); // an unreadable catalog adds no earlier-year rows
    }
    const QSet<QString> present = upperCaseNames(tableList);

    auto catalogue = emptyCatalogue();
    const QString year = company.CompanyGod.trimmed();
    const QString previousYear = QString::number(year.toInt() - 1);
    const QString suffix = core::GetFkonSuffix(QString(), company);

    for (const Entry &entry : kEntries) {
        const QString code = QString::fromLatin1(entry.code);
        const QString base = QString::fromLatin1(entry.base);
        const QString description = QString::fromUtf8(entry.description);
        const int select = code == kDailyPosCode ? 0 : 1;
        switch (entry.kind) {
        case Kind::Fixed:
            AddCatalogueRow(*catalogue, code, base, description, kDatabase, 0, 0, 0, select);
            break;
        case Kind::PerYear:
            if (AddCatalogueRow(*catalogue, code, base + year, description, kDatabase, 0, 0, 0,
                                select) &&
                code != kNoEarlierYears)
                addEarlierYearRows(*catalogue, present, year);
            break;
        case Kind::PreviousYear:
            AddCatalogueRow(*catalogue, code, base + previousYear, description, kDatabase, 0, 0, 0,
                            select);
            break;
        case Kind::FkonSuffix:
            if (!suffix.isEmpty())
                AddCatalogueRow(*catalogue, code, base + suffix, description + u'(' + suffix + u')',
                                kDatabase, 0, 0, 0, select);
            break;
        }
    }
    catalogue->moveFirst();
    return catalogue;
}

CatalogueWalkResult WalkTableCatalogue(core::SyLibClsDataBase &db, core::Recordset &catalogue,
                                       TableRunSettings settings,
                                       const std::function<void(int done, int count)> &progress)
{
    // The walk must have its tables whatever the company's check says; the forced value
    // lives in this copy only, so the caller's setting is back as it was afterwards.
    settings.ScfgChecktableexist = 1;

    CatalogueWalkResult result;
    const auto &registry = TableRegistry::instance();
    core::TransactionGuard transaction(db.Connection());
    const int count = catalogue.recordCount();
    int done = 0;
    for (bool more = catalogue.moveFirst() && !catalogue.isEOF(); more;
         more = catalogue.moveNext() && !catalogue.isEOF()) {
        const QString code = catalogue.text(u"TMP_SIFTAB"_s);
        const QString name = catalogue.text(u"TMP_NAZTAB"_s);
        if (progress)
            progress(++done, count);
        if (code == kDailyPosCode)
            continue;
        if (!registry.byCode(code)) {
            if (!result.unregisteredCodes.contains(code))
                result.unregisteredCodes << code;
            result.allUsable = false;
            continue;
        }
        if (!TableByCode(db, code, name, settings)) {
            result.failedTables << name;
            result.allUsable = false;
        }
    }
    if (!transaction.commit())
        result.allUsable = false;
    catalogue.moveFirst();
    return result;
}

} // namespace zorvu::schema
