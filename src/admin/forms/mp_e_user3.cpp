/*
 * Runs a modal dialog that puts one code into a recordset borrowed from the caller. Stavka_Add and
 * Stavka_Edit both go through open, which remembers the set and the mode, fills the inputs and
 * blocks in exec. The OK button leads to Pohrani, which writes the code to that set and closes the
 * dialog. Pohrani relies on what open stored, so it returns false when no set has been given.
 */
#include "mp_e_user3.h"

#include <admin/engine/users.h>

#include <masterdata/forms/codeinput.h>

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

// The names are the keys by which control() finds the inputs, so renaming one here means changing
// each look-up too.
common::FormLayout unitLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    return {0, 0, {
        {.kind = K::Label, .name = u"lbl_susrjed_jed"_s, .caption = u"Šifra poslovne jedinice:"_s, .left = 240, .top = 300, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_susrjed_jed"_s, .left = 2900, .top = 260, .width = 1400, .height = 315, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_work_njed"_s, .caption = u"Naziv poslovne jedinice:"_s, .left = 240, .top = 760, .width = 2600, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_work_njed"_s, .left = 2900, .top = 720, .width = 6000, .height = 315, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 5960, .top = 1500, .width = 1400, .height = 450, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7480, .top = 1500, .width = 1400, .height = 450},
    }};
    // clang-format on
}

} // namespace

mp_e_user3::mp_e_user3(QWidget *parent)
    : WorkForm({.name = u"mp_e_user3"_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 9600,
                .heightTwips = 3600},
               parent)
{
    buildLayout(unitLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    auto *code = control<QLineEdit>(u"tdbt_susrjed_jed"_s);
    code->setMaxLength(UnitCodeWidth);
    // textChanged, unlike textEdited, is also emitted when the program sets the text, not just on
    // typing.
    connect(code, &QLineEdit::textChanged, this, &mp_e_user3::showUnitName);
    masterdata::addDropDownButton(code, [this] { pickUnit(); });
}

int mp_e_user3::Stavka_Add(core::Recordset &units)
{
    return open(units, true, u"Dodavanje dozvoljene poslovne jedinice..."_s);
}

int mp_e_user3::Stavka_Edit(core::Recordset &units)
{
    // A negative row means there is nothing to correct; the caller gets the same result as for a
    // cancel.
    if (units.currentViewRow() < 0)
        return QDialog::Rejected;
    return open(units, false, u"Ispravak dozvoljene poslovne jedinice..."_s);
}

int mp_e_user3::open(core::Recordset &units, bool adding, const QString &caption)
{
    m_units = &units;
    m_adding = adding;
    setWindowTitle(caption);
    auto *code = control<QLineEdit>(u"tdbt_susrjed_jed"_s);
    {
        // The inner block ends the fill before exec, so the user's own typing is not covered by
        // it.
        ProgramFill fill(this);
        code->clear();
        control<QLineEdit>(u"tdbt_work_njed"_s)->clear();
        // Padding is cut off: a stored "12  " is shown as "12".
        if (!adding)
            code->setText(units.text(u"SUSRJED_JED"_s).trimmed());
    }
    return exec();
}

void mp_e_user3::onActivate()
{
    activateWindow();
    focusControl(control(u"tdbt_susrjed_jed"_s));
}

void mp_e_user3::showUnitName(const QString &code)
{
    auto *name = control<QLineEdit>(u"tdbt_work_njed"_s);
    name->clear();
    // The name only helps the user; a look-up that fails leaves it empty.
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase()) {
        const core::Result<QString> found = businessUnitName(*db, code);
        if (found)
            name->setText(found.value());
    }
}

void mp_e_user3::pickUnit()
{
    masterdata::pickCode(control<QLineEdit>(u"tdbt_susrjed_jed"_s), u"PJED"_s,
                         u"SELECT * FROM PJED ORDER BY PJED_SIF"_s, u"PJED_SIF"_s);
}

bool mp_e_user3::Pohrani()
{
    if (!m_units || !common::sy_util::CheckWriteRight(QString(), QString()))
        return false;
    const QString code = control<QLineEdit>(u"tdbt_susrjed_jed"_s)->text().trimmed();
    // The text was trimmed, so a code of blanks alone is refused as well.
    if (code.isEmpty()) {
        showProblem({u"tdbt_susrjed_jed"_s, u"Šifra mora biti popunjena!"_s, 48});
        return false;
    }
    core::Recordset &units = *m_units;
    // The order matters: adding opens a new row first, while editing skips addNew and writes to
    // the current row. The first step that fails stops the chain.
    if ((m_adding && !units.addNew()) || !units.setValue(u"SUSRJED_JED"_s, code) ||
        !units.update()) {
        // The pending change is dropped and accept is not reached, so the dialog stays open for
        // another try.
        units.cancelUpdate();
        report(core::unexpectedFailure(units.lastError().description), u"Pohrani"_s);
        return false;
    }
    // Ends the exec in open, which hands Accepted back to the caller.
    accept();
    return true;
}

} // namespace zorvu::admin
