/*
 * Answers message requests from an installed script or, without one, through the presenter, and
 * splits a Buttons number into icon, buttons and focus order. MsgBox counts each request before it
 * looks for an answer. In scripted mode a queued answer wins; with the queue empty, the decoded
 * style supplies the default button's result.
 */
#include "sylibclsmsg.h"

#include "appinfo.h"

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

// Peels the parts off from the highest down, so the order of the steps matters. 308 is 256 + 48 +
// 4: first becomes 1, the exclamation icon is set, and the 4 left picks Da/Ne with Ne as default.
MessageStyle decodeMessageStyle(int buttons)
{
    MessageStyle style;
    int rest = buttons;
    if (rest >= 16384 && rest <= 65535) {
        style.help = true;
        rest -= 16384;
    }
    int first = 0;
    if (rest >= 256 && rest <= 511) {
        first = 1;
        rest -= 256;
    } else if (rest >= 512 && rest <= 767) {
        first = 2;
        rest -= 512;
    } else if (rest >= 768 && rest <= 1023) {
        first = 3;
        rest -= 768;
    }
    if (rest >= 16 && rest <= 31) {
        style.icon = MessageIcon::Stop;
        rest -= 16;
    } else if (rest >= 32 && rest <= 47) {
        style.icon = MessageIcon::Question;
        rest -= 32;
    } else if (rest >= 48 && rest <= 63) {
        style.icon = MessageIcon::Exclamation;
        rest -= 48;
    } else if (rest >= 64 && rest <= 79) {
        style.icon = MessageIcon::Information;
        rest -= 64;
    }

    struct Button
    {
        const char16_t *caption;
        int result;
    };
    // The position in this table is the number left after peeling, 0 to 5, so the order of the
    // sets must stay.
    static const std::vector<std::vector<Button>> sets = {
        {{u"&U redu", ResultOk}},
        {{u"&U redu", ResultOk}, {u"&Odustani", ResultCancel}},
        {{u"P&rekini", ResultAbort}, {u"Pono&vi", ResultRetry}, {u"&Zanemari", ResultIgnore}},
        {{u"&Da", ResultYes}, {u"&Ne", ResultNo}, {u"&Odustani", ResultCancel}},
        {{u"&Da", ResultYes}, {u"&Ne", ResultNo}},
        {{u"Pono&vi", ResultRetry}, {u"&Odustani", ResultCancel}},
    };
    if (rest >= 0 && rest < int(sets.size())) {
        for (const auto &b : sets[rest]) {
            style.captions << QString::fromUtf16(b.caption);
            style.results.push_back(b.result);
        }
        if (style.help) {
            style.captions << u"&Pomoć"_s;
            style.results.push_back(-1);
        }
    }
    // The dialog has four button places; the default button comes first in the tab order
    // and the others follow round.
    const int count = int(style.captions.size());
    // The round goes over four places, not over `count`: with two buttons and first = 3, place 3
    // is skipped and the order is 0, 1, so the first button becomes the default.
    for (int i = 0; i < 4; ++i) {
        const int index = (first + i) % 4;
        if (index < count)
            style.tabOrder.push_back(index);
    }
    style.defaultButton = style.tabOrder.empty() ? -1 : style.tabOrder.front();
    return style;
}

QStringList MessageScript::prompts() const
{
    QStringList out;
    for (const auto &m : shown)
        out << m.prompt;
    return out;
}

std::int16_t SyLibClsMsg::MsgBox(const QString &Prompt, int Buttons, const QString &Title,
                                 const QString &, int)
{
    MessageRequest request{Prompt, Buttons, Title.isEmpty() ? executableName() : Title};
    ++m_shownCount;
    if (m_script) {
        m_script->shown.push_back(request);
        if (!m_script->answers.empty()) {
            const int answer = m_script->answers.front();
            m_script->answers.pop_front();
            return std::int16_t(answer);
        }
        const MessageStyle style = decodeMessageStyle(Buttons);
        if (style.defaultButton < 0)
            return NoResult;
        // The help button may be the default, as with 16384 + 256; its -1 is no answer, so
        // NoResult is given instead.
        const int result = style.results[style.defaultButton];
        return std::int16_t(result < 0 ? NoResult : result);
    }
    if (m_presenter)
        return std::int16_t(m_presenter(request));
    return NoResult;
}

void SyLibClsMsg::Beep() const
{
    if (!m_script && m_beeper)
        m_beeper();
}

} // namespace zorvu::core
