/*
 * Shows an on-screen keyboard with a text input and gives back the typed text, or the old text
 * when the user cancels. keyboardLayout builds the form's description from the key tables; the
 * constructor creates the controls from it, tags the character keys and connects the clicks. A
 * click goes from the key's tag through insertedText into the input, and the focus then returns
 * there. m_capsLock decides the letter case, and refreshCapsLock must follow each change of it so
 * that captions and colours agree. Run reads the result after the dialog closes.
 */
#include "sy_alfnumtas.h"

#include "controlprops.h"
#include "elasticpanel.h"
#include "formlayout.h"
#include "textinput.h"

#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

// A step of 750 less a width of 690 leaves 60 between keys: the 13th key of the first row starts
// at 150 + 12 * 750 = 9150 and ends at 9840, and backspace begins at 9900.
constexpr int kKeyWidth = 690;
constexpr int kKeyHeight = 750;
constexpr int kStep = 750;

// The character keys: caption and tag, by index.
struct KeyDef
{
    const char *caption; // UTF-8
    const char *tag;     // UTF-8
};

// The order is binding: kRows cuts the table into runs of 13 + 13 + 11 + 10 = 47 entries, and the
// constructor gives the buttons their tags by the same index. A key added here needs a matching
// change in kRows.
constexpr KeyDef kKeys[] = {
    {"¸", "vbKeyNull"},    {"1", "vbKeyNumpad1"}, {"2", "vbKeyNumpad2"},  {"3", "vbKeyNumpad3"},
    {"4", "vbKeyNumpad4"}, {"5", "vbKeyNumpad5"}, {"6", "vbKeyNumpad6"},  {"7", "vbKeyNumpad7"},
    {"8", "vbKeyNumpad8"}, {"9", "vbKeyNumpad9"}, {"0", "vbKeyNumpad0"},  {"'", "vbKeyNavodnik"},
    {"+", "vbKeyAdd"},     {"q", "vbKeyQ"},       {"w", "vbKeyW"},        {"e", "vbKeyE"},
    {"r", "vbKeyR"},       {"t", "vbKeyT"},       {"z", "vbKeyZ"},        {"u", "vbKeyU"},
    {"i", "vbKeyI"},       {"o", "vbKeyO"},       {"p", "vbKeyP"},        {"š", "vbKeyŠ"},
    {"đ", "vbKeyĐ"},       {"ž", "vbKeyŽ"},       {"a", "vbKeyA"},        {"s", "vbKeyS"},
    {"d", "vbKeyD"},       {"f", "vbKeyF"},       {"g", "vbKeyG"},        {"h", "vbKeyH"},
    {"j", "vbKeyJ"},       {"k", "vbKeyK"},       {"l", "vbKeyL"},        {"č", "vbKeyČ"},
    {"ć", "vbKeyĆ"},       {"y", "vbKeyY"},       {"x", "vbKeyX"},        {"c", "vbKeyC"},
    {"v", "vbKeyV"},       {"b", "vbKeyB"},       {"n", "vbKeyN"},        {"m", "vbKeyM"},
    {",", "vbKeyZarez"},   {".", "vbKeyTocka"},   {"-", "vbKeySubtract"},
};

// Rows of character keys: first index, count, top, left edge of the first key.
struct KeyRow
{
    int first;
    int count;
    int top;
    int left;
};

constexpr KeyRow kRows[] = {
    {0, 13, 1410, 150},
    {13, 13, 2220, 1275},
    {26, 11, 3030, 1650},
    {37, 10, 3840, 2025},
};

// What a tag inserts; empty for none.
QString insertedText(const QString &tag, bool capsLock)
{
    static const QHash<QString, QString> fixed = {
        {u"vbKeyNavodnik"_s, u"'"_s}, {u"vbKeyAdd"_s, u"+"_s},      {u"vbKeyZarez"_s, u","_s},
        {u"vbKeyTocka"_s, u"."_s},    {u"vbKeySubtract"_s, u"-"_s},
    };
    if (const auto it = fixed.constFind(tag); it != fixed.cend())
        return *it;
    // The prefix has 11 characters, so a size of 12 means exactly one digit after it:
    // "vbKeyNumpad7" gives "7".
    if (tag.startsWith(u"vbKeyNumpad"_s) && tag.size() == 12 && tag.back().isDigit())
        return tag.right(1);
    // One letter after the five of "vbKey": "vbKeyQ" gives "q", or "Q" with Caps Lock on. A longer
    // tag such as "vbKeyNull" passes no test and inserts nothing.
    if (tag.startsWith(u"vbKey"_s) && tag.size() == 6 && tag.back().isLetter())
        return capsLock ? tag.right(1).toUpper() : tag.right(1).toLower();
    return QString();
}

void setButtonColor(QPushButton *button, const QColor &color)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, color);
    button->setPalette(p);
    button->setAutoFillBackground(true);
}

const FormLayout &keyboardLayout()
{
    using K = LayoutKind;
    // Built on the first call and shared afterwards. Some names occur more than once
    // (cmdb_cmd_key, cmdb_shift, cmdb_altctrl); the constructor finds such buttons as a group.
    static const FormLayout layout = [] {
        // The state holders come first, so the keys they belong to lie over them.
        // clang-format off
        FormLayout l{11505, 6390, {
            {.kind = K::CheckBox, .name = u"chkb_capslock"_s, .caption = u"capslock"_s, .left = 150, .top = 3030, .width = 1440, .height = 750},
            {.kind = K::CheckBox, .name = u"chkb_shift"_s, .caption = u"shift"_s, .left = 150, .top = 3840, .width = 1815, .height = 750},
            {.kind = K::TextInput, .name = u"tdbt_alfnum"_s, .left = 150, .top = 90, .width = 11190, .height = 1260},
        }};
        // clang-format on
        for (const KeyRow &row : kRows)
            for (int i = 0; i < row.count; ++i)
                l.controls.push_back({.kind = K::Button,
                                      .name = u"cmdb_cmd_key"_s,
                                      .caption = QString::fromUtf8(kKeys[row.first + i].caption),
                                      .left = row.left + i * kStep,
                                      .top = row.top,
                                      .width = kKeyWidth,
                                      .height = kKeyHeight});
        // clang-format off
        const LayoutControl wide[] = {
            {.kind = K::Button, .name = u"cmdb_backspace"_s, .caption = u"backspace"_s, .left = 9900, .top = 1410, .width = 1440, .height = kKeyHeight},
            {.kind = K::Button, .name = u"cmdb_capslock"_s, .caption = u"caps lock"_s, .left = 150, .top = 3030, .width = 1440, .height = kKeyHeight},
            {.kind = K::Button, .name = u"cmdb_shift"_s, .caption = u"shift"_s, .left = 150, .top = 3840, .width = 1815, .height = kKeyHeight},
            {.kind = K::Button, .name = u"cmdb_shift"_s, .caption = u"shift"_s, .left = 9525, .top = 3840, .width = 1815, .height = kKeyHeight},
            {.kind = K::Button, .name = u"cmdb_altctrl"_s, .caption = u"alt+ctrl"_s, .left = 150, .top = 4650, .width = 2190, .height = kKeyHeight},
            {.kind = K::Button, .name = u"cmdb_altctrl"_s, .caption = u"alt+ctrl"_s, .left = 9150, .top = 4650, .width = 2190, .height = kKeyHeight},
            {.kind = K::Button, .name = u"cmdb_space"_s, .left = 2400, .top = 4650, .width = 6690, .height = kKeyHeight},
            {.kind = K::Button, .name = u"cmdURedu"_s, .caption = u"&U redu"_s, .left = 150, .top = 5460, .width = 5565, .height = 840},
            {.kind = K::Button, .name = u"cmdOdustani"_s, .caption = u"&Odustani"_s, .left = 5775, .top = 5460, .width = 5565, .height = 840},
        };
        // clang-format on
        l.controls.insert(l.controls.end(), std::begin(wide), std::end(wide));
        return l;
    }();
    return layout;
}

} // namespace

QString sy_alfnumtas::Run(const QString &p_cap, const QString &p_old_alfnum,
                          const QString &p_passwordchar, QWidget *parent)
{
    // The keyboard lives on the stack and exec() blocks until it closes, so the result is read out
    // before the dialog is destroyed.
    sy_alfnumtas keyboard(p_cap, p_old_alfnum, p_passwordchar, parent);
    keyboard.exec();
    return keyboard.result();
}

sy_alfnumtas::sy_alfnumtas(const QString &p_cap, const QString &p_old_alfnum,
                           const QString &p_passwordchar, QWidget *parent)
    : WorkForm({.name = u"sy_alfnumtas"_s, .caption = p_cap, .placement = FormPlacement::None},
               parent)
    , m_result(p_old_alfnum)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    fillKeypad(this, keyboardLayout());
    m_input = control<TextInput>(u"tdbt_alfnum"_s);
    m_input->setFont(keypadFont(20.25));
    // The general look for all buttons. The character keys get a larger font and the OK and cancel
    // buttons another colour further down, so this loop must come before those steps.
    for (QPushButton *key : findChildren<QPushButton *>()) {
        key->setFont(keypadFont(12));
        setButtonColor(key, QColor(224, 224, 224));
    }
    const auto array = [this](const QString &name) {
        const QList<QPushButton *> members = findChildren<QPushButton *>(name);
        for (qsizetype i = 0; i < members.size(); ++i)
            setControlIndex(members.at(i), int(i));
        return members;
    };

    m_keys = array(u"cmdb_cmd_key"_s);
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        QPushButton *key = m_keys.at(i);
        key->setFont(keypadFont(20.25));
        // Key and tag are paired by position, so the buttons must be found in table order.
        // fromUtf8 turns "Š" into one character, which the length tests on tags need: "vbKeyŠ"
        // then has size 6, while it takes 7 bytes.
        setControlTag(key, QString::fromUtf8(kKeys[i].tag));
        connect(key, &QPushButton::clicked, this, [this, key] { cmdb_cmd_key_Click(key); });
    }
    m_capsKey = control<QPushButton>(u"cmdb_capslock"_s);
    m_shiftKeys = array(u"cmdb_shift"_s);
    array(u"cmdb_altctrl"_s);
    m_capsBox = control<QCheckBox>(u"chkb_capslock"_s);
    m_shiftBox = control<QCheckBox>(u"chkb_shift"_s);
    m_capsBox->setFocusPolicy(Qt::NoFocus);
    m_shiftBox->setFocusPolicy(Qt::NoFocus);

    connect(control<QPushButton>(u"cmdb_backspace"_s), &QPushButton::clicked, this,
            &sy_alfnumtas::backspace_Click);
    connect(m_capsKey, &QPushButton::clicked, this, &sy_alfnumtas::capsLock_Click);
    for (QPushButton *shift : std::as_const(m_shiftKeys))
        connect(shift, &QPushButton::clicked, this, &sy_alfnumtas::shift_Click);
    connect(control<QPushButton>(u"cmdb_space"_s), &QPushButton::clicked, this,
            &sy_alfnumtas::space_Click);
    wireOkCancel(control<QPushButton>(u"cmdURedu"_s), control<QPushButton>(u"cmdOdustani"_s));
    for (QPushButton *button : {okButton(), cancelButton()})
        setButtonColor(button, QColor(185, 194, 218));
    // Enter on the keyboard confirms, as "&U redu" does.
    okButton()->setDefault(true);

    // Load: the old text, masked when asked, then the indicators and the placement.
    m_input->setText(p_old_alfnum);
    if (!p_passwordchar.isEmpty())
        m_input->setEchoMode(QLineEdit::Password);
    refreshCapsLock();
    refreshShift();
    // The keyboard's own Caps Lock and Shift in the input keep the indicators in step. The
    // input does nothing with either key alone, so taking them here loses nothing.
    const auto physicalCapsLock = [this] {
        // The key has already switched the platform's state; ours follows it.
        m_capsLock = !m_capsLock;
        refreshCapsLock();
    };
    const auto physicalShift = [this] { refreshShift(); };
    FormKeys inputKeys;
    // The press of Shift may already report the Shift modifier, and Caps Lock can be pressed while
    // Shift is held, so each key is bound both ways.
    for (const Qt::KeyboardModifiers held :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        inputKeys.push_back({Qt::Key_CapsLock, held, KeyPhase::Press, physicalCapsLock});
        inputKeys.push_back({Qt::Key_Shift, held, KeyPhase::Press, physicalShift});
    }
    bindKeys(m_input, std::move(inputKeys));
    core::sy_util::CenterFormBottom(this);
    resize(core::availableScreenGeometry().width(), height());
    // The resize to the screen's width makes the earlier position stale, so the form is placed
    // again.
    core::sy_util::CenterFormBottom(this);
}

void sy_alfnumtas::onActivate()
{
    // The old text is selected on the first activation only; coming back from another window
    // leaves the caret and the selection as they are.
    if (m_activated)
        return;
    m_activated = true;
    m_input->setSelection(0, 999);
    focusInput();
}

void sy_alfnumtas::focusInput()
{
    if (m_input->isEnabled())
        m_input->setFocus();
}

void sy_alfnumtas::cmdb_cmd_key_Click(QPushButton *key)
{
    // Read before setText, which moves the cursor to the end. With "ab" and the cursor at 1, the q
    // key gives "a" + "q" + "b" and puts the cursor at 2. When there is a selection, its start is
    // the position.
    const int position =
        m_input->hasSelectedText() ? m_input->selectionStart() : m_input->cursorPosition();
    const QString tag = controlTag(key);
    if (tag == u"vbKeyReturn"_s) {
        uredu_Click();
        return;
    }
    const QString text = insertedText(tag, m_capsLock);
    if (!text.isEmpty()) {
        const QString old = m_input->text();
        m_input->setText(old.left(position) + text + old.mid(position));
        m_input->setCursorPosition(position + int(text.size()));
    }
    focusInput();
}

void sy_alfnumtas::capsLock_Click()
{
    m_capsLock = !m_capsLock;
    refreshCapsLock();
    focusInput();
}

// Brings the box, the key's colour and the letter captions in line with m_capsLock. It does not
// change that state itself, so repeated calls do no harm.
void sy_alfnumtas::refreshCapsLock()
{
    m_capsBox->setChecked(m_capsLock);
    setButtonColor(m_capsKey, m_capsLock ? palette().color(QPalette::Dark)
                                         : palette().color(QPalette::Button));
    for (QPushButton *key : std::as_const(m_keys)) {
        const QString tag = controlTag(key);
        // The same test as in insertedText, so only keys whose output depends on the case change
        // their caption; digits and signs keep theirs.
        if (tag.size() == 6 && tag.back().isLetter())
            key->setText(m_capsLock ? key->text().toUpper() : key->text().toLower());
    }
}

void sy_alfnumtas::shift_Click()
{
    refreshShift();
    focusInput();
}

void sy_alfnumtas::refreshShift()
{
    // Asks for the keyboard's state at this moment; the on-screen shift keys keep none of their
    // own, and insertedText looks at Caps Lock alone.
    const bool down = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    m_shiftBox->setChecked(down);
    for (QPushButton *shift : std::as_const(m_shiftKeys))
        setButtonColor(shift,
                       down ? palette().color(QPalette::Dark) : palette().color(QPalette::Button));
}

void sy_alfnumtas::backspace_Click()
{
    QString text = m_input->text();
    if (!text.isEmpty()) {
        text.chop(1);
        m_input->setText(text);
        m_input->deselect();
        m_input->setCursorPosition(int(text.size()));
    }
    focusInput();
}

void sy_alfnumtas::space_Click()
{
    // The events go to the input, which handles the space as it would a real key. sendEvent
    // returns only after the handling and does not take ownership, so events on the stack are
    // enough.
    focusInput();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QCoreApplication::sendEvent(m_input, &press);
    QCoreApplication::sendEvent(m_input, &release);
}

void sy_alfnumtas::ClearText()
{
    m_input->clear();
}

void sy_alfnumtas::uredu_Click()
{
    // Taken before accept() ends the exec() in Run. On cancel this line does not run, and m_result
    // stays the old text from the constructor.
    m_result = m_input->text();
    accept();
}

} // namespace zorvu::common
