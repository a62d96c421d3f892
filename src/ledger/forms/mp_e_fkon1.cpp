/*
 * Edits one account of the chart: a static layout describes the form, and the constructor adapts
 * it to the company by filling combos, hiding the group tab and shortening the Enter order. Two
 * check boxes, foreign currency and the receipts book, govern the look of their dependent inputs
 * through refreshCurrency and refreshBook. These run after each clear or load, on a click and when
 * their tab is opened. On OK the inputs are tidied before the base's Pohrani is called; validate
 * gathers them into an AccountEntry and leaves the rules to validateAccount.
 */
#include "mp_e_fkon1.h"

#include <ledger/engine/chartofaccounts.h>

#include <masterdata/forms/codeinput.h>

#include <pickers/engine/pickerupkeep.h>

#include <codelists/engine/codechecks.h>

#include <common/engine/userrights.h>
#include <common/forms/sy_ctrla.h>

#include <core/engine/appservices.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// The chart list shows its CIS columns by the same test; the two must stay alike, or the list
// shows fields that the editor hides.
bool groupProfile()
{
    return core::AppServices::exists() && core::app().settings.DcfgKor == 26;
}

// Governs the second entry of the book combo, its place in the Enter order, the default in onOk
// and the check in validate, so that all four agree. Without application services the answer is
// no.
bool additionalBookKept()
{
    return core::AppServices::exists() && core::app().settings.DcfgKpiKpid == 1;
}

// Unlike the form, the table is not fixed, so the spec names none; validate asks for the current
// chart table each time. Combos with a caption carry their entries in it, parted by "|", while the
// four without one (type, posting side, analytics, book) are filled in the constructor. The
// listOrder numbers run from 1 to 19 without a gap, and a new input in the middle shifts those
// after it.
common::RecordEditorSpec accountEditorSpec()
{
    using K = common::LayoutKind;
    // Held in variables because each is both the name of a container and the parent of several
    // controls.
    const QString opc = u"tab_opc"_s;
    const QString kpi = u"tab_kpi"_s;
    const QString tiv = u"frame_tivalo"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"kontni plan"_s, .left = 0, .top = 0, .width = 11600, .height = 630},
        {.kind = K::Label, .name = u"lbl_fkon_sif"_s, .caption = u"Broj konta: . . . . . . . . . ."_s, .left = 240, .top = 840, .width = 2400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_fkon_sif"_s, .left = 2760, .top = 800, .width = 1500, .height = 315, .field = u"FKON_SIF"_s, .listOrder = 1},
        {.kind = K::CheckBox, .name = u"chkb_fkon_akt"_s, .caption = u"&Neaktivan"_s, .left = 4500, .top = 800, .width = 1800, .height = 315, .field = u"FKON_AKT"_s},
        {.kind = K::Label, .name = u"lbl_fkon_naz"_s, .caption = u"Naziv konta: . . . . . . . . ."_s, .left = 240, .top = 1240, .width = 2400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_fkon_naz"_s, .left = 2760, .top = 1200, .width = 8400, .height = 315, .field = u"FKON_NAZ"_s, .listOrder = 2},
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 1700, .width = 11240, .height = 5000},
        {.kind = K::TabPage, .name = opc, .caption = u"&Općenito"_s, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_fkon_tip"_s, .caption = u"Tip konta: . . . . . . . . . . ."_s, .left = 240, .top = 340, .width = 2400, .height = 285, .parent = opc},
        {.kind = K::ComboBox, .name = u"cbox_fkon_tip"_s, .left = 2760, .top = 300, .width = 5000, .height = 315, .parent = opc, .field = u"FKON_TIP"_s, .format = u"code"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_fkon_vrs"_s, .caption = u"Vrsta konta: . . . . . . . . . ."_s, .left = 240, .top = 740, .width = 2400, .height = 285, .parent = opc},
        {.kind = K::ComboBox, .name = u"cbox_fkon_vrs"_s, .left = 2760, .top = 700, .width = 5000, .height = 315, .parent = opc, .field = u"FKON_VRS"_s, .format = u"code"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_fkon_ana"_s, .caption = u"Vrsta analitike: . . . . . . . ."_s, .left = 240, .top = 1140, .width = 2400, .height = 285, .parent = opc},
        {.kind = K::ComboBox, .name = u"cbox_fkon_ana"_s, .left = 2760, .top = 1100, .width = 5000, .height = 315, .parent = opc, .field = u"FKON_ANA"_s, .format = u"code"_s, .listOrder = 5},
        {.kind = K::TabPage, .name = u"tab_kom"_s, .caption = u"&Komercijalist"_s, .parent = u"TabOne1"_s},
        {.kind = K::CheckBox, .name = u"chkb_fkon_kom"_s, .caption = u"&Uključi unos komercijalista"_s, .left = 240, .top = 300, .width = 6000, .height = 315, .parent = u"tab_kom"_s, .field = u"FKON_KOM"_s},
        {.kind = K::TabPage, .name = u"tab_mjt"_s, .caption = u"&Mjesto troška/Profitni centar"_s, .parent = u"TabOne1"_s},
        {.kind = K::CheckBox, .name = u"chkb_fkon_mjt"_s, .caption = u"&Uključi unos mjesta troška/profitnog centra"_s, .left = 240, .top = 300, .width = 6000, .height = 315, .parent = u"tab_mjt"_s, .field = u"FKON_MJT"_s},
        {.kind = K::TabPage, .name = u"tab_job"_s, .caption = u"&Ugovor/Posao"_s, .parent = u"TabOne1"_s},
        {.kind = K::CheckBox, .name = u"chkb_fkon_job"_s, .caption = u"&Uključi unos ugovora/posla"_s, .left = 240, .top = 300, .width = 6000, .height = 315, .parent = u"tab_job"_s, .field = u"FKON_JOB"_s},
        {.kind = K::TabPage, .name = u"tab_rnl"_s, .caption = u"&Radni nalog"_s, .parent = u"TabOne1"_s},
        {.kind = K::CheckBox, .name = u"chkb_fkon_rnl"_s, .caption = u"&Uključi unos radnog naloga"_s, .left = 240, .top = 300, .width = 6000, .height = 315, .parent = u"tab_rnl"_s, .field = u"FKON_RNL"_s},
        {.kind = K::TabPage, .name = u"tab_dev"_s, .caption = u"&Devizno knjigovodstvo"_s, .parent = u"TabOne1"_s},
        {.kind = K::CheckBox, .name = u"chkb_fkon_dev"_s, .caption = u"&Uključi unos deviznog prometa"_s, .left = 240, .top = 300, .width = 6000, .height = 315, .parent = u"tab_dev"_s, .field = u"FKON_DEV"_s},
        {.kind = K::Label, .name = u"lbl_fkon_val"_s, .caption = u"Valuta: . . . . . . . . . . . . ."_s, .left = 240, .top = 740, .width = 2400, .height = 285, .parent = u"tab_dev"_s},
        {.kind = K::TextBox, .name = u"tdbt_fkon_val"_s, .left = 2760, .top = 700, .width = 1000, .height = 315, .parent = u"tab_dev"_s, .field = u"FKON_VAL"_s, .listOrder = 6},
        {.kind = K::TabPage, .name = kpi, .caption = u"&KPI"_s, .parent = u"TabOne1"_s},
        {.kind = K::CheckBox, .name = u"chkb_fkon_kpi"_s, .caption = u"&Uključi knjiženje prometa konta u knjigu primitaka i izdataka"_s, .left = 240, .top = 200, .width = 9000, .height = 315, .parent = kpi, .field = u"FKON_KPI"_s},
        {.kind = K::Frame, .name = u"frame_kpi_gk"_s, .caption = u"Glavna knjiga"_s, .left = 240, .top = 600, .width = 10500, .height = 800, .parent = kpi},
        {.kind = K::Label, .name = u"lbl_fkon_kpigkdugpot"_s, .caption = u"Duguje/Potražuje: . . . . . . ."_s, .left = 120, .top = 340, .width = 2400, .height = 285, .parent = u"frame_kpi_gk"_s},
        {.kind = K::ComboBox, .name = u"cbox_fkon_kpigkdugpot"_s, .caption = u"1-Duguje|2-Potražuje"_s, .left = 2640, .top = 300, .width = 4000, .height = 315, .parent = u"frame_kpi_gk"_s, .field = u"FKON_KPIGKDUGPOT"_s, .format = u"index"_s, .listOrder = 7},
        {.kind = K::Frame, .name = u"frame_kpi_kpi"_s, .caption = u"Knjiga primitaka i izdataka"_s, .left = 240, .top = 1500, .width = 10500, .height = 1600, .parent = kpi},
        {.kind = K::Label, .name = u"lbl_fkon_kpikpix"_s, .caption = u"Knjiga KPI: . . . . . . . . . . ."_s, .left = 120, .top = 340, .width = 2400, .height = 285, .parent = u"frame_kpi_kpi"_s},
        {.kind = K::ComboBox, .name = u"cbox_fkon_kpikpix"_s, .left = 2640, .top = 300, .width = 4000, .height = 315, .parent = u"frame_kpi_kpi"_s, .field = u"FKON_KPIKPIX"_s, .format = u"index"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_fkon_kpikpipriizd"_s, .caption = u"Primitak/Izdatak: . . . . . . . ."_s, .left = 120, .top = 740, .width = 2400, .height = 285, .parent = u"frame_kpi_kpi"_s},
        {.kind = K::ComboBox, .name = u"cbox_fkon_kpikpipriizd"_s, .caption = u"1-Primitak|2-Izdatak"_s, .left = 2640, .top = 700, .width = 4000, .height = 315, .parent = u"frame_kpi_kpi"_s, .field = u"FKON_KPIKPIPRIIZD"_s, .format = u"index"_s, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_fkon_kpikpinacpla"_s, .caption = u"Način plaćanja: . . . . . . . . ."_s, .left = 120, .top = 1140, .width = 2400, .height = 285, .parent = u"frame_kpi_kpi"_s},
        {.kind = K::ComboBox, .name = u"cbox_fkon_kpikpinacpla"_s, .caption = u"1-Gotovina|2-Žiro-račun|3-U naravi"_s, .left = 2640, .top = 1100, .width = 4000, .height = 315, .parent = u"frame_kpi_kpi"_s, .field = u"FKON_KPIKPINACPLA"_s, .format = u"index"_s, .listOrder = 10},
        {.kind = K::TabPage, .name = u"tab_tivalo"_s, .caption = u"&TIVALO"_s, .parent = u"TabOne1"_s},
        {.kind = K::Frame, .name = tiv, .left = 120, .top = 120, .width = 10900, .height = 4300, .parent = u"tab_tivalo"_s},
        {.kind = K::Label, .name = u"lbl_fkon_seu"_s, .caption = u"Broj konta (ALT)"_s, .left = 120, .top = 240, .width = 2400, .height = 285, .parent = tiv},
        {.kind = K::TextBox, .name = u"tdbt_fkon_seu"_s, .left = 2640, .top = 200, .width = 1500, .height = 315, .parent = tiv, .field = u"FKON_SEU"_s, .listOrder = 11},
        {.kind = K::Label, .name = u"lbl_fkon_neu"_s, .caption = u"Naziv konta (ALT)"_s, .left = 120, .top = 640, .width = 2400, .height = 285, .parent = tiv},
        {.kind = K::TextBox, .name = u"tdbt_fkon_neu"_s, .left = 2640, .top = 600, .width = 8000, .height = 315, .parent = tiv, .field = u"FKON_NEU"_s, .listOrder = 12},
        {.kind = K::Label, .name = u"lbl_fkon_ciskto"_s, .caption = u"CIS-broj konta"_s, .left = 120, .top = 1040, .width = 2400, .height = 285, .parent = tiv},
        {.kind = K::TextBox, .name = u"tdbt_fkon_ciskto"_s, .left = 2640, .top = 1000, .width = 1500, .height = 315, .parent = tiv, .field = u"FKON_CISKTO"_s, .listOrder = 13},
        {.kind = K::Button, .name = u"cmdb_fkon_ciskto_odaberite"_s, .caption = u"Odaberite..."_s, .left = 4300, .top = 1000, .width = 1400, .height = 315, .parent = tiv},
        {.kind = K::Label, .name = u"lbl_fkon_cisktode"_s, .caption = u"CIS-naziv (DE)"_s, .left = 120, .top = 1440, .width = 2400, .height = 285, .parent = tiv},
        {.kind = K::TextBox, .name = u"tdbt_fkon_cisktode"_s, .left = 2640, .top = 1400, .width = 8000, .height = 315, .parent = tiv, .field = u"FKON_CISKTODE"_s, .listOrder = 14},
        {.kind = K::Label, .name = u"lbl_fkon_cisktoen"_s, .caption = u"CIS-naziv (EN)"_s, .left = 120, .top = 1840, .width = 2400, .height = 285, .parent = tiv},
        {.kind = K::TextBox, .name = u"tdbt_fkon_cisktoen"_s, .left = 2640, .top = 1800, .width = 8000, .height = 315, .parent = tiv, .field = u"FKON_CISKTOEN"_s, .listOrder = 15},
        {.kind = K::Label, .name = u"lbl_fkon_cisbilguv"_s, .caption = u"Bilanz/GuV"_s, .left = 120, .top = 2240, .width = 2400, .height = 285, .parent = tiv},
        {.kind = K::ComboBox, .name = u"cbox_fkon_cisbilguv"_s, .caption = u"Bilanz|GuV"_s, .left = 2640, .top = 2200, .width = 3000, .height = 315, .parent = tiv, .field = u"FKON_CISBILGUV"_s, .listOrder = 16},
        {.kind = K::Label, .name = u"lbl_fkon_cisprocen"_s, .caption = u"Profit Center"_s, .left = 120, .top = 2640, .width = 2400, .height = 285, .parent = tiv},
        {.kind = K::ComboBox, .name = u"cbox_fkon_cisprocen"_s, .caption = u"unaufgeteilt|HW|NF|IND"_s, .left = 2640, .top = 2600, .width = 3000, .height = 315, .parent = tiv, .field = u"FKON_CISPROCEN"_s, .listOrder = 17},
        {.kind = K::Label, .name = u"lbl_fkon_ciskekom"_s, .caption = u"K/E Komponente"_s, .left = 120, .top = 3040, .width = 2400, .height = 285, .parent = tiv},
        {.kind = K::ComboBox, .name = u"cbox_fkon_ciskekom"_s, .caption = u"AreaNoallocation|DirectSales02|Marketing01|Logistics01|AdministrationGeneral"_s, .left = 2640, .top = 3000, .width = 3000, .height = 315, .parent = tiv, .field = u"FKON_CISKEKOM"_s, .listOrder = 18},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 4400, .top = 6900, .width = 1370, .height = 450, .listOrder = 19},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 5830, .top = 6900, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_fkon1"_s,
        .layout = layout,
        .keyField = u"FKON_SIF"_s,
        .keyWidth = AccountNumberWidth,
        .userField = u"FKON_USR"_s,
        .stampField = u"FKON_TIMESTAMP"_s,
        .addCaption = u"Dodavanje konta..."_s,
        .editCaption = u"Ispravak konta..."_s,
    };
}

// Gives the position counted from 0, or -1 when nothing is chosen; validate passes that -1 on, so
// a missing choice can be told from the first entry.
int comboPosition(const common::WorkForm &form, const QString &name)
{
    return form.control<QComboBox>(name)->currentIndex();
}

} // namespace

mp_e_fkon1::mp_e_fkon1(QWidget *parent)
    : RecordEditor(accountEditorSpec(), parent)
{
    // Each entry stands at the position its leading digit names. validate hands over the position
    // as the account type, so 1 means analytical only while this order is kept.
    for (const QString &item : {u"0 - Sintetički konto"_s, u"1 - Analitički konto"_s})
        control<QComboBox>(u"cbox_fkon_tip"_s)->addItem(item);
    // The same rule holds for the posting side: 0 allows all postings, 1 debit only, 2 credit
    // only.
    for (const QString &item :
         {u"0 - Dozvoljena su sva knjiženja"_s, u"1 - Dozvoljena su samo DUGOVNA knjiženja"_s,
          u"2 - Dozvoljena su samo POTRAŽNA knjiženja"_s})
        control<QComboBox>(u"cbox_fkon_vrs"_s)->addItem(item);
    // Here the position is one less than the number shown: "1-Knjiga KPI" is 0 and the additional
    // book is 1. The second entry exists only for a company that keeps that book.
    auto *book = control<QComboBox>(u"cbox_fkon_kpikpix"_s);
    book->addItem(u"1-Knjiga KPI"_s);
    if (additionalBookKept())
        book->addItem(u"2-Knjiga KPI (dodatak)"_s);
    fillAnalytics();
    // Enter walks only the inputs the company uses: the book choice when it keeps the
    // additional book, the group inputs for the group profile.
    if (!additionalBookKept())
        controlList()->Remove(book);
    // This takes the inputs out of the Enter order only. Their tab is hidden separately below, and
    // without this step Enter would walk into inputs that cannot be seen.
    if (!groupProfile())
        for (const QString &name :
             {u"tdbt_fkon_seu"_s, u"tdbt_fkon_neu"_s, u"tdbt_fkon_ciskto"_s,
              u"tdbt_fkon_cisktode"_s, u"tdbt_fkon_cisktoen"_s, u"cbox_fkon_cisbilguv"_s,
              u"cbox_fkon_cisprocen"_s, u"cbox_fkon_ciskekom"_s})
            controlList()->Remove(control(name));
    auto *tabs = control<QTabWidget>(u"TabOne1"_s);
    // The page is looked up by its widget, so the tabs may be reordered in the layout. Hiding a
    // tab does not change the index of the others.
    tabs->setTabVisible(tabs->indexOf(control(u"tab_tivalo"_s)), groupProfile());
    // Selected before the handler below is connected, so that opening the form does not run it.
    tabs->setCurrentIndex(0);
    // Opening a tab brings its inputs up to date: the general tab puts the focus on the account
    // type, while the currency and book tabs take their look from their check boxes again.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int index) {
        QWidget *page = tabs->widget(index);
        // A disabled combo cannot take the focus, so it is left alone and goes on to the other
        // tests, which do not match this page.
        if (page == control(u"tab_opc"_s) && control(u"cbox_fkon_tip"_s)->isEnabled())
            control(u"cbox_fkon_tip"_s)->setFocus();
        else if (page == control(u"tab_dev"_s))
            refreshCurrency();
        else if (page == control(u"tab_kpi"_s))
            refreshBook();
    });
    // clicked comes from the user's action only, not from setChecked. That is why clearInputs and
    // loadInputs call the refresh methods themselves.
    connect(control<QCheckBox>(u"chkb_fkon_dev"_s), &QCheckBox::clicked, this,
            &mp_e_fkon1::refreshCurrency);
    connect(control<QCheckBox>(u"chkb_fkon_kpi"_s), &QCheckBox::clicked, this,
            &mp_e_fkon1::refreshBook);
    auto *currency = control<QLineEdit>(u"tdbt_fkon_val"_s);
    // The last function decides whether Enter opens the picker: it does in an empty input, while a
    // filled one lets Enter move on. The cash-desk editor answers false there and so differs.
    masterdata::attachCodeInput(
        *this, currency,
        [currency] {
            masterdata::pickCode(currency, u"DVAL"_s, u"SELECT * FROM DVAL ORDER BY DVAL_SIF"_s,
                                 u"DVAL_OZN"_s);
        },
        [currency] { return currency->text().isEmpty(); });
    // Covers codes typed by hand, which do not pass through the picker.
    onFocusLeft(currency, [this] { checkCurrencyOnLeave(); });
}

void mp_e_fkon1::fillAnalytics()
{
    auto *analytics = control<QComboBox>(u"cbox_fkon_ana"_s);
    // Emptied first, so that a repeated call rebuilds the entries instead of adding them again.
    analytics->clear();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // A database that cannot be opened gives an empty list and so ends in the same fallback as a
    // table without kinds.
    const QList<QPair<QString, QString>> kinds =
        db ? pickers::analyticsKindTexts(*db) : QList<QPair<QString, QString>>();
    // The two fallback entries keep the form usable, and their positions 0 and 1 equal their
    // codes.
    if (kinds.isEmpty()) {
        analytics->addItems({u"0 - Kontni plan"_s, u"1 - Partneri"_s});
        return;
    }
    // Code 0 is added by hand ahead of the kinds read from the table. With kinds 1 and 2 the
    // entries stand at 0, 1 and 2, so position and code agree; validate passes on the position.
    analytics->addItem(u"0 - kontni plan"_s);
    for (const auto &[code, name] : kinds)
        analytics->addItem(code.trimmed() + u" - "_s + name);
}

void mp_e_fkon1::clearInputs()
{
    // The base has to run first: the two refreshes read the check boxes, which must already be
    // cleared.
    RecordEditor::clearInputs();
    refreshCurrency();
    refreshBook();
}

void mp_e_fkon1::loadInputs(const core::Recordset &list)
{
    // Same order as in clearInputs, so that the inputs take the look of the loaded account and not
    // of the one shown before.
    RecordEditor::loadInputs(list);
    refreshCurrency();
    refreshBook();
}

void mp_e_fkon1::refreshCurrency()
{
    auto *currency = control<QLineEdit>(u"tdbt_fkon_val"_s);
    // The input can be edited whether the box is ticked or not; only its background tells the
    // difference.
    currency->setEnabled(true);
    QPalette palette = currency->palette();
    // Ticked gives the normal input background, unticked the grey of a button. Both come from the
    // application's palette, so they follow its colours, and the input's other palette entries
    // stay as they were.
    palette.setColor(QPalette::Base, control<QCheckBox>(u"chkb_fkon_dev"_s)->isChecked()
                                         ? QApplication::palette().color(QPalette::Base)
                                         : QApplication::palette().color(QPalette::Button));
    currency->setPalette(palette);
}

void mp_e_fkon1::refreshBook()
{
    const bool on = control<QCheckBox>(u"chkb_fkon_kpi"_s)->isChecked();
    // Disabling a frame disables every control inside it but leaves their values alone, so ticking
    // the box again brings the former choices back. The check box lies outside both frames and can
    // always be reached.
    for (const QString &name : {u"frame_kpi_gk"_s, u"frame_kpi_kpi"_s})
        control(name)->setEnabled(on);
}

void mp_e_fkon1::checkCurrencyOnLeave()
{
    auto *currency = control<QLineEdit>(u"tdbt_fkon_val"_s);
    // An empty currency may be left; any other text must pass the check, even when the
    // foreign-currency box is not ticked.
    if (currency->text().isEmpty() || codelists::sy_util::CheckCurrencyCode(currency->text()))
        return;
    // Puts the focus back, so the user has to correct the code or empty the input before moving
    // on.
    focusControl(currency);
}

core::Validation mp_e_fkon1::validate() const
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Without a database the account cannot be checked, so this counts as a problem on the account
    // number and not as a pass.
    if (!db)
        return core::FieldProblem{u"FKON_SIF"_s, u"Otvaranje baze podataka nije uspjelo!"_s};
    AccountEntry entry;
    // A copy counts as a new account: it starts from another account's values but is added as a
    // row of its own.
    entry.adding = mode() == common::EditorMode::Add || mode() == common::EditorMode::Copy;
    // Trimmed here as well as in onOk, so the result does not depend on who calls the check.
    entry.number = control<QLineEdit>(u"tdbt_fkon_sif"_s)->text().trimmed();
    entry.name = control<QLineEdit>(u"tdbt_fkon_naz"_s)->text().trimmed();
    // All combo values are positions from 0, although some captions count from 1: "2-Izdatak"
    // arrives as 1, "3-U naravi" as 2, and no choice as -1.
    entry.type = comboPosition(*this, u"cbox_fkon_tip"_s);
    entry.postingSide = comboPosition(*this, u"cbox_fkon_vrs"_s);
    entry.analytics = comboPosition(*this, u"cbox_fkon_ana"_s);
    entry.foreignCurrency = control<QCheckBox>(u"chkb_fkon_dev"_s)->isChecked();
    entry.currency = control<QLineEdit>(u"tdbt_fkon_val"_s)->text();
    entry.book = control<QCheckBox>(u"chkb_fkon_kpi"_s)->isChecked();
    entry.bookSide = comboPosition(*this, u"cbox_fkon_kpigkdugpot"_s);
    entry.bookKind = comboPosition(*this, u"cbox_fkon_kpikpix"_s);
    entry.receiptOrExpenditure = comboPosition(*this, u"cbox_fkon_kpikpipriizd"_s);
    entry.paymentMethod = comboPosition(*this, u"cbox_fkon_kpikpinacpla"_s);
    // Tells the check whether the company has a second book to choose.
    entry.additionalBook = additionalBookKept();
    // The chart table is asked for at each check, so it is the one of the company open now.
    return validateAccount(*db, currentChartTableName(), entry);
}

void mp_e_fkon1::onOk()
{
    // The trimmed text goes back into the inputs, so that what is shown, checked and saved is the
    // same: " 1200 " becomes "1200".
    for (const QString &name : {u"tdbt_fkon_sif"_s, u"tdbt_fkon_naz"_s}) {
        auto *input = control<QLineEdit>(name);
        input->setText(input->text().trimmed());
    }
    // A book without its kind is the one book of a company that keeps no additional book.
    auto *book = control<QComboBox>(u"cbox_fkon_kpikpix"_s);
    // A company with one book has this combo outside the Enter order, so it can still be at -1
    // when OK is pressed; it is then set to 0, the only entry. Where the additional book is kept,
    // the -1 stays and validate passes it on, since the choice is the user's.
    if (control<QCheckBox>(u"chkb_fkon_kpi"_s)->isChecked() && book->currentIndex() < 0 &&
        !additionalBookKept())
        book->setCurrentIndex(0);
    // Last, because the save must see the trimmed texts and the completed book choice.
    Pohrani();
}

} // namespace zorvu::ledger
