/*
 * Edits one page B row in a modal dialog whose boxes come from the PageBBoxes table; layout,
 * limits and clearing walk the same table. Adding, inserting and editing share the form, and the
 * mode decides the starting values and whether a new row is created. While the user types, a
 * person code fills in the person's data, and amounts recalculate income and payout; m_loading
 * silences both during program fills. Pohrani runs the checks, stops at the first that fails and
 * then lets Stavka_Write store the row. The result goes into the caller's work list, not into the
 * database.
 */
#include "joppd_e_obr1_strb2.h"

#include "codepicker.h"
#include "joppdsession.h"

#include <joppd/engine/pageb.h>

#include <pickers/forms/sy_brsif.h>

#include <masterdata/forms/codeinput.h>

#include <codelists/engine/codechecks.h>
#include <codelists/engine/sy_tmprs.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>

#include <core/engine/appservices.h>
#include <core/engine/twips.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

const QString Module = u"joppd_e_obr1_strb2"_s;

using Box = PageBBox;
// The order of this table decides where the boxes stand and in what order they are listed, so a
// change there moves them on the form.
constexpr const auto &Boxes = PageBBoxes;
// The first 20 boxes go into the left column and the rest into the right one.
constexpr int LeftColumnBoxes = 20;
// Inputs are 315 high, so this step leaves 30 twips between rows.
constexpr int RowStep = 345;
// The captions take the longest of the boxes' at the program's font.
constexpr int BoxWidth = 6405;
// Of the 6405 twips of a box the caption takes 4400, leaving 2005 for the input. The position
// input of a new row gets 5355 - 4400 = 955.
constexpr int CaptionWidth = 4400;
// Two columns with their margins take 240 + 6405 + 240 + 6405 = 13290, which leaves 310 on the
// right.
constexpr int FormWidth = 13600;
// The narrower position box of a new row leaves room for the pick button.
constexpr int NewPositionWidth = 5355;

// Full name of the box's field in the work list, for example JOPPDPOBR_POZ for POZ.
QString fieldOf(const Box &box)
{
    return u"JOPPDPOBR_"_s + QString::fromUtf16(box.field);
}

// The prefix depends on the kind: t for text, d for date, otherwise number. POZ becomes
// tdbn_joppdpobr_poz. The prefixes must stay five characters long, because rowLayout cuts that
// many off to name the label.
QString inputName(const Box &box)
{
    const QString prefix = box.kind == 't' ? u"tdbt_"_s : box.kind == 'd' ? u"tdbd_"_s : u"tdbn_"_s;
    return prefix + fieldOf(box).toLower();
}

// Places a caption and an input for each box in two columns. The 23rd box has index 22, so it goes
// into the right column at left 240 + 6405 + 240 = 6885 and top 120 + 2 * 345 = 810.
common::FormLayout rowLayout(int year, bool newRow)
{
    using K = common::LayoutKind;
    common::FormLayout l{FormWidth, 8200, {}};
    int order = 0;
    for (const Box &box : Boxes) {
        // Read before order is increased below, so index counts from 0 while the list order starts
        // at 1.
        const int index = order;
        const bool right = index >= LeftColumnBoxes;
        const int left = right ? 240 + BoxWidth + 240 : 240;
        const int top = 120 + (right ? index - LeftColumnBoxes : index) * RowStep;
        const QString name = inputName(box);
        const bool position = QString::fromUtf16(box.field) == u"POZ"_s;
        const int width = position && newRow ? NewPositionWidth : BoxWidth;
        l.controls.push_back({.kind = K::Label,
                              .name = u"lbl_"_s + name.mid(5),
                              .caption = pageBBoxCaption(box, year),
                              .left = left,
                              .top = top + 30,
                              .width = CaptionWidth,
                              .height = 285});
        l.controls.push_back({.kind = box.kind == 't'   ? K::TextBox
                                      : box.kind == 'd' ? K::DateInput
                                                        : K::NumberInput,
                              .name = name,
                              .left = left + CaptionWidth,
                              .top = top,
                              .width = width - CaptionWidth,
                              .height = 315,
                              .field = fieldOf(box),
                              .format = QString::fromLatin1(box.decimals),
                              .listOrder = ++order});
    }
    l.controls.push_back({.kind = K::Button,
                          .name = u"cmdb_joppdpobr_odaberite"_s,
                          .caption = u"Odaberite..."_s,
                          .left = 240 + NewPositionWidth,
                          .top = 120,
                          .width = BoxWidth - NewPositionWidth,
                          .height = 315});
    // The two buttons stand around the middle at 6800: this one runs from 5080 to 6775, and the
    // cancel button starts at 6880.
    l.controls.push_back({.kind = K::OkButton,
                          .name = u"cmdb_uredu"_s,
                          .left = FormWidth / 2 - 1720,
                          .top = 7600,
                          .width = 1695,
                          .height = 400,
                          .listOrder = ++order});
    l.controls.push_back({.kind = K::CancelButton,
                          .name = u"cmdb_odustani"_s,
                          .left = FormWidth / 2 + 80,
                          .top = 7600,
                          .width = 1695,
                          .height = 400});
    return l;
}

// Pairs a box with the code list its picker shows; both municipality boxes share ODTOPC. For lists
// read from the database the code is also the table name, and openPicker derives the column names
// from it.
const QString CodeLists[][2] = {
    {u"OPCPRE"_s, u"ODTOPC"_s},    {u"OPCRAD"_s, u"ODTOPC"_s},   {u"OZNSPO"_s, u"JOPPDTSPO"_s},
    {u"OZNPOD"_s, u"JOPPDTPOD"_s}, {u"OZNP71"_s, u"JOPPDT71"_s}, {u"OZNP72"_s, u"JOPPDT72"_s},
    {u"OZNP8"_s, u"JOPPDT8"_s},    {u"OZNP9"_s, u"JOPPDT9"_s},   {u"OZNNPR"_s, u"JOPPDTNPR"_s},
    {u"OZNNIO"_s, u"JOPPDTNIO"_s},
};

} // namespace

// Builds the boxes, sets their limits, attaches the pickers and the calculations, and only then
// fills in values. The signals are already connected at that point, so the filling relies on
// m_loading to keep the calculations quiet.
joppd_e_obr1_strb2::joppd_e_obr1_strb2(core::Recordset &forms, core::Recordset &work, Mode mode,
                                       QWidget *parent)
    : WorkForm({.name = Module,
                .caption = mode == Mode::Add    ? u"Dodavanje..."_s
                           : mode == Mode::Edit ? u"Ispravak..."_s
                                                : u"Umetanje..."_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = FormWidth,
                .heightTwips = 8200,
                .growToMainWindow = true},
               parent)
    , m_forms(forms)
    , m_work(work)
    , m_mode(mode)
    , m_year(companyYear())
{
    // Must come before the rest, since the calls below look up controls that this one creates.
    buildLayout(rowLayout(m_year, mode != Mode::Edit));
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    control<QPushButton>(u"cmdb_joppdpobr_odaberite"_s)->setVisible(mode != Mode::Edit);
    // Built in advance because both the pickers and the checks in Pohrani use them. A list that is
    // null here stops the save later.
    m_list71 = codelists::sy_tmprs::TmpRsJOPPDT71();
    m_list72 = codelists::sy_tmprs::TmpRsJOPPDT72();
    m_list8 = codelists::sy_tmprs::TmpRsJOPPDT8();
    m_list9 = codelists::sy_tmprs::TmpRsJOPPDT9();

    for (const Box &box : Boxes) {
        const QString field = fieldOf(box);
        const int index = m_work.fieldIndex(field);
        // The limit comes from the field's size in the work list, so a longer text cannot be
        // typed. A field that the work list lacks keeps the default limit.
        if (box.kind == 't' && index >= 0)
            input(field)->setMaxLength(m_work.field(index).definedSize);
        // This wide range is the general one. The person code gets its narrower range after the
        // loop, so that this one does not replace it.
        if (box.kind == 'n')
            control<common::NumberInput>(inputName(box))
                ->setRange(core::Decimal::fromInt(-999999999999),
                           core::Decimal::fromInt(999999999999));
    }
    // The person code is a whole 32-bit number in the table and in the look-up.
    control<common::NumberInput>(u"tdbn_joppdpobr_sifdje"_s)
        ->setRange(core::Decimal::fromInt(0),
                   core::Decimal::fromInt(std::numeric_limits<std::int32_t>::max()));
    const QString hoursTip =
        u"Upisuje se broj obračunanih sati rada za isplatu plaće, za skupine oznaka stjecatelja "
        "primitka/osiguranika: 0001-0019, 0021-0029, 0031-0039, 5701-5799"_s;
    input(u"JOPPDPOBR_SATIRADA"_s)->setToolTip(hoursTip);
    input(u"JOPPDPOBR_NOSATIRADA"_s)->setToolTip(hoursTip);
    input(u"JOPPDPOBR_DOPP129"_s)
        ->setToolTip(u"Podatak se upisuje samo ako je upisana oznaka 1 ili 2 pod 7.2. "_s);
    input(u"JOPPDPOBR_DOHODAK"_s)->setToolTip(u"13.3. = 11 - 13.1. - 13.2."_s);
    input(u"JOPPDPOBR_IZNISP"_s)
        ->setToolTip(u"16.2. = 11 - 13.1. - 13.2. - 14.1. - 14.2. + 15.2."_s);

    for (const auto &pair : CodeLists) {
        QLineEdit *code = input(u"JOPPDPOBR_"_s + pair[0]);
        const QString list = pair[1];
        // code and list are captured by value, because both are local to this loop and the picker
        // opens much later.
        attachCodePicker(*this, code, [this, code, list] { openPicker(code, list); });
    }
    auto *person = control<common::NumberInput>(u"tdbn_joppdpobr_sifdje"_s);
    const auto openPerson = [this, person] {
        if (person->isEnabled())
            focusControl(person);
        openPicker(person, u"DZAP"_s);
    };
    // Enter opens the person picker while the code is 0 as well as when it is empty.
    attachCodePicker(*this, person, openPerson,
                     [person] { return person->value().value_or(core::Decimal()).isZero(); });
    // Reacts to each change of the text, whether typed or picked, so the data below follows the
    // code at once.
    connect(person, &QLineEdit::textChanged, this, [this] { personChanged(); });
    // These three amounts make up the income. computeIncome ends by calling computePayout, so the
    // payout follows them too.
    for (const char16_t *source :
         {u"JOPPDPOBR_PRIMITAK", u"JOPPDPOBR_IZDATAK", u"JOPPDPOBR_IZDATAKUDMIO"})
        connect(input(QString::fromUtf16(source)), &QLineEdit::textChanged, this,
                [this] { computeIncome(); });
    // Tax, surtax and the non-taxable receipt do not enter the income, so here the payout alone is
    // recalculated.
    for (const char16_t *source : {u"JOPPDPOBR_POREZ", u"JOPPDPOBR_PRIREZ", u"JOPPDPOBR_IZNNPR"})
        connect(input(QString::fromUtf16(source)), &QLineEdit::textChanged, this,
                [this] { computePayout(); });

    // Defaults go in first, and reading the current row then replaces them. An insert starts as a
    // copy of that row with the next whole position: on row 3 the copy gets 4, and on 3.5 it also
    // gets 3 + 1 = 4. Stavka_Write later makes room for it.
    Stavka_Clear();
    if (mode != Mode::Add) {
        Stavka_Read();
        if (mode == Mode::Insert)
            control<common::NumberInput>(u"tdbn_joppdpobr_poz"_s)
                ->setValue(core::Decimal::fromInt(
                    std::int64_t(std::floor(m_work.value(u"JOPPDPOBR_POZ"_s).toDouble())) + 1));
    }
    // Comes last, so that the values filled in above do not count as the user's changes.
    setChangedByUser(false);
}

joppd_e_obr1_strb2::~joppd_e_obr1_strb2() = default;

// Needs no current row, since the new row starts from default values.
int joppd_e_obr1_strb2::Stavka_Add(core::Recordset &forms, core::Recordset &work, QWidget *parent)
{
    return joppd_e_obr1_strb2(forms, work, Mode::Add, parent).exec();
}

int joppd_e_obr1_strb2::Stavka_Edit(core::Recordset &forms, core::Recordset &work, QWidget *parent)
{
    // Returning Rejected without opening the editor keeps the calling list from marking itself as
    // changed.
    if (work.currentViewRow() < 0)
        return QDialog::Rejected;
    return joppd_e_obr1_strb2(forms, work, Mode::Edit, parent).exec();
}

int joppd_e_obr1_strb2::Stavka_Ins(core::Recordset &forms, core::Recordset &work, QWidget *parent)
{
    if (work.currentViewRow() < 0)
        return QDialog::Rejected;
    return joppd_e_obr1_strb2(forms, work, Mode::Insert, parent).exec();
}

void joppd_e_obr1_strb2::onActivate()
{
    activateWindow();
}

// Finds the box through the binder by its field name, not by its control name. The cast is needed
// because binder is not const. The result is null when the field has no line edit, which text,
// amount and setAmount allow for.
QLineEdit *joppd_e_obr1_strb2::input(const QString &field) const
{
    return qobject_cast<QLineEdit *>(
        const_cast<joppd_e_obr1_strb2 *>(this)->binder().controlFor(field));
}

QString joppd_e_obr1_strb2::text(const QString &field) const
{
    QLineEdit *edit = input(field);
    return edit ? edit->text() : QString();
}

// An empty box, a box that is not a number input and a value that does not fit Money all give
// zero. The formulas and checks therefore treat an empty amount like 0.00.
core::Money joppd_e_obr1_strb2::amount(const QString &field) const
{
    auto *number = qobject_cast<common::NumberInput *>(input(field));
    if (!number)
        return {};
    const std::optional<core::Decimal> value = number->value();
    return value ? core::Money::fromDecimal(*value).value_or(core::Money()) : core::Money();
}

// Setting a value can fire textChanged. Income and payout are not among the sources connected in
// the constructor, so writing a calculated result does not start another calculation.
void joppd_e_obr1_strb2::setAmount(const QString &field, core::Money value)
{
    if (auto *number = qobject_cast<common::NumberInput *>(input(field)))
        number->setValue(value.toDecimal());
}

void joppd_e_obr1_strb2::Stavka_Clear()
{
    ProgramFill fill(this);
    // Keeps personChanged and the two calculations from running while the form is only partly
    // filled.
    m_loading = true;
    clearRecord();
    for (const Box &box : Boxes)
        if (box.kind == 'n')
            setAmount(fieldOf(box), core::Money());
    // Default codes are kept as text, so 0001 retains its leading zeros.
    const std::pair<const char16_t *, const char16_t *> codes[] = {
        {u"JOPPDPOBR_OZNSPO", u"0001"}, {u"JOPPDPOBR_OZNPOD", u"0001"}, {u"JOPPDPOBR_OZNP71", u"0"},
        {u"JOPPDPOBR_OZNP72", u"0"},    {u"JOPPDPOBR_OZNP8", u"3"},     {u"JOPPDPOBR_OZNP9", u"1"},
        {u"JOPPDPOBR_OZNNPR", u"0"},    {u"JOPPDPOBR_OZNNIO", u"1"},
    };
    for (const auto &[field, value] : codes)
        input(QString::fromUtf16(field))->setText(QString::fromUtf16(value));
    // Adding keeps this next free position, while an insert replaces it after reading the current
    // row. An edit skips it, because its position comes from the row itself.
    if (m_mode != Mode::Edit)
        setAmount(u"JOPPDPOBR_POZ"_s, core::Money::fromUnits(nextWorkListPosition(m_work)));
    m_loading = false;
}

// Loads the current row with the calculations silenced, so the stored income and payout appear as
// they were saved even if the formula would give something else.
void joppd_e_obr1_strb2::Stavka_Read()
{
    ProgramFill fill(this);
    m_loading = true;
    loadRecord(m_work);
    m_loading = false;
}

// Fills in the person's number, name and municipalities from the code. Typing 123 looks up 1, then
// 12, then 123. An empty or zero code leaves the boxes alone, so a person can also be entered by
// hand.
void joppd_e_obr1_strb2::personChanged()
{
    if (m_loading)
        return;
    const std::optional<core::Decimal> code =
        control<common::NumberInput>(u"tdbn_joppdpobr_sifdje"_s)->value();
    if (!code || code->isZero())
        return;
    // Cleared before the look-up, so that the previous person's data does not stay beside the new
    // code when nobody is found or the look-up fails.
    for (const char16_t *field :
         {u"JOPPDPOBR_OIBDJE", u"JOPPDPOBR_NAZDJE", u"JOPPDPOBR_OPCPRE", u"JOPPDPOBR_OPCRAD"})
        input(QString::fromUtf16(field))->clear();
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db)
        return;
    const auto person = lookUpPerson(*db, int(code->toDouble()));
    if (!person) {
        report(person.failure(), u"Stavka_Read"_s);
        return;
    }
    // An unknown code gives no message here, since it may be half typed; Pohrani checks it again
    // and refuses it.
    if (!person.value())
        return;
    input(u"JOPPDPOBR_OIBDJE"_s)->setText(person.value()->oib);
    input(u"JOPPDPOBR_NAZDJE"_s)->setText(person.value()->name);
    input(u"JOPPDPOBR_OPCPRE"_s)->setText(person.value()->residence);
    input(u"JOPPDPOBR_OPCRAD"_s)->setText(person.value()->work);
}

// Recalculates box 13.3 for the receipt codes that follow the formula; for others the amounts
// entered by hand stay. A receipt of 1000.00 with no outlay and 200.00 of pension contribution
// gives 800.00. If incomeOf returns nothing, the box keeps its old value.
void joppd_e_obr1_strb2::computeIncome()
{
    if (m_loading || !isFormulaReceiptCode(text(u"JOPPDPOBR_OZNPOD"_s)))
        return;
    const auto income = incomeOf(amount(u"JOPPDPOBR_PRIMITAK"_s), amount(u"JOPPDPOBR_IZDATAK"_s),
                                 amount(u"JOPPDPOBR_IZDATAKUDMIO"_s));
    if (income)
        setAmount(u"JOPPDPOBR_DOHODAK"_s, *income);
    computePayout();
}

void joppd_e_obr1_strb2::computePayout()
{
    if (m_loading || !isFormulaReceiptCode(text(u"JOPPDPOBR_OZNPOD"_s)))
        return;
    // Calculated again from its sources and not read from box 13.3, so an income overwritten by
    // hand does not enter the payout.
    const auto income = incomeOf(amount(u"JOPPDPOBR_PRIMITAK"_s), amount(u"JOPPDPOBR_IZDATAK"_s),
                                 amount(u"JOPPDPOBR_IZDATAKUDMIO"_s));
    if (!income)
        return;
    // Continuing the example of 800.00: with 60.00 tax, no surtax and a non-taxable receipt of
    // 50.00, the payout is 800 - 60 - 0 + 50 = 790.00.
    const auto payout = payoutOf(*income, amount(u"JOPPDPOBR_POREZ"_s),
                                 amount(u"JOPPDPOBR_PRIREZ"_s), amount(u"JOPPDPOBR_IZNNPR"_s));
    if (payout)
        setAmount(u"JOPPDPOBR_IZNISP"_s, *payout);
}

// Offers a code list just below the box. The lists for boxes 7.1, 7.2, 8 and 9 are already in
// memory; others are read from the company database at each call.
void joppd_e_obr1_strb2::openPicker(QLineEdit *edit, const QString &listCode)
{
    core::Recordset *fixed = listCode == u"JOPPDT71"_s   ? m_list71.get()
                             : listCode == u"JOPPDT72"_s ? m_list72.get()
                             : listCode == u"JOPPDT8"_s  ? m_list8.get()
                             : listCode == u"JOPPDT9"_s  ? m_list9.get()
                                                         : nullptr;
    // Column whose value goes into the box. Municipalities hand over ODTOPC_JOPPDSIF although they
    // are sorted by ODTOPC_SIF; a list such as JOPPDTNPR hands over JOPPDTNPR_SIF.
    const QString picked = listCode == u"DZAP"_s     ? u"DZAP_MB"_s
                           : listCode == u"ODTOPC"_s ? u"ODTOPC_JOPPDSIF"_s
                                                     : listCode + u"_SIF"_s;
    // Declared outside the block below because fixed may point to it, and it must live until the
    // picker has closed.
    core::Recordset rows;
    if (!fixed) {
        core::SyLibClsDataBase *db = companyDatabase();
        // JOPPDTSPO and JOPPDTPOD add AUTOID, which gives rows with the same code a fixed order.
        const QString order = listCode == u"DZAP"_s     ? u"DZAP_MB"_s
                              : listCode == u"ODTOPC"_s ? u"ODTOPC_SIF"_s
                              : listCode == u"JOPPDTSPO"_s || listCode == u"JOPPDTPOD"_s
                                  ? listCode + u"_SIF,AUTOID"_s
                                  : listCode + u"_SIF"_s;
        // A list that cannot be read offers nothing to pick from.
        if (!db || !rows.open(*db, u"SELECT * FROM "_s + listCode + u" ORDER BY "_s + order, {},
                              core::LockType::ReadOnly, core::Fetch::AsNeeded))
            return;
        fixed = &rows;
    }
    // Lower left corner of the box in screen pixels; the picker is given it in twips.
    const QPoint below = edit->mapToGlobal(QPoint(0, edit->height()));
    pickers::sy_brsif::LookUpSif(listCode, *fixed, this, {{edit->objectName(), picked}}, true,
                                 core::pixelsToTwips(below.x()), core::pixelsToTwips(below.y()),
                                 QString());
}

// Puts the focus on the box that failed and returns false, so that a check can leave Pohrani in
// one statement.
bool joppd_e_obr1_strb2::failCheck(const QString &field)
{
    focusControl(input(field));
    return false;
}

// Checks the row from the person to the payout and stores it only when nothing has failed.
// Whichever check fails, the editor stays open with the values as entered.
bool joppd_e_obr1_strb2::Pohrani()
{
    namespace checks = codelists::sy_util;
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return false;
    const std::optional<core::Decimal> personCode =
        control<common::NumberInput>(u"tdbn_joppdpobr_sifdje"_s)->value();
    // An empty or zero code stands for a person entered by hand, so there is nothing to look up.
    if (personCode && !personCode->isZero()) {
        core::SyLibClsDataBase *db = companyDatabase();
        // A missing database is turned into a failure, so that it stops the save in the same way
        // as a failed query.
        const auto person = db ? lookUpPerson(*db, int(personCode->toDouble()))
                               : core::Result<std::optional<PageBPerson>>(core::Failure{
                                     u"Otvaranje baze podataka nije uspjelo!"_s, QString()});
        // A check that could not run stops the save.
        if (!person) {
            report(person.failure(), u"Pohrani"_s);
            return false;
        }
        if (!person.value())
            return failCheck(u"JOPPDPOBR_SIFDJE"_s);
    }
    const auto date = [this](const char16_t *field) {
        auto *d = qobject_cast<common::DateInput *>(input(QString::fromUtf16(field)));
        return d ? d->date() : QDate();
    };
    // Gathers the boxes once, so that the three validations below judge the same values. Empty
    // amounts enter it as zero through amount.
    PageBEntry entry;
    entry.oib = text(u"JOPPDPOBR_OIBDJE"_s);
    entry.name = text(u"JOPPDPOBR_NAZDJE"_s);
    entry.municipality = text(u"JOPPDPOBR_OPCPRE"_s);
    entry.box71 = text(u"JOPPDPOBR_OZNP71"_s);
    entry.box72 = text(u"JOPPDPOBR_OZNP72"_s);
    entry.receiptCode = text(u"JOPPDPOBR_OZNPOD"_s);
    entry.hours = amount(u"JOPPDPOBR_SATIRADA"_s).toDouble();
    entry.from = date(u"JOPPDPOBR_RAZRADOD");
    entry.to = date(u"JOPPDPOBR_RAZRADDO");
    entry.dopp126 = amount(u"JOPPDPOBR_DOPP126"_s);
    entry.dopp127 = amount(u"JOPPDPOBR_DOPP127"_s);
    entry.dopp129 = amount(u"JOPPDPOBR_DOPP129"_s);
    entry.receipt = amount(u"JOPPDPOBR_PRIMITAK"_s);
    entry.outlay = amount(u"JOPPDPOBR_IZDATAK"_s);
    entry.pension = amount(u"JOPPDPOBR_IZDATAKUDMIO"_s);
    entry.income = amount(u"JOPPDPOBR_DOHODAK"_s);
    entry.tax = amount(u"JOPPDPOBR_POREZ"_s);
    entry.surtax = amount(u"JOPPDPOBR_PRIREZ"_s);
    entry.nonTaxable = amount(u"JOPPDPOBR_IZNNPR"_s);
    entry.payout = amount(u"JOPPDPOBR_IZNISP"_s);

    if (const core::Validation problem = validateRecipient(entry)) {
        showProblem(*problem);
        return false;
    }
    if (!checks::CheckMunicipalityJoppdCode(entry.municipality))
        return failCheck(u"JOPPDPOBR_OPCPRE"_s);
    // 00000 is accepted without a look-up for the place of work, while the municipality of
    // residence checked above has no such exception.
    const QString work = text(u"JOPPDPOBR_OPCRAD"_s);
    if (work != u"00000"_s && !checks::CheckMunicipalityJoppdCode(work))
        return failCheck(u"JOPPDPOBR_OPCRAD"_s);
    // 0000 is accepted without a look-up, here and for the receipt code below.
    const QString recipient = text(u"JOPPDPOBR_OZNSPO"_s);
    if (recipient != u"0000"_s && !checks::CheckJoppdRecipientCode(recipient))
        return failCheck(u"JOPPDPOBR_OZNSPO"_s);
    if (entry.receiptCode != u"0000"_s && !checks::CheckJoppdReceiptCode(entry.receiptCode))
        return failCheck(u"JOPPDPOBR_OZNPOD"_s);
    // A fixed list that could not be built would accept any code: the row is not stored.
    if (!m_list71 || !m_list72 || !m_list8 || !m_list9) {
        report(core::Failure{u"Podatak se ne može spremiti."_s,
                             u"Popis oznaka 7.1, 7.2, 8 ili 9 nije napravljen."_s},
               u"Pohrani"_s);
        return false;
    }
    // This check and the next three use the same lists that the pickers show, so a typed code and
    // a picked one are judged alike.
    if (!checks::CheckJoppdField71Code(entry.box71, m_list71.get()))
        return failCheck(u"JOPPDPOBR_OZNP71"_s);
    if (!checks::CheckJoppdField72Code(entry.box72, m_list72.get()))
        return failCheck(u"JOPPDPOBR_OZNP72"_s);
    if (!checks::CheckJoppdField8Code(text(u"JOPPDPOBR_OZNP8"_s), m_list8.get()))
        return failCheck(u"JOPPDPOBR_OZNP8"_s);
    if (!checks::CheckJoppdField9Code(text(u"JOPPDPOBR_OZNP9"_s), m_list9.get()))
        return failCheck(u"JOPPDPOBR_OZNP9"_s);
    // Uses the year read when the editor was opened, the same one that chose the captions.
    if (const core::Validation problem = validateHoursAndAmounts(entry, m_year)) {
        showProblem(*problem);
        return false;
    }
    // 0 is accepted without a look-up. The payment method below has no such exception.
    const QString nonTaxable = text(u"JOPPDPOBR_OZNNPR"_s);
    if (nonTaxable != u"0"_s && !checks::CheckJoppdNonTaxableReceiptCode(nonTaxable))
        return failCheck(u"JOPPDPOBR_OZNNPR"_s);
    if (!checks::CheckJoppdPaymentMethodCode(text(u"JOPPDPOBR_OZNNIO"_s)))
        return failCheck(u"JOPPDPOBR_OZNNIO"_s);
    if (const core::Validation problem = validatePayout(entry)) {
        showProblem(*problem);
        return false;
    }
    if (!Stavka_Write())
        return false;
    // Reached only after the row is stored, because Accepted is what makes the calling list mark
    // itself as changed.
    accept();
    return true;
}

// Stores the boxes in a new row, or in the current one when editing, and then makes room for an
// inserted row. The identifier comes from the register's current form and ties the row to it.
bool joppd_e_obr1_strb2::Stavka_Write()
{
    const QString position = u"JOPPDPOBR_POZ"_s;
    const auto failed = [this] {
        // The error is read before cancelUpdate, so that cancelling cannot replace it.
        const core::Failure failure =
            core::recordsetFailure(m_work.lastError(), u"Podatak se ne može spremiti."_s);
        m_work.cancelUpdate();
        report(failure, u"Pohrani"_s);
        return false;
    };
    if (m_mode != Mode::Edit && !m_work.addNew())
        return failed();
    // store returns a status of its own, so that status is reported here and not the work list's
    // last error.
    if (const core::Status stored = binder().store(m_work); !stored) {
        m_work.cancelUpdate();
        report(stored, u"Pohrani"_s);
        return false;
    }
    if (!m_work.setValue(u"JOPPDPOBR_IDENT"_s, m_forms.text(u"JOPPDZOBR_IDENT"_s)) ||
        !m_work.update())
        return failed();
    // An edit keeps its place and an added row was offered the next free position, so only an
    // insert has to move other rows.
    if (m_mode != Mode::Insert)
        return true;
    // The rows at the new row's position and after it move up by one.
    const core::Recordset::Bookmark added = m_work.bookmark();
    const double p = m_work.value(position).toDouble();
    // The rows are collected first and changed afterwards, because a new position could reorder
    // the view during the walk and make it skip a row or meet one twice.
    std::vector<core::Recordset::Bookmark> later;
    for (int row = 0; row < m_work.viewRowCount(); ++row) {
        const core::Recordset::Bookmark mark = m_work.bookmarkAt(row);
        if (mark != added && m_work.valueAt(row, m_work.fieldIndex(position)).toDouble() >= p)
            later.push_back(mark);
    }
    // With positions 1 to 4 and an insert made on row 2, the new row has 3, and the old rows 3 and
    // 4 become 4 and 5.
    for (const core::Recordset::Bookmark mark : later) {
        if (!m_work.setBookmark(mark) ||
            !m_work.setValue(position, float(m_work.value(position).toDouble() + 1)) ||
            !m_work.update())
            return failed();
    }
    // The loop leaves the last moved row current. Going back makes the inserted row the selected
    // one when the editor closes.
    m_work.setBookmark(added);
    return true;
}

} // namespace zorvu::joppd
