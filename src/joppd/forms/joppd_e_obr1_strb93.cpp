/*
 * Asks for a starting number and renumbers the stored page B rows of one form from it. Form_Init
 * opens the dialog modally for a given identifier and date, which are shown read-only, so the
 * start number is the one input. On OK the number is checked, the user confirms, and
 * renumberStoredRows does the work on the company database. The dialog is accepted only after that
 * succeeds.
 */
#include "joppd_e_obr1_strb93.h"

#include "joppdsession.h"

#include <joppd/engine/pageb.h>

#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>

#include <core/engine/sylibclsmsg.h>

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// Serves both as the form's name and as the module name passed to runFormEntry, so the two stay
// the same.
const QString Module = u"joppd_e_obr1_strb93"_s;

const common::FormLayout &renumberLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{5400, 2100, {
        {.kind = K::Label, .name = u"lbl_krit_ident"_s, .caption = u"Redni broj obrasca:"_s, .left = 240, .top = 270, .width = 2300, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_krit_ident"_s, .left = 2600, .top = 240, .width = 1500, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_dat"_s, .caption = u"Datum obrasca:"_s, .left = 240, .top = 660, .width = 2300, .height = 285},
        {.kind = K::DateInput, .name = u"tdbd_krit_dat"_s, .left = 2600, .top = 630, .width = 1500, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_poz"_s, .caption = u"Početni redni broj stavke:"_s, .left = 240, .top = 1050, .width = 2300, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_krit_poz"_s, .left = 2600, .top = 1020, .width = 1500, .height = 315, .format = u"0"_s, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 1320, .top = 1560, .width = 1300, .height = 400, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 2740, .top = 1560, .width = 1300, .height = 400},
    }};
    // clang-format on
    return layout;
}

} // namespace

joppd_e_obr1_strb93::joppd_e_obr1_strb93(const QString &ident, const QVariant &date,
                                         QWidget *parent)
    : WorkForm({.name = Module,
                .caption = u"Obrazac JOPPD - Ažuriranje rednih brojeva na stranici B..."_s,
                .placement = common::FormPlacement::CenterTop},
               parent)
    , m_ident(ident)
{
    buildLayout(renumberLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    control<QLineEdit>(u"tdbt_krit_ident"_s)->setText(ident);
    control<common::DateInput>(u"tdbd_krit_dat"_s)->setDate(date.toDate());
    auto *start = control<common::NumberInput>(u"tdbn_krit_poz"_s);
    start->setAllowNegative(false);
    // The upper bound keeps the value well inside what the conversion to int in onOk can hold.
    // Zero is a permitted start.
    start->setRange(core::Decimal::fromInt(0), core::Decimal::fromInt(99999));
}

// The outcome of exec is dropped, so a caller cannot learn from this call whether the rows were
// renumbered.
void joppd_e_obr1_strb93::Form_Init(const QString &ident, const QVariant &date, QWidget *parent)
{
    common::runFormEntry(Module, u"Form_Init"_s, [&] {
        joppd_e_obr1_strb93 dialog(ident, date, parent);
        dialog.exec();
    });
}

void joppd_e_obr1_strb93::onActivate()
{
    focusControl(control<common::NumberInput>(u"tdbn_krit_poz"_s));
}

void joppd_e_obr1_strb93::onOk()
{
    auto *startInput = control<common::NumberInput>(u"tdbn_krit_poz"_s);
    // Without a start number nothing is renumbered.
    const std::optional<core::Decimal> start = startInput->value();
    // An empty field has no value, which is different from an entered 0: the 0 goes on to the
    // confirmation.
    if (!start) {
        focusControl(startInput);
        return;
    }
    // Any answer but yes returns before the database is touched and leaves the dialog open with
    // its number.
    if (say(u"Ova operacija ažurira redne brojeve pozicija na stranici B\nod unešenog početnog "
            "broja nadalje!\nNastavak?\n"_s,
            36) != core::ResultYes)
        return;
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db)
        return;
    // The rows are sought under the business year and the identifier kept since construction. The
    // start passes through double to int, which is exact for whole numbers in the permitted range:
    // 250 arrives as 250.
    const core::Result<bool> done =
        renumberStoredRows(*db, companyYear(), m_ident, int(start->toDouble()));
    // The Result is reduced to a Status, a default one on success or one carrying the failure.
    // When report returns false the dialog stays open, so the user can try again or cancel.
    if (!report(done.ok() ? core::Status() : core::Status(done.failure()), u"cmdb_uredu"_s))
        return;
    accept();
}

} // namespace zorvu::joppd
