#include "workform.h"

#include "controlprops.h"
#include "dateinput.h"
#include "formbuilder.h"
#include "inputledger.h"
#include "inputwidth.h"
#include "keyedtoolbar.h"
#include "reportfailure.h"
#include "sy_cont.h"
#include "sy_ctrla.h"
#include "textinput.h"

#include <common/engine/shellexec.h>
#include <common/engine/userrights.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/textfiles.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

// Tells its form when a tab page or splitter pane it watches has taken its size.
class PageSizeWatcher : public QObject
{
public:
    PageSizeWatcher(QObject *parent, std::function<void()> sized)
        : QObject(parent)
        , m_sized(std::move(sized))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            m_sized();
        // A page or pane added after the form was first shown is watched as well.
        if (event->type() == QEvent::ChildAdded &&
            (qobject_cast<QStackedWidget *>(watched) || qobject_cast<QSplitter *>(watched))) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType() && !qobject_cast<QSplitterHandle *>(child))
                child->installEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_sized;
};

// Hands the events of the controls with their own keys or leave reactions to their form. It
// watches each such control itself, so those work on a form not shown as well.
class ControlEventWatcher : public QObject
{
public:
    ControlEventWatcher(QObject *parent, std::function<bool(QObject *, QEvent *)> run)
        : QObject(parent)
        , m_run(std::move(run))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_run(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_run;
};

bool isTabPage(const QWidget *w)
{
    const QWidget *stack = w->parentWidget();
    return qobject_cast<const QStackedWidget *>(stack) && stack->parentWidget() &&
           qobject_cast<const QTabWidget *>(stack->parentWidget());
}

} // namespace

FormKeys dropDownKeys(const std::function<void()> &open, const std::function<bool()> &enterOpens)
{
    FormKeys keys = {{Qt::Key_F4, Qt::NoModifier, KeyPhase::Press, open},
                     {Qt::Key_Down, Qt::AltModifier, KeyPhase::Press, open}};
    if (enterOpens)
        for (const int enter : {Qt::Key_Return, Qt::Key_Enter})
            keys.push_back({enter, Qt::NoModifier, KeyPhase::Press, open, nullptr, enterOpens});
    return keys;
}

bool runFormEntry(const QString &module, const QString &procedure,
                  const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        reportFailure(core::unexpectedFailure(QString::fromUtf8(e.what())), procedure, module);
    } catch (...) {
        reportFailure(core::unexpectedFailure(QString()), procedure, module);
    }
    return false;
}

bool passFormGate(const FormGate &gate)
{
    // Without a session there is nobody whose rights could be checked.
    if (!core::AppServices::exists())
        return false;
    if (gate.right && !gate.right())
        return false;
    if (gate.checkAccess && !sy_util::CheckAccessRight(gate.accessModule))
        return false;
    if (gate.ensureTables) {
        bool ok = false;
        {
            BusyPointer busy;
            ok = gate.ensureTables();
        }
        if (!ok) {
            core::app().MessageService->MsgBox(u"Otvaranje baze podataka nije uspjelo!"_s, 48,
                                               core::programTitle());
            return false;
        }
    }
    if (gate.prepare) {
        const core::Result<bool> prepared = gate.prepare();
        if (!prepared) {
            reportFailure(prepared.failure(), gate.procedure, gate.module);
            return false;
        }
        return prepared.value();
    }
    return true;
}

WorkForm::ProgramFill::ProgramFill(WorkForm *form)
    : m_form(form)
{
    ++m_form->m_programFill;
}

WorkForm::ProgramFill::~ProgramFill()
{
    --m_form->m_programFill;
}

WorkForm::WorkForm(const WorkFormSpec &spec, QWidget *parent)
    : QDialog(parent)
    , m_spec(spec)
    , m_controlList(new sy_ctrla(this))
{
    setObjectName(spec.name);
    setWindowTitle(spec.caption);
    sy_cont::connectNavigation(m_controlList);
    m_sharedKeys = {
        {Qt::Key_Escape, Qt::NoModifier, KeyPhase::Press, [this] { cancel(); }},
        {Qt::Key_F2, Qt::ShiftModifier, KeyPhase::Release, [this] { ok(); }},
        {Qt::Key_F10, Qt::ShiftModifier, KeyPhase::Release, [this] { cancel(); }},
    };
    if (spec.helpContext > 0)
        m_sharedKeys.push_back({Qt::Key_F1, Qt::ShiftModifier, KeyPhase::Release,
                                [topic = spec.helpContext] { sy_util::ShowHelpTopic(topic); }});
    if (spec.pageDownSendsCtrlF2)
        m_sharedKeys.push_back(
            {Qt::Key_PageDown, Qt::NoModifier, KeyPhase::Press, sendCtrlF2ToFocus});
}

WorkForm::~WorkForm()
{
    qApp->removeEventFilter(this);
    // The derived form's members are gone by now while its controls still live, and they
    // still signal as they go (a tab widget losing its pages, the focus moving on from a
    // control being destroyed): no reaction may reach the form from here on. Connections
    // made with the form as receiver or context end here, for every form alike.
    m_keys.clear();
    m_sharedKeys.clear();
    delete m_controlWatcher;
    m_controlWatcher = nullptr;
    m_boundKeys.clear();
    m_leaveHooks.clear();
    m_enterHooks.clear();
    m_rightClicks.clear();
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
    QObject::disconnect(qApp, nullptr, this, nullptr);
}

void WorkForm::buildLayout(const FormLayout &layout)
{
    FormBuilder builder(this);
    const QList<QWidget *> listed = builder.build(layout);
    for (QWidget *w : listed)
        m_controlList->Add(w);
    m_binder.bindLayout(this, layout);
}

void WorkForm::listControls(std::initializer_list<QWidget *> controls)
{
    for (QWidget *w : controls)
        m_controlList->Add(w);
}

void WorkForm::setKeys(FormKeys keys)
{
    m_keys = std::move(keys);
    for (const FormKey &key : m_keys)
        if (key.control)
            watchControl(key.control);
}

void WorkForm::watchControl(QWidget *control)
{
    if (!m_controlWatcher)
        m_controlWatcher = new ControlEventWatcher(this, [this](QObject *watched, QEvent *event) {
            return runControlEvent(watched, event);
        });
    // Installed again on a control already watched, it moves ahead of the filters installed
    // since (the control list's sink).
    control->installEventFilter(m_controlWatcher);
    if (!m_watchedControls.contains(control))
        m_watchedControls.append(control);
    if (control->hasFocus() && !m_focusedControls.contains(control))
        m_focusedControls.append(control);
}

void WorkForm::bindKeys(QWidget *control, FormKeys keys)
{
    watchControl(control);
    for (FormKey &key : keys) {
        key.control = control;
        m_boundKeys.push_back(std::move(key));
    }
}

namespace {

// One reaction a control: a second one replaces the first.
template <typename Action>
void setControlHook(std::vector<std::pair<QPointer<QWidget>, Action>> &hooks, QWidget *control,
                    Action action)
{
    for (auto &[watched, held] : hooks)
        if (watched == control) {
            held = std::move(action);
            return;
        }
    hooks.emplace_back(control, std::move(action));
}

} // namespace

void WorkForm::onFocusLeft(QWidget *input, std::function<void()> left)
{
    watchControl(input);
    setControlHook(m_leaveHooks, input, std::move(left));
}

void WorkForm::onFocusEntered(QWidget *input, std::function<void()> entered)
{
    watchControl(input);
    setControlHook(m_enterHooks, input, std::move(entered));
}

void WorkForm::onRightClick(QWidget *area, std::function<void(const QPoint &)> clicked)
{
    watchControl(area);
    setControlHook(m_rightClicks, area, std::move(clicked));
}

void WorkForm::addSharedKeys(FormKeys keys)
{
    for (FormKey &key : keys)
        m_sharedKeys.push_back(std::move(key));
}

void WorkForm::sendCtrlF2ToFocus()
{
    if (QWidget *target = QApplication::focusWidget()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier);
        QApplication::sendEvent(target, &press);
    }
}

bool WorkForm::runKey(const FormKeys &keys, const QKeyEvent &event, KeyPhase phase,
                      const QObject *control)
{
    if (phase == KeyPhase::Release && event.isAutoRepeat())
        return false;
    constexpr Qt::KeyboardModifiers Significant =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier;
    const Qt::KeyboardModifiers pressed = event.modifiers() & Significant;
    for (const FormKey &entry : keys) {
        if (entry.phase != phase || entry.key != event.key() || entry.control != control)
            continue;
        const Qt::KeyboardModifiers wanted = entry.modifiers & Significant;
        const Qt::KeyboardModifiers seen =
            wanted.testFlag(Qt::KeypadModifier) ? pressed : pressed & ~Qt::KeypadModifier;
        if (seen != wanted || (entry.when && !entry.when()))
            continue;
        // The action may close the form or open another; the entry is copied first, since
        // an action may also change the table.
        if (const std::function<void()> action = entry.action)
            action();
        return true;
    }
    return false;
}

void WorkForm::loadRecord(const core::Recordset &rs)
{
    ProgramFill fill(this);
    m_binder.load(rs);
    m_changedByUser = false;
    if (m_setUp)
        widenInputsToValues();
}

void WorkForm::clearRecord()
{
    ProgramFill fill(this);
    m_binder.clear();
    m_changedByUser = false;
}

QHBoxLayout *WorkForm::okCancelRow()
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *ok = makeOkPictureButton(this);
    QPushButton *cancel = makeCancelPictureButton(this);
    row->addWidget(ok);
    row->addWidget(cancel);
    wireOkCancel(ok, cancel);
    return row;
}

void WorkForm::wireOkCancel(QPushButton *ok, QPushButton *cancel)
{
    m_ok = ok;
    m_cancel = cancel;
    if (ok)
        connect(ok, &QPushButton::clicked, this, &WorkForm::ok);
    if (cancel) {
        cancel->setAutoDefault(false);
        connect(cancel, &QPushButton::clicked, this, &WorkForm::cancel);
    }
}

void WorkForm::focusControl(QWidget *control)
{
    if (control)
        focusIfEnabled(control);
}

void WorkForm::showProblem(const core::FieldProblem &problem, const QString &title)
{
    // Some rules only take the user to the input at fault, without a word.
    if (!problem.message.isEmpty())
        core::app().MessageService->MsgBox(problem.message, problem.style,
                                           title.isEmpty() ? core::programTitle() : title);
    QWidget *target = m_binder.controlFor(problem.field);
    if (!target && !problem.field.isEmpty())
        target = findChild<QWidget *>(problem.field);
    focusControl(target);
}

bool WorkForm::report(const core::Status &status, const QString &procedure)
{
    return reportIfFailed(status, procedure, objectName());
}

std::optional<std::pair<QWidget *, QString>> WorkForm::textInputProblem() const
{
    for (QWidget *w : findChildren<QWidget *>()) {
        QString text;
        bool masked = false;
        QString refusal;
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            if (line->isReadOnly())
                continue;
            text = line->text();
            masked = line->echoMode() != QLineEdit::Normal;
            refusal = singleLineTextProblem(text);
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            if (plain->isReadOnly())
                continue;
            text = plain->toPlainText();
        } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
            if (rich->isReadOnly())
                continue;
            text = rich->toPlainText();
        } else {
            continue;
        }
        if (!w->isEnabled() || !rect().intersects(QRect(w->mapTo(this, QPoint(0, 0)), w->size())))
            continue;
        if (refusal.isEmpty() && text.contains(QChar(u'\0')))
            refusal = singleLineTextProblem(text);
        if (!refusal.isEmpty())
            return std::pair{w, refusal};
        if (!m_spec.windows1250Texts)
            continue;
        if (const auto c = core::firstCharOutsideWindows1250(text))
            return std::pair{
                w, (masked ? u"Upisani tekst sadrži znak koji se ne može spremiti"_s
                           : u"Znak \""_s + *c + u"\" u upisanom tekstu ne može se spremiti"_s) +
                       u": dozvoljena su slova hrvatske abecede, brojke i znakovi "
                       u"kodne stranice Windows-1250."_s};
    }
    return std::nullopt;
}

bool WorkForm::textInputsAcceptable()
{
    const auto problem = textInputProblem();
    if (!problem)
        return true;
    core::app().MessageService->MsgBox(problem->second, 48, core::programTitle());
    focusControl(problem->first);
    return false;
}

void WorkForm::ok()
{
    if (textInputsAcceptable())
        onOk();
}

void WorkForm::cancel()
{
    onCancel();
}

void WorkForm::done(int result)
{
    // Since Qt 6.3 closing through done() sends a close event; that one is no Cancel.
    m_inDone = true;
    QDialog::done(result);
    m_inDone = false;
}

void WorkForm::setUpOnce()
{
    if (m_setUp)
        return;
    m_setUp = true;
    // Only a shown form has keys to see. Watching from the constructor on would hand the
    // events of the controls being made to a derived form's filter before its members exist.
    InputLedger::instance().watch();
    qApp->installEventFilter(this);
    // A control's own keys come before the control list's Enter, whenever either was set up.
    for (const QPointer<QWidget> &control : QList(m_watchedControls))
        if (control)
            watchControl(control);
    if (m_spec.widthTwips > 0 && m_spec.heightTwips > 0)
        core::sy_util::SizeForm(this, m_spec.widthTwips, m_spec.heightTwips, true);
    if (m_spec.growToMainWindow && core::AppServices::exists() &&
        core::app().MainWindowHeight > 120) {
        const int tall = core::twipsToPixels(core::app().MainWindowHeight - 120);
        if (tall > height())
            resize(width(), tall);
    }
    sy_cont::ApplyFormStyle(this, m_spec.style);
    keepToolBarsWhole();
    // The frames that follow the form's size take it first, so the inputs widen within them.
    runLayOutFrames();
    widenInputsToValues();
    switch (m_spec.placement) {
    case FormPlacement::Center:
        core::sy_util::CenterForm(this);
        break;
    case FormPlacement::CenterTop:
        core::sy_util::CenterFormTop(this);
        break;
    case FormPlacement::TopRight:
        core::sy_util::PlaceFormRight(this);
        break;
    case FormPlacement::None:
        break;
    }
    watchUserChanges();
    watchPageSizes();
    runLayOutFrames();
}

void WorkForm::widenInputsToValues()
{
    // After the style, which sets the inputs' fonts.
    widenToValues(
        this, [this](const QWidget *input) { return widestValue(input, m_binder.fieldOf(input)); });
}

void WorkForm::keepToolBarsWhole()
{
    // The style may have changed the buttons' font since the bars were built. A column of
    // buttons also holds the form open to its last button.
    for (QToolBar *bar : findChildren<QToolBar *>()) {
        keepToolBarWhole(bar);
        if (bar->orientation() == Qt::Vertical)
            setMinimumHeight(std::max(minimumHeight(), bar->y() + bar->minimumHeight()));
    }
}

void WorkForm::watchPageSizes()
{
    auto *watcher = new PageSizeWatcher(this, [this] { runLayOutFrames(); });
    for (QWidget *w : findChildren<QWidget *>()) {
        if (isTabPage(w) || qobject_cast<QSplitter *>(w->parentWidget()))
            w->installEventFilter(watcher);
        // The page stacks and splitters themselves, for the pages and panes added later.
        if (qobject_cast<QSplitter *>(w) ||
            (qobject_cast<QStackedWidget *>(w) && qobject_cast<QTabWidget *>(w->parentWidget())))
            w->installEventFilter(watcher);
    }
}

void WorkForm::runLayOutFrames()
{
    if (m_layingOut) {
        m_layOutAgain = true;
        return;
    }
    m_layingOut = true;
    // A few rounds at most: each one only repeats sizes the one before has set.
    for (int round = 0; round < 4; ++round) {
        m_layOutAgain = false;
        layOutFrames();
        if (!m_layOutAgain)
            break;
    }
    m_layingOut = false;
}

void WorkForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    runLayOutFrames();
}

void WorkForm::watchUserChanges()
{
    // Signals that only the user's own typing and choosing raise, where a control has one;
    // the others count unless the program is filling the form.
    const auto mark = [this] { m_changedByUser = true; };
    const auto markUnlessFilling = [this] {
        if (m_programFill == 0)
            m_changedByUser = true;
    };
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (qobject_cast<QComboBox *>(edit->parentWidget()))
            continue;
        connect(edit, &QLineEdit::textEdited, this, mark);
        if (auto *date = qobject_cast<DateInput *>(edit))
            connect(date, &DateInput::dateChosen, this, mark);
    }
    for (QComboBox *combo : findChildren<QComboBox *>())
        connect(combo, &QComboBox::activated, this, mark);
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        if (button->isCheckable())
            connect(button, &QAbstractButton::clicked, this, mark);
    for (QPlainTextEdit *edit : findChildren<QPlainTextEdit *>())
        connect(edit, &QPlainTextEdit::textChanged, this, markUnlessFilling);
    for (QTextEdit *edit : findChildren<QTextEdit *>())
        connect(edit, &QTextEdit::textChanged, this, markUnlessFilling);
}

void WorkForm::showEvent(QShowEvent *event)
{
    setUpOnce();
    QDialog::showEvent(event);
    onActivate();
}

void WorkForm::keyPressEvent(QKeyEvent *event)
{
    // A key whose handling brought up a message (a field check on leaving the field it moved
    // from) or another window has done its work: the dialog's default button does not take it.
    if (keyPressWasInterrupted(*event)) {
        event->accept();
        return;
    }
    if (runKey(m_keys, *event, KeyPhase::Press) || runKey(m_sharedKeys, *event, KeyPhase::Press)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WorkForm::keyReleaseEvent(QKeyEvent *event)
{
    if (runKey(m_keys, *event, KeyPhase::Release) ||
        runKey(m_sharedKeys, *event, KeyPhase::Release)) {
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

bool WorkForm::runControlEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const KeyPhase phase =
            event->type() == QEvent::KeyPress ? KeyPhase::Press : KeyPhase::Release;
        return runKey(m_keys, *key, phase, watched) || runKey(m_boundKeys, *key, phase, watched);
    }
    case QEvent::FocusIn:
        if (!m_focusedControls.contains(watched))
            m_focusedControls.append(static_cast<QWidget *>(watched));
        for (const auto &[input, entered] : m_enterHooks)
            if (input == watched) {
                if (const std::function<void()> action = entered)
                    action();
                break;
            }
        return false;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        for (const auto &[area, clicked] : m_rightClicks)
            if (area == watched) {
                // Copied first: the menu it shows may run anything, this hook's change too.
                if (const std::function<void(const QPoint &)> action = clicked) {
                    action(mouse->position().toPoint());
                    return true;
                }
                break;
            }
        return false;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // Only a control the user was in is left: a field check that takes the focus back to
        // its field moves it away from a control the focus was passing to, which never had it.
        if (!m_focusedControls.removeOne(static_cast<QWidget *>(watched)))
            return false;
        for (const auto &[input, left] : m_leaveHooks)
            if (input == watched) {
                // Copied first: the reaction may replace its own hook.
                if (const std::function<void()> action = left)
                    action();
                break;
            }
        return false;
    }
    default:
        return false;
    }
}

void WorkForm::noteKeyPress(const QKeyEvent &event, QWidget *watched)
{
    // The same press comes again on its way up the parents: it keeps what it found when it
    // came. The tests' presses carry no time and may come at the address of one gone before,
    // which a release here does not always end: a press met again only at a parent of where it
    // was last seen is the one on its way up, any other is new.
    for (auto press = m_keyPresses.begin(); press != m_keyPresses.end(); ++press) {
        if (press->event != &event || press->timestamp != event.timestamp())
            continue;
        if (press->seenAt && press->seenAt != watched && watched->isAncestorOf(press->seenAt)) {
            press->seenAt = watched;
            return;
        }
        m_keyPresses.erase(press);
        break;
    }
    if (m_keyPresses.size() >= 8)
        m_keyPresses.erase(m_keyPresses.begin());
    m_keyPresses.push_back({&event, event.timestamp(), currentInterruptions(), watched});
}

bool WorkForm::keyPressWasInterrupted(const QKeyEvent &event) const
{
    for (const KeyPressInFlight &press : m_keyPresses)
        if (press.event == &event && press.timestamp == event.timestamp())
            return !(press.at == currentInterruptions());
    return false;
}

bool WorkForm::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    InputLedger &ledger = InputLedger::instance();
    const bool here = static_cast<QWidget *>(watched)->window() == this;
    switch (event->type()) {
    case QEvent::KeyPress:
        ledger.note(watched, event);
        if (here) {
            noteKeyPress(*static_cast<QKeyEvent *>(event), static_cast<QWidget *>(watched));
            m_clickFocus.reset();
        }
        break;
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat()) {
            ledger.note(watched, event);
            break;
        }
        // A release acts only where its key was pressed, with nothing come up between: the
        // Enter that answered a message, or that opened this window, does nothing here.
        const bool pressedHere = here && ledger.keyPressIsCurrent(key->key(), this);
        ledger.note(watched, event);
        if (!here)
            break;
        // A release of a key pressed elsewhere (the Enter that answered a message, let go
        // while the press that brought the message up is still on its way) ends no press in
        // flight here: that press still finds the message it met.
        if (!pressedHere)
            return true;
        m_keyPresses.clear();
        if (watched != this) {
            key->accept();
            keyReleaseEvent(key);
            if (key->isAccepted())
                return true;
            key->accept();
        }
        break;
    }
    case QEvent::FocusOut:
        // A click gives the focus before the widget clicked sees the press; what the leaving
        // brings up (a field check's message) is known by the press.
        if (here && !m_clickFocus &&
            static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason &&
            QApplication::mouseButtons() != Qt::NoButton)
            m_clickFocus = currentInterruptions();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const int button = int(static_cast<QMouseEvent *>(event)->button());
        const bool fresh = ledger.note(watched, event);
        if (!here)
            break;
        if (fresh) {
            // A click whose focus change brought up a message has done its work there; the
            // second click of a double click whose first one went to a message (it closed
            // it) is no click on this form.
            const bool interrupted = m_clickFocus && !(*m_clickFocus == currentInterruptions());
            m_clickFocus.reset();
            if (interrupted || (event->type() == QEvent::MouseButtonDblClick &&
                                ledger.buttonPressFollowsOtherWindow(button, this)))
                ledger.spendButtonPress(button);
        }
        if (ledger.buttonPressIsSpent(button))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        const int button = int(static_cast<QMouseEvent *>(event)->button());
        const bool pressedHere = here && ledger.buttonPressIsCurrent(button, this);
        ledger.note(watched, event);
        if (here && !pressedHere)
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void WorkForm::closeEvent(QCloseEvent *event)
{
    if (m_inDone || !isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    // The close box is Cancel: the form decides whether it closes.
    event->ignore();
    cancel();
}

} // namespace zorvu::common
