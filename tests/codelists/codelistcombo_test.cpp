/*
 * These tests drive the functions that fill a drop-down from a built-in list, read the value to
 * store from the chosen entry, and select an entry from a stored value. Each test builds a
 * ComboForm, fills its combo, chooses by keyboard or by stored value, and compares what is shown
 * with what would be stored. The pairs of functions differ in what they store: the position, the
 * position plus one, the first character, or the code cut from the entry. One combo is often
 * filled several times in a test, so a new fill must leave nothing of the old one behind.
 */
#include <codelists/forms/codelistcombo.h>

#include <codelists/engine/sy_array.h>

#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>

#include <support/testsupport.h>

#include "combokeys.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::codelists;
using namespace Qt::Literals::StringLiterals;

namespace {

// A form with one drop-down as the form kit places it, found again by its name.
class ComboForm
{
public:
    // The layout is static, so it is built once and shared by the forms of all tests, while the
    // widgets are made anew for each form.
    ComboForm()
    {
        // clang-format off
        static const common::FormLayout layout{2400, 600, {
            {common::LayoutKind::ComboBox, u"cbo_lista"_s, {}, 60, 60, 2200, 315, {}, {}, {}, false, 1},
        }};
        // clang-format on
        common::FormBuilder(&m_form).build(layout);
        // Shown before use, since the tests send key presses to the combo.
        m_form.show();
    }

    // Looks the combo up on each call and gives null if the builder placed none under this name.
    // The combo belongs to the form, so the pointer must not be used after the ComboForm is gone.
    QComboBox *combo() { return m_form.findChild<QComboBox *>(u"cbo_lista"_s); }

    // Chooses the entry as the user does: from the first entry down with the arrow key.
    void choose(const QString &text) { test::chooseByKeys(combo(), text); }

private:
    QWidget m_form;
};

TEST(CodeListCombo, a_fill_shows_column_one_from_the_first_row_on_and_selects_nothing)
{
    ComboForm form;
    QComboBox *combo = form.combo();
    ASSERT_NE(combo, nullptr);
    // Attached before the first fill, so that the signals of the fill itself are counted.
    QSignalSpy changes(combo, &QComboBox::currentIndexChanged);
    fillCodeListCombo(combo, sy_array::ArticleKindList());
    ASSERT_EQ(combo->count(), 13);
    EXPECT_EQ(combo->itemText(0), u"R - Roba"_s);
    EXPECT_EQ(combo->itemText(12), u"E - Trošak pakiranja"_s);
    // A QComboBox selects its first entry by itself when entries are added to an empty one, so the
    // fill has to end on -1 explicitly.
    EXPECT_EQ(combo->currentIndex(), -1);
    // The program's own fill reaches the form's change reaction once, with the selection it
    // ends on, never with a row the fill did not choose.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), -1);
    // Makes the count below belong to the second fill alone.
    changes.clear();

    fillCodeListCombo(combo, sy_array::VatStatusList(), true);
    // Three rows and the prompt in front of them.
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), u"Odaberite..."_s);
    EXPECT_EQ(combo->itemText(1), u"0 - Nije u sustavu PDV-a"_s);
    EXPECT_EQ(combo->currentIndex(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 0);
}

// The prompt in front is no row: positions count from the entry after it, and choosing the
// prompt stores nothing (the partner-status prompt would otherwise read as the status "O").
TEST(CodeListCombo, a_prompt_in_front_shifts_no_position_and_stores_nothing)
{
    ComboForm form;
    QComboBox *combo = form.combo();
    fillCodeListCombo(combo, sy_array::VatStatusList(), true);
    // The prompt stands at index 0, and 0 - 1 gives -1, the same value as for no selection.
    EXPECT_EQ(positionCode(combo), -1);
    form.choose(u"1 - R1"_s);
    // The entry is third in the combo, at index 2; without the prompt that is position 1.
    EXPECT_EQ(positionCode(combo), 1);
    selectPosition(combo, 2);
    EXPECT_EQ(combo->currentText(), u"2 - R2"_s);

    fillCodeListCombo(combo, sy_array::DiscountGroupList(), true);
    EXPECT_TRUE(positionPlusOneCode(combo).isNull());
    form.choose(u"07 - Grupa 7"_s);
    // Index 7 less the prompt is position 6, and one more gives 7.
    EXPECT_EQ(positionPlusOneCode(combo), QVariant(7));
    selectPositionPlusOne(combo, 20);
    EXPECT_EQ(combo->currentText(), u"20 - Grupa 20"_s);

    fillCodeListCombo(combo, sy_array::PartnerStatusList(), true);
    EXPECT_EQ(firstCharacterCode(combo), u""_s);
    selectFirstCharacter(combo, u"O"_s);
    EXPECT_EQ(combo->currentText().left(1), u"O"_s);
    // The prompt "Odaberite..." starts with the same letter, so the search must begin behind it.
    EXPECT_GT(combo->currentIndex(), 0);
    selectFirstCharacter(combo, u"X"_s);
    // An unknown letter falls back to index 0, which is the prompt here and the blank row in a
    // fill without one.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(firstCharacterCode(combo), u""_s);
}

TEST(CodeListCombo, position_lists_store_the_position_whatever_their_first_row)
{
    ComboForm form;
    QComboBox *combo = form.combo();
    fillCodeListCombo(combo, sy_array::VatStatusList());
    form.choose(u"1 - R1"_s);
    // The array rows of this list start at 1, but the stored value counts from 0: the second entry
    // stores 1.
    EXPECT_EQ(positionCode(combo), 1);
    selectPosition(combo, 2);
    EXPECT_EQ(combo->currentText(), u"2 - R2"_s);

    fillCodeListCombo(combo, sy_array::UserTypeList());
    selectPosition(combo, u"3"_s);
    EXPECT_EQ(combo->currentText(), u"3 - Serviser"_s);
    // An empty stored value counts as 0 and therefore selects the first entry. The plus-one lists
    // treat it differently and select nothing.
    selectPosition(combo, u""_s);
    EXPECT_EQ(combo->currentText(), u"0 - Administrator"_s);
    // The list has the positions 0 to 4, so 5 lies just past the end and clears the selection.
    selectPosition(combo, 5);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(positionCode(combo), -1);
}

TEST(CodeListCombo, position_plus_one_lists_store_one_more_than_the_position)
{
    ComboForm form;
    QComboBox *combo = form.combo();
    fillCodeListCombo(combo, sy_array::PersonKindList());
    EXPECT_EQ(combo->itemText(0), u"1 - Pravna osoba"_s);
    form.choose(u"1 - Pravna osoba"_s);
    // The value is a QVariant because it must also be able to say that nothing is chosen, which is
    // null and not 0.
    EXPECT_EQ(positionPlusOneCode(combo), QVariant(1));

    fillCodeListCombo(combo, sy_array::DiscountGroupList());
    form.choose(u"01 - Grupa 1"_s);
    EXPECT_EQ(positionPlusOneCode(combo), QVariant(1));
    form.choose(u"07 - Grupa 7"_s);
    EXPECT_EQ(positionPlusOneCode(combo), QVariant(7));
    selectPositionPlusOne(combo, 20);
    EXPECT_EQ(combo->currentText(), u"20 - Grupa 20"_s);
    // An empty stored value selects nothing, and nothing chosen stores nothing.
    selectPositionPlusOne(combo, u""_s);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(positionPlusOneCode(combo).isNull());
    // 21 would be index 20, one past the last of the twenty entries.
    selectPositionPlusOne(combo, 21);
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST(CodeListCombo, first_character_lists_store_the_letter_and_fall_back_to_the_blank_entry)
{
    ComboForm form;
    QComboBox *combo = form.combo();
    fillCodeListCombo(combo, sy_array::PartnerStatusList());
    ASSERT_EQ(combo->count(), 8);

    selectFirstCharacter(combo, u"K"_s);
    EXPECT_EQ(combo->currentText(), u"K - Kompenzacija"_s);
    // Only the first character is compared, so a stored value padded with blanks still finds its
    // entry.
    selectFirstCharacter(combo, u"T  "_s);
    EXPECT_EQ(combo->currentText(), u"T - Tužba"_s);
    selectFirstCharacter(combo, u"X"_s);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText(), u""_s);

    form.choose(u"Z - Zaštićen"_s);
    EXPECT_EQ(firstCharacterCode(combo), u"Z"_s);
    form.choose(u""_s);
    EXPECT_EQ(firstCharacterCode(combo), u""_s);
}

TEST(CodeListCombo, cut_entries_store_code_and_name_and_show_by_the_code)
{
    ComboForm form;
    QComboBox *combo = form.combo();
    fillCutCombo(combo, sy_array::OwnershipFormList());
    // Four rows and the prompt, which this fill adds without being asked.
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(0), u"Odaberite..."_s);
    EXPECT_EQ(combo->itemText(1), u"1/Državno"_s);
    EXPECT_EQ(combo->currentIndex(), 0);
    // The prompt gives no value at all, so a caller has to test the result before reading code or
    // name.
    EXPECT_FALSE(cutChoice(combo).has_value());

    form.choose(u"2/Privatno"_s);
    const auto chosen = cutChoice(combo);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->code, u"2"_s);
    EXPECT_EQ(chosen->name, u"Privatno"_s);

    selectCutCode(combo, u"4"_s);
    EXPECT_EQ(combo->currentText(), u"4/Mješovito"_s);
    selectCutCode(combo, u"9"_s);
    EXPECT_EQ(combo->currentIndex(), 0);
    selectCutCode(combo, u""_s);
    EXPECT_EQ(combo->currentIndex(), 0);

    // Names holding " - " or "/" and padded one-digit codes read back whole.
    fillCutCombo(combo, sy_array::PayLineKindList(), true);
    EXPECT_EQ(combo->itemText(1), u"Redovan rad/1"_s);
    selectCutCode(combo, u"29"_s);
    EXPECT_EQ(combo->currentText(), u"Otpremnina - oporezivi dio/29"_s);
    // The stored code is padded to the width of the list, two characters, and must still find the
    // entry with code 1.
    selectCutCode(combo, u"1 "_s);
    ASSERT_TRUE(cutChoice(combo).has_value());
    EXPECT_EQ(cutChoice(combo)->code, u"1"_s);
    // The entry holds two slashes. Cutting at the first one would give the code "Neradni dan/38",
    // so the code must come from behind the last.
    form.choose(u"Blagdan/Neradni dan/38"_s);
    EXPECT_EQ(cutChoice(combo)->code, u"38"_s);
    EXPECT_EQ(cutChoice(combo)->name, u"Blagdan/Neradni dan"_s);
}

} // namespace
