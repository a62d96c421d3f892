#include "inputwidth.h"

#include "datagrid.h"
#include "dateinput.h"
#include "numberinput.h"
#include "timeinput.h"

#include <core/engine/fieldtype.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

constexpr qsizetype LongestValue = 12;
// What a row keeps between its controls, and a container beyond its last control, when they
// had at least that much.
constexpr int KeptGap = 4;
constexpr int KeptMargin = 8;

// `count` (at most twelve) of the widest of `characters` in the input's font.
QString widestOf(const QFontMetrics &metrics, QStringView characters, qsizetype count)
{
    const auto widest =
        std::max_element(characters.begin(), characters.end(), [&](QChar a, QChar b) {
            return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
        });
    return QString(std::min(count, LongestValue), *widest);
}

QString digits(const QFontMetrics &metrics, qsizetype count)
{
    return widestOf(metrics, u"0123456789", count);
}

QString capitals(const QFontMetrics &metrics, qsizetype count)
{
    return widestOf(metrics, u"ABCČĆDĐEFGHIJKLMNOPQRSŠTUVWXYZŽ", count);
}

// A mask filled to its last place: its literals, a digit place in the widest digit, any
// other place in the widest capital.
QString filledMask(const QFontMetrics &metrics, const QString &mask)
{
    static const QString digitPlaces = u"90Dd#hHbB"_s;
    static const QString letterPlaces = u"AaNnXx"_s;
    static const QString marks = u"<>!{}[]"_s;
    QString filled;
    const QString places = mask.section(u';', 0, 0);
    for (auto c = places.cbegin(); c != places.cend(); ++c) {
        if (*c == u'\\') {
            if (c + 1 != places.cend())
                filled += *++c;
        } else if (digitPlaces.contains(*c)) {
            filled += digits(metrics, 1);
        } else if (letterPlaces.contains(*c)) {
            filled += capitals(metrics, 1);
        } else if (!marks.contains(*c)) {
            filled += *c;
        }
    }
    return filled;
}

// A number of a field of `type` with `places` decimals (-1: as typed, the type's own): five
// digits of a small integer, ten of an integer, seven significant ones of a single-precision
// number.
QString widestNumber(const QFontMetrics &metrics, int type, int places)
{
    using namespace core::FieldType;
    const bool whole = type == SmallInt || type == Integer;
    if (places < 0)
        places = whole ? 0 : type == Currency ? 4 : 2;
    qsizetype integral = type == SmallInt ? 5 : type == Integer ? 10 : LongestValue;
    if (type == Single)
        integral = std::max(1, 7 - places);
    if (places == 0)
        return digits(metrics, integral);
    integral = std::min(integral, LongestValue - places - 1);
    return digits(metrics, integral) + u',' + digits(metrics, places);
}

QString widestItem(const QComboBox *list)
{
    const QFontMetrics metrics(list->font());
    QString widest;
    for (int i = 0; i < list->count(); ++i) {
        const QString item = list->itemText(i);
        if (metrics.horizontalAdvance(item) > metrics.horizontalAdvance(widest))
            widest = item;
    }
    return widest;
}

bool isTabPage(const QWidget *w)
{
    const QWidget *stack = w->parentWidget();
    return qobject_cast<const QStackedWidget *>(stack) && stack->parentWidget() &&
           qobject_cast<const QTabWidget *>(stack->parentWidget());
}

// A control its container places by coordinates (no layout of the container holds it).
bool placedByCoordinates(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent || w->isWindow() || w->objectName().startsWith(u"qt_"_s))
        return false;
    const QLayout *layout = parent->layout();
    return !layout || layout->indexOf(const_cast<QWidget *>(w)) < 0;
}

// A container whose controls the form places by coordinates: the form, a frame, a tab page
// or a plain panel, not a composite control (a grid, a list's own edit).
bool isPlainContainer(const QWidget *w)
{
    if (w->isWindow() || isTabPage(w))
        return true;
    const QMetaObject *meta = w->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
           meta->inherits(&QGroupBox::staticMetaObject);
}

// The width a container gives its controls. A tab page has its size only once its tab
// widget is shown and lays it out: it is the tab widget's contents as the style places them.
int roomOf(const QWidget *container)
{
    if (!isTabPage(container))
        return container->width();
    auto *tabs = static_cast<const QTabWidget *>(container->parentWidget()->parentWidget());
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    option.rect = tabs->rect();
    option.shape = tabs->tabBar()->shape();
    option.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    option.tabBarSize = tabs->tabBar()->sizeHint();
    return tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs).width();
}

// A label may narrow to its caption and a small gap after it; one still empty, a place the
// form fills with a value (a name looked up), to the widest value an input shows.
int labelSpare(const QLabel *label)
{
    const QString text = label->text();
    if (label->wordWrap() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return 0;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (text.isEmpty())
        widest = metrics.horizontalAdvance(capitals(metrics, LongestValue));
    return label->contentsRect().width() - 2 * label->margin() - widest - KeptGap;
}

class Widening
{
public:
    Widening(QWidget *form, const std::function<QString(const QWidget *)> &widest)
        : m_form(form)
        , m_widest(widest)
    {}

    void run()
    {
        std::vector<QWidget *> inputs;
        for (QWidget *w : m_form->findChildren<QWidget *>())
            if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) && placed(w))
                inputs.push_back(w);
        // Left to right, so an input widened first makes room for those after it.
        std::stable_sort(inputs.begin(), inputs.end(), [&](const QWidget *a, const QWidget *b) {
            return a->mapTo(m_form, QPoint()).x() < b->mapTo(m_form, QPoint()).x();
        });
        for (QWidget *input : inputs) {
            const QString value = m_widest(input);
            if (value.isEmpty())
                continue;
            const int needed = widthShowing(input, value);
            if (needed <= input->width())
                continue;
            clearRight(input, input->x() + needed);
            input->resize(needed, input->height());
        }
    }

private:
    // A control of the form placed by coordinates in a plain container, outside any grid.
    bool placed(const QWidget *w) const
    {
        if (w->objectName().isEmpty() || !placedByCoordinates(w))
            return false;
        for (const QWidget *p = w->parentWidget(); p && p != m_form; p = p->parentWidget())
            if (qobject_cast<const DataGrid *>(p))
                return false;
        return isPlainContainer(w->parentWidget());
    }

    // How much narrower `w` may get and still show all it shows; an input that does not say
    // what it holds keeps the widest value an input shows.
    int spare(const QWidget *w) const
    {
        if (auto *label = qobject_cast<const QLabel *>(w))
            return labelSpare(label);
        if (!qobject_cast<const QLineEdit *>(w) && !qobject_cast<const QComboBox *>(w))
            return 0;
        QString value = m_widest(w);
        if (value.isEmpty())
            value = capitals(QFontMetrics(w->font()), LongestValue);
        return w->width() - widthShowing(w, value);
    }

    // Makes room for `c` to reach `newRight` (the first pixel past it): each control on its
    // row to its right moves on or narrows, and its container grows when it must.
    void clearRight(QWidget *c, int newRight)
    {
        const int right = c->x() + c->width();
        if (newRight <= right)
            return;
        QWidget *parent = c->parentWidget();
        std::vector<QWidget *> beside;
        for (QObject *o : parent->children()) {
            auto *s = qobject_cast<QWidget *>(o);
            if (!s || s == c || !placedByCoordinates(s) || s->x() < right)
                continue;
            if (s->y() < c->y() + c->height() && c->y() < s->y() + s->height())
                beside.push_back(s);
        }
        std::stable_sort(beside.begin(), beside.end(),
                         [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        for (QWidget *s : beside) {
            const int start = newRight + std::min(s->x() - right, KeptGap);
            const int shortBy = start - s->x();
            if (shortBy <= 0)
                continue;
            // Its left edge moves on; its right edge only as far as it cannot narrow.
            const int narrower = std::clamp(spare(s), 0, shortBy);
            clearRight(s, s->x() + s->width() + shortBy - narrower);
            s->setGeometry(s->x() + shortBy, s->y(), s->width() - narrower, s->height());
        }
        const int room = roomOf(parent);
        const int margin = std::clamp(room - right, 0, KeptMargin);
        if (room < newRight + margin)
            grow(parent, newRight + margin);
    }

    // Widens a container to give its controls `width`. A control that reached its right edge
    // (a title band) keeps reaching it.
    void grow(QWidget *container, int width)
    {
        if (container->isWindow()) {
            const int was = container->width();
            if (width <= was)
                return;
            container->resize(width, container->height());
            for (QObject *o : container->children())
                if (auto *w = qobject_cast<QWidget *>(o);
                    w && placedByCoordinates(w) && w->x() < was && w->x() + w->width() == was)
                    w->resize(width - w->x(), w->height());
            return;
        }
        QWidget *placedOne = container;
        int extra = width - container->width();
        if (isTabPage(container)) {
            placedOne = container->parentWidget()->parentWidget();
            extra = width - roomOf(container);
        }
        if (extra <= 0 || !placedByCoordinates(placedOne) ||
            !isPlainContainer(placedOne->parentWidget()))
            return;
        clearRight(placedOne, placedOne->x() + placedOne->width() + extra);
        placedOne->resize(placedOne->width() + extra, placedOne->height());
    }

    QWidget *m_form;
    const std::function<QString(const QWidget *)> &m_widest;
};

} // namespace

QString widestValue(const QWidget *input, const core::RecordsetField *field)
{
    if (auto *list = qobject_cast<const QComboBox *>(input))
        return widestItem(list);
    auto *line = qobject_cast<const QLineEdit *>(input);
    if (!line)
        return QString();
    const QFontMetrics metrics(line->font());
    if (auto *date = qobject_cast<const DateInput *>(line))
        return date->shortYear() ? u"28.12.26"_s : u"28.12.2026"_s;
    if (qobject_cast<const TimeInput *>(line))
        return u"23:59"_s;
    if (!line->inputMask().isEmpty())
        return filledMask(metrics, line->inputMask());
    auto *number = qobject_cast<const NumberInput *>(line);
    if (!field) {
        // An input no field stands behind says what it holds by its longest text, or an
        // amount by its format: its decimals after the widest whole part.
        const int longest = line->maxLength();
        if (longest > 0 && longest < 32767)
            return number ? digits(metrics, longest) : capitals(metrics, longest);
        if (number && number->decimals() > 0)
            return widestNumber(metrics, core::FieldType::Double, number->decimals());
        return QString();
    }
    using namespace core::FieldType;
    switch (field->type) {
    case Text:
        if (field->definedSize <= 0)
            return QString();
        return number ? digits(metrics, field->definedSize) : capitals(metrics, field->definedSize);
    case Memo:
        return capitals(metrics, LongestValue);
    case Date:
    case Timestamp:
        return u"28.12.2026"_s;
    case SmallInt:
    case Integer:
    case Single:
    case Double:
    case Currency:
        return widestNumber(metrics, field->type, number ? number->decimals() : 0);
    default:
        return QString();
    }
}

int widthShowing(const QWidget *input, const QString &value)
{
    const int text = QFontMetrics(input->font()).horizontalAdvance(value) + 1;
    if (auto *list = qobject_cast<const QComboBox *>(input)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        option.frame = list->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        // The item stands a pixel in from the field's sides; an editable list's own input
        // keeps two.
        const int inside = list->isEditable() ? 2 * 2 : 2;
        return list->width() - field.width() + inside + text;
    }
    auto *line = qobject_cast<const QLineEdit *>(input);
    if (!line)
        return input->width();
    QStyleOptionFrame option;
    option.initFrom(line);
    option.lineWidth = line->hasFrame()
                           ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line)
                           : 0;
    const QRect contents =
        line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
    const QMargins margins = line->textMargins();
    // Each button at an end takes its icon, six pixels and a quarter icon of spacing, the
    // icon 16 pixels in an input lower than 34.
    const int icon = line->height() < 34 ? 16 : 32;
    int buttons = 0;
    for (const QToolButton *button : line->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (button->isVisibleTo(line))
            buttons += icon + 6 + icon / 4;
    return line->width() - contents.width() + margins.left() + margins.right() + 2 * 2 + buttons +
           text;
}

void widenToValues(QWidget *form, const std::function<QString(const QWidget *)> &widest)
{
    Widening(form, widest).run();
}

} // namespace zorvu::common
