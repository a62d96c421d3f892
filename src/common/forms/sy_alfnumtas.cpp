#include "sy_alfnumtas.h"

#include "controlprops.h"
#include "elasticpanel.h"
#include "formbuilder.h"
#include "sy_cont.h"
#include "textinput.h"

#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kDesignWidth = 11505;
constexpr int kDesignHeight = 6390;
constexpr int kKeyWidth = 690;
constexpr int kKeyHeight = 750;
constexpr int kStep = 750;

// The character keys: caption and tag, by index.
struct KeyDef
{
    const char *caption; // UTF-8
    const char *tag;     // UTF-8
};

constexpr KeyDef kKeys[] = {
    {"¸", "vbKeyNull"},     {"1", "vbKeyNumpad1"},  {"2", "vbKeyNumpad2"},
    {"3", "vbKeyNumpad3"},  {"4", "vbKeyNumpad4"},  {"5", "vbKeyNumpad5"},
    {"6", "vbKeyNumpad6"},  {"7", "vbKeyNumpad7"},  {"8", "vbKeyNumpad8"},
    {"9", "vbKeyNumpad9"},  {"0", "vbKeyNumpad0"},  {"'", "vbKeyNavodnik"},
    {"+", "vbKeyAdd"},      {"q", "vbKeyQ"},        {"w", "vbKeyW"},
    {"e", "vbKeyE"},        {"r", "vbKeyR"},        {"t", "vbKeyT"},
    {"z", "vbKeyZ"},        {"u", "vbKeyU"},        {"i", "vbKeyI"},
    {"o", "vbKeyO"},        {"p", "vbKeyP"},        {"š", "vbKeyŠ"},
    {"đ", "vbKeyĐ"},        {"ž", "vbKeyŽ"},        {"a", "vbKeyA"},
    {"s", "vbKeyS"},        {"d", "vbKeyD"},        {"f", "vbKeyF"},
    {"g", "vbKeyG"},        {"h", "vbKeyH"},        {"j", "vbKeyJ"},
    {"k", "vbKeyK"},        {"l", "vbKeyL"},        {"č", "vbKeyČ"},
    {"ć", "vbKeyĆ"},        {"y", "vbKeyY"},        {"x", "vbKeyX"},
    {"c", "vbKeyC"},        {"v", "vbKeyV"},        {"b", "vbKeyB"},
    {"n", "vbKeyN"},        {"m", "vbKeyM"},        {",", "vbKeyZarez"},
    {".", "vbKeyTocka"},    {"-", "vbKeySubtract"},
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
    if (tag.startsWith(u"vbKeyNumpad"_s) && tag.size() == 12 && tag.back().isDigit())
        return tag.right(1);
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

QFont tahoma(double points)
{
    QFont f(u"Tahoma"_s);
    f.setPointSizeF(points);
    return f;
}

} // namespace

QString sy_alfnumtas::Run(const QString &p_cap, const QString &p_old_alfnum,
                          const QString &p_passwordchar, QWidget *parent)
{
    sy_alfnumtas keyboard(p_cap, p_old_alfnum, p_passwordchar, parent);
    keyboard.exec();
    return keyboard.result();
}

sy_alfnumtas::sy_alfnumtas(const QString &p_cap, const QString &p_old_alfnum,
                           const QString &p_passwordchar, QWidget *parent)
    : QDialog(parent)
    , m_old(p_old_alfnum)
    , m_result(p_old_alfnum)
{
    setObjectName(u"sy_alfnumtas"_s);
    setWindowTitle(p_cap);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(185, 194, 218));
    setPalette(background);
    setAutoFillBackground(true);

    FormBuilder(this).setSize(kDesignWidth, kDesignHeight);
    m_panel = new ElasticPanel(kDesignWidth, kDesignHeight, this);
    m_panel->setGeometry(rect());

    m_input = new TextInput(m_panel);
    m_input->setObjectName(u"tdbt_alfnum"_s);
    m_input->setFont(tahoma(20.25));
    m_panel->place(m_input, 150, 90, 11190, 1260);
    m_input->installEventFilter(this);

    auto makeKey = [this](const QString &name, const QString &caption, int left, int top,
                          int width, int height, double points) {
        auto *key = new QPushButton(caption, m_panel);
        key->setObjectName(name);
        key->setFont(tahoma(points));
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoDefault(false);
        setButtonColor(key, QColor(224, 224, 224));
        m_panel->place(key, left, top, width, height);
        return key;
    };

    for (const auto &row : kRows)
        for (int i = 0; i < row.count; ++i) {
            const int index = row.first + i;
            QPushButton *key =
                makeKey(u"cmdb_cmd_key"_s, QString::fromUtf8(kKeys[index].caption),
                        row.left + i * kStep, row.top, kKeyWidth, kKeyHeight, 20.25);
            setControlIndex(key, index);
            setControlTag(key, QString::fromUtf8(kKeys[index].tag));
            connect(key, &QPushButton::clicked, this, [this, key] { cmdb_cmd_key_Click(key); });
            m_keys << key;
        }

    QPushButton *backspace =
        makeKey(u"cmdb_backspace"_s, u"backspace"_s, 9900, 1410, 1440, kKeyHeight, 12);
    m_capsKey = makeKey(u"cmdb_capslock"_s, u"caps lock"_s, 150, 3030, 1440, kKeyHeight, 12);
    m_shiftKeys[0] = makeKey(u"cmdb_shift"_s, u"shift"_s, 150, 3840, 1815, kKeyHeight, 12);
    m_shiftKeys[1] = makeKey(u"cmdb_shift"_s, u"shift"_s, 9525, 3840, 1815, kKeyHeight, 12);
    setControlIndex(m_shiftKeys[0], 0);
    setControlIndex(m_shiftKeys[1], 1);
    QPushButton *altCtrl[2] = {
        makeKey(u"cmdb_altctrl"_s, u"alt+ctrl"_s, 150, 4650, 2190, kKeyHeight, 12),
        makeKey(u"cmdb_altctrl"_s, u"alt+ctrl"_s, 9150, 4650, 2190, kKeyHeight, 12)};
    setControlIndex(altCtrl[0], 0);
    setControlIndex(altCtrl[1], 1);
    QPushButton *space = makeKey(u"cmdb_space"_s, QString(), 2400, 4650, 6690, kKeyHeight, 12);
    QPushButton *ok = makeKey(u"cmdURedu"_s, u"&U redu"_s, 150, 5460, 5565, 840, 12);
    QPushButton *cancel = makeKey(u"cmdOdustani"_s, u"&Odustani"_s, 5775, 5460, 5565, 840, 12);
    setButtonColor(ok, QColor(185, 194, 218));
    setButtonColor(cancel, QColor(185, 194, 218));

    // The state holders lie under the keys they belong to.
    m_capsBox = new QCheckBox(u"capslock"_s, m_panel);
    m_capsBox->setObjectName(u"chkb_capslock"_s);
    m_panel->place(m_capsBox, 150, 3030, 1440, kKeyHeight);
    m_shiftBox = new QCheckBox(u"shift"_s, m_panel);
    m_shiftBox->setObjectName(u"chkb_shift"_s);
    m_panel->place(m_shiftBox, 150, 3840, 1815, kKeyHeight);
    m_capsBox->lower();
    m_shiftBox->lower();
    m_capsBox->setFocusPolicy(Qt::NoFocus);
    m_shiftBox->setFocusPolicy(Qt::NoFocus);

    connect(backspace, &QPushButton::clicked, this, &sy_alfnumtas::backspace_Click);
    connect(m_capsKey, &QPushButton::clicked, this, &sy_alfnumtas::capsLock_Click);
    for (QPushButton *shift : m_shiftKeys)
        connect(shift, &QPushButton::clicked, this, &sy_alfnumtas::shift_Click);
    connect(space, &QPushButton::clicked, this, &sy_alfnumtas::space_Click);
    connect(ok, &QPushButton::clicked, this, &sy_alfnumtas::uredu_Click);
    connect(cancel, &QPushButton::clicked, this, &sy_alfnumtas::odustani_Click);

    // Load: the old text, masked when asked, then the indicators and the placement.
    m_input->setText(m_old);
    if (!p_passwordchar.isEmpty())
        m_input->setEchoMode(QLineEdit::Password);
    refreshCapsLock();
    refreshShift();
    core::sy_util::CenterFormBottom(this);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().width(), height());
    core::sy_util::CenterFormBottom(this);
    m_panel->setGeometry(rect());
}

void sy_alfnumtas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_panel->setGeometry(rect());
    if (!m_activated) {
        m_activated = true;
        m_input->setSelection(0, 999);
        focusInput();
    }
}

void sy_alfnumtas::focusInput()
{
    if (m_input->isEnabled())
        m_input->setFocus();
}

void sy_alfnumtas::cmdb_cmd_key_Click(QPushButton *key)
{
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

void sy_alfnumtas::refreshCapsLock()
{
    m_capsBox->setChecked(m_capsLock);
    setButtonColor(m_capsKey, m_capsLock ? palette().color(QPalette::Dark)
                                         : palette().color(QPalette::Button));
    for (QPushButton *key : std::as_const(m_keys)) {
        const QString tag = controlTag(key);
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
    const bool down = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    m_shiftBox->setChecked(down);
    for (QPushButton *shift : m_shiftKeys)
        setButtonColor(shift, down ? palette().color(QPalette::Dark)
                                   : palette().color(QPalette::Button));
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
    m_result = m_input->text();
    accept();
}

void sy_alfnumtas::odustani_Click()
{
    m_result = m_old;
    QDialog::reject();
}

void sy_alfnumtas::reject()
{
    odustani_Click();
}

bool sy_alfnumtas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (sy_cont::handleEnterEscapeKeys(key, [this] { uredu_Click(); }, [this] { odustani_Click(); }))
            return true;
        if (key->key() == Qt::Key_CapsLock) {
            // The physical key toggled the platform's state; ours follows it.
            m_capsLock = !m_capsLock;
            refreshCapsLock();
            return true;
        }
        if (key->key() == Qt::Key_Shift)
            refreshShift();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zorvu::common
