#include "codelistcombo.h"

#include <core/engine/tabledef.h>

#include <QComboBox>

namespace zorvu::codelists {

using namespace Qt::Literals::StringLiterals;

namespace {

// The cut code and name ride with each entry of a cut drop-down, so reading them back never
// depends on splitting the shown text, whose names may hold "/" themselves.
constexpr int CodeRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

// A stored number as a form reads it: empty or non-numeric gives nothing.
std::optional<int> storedNumber(const QVariant &stored)
{
    bool ok = false;
    const int n = stored.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

void selectIfPresent(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

void fillCodeListCombo(QComboBox *combo, const CodeListArray &list, bool withPrompt)
{
    if (!combo)
        return;
    combo->clear();
    if (withPrompt)
        combo->addItem(QString::fromUtf16(kChoosePrompt));
    for (int row = list.lowerBound(1); row <= list.upperBound(1); ++row)
        combo->addItem(list.text(row));
    combo->setCurrentIndex(withPrompt ? 0 : -1);
}

int positionCode(const QComboBox *combo)
{
    return combo ? combo->currentIndex() : -1;
}

void selectPosition(QComboBox *combo, const QVariant &stored)
{
    if (combo)
        selectIfPresent(combo, storedNumber(stored).value_or(0));
}

QVariant positionPlusOneCode(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return {};
    return combo->currentIndex() + 1;
}

void selectPositionPlusOne(QComboBox *combo, const QVariant &stored)
{
    if (!combo)
        return;
    const auto code = storedNumber(stored);
    selectIfPresent(combo, code ? *code - 1 : -1);
}

QString firstCharacterCode(const QComboBox *combo)
{
    return combo ? combo->currentText().left(1) : QString();
}

void selectFirstCharacter(QComboBox *combo, const QVariant &stored)
{
    if (!combo)
        return;
    const QString code = core::rightTrimmed(stored.toString());
    int index = 0;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).left(1) == code) {
            index = i;
            break;
        }
    }
    selectIfPresent(combo, index);
}

void fillCutCombo(QComboBox *combo, const CodeListArray &list, bool nameFirst)
{
    if (!combo)
        return;
    combo->clear();
    combo->addItem(QString::fromUtf16(kChoosePrompt));
    for (int row = list.lowerBound(1); row <= list.upperBound(1); ++row) {
        const CutRow cut = cutRow(list.text(row), list.shape());
        combo->addItem(nameFirst ? cut.name + u'/' + cut.code : cut.code + u'/' + cut.name);
        combo->setItemData(combo->count() - 1, cut.code, CodeRole);
        combo->setItemData(combo->count() - 1, cut.name, NameRole);
    }
    combo->setCurrentIndex(0);
}

std::optional<CutRow> cutChoice(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 1)
        return std::nullopt;
    return CutRow{
        combo->currentData(CodeRole).toString(), combo->currentData(NameRole).toString(), {}};
}

void selectCutCode(QComboBox *combo, const QVariant &stored)
{
    if (!combo)
        return;
    const QString code = core::rightTrimmed(stored.toString());
    int index = 0;
    for (int i = 1; i < combo->count() && index == 0; ++i)
        if (!code.isEmpty() && core::rightTrimmed(combo->itemData(i, CodeRole).toString()) == code)
            index = i;
    selectIfPresent(combo, index);
}

} // namespace zorvu::codelists
