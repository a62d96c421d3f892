#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/inifile.h>
#include <core/engine/workstationoptions.h>
#include <core/forms/mainzorvu.h>
#include <core/forms/sy_menu_zorvu.h>

#include <support/testsupport.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace zorvu::core {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// EntryCall; in the unnamed namespace below it would not be found that way. With it a failed
// comparison prints the call as text instead of raw bytes.
inline void PrintTo(const EntryCall &call, std::ostream *os)
{
    *os << call.text().toStdString();
}
} // namespace zorvu::core

namespace {

// Records every call of the named entries while it lives.
class EntryRecorder
{
public:
    // Registers one handler per name. The handlers keep a pointer to this recorder, so it must
    // stay at the address where it was built; moving it would leave them writing into the old
    // object.
    explicit EntryRecorder(const QStringList &names)
    {
        for (const QString &name : names)
            m_entries.push_back(
                std::make_unique<ScopedEntry>(name, [this, name](const QVariantList &arguments) {
                    // Name and arguments are kept together, so one comparison with an EntryCall
                    // checks both which entry ran and what it was given.
                    calls.push_back({name, arguments});
                }));
    }
    // Calls in the order they came in; tests that run several cases clear it between them.
    // Declared before m_entries, so it is destroyed after the handlers that write to it.
    std::vector<EntryCall> calls;

private:
    // Owns the registrations: destroying the recorder takes its names out of the registry again,
    // which disables the commands that depend on them.
    std::vector<std::unique_ptr<ScopedEntry>> m_entries;
};

// Sets the company's fields directly and opens no database connection, so the company panel keeps
// its question marks even after this. A window that already exists needs RefreshCompanyState()
// afterwards.
void openCompany(AppServices &services)
{
    SyLibClsCompany &c = *services.CurrentCompany;
    c.CompanyNaz = u"Acme d.o.o."_s;
    c.CompanyGod = u"2024"_s;
    // Two date ranges are set: the whole business year, shown in panel "tg", and the posting
    // period within it, here March, shown in panel "rk". They differ so that a mix-up of the two
    // would show.
    c.CompanyGodROd = u"01.01.2024"_s;
    c.CompanyGodRDo = u"31.12.2024"_s;
    c.CompanyROd = u"01.03.2024"_s;
    c.CompanyRDo = u"31.03.2024"_s;
}

// Searches the whole object tree below the window by object name. The result is null for an
// unknown name and also for an item that has not been made yet, which the tests of late items rely
// on.
QAction *action(const mainzorvu &window, const QString &name)
{
    return window.findChild<QAction *>(name);
}

// Walks the items depth first, collapsed branches included, and compares the key stored under
// Qt::UserRole in column 0. Returns null if no node has the key. The pointer is good only until
// the panel switches groups, since that replaces the tree.
QTreeWidgetItem *nodeByKey(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    }
    return nullptr;
}

// Plays a full double click on an item, which must not be null and must belong to a tree that is
// laid out. The events are delivered synchronously, so the calls they cause are already recorded
// on return.
void doubleClick(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Scrolling comes first because the item's rectangle is taken in viewport coordinates; for an
    // item out of view the centre would lie outside the visible part.
    tree->scrollToItem(item);
    const QPointF at = tree->visualItemRect(item).center();
    const QPointF global = tree->viewport()->mapToGlobal(at);
    // The order a real double click produces: press, release, double click, release. The second
    // press arrives as the double-click event itself.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The held buttons describe the state after the event, so a release reports none, although
        // the button that caused it is still the left one.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        // Item views take mouse events on their viewport, not on the tree widget itself.
        // sendEvent() does not take ownership, so the event may live on the stack.
        QApplication::sendEvent(tree->viewport(), &event);
    }
}

// The menu bar as the users know it: control name, caption, shortcut.
struct MenuLine
{
    // The caption holds the & of the mnemonic and is compared with it. An empty shortcut means
    // that a command must have none; for submenus the shortcut is not compared.
    const char16_t *name, *caption, *shortcut;
};
// Rows are looked up by name, so their order here is not checked; the order of the top-level menus
// has its own check in the test below. An item is covered once it has a row.
const MenuLine kMenuBar[] = {
    {u"mnuFirma", u"&Firma", u""},
    {u"mnuFirma_Izbor", u"&Izbor firme...", u"Ctrl+I"},
    {u"mnuFirma_Nova", u"&Nova firma...", u"Ctrl+N"},
    {u"mnuFirma_PoslovnaGodina", u"&Poslovna godina", u""},
    {u"mnuFirma_PoslovnaGodina_PromjenaGodine", u"&Promjena poslovne godine", u""},
    {u"mnuFirma_PoslovnaGodina_PromjenaRazdoblja", u"&Promjena razdoblja knjiženja", u""},
    {u"mnuFirma_Baza", u"&Baza podataka", u""},
    {u"mnuFirma_Baza_Structure", u"&Struktura baze (structure)", u""},
    {u"mnuFirma_Baza_Compact", u"&Sažimanje baze (compact)", u""},
    {u"mnuFirma_Baza_Query", u"&SQL upiti (query)", u""},
    {u"mnuFirma_Baza_Query_Query", u"SQL upiti (query)", u""},
    {u"mnuFirma_Baza_Query_ExportYear", u"Izdvajanje podataka poslovne godine u novu bazu podataka",
     u""},
    {u"mnuFirma_Baza_Backup", u"&Sigurnosna kopija (backup)", u""},
    {u"mnuFirma_Baza_Restore", u"&Vraćanje kopije (restore)", u""},
    {u"mnuFirma_Izlaz", u"I&zlaz", u"Ctrl+Z"},
    {u"mnuMaticniPodaci", u"&Matični podaci", u""},
    {u"mnuMaticniPodaci_Zaposlenici", u"Zaposlenici", u""},
    {u"mnuMaticniPodaci_Vozila", u"Vozila", u""},
    {u"mnuMaticniPodaci_Relacije", u"Relacije", u""},
    {u"mnuMaticniPodaci_Zemlje", u"Zemlje", u""},
    {u"mnuMaticniPodaci_Ptt", u"Naselja/Mjesta", u""},
    {u"mnuMaticniPodaci_Valute", u"Valute/Tečaj", u""},
    {u"mnuMaticniPodaci_Blagajne", u"Blagajne", u""},
    {u"mnuMaticniPodaci_UplateIsplate", u"Uplate/Isplate", u""},
    {u"mnuMaticniPodaci_KontniPlan", u"Kontni plan", u""},
    {u"mnuMaticniPodaci_Partneri", u"Partneri", u""},
    {u"mnuMaticniPodaci_Opcine", u"Općine", u""},
    {u"mnuMaticniPodaci_Tekstovi", u"Tekstovi", u""},
    {u"mnuMaticniPodaci_Putovanja", u"Putovanja", u""},
    {u"mnuMaticniPodaci_Korisnici", u"Korisnici", u""},
    {u"mnuMaticniPodaci_Firma", u"Podaci o firmi", u""},
    {u"mnuPutniNalozi", u"&Putni nalozi", u""},
    {u"mnuPutniNalozi_EvidencijaPutnihNaloga", u"Evidencija putnih naloga", u""},
    {u"mnuPutniNalozi_IspisPutnihNaloga", u"Ispis putnih naloga", u""},
    {u"mnuPutniNalozi_IspisKnjigePutnihNaloga_DatumKreiranjaNaloga",
     u"Ispis knjige putnih naloga - po datumu kreiranja", u""},
    {u"mnuPutniNalozi_IspisKnjigePutnihNaloga_datumObracunaNaloga",
     u"Ispis knjige putnih naloga - po datumu obračuna", u""},
    {u"mnuPutniNalozi_IspisKnjigePutnihNaloga_DatumIsplateNaloga",
     u"Ispis knjige putnih naloga - po datumu isplate", u""},
    {u"mnuPutniNalozi_IspisOsobaPutnihNaloga_DatumKreiranjaNaloga",
     u"Ispis putnih naloga po osobama - po datumu kreiranja", u""},
    {u"mnuPutniNalozi_IspisOsobaPutnihNaloga_DatumObracunaNaloga",
     u"Ispis putnih naloga po osobama - po datumu obračuna", u""},
    {u"mnuPutniNalozi_IspisOsobaPutnihNaloga_DatumIsplateNaloga",
     u"Ispis putnih naloga po osobama - po datumu isplate", u""},
    {u"mnuPutniNalozi_IspisDnevnicaPoOsobama",
     u"Ispis dnevnica, putnih i ostalih troškova po osobama", u""},
    {u"mnuLoccoVoznja", u"&Locco vožnja", u""},
    {u"mnuLoccoVoznja_EvidencijaLoccoVoznje", u"Evidencija locco vožnje", u""},
    {u"mnuLoccoVoznja_IspisObracunaLoccoVoznje", u"Ispis obračuna locco vožnje", u""},
    {u"mnuBlagajna", u"&Blagajna", u""},
    {u"mnuBlagajna_EvidencijaUplatnicaIsplatnica", u"Evidencija uplatnica/isplatnica", u""},
    {u"mnuBlagajna_IspisBlagajnickogIzvjestaja", u"Ispis blagajničkog izvještaja", u""},
    {u"mnuBlagajna_MaticniPodaciBlagajne", u"Matični podaci - Blagajne", u""},
    {u"mnuBlagajna_MaticniPodaciUplateIsplate", u"Matični podaci - Uplate/Isplate", u""},
    {u"mnuObrazacJOPPD", u"&Obrazac JOPPD", u""},
    {u"mnuObrazacJOPPD_ObrazacJOPPD", u"&Evidencija obrazaca", u""},
    {u"mnuObrazacJOPPD_RekapitulacijaJOPPD", u"&Ispis rekapitulacije", u""},
    {u"mnuObrazacJOPPD_JOPPDTPIZ", u"&Podnositelji izvješća", u""},
    {u"mnuObrazacJOPPD_JOPPDTSPO", u"&Stjecatelji primitaka/osiguranici", u""},
    {u"mnuObrazacJOPPD_JOPPDTPOD", u"&Primici/obveze doprinosa", u""},
    {u"mnuObrazacJOPPD_JOPPDTNPR", u"&Neoporezivi primici/primici koji se ne smatraju dohotkom",
     u""},
    {u"mnuObrazacJOPPD_JOPPDTNIO", u"&Načini isplate/izvršenja obveze", u""},
    {u"mnuObrazacJOPPD_UpdateSif", u"&Obnova šifrarnika 01.01.2021", u""},
    {u"mnuAlati", u"&Alati", u""},
    {u"mnuAlati_KorPostavke", u"&Korisničke postavke...", u"Ctrl+O"},
    {u"mnuAlati_SysPostavke", u"&Sistemske postavke...", u""},
    {u"mnuAlati_ChangePassword", u"&Promjena lozinke korisnika...", u""},
    {u"mnuAlati_ProvjeraTabela", u"Provjera tabela baze podataka", u""},
    {u"mnuAlati_ProvjeraPodataka", u"&Provjera podataka...", u""},
    {u"mnuProzori", u"&Prozori", u""},
    {u"mnuProzori_vodoravno", u"Posloži vodoravno", u""},
    {u"mnuProzori_vertikalno", u"Posloži verikalno", u""},
    {u"mnuProzori_kaskadno", u"Posloži kaskadno", u""},
    {u"mnuProzori_zatvori", u"Zatvori trenutni prozor", u""},
    {u"mnuProzori_lista", u"Lista prozora", u""},
    {u"mnuPomoc", u"&Pomoć", u""},
    {u"mnuPomoc_Sadrzaj", u"&Sadržaj", u"Ctrl+S"},
    {u"mnuPomoc_Indeks", u"&Indeks", u""},
    {u"mnuPomoc_Rokovnik", u"&Rokovnik", u""},
    {u"mnuPomoc_Kalendar", u"&Kalendar", u""},
    {u"mnuPomoc_History", u"&Povijest", u""},
    {u"mnuPomoc_SupportTeamViewer", u"&Podrška (TeamViewer)", u""},
    {u"mnuPomoc_SupportAnyDesk", u"&Podrška (AnyDesk)", u""},
    {u"mnuPomoc_RepairAccessDatabase", u"Obnova (repair) access baze", u""},
    {u"mnuPomoc_CheckForUpdate", u"&Provjera novije verzije programa", u""},
    {u"mnuPomoc_Oprogramu", u"&O programu...", u""},
};

// Runs on a window whose items are made with it, so all names can be found without showing it.
TEST(MainMenu, every_command_has_its_caption_and_shortcut)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    for (const MenuLine &line : kMenuBar) {
        const QString name = QString::fromUtf16(line.name);
        SCOPED_TRACE(name.toStdString());
        // Menus are tried first because the action of a menu on the bar carries the same object
        // name, as the check of the bar's order shows. A row that is no menu must then be a plain
        // action.
        if (const QMenu *menu = window.findChild<QMenu *>(name)) {
            EXPECT_EQ(menu->title(), QString::fromUtf16(line.caption));
            continue;
        }
        const QAction *item = action(window, name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf16(line.caption));
        // PortableText gives "Ctrl+I" on all platforms; the native form can differ by system and
        // would not match the table.
        EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText),
                  QString::fromUtf16(line.shortcut));
    }
    // Top-level menus in their order on the bar.
    QStringList bar;
    for (const QAction *a : window.menuBar()->actions())
        bar << a->objectName();
    EXPECT_EQ(bar, (QStringList{u"mnuFirma"_s, u"mnuMaticniPodaci"_s, u"mnuPutniNalozi"_s,
                                u"mnuLoccoVoznja"_s, u"mnuBlagajna"_s, u"mnuObrazacJOPPD"_s,
                                u"mnuAlati"_s, u"mnuProzori"_s, u"mnuPomoc"_s}));
}

// Runs each command with a given print layout setting and expects exactly one call, with the right
// name and arguments.
TEST(MainMenu, commands_call_their_entries_with_the_arguments)
{
    const struct
    {
        const char16_t *command;
        // Value for DcfgPnObrazac, which picks the entry of the travel order print: 2 leads to
        // pn_i_pn_obr2, while 1 and 0 both lead to pn_i_pn_obr1. In the other rows it is simply 0.
        int pnObrazac;
        EntryCall expected;
    } cases[] = {
        {u"mnuPutniNalozi_IspisKnjigePutnihNaloga_datumObracunaNaloga",
         0,
         {u"pn_i_pnk.Form_Init"_s, {2}}},
        {u"mnuPutniNalozi_IspisOsobaPutnihNaloga_DatumIsplateNaloga",
         0,
         {u"pn_i_pno.Form_Init"_s, {3}}},
        {u"mnuPutniNalozi_IspisPutnihNaloga",
         2,
         {u"pn_i_pn_obr2.Form_Init"_s, {0, 0, 0, 0, 0, 0, 0, QString()}}},
        {u"mnuPutniNalozi_IspisPutnihNaloga",
         1,
         {u"pn_i_pn_obr1.Form_Init"_s, {0, 0, 0, 0, 0, 0, 0, QString()}}},
        {u"mnuPutniNalozi_IspisPutnihNaloga",
         0,
         {u"pn_i_pn_obr1.Form_Init"_s, {0, 0, 0, 0, 0, 0, 0, QString()}}},
        {u"mnuFirma_Baza_Structure", 0, {u"sy_dbstr.Form_Init"_s, {1, QVariant()}}},
        {u"mnuPomoc_Kalendar", 0, {u"sy_kalendar.Form_Init"_s, {0}}},
        {u"mnuLoccoVoznja_IspisObracunaLoccoVoznje", 0, {u"locc_i_olv.Form_Init"_s, {}}},
        {u"Tb32TranPn", 0, {u"pn_e_pn0.Form_Init"_s, {}}},
        {u"Tb32Backup", 0, {u"sy_dbbck.Form_Init"_s, {}}},
    };
    zorvu::test::TestServices t;
    mainzorvu window;
    // Both print layouts are registered together, so a command that picked the wrong one would be
    // recorded and fail the comparison instead of merely being disabled.
    EntryRecorder recorder(
        {u"pn_i_pnk.Form_Init"_s, u"pn_i_pno.Form_Init"_s, u"pn_i_pn_obr1.Form_Init"_s,
         u"pn_i_pn_obr2.Form_Init"_s, u"sy_dbstr.Form_Init"_s, u"sy_kalendar.Form_Init"_s,
         u"locc_i_olv.Form_Init"_s, u"pn_e_pn0.Form_Init"_s, u"sy_dbbck.Form_Init"_s});
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.command);
        SCOPED_TRACE(name.toStdString() + " DcfgPnObrazac " + std::to_string(c.pnObrazac));
        // The setting has to be written before the refresh, because the refresh is what makes the
        // command choose its entry anew.
        t.services().settings.DcfgPnObrazac = std::int16_t(c.pnObrazac);
        window.RefreshCompanyState();
        recorder.calls.clear();
        QAction *item = action(window, name);
        ASSERT_NE(item, nullptr);
        // trigger() does nothing on a disabled action. This check tells an entry that is not
        // offered from a command that makes the wrong call.
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_EQ(recorder.calls, std::vector<EntryCall>{c.expected});
    }
}

// Follows one command through the life of its entry: disabled with the entry's name in its
// tooltip, enabled while a recorder holds the entry, disabled again afterwards. The same QAction
// objects serve throughout.
TEST(MainMenu, unbuilt_command_is_disabled_and_names_its_entry_until_registered)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    QAction *zaposlenici = action(window, u"mnuMaticniPodaci_Zaposlenici"_s);
    QAction *print = action(window, u"mnuPutniNalozi_IspisPutnihNaloga"_s);
    EXPECT_FALSE(zaposlenici->isEnabled());
    EXPECT_TRUE(zaposlenici->toolTip().contains(u"mp_e_zap0.Form_Init"_s));
    {
        // Only the first print layout is registered here, which is what makes the step with layout
        // 2 below possible. The commands become enabled without a call to RefreshCompanyState().
        EntryRecorder recorder({u"mp_e_zap0.Form_Init"_s, u"pn_i_pn_obr1.Form_Init"_s});
        EXPECT_TRUE(zaposlenici->isEnabled());
        zaposlenici->trigger();
        EXPECT_EQ(recorder.calls, (std::vector<EntryCall>{{u"mp_e_zap0.Form_Init"_s, {}}}));

        // Layout 2 is asked for and not built: the print is not offered.
        EXPECT_TRUE(print->isEnabled());
        // With layout 2 the print needs pn_i_pn_obr2, which has no handler in this block. The
        // refresh therefore disables it, and the tooltip spells out the call with its seven zeros
        // and the empty string as "".
        t.services().settings.DcfgPnObrazac = 2;
        window.RefreshCompanyState();
        EXPECT_FALSE(print->isEnabled());
        EXPECT_TRUE(
            print->toolTip().contains(u"pn_i_pn_obr2.Form_Init(0, 0, 0, 0, 0, 0, 0, \"\")"_s));
        print->trigger();
        // The count is still 1 from the first command, so triggering the disabled print neither
        // reached layout 2 nor fell back to layout 1.
        EXPECT_EQ(recorder.calls.size(), 1u);
    }
    // The recorder ended with the block above, and its entry went with it.
    EXPECT_FALSE(zaposlenici->isEnabled());
    // Items without a function are not offered either.
    EXPECT_FALSE(action(window, u"mnuPomoc_RepairAccessDatabase"_s)->isEnabled());
    EXPECT_FALSE(action(window, u"Tb32Pomoc"_s)->isEnabled());
}

// Every menu of the bar with its items in order: name, text, keys, whether shown and offered,
// and whether a picture is shown.
QStringList menuTree(QMainWindow &window)
{
    // One line per action, parents before their children, so two windows can be compared as plain
    // lists and a difference points to a single item.
    QStringList lines;
    // A std::function, because a lambda has no name by which to call itself. It refers to itself
    // by reference, which holds as it is first called after the initialisation is complete.
    const std::function<void(const QList<QAction *> &, const QString &)> walk =
        [&](const QList<QAction *> &actions, const QString &indent) {
            for (const QAction *a : actions) {
                // The four digits stand for visible, enabled, picture allowed in the menu, and
                // picture present. An ending of 1110 is an item that is shown and offered, and may
                // show a picture but has none.
                lines << indent + a->objectName() + u'|' + a->text() + u'|' +
                             a->shortcut().toString() + u'|' + QString::number(a->isVisible()) +
                             QString::number(a->isEnabled()) +
                             QString::number(a->isIconVisibleInMenu()) +
                             QString::number(!a->icon().isNull());
                // Submenus indent by two more spaces, so an item that moved to another level
                // changes its line even if its name and text stay the same.
                if (a->menu())
                    walk(a->menu()->actions(), indent + u"  "_s);
            }
        };
    walk(window.menuBar()->actions(), QString());
    return lines;
}

// Compares a window that makes its items at once with one that makes them after its first paint.
// Both look at the same registry, so their commands should be enabled alike.
TEST(MainMenu, items_made_after_the_first_paint_are_those_made_with_the_window)
{
    zorvu::test::TestServices t;
    const EntryRecorder recorder({u"mp_e_zap0.Form_Init"_s});
    mainzorvu whole;
    mainzorvu later(nullptr, mainzorvu::MenuItems::AfterFirstPaint);
    later.setAttribute(Qt::WA_QuitOnClose, false);
    // The bar's titles are there to be drawn; the items are not yet.
    ASSERT_NE(later.findChild<QMenu *>(u"mnuMaticniPodaci"_s), nullptr);
    EXPECT_EQ(later.findChild<QAction *>(u"mnuMaticniPodaci_Zaposlenici"_s), nullptr);
    // The bar has its full number of titles from the start, so its layout does not depend on the
    // items made later.
    EXPECT_EQ(later.menuBar()->actions().size(), whole.menuBar()->actions().size());

    later.show();
    // The paint and the making of the items need the event loop, which this macro keeps running
    // until the item is there or the time is up.
    QTRY_VERIFY(later.findChild<QAction *>(u"mnuMaticniPodaci_Zaposlenici"_s) != nullptr);
    // This window is never shown, so the menu look is applied by hand before the two trees are
    // compared.
    whole.applyMenuLook();
    EXPECT_EQ(menuTree(later), menuTree(whole));
    // Two empty trees would also be equal; the minimum size rules that out.
    EXPECT_GT(menuTree(later).size(), 100);
    // The items made later call their entries as any other.
    later.findChild<QAction *>(u"mnuMaticniPodaci_Zaposlenici"_s)->trigger();
    EXPECT_EQ(recorder.calls, (std::vector<EntryCall>{{u"mp_e_zap0.Form_Init"_s, {}}}));
}

// Covers input that arrives after show() but before the event loop has made the items, once by
// keyboard and once by mouse.
TEST(MainMenu, a_key_or_click_before_the_items_are_made_finds_them_made)
{
    zorvu::test::TestServices t;
    const EntryRecorder recorder({u"mnuFirma_Nova_Click"_s});
    // Keys and clicks that wait in the queue with the first paint are handled before the items
    // made after it: the first of them makes the items, and a key reaches its command.
    mainzorvu later(nullptr, mainzorvu::MenuItems::AfterFirstPaint);
    later.setAttribute(Qt::WA_QuitOnClose, false);
    later.show();
    // Qt matches a window's shortcuts only while that window is active, so it is activated before
    // the key is sent.
    QApplication::setActiveWindow(&later);
    // No events have been processed since show(), so the item must still be missing; otherwise the
    // key below would prove nothing.
    ASSERT_EQ(later.findChild<QAction *>(u"mnuFirma_Nova"_s), nullptr);
    // The key is delivered within this call, so the items have to be made and the shortcut found
    // before it returns.
    QTest::keyClick(&later, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(recorder.calls, (std::vector<EntryCall>{{u"mnuFirma_Nova_Click"_s, {}}}));

    // A click on a title of the bar opens its menu with its items.
    mainzorvu clicked(nullptr, mainzorvu::MenuItems::AfterFirstPaint);
    clicked.setAttribute(Qt::WA_QuitOnClose, false);
    clicked.show();
    auto *firma = clicked.findChild<QMenu *>(u"mnuFirma"_s);
    ASSERT_NE(firma, nullptr);
    ASSERT_TRUE(firma->actions().isEmpty());
    // Pressed at the centre of the title's rectangle on the bar, since titles are not widgets of
    // their own that could be clicked.
    QTest::mousePress(clicked.menuBar(), Qt::LeftButton, {},
                      clicked.menuBar()->actionGeometry(firma->menuAction()).center());
    EXPECT_NE(clicked.findChild<QAction *>(u"mnuFirma_Nova"_s), nullptr);
    EXPECT_FALSE(firma->actions().isEmpty());
    // Closes the popup that the press opened, so that it does not keep taking mouse and keyboard
    // input from what follows.
    firma->hide();
}

// Counts entriesChanged signals to show that a batch joins several registrations into one update,
// while a single change outside a batch is reported straight away.
TEST(MainMenu, entries_registered_in_a_batch_update_the_commands_once_at_its_end)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    QAction *zaposlenici = action(window, u"mnuMaticniPodaci_Zaposlenici"_s);
    int updates = 0;
    // Also declared after the counted variable, so it is destroyed first and the handler cannot
    // run on a dead reference. The registry outlives this test, so the connection would otherwise
    // stay.
    const QObject counter; // ends the connection with the test
    QObject::connect(&EntryRegistry::instance(), &EntryRegistry::entriesChanged, &counter,
                     [&updates] { ++updates; });
    // Optional, so that the recorder can be made inside one batch and destroyed inside a later
    // one. emplace() builds it in place, which keeps the pointer in its handlers valid.
    std::optional<EntryRecorder> recorder;
    {
        const EntryRegistry::Batch batch;
        recorder.emplace(QStringList{u"mp_e_zap0.Form_Init"_s, u"pn_i_pn_obr1.Form_Init"_s});
        {
            const EntryRegistry::Batch inner; // an inner batch ends with the outer one
        }
        // Two entries are registered and the inner batch has already ended, yet no signal has
        // come: the update waits for the outermost batch.
        EXPECT_EQ(updates, 0);
        EXPECT_FALSE(zaposlenici->isEnabled()); // not yet told
    }
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(zaposlenici->isEnabled());
    {
        const EntryRegistry::Batch batch;
        recorder.reset();
    }
    EXPECT_EQ(updates, 2); // two entries gone, one update
    EXPECT_FALSE(zaposlenici->isEnabled());
    {
        const EntryRegistry::Batch batch;
    }
    EXPECT_EQ(updates, 2); // nothing came or went
    // Lives to the end of the test and is destroyed before the counter, so the signal from its
    // removal still finds everything it uses.
    const ScopedEntry entry(u"mp_e_zap0.Form_Init"_s, [](const QVariantList &) {});
    EXPECT_EQ(updates, 3); // outside a batch, at once
    EXPECT_TRUE(zaposlenici->isEnabled());
}

// Takes one window from no company to an open company and back, checking menus, title and panels
// at each stage.
TEST(MainWindow, menus_and_panels_follow_the_open_company)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    // The state is read from the menu's action. QMenu::isVisible() would tell whether the menu is
    // popped up at the moment, not whether it is offered on the bar.
    const auto menuVisible = [&](const char16_t *name) {
        return window.findChild<QMenu *>(QString::fromUtf16(name))->menuAction()->isVisible();
    };
    const auto menuEnabled = [&](const char16_t *name) {
        return window.findChild<QMenu *>(QString::fromUtf16(name))->menuAction()->isEnabled();
    };
    const char16_t *companyMenus[] = {u"mnuMaticniPodaci", u"mnuPutniNalozi",  u"mnuLoccoVoznja",
                                      u"mnuBlagajna",      u"mnuObrazacJOPPD", u"mnuAlati"};
    for (const char16_t *name : companyMenus)
        EXPECT_FALSE(menuVisible(name));
    EXPECT_FALSE(menuEnabled(u"mnuFirma_PoslovnaGodina"));
    EXPECT_FALSE(menuEnabled(u"mnuFirma_Baza"));
    // These three menus do not depend on a company: a user without one still has to be able to
    // choose it, arrange windows and get help.
    EXPECT_TRUE(menuVisible(u"mnuFirma") && menuVisible(u"mnuProzori") && menuVisible(u"mnuPomoc"));
    EXPECT_TRUE(action(window, u"Tb32Firma"_s)->isEnabled());

    openCompany(t.services());
    window.RefreshCompanyState();
    for (const char16_t *name : companyMenus)
        EXPECT_TRUE(menuVisible(name));
    EXPECT_TRUE(menuEnabled(u"mnuFirma_PoslovnaGodina"));
    EXPECT_TRUE(menuEnabled(u"mnuFirma_Baza"));
    // The title contains the program version, so this text and the one at the end of the test
    // change along with it.
    EXPECT_EQ(window.windowTitle(), u"Zorvu 5.26.220 [Acme d.o.o.]"_s);
    // Built from the year and its range: 2024 with 01.01.2024 and 31.12.2024 gives
    // [2024][01.01.2024-31.12.2024].
    EXPECT_EQ(window.statusPanelText(u"tg"_s), u"[2024][01.01.2024-31.12.2024]"_s);
    EXPECT_EQ(window.statusPanelText(u"rk"_s), u"[01.03.2024-31.03.2024]"_s);
    // The company panel names the database only while its connection is open.
    EXPECT_EQ(window.statusPanelText(u"nf"_s), u"[????????????????????]"_s);

    t.services().CurrentCompany->CloseFirma();
    window.RefreshCompanyState();
    EXPECT_FALSE(menuVisible(u"mnuAlati"));
    // Without a company the brackets stay in the title, but empty.
    EXPECT_EQ(window.windowTitle(), u"Zorvu 5.26.220 []"_s);
}

// Each case gets its own services and window, so no state carries over from one click to the next.
// The company is opened before the window is built, hence no refresh.
TEST(StatusBar, panel_clicks_follow_the_company_state)
{
    const struct
    {
        bool company;
        const char16_t *panel;
        // How often the company choice must be asked for. It goes through a callback of the window
        // and not through the registry, so it is counted apart from the recorded calls.
        int choices;
        std::vector<EntryCall> calls;
    } cases[] = {
        {false, u"nf", 1, {}},
        {false, u"tg", 0, {}},
        {false, u"rk", 0, {}},
        {true, u"nf", 1, {}},
        {true, u"tg", 0, {{u"sy_godina.Form_Init"_s, {}}}},
        {true, u"rk", 0, {{u"sy_razdoblje.Form_Init"_s, {}}}},
        {true, u"us", 0, {}},
    };
    for (const auto &c : cases) {
        const QString panel = QString::fromUtf16(c.panel);
        SCOPED_TRACE(panel.toStdString() + (c.company ? " with a company" : " without a company"));
        zorvu::test::TestServices t;
        if (c.company)
            openCompany(t.services());
        mainzorvu window;
        int choices = 0;
        window.setCompanyChoiceEntry([&] { ++choices; });
        // Both entries are registered in the cases without a company too. That no call comes there
        // is therefore due to the company state and not to a missing entry.
        EntryRecorder recorder({u"sy_godina.Form_Init"_s, u"sy_razdoblje.Form_Init"_s});
        QTest::mouseClick(window.findChild<QLabel *>(panel), Qt::LeftButton);
        EXPECT_EQ(choices, c.choices);
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

// Replaces the program starter with a recording one, so no process is started and the test decides
// whether a start succeeds.
TEST(MainWindow, outside_tools_start_the_configured_command_or_say_they_are_missing)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    std::vector<std::pair<QString, QStringList>> started;
    // The starter's answer, read through a reference on each call, so changing it later also
    // affects the starter already installed.
    bool starts = true;
    window.setProgramStarter([&](const QString &program, const QStringList &arguments) {
        started.emplace_back(program, arguments);
        return starts;
    });
    const QString missing =
        u"Program \"Kalkulator\" nije dostupan na ovom računalu!\r\n"
        u"Naredbu za pokretanje upišite u datoteku Options.dat, odjeljak [PROGRAMI], ključ Kalkulator."_s;

    // Nothing is configured yet: the starter is not even asked, and the message names the file,
    // section and key to fill in.
    action(window, u"Tb32Kalkulator"_s)->trigger();
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(t.messages().shown.size(), 1u);
    EXPECT_EQ(t.messages().shown[0].prompt, missing);
    EXPECT_EQ(t.messages().shown[0].buttons, 48);

    // Written while the window is open, and the next trigger already uses it, so the command is
    // looked up when it is triggered and not kept from the start.
    ASSERT_TRUE(sy_util::WriteIniValue(u"PROGRAMI"_s, u"Kalkulator"_s,
                                       u"galculator --mode \"basic x\""_s,
                                       optionsFilePath(t.programFolder())));
    action(window, u"Tb32Kalkulator"_s)->trigger();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, u"galculator"_s);
    // The configured line is split at spaces outside quotes, and the quotes are dropped: --mode
    // "basic x" becomes two arguments, the second being basic x.
    EXPECT_EQ(started[0].second, (QStringList{u"--mode"_s, u"basic x"_s}));
    EXPECT_EQ(t.messages().shown.size(), 1u);

    // A command that does not start is reported the same way; other tools keep their own key.
    starts = false;
    action(window, u"Tb32Kalkulator"_s)->trigger();
    action(window, u"mnuPomoc_SupportAnyDesk"_s)->trigger();
    // Kalkulator was tried a second time and failed, which makes two starts. AnyDesk has no
    // command configured, so it never reached the starter; each of the two still adds a message,
    // one plus two being three.
    EXPECT_EQ(started.size(), 2u);
    ASSERT_EQ(t.messages().shown.size(), 3u);
    EXPECT_EQ(t.messages().shown[1].prompt, missing);
    EXPECT_TRUE(t.messages().shown[2].prompt.startsWith(u"Program \"Podrška (AnyDesk)\""_s));
}

TEST(MainWindow, window_menu_tiles_and_hides_the_current_child)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    // A fixed size and a shown window give the MDI area real dimensions, on which the tiling
    // checks below depend.
    window.resize(800, 600);
    window.setAttribute(Qt::WA_QuitOnClose,
                        false); // closing the test window must not end later loops
    window.show();
    QMdiSubWindow *first = window.mdiArea()->addSubWindow(new QWidget);
    QMdiSubWindow *second = window.mdiArea()->addSubWindow(new QWidget);
    first->show();
    second->show();
    const QRect area = window.mdiArea()->viewport()->rect();

    action(window, u"mnuProzori_vertikalno"_s)->trigger();
    EXPECT_EQ(first->height(), area.height());
    EXPECT_EQ(second->height(), area.height());
    // The two halves are whole pixels: an area 801 wide gives 400 each, 800 together, which is 801
    // less the remainder 1. With an even width nothing is left over.
    EXPECT_EQ(first->width() + second->width(), area.width() - area.width() % 2);
    EXPECT_NE(first->x(), second->x());

    action(window, u"mnuProzori_vodoravno"_s)->trigger();
    EXPECT_EQ(first->width(), area.width());
    EXPECT_NE(first->y(), second->y());

    // The command acts on the current child, so the second one is made active explicitly and not
    // left to the order of showing.
    window.mdiArea()->setActiveSubWindow(second);
    action(window, u"mnuProzori_zatvori"_s)->trigger();
    // The child is hidden and not deleted, which is why the pointer can still be used here.
    EXPECT_TRUE(second->isHidden());
    EXPECT_FALSE(first->isHidden());
}

// Follows the panel from hidden without a company, through display and a change of group, to being
// closed by the user and made again.
TEST(MenuPanel, shows_with_lbar_and_a_company_and_its_close_box_switches_it_off)
{
    zorvu::test::TestServices t;
    t.services().user.SessionUserName = u"Ana Anić"_s;
    mainzorvu window;
    window.setAttribute(Qt::WA_QuitOnClose,
                        false); // closing the test window must not end later loops
    window.show();
    window.ShowMenuPanel();
    // The panel object exists even when it may not be shown, so its state can be tested through
    // isHidden().
    ASSERT_NE(window.menuPanel(), nullptr);
    EXPECT_TRUE(window.menuPanel()->isHidden()); // no company yet

    openCompany(t.services());
    window.RefreshCompanyState();
    window.ShowMenuPanel();
    sy_menu_zorvu *panel = window.menuPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->property("Tag").toString(), u"SYS"_s);
    EXPECT_EQ(panel->findChild<QLabel *>(u"Label_naslov"_s)->text(),
              u"Putni nalozi"_s + QString(10, u' ') + u"Korisnik: Ana Anić"_s);
    EXPECT_EQ(panel->findChild<QPushButton *>(u"xpcmdb_menu_gmenu_5"_s)->text(),
              u"Matični podaci"_s);
    EXPECT_TRUE(panel->findChild<QPushButton *>(u"xpcmdb_menu_gmenu_6"_s)->isHidden());
    auto *tree = panel->findChild<QTreeWidget *>(u"TreeView_Menu"_s);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    const QTreeWidgetItem *group = tree->topLevelItem(0);
    EXPECT_EQ(group->text(0), u"Matični podaci"_s);
    EXPECT_TRUE(group->isExpanded());
    // The number of children together with the first and last caption pins both the extent and the
    // order of the group.
    ASSERT_EQ(group->childCount(), 13);
    EXPECT_EQ(group->child(0)->text(0), u"Zaposlenici"_s);
    EXPECT_EQ(group->child(12)->text(0), u"Putovanja"_s);

    // Another group replaces the whole tree.
    QTest::mouseClick(panel->findChild<QPushButton *>(u"xpcmdb_menu_gmenu_1"_s), Qt::LeftButton);
    EXPECT_EQ(panel->selectedGroup(), 1);
    // C511 belongs to group 5, shown until now. Its absence proves that the old nodes were removed
    // and not just added to.
    EXPECT_EQ(nodeByKey(tree, u"C511"_s), nullptr);
    EXPECT_NE(nodeByKey(tree, u"C1M06"_s), nullptr);

    // The object name that Qt itself gives the close button in a dock widget's title bar; the
    // click thus goes the same way as a user's.
    auto *closeBox = panel->findChild<QAbstractButton *>(u"qt_dockwidget_closebutton"_s);
    ASSERT_NE(closeBox, nullptr);
    QTest::mouseClick(closeBox, Qt::LeftButton);
    // Closing by the user clears the option in memory and in the options file. The file holds the
    // key as LBAR while the line below reads it as Lbar, so the lookup does not depend on case.
    EXPECT_EQ(t.services().options.OptLbar, 0);
    EXPECT_EQ(sy_util::ReadIniValue(u"OPTIONS"_s, u"Lbar"_s, optionsFilePath(t.programFolder())),
              u"0"_s);
    EXPECT_TRUE(zorvu::test::readFileBytes(optionsFilePath(t.programFolder())).contains("LBAR=0"));

    // The closed panel is removed only once the event loop runs. After this the earlier panel and
    // tree pointers must not be used.
    QTRY_VERIFY(window.menuPanel() == nullptr);
    window.RefreshCompanyState();
    window.ShowMenuPanel();
    ASSERT_NE(window.menuPanel(), nullptr);
    EXPECT_TRUE(window.menuPanel()->isHidden());
    // The new panel starts at group 5 again; the earlier choice of group 1 went with the old one.
    // It stays hidden although a company is open, because the option is now 0.
    EXPECT_EQ(window.menuPanel()->selectedGroup(), 5);
    // Hiding by the program does not touch the option again.
    t.services().options.OptLbar = 1;
    // With the option back at 1, closing the company is the only reason left to hide the panel.
    // The option must still be 1 afterwards, so that the panel can return with the next company.
    t.services().CurrentCompany->CloseFirma();
    window.ShowMenuPanel();
    EXPECT_TRUE(window.menuPanel()->isHidden());
    EXPECT_EQ(t.services().options.OptLbar, 1);
}

// Double-clicks nodes of the panel's tree and compares the calls with those expected from the menu
// commands, after first checking a node whose entry is not registered.
TEST(MenuPanel, nodes_call_the_same_entries_as_the_menus)
{
    const struct
    {
        int group;
        const char16_t *key;
        // Empty for nodes that are enabled but call no entry when double-clicked, such as C2 and
        // C4E.
        std::vector<EntryCall> calls;
    } cases[] = {
        {2, u"C2I21", {{u"fb_i_isp.Form_Init"_s, {-1, 1, QString(), 1, 1}}}},
        {4, u"C4I23", {{u"pn_i_pnk.Form_Init"_s, {2}}}},
        {4, u"C4I21", {{u"pn_i_pn_obr2.Form_Init"_s, {0, 0, 0, 0, 0, 0, 0, QString()}}}},
        {3, u"C3I21", {{u"locc_i_olv.Form_Init"_s, {}}}},
        {5, u"C511", {{u"mp_e_zap0.Form_Init"_s, {}}}},
        {4, u"C4E", {}},
        {2, u"C2", {}},
    };
    zorvu::test::TestServices t;
    openCompany(t.services());
    // Set before the window is built, so node C4I21 must lead to pn_i_pn_obr2. The first layout is
    // registered as well, so a wrong choice would be recorded.
    t.services().settings.DcfgPnObrazac = 2;
    mainzorvu window;
    window.setAttribute(Qt::WA_QuitOnClose,
                        false); // closing the test window must not end later loops
    window.show();
    // The clicks below use positions of widgets, so the window has to be on screen and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.RefreshCompanyState();
    window.ShowMenuPanel();
    sy_menu_zorvu *panel = window.menuPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    auto *tree = panel->findChild<QTreeWidget *>(u"TreeView_Menu"_s);

    QTest::mouseClick(panel->findChild<QPushButton *>(u"xpcmdb_menu_gmenu_2"_s), Qt::LeftButton);
    // Looked up before the recorder exists, to see the node disabled with the full call in its
    // tooltip. The pointer is not used after that, as the clicks on group buttons rebuild the
    // tree.
    QTreeWidgetItem *unbuilt = nodeByKey(tree, u"C2I21"_s);
    ASSERT_NE(unbuilt, nullptr);
    EXPECT_TRUE(unbuilt->isDisabled());
    EXPECT_EQ(unbuilt->toolTip(0), u"Još nije dostupno: fb_i_isp.Form_Init(-1, 1, \"\", 1, 1)"_s);

    EntryRecorder recorder({u"fb_i_isp.Form_Init"_s, u"pn_i_pnk.Form_Init"_s,
                            u"pn_i_pn_obr1.Form_Init"_s, u"pn_i_pn_obr2.Form_Init"_s,
                            u"locc_i_olv.Form_Init"_s, u"mp_e_zap0.Form_Init"_s});
    for (const auto &c : cases) {
        const QString key = QString::fromUtf16(c.key);
        SCOPED_TRACE(key.toStdString());
        // The group is chosen first and the node looked up afterwards; in the other order the item
        // would belong to a tree that is about to be replaced.
        QTest::mouseClick(
            panel->findChild<QPushButton *>(u"xpcmdb_menu_gmenu_"_s + QString::number(c.group)),
            Qt::LeftButton);
        QTreeWidgetItem *item = nodeByKey(tree, key);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isDisabled());
        recorder.calls.clear();
        doubleClick(tree, item);
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

} // namespace

// Works on the registry alone, without a window, and shows how callForResult() treats a missing
// entry, one that answers and one that returns nothing.
TEST(EntryRegistry, an_answering_entry_gives_its_answer_and_a_plain_one_none)
{
    auto &registry = EntryRegistry::instance();
    const EntryCall print{u"test.Print"_s, {15}};
    // Nobody has registered the name yet, so the result is an invalid QVariant and not a false.
    EXPECT_FALSE(registry.callForResult(print).isValid());
    {
        // Because this handler returns a QVariant, it counts as an answering entry. The answer
        // depends on the argument: 15 gives true, 16 gives false, and that false is still a valid
        // result.
        const ScopedEntry answering(u"test.Print"_s, [](const QVariantList &arguments) {
            return QVariant(arguments.value(0).toInt() == 15);
        });
        EXPECT_EQ(registry.callForResult(print), QVariant(true));
        EXPECT_EQ(registry.callForResult({u"test.Print"_s, {16}}), QVariant(false));
        EXPECT_TRUE(registry.call(print));
    }
    int calls = 0;
    // The name can be used again since the answering entry ended with its block. This handler
    // returns nothing.
    const ScopedEntry plain(u"test.Print"_s, [&calls](const QVariantList &) { ++calls; });
    // The result is invalid, just as for a missing entry, yet the handler did run once. The result
    // alone therefore does not tell a caller whether anything was called.
    EXPECT_FALSE(registry.callForResult(print).isValid());
    EXPECT_EQ(calls, 1);
}
