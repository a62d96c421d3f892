/*
 * Fills drop-downs from the official code lists, chooses entries with real key presses and checks
 * what is shown and which code and name the choice yields. Each test builds its own two-box form
 * and fills the upper box. The paired tests then tie the lower box to a matrix list, where the row
 * chosen above decides the entries below. The prompt takes index 0 in both boxes, so counts are
 * one higher than the number of list entries, and going back to the prompt lifts the restriction
 * on the lower box.
 */
#include <codelists/forms/codelistcombo.h>

#include <codelists/engine/sy_array.h>

#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>

#include <support/testsupport.h>

#include "combokeys.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::codelists;
using namespace Qt::Literals::StringLiterals;

namespace {

// A form with an upper and a lower drop-down, as a company-data form places a county and its
// municipalities or a regional tax office and its branches.
class PairForm
{
public:
    PairForm()
    {
        // clang-format off
        static const common::FormLayout layout{4800, 1000, {
            {common::LayoutKind::ComboBox, u"cbo_gornji"_s, {}, 60, 60, 4600, 315, {}, {}, {}, false, 1},
            {common::LayoutKind::ComboBox, u"cbo_donji"_s, {}, 60, 480, 4600, 315, {}, {}, {}, false, 2},
        }};
        // clang-format on
        common::FormBuilder(&m_form).build(layout);
        // chooseByKeys() calls setFocus(), and a widget gets keyboard focus only once its window
        // is visible.
        m_form.show();
    }

    QComboBox *upper() { return m_form.findChild<QComboBox *>(u"cbo_gornji"_s); }
    QComboBox *lower() { return m_form.findChild<QComboBox *>(u"cbo_donji"_s); }

private:
    QWidget m_form;
};

TEST(ActivityCombo,
     a_chosen_class_stores_its_code_and_whole_name_and_an_unknown_code_shows_the_prompt)
{
    PairForm form;
    QComboBox *combo = form.upper();
    fillCutCombo(combo, sy_array::ActivityCodeList());
    // 615 classes plus the prompt. Entry n is therefore row n of the list, which is why the
    // accounting class, row 495, is found at index 495 below.
    ASSERT_EQ(combo->count(), 616);
    EXPECT_EQ(combo->itemText(1),
              u"0111/Uzgoj žitarica (osim riže), mahunarki i uljanog sjemenja"_s);

    const QString accounting =
        u"6920/Računovodstvene, knjigovodstvene i revizijske djelatnosti; porezno savjetovanje"_s;
    EXPECT_EQ(combo->findText(accounting), 495);
    test::chooseByKeys(combo, accounting);
    const auto chosen = cutChoice(combo);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->code, u"6920"_s);
    // The name holds a "; " of its own and must come back whole, not end at that semicolon.
    EXPECT_EQ(chosen->name,
              u"Računovodstvene, knjigovodstvene i revizijske djelatnosti; porezno savjetovanje"_s);

    selectCutCode(combo, u"6201"_s);
    EXPECT_EQ(combo->currentText(), u"6201/Računalno programiranje"_s);
    // No class has the code 6929. The 6201 chosen just before must not linger, so the box returns
    // to the prompt, and the prompt yields no choice.
    selectCutCode(combo, u"6929"_s);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText(), u"Odaberite..."_s);
    EXPECT_FALSE(cutChoice(combo).has_value());
}

TEST(TerritoryCombos, municipalities_follow_the_chosen_county_and_the_prompt_offers_all)
{
    PairForm form;
    fillCutCombo(form.upper(), sy_array::CountyList(), true);
    followMatrixRow(form.upper(), form.lower(), sy_array::MunicipalityList(), true);
    ASSERT_EQ(form.upper()->count(), 22);
    EXPECT_EQ(form.upper()->itemText(1), u"Bjelovarsko-bilogorska županija/07"_s);
    // With no county chosen, the cells of all matrix rows are offered, from the first of row 1 to
    // the last of row 21.
    EXPECT_EQ(form.lower()->count(), 1 + 556);
    EXPECT_EQ(form.lower()->itemText(1), u"Berek/018"_s);
    EXPECT_EQ(form.lower()->itemText(556), u"Žumberak/540"_s);

    // The arrow key passes through other counties on the way down, and the lower box must end with
    // the municipalities of the last one alone: one for Grad Zagreb, plus the prompt.
    test::chooseByKeys(form.upper(), u"Grad Zagreb/21"_s);
    EXPECT_EQ(cutChoice(form.upper())->code, u"21"_s);
    ASSERT_EQ(form.lower()->count(), 2);
    EXPECT_EQ(form.lower()->itemText(0), u"Odaberite..."_s);
    EXPECT_EQ(form.lower()->itemText(1), u"Zagreb/133"_s);

    test::chooseByKeys(form.upper(), u"Zagrebačka županija/01"_s);
    EXPECT_EQ(form.lower()->count(), 1 + 34);
    test::chooseByKeys(form.upper(), u"Istarska županija/18"_s);
    EXPECT_EQ(form.lower()->count(), 1 + 41);
    test::chooseByKeys(form.lower(), u"PULA – POLA/359"_s);
    const auto pula = cutChoice(form.lower());
    ASSERT_TRUE(pula.has_value());
    EXPECT_EQ(pula->code, u"359"_s);
    EXPECT_EQ(pula->name, u"PULA – POLA"_s);

    test::chooseByKeys(form.upper(), u"Odaberite..."_s);
    EXPECT_EQ(form.lower()->count(), 1 + 556);
    EXPECT_EQ(form.lower()->currentIndex(), 0);
}

TEST(TaxOfficeCombos, branches_follow_the_chosen_regional_office)
{
    PairForm form;
    fillCodeListCombo(form.upper(), sy_array::TaxRegionalOfficeList(), true);
    followMatrixRow(form.upper(), form.lower(), sy_array::TaxBranchOfficeList(), true);
    ASSERT_EQ(form.upper()->count(), 21);
    EXPECT_EQ(form.lower()->count(), 1 + 121);

    test::chooseByKeys(form.upper(), u"Požega"_s);
    // Office entries are bare names without a code. Index 10 is office row 10, and matrix row 10
    // holds the two branches expected next.
    EXPECT_EQ(form.upper()->currentIndex(), 10);
    ASSERT_EQ(form.lower()->count(), 3);
    EXPECT_EQ(form.lower()->itemText(1), u"Pakrac/3364"_s);
    EXPECT_EQ(form.lower()->itemText(2), u"Požega/3379"_s);

    test::chooseByKeys(form.upper(), u"Zagreb"_s);
    EXPECT_EQ(form.lower()->count(), 1 + 21);
    test::chooseByKeys(form.lower(), u"Zagreb-Črnomerec/3403"_s);
    EXPECT_EQ(cutChoice(form.lower())->code, u"3403"_s);
    EXPECT_EQ(cutChoice(form.lower())->name, u"Zagreb-Črnomerec"_s);

    test::chooseByKeys(form.upper(), u"Odaberite..."_s);
    EXPECT_EQ(form.lower()->count(), 1 + 121);
}

} // namespace
