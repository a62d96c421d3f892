// Two workstations on one company: each editor's save writes only over the row it loaded.

#include "travelfixture.h"

#include <travel/engine/locco.h>
#include <travel/engine/trips.h>
#include <travel/forms/locc_e_lv1.h>
#include <travel/forms/pn_e_pn1.h>
#include <travel/forms/pn_e_ppd1.h>

#include <masterdata/forms/mp_e_drz1.h>
#include <masterdata/forms/mp_e_ptt1.h>
#include <masterdata/forms/mp_e_rel1.h>
#include <masterdata/forms/mp_e_topc1.h>
#include <masterdata/forms/mp_e_txt1.h>
#include <masterdata/forms/mp_e_val1.h>
#include <masterdata/forms/mp_e_vps1.h>
#include <masterdata/forms/mp_e_zap1.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/transactionguard.h>

#include <QDialog>
#include <QPlainTextEdit>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace zorvu::travel {
namespace {

using namespace Qt::Literals::StringLiterals;
using ConcurrentFields = QList<std::pair<QString, QVariant>>;
// Shows an editor on the list's current row and hands it to `act` while it is open.
using Act = std::function<void(QWidget *)>;

// The whole text is compared, so a change of wording in the program has to be made here too.
const QString RowChangedMessage =
    u"Zapis je u međuvremenu promijenio drugi korisnik. Osvježite prikaz i "
    u"ponovite promjenu."_s;

QDateTime savedOn(int day, int month)
{
    // Midnight in 2025, the year of the PNAL2025, LOCC2025 and PNEP2025 tables the rows go into.
    // The day comes before the month in the arguments.
    return QDateTime(QDate(2025, month, day), QTime(0, 0));
}

// Sets an input by its object name, as a user's typing would leave it. An input that is not a
// QPlainTextEdit must be a QLineEdit, since the cast is unchecked. The ASSERT leaves only this
// helper, so the caller goes on after a missing input.
void typeInto(QWidget *editor, const QString &input, const QString &value)
{
    QWidget *w = editor->findChild<QWidget *>(input);
    ASSERT_NE(w, nullptr) << input.toStdString();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        memo->setPlainText(value);
    else
        static_cast<QLineEdit *>(w)->setText(value);
}

// Gives an empty string for a missing input or one of another kind, so a comparison with a typed
// value fails there instead of crashing.
QString shownIn(QWidget *editor, const QString &input)
{
    QWidget *w = editor->findChild<QWidget *>(input);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return memo->toPlainText();
    auto *line = qobject_cast<QLineEdit *>(w);
    return line ? line->text() : QString();
}

// All that the tests need to know about one editor, so that the same steps run over every
// register. A and B change different columns of the same row: the refusal must therefore concern
// the whole row, and what each of them wrote can be read back separately.
struct EditorCase
{
    // Shown in the trace of a failure and used by editorCase() to find the case.
    const char *name;
    QString table;
    // The fields given to insert() before the editor opens. They have to satisfy the editor's own
    // checks as well, or a save would be refused for another reason than the one tested.
    ConcurrentFields row;
    QString list;
    // Opens the editor on `list`, runs `act` on it and closes it again.
    std::function<void(core::Recordset &list, const Act &act)> open;
    // Returns whether the row was stored. The widget must be the editor that `open` handed to
    // `act`, because it is cast to the editor's type without a check.
    std::function<bool(QWidget *)> save;
    // The value must be typed exactly as the database gives it back as text, since the tests
    // compare rows(storedA) with valueA directly; the same holds for valueB where a save is
    // expected to succeed.
    QString inputA, valueA; // what workstation A changes
    QString inputB, valueB; // what workstation B changes afterwards
    QString storedA;        // the statement giving A's value as stored
    // Run while the editor is open, as another user's delete. It must leave storedA without a row,
    // which is how the tests see that nothing was written back.
    QString remove;         // another workstation's delete of the row
    QString storedB;        // the statement giving the column B changes as stored
};

// Adapts a kit editor's save to the plain function that EditorCase holds. Editor must be the type
// created for the same case.
template <typename Editor> bool kitSave(QWidget *w)
{
    return static_cast<Editor *>(w)->Pohrani();
}

// The kit's editors run modally: the register's edit entry on the list's current row.
template <typename Editor, typename Make> auto kitEditor(Make make)
{
    // The lambda keeps its own copy of `make` and builds a new editor at each call, so the same
    // case can be open twice at once, as the two-workstation test needs.
    return [make](core::Recordset &list, const Act &act) {
        std::unique_ptr<Editor> editor = make(list);
        // Set up before Stavka_Edit, which does not return while the editor is open: `act` has to
        // run from inside that call.
        test::ModalDriver driver([&](QWidget *w) {
            EXPECT_EQ(w, editor.get());
            act(w);
            // After a refused save the editor is still open and has to be closed here, or
            // Stavka_Edit would not return. After a stored save it may have closed itself already.
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        editor->Stavka_Edit(list);
    };
}

const std::vector<EditorCase> &editorCases()
{
    // Built once, at the first call, and kept until the program ends, so references to its cases
    // stay valid. The travel order has to remain first, because several tests take it with
    // front().
    static const std::vector<EditorCase> cases = {
        {"travel_order",
         u"PNAL2025"_s,
         {{u"PNAL_RBR"_s, 1},
          {u"PNAL_RBRADD"_s, u""_s},
          {u"PNAL_MJE"_s, u"Zagreb"_s},
          {u"PNAL_DAT"_s, savedOn(3, 3)},
          {u"PNAL_ZAP"_s, 7},
          {u"PNAL_VPS"_s, u"ZG-1"_s},
          {u"PNAL_REL"_s, u"ZG-ST"_s},
          {u"PNAL_ZEM"_s, u"HR"_s},
          {u"PNAL_ZAD"_s, u"Sastanak"_s},
          {u"PNAL_DOD"_s, savedOn(10, 3)},
          {u"PNAL_DDO"_s, savedOn(11, 3)}},
         u"SELECT * FROM PNAL2025 ORDER BY PNAL_RBR,PNAL_RBRADD"_s,
         [](core::Recordset &list, const Act &act) {
             // The travel order's form is shown without a modal loop, so `act` runs directly and
             // the form closes when it goes out of scope.
             pn_e_pn1 form(list, pn_e_pn1::EditMode, false);
             form.show();
             QApplication::setActiveWindow(&form);
             // Waits until the window really is active, so that `act` meets the form in the state
             // a user would.
             EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
             act(&form);
         },
         [](QWidget *w) { return static_cast<pn_e_pn1 *>(w)->Pohrani(); },
         u"tdbt_pnal_zad"_s,
         u"Sastanak A"_s,
         u"tdbt_pnal_mje"_s,
         u"Sesvete"_s,
         u"SELECT PNAL_ZAD FROM PNAL2025"_s,
         u"DELETE FROM PNAL2025"_s,
         u"SELECT PNAL_MJE FROM PNAL2025"_s},
        {"locco_drive",
         u"LOCC2025"_s,
         {{u"LOCC_ZAP"_s, 7},
          {u"LOCC_VPS"_s, u"ZG-1"_s},
          {u"LOCC_DAT"_s, savedOn(4, 3)},
          {u"LOCC_REL"_s, u"grad"_s},
          {u"LOCC_PKM"_s, 1000},
          {u"LOCC_ZKM"_s, 1040},
          {u"LOCC_UKM"_s, 40}},
         LoccoListStatement(2025),
         kitEditor<locc_e_lv1>([](core::Recordset &list) {
             // Of the kit's editors, this one and the trip's are built on the list; the
             // master-data editors ignore it when they are made and get it through Stavka_Edit.
             return std::make_unique<locc_e_lv1>(list, LoccoFilters{});
         }),
         kitSave<locc_e_lv1>,
         u"tdbt_locc_rel"_s,
         u"grad i okolica"_s,
         u"tdbn_locc_zkm"_s,
         u"1100"_s,
         u"SELECT LOCC_REL FROM LOCC2025"_s,
         u"DELETE FROM LOCC2025"_s,
         u"SELECT LOCC_ZKM FROM LOCC2025"_s},
        {"trip",
         u"PNEP2025"_s,
         {{u"PNEP_ZAP"_s, 7},
          {u"PNEP_DAT"_s, savedOn(5, 3)},
          {u"PNEP_REL"_s, u"ZG-ST"_s},
          {u"PNEP_UDA"_s, 240},
          {u"PNEP_VPS"_s, u"ZG-1"_s},
          {u"PNEP_ZAD"_s, u"Sastanak"_s},
          {u"PNEP_DNDOD"_s, savedOn(5, 3)},
          {u"PNEP_DNDDO"_s, savedOn(5, 3)},
          {u"PNEP_DNVOD"_s, QDateTime(QDate(1899, 12, 30), QTime(8, 0))},
          {u"PNEP_DNVDO"_s, QDateTime(QDate(1899, 12, 30), QTime(16, 0))}},
         TripListStatement(2025),
         kitEditor<pn_e_ppd1>(
             [](core::Recordset &list) { return std::make_unique<pn_e_ppd1>(list, std::nullopt); }),
         kitSave<pn_e_ppd1>,
         u"tdbt_pnep_zad"_s,
         u"Sastanak A"_s,
         u"tdbn_pnep_uda"_s,
         u"250"_s,
         u"SELECT PNEP_ZAD FROM PNEP2025"_s,
         u"DELETE FROM PNEP2025"_s,
         u"SELECT PNEP_UDA FROM PNEP2025"_s},
        {"employee",
         u"DZAP"_s,
         {{u"DZAP_MB"_s, 50},
          {u"DZAP_IME"_s, u"Ivan"_s},
          {u"DZAP_PRE"_s, u"Babić"_s},
          {u"DZAP_MPR"_s, u"Zagreb"_s},
          {u"DZAP_ZAN"_s, u"vozač"_s},
          {u"DZAP_RMJ"_s, u"prijevoz"_s}},
         u"SELECT * FROM DZAP WHERE DZAP_MB = 50"_s,
         kitEditor<masterdata::mp_e_zap1>(
             [](core::Recordset &) { return std::make_unique<masterdata::mp_e_zap1>(); }),
         kitSave<masterdata::mp_e_zap1>,
         u"tdbt_zap_ime"_s,
         u"Ivo"_s,
         u"tdbt_zap_pre"_s,
         u"Horvatić"_s,
         u"SELECT DZAP_IME FROM DZAP WHERE DZAP_MB = 50"_s,
         u"DELETE FROM DZAP WHERE DZAP_MB = 50"_s,
         u"SELECT DZAP_PRE FROM DZAP WHERE DZAP_MB = 50"_s},
        {"country",
         u"DZEM"_s,
         {{u"DZEM_OZN"_s, u"QQ"_s},
          {u"DZEM_SIF"_s, u"999"_s},
          {u"DZEM_OZ3"_s, u"QQQ"_s},
          {u"DZEM_NAZ"_s, u"Kvazija"_s},
          {u"DZEM_VAL"_s, u"QQR"_s}},
         u"SELECT * FROM DZEM WHERE DZEM_OZN = 'QQ'"_s,
         kitEditor<masterdata::mp_e_drz1>(
             [](core::Recordset &) { return std::make_unique<masterdata::mp_e_drz1>(); }),
         kitSave<masterdata::mp_e_drz1>,
         u"tdbt_zem_naz"_s,
         u"Kvazija A"_s,
         u"tdbt_zem_oz3"_s,
         u"QQB"_s,
         u"SELECT DZEM_NAZ FROM DZEM WHERE DZEM_OZN = 'QQ'"_s,
         u"DELETE FROM DZEM WHERE DZEM_OZN = 'QQ'"_s,
         u"SELECT DZEM_OZ3 FROM DZEM WHERE DZEM_OZN = 'QQ'"_s},
        {"currency",
         u"DVAL"_s,
         {{u"DVAL_OZN"_s, u"QQQ"_s},
          {u"DVAL_SIF"_s, u"999"_s},
          {u"DVAL_NAZ"_s, u"Kvazi kuna"_s},
          {u"DVAL_JED"_s, 1}},
         u"SELECT * FROM DVAL WHERE DVAL_OZN = 'QQQ'"_s,
         kitEditor<masterdata::mp_e_val1>(
             [](core::Recordset &) { return std::make_unique<masterdata::mp_e_val1>(); }),
         kitSave<masterdata::mp_e_val1>,
         u"tdbt_val_naz"_s,
         u"Kvazi kuna A"_s,
         u"tdbn_val_jed"_s,
         u"100"_s,
         u"SELECT DVAL_NAZ FROM DVAL WHERE DVAL_OZN = 'QQQ'"_s,
         u"DELETE FROM DVAL WHERE DVAL_OZN = 'QQQ'"_s,
         u"SELECT DVAL_JED FROM DVAL WHERE DVAL_OZN = 'QQQ'"_s},
        {"postal_place",
         u"DPTT"_s,
         {{u"DPTT_BROJ"_s, u"99999"_s},
          {u"DPTT_NAZIV"_s, u"Kvazigrad"_s},
          {u"DPTT_NASELJE"_s, u"Kvazi"_s},
          {u"DPTT_ZUPANIJA"_s, u"Kvazijska"_s},
          {u"DPTT_DATUM"_s, savedOn(1, 1)}},
         u"SELECT * FROM DPTT WHERE DPTT_BROJ = '99999'"_s,
         kitEditor<masterdata::mp_e_ptt1>(
             [](core::Recordset &) { return std::make_unique<masterdata::mp_e_ptt1>(); }),
         kitSave<masterdata::mp_e_ptt1>,
         u"tdbt_ptt_naziv"_s,
         u"Kvazigrad A"_s,
         u"tdbt_ptt_zupanija"_s,
         u"Županija B"_s,
         u"SELECT DPTT_NAZIV FROM DPTT WHERE DPTT_BROJ = '99999'"_s,
         u"DELETE FROM DPTT WHERE DPTT_BROJ = '99999'"_s,
         u"SELECT DPTT_ZUPANIJA FROM DPTT WHERE DPTT_BROJ = '99999'"_s},
        {"route",
         u"DREL"_s,
         {{u"DREL_SIF"_s, u"QR-1"_s},
          {u"DREL_NAZ"_s, u"Kvazi put"_s},
          {u"DREL_OD"_s, u"Zagreb"_s},
          {u"DREL_DO"_s, u"Sisak"_s},
          {u"DREL_UDA"_s, 60},
          {u"DREL_ZEM"_s, u"QR"_s}},
         u"SELECT * FROM DREL WHERE DREL_SIF = 'QR-1'"_s,
         kitEditor<masterdata::mp_e_rel1>(
             [](core::Recordset &) { return std::make_unique<masterdata::mp_e_rel1>(); }),
         kitSave<masterdata::mp_e_rel1>,
         u"tdbt_rel_naz"_s,
         u"Kvazi put A"_s,
         u"tdbt_rel_do"_s,
         u"Bjelovar"_s,
         u"SELECT DREL_NAZ FROM DREL WHERE DREL_SIF = 'QR-1'"_s,
         u"DELETE FROM DREL WHERE DREL_SIF = 'QR-1'"_s,
         u"SELECT DREL_DO FROM DREL WHERE DREL_SIF = 'QR-1'"_s},
        {"text",
         u"DTXT"_s,
         {{u"DTXT_SIF"_s, u"QT"_s}, {u"DTXT_NAZ"_s, u"Tekst"_s}, {u"DTXT_MTXT"_s, u"Dugi"_s}},
         u"SELECT * FROM DTXT WHERE DTXT_SIF = 'QT'"_s,
         kitEditor<masterdata::mp_e_txt1>(
             [](core::Recordset &) { return std::make_unique<masterdata::mp_e_txt1>(); }),
         kitSave<masterdata::mp_e_txt1>,
         u"tdbt_dtxt_naz"_s,
         u"Tekst A"_s,
         u"tdbt_dtxt_mtxt"_s,
         u"Dugi B"_s,
         u"SELECT DTXT_NAZ FROM DTXT WHERE DTXT_SIF = 'QT'"_s,
         u"DELETE FROM DTXT WHERE DTXT_SIF = 'QT'"_s,
         u"SELECT DTXT_MTXT FROM DTXT WHERE DTXT_SIF = 'QT'"_s},
        {"vehicle",
         u"DVPS"_s,
         {{u"DVPS_SIF"_s, u"QV-1"_s}, {u"DVPS_NAZ"_s, u"Kvazi auto"_s}, {u"DVPS_REG"_s, u"ZG-1"_s}},
         u"SELECT * FROM DVPS WHERE DVPS_SIF = 'QV-1'"_s,
         kitEditor<masterdata::mp_e_vps1>(
             [](core::Recordset &) { return std::make_unique<masterdata::mp_e_vps1>(); }),
         kitSave<masterdata::mp_e_vps1>,
         u"tdbt_vps_naz"_s,
         u"Kvazi auto A"_s,
         u"tdbt_vps_reg"_s,
         u"ZG-2"_s,
         u"SELECT DVPS_NAZ FROM DVPS WHERE DVPS_SIF = 'QV-1'"_s,
         u"DELETE FROM DVPS WHERE DVPS_SIF = 'QV-1'"_s,
         u"SELECT DVPS_REG FROM DVPS WHERE DVPS_SIF = 'QV-1'"_s},
        {"municipality",
         u"ODTOPC"_s,
         {{u"ODTOPC_SIF"_s, u"999"_s},
          {u"ODTOPC_NAZ"_s, u"Kvazi općina"_s},
          {u"ODTOPC_DRZSIF"_s, u"999"_s},
          {u"ODTOPC_RSMSIF"_s, u"9999"_s},
          {u"ODTOPC_JOPPDSIF"_s, u"99999"_s}},
         u"SELECT * FROM ODTOPC WHERE ODTOPC_SIF = '999'"_s,
         kitEditor<masterdata::mp_e_topc1>(
             [](core::Recordset &) { return std::make_unique<masterdata::mp_e_topc1>(); }),
         kitSave<masterdata::mp_e_topc1>,
         u"tdbt_opc_naz"_s,
         u"Kvazi općina A"_s,
         u"tdbt_opc_nap"_s,
         u"Napomena B"_s,
         u"SELECT ODTOPC_NAZ FROM ODTOPC WHERE ODTOPC_SIF = '999'"_s,
         u"DELETE FROM ODTOPC WHERE ODTOPC_SIF = '999'"_s,
         u"SELECT ODTOPC_NAP FROM ODTOPC WHERE ODTOPC_SIF = '999'"_s},
    };
    return cases;
}

// Besides the travel registers, the general registers of the master-data editors, with the
// currency and country the country and route checks look up.
class ConcurrentSave : public test::TravelRegisterTest
{
protected:
    void SetUp() override
    {
        test::TravelRegisterTest::SetUp();
        // A skip or failure in the base set-up only returns from that function, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        schema::TableRunSettings settings;
        settings.CompanyGod = Year;
        // The ASSERT ends the set-up at the first table that cannot be made and names its code.
        for (const char *code : {"TABLE107", "TABLE108", "TABLE126", "TABLE189", "TABLE301",
                                 "TABLE305", "TABLE306", "TABLE309", "TABLE321"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromLatin1(code), QString(), settings))
                << code;
        // QR is the country of the route's row and QQR the currency of the country's row. The QR
        // row also serves as the record the other workstation writes in the locking tests.
        insert(u"DZEM"_s, {{u"DZEM_OZN"_s, u"QR"_s}, {u"DZEM_NAZ"_s, u"Kvazirija"_s}});
        insert(u"DVAL"_s, {{u"DVAL_OZN"_s, u"QQR"_s}, {u"DVAL_NAZ"_s, u"Kvazi lira"_s}});
    }

    // Finds a case by its name, comparing the text and not the pointers. The name must be one from
    // the table, because the result is returned by reference.
    static const EditorCase &editorCase(const char *name)
    {
        const auto found =
            std::find_if(editorCases().begin(), editorCases().end(),
                         [name](const EditorCase &c) { return c.name == std::string(name); });
        EXPECT_NE(found, editorCases().end()) << name;
        return *found;
    }

    // The travel order's row stored, the company's one-transaction switch on, and `list` opened
    // on the register as its editor reads it.
    const EditorCase &oneTransactionOrder(core::Recordset &list)
    {
        // The insert comes before the list is opened, so the row is in the list when the editor
        // reads it. The messages are cleared last, which leaves prompts() with only what the save
        // itself shows. Returning a value rules out ASSERT here, so callers check list.isOpen()
        // themselves.
        const EditorCase &order = editorCases().front();
        insert(order.table, order.row);
        services().services().settings.ScfgTransmod = 1;
        EXPECT_TRUE(
            list.open(*core::app().CompanyDatabase, order.list, {}, core::LockType::Optimistic));
        services().messages().shown.clear();
        return order;
    }
};

// Workstations A and B open the same row; A changes one input and saves; B changes another
// and saves: B is told, nothing of B's is written, A's change stays and B's editor still
// shows what B typed.
TEST_P(ConcurrentSave, the_second_save_over_a_changed_row_is_refused_in_every_editor)
{
    // Refers to the database object and not to the pointer, so it still means A's connection while
    // the pointers are swapped further down.
    core::SyLibClsDataBase &first = *core::app().CompanyDatabase;
    std::unique_ptr<core::SyLibClsDataBase> second = std::make_unique<core::SyLibClsDataBase>();
    ASSERT_TRUE(openSecondConnection(*second));
    for (const EditorCase &c : editorCases()) {
        SCOPED_TRACE(c.name);
        insert(c.table, c.row);
        core::Recordset listA;
        core::Recordset listB;
        // Both lists are opened before anyone saves, so each workstation starts from the same
        // stored row.
        ASSERT_TRUE(
            listA.open(first, c.list, {}, core::LockType::Optimistic, core::Fetch::AsNeeded));
        ASSERT_TRUE(
            listB.open(*second, c.list, {}, core::LockType::Optimistic, core::Fetch::AsNeeded));
        const QStringList before = rows(c.storedA);
        const QStringList beforeB = rows(c.storedB);
        services().messages().shown.clear();
        // The checks that matter sit in a callback. Without this flag the test would pass if the
        // editor never opened or the callback left early.
        bool bRan = false;
        // B's editor is opened first and stays open around A's whole visit: A opens, saves and
        // closes inside B's callback. That way B has loaded the row before A's change and saves
        // after it.
        c.open(listB, [&](QWidget *b) {
            c.open(listA, [&](QWidget *a) {
                typeInto(a, c.inputA, c.valueA);
                EXPECT_TRUE(c.save(a)) << prompts().join(u'|').toStdString();
            });
            // Makes sure A's value is stored before B tries; otherwise B's save would have nothing
            // to collide with. A failure leaves only the callback, and bRan then stays false.
            ASSERT_EQ(rows(c.storedA), QStringList{c.valueA});
            typeInto(b, c.inputB, c.valueB);
            // B saves as its own workstation, on its own connection.
            std::swap(core::app().CompanyDatabase, second);
            const bool saved = c.save(b);
            // Swapped back before anything is checked, so the checks and the closing of the editor
            // use the first connection again.
            std::swap(core::app().CompanyDatabase, second);
            EXPECT_FALSE(saved);
            EXPECT_EQ(prompts(), QStringList{RowChangedMessage});
            EXPECT_TRUE(b->isVisible()) << "the editor stays open";
            EXPECT_EQ(shownIn(b, c.inputB), c.valueB) << "with what B typed";
            bRan = true;
        });
        EXPECT_TRUE(bRan);
        // The stored value was not A's to begin with, so finding it afterwards proves that A's
        // save wrote it. The check on beforeB does the same for B: had B's value been there
        // already, an unchanged column would prove nothing.
        EXPECT_NE(before, QStringList{c.valueA});
        EXPECT_EQ(rows(c.storedA), QStringList{c.valueA}) << "A's change stays";
        EXPECT_EQ(rows(c.storedB), beforeB) << "nothing of B's is written";
        EXPECT_NE(beforeB, QStringList{c.valueB});
    }
}

// A row another workstation deleted while the editor had it open: the save says so in its own
// words and the editor keeps what was typed.
TEST_P(ConcurrentSave, a_save_over_a_deleted_row_says_the_row_is_gone)
{
    const QString deleted = u"Zapis je u međuvremenu obrisao drugi korisnik. Osvježite prikaz."_s;
    for (const EditorCase &c : editorCases()) {
        SCOPED_TRACE(c.name);
        insert(c.table, c.row);
        core::Recordset list;
        ASSERT_TRUE(list.open(*core::app().CompanyDatabase, c.list, {}, core::LockType::Optimistic,
                              core::Fetch::AsNeeded));
        services().messages().shown.clear();
        bool ran = false;
        c.open(list, [&](QWidget *b) {
            // The row goes after the editor has loaded it and before the save, so the save finds
            // no row to update.
            exec(db(), c.remove);
            typeInto(b, c.inputB, c.valueB);
            EXPECT_FALSE(c.save(b));
            EXPECT_EQ(prompts(), QStringList{deleted});
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(shownIn(b, c.inputB), c.valueB);
            ran = true;
        });
        EXPECT_TRUE(ran);
        // The statement gives no row at all, which also rules out a save that put the deleted row
        // back as a new one.
        EXPECT_EQ(rows(c.storedA), QStringList()) << "nothing written back";
    }
}

// A save that waits on the row another workstation is writing gives up with a Croatian
// message, writes nothing and keeps the editor open.
TEST_P(ConcurrentSave, a_save_waiting_on_a_row_another_workstation_holds_says_it_is_locked)
{
    const EditorCase &order = editorCases().front();
    insert(order.table, order.row);
    core::SyLibClsDataBase other;
    ASSERT_TRUE(openSecondConnection(other));
    core::Recordset list;
    ASSERT_TRUE(list.open(*core::app().CompanyDatabase, order.list, {}, core::LockType::Optimistic,
                          core::Fetch::AsNeeded));
    services().messages().shown.clear();
    order.open(list, [&](QWidget *editor) {
        // The update stays uncommitted for as long as the guard is open. Save and holder share
        // this thread, so the lock cannot be released while the save waits: the only way out is
        // for the save to give up.
        core::TransactionGuard holding(other.Connection());
        exec(other, u"UPDATE PNAL2025 SET PNAL_ZAD = 'drugi'"_s);
        typeInto(editor, order.inputB, order.valueB);
        EXPECT_FALSE(order.save(editor));
        EXPECT_EQ(prompts(),
                  QStringList{u"Zapis je zaključan od drugog korisnika. Pokušajte ponovo."_s});
        EXPECT_TRUE(editor->isVisible());
        // Undoes the other workstation's update, so the check below expects both columns as first
        // inserted: Zagreb shows that the editor wrote nothing, Sastanak that the holder's change
        // is gone.
        holding.rollback();
    });
    EXPECT_EQ(rows(u"SELECT PNAL_MJE || '|' || PNAL_ZAD FROM PNAL2025"_s),
              QStringList{u"Zagreb|Sastanak"_s});
}

// With the company's one-transaction switch on, a save made while another workstation writes
// waits for that write to end, as the default save does, and is stored. The other holds its
// write for two seconds: the wait is what is shown.
TEST_P(ConcurrentSave, a_one_transaction_save_waits_for_another_workstations_write)
{
    if (GetParam() == test::Engine::Server)
        GTEST_SKIP() << "the server locks rows as they are written, not the whole database";
    core::Recordset list;
    const EditorCase &order = oneTransactionOrder(list);
    // The helper only records a failure to open, so the test is stopped here before an editor is
    // shown on a closed list.
    ASSERT_TRUE(list.isOpen());
    // The thread is given the file and not the connection, because a Qt database connection may be
    // used only in the thread that created it.
    const QString file = core::app().CompanyDatabase->databaseFilePath();
    // Declared outside the callback so that the write can outlast it, and empty until the editor
    // is open, so the two seconds are not spent on opening it.
    std::optional<test::WriteOnThread> other;
    bool saved = false;
    order.open(list, [&](QWidget *editor) {
        typeInto(editor, order.inputB, order.valueB);
        // Another workstation, on a thread of its own: a write transaction held for 2 s.
        other.emplace(
            file, QStringList{u"UPDATE DZEM SET DZEM_NAZ = 'Kvazirija B' WHERE DZEM_OZN = 'QR'"_s},
            std::chrono::seconds(2));
        // The save must not start before the other write has, or it could go through without
        // waiting and the test would show nothing.
        ASSERT_TRUE(other->begun()) << "the other workstation's write did not begin";
        saved = order.save(editor);
    });
    // Empty if the callback was never reached. It is finished before the rows are read, since the
    // last check expects the thread's own change too.
    if (other)
        other->finish();
    EXPECT_TRUE(saved);
    // Waiting is silent: the user gets no message when the save succeeds in the end. Both writes
    // are then found, B's value in the order and the new name in DZEM.
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(rows(order.storedB), QStringList{order.valueB});
    EXPECT_EQ(rows(u"SELECT DZEM_NAZ FROM DZEM WHERE DZEM_OZN = 'QR'"_s),
              QStringList{u"Kvazirija B"_s});
}

// A one-transaction save that is refused ends its transaction before it says so: another
// workstation's write while the message stands goes through at once, it never waits on the user.
TEST_P(ConcurrentSave, a_refused_one_transaction_save_holds_no_lock_while_it_says_so)
{
    if (GetParam() == test::Engine::Server)
        GTEST_SKIP() << "the server locks rows as they are written, not the whole database";
    const EditorCase &c = editorCase("municipality"); // its editor saves in one transaction
    insert(c.table, c.row);
    core::Recordset list;
    ASSERT_TRUE(list.open(*core::app().CompanyDatabase, c.list, {}, core::LockType::Optimistic));
    core::SyLibClsDataBase other;
    ASSERT_TRUE(openSecondConnection(other));
    // With no wait allowed, a lock still held by the save makes the other write fail at once, and
    // its error text ends up in whileShown.
    exec(other, u"PRAGMA busy_timeout = 0"_s);
    core::SyLibClsMsg &messages = *core::app().MessageService;
    // Kept so that the scripted answers can be put back after the presenter has been used.
    const std::shared_ptr<core::MessageScript> script = messages.script();
    QStringList whileShown;
    c.open(list, [&](QWidget *editor) {
        // Deleting the row is what makes the save refuse and show a message.
        exec(db(), c.remove);
        typeInto(editor, c.inputB, c.valueB);
        // The presenter takes the script's place, which lets the test run code at the very moment
        // the message is up. It tries the other workstation's write there and notes the outcome.
        messages.setScript(nullptr);
        messages.setPresenter([&](const core::MessageRequest &) {
            QSqlQuery q(other.Connection());
            whileShown << (q.exec(u"UPDATE DZEM SET DZEM_NAZ = 'Kvazirija B'"_s)
                               ? u"written"_s
                               : q.lastError().text());
            return 1;
        });
        EXPECT_FALSE(c.save(editor));
        // The presenter holds references to locals of this test, so it is removed before they go
        // out of scope, and the script is restored for whatever shows messages next.
        messages.setPresenter({});
        messages.setScript(script);
    });
    // Exactly one entry is expected: a single message was shown, and the write made during it went
    // through.
    EXPECT_EQ(whileShown, QStringList{u"written"_s});
}

// A one-transaction save whose wait for another workstation's write runs out says the record is
// locked, as the default save does, writes nothing and keeps the editor open: the kit's editor
// that always saves in one transaction, and the travel order under the company's switch.
TEST_P(ConcurrentSave, a_one_transaction_save_whose_wait_runs_out_says_it_is_locked)
{
    if (GetParam() == test::Engine::Server)
        GTEST_SKIP() << "the server locks rows as they are written, not the whole database";
    core::SyLibClsDataBase other;
    ASSERT_TRUE(openSecondConnection(other));
    // A short wait, for the test's time: the other workstation holds its write past it.
    exec(*core::app().CompanyDatabase, u"PRAGMA busy_timeout = 100"_s);
    // Needed for the travel order only; the municipality editor saves in one transaction whatever
    // the switch says.
    services().services().settings.ScfgTransmod = 1;
    for (const char *name : {"municipality", "travel_order"}) {
        SCOPED_TRACE(name);
        const EditorCase &c = editorCase(name);
        insert(c.table, c.row);
        // Read from the database and not taken from the case, because the municipality's row gives
        // no value for the column that B changes.
        const QStringList before = rows(c.storedB);
        core::Recordset list;
        ASSERT_TRUE(
            list.open(*core::app().CompanyDatabase, c.list, {}, core::LockType::Optimistic));
        services().messages().shown.clear();
        bool ran = false;
        c.open(list, [&](QWidget *editor) {
            // The held write is on DZEM, a table neither save changes. SQLite allows one writer
            // for the whole database, so the save still has to wait, and gives up after 100 ms
            // because the holder cannot finish on this same thread.
            core::TransactionGuard holding(other.Connection());
            exec(other, u"UPDATE DZEM SET DZEM_NAZ = 'Kvazirija B'"_s);
            typeInto(editor, c.inputB, c.valueB);
            EXPECT_FALSE(c.save(editor));
            EXPECT_EQ(prompts(), QStringList{core::RecordLockedText});
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(shownIn(editor, c.inputB), c.valueB);
            // Frees the database for the checks after the callback and for the insert of the next
            // case.
            holding.rollback();
            ran = true;
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(rows(c.storedB), before);
    }
}

// With the company's one-transaction switch on, a save whose BEGIN is refused writes nothing:
// it does not run its statements one by one outside a transaction and report a failure after.
TEST_P(ConcurrentSave, a_one_transaction_save_whose_begin_fails_writes_nothing)
{
    if (GetParam() == test::Engine::Server)
        GTEST_SKIP() << "the server takes a BEGIN inside a transaction as a warning only";
    core::Recordset list;
    const EditorCase &order = oneTransactionOrder(list);
    ASSERT_TRUE(list.isOpen());
    QSqlDatabase &conn = core::app().CompanyDatabase->Connection();
    bool ran = false;
    order.open(list, [&](QWidget *editor) {
        // A transaction the guard does not know of makes its BEGIN fail.
        ASSERT_TRUE(conn.transaction());
        typeInto(editor, order.inputB, order.valueB);
        EXPECT_FALSE(order.save(editor));
        EXPECT_EQ(prompts(), QStringList{u"Spremanje putnog naloga nije uspjelo."_s});
        EXPECT_TRUE(editor->isVisible());
        // Committed and not rolled back on purpose: any statement the save had run on its own
        // would be kept by this and show up in the last check, where a rollback would hide it.
        EXPECT_TRUE(conn.commit());
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(rows(order.storedB), QStringList{u"Zagreb"_s}) << "nothing written";
}

} // namespace

// The tests are written with TEST_P and read the engine from GetParam(), so they run only for the
// engines they are instantiated with; some skip themselves on the server.
ZORVU_ENGINE_TESTS(ConcurrentSave);

} // namespace zorvu::travel
