#pragma once

#include <trade/engine/nontaxablesplit.h>

#include <common/forms/workform.h>

#include <QHash>

#include <array>
#include <optional>

namespace zorvu::common {
class NumberInput;
}

namespace zorvu::trade {

// The split of a VAT-book row's non-taxable amount into its ten kinds: the total and the ten
// amounts of the caller's holders, accepted only when the amounts add up to the total.
class pdv_e_r2 : public common::WorkForm
{
    Q_OBJECT

public:
    using Holders = std::array<NonTaxableAmount *, NonTaxableKinds>;

    pdv_e_r2(const NonTaxableAmount &total, const Holders &amounts, QWidget *parent = nullptr);

    // Shows the split modally. OK writes amounts 1 to 10 into their holders (the total is
    // never written); Cancel, Esc or the close box leave every holder as it was.
    static void Form_Init(const NonTaxableAmount &pvar_pdvk_2osnnpo, const Holders &amounts,
                          QWidget *parent = nullptr);

protected:
    void onOk() override;
    void onActivate() override;

private:
    // An input's amount: the holder's value as loaded, to its last place, until the user
    // types in the input; then what is typed.
    NonTaxableAmount amountOf(common::NumberInput *input) const;
    void load(common::NumberInput *input, const NonTaxableAmount &value);

    Holders m_holders;
    std::array<common::NumberInput *, NonTaxableKinds> m_amounts{};
    common::NumberInput *m_total = nullptr;
    QHash<const common::NumberInput *, NonTaxableAmount> m_loaded;
    bool m_placed = false;
};

} // namespace zorvu::trade
