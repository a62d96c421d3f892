/*
 * Edits one cash slip, a receipt (kind 1), a payment slip (2) or an opening balance (3), in a
 * dialog that the registered entries open over the caller's recordset. The constructor fills the
 * choices and wires the inputs; after that a change runs down a chain: the kind code proposes an
 * account, the account sets m_accountType and m_analytics, and m_analytics decides which codes the
 * analytic input takes. clearInputs() and loadInputs() set the starting values, validate() and
 * storeUnbound() check and write them, and onOk() starts the store through Pohrani() and prints
 * the slip if asked.
 */
#include "fb_e_fbl1.h"

#include "cashdeskregisters.h"

#include <ledger/engine/cashdesks.h>
#include <ledger/engine/cashslipentry.h>
#include <ledger/engine/chartofaccounts.h>
#include <ledger/engine/openitems.h>
#include <ledger/engine/sy_ufin.h>

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <pickers/forms/sy_brtra.h>

#include <codelists/engine/codechecks.h>

#include <common/engine/datehelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// Captions by kind: title, the desk's account, the slip's account, from/to whom.
struct SlipKindTexts
{
    // These point to string literals, which last as long as the program and are not freed; the
    // constructor turns them into QString when it sets the labels.
    const char16_t *title;
    const char16_t *deskAccount;
    const char16_t *account;
    const char16_t *person;
};
// The order is fixed by the kind: the constructor reads KindTexts[m_kind - 1], so kind 1 takes the
// first row and kind 3 the last. Kind 2 has the two account captions of kind 1 swapped, while kind
// 3 uses one caption for both. A further kind would need a row here and a wider range check in the
// constructor.
constexpr SlipKindTexts KindTexts[] = {
    {u"U P L A T N I C A", u"U korist konta:", u"Na teret konta:", u"Od koga:"},
    {u"I S P L A T N I C A", u"Na teret konta:", u"U korist konta:", u"Kome:"},
    {u"P O Č E T N O   S T A N J E", u"U korist konta:", u"U korist konta:", u"Od koga:"},
};

// Gives 0 when no company is open, and also when its CompanyGod is not a number, because toInt()
// yields 0 for text it cannot read.
int slipEditorYear()
{
    const core::AppServices &app = core::app();
    return app.CurrentCompany ? app.CurrentCompany->CompanyGod.toInt() : 0;
}

// Worked out on each call, so it follows the company open at that moment. The text history and the
// next number both go through it and therefore read the same year's table.
QString slipEditorTable()
{
    return core::perYearTableName(u"PFBL"_s, slipEditorYear());
}

// clang-format off
common::RecordEditorSpec slipEditorSpec()
{
    using K = common::LayoutKind;
    // Built on the first call and kept for later editors. Controls with .field name their column;
    // the desk, cbox_pfbl_tko and cbox_pfbl_za have none, so loadInputs() and storeUnbound() carry
    // their values by hand. The names are the keys of the control() calls in this class, so a
    // rename here must be repeated there. The title and the labels without a caption get their
    // text from KindTexts.
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"label_naslov"_s, .left = 0, .top = 0, .width = 11600, .height = 630},
        {.kind = K::Label, .name = u"lbl_pfbl_fbl"_s, .caption = u"Blagajna:"_s, .left = 240, .top = 840, .width = 3000, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_pfbl_fbl"_s, .left = 3360, .top = 800, .width = 1200, .height = 315},
        {.kind = K::Label, .name = u"lbl_pfbl_rbr"_s, .caption = u"Redni broj*: . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 1240, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_pfbl_rbr"_s, .left = 3360, .top = 1200, .width = 1200, .height = 315, .field = u"PFBL_RBR"_s, .format = u"0"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_pfbl_dat"_s, .caption = u"Datum: . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 1640, .width = 3000, .height = 285},
        {.kind = K::DateInput, .name = u"tdbd_pfbl_dat"_s, .left = 3360, .top = 1600, .width = 1500, .height = 315, .field = u"PFBL_DAT"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_pfbl_vui"_s, .caption = u"Šifra uplate/isplate: . . . . . . . . . . "_s, .left = 240, .top = 2040, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_pfbl_vui"_s, .left = 3360, .top = 2000, .width = 900, .height = 315, .field = u"PFBL_VUI"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_pfbl_fbl_kon"_s, .left = 240, .top = 2440, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_pfbl_fbl_kon"_s, .left = 3360, .top = 2400, .width = 1500, .height = 315},
        {.kind = K::Label, .name = u"lbl_pfbl_kon"_s, .left = 240, .top = 2840, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_pfbl_kon"_s, .left = 3360, .top = 2800, .width = 1500, .height = 315, .field = u"PFBL_KON"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_pfbl_ans"_s, .caption = u"Anal.šifra: . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 3240, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_pfbl_ans"_s, .left = 3360, .top = 3200, .width = 1500, .height = 315, .field = u"PFBL_ANS"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lcbox_pfbl_tko"_s, .left = 240, .top = 3640, .width = 3000, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_pfbl_tko"_s, .left = 3360, .top = 3600, .width = 7000, .height = 315, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_pfbl_rac"_s, .caption = u"Broj računa: . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 4040, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_pfbl_rac"_s, .left = 3360, .top = 4000, .width = 2400, .height = 315, .field = u"PFBL_RAC"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_pfbl_mjt"_s, .caption = u"Mjesto troška: . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 4440, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_pfbl_mjt"_s, .left = 3360, .top = 4400, .width = 1500, .height = 315, .field = u"PFBL_JED"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_pfbl_za"_s, .caption = u"Za (opis): . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 4840, .width = 3000, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_pfbl_za"_s, .left = 3360, .top = 4800, .width = 7000, .height = 315, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_pfbl_izn"_s, .caption = u"Iznos:"_s, .left = 240, .top = 5240, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_pfbl_izn"_s, .left = 3360, .top = 5200, .width = 1800, .height = 315, .field = u"PFBL_IZN"_s, .format = u"2"_s, .listOrder = 10},
        {.kind = K::CheckBox, .name = u"chkb_work_ispis"_s, .caption = u"ispis nakon unosa?"_s, .left = 3360, .top = 5700, .width = 3000, .height = 315},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 4400, .top = 6900, .width = 1370, .height = 450, .listOrder = 11},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 5830, .top = 6900, .width = 1370, .height = 450},
    }};
    return {
        .name = u"fb_e_fbl1"_s,
        .layout = layout,
        .keyField = u"PFBL_RBR"_s,
        .userField = u"PFBL_USR"_s,
        .addCaption = u"Dodavanje stavke..."_s,
        .editCaption = u"Ispravak stavke"_s,
    };
}
// clang-format on

QString cutSlipText(const QString &text)
{
    // Text of 45 characters loses its last 5, while text within the width comes back unchanged. It
    // serves both the focus handler of the text boxes and storeUnbound().
    return text.left(SlipTextWidth);
}

} // namespace

// A kind outside 1 to 3 becomes 1, which keeps the index into KindTexts within 0 to 2: kind 2
// reads row 1, and kind 0 or 7 reads row 0. The desk filter is only kept here; clearInputs()
// applies it when a slip is added.
fb_e_fbl1::fb_e_fbl1(int kind, const QString &deskFilter, QWidget *parent)
    : RecordEditor(slipEditorSpec(), parent)
    , m_kind(kind >= 1 && kind <= 3 ? kind : 1)
    , m_deskFilter(deskFilter)
{
    const SlipKindTexts &texts = KindTexts[m_kind - 1];
    control<QLabel>(u"label_naslov"_s)->setText(QString::fromUtf16(texts.title));
    control<QLabel>(u"lbl_pfbl_fbl_kon"_s)->setText(QString::fromUtf16(texts.deskAccount));
    control<QLabel>(u"lbl_pfbl_kon"_s)->setText(QString::fromUtf16(texts.account));
    control<QLabel>(u"lcbox_pfbl_tko"_s)->setText(QString::fromUtf16(texts.person));
    control(u"tdbt_pfbl_rac"_s)->setEnabled(m_kind != 2);
    // The cost centre can be entered on a payment slip only; receipts and opening balances show
    // the input disabled.
    control(u"tdbt_pfbl_mjt"_s)->setEnabled(m_kind == 2);
    // The desk's account is for display: deskChosen() fills it and no column is bound to it, so
    // anything typed here would be lost.
    control<QLineEdit>(u"tdbt_pfbl_fbl_kon"_s)->setReadOnly(true);

    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // exists() is asked before slipEditorYear(), which itself goes through core::app(). The answer
    // is kept on the application object, where LookUpOpenInvoices() picks it up as the opening
    // balance mode: 1 when the year has an opening balance, otherwise 0.
    if (db && core::AppServices::exists())
        core::app().OpenItemsOption = sy_ufin::HasOpeningBalance(*db, slipEditorYear()) ? 1 : 0;
    auto *desks = control<QComboBox>(u"cbox_pfbl_fbl"_s);
    // Codes are padded to CashDeskCodeWidth because chooseDesk() searches for a padded code and a
    // shorter item would not match it. With no database or no desks the box stays empty, and
    // validate() then refuses the slip.
    if (db) {
        core::Recordset rows;
        if (rows.open(*db, u"SELECT DFBL_SIF FROM DFBL ORDER BY DFBL_SIF"_s))
            for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext())
                desks->addItem(rows.text(u"DFBL_SIF"_s).leftJustified(CashDeskCodeWidth));
    }
    for (const auto &[name, field] : {std::pair{u"cbox_pfbl_tko"_s, u"PFBL_TKO"_s},
                                      std::pair{u"cbox_pfbl_za"_s, u"PFBL_ZA"_s}}) {
        // The box is editable, so the history only offers texts and a new one can still be typed.
        auto *box = control<QComboBox>(name);
        box->setEditable(true);
        if (db)
            box->addItems(slipTextHistory(*db, slipEditorTable(), m_kind, field));
        // Only the first 40 characters are kept.
        onFocusLeft(box, [box] {
            // The length is tested first so that text already within the width is not set again
            // needlessly.
            if (box->currentText().size() > SlipTextWidth)
                box->setEditText(cutSlipText(box->currentText()));
        });
    }
    // Connected after the items are in, because adding the first item to an empty combo box
    // already changes its index and would run deskChosen() during the filling.
    connect(desks, &QComboBox::currentIndexChanged, this, &fb_e_fbl1::deskChosen);

    auto *kindInput = control<QLineEdit>(u"tdbt_pfbl_vui"_s);
    auto *account = control<QLineEdit>(u"tdbt_pfbl_kon"_s);
    auto *analytic = control<QLineEdit>(u"tdbt_pfbl_ans"_s);
    auto *invoice = control<QLineEdit>(u"tdbt_pfbl_rac"_s);
    auto *centre = control<QLineEdit>(u"tdbt_pfbl_mjt"_s);
    // These three react to textChanged, which fires for text set by code as well as typed text.
    // The chain depends on it: when kindChanged() sets the account, accountChanged() follows by
    // itself.
    connect(kindInput, &QLineEdit::textChanged, this, &fb_e_fbl1::kindChanged);
    connect(account, &QLineEdit::textChanged, this, &fb_e_fbl1::accountChanged);
    connect(analytic, &QLineEdit::textChanged, this, &fb_e_fbl1::analyticChanged);
    // Builds a test for one input. It captures the pointer and not the text, so it answers for the
    // content at the moment it is asked.
    const auto whenEmpty = [](QLineEdit *input) {
        return [input] { return input->text().isEmpty(); };
    };
    masterdata::attachCodeInput(
        *this, kindInput,
        [kindInput] {
            masterdata::pickCode(kindInput, u"DVUI"_s, u"SELECT * FROM DVUI ORDER BY DVUI_SIF"_s,
                                 u"DVUI_SIF"_s);
        },
        whenEmpty(kindInput));
    attachAccountPicker(*this, account, true);
    masterdata::attachCodeInput(
        *this, analytic,
        [this, analytic] {
            // m_analytics is read when the picker opens, so it fits the account entered by then.
            // With 1 the codes come from PART; with 3, for example, from the FANS rows where
            // FANS_ANA = 3; with 0 nothing opens.
            if (m_analytics == 1)
                masterdata::pickCode(analytic, u"PART"_s, u"SELECT * FROM PART ORDER BY PART_SIF"_s,
                                     u"PART_SIF"_s);
            else if (m_analytics >= 2)
                masterdata::pickCode(analytic, u"FANS"_s,
                                     u"SELECT * FROM FANS WHERE FANS_ANA = "_s +
                                         QString::number(m_analytics) +
                                         u" ORDER BY FANS_ANA,FANS_SIF"_s,
                                     u"FANS_SIF"_s);
        },
        whenEmpty(analytic));
    masterdata::attachCodeInput(
        *this, invoice, [this] { LookUpOpenInvoices(); }, whenEmpty(invoice));
    masterdata::attachCodeInput(
        *this, centre,
        [centre] {
            masterdata::pickCode(centre, u"MJTR"_s, u"SELECT * FROM MJTR ORDER BY MJTR_SIF"_s,
                                 u"MJTR_SIF"_s);
        },
        whenEmpty(centre));
    // An empty kind code is let through, as the slip can do without one; a code that fails the
    // check brings the focus back.
    onFocusLeft(kindInput, [this, kindInput] {
        if (!kindInput->text().isEmpty() &&
            !codelists::sy_util::CheckReceiptPaymentKindCode(kindInput->text()))
            focusControl(kindInput);
    });
    onFocusLeft(account, [this] { accountLeft(); });
    onFocusLeft(analytic, [this, analytic] {
        // Nothing is checked for an account without analytics, where accountChanged() has emptied
        // and disabled the input. An empty code may be left here, but validate() still runs its
        // check on it before the store.
        if (analytic->text().isEmpty() || m_analytics <= 0)
            return;
        // The same split as in the picker: 1 is checked as a partner code, 2 and above as an
        // analytics code of that number. validate() repeats it, so a change to the split belongs
        // in all three places.
        const bool known = m_analytics == 1
                               ? codelists::sy_util::CheckPartnerCode(analytic->text(), false)
                               : codelists::sy_util::CheckAnalyticsCode(std::int16_t(m_analytics),
                                                                        analytic->text());
        if (!known)
            focusControl(analytic);
    });
    onFocusLeft(centre, [this, centre] {
        if (!centre->text().isEmpty() &&
            !codelists::sy_util::CheckCostCentreCode(centre->text(), false))
            focusControl(centre);
    });
}

fb_e_fbl1::~fb_e_fbl1() = default;

QString fb_e_fbl1::desk() const
{
    return control<QComboBox>(u"cbox_pfbl_fbl"_s)->currentText();
}

// The code is cut and padded to the width of the list items before the search. An unknown code
// gives index -1, which leaves no desk chosen, so desk() returns an empty text.
void fb_e_fbl1::chooseDesk(const QString &code)
{
    auto *desks = control<QComboBox>(u"cbox_pfbl_fbl"_s);
    desks->setCurrentIndex(
        desks->findText(code.left(CashDeskCodeWidth).leftJustified(CashDeskCodeWidth)));
    // Called directly because currentIndexChanged is not sent when the desk is already the current
    // one, and the account and currency must be filled in that case too. When the index does
    // change, it simply runs twice with the same result.
    deskChosen();
}

// Shows the account and currency of the chosen desk. A desk in EUR gives the caption "Iznos
// (EUR):"; if the desk is not found, the account is emptied and the caption reads "Iznos ():".
void fb_e_fbl1::deskChosen()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    const std::optional<CashDeskRow> row = db ? lookUpCashDesk(*db, desk()) : std::nullopt;
    control<QLineEdit>(u"tdbt_pfbl_fbl_kon"_s)->setText(row ? row->account : QString());
    control<QLabel>(u"lbl_pfbl_izn"_s)
        ->setText(u"Iznos ("_s + (row ? row->currency : QString()) + u"):"_s);
}

// The number is sought for this kind and the desk chosen now, so the desk must be set before the
// call. Without a database it is 1.
int fb_e_fbl1::NextSlipNumber() const
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    return db ? nextSlipNumber(*db, slipEditorTable(), m_kind, desk()) : 1;
}

// Takes over the account and description proposed for the kind code, replacing what stood there. A
// code that is not found empties both, so half-typed codes clear them as well; loadInputs() has to
// put the stored texts back for this reason.
void fb_e_fbl1::kindChanged()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    const std::optional<KindProposal> proposal =
        db ? lookUpReceiptPaymentKind(*db, control<QLineEdit>(u"tdbt_pfbl_vui"_s)->text())
           : std::nullopt;
    control<QLineEdit>(u"tdbt_pfbl_kon"_s)->setText(proposal ? proposal->account : QString());
    control<QComboBox>(u"cbox_pfbl_za"_s)
        ->setEditText(proposal ? proposal->description : QString());
}

// Looks up the type and analytics of the account at each change of its text. accountLeft() later
// relies on the type, and the analytic picker and checks rely on m_analytics, so both must be up
// to date before the focus moves on.
void fb_e_fbl1::accountChanged()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    const AccountFacts facts =
        db ? lookUpAccountFacts(*db, currentChartTableName(),
                                control<QLineEdit>(u"tdbt_pfbl_kon"_s)->text())
           : AccountFacts{};
    m_accountType = facts.type;
    m_analytics = facts.analytics;
    for (const QString &name : {u"tdbt_pfbl_ans"_s, u"tdbt_pfbl_rac"_s}) {
        auto *input = control<QLineEdit>(name);
        // Cleared before being disabled, so that a code or invoice number from the previous
        // account is not stored with one that has no analytics. Clearing the analytic code also
        // sends textChanged, which runs analyticChanged().
        if (m_analytics <= 0)
            input->clear();
        input->setEnabled(m_analytics > 0);
    }
}

// Puts the name found for the analytic code into the from/to whom box. Unlike kindChanged(), it
// leaves the text alone when nothing is found, so a name typed by hand survives an unknown code.
void fb_e_fbl1::analyticChanged()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    if (const std::optional<QString> name =
            lookUpAnalyticName(*db, m_analytics, control<QLineEdit>(u"tdbt_pfbl_ans"_s)->text()))
        control<QComboBox>(u"cbox_pfbl_tko"_s)->setEditText(*name);
}

void fb_e_fbl1::accountLeft()
{
    auto *account = control<QLineEdit>(u"tdbt_pfbl_kon"_s);
    if (account->text().isEmpty())
        return;
    // Only type 1 may be posted to from a slip. The type was set by accountChanged() for this same
    // text, so no new look-up is needed here.
    if (m_accountType != 1) {
        QApplication::beep();
        core::app().MessageService->MsgBox(u"Tip konta nije analitički!"_s, 64,
                                           core::programTitle());
        // Clearing the account runs accountChanged() again, so the type and analytics of the
        // refused account do not stay behind. A number that merely fails the check below keeps its
        // text for correction.
        account->clear();
        focusControl(account);
        return;
    }
    if (!codelists::sy_util::CheckAccountNumber(account->text(), false))
        focusControl(account);
}

// Collects the open items of the analytic code and account entered, up to the end of the posting
// period, and lets the user pick one. The choice fills the invoice number, the description and the
// amount.
void fb_e_fbl1::LookUpOpenInvoices()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db || !core::app().CurrentCompany)
        return;
    // An end of the posting period that cannot be read counts as the zero date.
    QDate toDate = QDate::fromString(core::app().CurrentCompany->CompanyRDo, u"dd.MM.yyyy"_s);
    if (!toDate.isValid())
        toDate = zeroDate();
    // Each override cursor needs its own restore, so both the failure path and the normal path
    // below call restoreOverrideCursor() before anything is shown to the user.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status done =
        sy_ufin::openItemsInto(m_openItems, *db, OpenItemsSettings::current(),
                               control<QLineEdit>(u"tdbt_pfbl_ans"_s)->text(),
                               {.account = control<QLineEdit>(u"tdbt_pfbl_kon"_s)->text(),
                                .toDate = toDate,
                                .openingBalanceMode = std::int16_t(core::app().OpenItemsOption)},
                               u"LookUpOpenInvoices"_s);
    if (!done) {
        // Said once, and no picker: an empty one would offer no invoices as if none were open.
        QApplication::restoreOverrideCursor();
        report(done, u"LookUpOpenInvoices"_s);
        return;
    }
    // Maps inputs of this form to columns of the picked row. The amount comes from FOST_DUG for a
    // receipt and from FOST_POT for the other two kinds.
    const pickers::FieldMap map{
        {u"tdbt_pfbl_rac"_s, u"FOST_RAC"_s},
        {u"cbox_pfbl_za"_s, u"FOST_TXT"_s},
        {u"tdbn_pfbl_izn"_s, m_kind == 1 ? u"FOST_DUG"_s : u"FOST_POT"_s},
    };
    focusControl(control(u"tdbt_pfbl_rac"_s));
    QApplication::restoreOverrideCursor();
    pickers::sy_brtra::LookUpTra(u"FOSTXXXX"_s, *m_openItems, this, map);
}

// Resets the inputs, then fills in proposals when a slip is added or copied. In edit mode it stops
// after the reset with the desk disabled, so a stored slip cannot be moved to another desk.
void fb_e_fbl1::clearInputs()
{
    RecordEditor::clearInputs();
    m_accountType = m_analytics = 0;
    control<QComboBox>(u"cbox_pfbl_tko"_s)->setEditText(QString());
    control<QComboBox>(u"cbox_pfbl_za"_s)->setEditText(QString());
    control<common::NumberInput>(u"tdbn_pfbl_izn"_s)->setValue(core::Decimal());
    control<common::DateInput>(u"tdbd_pfbl_dat"_s)->setDate(QDate::currentDate());
    const bool adding = mode() != common::EditorMode::Edit;
    control(u"cbox_pfbl_fbl"_s)->setEnabled(adding);
    if (!adding)
        return;
    // The desk comes first because NextSlipNumber() counts for the desk chosen in the box; in the
    // other order the number would belong to the previous desk.
    chooseDesk(m_deskFilter.left(CashDeskCodeWidth));
    control<common::NumberInput>(u"tdbn_pfbl_rbr"_s)
        ->setValue(core::Decimal::fromInt(NextSlipNumber()));
    // Replaces today's date, set above, with one proposed from the kind and the business year.
    control<common::DateInput>(u"tdbd_pfbl_dat"_s)
        ->setDate(proposedSlipDate(m_kind, slipEditorYear(), QDate::currentDate()));
}

// Runs after the base class has filled the bound inputs, whose change signals may already have
// overwritten the account and the two texts with looked-up values. The account is restored before
// the texts, since setting it can clear the analytic code and so start another name look-up.
void fb_e_fbl1::loadInputs(const core::Recordset &list)
{
    RecordEditor::loadInputs(list);
    chooseDesk(list.text(u"PFBL_FBL"_s));
    // The stored texts stand after the look-ups of the kind and the analytic code.
    control<QLineEdit>(u"tdbt_pfbl_kon"_s)->setText(list.text(u"PFBL_KON"_s));
    control<QComboBox>(u"cbox_pfbl_tko"_s)->setEditText(list.text(u"PFBL_TKO"_s));
    control<QComboBox>(u"cbox_pfbl_za"_s)->setEditText(list.text(u"PFBL_ZA"_s));
    // A copy takes everything from its source except the number. This stands after chooseDesk(),
    // so the new number is counted for the desk of the copied slip.
    if (mode() == common::EditorMode::Copy)
        control<common::NumberInput>(u"tdbn_pfbl_rbr"_s)
            ->setValue(core::Decimal::fromInt(NextSlipNumber()));
}

// Stops at the first problem and names the input it belongs to. The desk is named by its control,
// as it has no bound column. An empty message means the check has already told the user.
core::Validation fb_e_fbl1::validate() const
{
    if (desk().trimmed().isEmpty())
        return core::FieldProblem{u"cbox_pfbl_fbl"_s, u"Blagajna mora biti izabrana!"_s};
    const QDate date = control<common::DateInput>(u"tdbd_pfbl_dat"_s)->date();
    if (!date.isValid())
        return core::FieldProblem{u"PFBL_DAT"_s, u"Datum mora biti popunjen!"_s};
    // The checks below show their own messages.
    if (!common::sy_util::CheckDocumentDate(date, true))
        return core::FieldProblem{u"PFBL_DAT"_s, QString()};
    // Opening balances skip the account and analytic checks, as do all slips when DcfgKor is 51;
    // the desk and date have been checked by then in either case.
    if (m_kind == 3 || core::app().settings.DcfgKor == 51)
        return std::nullopt;
    if (!codelists::sy_util::CheckAccountNumber(control<QLineEdit>(u"tdbt_pfbl_kon"_s)->text(),
                                                false))
        return core::FieldProblem{u"PFBL_KON"_s, QString()};
    const QString code = control<QLineEdit>(u"tdbt_pfbl_ans"_s)->text();
    // An account without analytics counts as known, since its code input is empty and disabled.
    // With 1 or more, an empty code goes to the check as well.
    const bool known = m_analytics == 1 ? codelists::sy_util::CheckPartnerCode(code, false)
                       : m_analytics >= 2
                           ? codelists::sy_util::CheckAnalyticsCode(std::int16_t(m_analytics), code)
                           : true;
    if (!known)
        return core::FieldProblem{u"PFBL_ANS"_s, QString()};
    return std::nullopt;
}

// Writes the kind, the desk and the two texts, none of which has a bound input, and stops at the
// first refused field, naming it with the recordset's error.
core::Status fb_e_fbl1::storeUnbound(core::Recordset &list)
{
    const auto failed = [&list](const QString &field) {
        return core::Failure{u"Zapis nije moguće spremiti."_s,
                             field + u": "_s + list.lastError().description};
    };
    if (!list.setValue(u"PFBL_X"_s, m_kind))
        return failed(u"PFBL_X"_s);
    if (!list.setValue(u"PFBL_FBL"_s, desk()))
        return failed(u"PFBL_FBL"_s);
    // Cut again here because text set by a look-up, or by the invoice picker, may never have
    // passed the focus handler that shortens typed text.
    if (!list.setValue(u"PFBL_TKO"_s,
                       cutSlipText(control<QComboBox>(u"cbox_pfbl_tko"_s)->currentText())))
        return failed(u"PFBL_TKO"_s);
    if (!list.setValue(u"PFBL_ZA"_s,
                       cutSlipText(control<QComboBox>(u"cbox_pfbl_za"_s)->currentText())))
        return failed(u"PFBL_ZA"_s);
    return {};
}

void fb_e_fbl1::onOk()
{
    // An empty number input counts as 0. The number, the desk and the print choice are read before
    // Pohrani(), so the print call uses what was entered, whatever the store does to the inputs.
    const int number = control<common::NumberInput>(u"tdbn_pfbl_rbr"_s)
                           ->value()
                           .value_or(core::Decimal())
                           .toString()
                           .toInt();
    const QString chosenDesk = desk();
    const bool print = control<QCheckBox>(u"chkb_work_ispis"_s)->isChecked();
    // A store the table refused prints nothing: the slip of that number is another one.
    if (Pohrani() && print)
        core::EntryRegistry::instance().call(
            {u"fb_i_isp.Form_Init"_s, {0, m_kind, chosenDesk, number, number}});
}

// Registers three entries with one shared body; they differ only in the RecordEditor method they
// call. Arguments are the kind, the recordset and the desk filter, in that order.
void registerSlipEditorEntries()
{
    auto &entries = core::EntryRegistry::instance();
    using Open = int (common::RecordEditor::*)(core::Recordset &);
    const std::pair<QString, Open> calls[] = {
        {u"fb_e_fbl1.Isprava_Add"_s, &common::RecordEditor::Stavka_Add},
        {u"fb_e_fbl1.Isprava_Edit"_s, &common::RecordEditor::Stavka_Edit},
        {u"fb_e_fbl1.Isprava_Clone"_s, &common::RecordEditor::Stavka_Copy},
    };
    for (const auto &[name, open] : calls)
        entries.registerEntry(name, [open](const QVariantList &arguments) {
            // A missing argument or one of another type gives a null pointer, and the entry then
            // ends without opening anything.
            core::Recordset *list = qvariant_cast<core::Recordset *>(arguments.value(1));
            if (!list)
                return;
            // A new slip proposes the desk of the row the list stands on, else the filter's.
            const QString desk = list->recordCount() > 0 && list->bookmark() != 0
                                     ? list->text(u"PFBL_FBL"_s)
                                     : arguments.value(2).toString();
            // The editor lives on the stack, so its work must be finished when the call returns. A
            // missing kind argument reads as 0, which the constructor turns into 1.
            fb_e_fbl1 editor(arguments.value(0).toInt(), desk, masterdata::callingWindow());
            // A copy of nothing is a new slip.
            if (open == &common::RecordEditor::Stavka_Copy && list->recordCount() == 0)
                editor.Stavka_Add(*list);
            else
                (editor.*open)(*list);
        });
}

} // namespace zorvu::ledger
