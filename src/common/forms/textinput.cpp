#include "textinput.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsmsg.h>

#include <QValidator>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

constexpr int StyleExclamation = 48;

// Refuses an edit that would bring in NUL or a line break, and remembers why, so the input
// can tell the user once the edit is undone.
class SingleLineRule : public QValidator
{
public:
    explicit SingleLineRule(QObject *parent)
        : QValidator(parent)
    {}

    State validate(QString &input, int &pos) const override
    {
        m_refusal = singleLineTextProblem(input);
        if (!m_refusal.isEmpty())
            return Invalid;
        // Blanks around the text, which the save trims, count for nothing: " B1 " fits a code
        // of three. A key beyond the width is refused without a word, as a maximum length
        // would; an edit that goes further, a paste, is refused whole and said so.
        const qsizetype excess = m_width > 0 ? input.trimmed().size() - m_width : 0;
        if (excess > 1)
            m_refusal = u"Upisani tekst je predug: polje prima najviše %1 znakova."_s.arg(m_width);
        return excess > 0 ? Invalid : Acceptable;
    }

    QString takeRefusal() const { return std::exchange(m_refusal, QString()); }
    void setWidth(int width) { m_width = width; }
    int width() const { return m_width; }

private:
    mutable QString m_refusal;
    int m_width = 0;
};

} // namespace

QString singleLineTextProblem(const QString &text)
{
    if (text.contains(QChar(u'\0')))
        return core::NulRefusedText;
    if (text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0x2028)) ||
        text.contains(QChar(0x2029)))
        return u"Upisani tekst sadrži prijelaz u novi red, a polje prima samo jedan redak. "
               u"Uklonite ga i pokušajte ponovo."_s;
    return {};
}

void refuseLineBreaksAndNul(QLineEdit *input)
{
    auto *rule = new SingleLineRule(input);
    input->setValidator(rule);
    // Also raised by an input mask's refusal, which leaves no reason of this rule, and by the
    // program's own setText, which keeps its text and starts the input unmodified: only a typed
    // or pasted edit is undone and told here; the program's text is refused at OK.
    QObject::connect(input, &QLineEdit::inputRejected, rule, [rule, input] {
        const QString refusal = rule->takeRefusal();
        if (!refusal.isEmpty() && input->isModified() && core::AppServices::exists())
            core::app().MessageService->MsgBox(refusal, StyleExclamation, core::programTitle());
    });
}

namespace {

SingleLineRule *singleLineRuleOf(const QLineEdit *input)
{
    for (QObject *child : input->children())
        if (auto *rule = dynamic_cast<SingleLineRule *>(child); rule && rule == input->validator())
            return rule;
    return nullptr;
}

} // namespace

int storedLengthOf(const QLineEdit *input)
{
    if (!input)
        return 0;
    if (const SingleLineRule *rule = singleLineRuleOf(input); rule && rule->width() > 0)
        return std::min(rule->width(), input->maxLength());
    return input->maxLength();
}

void capStoredLength(QLineEdit *input, int width)
{
    if (!input->validator())
        refuseLineBreaksAndNul(input);
    if (SingleLineRule *rule = singleLineRuleOf(input)) {
        rule->setWidth(width);
        return;
    }
    input->setMaxLength(width);
}

TextInput::TextInput(QWidget *parent)
    : QLineEdit(parent)
{
    refuseLineBreaksAndNul(this);
}

void TextInput::focusInEvent(QFocusEvent *event)
{
    const bool selected = hasSelectedText();
    QLineEdit::focusInEvent(event);
    if (selected && !hasSelectedText())
        selectAll();
}

} // namespace zorvu::common
