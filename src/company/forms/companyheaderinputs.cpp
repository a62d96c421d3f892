/*
 * Builds the header-data rows shared by the company forms and moves their texts between the inputs
 * and a company object. A form first asks for the layout rows and builds them, then attach finds
 * the resulting widgets by name and pairs each input with a member pointer into the company. Show
 * and store walk those pairs in opposite directions, so both do nothing before attach has run. The
 * field name given in a layout row is what links an input to its text.
 */
#include "companyheaderinputs.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

constexpr int RowStep = 400;
// Must equal the number of rows laid out in the table below, 0 to 9. The form's own rows start at
// this index and the bottom is counted from it, so a new fixed row that leaves it unchanged would
// overlap the first extra row.
constexpr int FixedRows = 10; // name ... account, before the form's own rows

} // namespace

// Positions and widths are in twips. The place input starts 1900 to the right of the field column
// and is 1900 narrower than the wide inputs, so their right edges meet: with a wide width of 7000
// both end at 9100. The wide width therefore has to be greater than 1900.
std::vector<common::LayoutControl> companyHeaderControls(const CompanyHeaderLayout &h)
{
    using K = common::LayoutKind;
    constexpr int L = 2100;  // field column
    constexpr int R = 5500;  // right-hand label column
    constexpr int RF = 6500; // right-hand field column
    // With a top of 120, row 3 lies at 120 + 3 * 400 = 1320.
    const auto row = [&h](int index) { return h.top + index * RowStep; };
    // One control a line, as the layout table reads best.
    // clang-format off
    std::vector<common::LayoutControl> controls{
        {.kind = K::Label, .name = u"lcbox_firma_naz"_s, .caption = h.nameCaption, .left = 120, .top = row(0), .width = 1900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_naz"_s, .left = L, .top = row(0), .width = h.wide, .height = 285, .field = u"Firma_Naz"_s},
        {.kind = K::TextInput, .name = u"tdbt_firma_opi"_s, .left = L, .top = row(1), .width = h.wide, .height = 285, .field = u"Firma_Opi"_s},
        {.kind = K::Label, .name = u"lcbox_firma_uli"_s, .caption = u"Ulica:"_s, .left = 120, .top = row(2), .width = 1900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_uli"_s, .left = L, .top = row(2), .width = h.wide, .height = 285, .field = u"Firma_Uli"_s},
        {.kind = K::Label, .name = u"lcbox_firma_drz"_s, .caption = u"Drž,PTT,Mjesto:"_s, .left = 120, .top = row(3), .width = 1900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_drz"_s, .left = L, .top = row(3), .width = 700, .height = 285, .field = u"Firma_Drz"_s},
        {.kind = K::TextInput, .name = u"tdbt_firma_ptt"_s, .left = L + 800, .top = row(3), .width = 1000, .height = 285, .field = u"Firma_Ptt"_s},
        {.kind = K::TextInput, .name = u"tdbt_firma_mje"_s, .left = L + 1900, .top = row(3), .width = h.wide - 1900, .height = 285, .field = u"Firma_Mje"_s},
        {.kind = K::Label, .name = u"lcbox_firma_tel"_s, .caption = u"Telefon:"_s, .left = 120, .top = row(4), .width = 1900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_tel"_s, .left = L, .top = row(4), .width = 3200, .height = 285, .field = u"Firma_Tel"_s},
        {.kind = K::Label, .name = u"lcbox_firma_fax"_s, .caption = u"Fax:"_s, .left = R, .top = row(4), .width = 900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_fax"_s, .left = RF, .top = row(4), .width = h.side, .height = 285, .field = u"Firma_Fax"_s},
        {.kind = K::Label, .name = u"lcbox_firma_mail"_s, .caption = u"E-mail:"_s, .left = 120, .top = row(5), .width = 1900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_mail"_s, .left = L, .top = row(5), .width = 3200, .height = 285, .field = u"Firma_Mail"_s},
        {.kind = K::Label, .name = u"lcbox_firma_web"_s, .caption = u"Web:"_s, .left = R, .top = row(5), .width = 900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_web"_s, .left = RF, .top = row(5), .width = h.side, .height = 285, .field = u"Firma_Web"_s},
        {.kind = K::Label, .name = u"lcbox_firma_mbr"_s, .caption = u"Matični broj:"_s, .left = 120, .top = row(6), .width = 1900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_mbr"_s, .left = L, .top = row(6), .width = 1800, .height = 285, .field = u"Firma_Mbr"_s},
        {.kind = K::Label, .name = u"lcbox_firma_oib"_s, .caption = h.oibCaption, .left = R, .top = row(6), .width = 900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_oib"_s, .left = RF, .top = row(6), .width = h.side, .height = 285, .field = u"Firma_Oib"_s},
        {.kind = K::Label, .name = u"lcbox_firma_sdj"_s, .caption = u"Šifra djel.:"_s, .left = 120, .top = row(7), .width = 1900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_sdj"_s, .left = L, .top = row(7), .width = 1800, .height = 285, .field = u"Firma_Sdj"_s},
        {.kind = K::Label, .name = u"lcbox_firma_ban"_s, .caption = u"Banka:"_s, .left = 120, .top = row(8), .width = 1900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_ban"_s, .left = L, .top = row(8), .width = h.wide, .height = 285, .field = u"Firma_Ban"_s},
        {.kind = K::Label, .name = u"lcbox_firma_rac"_s, .caption = u"Žiro-račun:"_s, .left = 120, .top = row(9), .width = 1900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_firma_rac"_s, .left = L, .top = row(9), .width = 3200, .height = 285, .field = u"Firma_Rac"_s},
    };
    // clang-format on
    int index = FixedRows;
    for (const CompanyHeaderExtraRow &extra : h.extras) {
        controls.push_back({.kind = K::Label,
                            .name = u"lcbox_firma_"_s + extra.key,
                            .caption = extra.caption,
                            .left = 120,
                            .top = row(index),
                            .width = 1900,
                            .height = 285});
        // The key only forms the control names; the field decides which company text is edited. A
        // field that companyHeaderText does not know still gives a visible input, but attach
        // leaves it out, so it is neither filled nor stored.
        controls.push_back({.kind = K::TextInput,
                            .name = u"tdbt_firma_"_s + extra.key,
                            .left = L,
                            .top = row(index),
                            .width = extra.width,
                            .height = 285,
                            .field = extra.field});
        ++index;
    }
    return controls;
}

// Counts the extra rows as well: with a top of 120 and two extras the result is 120 + (10 + 2) *
// 400 = 4920, where a form can go on with its own controls without overlap.
int companyHeaderBottom(const CompanyHeaderLayout &layout)
{
    return layout.top + (FixedRows + int(layout.extras.size())) * RowStep;
}

// Call this after the form's controls have been built, since the widgets are looked up by name
// among its children. The pointers are not owned here and hold only as long as the form keeps
// those widgets.
void CompanyHeaderInputs::attach(const QWidget *form,
                                 const std::vector<common::LayoutControl> &controls)
{
    // Starting empty lets attach run again for another form without keeping pairs from the earlier
    // one.
    m_inputs.clear();
    for (const common::LayoutControl &c : controls) {
        const CompanyText value = companyHeaderText(c.field);
        // Rows whose field gives no company text, such as the labels, are passed over without a
        // search; an input missing from the form is skipped too.
        auto *input = value ? form->findChild<QLineEdit *>(c.name) : nullptr;
        if (input)
            m_inputs.emplace_back(input, value);
    }
    nameLabel = form->findChild<QLabel *>(u"lcbox_firma_naz"_s);
    mbrLabel = form->findChild<QLabel *>(u"lcbox_firma_mbr"_s);
    oibLabel = form->findChild<QLabel *>(u"lcbox_firma_oib"_s);
    using C = core::SyLibClsCompany;
    // The buddy makes a mnemonic in the name caption move the focus to the name input. It is
    // looked up through the pairs, so this has to follow the loop above.
    if (nameLabel)
        nameLabel->setBuddy(input(&C::CompanyNaz));
    if (QLineEdit *description = input(&C::CompanyOpi))
        description->setToolTip(u"Opis ispod naziva firme"_s);
}

void CompanyHeaderInputs::show(const core::SyLibClsCompany &company) const
{
    for (const auto &[input, value] : m_inputs)
        input->setText(company.*value);
}

// Takes the texts exactly as typed, with no trimming or checking, and changes only the given
// object. Company members without an attached input keep their values.
void CompanyHeaderInputs::store(core::SyLibClsCompany &company) const
{
    for (const auto &[input, value] : m_inputs)
        company.*value = input->text();
}

// Gives null when no attached input edits that text, so callers have to test the result for a
// field their form may lack.
QLineEdit *CompanyHeaderInputs::input(CompanyText value) const
{
    for (const auto &[input, v] : m_inputs)
        if (v == value)
            return input;
    return nullptr;
}

} // namespace zorvu::company
