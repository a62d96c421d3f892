/*
 * Lets the user choose the form that a page B row is to be cloned into, by year and identifier.
 * sy_joppd_key runs the dialog modally and hands back the accepted identifier. A change of either
 * input goes through identChanged, which looks the form up and refreshes the date and position
 * beside it, and OK repeats the look-up before it lets the dialog close. Year and identifier are
 * read from the controls at each step, so nothing is cached until m_result is set.
 */
#include "joppd_e_obr1_strb92.h"

#include "codepicker.h"
#include "joppdsession.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/pageb.h>

#include <pickers/forms/sy_brtra.h>

#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>

#include <core/engine/sylibclsdatabase.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

// The names given here are the keys by which the rest of the class fetches its controls, so a
// rename has to be made in both places. The layout is a function-local static, built on the first
// call and shared by later dialogs.
const common::FormLayout &targetLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{5400, 2500, {
        {.kind = K::Label, .name = u"lbl_krit_god"_s, .caption = u"Poslovna godina:"_s, .left = 240, .top = 270, .width = 1900, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_krit_god"_s, .left = 2200, .top = 240, .width = 1500, .height = 315},
        {.kind = K::Label, .name = u"lbl_krit_ident"_s, .caption = u"Redni broj obrasca:"_s, .left = 240, .top = 660, .width = 1900, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_krit_ident"_s, .left = 2200, .top = 630, .width = 1500, .height = 315, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_dat"_s, .caption = u"Datum obrasca:"_s, .left = 240, .top = 1050, .width = 1900, .height = 285},
        {.kind = K::DateInput, .name = u"tdbd_krit_dat"_s, .left = 2200, .top = 1020, .width = 1500, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_krit_poz"_s, .caption = u"Pozicija:"_s, .left = 240, .top = 1440, .width = 1900, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_krit_poz"_s, .left = 2200, .top = 1410, .width = 1500, .height = 315, .format = u"0"_s, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 1320, .top = 1920, .width = 1300, .height = 400, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 2740, .top = 1920, .width = 1300, .height = 400},
    }};
    // clang-format on
    return layout;
}

} // namespace

joppd_e_obr1_strb92::joppd_e_obr1_strb92(const QString &key, QWidget *parent)
    : WorkForm({.name = u"joppd_e_obr1_strb92"_s,
                .caption = u"Obrazac JOPPD - Kloniranje redka u obrazac..."_s,
                .placement = common::FormPlacement::CenterTop},
               parent)
{
    buildLayout(targetLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    auto *years = control<QComboBox>(u"cbox_krit_god"_s);
    const int year = companyYear();
    years->addItems({QString::number(year), QString::number(year + 1)});
    years->setCurrentIndex(0);
    auto *ident = control<QLineEdit>(u"tdbt_krit_ident"_s);
    ident->setMaxLength(IdentWidth);
    connect(ident, &QLineEdit::textChanged, this, [this] { identChanged(); });
    connect(years, &QComboBox::currentIndexChanged, this, [this] { identChanged(); });
    attachCodePicker(*this, ident, [this] { pickForm(); });
    // The length limit is already set at this point, so it applies to the key passed in as well as
    // to typed text.
    ident->setText(key);
    // setText emits no textChanged when the key is empty, because the field is empty already. This
    // call fills the date and position in that case.
    identChanged();
}

QString joppd_e_obr1_strb92::sy_joppd_key(const QString &key, QWidget *parent)
{
    QString result;
    common::runFormEntry(u"joppd_e_obr1_strb92"_s, u"sy_joppd_key"_s, [&] {
        joppd_e_obr1_strb92 dialog(key, parent);
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.result();
    });
    return result;
}

// The combo's index is the offset from the business year: with 2024 as that year, index 1 gives
// 2025. An index of -1, Qt's value for no selection, is raised to 0 and so counts as the business
// year.
int joppd_e_obr1_strb92::chosenYear() const
{
    return companyYear() + std::max(0, control<QComboBox>(u"cbox_krit_god"_s)->currentIndex());
}

void joppd_e_obr1_strb92::pickForm()
{
    auto *ident = control<QLineEdit>(u"tdbt_krit_ident"_s);
    if (ident->isEnabled())
        focusControl(ident);
    core::SyLibClsDataBase *db = companyDatabase();
    // The name is joined into the statement below because an SQL parameter can stand for a value
    // but not for a table. It follows the year chosen in the combo, not always the business year.
    const QString table = formsTable(chosenYear());
    core::Recordset forms;
    // A year without forms offers nothing to pick from.
    if (!db || table.isEmpty() || !db->DatabaseTable_Exist(table) ||
        !forms.open(*db, u"SELECT * FROM "_s + table + u" ORDER BY JOPPDZOBR_IDENT"_s, {},
                    core::LockType::ReadOnly, core::Fetch::AsNeeded))
        return;
    pickers::sy_brtra::LookUpTra(u"JOPPDZOBRXXXX"_s, forms, this,
                                 {{u"tdbt_krit_ident"_s, u"JOPPDZOBR_IDENT"_s}});
}

// Runs on each change of the identifier, so a half-typed one is looked up too. Without a database,
// after a failed look-up or for an unknown identifier, target stays empty; the date is then
// cleared and the position shows 1.
void joppd_e_obr1_strb92::identChanged()
{
    auto *date = control<common::DateInput>(u"tdbd_krit_dat"_s);
    auto *position = control<common::NumberInput>(u"tdbn_krit_poz"_s);
    core::SyLibClsDataBase *db = companyDatabase();
    const QString ident = control<QLineEdit>(u"tdbt_krit_ident"_s)->text();
    std::optional<CloneTarget> target;
    if (db) {
        // A failed look-up shows the form as not found.
        const auto found = lookUpCloneTarget(*db, chosenYear(), ident);
        if (found)
            target = found.value();
    }
    date->setDate(target ? target->date : QDate());
    position->setValue(core::Decimal::fromInt(target ? target->nextPosition : 1));
}

void joppd_e_obr1_strb92::onOk()
{
    core::SyLibClsDataBase *db = companyDatabase();
    const QString ident = control<QLineEdit>(u"tdbt_krit_ident"_s)->text();
    const auto found = db ? lookUpCloneTarget(*db, chosenYear(), ident)
                          : core::Result<std::optional<CloneTarget>>(std::nullopt);
    // Two levels are tested: found is false when the look-up failed, and its value is empty when
    // there is no such form. A missing database is turned into the second case above. Either way
    // the dialog beeps and stays open for another identifier.
    if (!found || !found.value()) {
        QApplication::beep();
        return;
    }
    // Must be set before the dialog closes, as sy_joppd_key reads it once exec returns.
    m_result = ident;
    accept();
}

} // namespace zorvu::joppd
