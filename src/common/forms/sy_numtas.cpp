#include "sy_numtas.h"

#include "controlprops.h"
#include "elasticpanel.h"
#include "formbuilder.h"
#include "sy_cont.h"
#include "numberinput.h"

#include <core/engine/money.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kDesignWidth = 4905;
constexpr int kDesignHeight = 5550;
constexpr int kPlaces = 4;

struct KeyDef
{
    int index;
    const char *caption;
    const char *tag;
    int left;
    int top;
    int width;
    int height;
};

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

QFont tahoma(double points)
{
    QFont f(u"Tahoma"_s);
    f.setPointSizeF(points);
    return f;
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
    : QDialog(parent)
    , m_old(p_old_num)
    , m_result(p_old_num)
{
    setObjectName(u"sy_numtas"_s);
    setWindowTitle(p_cap);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(185, 194, 218));
    setPalette(background);
    setAutoFillBackground(true);

    FormBuilder(this).setSize(kDesignWidth, kDesignHeight);
    m_panel = new ElasticPanel(kDesignWidth, kDesignHeight, this);
    m_panel->setGeometry(rect());

    m_input = new NumberInput(m_panel);
    m_input->setObjectName(u"tdbn_num"_s);
    m_input->setFont(tahoma(20.25));
    m_panel->place(m_input, 90, 90, 4725, 1155);
    m_input->installEventFilter(this);

    for (const auto &def : kKeys) {
        auto *key = new QPushButton(QString::fromLatin1(def.caption), m_panel);
        key->setObjectName(u"cmdb_cmd_key"_s);
        key->setFont(tahoma(def.index == 14 ? 15.75 : 20.25));
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoDefault(false);
        setControlIndex(key, def.index);
        setControlTag(key, QString::fromLatin1(def.tag));
        m_panel->place(key, def.left, def.top, def.width, def.height);
        const QString tag = QString::fromLatin1(def.tag);
        connect(key, &QPushButton::clicked, this, [this, tag] { key_Click(tag); });
    }
    auto *ok = new QPushButton(u"&U redu"_s, m_panel);
    ok->setObjectName(u"cmdURedu"_s);
    auto *cancel = new QPushButton(u"&Odustani"_s, m_panel);
    cancel->setObjectName(u"cmdOdustani"_s);
    for (QPushButton *button : {ok, cancel}) {
        button->setFont(tahoma(12));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    m_panel->place(ok, 90, 4665, 2325, 795);
    m_panel->place(cancel, 2475, 4665, 2340, 795);
    connect(ok, &QPushButton::clicked, this, &sy_numtas::uredu_Click);
    connect(cancel, &QPushButton::clicked, this, &sy_numtas::odustani_Click);

    core::sy_util::CenterFormBottom(this);
    m_input->setValue(shown(core::Decimal::fromFloatShortest(m_old)));
}

void sy_numtas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_panel->setGeometry(rect());
    if (!m_activated) {
        m_activated = true;
        m_input->setSelection(0, 999);
        focusInput();
    }
}

void sy_numtas::focusInput()
{
    if (m_input->isEnabled())
        m_input->setFocus();
}

void sy_numtas::key_Click(const QString &tag)
{
    focusInput();
    QApplication::processEvents();
    const core::Decimal value = m_input->value().value_or(core::Decimal::fromInt(0));
    if (tag == u"vbKeyC"_s) {
        m_input->setValue(core::Decimal::fromInt(0));
    } else if (tag == u"vbKeySubtract"_s) {
        m_input->setValue(shown(-value));
    } else if (tag == u"vbKeyAdd"_s) {
        m_input->setValue(shown(value < core::Decimal::fromInt(0) ? -value : value));
    } else if (tag == u"vbKeyReturn"_s) {
        uredu_Click();
        return;
    } else {
        const QString text = tag == u"vbKeyDecimal"_s ? u","_s : tag.right(1);
        const int qtKey = tag == u"vbKeyDecimal"_s ? int(Qt::Key_Comma) : int(Qt::Key_0) + text.toInt();
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(m_input, &press);
        QCoreApplication::sendEvent(m_input, &release);
    }
    focusInput();
}

void sy_numtas::ClearNumber()
{
    m_input->setValue(core::Decimal::fromInt(0));
}

void sy_numtas::uredu_Click()
{
    const auto value = m_input->value();
    m_result = value ? float(value->toDouble()) : 0.0f;
    accept();
}

void sy_numtas::odustani_Click()
{
    m_result = m_old;
    QDialog::reject();
}

void sy_numtas::reject()
{
    odustani_Click();
}

bool sy_numtas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (sy_cont::handleEnterEscapeKeys(key, [this] { uredu_Click(); }, [this] { odustani_Click(); }))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zorvu::common
