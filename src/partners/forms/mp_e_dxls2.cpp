/*
 * Edits one import definition: which workbook column fills which column of the target table. Two
 * combos cover hidden inputs, and a choice in a combo is copied by signal into its input, which is
 * what the layout binds to a field and what validate reads. The table name, type and size have no
 * input, so storeUnbound writes them. Code that sets a combo therefore has to decide whether its
 * signal should reach the input: clearInputs needs it, loadInputs blocks it.
 */
#include "mp_e_dxls2.h"

#include <partners/engine/importdefinitions.h>

#include <common/engine/userrights.h>
#include <common/forms/numberinput.h>

#include <core/engine/recordset.h>

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

common::RecordEditorSpec definitionEditorSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Label, .name = u"lbl_dxls_xlscolumn"_s, .caption = u"Redni broj kolone u XLS tabeli:"_s, .left = 240, .top = 400, .width = 3000, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_dxls_xlscolumn"_s, .left = 3360, .top = 360, .width = 1500, .height = 315},
        {.kind = K::NumberInput, .name = u"tdbn_dxls_xlscolumn"_s, .left = 3360, .top = 360, .width = 1200, .height = 315, .field = u"DXLS_XLSCOLUMN"_s, .format = u"0"_s},
        {.kind = K::Label, .name = u"lbl_dxls_fieldname"_s, .caption = u"Naziv polja u tabeli:"_s, .left = 240, .top = 880, .width = 3000, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_dxls_fieldname"_s, .left = 3360, .top = 840, .width = 5800, .height = 315, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_dxls_fieldname"_s, .left = 3360, .top = 840, .width = 5500, .height = 315, .field = u"DXLS_FIELDNAME"_s},
        {.kind = K::TextBox, .name = u"tdbt_dxls_fieldadv"_s, .left = 3360, .top = 1320, .width = 5800, .height = 315, .field = u"DXLS_FIELDADV"_s, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 6360, .top = 5600, .width = 1370, .height = 450, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7790, .top = 5600, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_dxls2"_s,
        .widthTwips = 9600,
        .heightTwips = 6400,
        .layout = layout,
    };
}

} // namespace

mp_e_dxls2::mp_e_dxls2(const QString &table, int proposed, QWidget *parent)
    : RecordEditor(definitionEditorSpec(), parent)
    , m_table(table)
    , m_proposed(proposed)
{
    m_columns = control<QComboBox>(u"cbox_dxls_xlscolumn"_s);
    m_fields = control<QComboBox>(u"cbox_dxls_fieldname"_s);
    auto *number = control<common::NumberInput>(u"tdbn_dxls_xlscolumn"_s);
    auto *name = control<QLineEdit>(u"tdbt_dxls_fieldname"_s);
    // The combos stand over their inputs: choosing an entry puts its text into the input.
    number->hide();
    name->hide();
    // This box is disabled and hidden but still bound to DXLS_FIELDADV through the layout.
    control<QLineEdit>(u"tdbt_dxls_fieldadv"_s)->setEnabled(false);
    control<QLineEdit>(u"tdbt_dxls_fieldadv"_s)->hide();
    // The entries run from 0 to the maximum inclusive, so an entry's index is also its ordinal,
    // and the handler below can store the index itself. They are added before the signal is
    // connected, because the first entry added to an empty combo becomes current and would write 0
    // into the input.
    for (int i = 0; i <= MaxImportColumn; ++i)
        m_columns->addItem(QString::number(i));
    connect(m_columns, &QComboBox::currentIndexChanged, this, [this, number](int index) {
        if (index >= 0)
            number->setValue(core::Decimal::fromInt(index));
    });
    // Each entry carries its type and size as a two-item list, which storeUnbound takes apart by
    // position. Without a database the combo stays empty.
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        for (const ImportColumnChoice &choice : importColumnChoices(*db, m_table))
            m_fields->addItem(choice.name, QVariantList{choice.type, choice.size});
    connect(m_fields, &QComboBox::currentIndexChanged, this, [this, name](int index) {
        if (index >= 0)
            name->setText(m_fields->itemText(index));
    });
}

int mp_e_dxls2::Stavka_Add(core::Recordset &list, const QString &table, QWidget *parent)
{
    mp_e_dxls2 editor(table, proposedImportColumn(list), parent);
    return editor.RecordEditor::Stavka_Add(list);
}

int mp_e_dxls2::Stavka_Edit(core::Recordset &list, const QString &table, QWidget *parent)
{
    if (list.recordCount() == 0)
        return QDialog::Rejected;
    // The 0 merely fills the constructor's argument: m_proposed is read in clearInputs alone.
    mp_e_dxls2 editor(table, 0, parent);
    return editor.RecordEditor::Stavka_Edit(list);
}

int mp_e_dxls2::typedColumn() const
{
    const std::optional<core::Decimal> value =
        control<common::NumberInput>(u"tdbn_dxls_xlscolumn"_s)->value();
    // An empty input gives -1, which lies outside the ordinals and matches no entry of the combo.
    return value ? int(value->toDouble()) : -1;
}

void mp_e_dxls2::clearInputs()
{
    RecordEditor::clearInputs();
    // Qt signals a change of index only when the index differs. Going through -1 makes the next
    // line count as a change even if the combo already stood there, so the input is filled again.
    m_columns->setCurrentIndex(-1);
    // The proposal is forced into the combo's range: with a maximum of 100, a proposed 101 selects
    // 100.
    m_columns->setCurrentIndex(std::clamp(m_proposed, 0, MaxImportColumn));
    m_fields->setCurrentIndex(-1);
    // An empty combo stays at -1, and the handler then leaves the name input alone.
    m_fields->setCurrentIndex(m_fields->count() > 0 ? 0 : -1);
}

void mp_e_dxls2::loadInputs(const core::Recordset &list)
{
    RecordEditor::loadInputs(list);
    // The base call has just loaded the inputs; with signals blocked, setting the combos to match
    // can't overwrite them.
    const QSignalBlocker columns(m_columns);
    const QSignalBlocker fields(m_fields);
    // Relies on the number input being loaded already: a stored 7 is looked up as the text "7" and
    // found at index 7. A value without an entry gives -1, which is raised to 0, so the combo
    // shows its first entry while the input keeps its value.
    m_columns->setCurrentIndex(
        std::max(0, m_columns->findText(QString::number(typedColumn()), Qt::MatchExactly)));
    // A stored name the table no longer has stays in the input.
    m_fields->setCurrentIndex(
        std::max(0, m_fields->findText(list.text(u"DXLS_FIELDNAME"_s),
                                       Qt::MatchExactly | Qt::MatchCaseSensitive)));
}

core::Validation mp_e_dxls2::validate() const
{
    return validateImportDefinition(typedColumn(),
                                    control<QLineEdit>(u"tdbt_dxls_fieldname"_s)->text());
}

core::Status mp_e_dxls2::storeUnbound(core::Recordset &list)
{
    // With no entry selected the data is an invalid variant, which becomes an empty list, and both
    // type and size are stored as 0.
    const QVariantList choice = m_fields->currentData().toList();
    const QVariant type = choice.size() == 2 ? choice.at(0) : QVariant(0);
    const QVariant size = choice.size() == 2 ? choice.at(1) : QVariant(0);
    // The table name comes from the constructor, not from the user. The loop ends at the first
    // refused field, and the failure carries that field's name with the list's error.
    for (const auto &[field, value] :
         {std::pair{u"DXLS_TABLENAME"_s, QVariant(m_table)}, std::pair{u"DXLS_FIELDTYPE"_s, type},
          std::pair{u"DXLS_FIELDSIZE"_s, size}})
        if (!list.setValue(field, value))
            return core::Failure{u"Podatak se ne može spremiti."_s,
                                 field + u": "_s + list.lastError().description};
    return {};
}

} // namespace zorvu::partners
