/*
 * Gives a form the workstation's look and moves the keyboard focus along its controls.
 * ApplyFormStyle settles the style and scheme in a StyleContext, stores the scheme's two colours
 * in file-level variables, and passes the form's descendants to styleControl, which picks the
 * treatment by widget class. Backgrounds are read from the container, so a container has to be
 * painted before its contents. Navigation works on a sy_ctrla list: connectNavigation routes its
 * KeyDown signal to HandleNavigationKey, which presses a button or searches the list in a circle
 * for a usable control. Print preview set-up and the tab order list stand beside these two.
 */
#include "sy_cont.h"

#include "controllook.h"
#include "controlprops.h"
#include "datagrid.h"
#include "dateinput.h"
#include "elasticpanel.h"
#include "formbuilder.h"
#include "sy_ctrla.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

#include <algorithm>

namespace zorvu::common::sy_cont {

using namespace Qt::Literals::StringLiterals;
using core::rgb;

namespace {

// These are the codes sy_ctrla's KeyDown carries; Return and the keypad's Enter both arrive as 13.
constexpr int kEnter = 13;
constexpr int kUp = 38;
constexpr int kDown = 40;

// Both colours are shared by all forms. ApplyFormStyle has to set them before it styles the
// controls, because styleFrame and styleTabPanel read them from here and not from the context.
int g_schemeColorForm = -1;
int g_schemeColorPanel = -1;

const QString kFontName = u"Microsoft Sans Serif"_s;

// Without application services the default options apply, so a form can still be styled.
core::WorkstationOptions currentOptions()
{
    return core::AppServices::exists() ? core::app().options : core::WorkstationOptions();
}

// The container a control sits in as the user sees it: the tab panel for a control placed
// on one of its pages.
QWidget *containerOf(QWidget *w)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the chain is control, page, stack,
    // tab panel. Only a direct child of a page is mapped to the tab panel; a control nested deeper
    // gets its immediate parent.
    QWidget *parent = w->parentWidget();
    if (!parent)
        return nullptr;
    if (auto *stack = qobject_cast<QStackedWidget *>(parent->parentWidget()))
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            return tabs;
    return parent;
}

QColor containerBackground(QWidget *w)
{
    // A widget without a parent answers with its own background, so callers always get a colour.
    QWidget *c = containerOf(w);
    return c ? c->palette().color(QPalette::Window) : w->palette().color(QPalette::Window);
}

void setWindowColor(QWidget *w, const QColor &color)
{
    // Only the Window role changes; the rest of the palette is kept. A child widget normally lets
    // its parent show through, so without the auto-fill flag the new colour might not be painted.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setFontName(QWidget *w, const QString &family)
{
    // Starting from the current font keeps its size and weight; only the family changes.
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
}

struct StyleContext
{
    int style;  // 1 = 3D, 2 = flat
    int scheme; // 0 .. 5
    // This is a reference, so the options must outlive the context. ApplyFormStyle holds them in a
    // local variable for the whole pass.
    const core::WorkstationOptions &options;
    // Outside 1 to 5 the two scheme colours may be unset or left from an earlier form, so the
    // stylers check this before using them.
    bool schemed() const { return scheme >= 1 && scheme <= 5; }
};

void styleFrame(QGroupBox *frame, const StyleContext &ctx)
{
    // A frame directly on a tab page keeps its border in both styles and its own font, and takes
    // the scheme's panel colour. With scheme 1 that is 189, 209, 232, while a frame elsewhere
    // takes whatever its container shows.
    if (qobject_cast<QTabWidget *>(containerOf(frame))) {
        frame->setFlat(false);
        setWindowColor(frame, ctx.schemed() ? colorFromBgr(g_schemeColorPanel)
                                            : containerBackground(frame));
        return;
    }
    setFontName(frame, kFontName);
    frame->setFlat(ctx.style == 2);
    setWindowColor(frame, containerBackground(frame));
}

void styleTabPanel(QTabWidget *tabs, const StyleContext &ctx)
{
    setFontName(tabs, kFontName);
    if (ctx.schemed()) {
        setWindowColor(tabs, colorFromBgr(g_schemeColorForm));
        // The palette is read back after setWindowColor has written to it; one fetched earlier
        // would undo the Window colour when it is set here.
        QPalette p = tabs->palette();
        p.setColor(QPalette::Button, colorFromBgr(g_schemeColorPanel));
        p.setColor(QPalette::Light, colorFromBgr(g_schemeColorPanel));
        tabs->setPalette(p);
    }
}

void styleGrid(QTableView *grid, const StyleContext &ctx)
{
    grid->setWordWrap(ctx.options.OptTdbgridWraptext == 1);
    QColor base(255, 255, 255), alternate(248, 248, 248);
    bool alternating = false;
    // Schemes 1 to 3 share one pair of bluish row colours, and 4 and 5 alternate white with 250,
    // 250, 250. For any other scheme alternation is off, so the 248 shade is stored in the palette
    // but not drawn.
    if (ctx.scheme >= 1 && ctx.scheme <= 3) {
        alternating = true;
        base = QColor(219, 230, 238);
        alternate = QColor(214, 226, 235);
    } else if (ctx.scheme == 4 || ctx.scheme == 5) {
        alternating = true;
        alternate = QColor(250, 250, 250);
    }
    grid->setAlternatingRowColors(alternating);
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    // A readable highlight stays as it is; the style's own is made readable.
    makeSelectionReadable(p, QColor());
    grid->setPalette(p);
    // 3D: the sunken edge; flat: one plain line.
    grid->setFrameShape(ctx.style == 2 ? QFrame::Box : QFrame::StyledPanel);
    grid->setFrameShadow(ctx.style == 2 ? QFrame::Plain : QFrame::Sunken);
}

int appearanceFor(const StyleContext &ctx)
{
    // Style 2 gives 0 (flat); every other style value gives 1 (3D).
    return ctx.style == 2 ? 0 : 1;
}

void styleControl(QWidget *w, const StyleContext &ctx)
{
    // Buttons leave before any other test, so nothing below can change their look, not even a
    // matching control type property.
    if (qobject_cast<QPushButton *>(w))
        return;
    // The first matching branch is the only one that runs. The property and the preview interface
    // are tested ahead of the Qt classes, so a marked barcode is styled as one whatever widget
    // class it is built on.
    if (w->property(ControlTypeProperty).toString().toUpper() == u"BARCODEX"_s) {
        StyleBarcode(w);
    } else if (dynamic_cast<PrintPreviewStyleTarget *>(w)) {
        StylePrintPreview(w);
    } else if (auto *frame = qobject_cast<QGroupBox *>(w)) {
        styleFrame(frame, ctx);
    } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        styleTabPanel(tabs, ctx);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setFrame(ctx.style != 2);
        // The flat style also forces a white background; in 3D the combo box keeps the colour it
        // has.
        if (ctx.style == 2)
            setBackColor(combo, Qt::white);
    } else if (auto *option = qobject_cast<QRadioButton *>(w)) {
        setAppearance(option, appearanceFor(ctx));
        // Without a scheme an option button keeps its background, unlike a check box, which takes
        // its container's colour in every case.
        if (ctx.schemed())
            setWindowColor(option, containerBackground(option));
    } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
        setAppearance(check, appearanceFor(ctx));
        setFontName(check, kFontName);
        setWindowColor(check, containerBackground(check));
    } else if (qobject_cast<QToolBar *>(w) || qobject_cast<QProgressBar *>(w)) {
        setAppearance(w, appearanceFor(ctx));
    } else if (auto *dataGrid = qobject_cast<DataGrid *>(w)) {
        // A DataGrid gets only its caption here. The chain ends with this branch, so styleGrid's
        // row colours and borders are not applied to it.
        dataGrid->setGroupByCaption(
            u"Povucite ovdje zaglavlje stupca po kojemu želite grupirati podatke"_s);
    } else if (auto *panel = dynamic_cast<ElasticPanel *>(w)) {
        // Flat in both styles; in 3D on its container's background.
        if (ctx.style != 2 && !panel->ownBackground())
            setWindowColor(panel, containerBackground(panel));
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        setFontName(label, kFontName);
        // A label marked as a title band keeps its own background but still gets the common font.
        if (!label->property(TitleBandProperty).toBool())
            setWindowColor(label, containerBackground(label));
    } else if (auto *grid = qobject_cast<QTableView *>(w)) {
        styleGrid(grid, ctx);
    } else {
        // What remains is sorted by control kind. The two tests below are independent: a date
        // input can lose its frame in the flat style and also switch to short years when
        // OptUnosDatum is 2.
        const ControlKind kind = controlKind(w);
        const bool input = kind == ControlKind::TextInput || kind == ControlKind::NumberInput ||
                           kind == ControlKind::DateInput || kind == ControlKind::TimeInput;
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && input)
            edit->setFrame(ctx.style != 2);
        if (auto *date = qobject_cast<DateInput *>(w))
            date->setShortYear(ctx.options.OptUnosDatum == 2);
    }
}

// Visible as the user counts it: a control on a tab page that is not in front is still on the
// form (moving to it brings its page forward).
bool isShownOnForm(const QWidget *w)
{
    // The walk climbs from the control to its window. isHidden is true only for a widget that is
    // itself hidden, not for one with a hidden parent, so each ancestor has to be checked.
    for (const QWidget *x = w; x && !x->isWindow(); x = x->parentWidget()) {
        if (!x->isHidden())
            continue;
        // QTabWidget hides the pages that are not in front, so a hidden widget is accepted when it
        // sits in a tab panel's stack. A group box hidden by hand on such a page still makes its
        // contents count as not shown.
        const QWidget *stack = x->parentWidget();
        if (!(qobject_cast<const QStackedWidget *>(stack) &&
              qobject_cast<const QTabWidget *>(stack->parentWidget())))
            return false;
    }
    return true;
}

bool isUsable(QWidget *w)
{
    // Null is accepted, so the result of Item can be passed in without a check.
    if (!w || !isShownOnForm(w) || !w->isEnabled())
        return false;
    // Read-only state matters for these three kinds only; a control of any other kind is usable as
    // long as it is shown and enabled.
    const ControlKind kind = controlKind(w);
    const bool readOnlyKind = kind == ControlKind::TextInput || kind == ControlKind::NumberInput ||
                              kind == ControlKind::DateInput;
    return !(readOnlyKind && isReadOnlyInput(w));
}

bool isLastControl(sy_ctrla *list, QWidget *control)
{
    // An empty list has no last control, and the test keeps Item from being asked for position 0.
    if (!list || !control || list->Count() == 0)
        return false;
    // List positions start at 1, so Count() is itself the last position. The match is by object
    // name, not by pointer: any control with the last entry's name counts as last.
    QWidget *last = list->Item(list->Count());
    return last && last->objectName() == control->objectName();
}

} // namespace

int SchemeColorForm()
{
    return g_schemeColorForm;
}

int SchemeColorPanel()
{
    return g_schemeColorPanel;
}

void ApplyFormStyle(QWidget *form, int style)
{
    // The copy has to stay alive until the loop below ends, because the context refers to it.
    const core::WorkstationOptions options = currentOptions();
    // With styling switched off the scheme colours are not touched either, so SchemeColorForm and
    // SchemeColorPanel keep what an earlier form set.
    if (!form || options.OptStyleInit != 1)
        return;
    // A style given for this form does not change the workstation's setting.
    const StyleContext ctx{style != 0 ? style : options.OptStyle, options.OptColorSheme, options};

    // The colours must be stored before the form is painted and its controls are visited. Each
    // scheme pairs a form colour with a panel colour; scheme 4, for example, puts 235, 235, 235
    // panels on a 205, 205, 205 form.
    switch (ctx.scheme) {
    case 1:
        g_schemeColorForm = rgb(141, 176, 216);
        g_schemeColorPanel = rgb(189, 209, 232);
        break;
    case 2:
        g_schemeColorForm = rgb(175, 242, 168);
        g_schemeColorPanel = rgb(216, 240, 213);
        break;
    case 3:
        g_schemeColorForm = rgb(255, 0, 255);
        g_schemeColorPanel = rgb(255, 128, 255);
        break;
    case 4:
        g_schemeColorForm = rgb(205, 205, 205);
        g_schemeColorPanel = rgb(235, 235, 235);
        break;
    case 5:
        g_schemeColorForm = rgb(235, 235, 235);
        g_schemeColorPanel = rgb(245, 245, 245);
        break;
    default:
        break;
    }
    if (ctx.schemed())
        setWindowColor(form, colorFromBgr(g_schemeColorForm));

    // Containers come before what they hold, so a control takes its container's new colour.
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        // Drop-down calendars and lists are windows of their own, not part of the form.
        if (w->window() != form->window())
            continue;
        styleControl(w, ctx);
    }
}

namespace {

// Enter on a command button presses it rather than moving on: otherwise the last control of
// a list (the login's "U redu", a form's OK) could never be reached by Enter alone.
QPushButton *buttonPressedByEnter(QWidget *control, int keyCode, int shift)
{
    // Gives the button for plain Enter on an enabled command button and null otherwise. A disabled
    // button gives null, so Enter there moves on like on any other control.
    if (keyCode != kEnter || shift != 0 || controlKind(control) != ControlKind::CommandButton ||
        !control->isEnabled())
        return nullptr;
    return qobject_cast<QPushButton *>(control);
}

} // namespace

void StyleBarcode(QWidget *barcode)
{
    if (!barcode)
        return;
    // The colours are fixed and ignore the scheme, which keeps the bars in full contrast even on a
    // coloured form.
    QPalette p = barcode->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    barcode->setPalette(p);
    barcode->setAutoFillBackground(true);
}

PrintPreviewStyle PrintPreviewStyleOf(const core::WorkstationOptions &options,
                                      const QString &currentPrinter)
{
    // Fields not assigned below keep the defaults of the struct, such as a font size of 0.
    PrintPreviewStyle style;
    style.printerName = options.OptIspisPrinter;
    style.fontName = options.OptIspisFont;
    // The current printer only serves to recognise the driver here; printerName stays empty when
    // no printer is set in the options.
    const QString printer =
        options.OptIspisPrinter.isEmpty() ? currentPrinter : options.OptIspisPrinter;
    // For "\\server\Generic / Text Only" the part after the last backslash is compared. Without a
    // backslash lastIndexOf gives -1, so mid starts at 0 and takes the whole name. A match
    // overrides the font chosen in the options.
    if (printer.mid(printer.lastIndexOf(u'\\') + 1) == u"Generic / Text Only"_s) {
        style.fontName = u"Device Font 17cpi"_s;
        style.fontSize = 6;
    }
    style.progressTexts = {u"Ispis u toku..."_s, u"Ispis stranice %d od"_s, u"na %s na %s"_s,
                           u"Prekid"_s};
    style.zoomMenu = {u"Cijela stranica"_s, u"Stranica po širini"_s, u"Dvije stranice"_s,
                      u"Više malih stranica"_s};
    style.pageBorder = options.OptIspisBorderPage;
    style.marginLeft = options.OptIspisMarginLeft;
    style.marginTop = options.OptIspisMarginTop;
    style.marginRight = options.OptIspisMarginRight;
    style.marginBottom = options.OptIspisMarginBottom;
    // Only one of the two spacings is written. An option of 50 gives fixedSpacing 8 and leaves
    // lineSpacing at 100; an option of 120 gives lineSpacing 120 and leaves fixedSpacing at 0.
    if (options.OptIspisSpacing == 50)
        style.fixedSpacing = 8;
    else
        style.lineSpacing = options.OptIspisSpacing;
    style.zoom = options.OptIspisZoom;
    style.zoomMode = options.OptIspisZoomMode;
    style.displayColor = rgb(103, 103, 103);
    style.penWidth = options.OptIspisPenWidth;
    return style;
}

void StylePrintPreview(QWidget *preview)
{
    // The interface is not a QWidget itself, so a preview has to inherit both for this cross cast
    // to succeed. A null pointer also ends here.
    auto *target = dynamic_cast<PrintPreviewStyleTarget *>(preview);
    if (!target)
        return;
    target->applyPrintStyle(PrintPreviewStyleOf(currentOptions(), target->currentPrinterName()));
}

std::vector<TabOrderRow> BuildTabOrderList(QWidget *form)
{
    // This both reports and changes: focus policies are altered on the way, so calling it affects
    // how Tab behaves on the form.
    std::vector<TabOrderRow> rows;
    if (!form)
        return {TabOrderRow{}};
    // A control's tab index is its place in the form's focus chain.
    QHash<const QWidget *, int> chain;
    // The focus chain is a ring, so the walk ends on returning to the form; a widget met twice
    // ends it as well. The first widget after the form gets position 0.
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (chain.contains(w))
            break;
        chain.insert(w, int(chain.size()));
    }
    int ordinal = 0;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->window() != form->window())
            continue;
        // The editor inside a combo box or spin box is part of that control.
        QWidget *parent = w->parentWidget();
        if (qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractSpinBox *>(parent))
            continue;
        const ControlKind kind = controlKind(w);
        const bool listed = kind == ControlKind::TextInput || kind == ControlKind::NumberInput ||
                            kind == ControlKind::DateInput || kind == ControlKind::TextBox ||
                            kind == ControlKind::ComboBox;
        // Only the Tab bit is cleared, so a control that accepts focus by mouse click still does.
        if (!listed) {
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
            continue;
        }
        // An input missing from the chain gets the chain's size as its position and sorts behind
        // the others.
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            rows.push_back({int(chain.value(w, int(chain.size()))), ordinal, w->objectName()});
        // The count follows the widget tree, not the focus chain, and includes inputs that get no
        // row. With three inputs and the second disabled, the rows carry ordinals 0 and 2.
        ++ordinal;
    }
    if (rows.empty())
        return {TabOrderRow{}};
    // Inputs with equal positions, such as several missing from the chain, stay in widget tree
    // order.
    std::stable_sort(rows.begin(), rows.end(), [](const TabOrderRow &a, const TabOrderRow &b) {
        return a.tabIndex < b.tabIndex;
    });
    return rows;
}

void HandleNavigationKey(sy_ctrla *list, QWidget *control, int keyCode, int shift)
{
    if (!list || !control)
        return;
    if (controlKind(control) == ControlKind::TextInput && isMultiLineText(control))
        return;
    if (shift != 0 || (keyCode != kEnter && keyCode != kDown && keyCode != kUp))
        return;
    // This has to come before the search, otherwise Enter on a button would move the focus away
    // without pressing it.
    if (QPushButton *button = buttonPressedByEnter(control, keyCode, shift)) {
        button->click();
        return;
    }
    const int count = list->Count();
    // A control-array member is listed with its index and so is never found by its name.
    int p = count + 1;
    // A control that is not found leaves p at count + 1. The first step then wraps: Down or Enter
    // lands on the first entry, Up on the last.
    for (int i = 1; i <= count; ++i) {
        if (list->ControlName(i) == control->objectName()) {
            p = i;
            break;
        }
    }
    const int step = keyCode == kUp ? -1 : 1;
    // At most count steps are made, so the search ends even when nothing is usable. In a list of
    // three, Down from position 3 gives 4, which wraps to 1; a control found by name is itself
    // tried last.
    for (int tries = 0; tries < count; ++tries) {
        p += step;
        if (p <= 0)
            p = count;
        else if (p > count)
            p = 1;
        QWidget *candidate = list->Item(p);
        if (isUsable(candidate)) {
            focusIfEnabled(candidate);
            return;
        }
    }
}

void connectNavigation(sy_ctrla *list)
{
    // The list is also the context object, so the connection ends with it and the captured pointer
    // is not used afterwards.
    QObject::connect(
        list, &sy_ctrla::KeyDown, list, [list](QWidget *control, int &keyCode, int &shift) {
            if (shift != 0 || (keyCode != kEnter && keyCode != kDown && keyCode != kUp))
                return;
            // A pressed button has had its Enter: the button's own handling of the key
            // would press it a second time.
            const bool pressed = buttonPressedByEnter(control, keyCode, shift) != nullptr;
            // The press test above must run before this call, since a click handler may disable or
            // destroy the button.
            HandleNavigationKey(list, control, keyCode, shift);
            // A key code of 0 tells the sink to swallow the event, so the button does not see it.
            if (pressed)
                keyCode = 0;
        });
}

bool ConfirmOnLastControl(sy_ctrla *list, QWidget *control, int keyCode, const QString &prompt)
{
    // The cheap tests come first, so the question appears only when Enter was pressed on the last
    // control.
    if (keyCode != kEnter || !isLastControl(list, control))
        return false;
    // The application services must exist here; there is no fallback as in currentOptions. Any
    // answer other than Yes gives false.
    return core::app().MessageService->MsgBox(prompt, 68, core::programTitle()) == core::ResultYes;
}

bool IsEnterOnLastControl(sy_ctrla *list, QWidget *control, int keyCode)
{
    // Same test as in ConfirmOnLastControl, for callers that act without asking. Shift is not
    // looked at in either.
    return keyCode == kEnter && isLastControl(list, control);
}

} // namespace zorvu::common::sy_cont
