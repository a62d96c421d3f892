// The partner editor's input helpers and service buttons: pickers, completion, names beside
// codes, what leaving an input fills in, the look-ups in outside registers, the waste-register
// inputs by person kind and the tab change.
#include "contractnumberlist.h"
#include "partnereditorform.h"
#include "sy_eracun_ams_check.h"
#include "sy_eracun_getsubjectinformation.h"
#include "sy_pondi_business_entities.h"
#include "sy_utrg.h"
#include "sy_vies_validation.h"

#include <partners/engine/partnerfields.h>

#include <masterdata/forms/codeinput.h>

#include <common/engine/einvoicesettings.h>
#include <common/engine/recordhelpers.h>
#include <common/engine/shellexec.h>
#include <common/engine/userrights.h>
#include <common/forms/datagrid.h>
#include <common/forms/inputhelpers.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// FINA's public search page of the e-invoice register.
const QString PublicRegistryPage = u"https://digitalneusluge.fina.hr/eRacunJT/web/pretraga"_s;

// Without application services the country reads as 0. The OIB button then does nothing, because
// it asks for country 1, and leaveAccount passes 0 on to proposedIban.
int editorInstallationCountry()
{
    return core::AppServices::exists() ? core::app().settings.DcfgDrz : 0;
}

// Exactly 1 counts as on, and any other option value as off. wireLookups attaches completion when
// this is true, while leavePostcode fills in the place only when it is false.
bool completionOn()
{
    return core::AppServices::exists() && core::app().options.OptUnosAutoComplete == 1;
}

// Null when there are no application services, so callers test the pointer before a look-up and
// leave the inputs as they are when it is null.
core::SyLibClsDataBase *editorDatabase()
{
    return core::AppServices::exists() ? common::sy_util::OpenCompanyDatabase() : nullptr;
}

// The controls of the waste tab for a legal person and for a natural person.
const QStringList WasteLegalControls{
    u"label_otpad_par"_s,      u"lcbox_part_otpad_poobrt"_s, u"cbox_part_otpad_poobrt"_s,
    u"lbl_part_otpad_vdj"_s,   u"tdbn_part_otpad_vdj"_s,     u"label_part_otpad_nvdj"_s,
    u"lbl_part_otpad_nkd"_s,   u"tdbt_part_otpad_nkd"_s,     u"label_part_otpad_nnkd"_s,
    u"lbl_part_otpad_ovl"_s,   u"tdbt_part_otpad_ovl"_s,     u"lbl_part_otpad_oos"_s,
    u"tdbt_part_otpad_oos"_s,  u"lbl_part_otpad_kos"_s,      u"tdbt_part_otpad_kos"_s,
    u"lbl_part_otpad_kpo"_s,   u"tdbt_part_otpad_kpo"_s,     u"chkb_part_otpad_eonto_aktivan"_s,
    u"cmdb_part_orpad_eonto"_s};
// No name stands in both lists, so EnableWasteFields can switch one list on and the other off in
// either order.
const QStringList WasteNaturalControls{
    u"label_otpad_str"_s,       u"lbl_part_otpad_joppd"_s,   u"lbl_part_otpad_boi"_s,
    u"tdbt_part_otpad_boi"_s,   u"lbl_part_otpad_drod"_s,    u"tdbd_part_otpad_drod"_s,
    u"lbl_part_otpad_opcpre"_s, u"tdbt_part_otpad_opcpre"_s, u"label_part_otpad_nopcpre"_s};

} // namespace

// Call this once, after the controls, the two radio buttons and the tab widget exist. The
// connections are not unique ones, so a second call would make the handlers run twice for each
// signal.
void mp_e_part1::wireLookups()
{
    // The lambdas outlive the loop, so they hold their own copy of the picker. A captured
    // reference would depend on the list still being there when the user opens it.
    for (const PartnerPicker &picker : partnerPickers()) {
        auto *input = control<QLineEdit>(picker.input);
        const auto open = [input, picker] {
            masterdata::pickCode(input, picker.listCode, picker.statement, picker.field,
                                 picker.addEdit);
        };
        // The condition reads the text at the moment it is asked: with enterOpens set, an empty
        // input gives true and an input holding a code gives false.
        masterdata::attachCodeInput(
            *this, input, open,
            [input, picker] { return picker.enterOpens && input->text().isEmpty(); },
            picker.focusFirst);
    }
    // The option is read once here, so a later change does not add completion to an open editor,
    // whereas leavePostcode reads it afresh each time.
    if (completionOn()) {
        for (const PartnerCompletion &completion : partnerCompletions())
            common::sy_util::EnableAutoComplete(
                control<QLineEdit>(completion.input),
                common::sy_util::AutoCompleteStatement(completion.table, completion.column),
                completion.column);
    }
    // textChanged also fires for texts set by the program, so the name follows a code that a
    // picker or a load puts in, not just a typed one.
    for (const PartnerNameDisplay &display : partnerNameDisplays()) {
        auto *input = control<QLineEdit>(display.input);
        connect(input, &QLineEdit::textChanged, this, [this, display](const QString &code) {
            core::SyLibClsDataBase *db = editorDatabase();
            if (!db)
                return;
            // No result keeps the name already shown. An empty name is still a result and clears
            // it.
            const std::optional<QString> name = lookUpName(*db, display, code);
            if (!name)
                return;
            if (auto *label = control<QLabel>(display.display))
                label->setText(*name);
            else if (auto *shown = control<QLineEdit>(display.display))
                shown->setText(*name);
        });
    }
    // These three wait until the input is left because they need the finished text. On every
    // keystroke, leaveCurrency would reject a code such as EUR at its first letter and clear it.
    onFocusLeft(control(u"tdbt_part_ptt"_s), [this] { leavePostcode(); });
    onFocusLeft(control(u"tdbt_part_val"_s), [this] { leaveCurrency(); });
    onFocusLeft(control(u"tdbt_part_zrn"_s), [this] { leaveAccount(); });

    // A further button needs one row here. The name must be that of a push button on the form,
    // since the result of control goes into connect untested.
    const QList<std::pair<QString, void (mp_e_part1::*)()>> buttons{
        {u"cmdb_part_pdvid"_s, &mp_e_part1::cmdb_part_pdvid},
        {u"cmdb_part_oib"_s, &mp_e_part1::cmdb_part_oib},
        {u"cmdb_sudreg_api"_s, &mp_e_part1::cmdb_sudreg_api},
        {u"cmdb_part_eracun_ams_check"_s, &mp_e_part1::cmdb_part_eracun_ams_check},
        {u"cmdb_part_eracun_getsubjectinformation"_s,
         &mp_e_part1::cmdb_part_eracun_getsubjectinformation},
        {u"cmdb_eracun_javniregistarservisa"_s, &mp_e_part1::cmdb_eracun_javniregistarservisa},
        {u"cmdb_part_orpad_eonto"_s, &mp_e_part1::cmdb_part_orpad_eonto},
        {u"cmdb_part_lim"_s, &mp_e_part1::cmdb_part_lim},
        {u"cmdb_part_bugo_addbugo"_s, &mp_e_part1::cmdb_part_bugo_addbugo},
    };
    for (const auto &[name, handler] : buttons)
        connect(control<QPushButton>(name), &QPushButton::clicked, this, handler);
    for (const auto &[name, tip] :
         {std::pair{u"cmdb_part_pdvid"_s,
                    u"Provjera valjanosti PDV ID brojeva u VIES bazi podataka"_s},
          std::pair{u"cmdb_sudreg_api"_s, u"Provjera/preuzimanje podataka iz sudskog registra"_s},
          std::pair{u"cmdb_part_eracun_ams_check"_s,
                    u"Preuzmi podatke o partneru od AMS servisa..."_s},
          std::pair{u"cmdb_part_eracun_getsubjectinformation"_s,
                    u"Preuzmi podatke o partneru od informacijskog posrednika..."_s},
          std::pair{u"cmdb_part_bugo_addbugo"_s, u"Dodavanje više ugovora..."_s}})
        control(name)->setToolTip(tip);
    // The caption and the click handler both take the address from PublicRegistryPage, so the
    // button shows the page it opens.
    auto *registry = control<QPushButton>(u"cmdb_eracun_javniregistarservisa"_s);
    registry->setText(u"Javni registar servisa ("_s + PublicRegistryPage + u")"_s);
    for (QRadioButton *option : {m_legal, m_natural})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice in an exclusive pair toggles one button off and the other on.
            // Reacting to the one switched on runs EnableWasteFields once per change.
            if (on)
                EnableWasteFields();
        });
    connect(m_tabs, &QTabWidget::currentChanged, this, &mp_e_part1::tabChanged);
}

// Fills the place from the postcode only for a partner that is not being changed, only while the
// place is empty and only with completion off. A place already typed is never replaced.
void mp_e_part1::leavePostcode()
{
    auto *place = control<QLineEdit>(u"tdbt_part_mje"_s);
    if (completionOn() || mode() == common::EditorMode::Edit || !place->text().isEmpty())
        return;
    if (core::SyLibClsDataBase *db = editorDatabase())
        place->setText(placeOfPostcode(*db, control<QLineEdit>(u"tdbt_part_ptt"_s)->text()));
}

void mp_e_part1::leaveCurrency()
{
    auto *currency = control<QLineEdit>(u"tdbt_part_val"_s);
    core::SyLibClsDataBase *db = editorDatabase();
    if (currency->text().isEmpty() || !db)
        return;
    // A currency that cannot be looked up is left as typed: the save does not depend on it.
    const core::Result<bool> exists = currencyExists(*db, currency->text());
    // Only a look-up that succeeded and answered false goes on to the message. A failed look-up
    // and a known currency both end here.
    if (!exists || exists.value())
        return;
    core::app().MessageService->MsgBox(u"Šifra valute ne postoji u matičnim podacima!"_s, 64,
                                       core::programTitle());
    // Once cleared, the input passes the empty test above, so leaving it again shows no second
    // message. The focus returns only to an enabled input, as a disabled one cannot take it.
    currency->clear();
    if (currency->isEnabled())
        focusControl(currency);
}

// proposedIban gets the account number, the present IBAN and the country, and so decides whether a
// present IBAN gives way. An empty proposal leaves the input untouched.
void mp_e_part1::leaveAccount()
{
    auto *iban = control<QLineEdit>(u"tdbt_part_iban"_s);
    const QString proposal = proposedIban(control<QLineEdit>(u"tdbt_part_zrn"_s)->text(),
                                          iban->text(), editorInstallationCountry());
    if (!proposal.isEmpty())
        iban->setText(proposal);
}

// The button acts only while its "tag" property holds exactly this text. A missing property reads
// as an empty string and the click does nothing.
void mp_e_part1::cmdb_part_pdvid()
{
    if (control(u"cmdb_part_pdvid"_s)->property("tag").toString() != u"vies-provjera"_s)
        return;
    sy_vies_validation::Form_Init(control<QLineEdit>(u"tdbt_part_pdvid"_s)->text(), this);
}

// Works for country 1 only. An empty input receives the fixed number, and one that holds text
// keeps it and the program beeps.
void mp_e_part1::cmdb_part_oib()
{
    if (editorInstallationCountry() != 1)
        return;
    auto *oib = control<QLineEdit>(u"tdbt_part_oib"_s);
    if (oib->text().isEmpty())
        oib->setText(u"00000000001"_s);
    else
        QApplication::beep();
}

// The dialog opens in every mode, but its answer is taken over only outside Edit mode. The inputs
// named by registerTakeOver are then overwritten, even where they already hold text.
void mp_e_part1::cmdb_sudreg_api()
{
    const bool adding = mode() != common::EditorMode::Edit;
    const std::optional<QStringList> entity = sy_pondi_business_entities::Form_Init(adding, this);
    core::SyLibClsDataBase *db = editorDatabase();
    if (!entity || !adding || !db)
        return;
    for (const auto &[name, value] : registerTakeOver(*db, *entity))
        control<QLineEdit>(name)->setText(value);
}

void mp_e_part1::cmdb_part_eracun_ams_check()
{
    const auto text = [this](const QString &name) { return control<QLineEdit>(name)->text(); };
    sy_eracun_ams_check::ERacunAmsSubjectInformation(
        common::sy_util::GetEInvoiceProvider(), text(u"tdbt_part_sif"_s), text(u"tdbt_part_naz"_s),
        text(u"tdbt_part_oib"_s), this);
}

// An address already entered is kept. value(0) gives an empty string for an empty answer, so the
// input then simply stays empty.
void mp_e_part1::cmdb_part_eracun_getsubjectinformation()
{
    const auto text = [this](const QString &name) { return control<QLineEdit>(name)->text(); };
    const QStringList answer = sy_eracun_getsubjectinformation::ERacunGetSubjectInformation(
        common::sy_util::GetEInvoiceProvider(), text(u"tdbt_part_sif"_s), text(u"tdbt_part_naz"_s),
        text(u"tdbt_part_oib"_s), this);
    auto *email = control<QLineEdit>(u"tdbt_part_eracunemail"_s);
    if (email->text().isEmpty())
        email->setText(answer.value(0));
}

void mp_e_part1::cmdb_eracun_javniregistarservisa()
{
    openTarget(PublicRegistryPage);
}

// The order matters: the register data is refreshed first, and the stored state is read back
// afterwards, so the controls show what the row holds after the refresh.
void mp_e_part1::cmdb_part_orpad_eonto()
{
    const QString code = control<QLineEdit>(u"tdbt_part_sif"_s)->text();
    core::SyLibClsDataBase *db = editorDatabase();
    if (code.isEmpty() || !db)
        return;
    sy_utrg::RefreshPartnerWasteRegisterData(code);
    const std::optional<WasteState> state = storedWasteState(*db, code);
    // When no state can be read, the controls fall back to the defaults of WasteState, and the
    // stored values known to the editor are not touched.
    const WasteState shown = state.value_or(WasteState{});
    control<QCheckBox>(u"chkb_part_otpad_eonto_aktivan"_s)->setChecked(shown.active);
    // Kind 2 selects the second entry, index 1. Every other kind, such as 0 or 1, selects the
    // first.
    control<QComboBox>(u"cbox_part_otpad_poobrt"_s)->setCurrentIndex(shown.kind == 2 ? 1 : 0);
    // The stored row now holds the register's answer: the editor's own save goes on from it.
    if (state && mode() == common::EditorMode::Edit)
        acceptStoredValues({{u"PART_OTPAD_POOBRT"_s, state->kind},
                            {u"PART_OTPAD_EONTO_AKTIVAN"_s, state->active ? 1 : 0}});
}

void mp_e_part1::cmdb_part_lim()
{
    core::app().MessageService->MsgBox(
        u"ukoliko je uključena ova operacija i unešen iznos limita\r\n"
        "program će kod izrade isprava (otpremnice,računi) kontrolirati\r\n"
        "da iznos otvorenog duga partnera + iznos isprave ne prelazi iznos unešenog limita"_s,
        64, core::programTitle());
}

// The numbers make a round trip: the text is split into a record set, the dialog works on that
// set, and its numbers are joined back into the input. If the set cannot be built, the text stays
// as it was.
void mp_e_part1::cmdb_part_bugo_addbugo()
{
    auto *further = control<QLineEdit>(u"tdbt_part_bugo_add"_s);
    core::Recordset numbers;
    if (!mp_e_part_bugo0::makeNumberSet(numbers, splitContractNumbers(further->text())))
        return;
    mp_e_part_bugo0::Form_Init(control<QLineEdit>(u"tdbt_part_sif"_s)->text(), numbers, this);
    further->setText(joinContractNumbers(mp_e_part_bugo0::numbersOf(numbers)));
}

void mp_e_part1::EnableWasteFields()
{
    const bool legal = m_legal->isChecked();
    for (const QString &name : WasteLegalControls)
        if (QWidget *w = control(name))
            w->setEnabled(legal);
    for (const QString &name : WasteNaturalControls)
        if (QWidget *w = control(name))
            w->setEnabled(!legal);
    // The index must match the order of the combo's entries: 0 with the legal person checked,
    // otherwise 1.
    control<QComboBox>(u"cbox_part_pfo"_s)->setCurrentIndex(legal ? 0 : 1);
}

// Opening a tab runs its enabling rules again, so it reflects inputs changed elsewhere in the
// meantime. A key not listed here does nothing.
void mp_e_part1::tabChanged()
{
    const QString key = tabKey();
    const auto focusOn = [this](const QString &name) {
        if (QWidget *w = control(name); w && w->isEnabled())
            focusControl(w);
    };
    if (key == u"OSNOVNO"_s)
        focusOn(u"tdbt_part_uli"_s);
    else if (key == u"DODATNO"_s)
        focusOn(u"tdbt_part_gru"_s);
    else if (key == u"KONTAKTI"_s)
        focusOn(u"tdbt_part_dirkos"_s);
    else if (key == u"NAPOMENA"_s) {
        // Both rules run before the focus moves, because focusOn tests whether the input is
        // enabled at that moment.
        enableMessageCode();
        enableDebtPrint();
        focusOn(u"tdbt_part_txt"_s);
    } else if (key == u"WEB"_s)
        enableWebLogin();
    else if (key == u"ERACUN"_s)
        enableEInvoice();
    else if (key == u"OTPAD"_s)
        EnableWasteFields();
}

} // namespace zorvu::partners
