#include "codelistcombo.h"

#include <core/engine/tabledef.h>

#include <QComboBox>
#include <QSignalBlocker>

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

// A drop-down filled with the prompt first keeps the prompt's place here, so every position
// helper counts the list's rows from the entry after it and never reads the prompt as a row.
constexpr char kPromptProperty[] = "codeListPromptEntries";

int promptEntries(const QComboBox *combo)
{
    return combo->property(kPromptProperty).toInt();
}

// The position of the selected row of the list, -1 for the prompt or no selection.
int selectedRow(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    return index < promptEntries(combo) ? -1 : index - promptEntries(combo);
}

// Fills without signalling the passing selections Qt makes while entries are added, then
// signals the one selection the fill ends on, so a form's change reaction never sees a row
// chosen that the fill did not choose.
template <typename AddEntries>
void fillQuietly(QComboBox *combo, int prompts, int finalIndex, AddEntries addEntries)
{
    {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->setProperty(kPromptProperty, prompts);
        if (prompts > 0)
            combo->addItem(QString::fromUtf16(kChoosePrompt));
        addEntries();
        // Start from the other state than the final one, so that setting it signals once.
        combo->setCurrentIndex(finalIndex < 0 ? 0 : -1);
    }
    combo->setCurrentIndex(finalIndex);
}

} // namespace

void fillCodeListCombo(QComboBox *combo, const CodeListArray &list, bool withPrompt)
{
    if (!combo)
        return;
    fillQuietly(combo, withPrompt ? 1 : 0, withPrompt ? 0 : -1, [&] {
        for (int row = list.lowerBound(1); row <= list.upperBound(1); ++row)
            combo->addItem(list.text(row));
    });
}

int positionCode(const QComboBox *combo)
{
    return combo ? selectedRow(combo) : -1;
}

void selectPosition(QComboBox *combo, const QVariant &stored)
{
    if (!combo)
        return;
    const int position = storedNumber(stored).value_or(0);
    selectIfPresent(combo, position < 0 ? -1 : position + promptEntries(combo));
}

QVariant positionPlusOneCode(const QComboBox *combo)
{
    if (!combo || selectedRow(combo) < 0)
        return {};
    return selectedRow(combo) + 1;
}

void selectPositionPlusOne(QComboBox *combo, const QVariant &stored)
{
    if (!combo)
        return;
    const auto code = storedNumber(stored);
    selectIfPresent(combo, code && *code >= 1 ? *code - 1 + promptEntries(combo) : -1);
}

QString firstCharacterCode(const QComboBox *combo)
{
    return combo && selectedRow(combo) >= 0 ? combo->currentText().left(1) : QString();
}

void selectFirstCharacter(QComboBox *combo, const QVariant &stored)
{
    if (!combo)
        return;
    const QString code = core::rightTrimmed(stored.toString());
    int index = 0;
    for (int i = promptEntries(combo); i < combo->count(); ++i) {
        if (combo->itemText(i).left(1) == code) {
            index = i;
            break;
        }
    }
    selectIfPresent(combo, index);
}

namespace {

void fillCutEntries(QComboBox *combo, const QStringList &texts, CodeListShape shape, bool nameFirst)
{
    if (!combo)
        return;
    fillQuietly(combo, 1, 0, [&] {
        for (const QString &text : texts) {
            const CutRow cut = cutRow(text, shape);
            combo->addItem(nameFirst ? cut.name + u'/' + cut.code : cut.code + u'/' + cut.name);
            combo->setItemData(combo->count() - 1, cut.code, CodeRole);
            combo->setItemData(combo->count() - 1, cut.name, NameRole);
        }
    });
}

} // namespace

void fillCutCombo(QComboBox *combo, const CodeListArray &list, bool nameFirst)
{
    QStringList texts;
    for (int row = list.lowerBound(1); row <= list.upperBound(1); ++row)
        texts.append(list.text(row));
    fillCutEntries(combo, texts, list.shape(), nameFirst);
}

void fillMatrixCutCombo(QComboBox *combo, const CodeListArray &matrix, int row, bool nameFirst)
{
    fillCutEntries(combo, filledCells(matrix, row), matrix.shape(), nameFirst);
}

void followMatrixRow(QComboBox *parent, QComboBox *child, const CodeListArray &matrix,
                     bool nameFirst)
{
    if (!parent || !child)
        return;
    auto refill = [child, matrix, nameFirst](int index) {
        fillMatrixCutCombo(child, matrix, index > 0 ? matrix.lowerBound(1) + index - 1 : 0,
                           nameFirst);
    };
    QObject::connect(parent, &QComboBox::currentIndexChanged, child, refill);
    refill(parent->currentIndex());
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
