/*
 * Collects a search condition and stores it in the shared object that findResults() returns; the
 * search itself is not run here. The constructor builds the controls and links every change of
 * field, operator or value to updateOk, which keeps OK disabled until all three are filled. The
 * direction is stored at once when an option is chosen, while the other three are stored by onOk.
 * A cancel leaves those three as they were and only raises FindCancelled.
 */
#include "sy_find.h"

#include <pickers/engine/pickerfind.h>

#include <common/forms/controlprops.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
using common::LayoutKind;

namespace {

// The two lists and the direction options are not in this table; the constructor adds them. Their
// places match the labels here: lstFields starts at top 360, which is the label's top 120 plus its
// height 240.
const common::FormLayout &findLayout()
{
    using K = LayoutKind;
    // clang-format off
    static const common::FormLayout layout{5445, 2430, {
        {.kind = K::Label, .name = u"lbl_polja"_s, .caption = u"Polja:"_s, .left = 240, .top = 120, .width = 1695, .height = 240},
        {.kind = K::Label, .name = u"lbl_operatori"_s, .caption = u"Operatori:"_s, .left = 2040, .top = 120, .width = 960, .height = 240},
        {.kind = K::Label, .name = u"lbl_sadrzaj"_s, .caption = u"Sadržaj traženja:"_s, .left = 3120, .top = 120, .width = 2055, .height = 240},
        {.kind = K::TextBox, .name = u"txtExpression"_s, .left = 3120, .top = 360, .width = 2055, .height = 285},
        {.kind = K::Button, .name = u"cmdURedu"_s, .caption = u"&U redu"_s, .left = 1590, .top = 1920, .width = 1118, .height = 420},
        {.kind = K::Button, .name = u"cmdOdustani"_s, .caption = u"&Odustani"_s, .left = 2790, .top = 1920, .width = 1118, .height = 420},
    }};
    // clang-format on
    return layout;
}

// The direction options, a control array "optFindType" 0 to 3.
constexpr const char16_t *Directions[] = {u"Pronađi prvi", u"Pronađi slijedeći",
                                          u"Pronađi prethodni", u"Pronađi zadnji"};

} // namespace

sy_find::sy_find(QWidget *parent)
    : WorkForm(
          {.name = u"sy_find"_s, .caption = u"Traži"_s, .placement = common::FormPlacement::None},
          parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    buildLayout(findLayout());
    common::FormBuilder builder(this);
    m_fields = builder.add<QListWidget>(u"lstFields"_s, 240, 360, 1695, 1425);
    m_operators = builder.add<QListWidget>(u"lstOperators"_s, 2040, 360, 960, 1425);
    m_operators->addItems(findOperators());
    // An operator is chosen from the start, so OK waits only for a field and a value.
    m_operators->setCurrentRow(0);
    // The options stand 240 twips apart, at tops 720, 960, 1200 and 1440. A change of choice
    // toggles two buttons, and only the newly checked one writes its index.
    for (int i = 0; i < 4; ++i) {
        auto *option = builder.add<QRadioButton>(u"optFindType"_s, 3120, 720 + i * 240, 2055, 240,
                                                 nullptr, QString::fromUtf16(Directions[i]));
        common::setControlIndex(option, i);
        option->setChecked(i == 0);
        connect(option, &QRadioButton::toggled, this, [i](bool checked) {
            if (checked)
                findResults().FindDirection = i;
        });
    }
    // The first option was checked before its signal was connected, so the matching direction has
    // to be stored by hand. It also replaces a direction left by an earlier dialog.
    findResults().FindDirection = FindDirection::First;
    setFixedSize(size());

    m_value = control<QLineEdit>(u"txtExpression"_s);
    m_ok = control<QPushButton>(u"cmdURedu"_s);
    m_ok->setDefault(true);
    wireOkCancel(m_ok, control<QPushButton>(u"cmdOdustani"_s));
    for (QListWidget *list : {m_fields, m_operators})
        connect(list, &QListWidget::itemClicked, this, [this] {
            updateOk();
            m_value->setFocus();
        });
    connect(m_value, &QLineEdit::textChanged, this, &sy_find::updateOk);
    updateOk();
}

void sy_find::updateOk()
{
    // A current row with empty text does not count as a choice.
    const auto chosen = [](const QListWidget *list) {
        return list->currentItem() && !list->currentItem()->text().isEmpty();
    };
    m_ok->setEnabled(chosen(m_fields) && chosen(m_operators) && !m_value->text().isEmpty());
}

void sy_find::onOk()
{
    // The lists report mouse clicks only, so the state is worked out again in case the current row
    // was moved with the keyboard.
    updateOk();
    if (!m_ok->isEnabled())
        return;
    common::BusyPointer busy;
    FindResults &results = findResults();
    results.FindField = m_fields->currentItem()->text();
    results.FindOperator = m_operators->currentItem()->text();
    results.FindValue = m_value->text();
    accept();
}

void sy_find::onCancel()
{
    findResults().FindCancelled = true;
    reject();
}

void sy_find::onActivate()
{
    // Centring happens on the first activation only; later ones leave the dialog where the user
    // moved it.
    if (!m_centred && parentWidget()) {
        m_centred = true;
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
    m_value->setFocus();
}

} // namespace zorvu::pickers
