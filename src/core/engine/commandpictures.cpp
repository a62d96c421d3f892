/*
 * Maps command names of the menus, toolbar, status panels and menu panel to icon theme names. The
 * pairs stand in a constant array, which pictures() turns into a hash on first use; both public
 * functions look up there and return only a name, so loading the picture is left to the caller.
 * Menu panel nodes share the same table under keys made of "panel" and a number.
 */
#include "commandpictures.h"

#include <QHash>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the table. It holds plain pointers to literals, so the array can be constexpr and no
// QString is built until the first lookup.
struct CommandPicture
{
    // Must equal the command's name letter for letter, as the lookup is case-sensitive: the table
    // has both "_datumObracunaNaloga" and "_DatumObracunaNaloga" endings, under different menus,
    // and a changed capital would lose the picture.
    const char16_t *command;
    // An icon name without path or extension. Several commands may carry the same one, so it
    // cannot be used to get back to the command.
    const char16_t *icon;
};

// Commands that share a meaning share a picture: every master-data register one, every
// print one. Names the theme has only as a symbolic picture are found through it.
// clang-format off
constexpr CommandPicture kPictures[] = {
    // "&Firma"
    {u"mnuFirma_Izbor", u"folder-open"},
    {u"mnuFirma_Nova", u"document-new"},
    {u"mnuFirma_PoslovnaGodina", u"x-office-calendar"},
    {u"mnuFirma_PoslovnaGodina_PromjenaGodine", u"go-jump"},
    {u"mnuFirma_PoslovnaGodina_PromjenaRazdoblja", u"appointment-new"},
    {u"mnuFirma_Baza", u"drive-harddisk"},
    {u"mnuFirma_Baza_Structure", u"document-properties"},
    {u"mnuFirma_Baza_Compact", u"package-x-generic"},
    {u"mnuFirma_Baza_Query", u"utilities-terminal"},
    {u"mnuFirma_Baza_Query_Query", u"utilities-terminal"},
    {u"mnuFirma_Baza_Query_ExportYear", u"document-save-as"},
    {u"mnuFirma_Baza_Backup", u"document-save"},
    {u"mnuFirma_Baza_Restore", u"document-revert"},
    {u"mnuFirma_Izlaz", u"application-exit"},
    // "&Matični podaci"
    {u"mnuMaticniPodaci_Zaposlenici", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Vozila", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Relacije", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Zemlje", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Ptt", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Valute", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Blagajne", u"x-office-address-book"},
    {u"mnuMaticniPodaci_UplateIsplate", u"x-office-address-book"},
    {u"mnuMaticniPodaci_KontniPlan", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Partneri", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Opcine", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Tekstovi", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Putovanja", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Korisnici", u"x-office-address-book"},
    {u"mnuMaticniPodaci_Firma", u"x-office-address-book"},
    // "&Putni nalozi", "&Locco vožnja"
    {u"mnuPutniNalozi_EvidencijaPutnihNaloga", u"x-office-document"},
    {u"mnuPutniNalozi_IspisPutnihNaloga", u"printer"},
    {u"mnuPutniNalozi_IspisKnjigePutnihNaloga_DatumKreiranjaNaloga", u"printer"},
    {u"mnuPutniNalozi_IspisKnjigePutnihNaloga_datumObracunaNaloga", u"printer"},
    {u"mnuPutniNalozi_IspisKnjigePutnihNaloga_DatumIsplateNaloga", u"printer"},
    {u"mnuPutniNalozi_IspisOsobaPutnihNaloga_DatumKreiranjaNaloga", u"printer"},
    {u"mnuPutniNalozi_IspisOsobaPutnihNaloga_DatumObracunaNaloga", u"printer"},
    {u"mnuPutniNalozi_IspisOsobaPutnihNaloga_DatumIsplateNaloga", u"printer"},
    {u"mnuPutniNalozi_IspisDnevnicaPoOsobama", u"printer"},
    {u"mnuLoccoVoznja_EvidencijaLoccoVoznje", u"x-office-document"},
    {u"mnuLoccoVoznja_IspisObracunaLoccoVoznje", u"printer"},
    // "&Blagajna"
    {u"mnuBlagajna_EvidencijaUplatnicaIsplatnica", u"x-office-spreadsheet"},
    {u"mnuBlagajna_IspisBlagajnickogIzvjestaja", u"printer"},
    {u"mnuBlagajna_MaticniPodaciBlagajne", u"x-office-address-book"},
    {u"mnuBlagajna_MaticniPodaciUplateIsplate", u"x-office-address-book"},
    // "&Obrazac JOPPD"
    {u"mnuObrazacJOPPD_ObrazacJOPPD", u"printer"},
    {u"mnuObrazacJOPPD_RekapitulacijaJOPPD", u"printer"},
    {u"mnuObrazacJOPPD_JOPPDTPIZ", u"x-office-address-book"},
    {u"mnuObrazacJOPPD_JOPPDTSPO", u"x-office-address-book"},
    {u"mnuObrazacJOPPD_JOPPDTPOD", u"x-office-address-book"},
    {u"mnuObrazacJOPPD_JOPPDTNPR", u"x-office-address-book"},
    {u"mnuObrazacJOPPD_JOPPDTNIO", u"x-office-address-book"},
    {u"mnuObrazacJOPPD_UpdateSif", u"system-run"},
    // "&Alati"
    {u"mnuAlati_KorPostavke", u"preferences-system"},
    {u"mnuAlati_SysPostavke", u"preferences-system"},
    {u"mnuAlati_ChangePassword", u"dialog-password"},
    {u"mnuAlati_ProvjeraTabela", u"system-search"},
    {u"mnuAlati_ProvjeraPodataka", u"tools-check-spelling"},
    // "&Prozori"
    {u"mnuProzori_vodoravno", u"object-flip-vertical"},
    {u"mnuProzori_vertikalno", u"object-flip-horizontal"},
    {u"mnuProzori_kaskadno", u"window-new"},
    {u"mnuProzori_zatvori", u"window-close"},
    {u"mnuProzori_lista", u"emblem-documents"},
    // "&Pomoć"
    {u"mnuPomoc_Sadrzaj", u"help-contents"},
    {u"mnuPomoc_Indeks", u"help-faq"},
    {u"mnuPomoc_Rokovnik", u"task-due"},
    {u"mnuPomoc_Kalendar", u"x-office-calendar"},
    {u"mnuPomoc_History", u"text-x-generic"},
    {u"mnuPomoc_SupportTeamViewer", u"preferences-desktop-remote-desktop"},
    {u"mnuPomoc_SupportAnyDesk", u"preferences-desktop-remote-desktop"},
    {u"mnuPomoc_RepairAccessDatabase", u"drive-harddisk"},
    {u"mnuPomoc_CheckForUpdate", u"software-update-available"},
    {u"mnuPomoc_Oprogramu", u"help-about"},
    // The toolbar.
    {u"Tb32Firma", u"folder-open"},
    {u"Tb32TranPn", u"x-office-document"},
    {u"Tb32Backup", u"document-save"},
    {u"Tb32Kalkulator", u"accessories-calculator"},
    {u"Tb32Pomoc", u"help-browser"},
    {u"Tb32Izlaz", u"application-exit"},
    // The status panels.
    {u"nf", u"folder-documents"},
    {u"tg", u"x-office-calendar"},
    {u"rk", u"appointment-soon"},
    {u"us", u"avatar-default"},
    // The menu panel's node pictures.
    {u"panel1", u"folder"},
    {u"panel2", u"x-office-address-book"},
    {u"panel4", u"printer"},
    {u"panel5", u"x-office-document"},
};
// clang-format on

const QHash<QString, QString> &pictures()
{
    // Filled once, at the first call, and only read afterwards; C++ makes the initialisation of a
    // local static safe when several threads arrive together. Later calls cost one hash lookup
    // instead of a walk through the array.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // The array needs no order, but a command should stand in it once: insert replaces the
        // value of an existing key, so of two rows with the same command the later one would win
        // without notice.
        for (const CommandPicture &p : kPictures)
            t.insert(QString::fromUtf16(p.command), QString::fromUtf16(p.icon));
        return t;
    }();
    return table;
}

} // namespace

// Gives an empty string for a command without a row, so a caller can tell that there is no picture
// by isEmpty(). A new command gets its picture by a new row in kPictures, with no change here.
QString commandIconName(const QString &command)
{
    return pictures().value(command);
}

QString panelNodeIconName(int picture)
{
    // Picture 2 becomes "panel2" and gives "x-office-address-book". The numbers have gaps: 3
    // becomes "panel3", which has no row, and so gives an empty name, as do 0 and negative
    // numbers. The prefix must stay the same as in the table's keys.
    return commandIconName(u"panel"_s + QString::number(picture));
}

} // namespace zorvu::core
