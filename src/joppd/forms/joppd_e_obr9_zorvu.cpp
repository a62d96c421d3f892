/*
 * Creates a JOPPD form from travel orders chosen by payment period and order numbers.
 * Kriterij_Init fills in the defaults, and changes of date, label and kind flow through signals
 * into a hidden identifier field. The start button checks the input, settles the identifier and
 * asks for confirmation before Obrazac_Create locks the criteria and logs the run in a list. The
 * criteria stay locked afterwards, so one dialog serves one run. While m_running is set, neither a
 * second start nor closing gets through.
 */
#include "joppd_e_obr9_zorvu.h"

#include "joppdsession.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/travelcreation.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/datehelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/numberinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QToolBar>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// Serves as window name, gate module and source name in the error log, so the three stay the same.
const QString Name = u"joppd_e_obr9_zorvu"_s;
// This caption is also a state: the button under the run list closes the dialog when it shows
// exactly this text, which it gets at the end of a run.
const QString Finish = u"&Kraj"_s;
// Shared by the layout table, the window size and layOutFrames, which measures growth against it.
constexpr int DesignHeight = 8640;

// Builds the entries as one text separated by "|": for 2024 it is "Od/Do|01/2024|02/2024" and so
// on up to "12/2024". With "Od/Do" at index 0, the index of an entry equals its month number, and
// monthChosen relies on that.
QString monthItems(int year)
{
    QString items = u"Od/Do"_s;
    for (int month = 1; month <= 12; ++month)
        items +=
            u'|' + QString::number(month).rightJustified(2, u'0') + u'/' + QString::number(year);
    return items;
}

// Controls with a parent are placed relative to their frame, the others relative to the window. A
// combo box takes its entries from the caption, separated by "|". The run frame ends at 5590 +
// 2950 = 8540, just inside the design height of 8640. The gap above its progress bar is for the
// run list, which the constructor adds.
const common::FormLayout &creationLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{9600, DesignHeight, {
        {.kind = K::Title, .name = u"label_title"_s, .caption = u"Kreiranje JOPPD obrasca"_s, .left = 120, .top = 960, .width = 9240, .height = 420},
        {.kind = K::Frame, .name = u"frame_krit_obr"_s, .caption = u"Putni nalozi"_s, .left = 120, .top = 1440, .width = 9240, .height = 1150},
        {.kind = K::Label, .name = u"label_krit_raz"_s, .caption = u"Za razdoblje isplate:"_s, .left = 120, .top = 300, .width = 2400, .height = 285, .parent = u"frame_krit_obr"_s},
        {.kind = K::ComboBox, .name = u"cbox_raz_tip"_s, .left = 2580, .top = 270, .width = 1500, .height = 315, .parent = u"frame_krit_obr"_s, .listOrder = 1},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 4140, .top = 270, .width = 1500, .height = 315, .parent = u"frame_krit_obr"_s, .listOrder = 2},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 5700, .top = 270, .width = 1500, .height = 315, .parent = u"frame_krit_obr"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"label_krit_rbr"_s, .caption = u"Za redne brojeve:"_s, .left = 120, .top = 700, .width = 2400, .height = 285, .parent = u"frame_krit_obr"_s},
        {.kind = K::ComboBox, .name = u"cbox_rbr_tip"_s, .caption = u"Od/Do"_s, .left = 2580, .top = 670, .width = 1500, .height = 315, .parent = u"frame_krit_obr"_s, .listOrder = 4},
        {.kind = K::NumberInput, .name = u"tdbn_krit_rbr_od"_s, .left = 4140, .top = 670, .width = 1500, .height = 315, .parent = u"frame_krit_obr"_s, .format = u"0"_s, .listOrder = 5},
        {.kind = K::NumberInput, .name = u"tdbn_krit_rbr_do"_s, .left = 5700, .top = 670, .width = 1500, .height = 315, .parent = u"frame_krit_obr"_s, .format = u"0"_s, .listOrder = 6},
        {.kind = K::Frame, .name = u"frame_krit_joppd"_s, .caption = u"Obrazac JOPPD"_s, .left = 120, .top = 2640, .width = 9240, .height = 2350},
        {.kind = K::Label, .name = u"label_krit_joppd_dat"_s, .caption = u"Datum izvješća:"_s, .left = 120, .top = 300, .width = 2400, .height = 285, .parent = u"frame_krit_joppd"_s},
        {.kind = K::DateInput, .name = u"tdbd_krit_joppd_dat"_s, .left = 2580, .top = 270, .width = 1500, .height = 315, .parent = u"frame_krit_joppd"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"label_krit_joppd_oznizv"_s, .caption = u"Oznaka izvješća:"_s, .left = 120, .top = 700, .width = 2400, .height = 285, .parent = u"frame_krit_joppd"_s},
        {.kind = K::TextBox, .name = u"tdbt_krit_joppd_oznizv"_s, .left = 2580, .top = 670, .width = 1500, .height = 315, .parent = u"frame_krit_joppd"_s, .listOrder = 8},
        {.kind = K::TextBox, .name = u"tdbt_krit_joppd_ident"_s, .left = 4140, .top = 670, .width = 1500, .height = 315, .parent = u"frame_krit_joppd"_s, .readOnly = true},
        {.kind = K::Label, .name = u"label_krit_joppd_vrsizv"_s, .caption = u"Vrsta izvješća:"_s, .left = 120, .top = 1100, .width = 2400, .height = 285, .parent = u"frame_krit_joppd"_s},
        {.kind = K::TextBox, .name = u"tdbt_krit_joppd_vrsizv"_s, .left = 2580, .top = 1070, .width = 400, .height = 315, .parent = u"frame_krit_joppd"_s, .readOnly = true},
        {.kind = K::ComboBox, .name = u"cbox_krit_joppd_vrsizv"_s, .caption = u"1 - izvorno izvješće|2 - ispravak izvornog izvješća|3 - dodatak izvornom izvješću"_s, .left = 3040, .top = 1070, .width = 4100, .height = 315, .parent = u"frame_krit_joppd"_s, .listOrder = 9},
        {.kind = K::Label, .name = u"label_krit_joppd_nap"_s, .caption = u"Napomena:"_s, .left = 120, .top = 1500, .width = 2400, .height = 285, .parent = u"frame_krit_joppd"_s},
        {.kind = K::TextBox, .name = u"tdbt_krit_joppd_nap"_s, .left = 2580, .top = 1470, .width = 6500, .height = 315, .parent = u"frame_krit_joppd"_s, .listOrder = 10},
        {.kind = K::Label, .name = u"label_krit_joppd_vrsisp"_s, .caption = u"Vrsta isplate . . . . . . . . . . . . . . . . . . . "_s, .left = 120, .top = 1900, .width = 2400, .height = 285, .parent = u"frame_krit_joppd"_s},
        {.kind = K::ComboBox, .name = u"cbox_krit_joppd_vrsisp"_s, .caption = u"0 - isplata putnih troškova"_s, .left = 2580, .top = 1870, .width = 4100, .height = 315, .parent = u"frame_krit_joppd"_s, .listOrder = 11},
        {.kind = K::Button, .name = u"cmdb_krit_ok"_s, .caption = u"&Kreiraj obrazac"_s, .left = 7200, .top = 5060, .width = 2160, .height = 450, .listOrder = 12},
        {.kind = K::Frame, .name = u"frame_proc"_s, .left = 120, .top = 5590, .width = 9240, .height = 2950},
        {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 120, .top = 2100, .width = 9000, .height = 240, .parent = u"frame_proc"_s},
        {.kind = K::Button, .name = u"cmdb_proc_cancel"_s, .caption = u"&Prekid"_s, .left = 7560, .top = 2400, .width = 1560, .height = 450, .parent = u"frame_proc"_s},
    }};
    // clang-format on
    return layout;
}

const common::ToolButton ToolButtons[] = {
    {u"tbclose", u"Zatvori", QStyle::SP_DialogCloseButton},
    {u"tbhelp", u"Pomoć", QStyle::SP_DialogHelpButton},
};

// An empty input counts as 0. The value is rounded to the nearest whole number instead of being
// cut off, so 2.6 gives 3.
int numberOf(const common::NumberInput *input)
{
    const auto value = input->value();
    return value ? int(std::lround(value->toDouble())) : 0;
}

} // namespace

// Builds the window, connects the fields and then fills in the defaults. The note is kept in a
// member because Kriterij_Init is what puts it into its field.
joppd_e_obr9_zorvu::joppd_e_obr9_zorvu(const QString &orderNumber, const QString &note,
                                       QWidget *parent)
    : WorkForm({.name = Name,
                .caption = u"Kreiranje JOPPD obrasca"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 9600,
                .heightTwips = DesignHeight,
                .growToMainWindow = true},
               parent)
    , m_orderNumber(orderNumber)
    , m_note(note)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QToolBar *bar = common::buildKeyedToolBar(
        this, u"tbar_tbar"_s, ToolButtons, {u"tbclose"_s, u"tbhelp"_s}, [this](const QString &key) {
            if (key == u"tbclose"_s)
                cancel();
        });
    // The tool bar takes the top 900 twips; the title in the layout starts at 960.
    common::FormBuilder::place(bar, 0, 0, 9600, 900);
    buildLayout(creationLayout());
    // Created after buildLayout because its parent frame comes from there. The object name lets
    // layOutFrames find it like the controls of the table. It covers 240 to 2040 in the frame, and
    // the progress bar follows at 2100.
    m_runList = new QListWidget(control<QWidget>(u"frame_proc"_s));
    m_runList->setObjectName(u"lbox_proc"_s);
    common::FormBuilder::place(m_runList, 120, 240, 9000, 1800);
    // Hidden but in use: this field carries the identifier from the signal handlers to criteria().
    control<QWidget>(u"tdbt_krit_joppd_ident"_s)->hide();
    control<QComboBox>(u"cbox_rbr_tip"_s)->setEnabled(false);
    control<QComboBox>(u"cbox_krit_joppd_vrsisp"_s)->setEnabled(false);
    control<QProgressBar>(u"pbar_proc"_s)->setRange(0, 100);
    auto *frame = control<QWidget>(u"frame_proc"_s);
    frame->setEnabled(false);
    frame->hide();

    auto *date = control<common::DateInput>(u"tdbd_krit_joppd_dat"_s);
    auto *label = control<QLineEdit>(u"tdbt_krit_joppd_oznizv"_s);
    auto *kind = control<QLineEdit>(u"tdbt_krit_joppd_vrsizv"_s);
    auto *ident = control<QLineEdit>(u"tdbt_krit_joppd_ident"_s);
    // First link of a chain: a new date sets the label, and the changed label sets the identifier.
    // A label typed by hand holds until the date is next edited.
    connect(date, &QLineEdit::textChanged, this,
            [date, label] { label->setText(reportLabel(date->date())); });
    // The identifier depends on label and kind, so the same handler is connected to both.
    const auto identify = [label, kind, ident] {
        ident->setText(formIdentifier(label->text(), kind->text()));
    };
    connect(label, &QLineEdit::textChanged, this, identify);
    connect(kind, &QLineEdit::textChanged, this, identify);
    // The kind is the first character of the chosen entry: "2 - ispravak izvornog izvješća" gives
    // "2".
    connect(control<QComboBox>(u"cbox_krit_joppd_vrsizv"_s), &QComboBox::currentTextChanged, this,
            [kind](const QString &text) { kind->setText(text.left(1)); });
    // activated reports a choice by the user and not an index set from code, so filling the list
    // in Kriterij_Init leaves the period dates alone.
    connect(control<QComboBox>(u"cbox_raz_tip"_s), &QComboBox::activated, this,
            &joppd_e_obr9_zorvu::monthChosen);
    connect(control<QPushButton>(u"cmdb_krit_ok"_s), &QPushButton::clicked, this,
            &joppd_e_obr9_zorvu::start);
    // Until the run ends this button has another caption and a click does nothing; afterwards it
    // closes the dialog.
    connect(control<QPushButton>(u"cmdb_proc_cancel"_s), &QPushButton::clicked, this, [this] {
        if (control<QPushButton>(u"cmdb_proc_cancel"_s)->text() == Finish)
            cancel();
    });
    // Comes last so that the defaults pass through the connections made above.
    Kriterij_Init();
}

void joppd_e_obr9_zorvu::layOutFrames()
{
    // The run list takes what the form has grown beyond its design height (the kit grows it
    // to the main window's); the controls under it move down with it.
    const int grow = std::max(0, height() - core::scaledTwips(this, DesignHeight));
    // m_grown holds the growth already applied, so just the difference is added and the method can
    // run repeatedly. With 100 pixels of growth the first call adds 100 and a second one 0; if the
    // growth then falls to 60, the step is -40. A window below its design height counts as growth
    // 0.
    const int step = grow - m_grown;
    m_grown = grow;
    for (const char *name : {"frame_proc", "lbox_proc"}) {
        auto *w = control<QWidget>(QString::fromLatin1(name));
        w->resize(w->width(), w->height() + step);
    }
    for (const char *name : {"pbar_proc", "cmdb_proc_cancel"}) {
        auto *w = control<QWidget>(QString::fromLatin1(name));
        w->move(w->x(), w->y() + step);
    }
}

// The focus goes to the report date as long as a run can still be started. During and after a run
// the criteria are locked and could not take it.
void joppd_e_obr9_zorvu::onActivate()
{
    if (!m_running && control<QWidget>(u"cmdb_krit_ok"_s)->isEnabled())
        focusControl(control<QWidget>(u"tdbd_krit_joppd_dat"_s));
}

void joppd_e_obr9_zorvu::Form_Init(double pvar_pnl, const QString &pvar_nap, QWidget *parent)
{
    // The gate asks for the tables alone; the write right is tested in start, when something is
    // about to be written.
    const common::FormGate gate{
        .module = Name, .ensureTables = [] {
            return masterdata::ensureMemberTables(
                {u"TABLE301"_s, u"TABLE220"_s, u"TABLE857"_s, u"TABLE858"_s});
        }};
    common::openModalForm<joppd_e_obr9_zorvu>(gate, QString::number(pvar_pnl), pvar_nap, parent);
}

// Sets the starting criteria: the whole company year, order numbers 1 to 999999, an original
// report and today's date moved into the company year.
void joppd_e_obr9_zorvu::Kriterij_Init()
{
    const int year = companyYear();
    auto *months = control<QComboBox>(u"cbox_raz_tip"_s);
    months->clear();
    months->addItems(monthItems(year).split(u'|'));
    months->setCurrentIndex(0);
    control<common::DateInput>(u"tdbd_krit_raz_od"_s)->setDate(QDate(year, 1, 1));
    control<common::DateInput>(u"tdbd_krit_raz_do"_s)->setDate(QDate(year, 12, 31));
    control<common::NumberInput>(u"tdbn_krit_rbr_od"_s)->setValue(core::Decimal::fromInt(1));
    control<common::NumberInput>(u"tdbn_krit_rbr_do"_s)->setValue(core::Decimal::fromInt(999999));
    // Day and month come from today, the year from the company: on 15 May 2025 with company year
    // 2024 the report date is 15 May 2024.
    const QDate today = QDate::currentDate();
    // 29 February in a year without it falls on 1 March.
    QDate reportDate(year, today.month(), today.day());
    if (!reportDate.isValid())
        reportDate = QDate(year, today.month(), 28).addDays(1);
    control<common::DateInput>(u"tdbd_krit_joppd_dat"_s)->setDate(reportDate);
    control<QComboBox>(u"cbox_krit_joppd_vrsizv"_s)->setCurrentIndex(0);
    // The two disabled lists each hold one fixed entry, shown without a choice.
    control<QComboBox>(u"cbox_rbr_tip"_s)->setCurrentIndex(0);
    control<QComboBox>(u"cbox_krit_joppd_vrsisp"_s)->setCurrentIndex(0);
    // Set directly because choosing index 0 above sends no signal when that entry is already
    // current, and the kind would then stay empty.
    control<QLineEdit>(u"tdbt_krit_joppd_vrsizv"_s)->setText(u"1"_s);
    control<QLineEdit>(u"tdbt_krit_joppd_nap"_s)->setText(m_note);
    // Set directly for the same reason: the date field signals a change of its text, not a
    // repeated value. The new label then brings the identifier up to date.
    control<QLineEdit>(u"tdbt_krit_joppd_oznizv"_s)->setText(reportLabel(reportDate));
}

// Turns a chosen month into its first and last day: index 2 in company year 2024 gives 1 to 29
// February. Index 0, "Od/Do", leaves the dates as they are for free entry.
void joppd_e_obr9_zorvu::monthChosen(int index)
{
    if (index < 1 || index > 12)
        return;
    const QDate first(companyYear(), index, 1);
    control<common::DateInput>(u"tdbd_krit_raz_od"_s)->setDate(first);
    control<common::DateInput>(u"tdbd_krit_raz_do"_s)
        ->setDate(QDate(first.year(), index, first.daysInMonth()));
}

// Copies the fields into a value of its own, so the checks and the run work on the same input. An
// empty order number arrives as 0.
CreationCriteria joppd_e_obr9_zorvu::criteria() const
{
    CreationCriteria c;
    c.from = control<common::DateInput>(u"tdbd_krit_raz_od"_s)->date();
    c.to = control<common::DateInput>(u"tdbd_krit_raz_do"_s)->date();
    c.firstOrder = numberOf(control<common::NumberInput>(u"tdbn_krit_rbr_od"_s));
    c.lastOrder = numberOf(control<common::NumberInput>(u"tdbn_krit_rbr_do"_s));
    c.reportDate = control<common::DateInput>(u"tdbd_krit_joppd_dat"_s)->date();
    c.label = control<QLineEdit>(u"tdbt_krit_joppd_oznizv"_s)->text();
    c.kind = control<QLineEdit>(u"tdbt_krit_joppd_vrsizv"_s)->text();
    c.ident = control<QLineEdit>(u"tdbt_krit_joppd_ident"_s)->text();
    c.note = control<QLineEdit>(u"tdbt_krit_joppd_nap"_s)->text();
    return c;
}

// Takes the user from the criteria to the run. The checks on the input come before the database
// queries, and the run begins after a Yes and with at least one order selected. Each earlier exit
// leaves the criteria open for correction.
void joppd_e_obr9_zorvu::start()
{
    if (m_running || !common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    // Not const, because a taken identifier may be replaced further down.
    CreationCriteria c = criteria();
    if (const core::Validation problem = validateCreationCriteria(c)) {
        showProblem(*problem);
        return;
    }
    auto *reportDate = control<common::DateInput>(u"tdbd_krit_joppd_dat"_s);
    if (!common::sy_util::CheckDocumentDate(c.reportDate, true)) {
        focusControl(reportDate);
        return;
    }
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db)
        return;
    const int year = companyYear();
    const core::Result<bool> taken = formExists(*db, year, c.ident);
    if (!taken) {
        reportReadFailure(taken.failure());
        return;
    }
    if (taken.value()) {
        // A correction or supplement (kind 2 or 3) may move to a free identifier. For the other
        // kinds an empty but successful result is made up, so that they take the same path as a
        // search that found nothing: the message that the identifier exists.
        const core::Result<std::optional<QString>> free =
            (c.kind == u"2"_s || c.kind == u"3"_s)
                ? freeIdentifier(*db, year, c.label, c.kind)
                : core::Result<std::optional<QString>>(std::optional<QString>());
        if (!free) {
            reportReadFailure(free.failure());
            return;
        }
        if (!free.value()) {
            say(IdentExists, StyleInfo);
            focusControl(reportDate);
            return;
        }
        // The replacement goes into both the copy used for the run and the hidden field, so the
        // two stay equal. Label and kind remain as entered.
        c.ident = *free.value();
        control<QLineEdit>(u"tdbt_krit_joppd_ident"_s)->setText(c.ident);
    }
    auto *firstOrder = control<QWidget>(u"tdbn_krit_rbr_od"_s);
    if (say(u"Nastavak izvođenja kreiranja obrasca JOPPD?"_s, StyleQuestionInfo) !=
        core::ResultYes) {
        focusControl(firstOrder);
        return;
    }
    // Has to be settled before Obrazac_Create, which locks the criteria for good; an empty
    // selection found there would leave the user no way to correct the numbers.
    const core::Result<bool> selected = travelOrdersSelected(*db, year, c);
    if (!selected) {
        reportReadFailure(selected.failure());
        return;
    }
    if (!selected.value()) {
        say(NoTravelOrders, StyleInfo);
        focusControl(firstOrder);
        return;
    }
    Obrazac_Create(c);
}

void joppd_e_obr9_zorvu::reportReadFailure(const core::Failure &failure)
{
    // The look-ups before the run only read; their own text would speak of saving.
    core::Failure read = failure;
    // The failure is copied so that its number and detail survive for the report while the user's
    // text is replaced.
    read.userText = CreationReadFailed;
    report(read, u"cmdb_krit_ok_Click"_s);
}

// Adds a line with the time in front, such as "[14:05:09]   text". Making the new row current
// keeps the latest line in view.
void joppd_e_obr9_zorvu::addLine(const QString &text)
{
    m_runList->addItem(u"["_s + QTime::currentTime().toString(u"hh:mm:ss"_s) + u"]   "_s + text);
    m_runList->setCurrentRow(m_runList->count() - 1);
}

// Runs the creation and shows how it ended: refused over the submitter's data, finished, or
// failed. The caller must have made sure that the company database is there, as the pointer is
// used without a test here.
void joppd_e_obr9_zorvu::Obrazac_Create(const CreationCriteria &criteria)
{
    // These are not enabled again, so a further run needs a new dialog.
    for (const char *name :
         {"frame_krit_obr", "frame_krit_joppd", "cbox_krit_joppd_vrsizv", "cmdb_krit_ok"})
        control<QWidget>(QString::fromLatin1(name))->setEnabled(false);
    auto *frame = control<QWidget>(u"frame_proc"_s);
    frame->show();
    frame->setEnabled(true);
    control<QProgressBar>(u"pbar_proc"_s)->setValue(0);
    auto *finish = control<QPushButton>(u"cmdb_proc_cancel"_s);
    finish->setEnabled(false);
    addLine(u"Početak kreiranja obrasca JOPPD."_s);
    // Set before the work begins and cleared at the very end, so start and onCancel see the run
    // for its whole length.
    m_running = true;

    const core::AppServices &app = core::app();
    const core::Result<CreationOutcome> outcome = createFromTravelOrders(
        *companyDatabase(), companyYear(), criteria, app.user.SessionUserLogin,
        app.CurrentCompany ? app.CurrentCompany->CompanyOrac : QString());
    // The result is tested before its value is read. A run can succeed as a call and still create
    // nothing; then the submitter's problems go into the list and also into one message.
    if (outcome && !outcome.value().created) {
        addLine(SubmitterIncomplete);
        for (const QString &problem : outcome.value().submitterProblems)
            addLine(problem);
        say(SubmitterIncomplete + u"\r\n\r\n"_s + outcome.value().submitterProblems.join(u"\r\n"_s),
            StyleWarning);
    } else if (outcome) {
        // Skipped persons do not make the run fail: they are listed first, and the closing line
        // follows.
        for (const QString &person : outcome.value().skippedPersons)
            addLine(person);
        addLine(u"Kreiranje obrasca JOPPD završeno."_s);
        // The run reports no steps; a finished run fills the bar, a failed one leaves it.
        control<QProgressBar>(u"pbar_proc"_s)->setValue(100);
    } else {
        // The run list is where the user watches the run: the failure stands there, the
        // detail goes to the error log.
        app.ErrorLog->Log(outcome.failure().number, outcome.failure().detail, core::programTitle(),
                          Name, u"Obrazac_Create"_s, Name, false);
        addLine(outcome.failure().userText);
    }
    finish->setEnabled(true);
    // With this caption the click handler lets the button close the dialog. It happens for each of
    // the three endings, so the user can leave after a failure too.
    finish->setText(Finish);
    finish->setFocus();
    m_running = false;
}

// Ignores the request during a run, since closing would take away the window that Obrazac_Create
// is still writing to.
void joppd_e_obr9_zorvu::onCancel()
{
    if (!m_running)
        reject();
}

} // namespace zorvu::joppd
