#include "controlprops.h"

#include "dateinput.h"
#include "numberinput.h"
#include "textinput.h"
#include "timeinput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace zorvu::common {

namespace {

const char *const kTag = "Tag";
const char *const kIndex = "Index";

QPalette::ColorRole backRole(const QWidget *control)
{
    if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control) ||
        qobject_cast<const QAbstractScrollArea *>(control))
        return QPalette::Base;
    if (qobject_cast<const QAbstractButton *>(control))
        return QPalette::Button;
    return QPalette::Window;
}

} // namespace

ControlKind controlKind(const QWidget *control)
{
    if (!control)
        return ControlKind::Other;
    if (qobject_cast<const TextInput *>(control) || isMultiLineText(control))
        return ControlKind::TextInput;
    if (qobject_cast<const NumberInput *>(control))
        return ControlKind::NumberInput;
    if (qobject_cast<const DateInput *>(control))
        return ControlKind::DateInput;
    if (qobject_cast<const TimeInput *>(control))
        return ControlKind::TimeInput;
    if (qobject_cast<const QComboBox *>(control))
        return ControlKind::ComboBox;
    if (qobject_cast<const QListView *>(control))
        return ControlKind::ListBox;
    if (qobject_cast<const QLineEdit *>(control))
        return ControlKind::TextBox;
    if (qobject_cast<const QPushButton *>(control))
        return ControlKind::CommandButton;
    return ControlKind::Other;
}

bool isMultiLineText(const QWidget *control)
{
    return qobject_cast<const QPlainTextEdit *>(control) ||
           qobject_cast<const QTextEdit *>(control);
}

bool isReadOnlyInput(const QWidget *control)
{
    if (auto *e = qobject_cast<const QLineEdit *>(control))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(control))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QTextEdit *>(control))
        return e->isReadOnly();
    return false;
}

void selectAllText(QWidget *control)
{
    if (auto *e = qobject_cast<QLineEdit *>(control))
        e->selectAll();
    else if (auto *e = qobject_cast<QPlainTextEdit *>(control))
        e->selectAll();
    else if (auto *e = qobject_cast<QTextEdit *>(control))
        e->selectAll();
    else if (auto *c = qobject_cast<QComboBox *>(control); c && c->lineEdit())
        c->lineEdit()->selectAll();
}

QColor backColor(const QWidget *control)
{
    return control->palette().color(backRole(control));
}

void setBackColor(QWidget *control, const QColor &color)
{
    QPalette p = control->palette();
    const QPalette::ColorRole role = backRole(control);
    p.setColor(role, color);
    if (qobject_cast<QComboBox *>(control))
        p.setColor(QPalette::Button, color);
    control->setPalette(p);
    if (role == QPalette::Window)
        control->setAutoFillBackground(true);
}

QString controlTag(const QWidget *control)
{
    return control->property(kTag).toString();
}

void setControlTag(QWidget *control, const QString &tag)
{
    control->setProperty(kTag, tag);
}

int controlIndex(const QWidget *control)
{
    const QVariant v = control->property(kIndex);
    return v.isValid() ? v.toInt() : -1;
}

void setControlIndex(QWidget *control, int index)
{
    control->setProperty(kIndex, index < 0 ? QVariant() : QVariant(index));
}

void focusIfEnabled(QWidget *control)
{
    if (!control || !control->isEnabled())
        return;
    // A control on a hidden tab page can take no focus: bring its page forward first.
    for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
    }
    control->setFocus();
}

void setGreyed(QWidget *input, bool greyed)
{
    input->setEnabled(!greyed);
    QPalette p = input->palette();
    const QPalette normal = QApplication::palette(input);
    p.setColor(QPalette::Base,
               greyed ? normal.color(QPalette::Button) : normal.color(QPalette::Base));
    input->setPalette(p);
}

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}

} // namespace zorvu::common
