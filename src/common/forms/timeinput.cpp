/*
 * Turns short typed times into a QTime and rewrites the text as "HH:mm" when editing ends. Both
 * setTime and normalize keep m_lastGood in step with the text, so a failed parse has a value to
 * fall back on.
 */
#include "timeinput.h"

#include <QRegularExpressionValidator>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

TimeInput::TimeInput(QWidget *parent)
    : QLineEdit(parent)
{
    // Half-typed text must match as well, because QLineEdit withholds editingFinished while its
    // validator is unsatisfied.
    setValidator(new QRegularExpressionValidator(QRegularExpression(u"^[0-9:]{0,5}$"_s), this));
    connect(this, &QLineEdit::editingFinished, this, &TimeInput::normalize);
}

QTime TimeInput::parse(const QString &text)
{
    const QString t = text.trimmed();
    int h = 0, m = 0;
    if (t.contains(u':')) {
        const QStringList parts = t.split(u':');
        if (parts.size() != 2 || parts[0].isEmpty())
            return QTime();
        h = parts[0].toInt();
        m = parts[1].toInt();
    } else if (t.size() == 4) {
        h = t.left(2).toInt();
        m = t.mid(2).toInt();
    } else if (!t.isEmpty() && t.size() <= 2) {
        h = t.toInt();
    } else {
        return QTime();
    }
    // Out-of-range parts, such as "25:00", give an invalid QTime here.
    return QTime(h, m);
}

QTime TimeInput::time() const
{
    return parse(text());
}

void TimeInput::setTime(const QTime &time)
{
    m_lastGood = time.isValid() ? time.toString(u"HH:mm"_s) : QString();
    setText(m_lastGood);
}

void TimeInput::normalize()
{
    if (text().trimmed().isEmpty()) {
        m_lastGood.clear();
        if (!text().isEmpty())
            setText(QString());
        return;
    }
    const QTime t = time();
    if (t.isValid())
        m_lastGood = t.toString(u"HH:mm"_s);
    // With no earlier good value this empties the input.
    if (m_lastGood != text())
        setText(m_lastGood);
}

} // namespace zorvu::common
