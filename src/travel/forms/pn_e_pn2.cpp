/*
 * Runs a modal wizard that takes one trip's dates, times and per-diem rates, previews the hours
 * and the per-diem counts, and fills the order editor from them. The inputs are the working state:
 * leaving a date or time, or picking a time from a list, recounts the preview from what they hold,
 * and changing the foreign country or currency looks up rates. The editor is read for the starting
 * dates and for the transport data, and is written to in ApplyToOrder alone. That method validates
 * first, gathers all it needs, writes blocks and transport rows, lets the editor recount and then
 * closes the wizard.
 */
#include "pn_e_pn2.h"

#include "pn_e_pn1.h"

#include <travel/engine/orderheader.h>
#include <travel/engine/orderlookups.h>

#include <masterdata/forms/codeinput.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>
#include <common/forms/reportfailure.h>
#include <common/forms/sy_ctrla.h>
#include <common/forms/timeinput.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

using K = common::LayoutKind;
using common::LayoutControl;
using core::Decimal;

// One constant names the form, its gate and its failure reports, so the three cannot drift apart.
const QString Module = u"pn_e_pn2"_s;
// Twips, 1440 to the inch, slightly more than the layout's own 11480 by 7800. The height is only a
// starting value: Form_Load replaces it when the main window's height is known.
constexpr int FormWidthTwips = 11600;
constexpr int FormHeightTwips = 8200;

// clang-format off
const common::FormLayout &wizardLayout()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The control names are a contract with the code below, which assembles them from pieces, such
    // as "tdbd_work_" and "tuz_dod". A renamed control still compiles and is missed only at run
    // time. The time lists, the check box, the six preview numbers and Cancel carry no
    // `listOrder`.
    static const common::FormLayout layout{11480, 7800, {
        {.kind = K::Label, .name = u"lbl_work_tuz_dod"_s, .caption = u"Datum i vrijeme odlaska na put . . . . . . . ."_s, .left = 240, .top = 280, .width = 3700, .height = 285},
        {.kind = K::DateInput, .name = u"tdbd_work_tuz_dod"_s, .left = 4000, .top = 240, .width = 1300, .height = 315, .listOrder = 1},
        {.kind = K::TimeInput, .name = u"tdbv_work_tuz_vod"_s, .left = 5360, .top = 240, .width = 700, .height = 315, .listOrder = 2},
        {.kind = K::ComboBox, .name = u"cbox_work_tuz_vod"_s, .left = 6100, .top = 240, .width = 900, .height = 315},
        {.kind = K::Label, .name = u"lbl_work_tuz_ddo"_s, .caption = u"Datum i vrijeme povratka s puta . . . . . . ."_s, .left = 240, .top = 680, .width = 3700, .height = 285},
        {.kind = K::DateInput, .name = u"tdbd_work_tuz_ddo"_s, .left = 4000, .top = 640, .width = 1300, .height = 315, .listOrder = 3},
        {.kind = K::TimeInput, .name = u"tdbv_work_tuz_vdo"_s, .left = 5360, .top = 640, .width = 700, .height = 315, .listOrder = 4},
        {.kind = K::ComboBox, .name = u"cbox_work_tuz_vdo"_s, .left = 6100, .top = 640, .width = 900, .height = 315},
        {.kind = K::Label, .name = u"lbl_work_tuz_vdn"_s, .caption = u"Visina dnevnice . . . . . . . . . . . . . . . . . ."_s, .left = 240, .top = 1080, .width = 3700, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_work_tuz_vdn"_s, .left = 4000, .top = 1040, .width = 1300, .height = 315, .format = u"2"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_work_tuz_joppd_oznnpr"_s, .caption = u"15.1. JOPPD-oznaka neop. primitka . . . . ."_s, .left = 240, .top = 1480, .width = 3700, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_work_tuz_joppd_oznnpr"_s, .left = 4000, .top = 1440, .width = 700, .height = 315, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_work_tuz_joppd_oznnio"_s, .caption = u"16.1. JOPPD-oznaka nacina isplate . . . . ."_s, .left = 240, .top = 1880, .width = 3700, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_work_tuz_joppd_oznnio"_s, .left = 4000, .top = 1840, .width = 600, .height = 315, .listOrder = 7},
        {.kind = K::CheckBox, .name = u"chkb_work_ino"_s, .caption = u"&Putovanje u inozemstvo"_s, .left = 240, .top = 2440, .width = 3700, .height = 315},
        {.kind = K::Label, .name = u"lbl_work_ino_dod"_s, .caption = u"Datum i vrijeme izlaska iz zemlje . . . . . ."_s, .left = 240, .top = 2920, .width = 3700, .height = 285},
        {.kind = K::DateInput, .name = u"tdbd_work_ino_dod"_s, .left = 4000, .top = 2880, .width = 1300, .height = 315, .listOrder = 8},
        {.kind = K::TimeInput, .name = u"tdbv_work_ino_vod"_s, .left = 5360, .top = 2880, .width = 700, .height = 315, .listOrder = 9},
        {.kind = K::ComboBox, .name = u"cbox_work_ino_vod"_s, .left = 6100, .top = 2880, .width = 900, .height = 315},
        {.kind = K::Label, .name = u"lbl_work_ino_ddo"_s, .caption = u"Datum i vrijeme povratka u zemlju . . . . . ."_s, .left = 240, .top = 3320, .width = 3700, .height = 285},
        {.kind = K::DateInput, .name = u"tdbd_work_ino_ddo"_s, .left = 4000, .top = 3280, .width = 1300, .height = 315, .listOrder = 10},
        {.kind = K::TimeInput, .name = u"tdbv_work_ino_vdo"_s, .left = 5360, .top = 3280, .width = 700, .height = 315, .listOrder = 11},
        {.kind = K::ComboBox, .name = u"cbox_work_ino_vdo"_s, .left = 6100, .top = 3280, .width = 900, .height = 315},
        {.kind = K::Label, .name = u"lbl_work_ino_zem"_s, .caption = u"Zemlja putovanja . . . . . . . . . . . . . . . . ."_s, .left = 240, .top = 3720, .width = 3700, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_work_ino_zem"_s, .left = 4000, .top = 3680, .width = 800, .height = 315, .listOrder = 12},
        {.kind = K::Label, .name = u"lbl_work_ino_vdn"_s, .caption = u"Visina dnevnice . . . . . . . . . . . . . . . . . ."_s, .left = 240, .top = 4120, .width = 3700, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_work_ino_vdn"_s, .left = 4000, .top = 4080, .width = 1300, .height = 315, .format = u"2"_s, .listOrder = 13},
        {.kind = K::Label, .name = u"lbl_work_ino_val"_s, .caption = u"Valuta . . . . . . . . . . . . . . . . . . . . . . . ."_s, .left = 240, .top = 4520, .width = 3700, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_work_ino_val"_s, .left = 4000, .top = 4480, .width = 800, .height = 315, .listOrder = 14},
        {.kind = K::Label, .name = u"lbl_work_ino_tec"_s, .caption = u"Tecaj . . . . . . . . . . . . . . . . . . . . . . . . ."_s, .left = 240, .top = 4920, .width = 3700, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_work_ino_tec"_s, .left = 4000, .top = 4880, .width = 1300, .height = 315, .format = u"6"_s, .listOrder = 15},
        {.kind = K::Label, .name = u"lbl_work_suk_brs"_s, .caption = u"Uk. broj sati na putu . . . . . ."_s, .left = 7300, .top = 280, .width = 2700, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_work_suk_brs"_s, .left = 10050, .top = 240, .width = 1100, .height = 315, .format = u"2"_s},
        {.kind = K::Label, .name = u"lbl_work_tuz_brs"_s, .caption = u"Broj sati (HR) . . . . . . . . . . . ."_s, .left = 7300, .top = 680, .width = 2700, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_work_tuz_brs"_s, .left = 10050, .top = 640, .width = 1100, .height = 315, .format = u"2"_s},
        {.kind = K::Label, .name = u"lbl_work_ino_brs"_s, .caption = u"Broj sati (INO) . . . . . . . . . . ."_s, .left = 7300, .top = 1080, .width = 2700, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_work_ino_brs"_s, .left = 10050, .top = 1040, .width = 1100, .height = 315, .format = u"2"_s},
        {.kind = K::Label, .name = u"lbl_work_suk_brd"_s, .caption = u"Uk. broj dnevnica . . . . . . . . ."_s, .left = 7300, .top = 1680, .width = 2700, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_work_suk_brd"_s, .left = 10050, .top = 1640, .width = 1100, .height = 315, .format = u"2"_s},
        {.kind = K::Label, .name = u"lbl_work_tuz_brd"_s, .caption = u"Broj dnevnica (HR) . . . . . . . ."_s, .left = 7300, .top = 2080, .width = 2700, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_work_tuz_brd"_s, .left = 10050, .top = 2040, .width = 1100, .height = 315, .format = u"2"_s},
        {.kind = K::Label, .name = u"lbl_work_ino_brd"_s, .caption = u"Broj dnevnica (INO) . . . . . . . ."_s, .left = 7300, .top = 2480, .width = 2700, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_work_ino_brd"_s, .left = 10050, .top = 2440, .width = 1100, .height = 315, .format = u"2"_s},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 9240, .top = 6960, .width = 900, .height = 600, .listOrder = 16},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 10260, .top = 6960, .width = 900, .height = 600},
    }};
    return layout;
}
// clang-format on

// The inputs of the foreign part, enabled only while the trip goes abroad.
const QStringList &foreignInputs()
{
    // Each time list stands here with its time input. Picking from a list writes into the input
    // without asking whether it is enabled, so a list left out could still change a time of a trip
    // that stays at home.
    static const QStringList names = {u"tdbd_work_ino_dod"_s, u"tdbv_work_ino_vod"_s,
                                      u"cbox_work_ino_vod"_s, u"tdbd_work_ino_ddo"_s,
                                      u"tdbv_work_ino_vdo"_s, u"cbox_work_ino_vdo"_s,
                                      u"tdbt_work_ino_zem"_s, u"tdbn_work_ino_vdn"_s,
                                      u"tdbt_work_ino_val"_s, u"tdbn_work_ino_tec"_s};
    return names;
}

// The current company's year, or 0 when no company is open or its year is not a number. The caller
// passes that 0 on as it is.
int workingYear()
{
    return core::app().CurrentCompany ? core::app().CurrentCompany->CompanyGod.toInt() : 0;
}

} // namespace

// The editor is both the parent widget and the order that the wizard reads and fills.
pn_e_pn2::pn_e_pn2(pn_e_pn1 &editor)
    : WorkForm({.name = Module,
                .caption = u"Obračun putnog naloga"_s,
                .style = 2,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = FormWidthTwips,
                .heightTwips = FormHeightTwips},
               &editor)
    , m_editor(&editor)
{
    // Has to come first: the steps after it find their controls by name, and the controls come
    // from this layout.
    buildLayout(wizardLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    // The starting values go in before the reactions are connected, so filling the form sets off
    // no lookup and no recount of the wizard's own.
    Form_Load();
    wireReactions();
}

// The way into the wizard: `editor` is handed through openModalForm to the constructor, so the
// wizard works on that one open order.
void pn_e_pn2::Form_Init(pn_e_pn1 &editor)
{
    common::FormGate gate;
    gate.module = Module;
    // The editor that shows the wizard has checked the user's rights.
    gate.checkAccess = false;
    common::openModalForm<pn_e_pn2>(gate, editor);
}

// Callers use the result unchecked, so `name` has to be a number input of the layout. The same
// holds for `line` and the text inputs.
common::NumberInput *pn_e_pn2::number(const QString &name) const
{
    return control<common::NumberInput>(name);
}

QLineEdit *pn_e_pn2::line(const QString &name) const
{
    return control<QLineEdit>(name);
}

void pn_e_pn2::Form_Load()
{
    // The guard lives to the end of the function and so spans all the starting values set below.
    ProgramFill fill(this);
    core::AppServices &app = core::app();
    // The wizard is made 240 twips lower than the main window: 12000 gives 11760, which is 784
    // pixels at 15 twips a pixel. At 240 or less nothing would remain, so the designed height
    // stays.
    if (app.MainWindowHeight > 240)
        resize(width(), core::twipsToPixels(app.MainWindowHeight - 240));
    // The lists are filled by the editor's own function, so both forms offer the same half hours.
    // The 00:00 of the two foreign times lasts only until the first activation, when foreignTicked
    // clears it or copies the trip's time over it.
    for (const char *time : {"tuz_vod", "tuz_vdo", "ino_vod", "ino_vdo"}) {
        const QString suffix = QString::fromLatin1(time);
        pn_e_pn1::FillTimeList(control<QComboBox>(u"cbox_work_"_s + suffix));
        control<common::TimeInput>(u"tdbv_work_"_s + suffix)->setTime(QTime(0, 0));
    }
    // Zeros and not blanks, because these are also inputs to the counting: each recount takes one
    // of the hour previews back as its starting point.
    for (const char *preview : {"suk_brs", "tuz_brs", "ino_brs", "suk_brd", "tuz_brd", "ino_brd"})
        number(u"tdbn_work_"_s + QString::fromLatin1(preview))->setValue(Decimal());
    if (m_editor) {
        // Only the dates come over from the editor, for example "tdbd_pnal_dod" into
        // "tdbd_work_tuz_dod"; the times stay at 00:00 for the user to set.
        for (const char *date : {"dod", "ddo"})
            control<common::DateInput>(u"tdbd_work_tuz_"_s + QString::fromLatin1(date))
                ->setDate(
                    m_editor
                        ->control<common::DateInput>(u"tdbd_pnal_"_s + QString::fromLatin1(date))
                        ->date());
    }
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        // The result has two levels: the first test asks whether the lookup worked, the second
        // whether the country was found. If either fails, or there is no database, the rate is
        // left for the user to type.
        const auto home = CountryPerDiemOf(*db, u"HR"_s);
        if (home && home.value())
            number(u"tdbn_work_tuz_vdn"_s)->setValue(home.value()->rate.toDecimal());
    }
    // Starting codes only. The user may change them, and ApplyToOrder hands whatever stands here
    // to ValidateWizard before it is used.
    line(u"tdbt_work_tuz_joppd_oznnpr"_s)->setText(u"17"_s);
    line(u"tdbt_work_tuz_joppd_oznnio"_s)->setText(u"4"_s);
}

void pn_e_pn2::wireReactions()
{
    // One slot serves all the inputs; inputLeft tells them apart by object name and ignores those
    // it has no rule for.
    connect(controlList(), &common::sy_ctrla::LostFocus, this, &pn_e_pn2::inputLeft);
    for (const char *time : {"tuz_vod", "tuz_vdo", "ino_vod", "ino_vdo"}) {
        const QString suffix = QString::fromLatin1(time);
        auto *list = control<QComboBox>(u"cbox_work_"_s + suffix);
        auto *input = control<common::TimeInput>(u"tdbv_work_"_s + suffix);
        // The name decides which half is recounted: "ino_vod" and "ino_vdo" belong to the foreign
        // part, "tuz_vod" and "tuz_vdo" to the whole trip.
        const bool foreign = suffix.startsWith(u"ino");
        // `activated` comes from a user's pick and not from a change made by code, so filling the
        // list does not write into the time input.
        connect(list, &QComboBox::activated, this, [this, list, input, foreign] {
            input->setText(list->currentText());
            // Writing the text is not the same as leaving the input, so the recount that inputLeft
            // would make has to be called here.
            if (!foreign)
                tripRecount();
            if (input->isEnabled())
                focusControl(input);
            if (foreign)
                foreignRecount();
        });
    }
    // `clicked` follows the user's click only; a setChecked from code would not run foreignTicked.
    connect(control<QCheckBox>(u"chkb_work_ino"_s), &QCheckBox::clicked, this,
            &pn_e_pn2::foreignTicked);
    // `textChanged` also fires when code changes the text. Clearing the country in foreignTicked
    // therefore runs this reaction, and a currency written by foreignCountryChanged runs the next
    // one. The order of writes in those methods depends on it.
    connect(line(u"tdbt_work_ino_zem"_s), &QLineEdit::textChanged, this,
            &pn_e_pn2::foreignCountryChanged);
    connect(line(u"tdbt_work_ino_val"_s), &QLineEdit::textChanged, this,
            &pn_e_pn2::foreignCurrencyChanged);

    // Each code goes into an order field of its width, which the input holds to.
    struct List
    {
        const char16_t *input, *list, *keyField;
        int width;
    };
    // Static because the key handler below reads the table long after this function has returned,
    // and uses it without capturing it.
    static const List lists[] = {
        {u"tdbt_work_ino_zem", u"DZEM", u"DZEM_OZN", 3},
        {u"tdbt_work_ino_val", u"DVAL", u"DVAL_OZN", 3},
        {u"tdbt_work_tuz_joppd_oznnpr", u"JOPPDTNPR", u"JOPPDTNPR_SIF", 2},
        {u"tdbt_work_tuz_joppd_oznnio", u"JOPPDTNIO", u"JOPPDTNIO_SIF", 1},
    };
    for (const List &l : lists) {
        QLineEdit *input = line(QString::fromUtf16(l.input));
        input->setMaxLength(l.width);
        // Made into strings of their own and captured by value, since the button's action outlives
        // this loop.
        const QString list = QString::fromUtf16(l.list);
        const QString keyField = QString::fromUtf16(l.keyField);
        masterdata::addDropDownButton(
            input, [this, input, list, keyField] { pick(input, list, keyField); });
    }
    // `key` is a reference into the sender's call, so this must stay a direct connection; a queued
    // one could not hand the changed key back.
    connect(controlList(), &common::sy_ctrla::KeyDown, this,
            [this](QWidget *input, int &key, int &shift) {
                // F4 or Alt+Down opens the input's list.
                const bool dropDown = (key == 115 && shift == 0) || (key == 40 && shift == 4);
                if (!dropDown)
                    return;
                for (const List &l : lists)
                    if (input->objectName() == QStringView(l.input)) {
                        // The key is used up: the sender gets 0 back and not the F4 or the arrow.
                        key = 0;
                        // The cast holds because the names in `lists` are the same ones that were
                        // fetched as line edits above.
                        pick(static_cast<QLineEdit *>(input), QString::fromUtf16(l.list),
                             QString::fromUtf16(l.keyField));
                        return;
                    }
            });
}

// Opens the code list of `input`, from its button or from the keyboard. A disabled input, such as
// the foreign country of a trip at home, opens nothing. The query takes the table name twice:
// "DZEM" gives "SELECT * FROM DZEM ORDER BY DZEM_SIF", while the code brought back comes from
// `keyField`, here DZEM_OZN.
void pn_e_pn2::pick(QLineEdit *input, const QString &list, const QString &keyField)
{
    // A currency's list maps only its code: the currency rule then sets the rate of one unit.
    if (input->isEnabled())
        masterdata::pickCode(input, list, u"SELECT * FROM %1 ORDER BY %1_SIF"_s.arg(list),
                             keyField);
}

void pn_e_pn2::onActivate()
{
    // Once only: this first call brings the foreign inputs into line with the check box. Repeated
    // on a later activation, it would overwrite the foreign dates and times the user has entered.
    if (!m_activated) {
        m_activated = true;
        foreignTicked();
    }
    activateWindow();
}

// Moves the two buttons vertically and leaves their x alone. The 240 twips kept below them equal
// the gap in the layout: 7800 - 6960 - 600 = 240. The null test covers a resize that arrives
// before the buttons are known.
void pn_e_pn2::resizeEvent(QResizeEvent *event)
{
    WorkForm::resizeEvent(event);
    // OK and Cancel stay at the bottom, however tall the main window makes the wizard.
    for (QPushButton *button : {okButton(), cancelButton()})
        if (button)
            button->move(button->x(), height() - button->height() - core::scaledTwips(this, 240));
}

// Puts a date pair right and recounts the half it belongs to. Leaving a trip date does not touch
// the foreign dates, which were copied when the box was ticked and are the user's from then on.
void pn_e_pn2::inputLeft(QWidget *input)
{
    const QString name = input->objectName();
    // Keeps the return from preceding the departure: a missing or earlier return takes the
    // departure date. Leaving on the 10th with a return on the 8th gives the 10th. Times of day
    // are not compared here.
    const auto correctReturn = [this](const QString &part) {
        auto *from = control<common::DateInput>(u"tdbd_work_%1_dod"_s.arg(part));
        auto *to = control<common::DateInput>(u"tdbd_work_%1_ddo"_s.arg(part));
        if (!to->date().isValid() || to->date() < from->date())
            to->setDate(from->date());
    };
    if (name == u"tdbd_work_tuz_dod" || name == u"tdbd_work_tuz_ddo") {
        // Before the recount, which reads the inputs again and must find the corrected date.
        correctReturn(u"tuz"_s);
        tripRecount();
    } else if (name == u"tdbv_work_tuz_vod" || name == u"tdbv_work_tuz_vdo") {
        tripRecount();
    } else if (name == u"tdbd_work_ino_dod" || name == u"tdbd_work_ino_ddo") {
        correctReturn(u"ino"_s);
        foreignRecount();
    } else if (name == u"tdbv_work_ino_vod" || name == u"tdbv_work_ino_vdo") {
        foreignRecount();
    }
}

// A snapshot of the inputs, taken anew for each recount and for ApplyToOrder, so nothing has to be
// kept in step with the form. The foreign fields are read even when the box is not ticked; `ino`
// tells the engine whether the trip goes abroad.
WizardTrip pn_e_pn2::trip() const
{
    const auto date = [this](const char *name) {
        return control<common::DateInput>(u"tdbd_work_"_s + QString::fromLatin1(name))->date();
    };
    const auto time = [this](const char *name) {
        return control<common::TimeInput>(u"tdbv_work_"_s + QString::fromLatin1(name))->time();
    };
    // An empty number counts as 0, and below, an amount that does not convert to Money becomes a
    // zero amount, so a half-filled form can still be counted.
    const auto value = [this](const char *name) {
        return number(u"tdbn_work_"_s + QString::fromLatin1(name))->value().value_or(Decimal());
    };
    WizardTrip t;
    t.tuz_dod = date("tuz_dod");
    t.tuz_vod = time("tuz_vod");
    t.tuz_ddo = date("tuz_ddo");
    t.tuz_vdo = time("tuz_vdo");
    t.tuz_vdn = core::Money::fromDecimal(value("tuz_vdn")).value_or(core::Money());
    t.ino = control<QCheckBox>(u"chkb_work_ino"_s)->isChecked();
    t.ino_dod = date("ino_dod");
    t.ino_vod = time("ino_vod");
    t.ino_ddo = date("ino_ddo");
    t.ino_vdo = time("ino_vdo");
    t.ino_zem = line(u"tdbt_work_ino_zem"_s)->text();
    t.ino_vdn = core::Money::fromDecimal(value("ino_vdn")).value_or(core::Money());
    t.ino_val = line(u"tdbt_work_ino_val"_s)->text();
    t.ino_tec = value("ino_tec");
    return t;
}

// Counts after a change of the trip's own dates or times, taking the hours abroad from the preview
// as they stand. foreignRecount is the mirror image and takes the total from the preview. The
// preview numbers are thus the memory between the two, not mere display.
void pn_e_pn2::tripRecount()
{
    showPreview(CountTripHours(trip(), Hours::fromShown(number(u"tdbn_work_ino_brs"_s)->value()),
                               core::app().settings.ScfgPnosttuzino));
}

void pn_e_pn2::foreignRecount()
{
    showPreview(CountForeignHours(trip(), Hours::fromShown(number(u"tdbn_work_suk_brs"_s)->value()),
                                  core::app().settings.ScfgPnosttuzino));
}

// Writes all six numbers from one result, so hours and counts on screen belong together. Hours go
// out through toShown, the counterpart of the fromShown with which the recounts read them back;
// the per-diem counts are shown as they are.
void pn_e_pn2::showPreview(const WizardPreview &p)
{
    ProgramFill fill(this);
    number(u"tdbn_work_suk_brs"_s)->setValue(p.suk_brs.toShown());
    number(u"tdbn_work_tuz_brs"_s)->setValue(p.tuz_brs.toShown());
    number(u"tdbn_work_ino_brs"_s)->setValue(p.ino_brs.toShown());
    number(u"tdbn_work_suk_brd"_s)->setValue(p.suk_brd);
    number(u"tdbn_work_tuz_brd"_s)->setValue(p.tuz_brd);
    number(u"tdbn_work_ino_brd"_s)->setValue(p.ino_brd);
}

// Brings the foreign part into line with the check box. Ticked, it starts as a copy of the whole
// trip, which the user then narrows down; unticked, it is emptied. Both ways it ends by enabling
// or disabling the foreign inputs together.
void pn_e_pn2::foreignTicked()
{
    const bool abroad = control<QCheckBox>(u"chkb_work_ino"_s)->isChecked();
    const auto date = [this](const QString &name) { return control<common::DateInput>(name); };
    const auto time = [this](const QString &name) { return control<common::TimeInput>(name); };
    if (abroad) {
        date(u"tdbd_work_ino_dod"_s)->setDate(date(u"tdbd_work_tuz_dod"_s)->date());
        time(u"tdbv_work_ino_vod"_s)->setTime(time(u"tdbv_work_tuz_vod"_s)->time());
        date(u"tdbd_work_ino_ddo"_s)->setDate(date(u"tdbd_work_tuz_ddo"_s)->date());
        time(u"tdbv_work_ino_vdo"_s)->setTime(time(u"tdbv_work_tuz_vdo"_s)->time());
    } else {
        for (const char *empty : {"tdbd_work_ino_dod", "tdbv_work_ino_vod", "tdbd_work_ino_ddo",
                                  "tdbv_work_ino_vdo", "tdbt_work_ino_zem", "tdbt_work_ino_val"})
            line(QString::fromLatin1(empty))->clear();
        // After the clearing, not before: emptying the country or the currency runs their
        // reactions, which may write these two numbers as well.
        number(u"tdbn_work_ino_vdn"_s)->setValue(Decimal());
        number(u"tdbn_work_ino_tec"_s)->setValue(Decimal());
    }
    for (const QString &name : foreignInputs())
        control(name)->setEnabled(abroad);
}

// Empties rate, currency and exchange rate first, then fills them from the country if the code is
// known. A value of the previous country therefore cannot remain beside a new code.
void pn_e_pn2::foreignCountryChanged()
{
    number(u"tdbn_work_ino_vdn"_s)->setValue(Decimal());
    line(u"tdbt_work_ino_val"_s)->clear();
    // Follows the clearing of the currency, whose own reaction may set the exchange rate.
    number(u"tdbn_work_ino_tec"_s)->setValue(Decimal());
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // Every character typed looks the code up; a partial code leaves the three cleared.
    const auto country = CountryPerDiemOf(*db, line(u"tdbt_work_ino_zem"_s)->text());
    // A failed lookup and an unknown code end alike, without a message, as this runs on each
    // change of the text.
    if (!country || !country.value())
        return;
    number(u"tdbn_work_ino_vdn"_s)->setValue(country.value()->rate.toDecimal());
    line(u"tdbt_work_ino_val"_s)->setText(country.value()->currency);
    // The fallback for a currency without a known rate. A rate found below replaces it: 7.5 found
    // gives 7.5, nothing found leaves 1.
    number(u"tdbn_work_ino_tec"_s)->setValue(Decimal::fromInt(1));
    const auto rate = CurrencyRateOf(*db, country.value()->currency);
    if (rate && rate.value())
        number(u"tdbn_work_ino_tec"_s)->setValue(*rate.value());
}

// Runs for a typed currency and for one that foreignCountryChanged has written. Without a database
// the rate stays as it is.
void pn_e_pn2::foreignCurrencyChanged()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // An unknown (or partly typed) currency keeps the rate the input holds.
    const auto rate = CurrencyRateOf(*db, line(u"tdbt_work_ino_val"_s)->text());
    if (rate && rate.value())
        number(u"tdbn_work_ino_tec"_s)->setValue(*rate.value());
}

// Carries the wizard's answers over to the editor. Each early return leaves the wizard open and
// the editor as it was, so the user can correct the inputs and try again.
void pn_e_pn2::ApplyToOrder()
{
    if (!m_editor)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db) {
        common::reportFailure(core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                                            u"No company database connection"_s},
                              u"ApplyToOrder"_s, Module);
        return;
    }
    const WizardTrip t = trip();
    const auto checked = ValidateWizard(*db, t, line(u"tdbt_work_tuz_joppd_oznnpr"_s)->text(),
                                        line(u"tdbt_work_tuz_joppd_oznnio"_s)->text());
    // Two different outcomes: here the check itself could not be carried out, which is reported as
    // a failure. A value inside a successful check is a problem with the user's entries and goes
    // to showProblem.
    if (!checked) {
        common::reportFailure(checked.failure(), u"ApplyToOrder"_s, Module);
        return;
    }
    if (checked.value()) {
        showProblem(*checked.value());
        return;
    }
    // Everything that can fail is read before the first write, so the editor is changed
    // whole or not at all.
    const auto rows = transportRows();
    if (!rows) {
        common::reportFailure(rows.failure(), u"ApplyToOrder"_s, Module);
        return;
    }
    // Both dates below get this same day, worked out from the company's working year and today's
    // date.
    const QDate today = DateInWorkingYear(workingYear(), QDate::currentDate());
    for (const char *date : {"tdbd_pnal_datobr", "tdbd_pnal_datisp"})
        m_editor->control<common::DateInput>(QString::fromLatin1(date))->setDate(today);
    writeEditorBlocks(t);
    writeEditorTransport(rows.value());
    // The wizard writes dates and times but no hours. This derives the hours of the blocks in
    // order, each from its predecessor's carry, so the blocks must be complete by now;
    // Obracun_zbroj has to follow it.
    m_editor->Obracun_sati();
    m_editor->Obracun_zbroj();
    m_editor->control(u"cmdb_obracun"_s)->setEnabled(false);
    // The values were written by code, so the order is marked as changed by hand; on Cancel the
    // editor then asks whether to save.
    m_editor->setChangedByUser(true);
    accept();
}

// Writes the blocks that WizardBlocks returns, in order from the editor's first; blocks beyond
// them keep what they hold. The editor has seven, so the list must not be longer.
void pn_e_pn2::writeEditorBlocks(const WizardTrip &t)
{
    const std::vector<PerDiemBlockFill> blocks = WizardBlocks(t, core::app().settings.DcfgVal);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const PerDiemBlockFill &b = blocks[i];
        // The first block has no number in its names: "tdbt_pnal_dnzob" for the first,
        // "tdbt_pnal_dn2zob" for the second.
        const QString dn = i == 0 ? u"dn"_s : u"dn"_s + QString::number(i + 1);
        // Returns a plain widget, so the casts below rely on the prefix: "tdbt" is text, "tdbd" a
        // date, "tdbv" a time, "tdbn" a number.
        const auto input = [&](const char *kind, const char *suffix) {
            return m_editor->control(
                u"%1_pnal_%2%3"_s.arg(QString::fromLatin1(kind), dn, QString::fromLatin1(suffix)));
        };
        static_cast<QLineEdit *>(input("tdbt", "zob"))->setText(b.ZOB);
        static_cast<common::DateInput *>(input("tdbd", "dod"))->setDate(b.DOD);
        static_cast<common::TimeInput *>(input("tdbv", "vod"))->setTime(b.VOD);
        static_cast<common::DateInput *>(input("tdbd", "ddo"))->setDate(b.DDO);
        static_cast<common::TimeInput *>(input("tdbv", "vdo"))->setTime(b.VDO);
        static_cast<QLineEdit *>(input("tdbt", "val"))->setText(b.VAL);
        static_cast<common::NumberInput *>(input("tdbn", "vdn"))->setValue(b.VDN.toDecimal());
        // After the currency, because the editor has a currency rule of its own that sets the
        // rate; the wizard's rate has to be the last one written.
        static_cast<common::NumberInput *>(input("tdbn", "tec"))->setValue(b.TEC);
        // The wizard asks for a single pair of JOPPD codes, and it goes to the first block only.
        if (i == 0)
            for (const char *code : {"joppd_oznnpr", "joppd_oznnio"})
                m_editor->control<QLineEdit>(u"tdbt_pnal_dn"_s + QString::fromLatin1(code))
                    ->setText(line(u"tdbt_work_tuz_"_s + QString::fromLatin1(code))->text());
    }
}

// Works out the transport rows from the editor's inputs, not the wizard's, and writes nothing,
// which lets ApplyToOrder call it before its first write. `m_editor` must be set; the caller has
// checked it. A missing database or a failed route lookup comes back as a failure.
core::Result<std::vector<TransportRowFill>> pn_e_pn2::transportRows() const
{
    const auto value = [this](const char *name) {
        return m_editor->control<common::NumberInput>(QString::fromLatin1(name))
            ->value()
            .value_or(Decimal());
    };
    WizardTransportInput input;
    input.DcfgPnRelacija = core::app().settings.DcfgPnRelacija;
    input.PNAL_REL = m_editor->control<QLineEdit>(u"tdbt_pnal_rel"_s)->text();
    input.PNAL_MJE = m_editor->control<QLineEdit>(u"tdbt_pnal_mje"_s)->text();
    input.PNAL_VPS = m_editor->control<QLineEdit>(u"tdbt_pnal_vps"_s)->text();
    input.PNAL_UDA = value("tdbn_pnal_uda");
    input.PNAL_VCG = core::Money::fromDecimal(value("tdbn_pnal_vcg")).value_or(core::Money());
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             u"No company database connection"_s};
    const auto route = WizardRouteOf(*db, input.PNAL_REL);
    if (!route)
        return route.failure();
    input.route = route.value();
    return WizardTransportRows(input);
}

// Fills the rows named by each entry's own number, not by its place in the list: row 2 gives
// "tdbt_pnal_pt2rn". Rows that are not listed stay as they are.
void pn_e_pn2::writeEditorTransport(const std::vector<TransportRowFill> &rows)
{
    for (const TransportRowFill &row : rows) {
        const QString pt = u"pnal_pt%1"_s.arg(row.row);
        // A text without a value leaves its input untouched, whereas an empty string would clear
        // it. RA and IZ have no such choice and overwrite the row's numbers.
        const auto text = [&](const char *part, const std::optional<QString> &v) {
            if (v)
                m_editor->control<QLineEdit>(u"tdbt_"_s + pt + QString::fromLatin1(part))
                    ->setText(*v);
        };
        text("rn", row.RN);
        text("ro", row.RO);
        text("rd", row.RD);
        text("vp", row.VP);
        m_editor->control<common::NumberInput>(u"tdbn_"_s + pt + u"ra"_s)->setValue(row.RA);
        m_editor->control<common::NumberInput>(u"tdbn_"_s + pt + u"iz"_s)
            ->setValue(row.IZ.toDecimal());
        text("joppd_oznnpr", row.JOPPD_OZNNPR);
        text("joppd_oznnio", row.JOPPD_OZNNIO);
    }
}

} // namespace zorvu::travel
