/*
 * Turns what is typed, set or picked in a calendar into one canonical date text. The text itself
 * holds the value: date() parses it afresh on each call, and m_lastGood keeps only the text to
 * fall back on. Typing is tidied by normalize() when editing finishes, while a calendar pick goes
 * through setDate() and then emits dateChosen. The popup and its calendar are built on first use
 * and owned through the widget tree.
 */
#include "dateinput.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

DateInput::DateInput(QWidget *parent)
    : QLineEdit(parent)
{
    // Half-typed text such as "1.3" must match too, because QLineEdit withholds editingFinished
    // while its validator is not satisfied, and normalize() would then not run.
    setValidator(new QRegularExpressionValidator(QRegularExpression(u"^[0-9.]{0,10}$"_s), this));
    auto *drop =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(drop, &QAction::triggered, this, [this] {
        if (!isReadOnly())
            showCalendar();
    });
    connect(this, &QLineEdit::editingFinished, this, &DateInput::normalize);
}

QDate DateInput::parse(const QString &text)
{
    const QString t = text.trimmed();
    int d = 0, m = 0, y = 0;
    bool yearShort = false;
    if (t.contains(u'.')) {
        const QStringList parts = t.split(u'.');
        // "1.3." also splits into three parts; without the test for an empty year it would be read
        // as 1.3.2000.
        if (parts.size() != 3 || parts[2].isEmpty())
            return QDate();
        d = parts[0].toInt();
        m = parts[1].toInt();
        y = parts[2].toInt();
        yearShort = parts[2].size() <= 2;
    } else if (t.size() == 8 || t.size() == 6) {
        d = t.left(2).toInt();
        m = t.mid(2, 2).toInt();
        y = t.mid(4).toInt();
        yearShort = t.size() == 6;
    } else {
        return QDate();
    }
    // "1.3.49" gives 2049 and "1.3.50" gives 1950.
    if (yearShort)
        y += y < 50 ? 2000 : 1900;
    return QDate(y, m, d);
}

QString DateInput::format(const QDate &date) const
{
    if (!date.isValid())
        return QString();
    return date.toString(m_shortYear ? u"dd.MM.yy"_s : u"dd.MM.yyyy"_s);
}

QDate DateInput::date() const
{
    return parse(text());
}

void DateInput::setDate(const QDate &date)
{
    // setText() does not emit editingFinished, so the fallback is stored here; a null date clears
    // both.
    m_lastGood = format(date);
    setText(m_lastGood);
}

void DateInput::setShortYear(bool shortYear)
{
    const QDate d = date();
    m_shortYear = shortYear;
    if (d.isValid())
        setDate(d);
}

void DateInput::normalize()
{
    if (text().trimmed().isEmpty()) {
        // Empty is a valid value, so the old date must not return after a later mistyping.
        m_lastGood.clear();
        if (!text().isEmpty())
            setText(QString());
        return;
    }
    const QDate d = date();
    // "1.3.2025" becomes "01.03.2025", while "31.02.2025" brings back the last good text.
    const QString shown = d.isValid() ? format(d) : m_lastGood;
    if (d.isValid())
        m_lastGood = shown;
    if (shown != text())
        setText(shown);
}

QCalendarWidget *DateInput::calendar()
{
    if (!m_calendar) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(u"calendar"_s);
        m_calendar->setLocale(QLocale(QLocale::Croatian, QLocale::Croatia));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setGridVisible(true);
        layout->addWidget(m_calendar);
        // The date is set before the signal goes out, so a slot that calls date() already reads
        // the new value.
        const auto choose = [this](const QDate &d) {
            setDate(d);
            hideCalendar();
            setFocus(Qt::PopupFocusReason);
            Q_EMIT dateChosen(d);
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, choose);
        connect(m_calendar, &QCalendarWidget::activated, this, choose);
    }
    return m_calendar;
}

void DateInput::showCalendar()
{
    QCalendarWidget *cal = calendar();
    const QDate d = date();
    cal->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    m_popup->adjustSize();
    // A popup is a window of its own, so its position has to be in screen coordinates.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    cal->setFocus(Qt::PopupFocusReason);
}

void DateInput::hideCalendar()
{
    if (m_popup)
        m_popup->hide();
}

void DateInput::keyPressEvent(QKeyEvent *event)
{
    const bool drop = event->key() == Qt::Key_F4 ||
                      (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (drop && !isReadOnly()) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace zorvu::common
