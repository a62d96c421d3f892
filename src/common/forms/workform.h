#pragma once

#include "inputledger.h"
#include "recordbinder.h"

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDialog>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QHBoxLayout;
class QResizeEvent;
class QKeyEvent;
class QPushButton;

namespace zorvu::common {

struct FormLayout;
class sy_ctrla;

// Where a form goes on the screen when it is first shown.
enum class FormPlacement { None, Center, CenterTop, TopRight };

// What a work form is: its name (objectName), caption, look and window size.
struct WorkFormSpec
{
    QString name{};
    QString caption{};
    int style = 0; // the form style: 0 the workstation's, 1 3D or 2 flat for this form only
    FormPlacement placement = FormPlacement::Center;
    int widthTwips = 0; // window size; 0 leaves the size to the layout
    int heightTwips = 0;
    // On first showing, the form grows to the height of the main window's inner area (its
    // height less 120 twips) when that is taller than its own; what follows its height is laid
    // out in layOutFrames.
    bool growToMainWindow = false;
    // PageDown stands for Ctrl+F2 in the input that has the focus (the date inputs open
    // their calendar on it).
    bool pageDownSendsCtrlF2 = false;
    // The form's texts go into a Windows-1250 line file (Details.stf, Recents.dat,
    // Options.dat): OK refuses a character that code page cannot hold.
    bool windows1250Texts = false;
    // The topic of the program's help file that Shift+F1 opens; 0: Shift+F1 does nothing.
    int helpContext = 0;
};

// Whether a key acts when it is pressed or when it is released.
enum class KeyPhase { Press, Release };

// A key of a form's key table: the key, its modifiers (Shift, Ctrl, Alt; the keypad mark only
// when given here, else a keypad key counts as the same key), the phase it acts on and what it
// does. A release never acts on an auto-repeat; a press does. A key without an action is taken
// and does nothing: a shared key of the kit that this form has not.
struct FormKey
{
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    KeyPhase phase = KeyPhase::Release;
    std::function<void()> action{};
    // Set: the key acts only while this control has the focus, and before the control itself
    // and the control list see it (Enter in an empty code input opens its list instead of
    // moving on).
    // Compared, never followed: an entry outliving its control is never matched.
    QWidget *control = nullptr;
    // Set: the key acts only while this holds; otherwise it goes on as if it were not here.
    std::function<bool()> when{};
};
using FormKeys = std::vector<FormKey>;

// The keys of an input that opens a list (a code input with its drop-down button): F4 and
// Alt+Down run `open`, and so do Enter and the keypad's Enter while `enterOpens` holds
// (without it Enter moves on along the control list as usual). Given to bindKeys.
FormKeys dropDownKeys(const std::function<void()> &open,
                      const std::function<bool()> &enterOpens = {});

// What must hold before a form opens, checked in this order: the form's own right (shows
// its own refusal), the user's read right on `accessModule`, the tables it needs
// ("Otvaranje baze podataka nije uspjelo!" when they cannot be made sure of), then anything
// else the form prepares (a failure is logged and shown; false keeps the form closed
// without a word). Every step fails closed.
struct FormGate
{
    QString module{}; // the form's name, for the error log
    QString procedure = QStringLiteral("Form_Init");
    std::function<bool()> right{};
    bool checkAccess = true;
    QString accessModule{};
    std::function<bool()> ensureTables{};
    std::function<core::Result<bool>()> prepare{};
};

// True when the gate lets the form open. Unexpected errors are logged with the gate's module
// and procedure and the user sees a Croatian text, never the error's own.
bool passFormGate(const FormGate &gate);

// Runs `body` as a form's entry: an exception is logged with `module` and `procedure` and
// the user sees a Croatian text. False when `body` threw.
bool runFormEntry(const QString &module, const QString &procedure,
                  const std::function<void()> &body);

// The base of every work form: the name and caption, the form style, the control list and
// its Enter/Down/Up navigation (Enter on a listed command button presses it), the keys every
// dialog shares (Esc on press, Shift+F2 as OK, Shift+F10 as Cancel and Shift+F1 as the form's
// help topic on release, the close box as Cancel) and the form's own key table, the OK/Cancel row,
// the placement, a layout table, a record binder, and a "changed by the user" flag that the
// program's own fills do not set. Once its destruction reaches the kit, no connection from the
// form's controls (or from the application) to the form runs again: the controls going after it
// cannot call into the parts of the form already gone.
class WorkForm : public QDialog
{
    Q_OBJECT

public:
    explicit WorkForm(const WorkFormSpec &spec, QWidget *parent = nullptr);
    ~WorkForm() override;

    const WorkFormSpec &spec() const { return m_spec; }

    // Creates the layout's controls; those with a list order join the control list and those
    // naming a field are bound.
    void buildLayout(const FormLayout &layout);
    // Appends controls to the control list.
    void listControls(std::initializer_list<QWidget *> controls);
    // The form's own keys, whichever control has the focus. They come before the kit's shared
    // keys, so an entry can replace one (or, without an action, switch it off).
    void setKeys(FormKeys keys);
    // Keys of one control (dropDownKeys), kept beside the form's table: each entry acts only
    // while `control` has the focus, before the control sees it.
    void bindKeys(QWidget *control, FormKeys keys);
    // Runs `left` whenever the user leaves `input` (not when another window or a pop-up takes
    // the focus over it). One reaction an input: a second call replaces the first. The kit
    // holds it, and it stops with the form's other reactions when the form goes.
    void onFocusLeft(QWidget *input, std::function<void()> left);
    // Runs `entered` whenever `input` takes the focus, also when its window comes back to the
    // front with the focus in it. One reaction an input, held and stopped as onFocusLeft's.
    void onFocusEntered(QWidget *input, std::function<void()> entered);
    // Runs `clicked` with the point (in `area`'s coordinates) when the right mouse button is
    // released over `area` (a grid's viewport showing its pop-up menu); the release goes no
    // further. Held and stopped as onFocusLeft's.
    void onRightClick(QWidget *area, std::function<void(const QPoint &)> clicked);
    sy_ctrla *controlList() const { return m_controlList; }
    RecordBinder &binder() { return m_binder; }
    // The binder's load and clear as program fills: afterwards nothing counts as changed.
    void loadRecord(const core::Recordset &rs);
    void clearRecord();

    template <typename W = QWidget> W *control(const QString &name) const
    {
        return findChild<W *>(name);
    }

    // The OK and Cancel picture buttons (`cmdb_uredu`, `cmdb_odustani`) in a right-aligned
    // row, wired to the form's OK and Cancel.
    QHBoxLayout *okCancelRow();
    // Wires buttons made elsewhere (a layout table, captioned buttons) to OK and Cancel.
    void wireOkCancel(QPushButton *ok, QPushButton *cancel);
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Whether the user typed or chose something since the last load; the program's own
    // fills inside a ProgramFill do not count.
    bool isChangedByUser() const { return m_changedByUser; }
    void setChangedByUser(bool changed) { m_changedByUser = changed; }
    class ProgramFill
    {
    public:
        explicit ProgramFill(WorkForm *form);
        ~ProgramFill();
        ProgramFill(const ProgramFill &) = delete;
        ProgramFill &operator=(const ProgramFill &) = delete;

    private:
        WorkForm *m_form;
    };

    // Gives the focus to a control when it is enabled, showing its tab page first.
    void focusControl(QWidget *control);
    // Shows a validator's problem (titled `title`, else the program's title; a problem without
    // a message shows nothing) and focuses the control bound to its field, or the control of
    // that name.
    void showProblem(const core::FieldProblem &problem, const QString &title = QString());
    // Logs and shows a failure with this form as module; true when `status` is a success.
    bool report(const core::Status &status, const QString &procedure);

public Q_SLOTS:
    // What OK and Cancel do, whatever started them (button, key, close box). OK first checks
    // the text inputs (textInputProblem) and, when one fails, shows why, focuses it and stops.
    void ok();
    void cancel();

protected:
    virtual void onOk() { accept(); }
    virtual void onCancel() { reject(); }
    // Each time the form is shown, after its first-show set-up.
    virtual void onActivate() {}
    // Sizes what follows the size of the form, of a tab page or of a splitter pane. A page
    // has no size of its own until its tab widget is shown and lays it out, so the kit calls
    // this whenever one of them has taken a new size: the form on every resize, a page or
    // pane when it is laid out, also when it is first shown, and pages or panes added to a
    // tab widget or splitter the form had when first shown. Runs again, never nested, when
    // its own resizing lays out a page.
    virtual void layOutFrames() {}

    void resizeEvent(QResizeEvent *event) override;

    // Whether every text input can carry its text (textInputProblem); when one cannot, shows
    // why and focuses it. OK runs it first; a save reached another way (the question on
    // Cancel) runs it itself.
    bool textInputsAcceptable();
    // The kit's own keys of a kind of form (the register kit's), after the shared ones.
    void addSharedKeys(FormKeys keys);

    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    // The form's keys, then the shared keys; no form overrides these two.
    void keyPressEvent(QKeyEvent *event) override;
    // Sees the key releases of the form's controls before they do (a line edit keeps them
    // from its form). It may run more than once for a key it leaves ignored, so it acts only
    // on the keys it takes.
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) final;
    void closeEvent(QCloseEvent *event) override;

private:
    // Runs the first entry of `keys` that `event` (in `phase`) is, among the entries bound to
    // `control` (null: the entries bound to none); false when none is.
    static bool runKey(const FormKeys &keys, const QKeyEvent &event, KeyPhase phase,
                       const QObject *control = nullptr);
    // The keys and the leaving of the controls that carry their own reactions.
    bool runControlEvent(QObject *watched, QEvent *event);
    void watchControl(QWidget *control);
    // Notes a key press coming to this form at `watched`, once however often it is seen on its
    // way up.
    void noteKeyPress(const QKeyEvent &event, QWidget *watched);
    // Whether something came up while `event`, a press this form noted, was being handled.
    bool keyPressWasInterrupted(const QKeyEvent &event) const;
    // PageDown of a form of pageDownSendsCtrlF2.
    static void sendCtrlF2ToFocus();
    // The first enabled, editable text input within the window whose text its value cannot
    // carry: NUL anywhere (no database column or file takes it), a line break in a one-line
    // input (singleLineTextProblem) and, on a form of
    // windows1250Texts, a character outside Windows-1250. Inputs placed outside the window
    // (the pages a wizard moves out of sight) wait for their own page.
    std::optional<std::pair<QWidget *, QString>> textInputProblem() const;
    void setUpOnce();
    void watchUserChanges();
    void keepToolBarsWhole();
    // Every input as wide as the widest value it holds needs (inputwidth.h).
    void widenInputsToValues();
    void watchPageSizes();
    void runLayOutFrames();

    WorkFormSpec m_spec;
    FormKeys m_keys;
    FormKeys m_sharedKeys;
    FormKeys m_boundKeys;
    QObject *m_controlWatcher = nullptr;
    QList<QPointer<QWidget>> m_watchedControls;
    std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> m_leaveHooks;
    std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> m_enterHooks;
    std::vector<std::pair<QPointer<QWidget>, std::function<void(const QPoint &)>>> m_rightClicks;
    // The watched controls that have the focus, so only one the user was in is left.
    QList<QPointer<QWidget>> m_focusedControls;
    // What had come up when a click took the focus from a control of this form, until the
    // click's press arrives.
    std::optional<Interruptions> m_clickFocus;
    // The key presses being handled in this form and what had come up when each came; the
    // events are compared, never followed.
    struct KeyPressInFlight
    {
        const QKeyEvent *event;
        quint64 timestamp;
        Interruptions at;
        QPointer<QWidget> seenAt; // where it was seen last on its way up
    };
    std::vector<KeyPressInFlight> m_keyPresses;
    sy_ctrla *m_controlList;
    RecordBinder m_binder;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_setUp = false;
    bool m_inDone = false;
    bool m_changedByUser = false;
    int m_programFill = 0;
    bool m_layingOut = false;
    bool m_layOutAgain = false;
};

// Opens a work form modally once its gate lets it: constructs `Form` from `args` and runs
// it. Gives the dialog's result, or -1 when the gate kept it closed.
template <typename Form, typename... Args> int openModalForm(const FormGate &gate, Args &&...args)
{
    int result = -1;
    runFormEntry(gate.module, gate.procedure, [&] {
        if (!passFormGate(gate))
            return;
        Form form(std::forward<Args>(args)...);
        result = form.exec();
    });
    return result;
}

} // namespace zorvu::common
