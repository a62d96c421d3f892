#pragma once

#include "controlprops.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class QKeyEvent;

namespace zorvu::common {

class sy_ctrla;

// Keyboard codes as the forms' key handlers see them: 13 Enter, 27 Esc, 38 Up, 40 Down,
// 112.. F1.., 65..90 letters, 48..57 digits; 0 for a key without a code. Shift state: 1 Shift,
// 2 Ctrl, 4 Alt.
int keyCodeOf(int qtKey);
int qtKeyOf(int keyCode);
int shiftStateOf(Qt::KeyboardModifiers modifiers);

// The event sink of one listed control: watches the control's events and hands them to its
// list by the control's kind (list and combo boxes pass only Enter on as a key-down, combo
// boxes Down and Up too on a list that lets arrows leave them, a masked text input reports Esc
// as F10, command buttons have no focus colouring).
class sy_ctrli : public QObject
{
    Q_OBJECT
public:
    explicit sy_ctrli(QObject *parent = nullptr)
        : QObject(parent)
    {}

    void AttachControl(QWidget *control, sy_ctrla *owner);
    // Stops watching the control; the list no longer hears from this sink.
    void detach();
    QWidget *control() const { return m_control; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    bool handleKeyUp(QKeyEvent *event);
    void deliver(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text);

    QPointer<QWidget> m_control;
    sy_ctrla *m_owner = nullptr;
    ControlKind m_kind = ControlKind::Other;
    QPointer<QObject> m_viewport;
    QPointer<QObject> m_popup;
    bool m_focused = false;
    bool m_replaying = false;
};

// The control list of a form: its input controls in the order the user visits them. Every
// event of a listed control is raised again by the list with the control as first
// argument; arguments passed by reference reach the control (a key handler that sets the
// key to 0 swallows it). A listed control is selected and painted in the workstation's
// focus colour when it gets the focus and takes back the colour kept in its "BCK:<n>" tag
// when it loses it. Positions are 1-based.
class sy_ctrla : public QObject
{
    Q_OBJECT
public:
    explicit sy_ctrla(QObject *parent = nullptr);
    ~sy_ctrla() override;

    // Appends a control and writes its tag "BCK:" + its background colour (BGR). A control
    // already listed keeps its place; only its tag is written again. Null does nothing.
    void Add(QWidget *control);
    // The control at a position; null outside 1..Count.
    QWidget *Item(int index) const;
    void Remove(QWidget *control);
    void Remove(int index);
    int Count() const;
    // The listed controls in list order.
    QList<QWidget *> controls() const;
    // The control's name, with "(<index>)" for a control-array member; empty when there is
    // no such control.
    QString ControlName(int index) const;
    QString ControlName(QWidget *control) const;

    // Whether Down and Up (without Shift, Ctrl or Alt) in a listed combo box are its key-down
    // as in any other control, so a form that moves along the list on them leaves the box
    // with its choice unchanged. Off by default: the arrows then stay with the box and change
    // its choice; F4, Alt+Down, the mouse and typed letters choose in either case.
    void setArrowsLeaveComboBoxes(bool leave) { m_arrowsLeaveComboBoxes = leave; }
    bool arrowsLeaveComboBoxes() const { return m_arrowsLeaveComboBoxes; }

Q_SIGNALS:
    void Change(QWidget *control);
    void Click(QWidget *control);
    void DblClick(QWidget *control);
    void GotFocus(QWidget *control);
    void LostFocus(QWidget *control);
    void KeyPress(QWidget *control, int &KeyAscii);
    void KeyDown(QWidget *control, int &KeyCode, int &Shift);
    void KeyUp(QWidget *control, int &KeyCode, int &Shift);
    void MouseDown(QWidget *control, int &Button, int &Shift, float &X, float &Y);
    void MouseUp(QWidget *control, int &Button, int &Shift, float &X, float &Y);
    void MouseMove(QWidget *control, int &Button, int &Shift, float &X, float &Y);
    void Scroll(QWidget *control); // declared for forms; no control raises it
    void DropDown(QWidget *control);

private:
    friend class sy_ctrli;
    void RaiseChange(QWidget *control);
    void RaiseClick(QWidget *control);
    void RaiseDblClick(QWidget *control);
    void RaiseGotFocus(QWidget *control);
    void RaiseLostFocus(QWidget *control);
    void RaiseKeyPress(QWidget *control, int &KeyAscii);
    void RaiseKeyDown(QWidget *control, int &KeyCode, int &Shift);
    void RaiseKeyUp(QWidget *control, int &KeyCode, int &Shift);
    void RaiseMouseDown(QWidget *control, int &Button, int &Shift, float &X, float &Y);
    void RaiseMouseUp(QWidget *control, int &Button, int &Shift, float &X, float &Y);
    void RaiseMouseMove(QWidget *control, int &Button, int &Shift, float &X, float &Y);
    void RaiseScroll(QWidget *control);
    void RaiseDropDown(QWidget *control);

    int indexOf(const QWidget *control) const;

    struct Entry
    {
        QPointer<QWidget> control;
        sy_ctrli *sink; // owned through QObject parenthood
        QMetaObject::Connection destroyedConnection;
    };
    std::vector<Entry> m_entries;
    bool m_arrowsLeaveComboBoxes = false;
};

} // namespace zorvu::common
