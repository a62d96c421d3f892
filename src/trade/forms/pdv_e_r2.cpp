/*
 * Modal dialog that splits a non-taxable total into ten kinds. The constructor builds the controls
 * from a fixed layout and loads them from the caller's holders, remembering each loaded value in
 * m_loaded. Typing in an input drops its remembered value, and amountOf then reads the input
 * instead. On OK all amounts are collected and validated against the total before the first holder
 * is written, so a refused split changes nothing.
 */
#include "pdv_e_r2.h"

#include <common/forms/formlayout.h>
#include <common/forms/numberinput.h>

#include <core/forms/formplacement.h>

#include <QApplication>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

// The inputs' limits, as the VAT forms take them.
constexpr int AmountLimit = 999999999;

// Two digits with a leading zero: kind 1 gives "tdbn_pdvk_2osnnpo01", kind 10 ends in "10". The
// same name without a number is the input of the total. Layout and constructor both take the names
// from here, so they cannot drift apart.
QString amountName(int kind)
{
    return u"tdbn_pdvk_2osnnpo%1"_s.arg(kind, 2, 10, QLatin1Char('0'));
}

const common::FormLayout &splitLayout()
{
    using K = common::LayoutKind;
    // Built on the first call and shared by every later dialog.
    static const common::FormLayout layout = [] {
        static const char16_t *const captions[NonTaxableKinds] = {
            u"1. Isporuke u RH za koje pdv obračunava primatelj",
            u"2. Isporuke dobara obavljene u drugim članicama",
            u"3. Isporuke dobara unutar EU",
            u"4. Obavljene usluge unutar EU",
            u"5. Obavljene usluge osobama be sjedišta u RH",
            u"6. Sastavljanje i postavljanje dobara u drugoj državi članici EU",
            u"7. Isporuka novih prijevoznih sredstava u EU",
            u"8. Tuzemne isporuke",
            u"9. Izvozne isporuke",
            u"10. Ostala oslobođenja"};
        common::FormLayout l{11480, 6090, {}};
        for (int i = 0; i < NonTaxableKinds; ++i) {
            // Rows are 420 apart: the first starts at 240, the tenth at 240 + 9 * 420 = 4020 and
            // ends at 4335, which leaves room for the total at 4620. An eleventh row would start
            // at 4440 and run into it.
            const int top = 240 + i * 420;
            const QString name = amountName(i + 1);
            // mid(5) cuts off "tdbn_", so the label of kind 1 is "lcbox_pdvk_2osnnpo01".
            l.controls.push_back({.kind = K::Label,
                                  .name = u"lcbox_"_s + name.mid(5),
                                  .caption = QString::fromUtf16(captions[i]),
                                  .left = 240,
                                  .top = top + 30,
                                  .width = 7080,
                                  .height = 285});
            l.controls.push_back({.kind = K::NumberInput,
                                  .name = name,
                                  .left = 7560,
                                  .top = top,
                                  .width = 2400,
                                  .height = 315,
                                  .format = u"2"_s,
                                  .listOrder = i + 1});
        }
        // clang-format off
        l.controls.push_back({.kind = K::Label, .name = u"lcbox_pdvk_2osnnpo"_s, .caption = u"Ukupne neoporezive isporuke:"_s, .left = 240, .top = 4650, .width = 7080, .height = 285});
        l.controls.push_back({.kind = K::NumberInput, .name = u"tdbn_pdvk_2osnnpo"_s, .left = 7560, .top = 4620, .width = 2400, .height = 315, .format = u"2"_s});
        l.controls.push_back({.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 6360, .top = 5340, .width = 1700, .height = 450, .listOrder = NonTaxableKinds + 1});
        l.controls.push_back({.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 8260, .top = 5340, .width = 1700, .height = 450});
        // clang-format on
        return l;
    }();
    return layout;
}

} // namespace

pdv_e_r2::pdv_e_r2(const NonTaxableAmount &total, const Holders &amounts, QWidget *parent)
    : WorkForm({.name = u"pdv_e_r2"_s,
                .caption = u"Neoporezivo..."_s,
                .placement = common::FormPlacement::None,
                .widthTwips = 11600,
                .heightTwips = 6600},
               parent)
    , m_holders(amounts)
{
    // Must come before the control look-ups below, which find the inputs and buttons by the names
    // given in the layout.
    buildLayout(splitLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    setKeys({{Qt::Key_PageDown, Qt::NoModifier, common::KeyPhase::Release, [this] { ok(); }}});
    const core::Decimal limit = core::Decimal::fromInt(AmountLimit);
    for (int i = 0; i < NonTaxableKinds; ++i) {
        m_amounts[i] = control<common::NumberInput>(amountName(i + 1));
        // A kind may have no holder: its input then starts empty, still counts in the check on OK,
        // and is skipped when the amounts are written back.
        load(m_amounts[i], m_holders[i] ? *m_holders[i] : NonTaxableAmount());
    }
    m_total = control<common::NumberInput>(u"tdbn_pdvk_2osnnpo"_s);
    load(m_total, total);
    // Covers the total as well as the ten amounts; the range is symmetric, so negative amounts can
    // be entered.
    for (common::NumberInput *input : findChildren<common::NumberInput *>())
        input->setRange(-limit, limit);
}

void pdv_e_r2::load(common::NumberInput *input, const NonTaxableAmount &value)
{
    input->setValue(value ? std::optional(value->toDecimal()) : std::nullopt);
    m_loaded.insert(input, value);
    // textEdited fires for the user's typing but not for text set by the program, so loading a
    // value does not discard the entry just remembered.
    connect(input, &QLineEdit::textEdited, this, [this, input] { m_loaded.remove(input); });
}

// An untouched input returns the loaded value itself, because reading it back from the display
// could lose places that are not shown. An empty loaded amount is an entry too, hence the test for
// presence and not for a value. Once edited, an input stays on the typed value even if the old
// text is restored; an empty input or a number too large for an amount gives nullopt.
NonTaxableAmount pdv_e_r2::amountOf(common::NumberInput *input) const
{
    if (const auto loaded = m_loaded.constFind(input); loaded != m_loaded.constEnd())
        return *loaded;
    const std::optional<core::Decimal> typed = input->value();
    return typed ? core::Money::fromDecimal(*typed) : std::nullopt;
}

// Blocks until the dialog closes. The holders are kept as plain pointers and written from inside
// exec, so they must stay valid until this call returns.
void pdv_e_r2::Form_Init(const NonTaxableAmount &pvar_pdvk_2osnnpo, const Holders &amounts,
                         QWidget *parent)
{
    common::runFormEntry(u"pdv_e_r2"_s, u"Form_Init"_s, [&] {
        // Owned by the window in front, so that it has no task-bar entry of its own.
        pdv_e_r2 dialog(pvar_pdvk_2osnnpo, amounts, parent ? parent : QApplication::activeWindow());
        dialog.exec();
    });
}

void pdv_e_r2::onActivate()
{
    // Activation comes again whenever the window regains the focus; without the flag a dialog the
    // user has moved would jump back to its first place.
    if (m_placed)
        return;
    m_placed = true;
    core::sy_util::PlaceFormRight(this);
}

void pdv_e_r2::onOk()
{
    NonTaxableAmounts shown;
    for (int i = 0; i < NonTaxableKinds; ++i)
        shown[i] = amountOf(m_amounts[i]);
    // With a total of 100.00, amounts of 60.00 and 40.00 and zeros elsewhere pass; 60.00 and 30.00
    // show the problem and leave the dialog open for correction.
    if (const core::Validation problem = validateNonTaxableSplit(amountOf(m_total), shown)) {
        showProblem(*problem);
        return;
    }
    for (int i = 0; i < NonTaxableKinds; ++i)
        if (m_holders[i])
            *m_holders[i] = shown[i];
    accept();
}

} // namespace zorvu::trade
