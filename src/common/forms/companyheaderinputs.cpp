#include "companyheaderinputs.h"

#include "formbuilder.h"
#include "textinput.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

int CompanyHeaderInputs::build(FormBuilder &fb, QWidget *page, int top, int wide, int side,
                               const QString &nameCaption, const QString &oibCaption,
                               std::initializer_list<CompanyHeaderExtraRow> extras)
{
    using C = core::SyLibClsCompany;
    constexpr int L = 2100;  // field column
    constexpr int R = 5500;  // right-hand label column
    constexpr int RF = 6500; // right-hand field column
    constexpr int step = 400;
    const auto label = [&](const QString &key, const QString &caption, int left = 120,
                           int width = 1900) {
        return fb.add<QLabel>(u"lcbox_firma_"_s + key, left, top, width, 285, page, caption);
    };
    const auto field = [&](const QString &key, CompanyText value, int left, int width) {
        auto *input = fb.add<TextInput>(u"tdbt_firma_"_s + key, left, top, width, 285, page);
        m_inputs.emplace_back(input, value);
        return input;
    };

    m_inputs.clear();
    nameLabel = label(u"naz"_s, nameCaption);
    nameLabel->setBuddy(field(u"naz"_s, &C::CompanyNaz, L, wide));
    top += step;
    field(u"opi"_s, &C::CompanyOpi, L, wide)->setToolTip(u"Opis ispod naziva firme"_s);
    top += step;
    label(u"uli"_s, u"Ulica:"_s);
    field(u"uli"_s, &C::CompanyUli, L, wide);
    top += step;
    label(u"drz"_s, u"Drž,PTT,Mjesto:"_s);
    field(u"drz"_s, &C::CompanyDrz, L, 700);
    field(u"ptt"_s, &C::CompanyPtt, L + 800, 1000);
    field(u"mje"_s, &C::CompanyMje, L + 1900, wide - 1900);
    top += step;
    label(u"tel"_s, u"Telefon:"_s);
    field(u"tel"_s, &C::CompanyTel, L, 3200);
    label(u"fax"_s, u"Fax:"_s, R, 900);
    field(u"fax"_s, &C::CompanyFax, RF, side);
    top += step;
    label(u"mail"_s, u"E-mail:"_s);
    field(u"mail"_s, &C::CompanyMail, L, 3200);
    label(u"web"_s, u"Web:"_s, R, 900);
    field(u"web"_s, &C::CompanyWeb, RF, side);
    top += step;
    mbrLabel = label(u"mbr"_s, u"Matični broj:"_s);
    field(u"mbr"_s, &C::CompanyMbr, L, 1800);
    oibLabel = label(u"oib"_s, oibCaption, R, 900);
    field(u"oib"_s, &C::CompanyOib, RF, side);
    top += step;
    label(u"sdj"_s, u"Šifra djel.:"_s);
    field(u"sdj"_s, &C::CompanySdj, L, 1800);
    top += step;
    label(u"ban"_s, u"Banka:"_s);
    field(u"ban"_s, &C::CompanyBan, L, wide);
    top += step;
    label(u"rac"_s, u"Žiro-račun:"_s);
    field(u"rac"_s, &C::CompanyRac, L, 3200);
    for (const CompanyHeaderExtraRow &row : extras) {
        top += step;
        label(row.key, row.caption);
        field(row.key, row.value, L, row.width);
    }
    return top + step;
}

void CompanyHeaderInputs::show(const core::SyLibClsCompany &company) const
{
    for (const auto &[input, value] : m_inputs)
        input->setText(company.*value);
}

void CompanyHeaderInputs::store(core::SyLibClsCompany &company) const
{
    for (const auto &[input, value] : m_inputs)
        company.*value = input->text();
}

QLineEdit *CompanyHeaderInputs::input(CompanyText value) const
{
    for (const auto &[input, v] : m_inputs)
        if (v == value)
            return input;
    return nullptr;
}

} // namespace zorvu::common
