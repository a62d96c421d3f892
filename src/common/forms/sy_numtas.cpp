/*
 * Shows a modal keypad that edits one number and gives it back as a float. One key table feeds
 * both the layout and the constructor, which ties a tag to each button; a click passes that tag to
 * key_Click. There digits and the comma become key events for the number input, while the other
 * keys work on its value or confirm. The result starts as the old number and changes only in
 * uredu_Click, so leaving the keypad any other way returns the old number.
 */
#include "sy_numtas.h"

#include "controlprops.h"
#include "elasticpanel.h"
#include "formlayout.h"
#include "numberinput.h"

#include <core/engine/money.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

// Decimal places kept when the keypad itself sets a number: at the start and after "-" and "+".
// Typed digits follow the input's own rules instead.
constexpr int kPlaces = 4;

// The keys: control-array index, caption, tag (what the key does) and place in twips.
struct KeyDef
{
    int index;
    const char *caption;
    // For a digit key the last character is the digit to type, which key_Click relies on; the
    // other tags are compared there as whole strings.
    const char *tag;
    int left;
    int top;
    int width;
    int height;
};

// One key a line, as the layout table reads best.
// clang-format off
constexpr KeyDef kKeys[] = {
    {7, "7", "vbKeyNumpad7", 90, 1305, 1125, 780},
    {8, "8", "vbKeyNumpad8", 1290, 1305, 1125, 780},
    {9, "9", "vbKeyNumpad9", 2475, 1305, 1140, 780},
    {12, "-", "vbKeySubtract", 3675, 1305, 1140, 780},
    {4, "4", "vbKeyNumpad4", 90, 2145, 1125, 780},
    {5, "5", "vbKeyNumpad5", 1290, 2145, 1125, 780},
    {6, "6", "vbKeyNumpad6", 2475, 2145, 1140, 780},
    {11, "+", "vbKeyAdd", 3675, 2145, 1140, 780},
    {1, "1", "vbKeyNumpad1", 90, 2985, 1125, 780},
    {2, "2", "vbKeyNumpad2", 1290, 2985, 1125, 780},
    {3, "3", "vbKeyNumpad3", 2475, 2985, 1140, 780},
    {14, "Enter", "vbKeyReturn", 3675, 2985, 1140, 1620},
    {0, "0", "vbKeyNumpad0", 90, 3825, 1125, 780},
    {10, ",", "vbKeyDecimal", 1290, 3825, 1125, 780},
    {16, "C", "vbKeyC", 2475, 3825, 1140, 780},
};
// clang-format on

const FormLayout &keypadLayout()
{
    using K = LayoutKind;
    // Built once, on the first call, and shared by later keypads. The buttons are added in the
    // order of kKeys and all get the same object name, so their order is the only link back to the
    // table.
    static const FormLayout layout = [] {
        // clang-format off
        FormLayout l{4905, 5550, {
            {.kind = K::NumberInput, .name = u"tdbn_num"_s, .left = 90, .top = 90, .width = 4725, .height = 1155},
        }};
        // clang-format on
        for (const KeyDef &key : kKeys)
            l.controls.push_back({.kind = K::Button,
                                  .name = u"cmdb_cmd_key"_s,
                                  .caption = QString::fromLatin1(key.caption),
                                  .left = key.left,
                                  .top = key.top,
                                  .width = key.width,
                                  .height = key.height});
        // clang-format off
        l.controls.push_back({.kind = K::Button, .name = u"cmdURedu"_s, .caption = u"&U redu"_s, .left = 90, .top = 4665, .width = 2325, .height = 795});
        l.controls.push_back({.kind = K::Button, .name = u"cmdOdustani"_s, .caption = u"&Odustani"_s, .left = 2475, .top = 4665, .width = 2340, .height = 795});
        // clang-format on
        return l;
    }();
    return layout;
}

core::Decimal shown(const core::Decimal &value)
{
    return value.rounded(kPlaces).normalized();
}

} // namespace

float sy_numtas::Run(const QString &p_cap, float p_old_num, QWidget *parent)
{
    sy_numtas keypad(p_cap, p_old_num, parent);
    keypad.exec();
    return keypad.result();
}

sy_numtas::sy_numtas(const QString &p_cap, float p_old_num, QWidget *parent)
    : WorkForm({.name = u"sy_numtas"_s, .caption = p_cap, .placement = FormPlacement::None}, parent)
    , m_result(p_old_num)
{
    ElasticPanel *panel = fillKeypad(this, keypadLayout());
    m_input = control<NumberInput>(u"tdbn_num"_s);
    m_input->setFont(keypadFont(20.25));

    // The keys are told apart by position: the i-th button found must be the one made from
    // kKeys[i]. The OK and cancel buttons have names of their own and stay out of this list.
    const QList<QPushButton *> keys = panel->findChildren<QPushButton *>(u"cmdb_cmd_key"_s);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QPushButton *key = keys.at(i);
        const KeyDef &def = kKeys[i];
        // Index 14 is "Enter", whose longer caption gets a smaller font than the one-character
        // keys.
        key->setFont(keypadFont(def.index == 14 ? 15.75 : 20.25));
        setControlIndex(key, def.index);
        const QString tag = QString::fromLatin1(def.tag);
        setControlTag(key, tag);
        connect(key, &QPushButton::clicked, this, [this, tag] { key_Click(tag); });
    }
    wireOkCancel(control<QPushButton>(u"cmdURedu"_s), control<QPushButton>(u"cmdOdustani"_s));
    for (QPushButton *button : {okButton(), cancelButton()})
        button->setFont(keypadFont(12));
    // Enter on the keyboard confirms, as "&U redu" does.
    okButton()->setDefault(true);

    core::sy_util::CenterFormBottom(this);
    // The shortest decimal form keeps float noise out of the display. 1234.56 is held in a float
    // as about 1234.56006, which rounded to four places would show 1234.5601 instead of 1234.56.
    m_input->setValue(shown(core::Decimal::fromFloatShortest(p_old_num)));
}

// Prepares the input on the first activation only. Coming back from another window must not select
// the number again in the middle of typing.
void sy_numtas::onActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    m_input->setSelection(0, 999);
    focusInput();
}

void sy_numtas::focusInput()
{
    if (m_input->isEnabled())
        m_input->setFocus();
}

void sy_numtas::key_Click(const QString &tag)
{
    // The click can leave the focus on the button. It goes back to the input, and waiting events
    // are handled, before the value is read or keys are sent.
    focusInput();
    QApplication::processEvents();
    // An empty input counts as 0, so the sign keys work on it too.
    const core::Decimal value = m_input->value().value_or(core::Decimal::fromInt(0));
    if (tag == u"vbKeyC"_s) {
        m_input->setValue(core::Decimal::fromInt(0));
    } else if (tag == u"vbKeySubtract"_s) {
        m_input->setValue(shown(-value));
    } else if (tag == u"vbKeyAdd"_s) {
        // -7 becomes 7, while 7 stays 7; "-" above turns the sign both ways.
        m_input->setValue(shown(value < core::Decimal::fromInt(0) ? -value : value));
    } else if (tag == u"vbKeyReturn"_s) {
        uredu_Click();
        // The keypad has been accepted, so the focus is not put back as it is after the other
        // keys.
        return;
    } else {
        // "vbKeyNumpad7" gives the text "7" and the key code Key_0 + 7, which is Key_7, as Qt
        // numbers the digit keys in sequence.
        const QString text = tag == u"vbKeyDecimal"_s ? u","_s : tag.right(1);
        const int qtKey =
            tag == u"vbKeyDecimal"_s ? int(Qt::Key_Comma) : int(Qt::Key_0) + text.toInt();
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        // sendEvent delivers at once and does not take ownership, so the events can live on the
        // stack. The press goes before the release, as from a real keyboard.
        QCoreApplication::sendEvent(m_input, &press);
        QCoreApplication::sendEvent(m_input, &release);
    }
    focusInput();
}

void sy_numtas::ClearNumber()
{
    m_input->setValue(core::Decimal::fromInt(0));
}

// Confirms the number; "Enter", "&U redu" and onOk all end here. An emptied input gives 0, not the
// old number. The result must be set before accept(), because Run reads it once exec() returns.
void sy_numtas::uredu_Click()
{
    const auto value = m_input->value();
    m_result = value ? float(value->toDouble()) : 0.0f;
    accept();
}

} // namespace zorvu::common
