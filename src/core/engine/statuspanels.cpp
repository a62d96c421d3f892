/*
 * Describes the status bar's panels in one constant table, shares the bar's width among the
 * visible ones, and formats the text each shows; the three functions are tied together only by the
 * panel keys.
 */
#include "statuspanels.h"

#include <algorithm>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

const std::vector<StatusPanelDef> &statusPanelDefs()
{
    static const std::vector<StatusPanelDef> panels = {
        {u"xx", u"", false, false},
        {u"nf", u"SBARFIRMA", true, false},
        {u"tg", u"SBARGODINA", true, false},
        {u"rk", u"SBARKALENDAR", true, false},
        {u"us", u"SBARLOGIN", true, false},
        {u"td", u"", true, true},
        {u"tv", u"", true, true},
    };
    return panels;
}

std::vector<StatusPanelWidth> statusPanelWidths(double w, const std::map<QString, double> &needed)
{
    const auto atLeastNeeded = [&needed](const QString &key, double share) {
        const auto need = needed.find(key);
        return need == needed.end() ? share : std::max(share, need->second);
    };
    // With w = 1000 and no needs, these take 50, 100, 100, 200 and 200, leaving "nf" 350; a need
    // of 300 for "tg" cuts that to 250. Needs adding up to more than w leave "nf" at 0 and the
    // total wider than w.
    const double tv = atLeastNeeded(u"tv"_s, w / 20), td = atLeastNeeded(u"td"_s, w / 10),
                 us = atLeastNeeded(u"us"_s, w / 10), rk = atLeastNeeded(u"rk"_s, w / 5),
                 tg = atLeastNeeded(u"tg"_s, w / 5);
    return {
        {u"nf"_s, std::max(0.0, w - (tv + td + us + rk + tg))},
        {u"tg"_s, tg},
        {u"rk"_s, rk},
        {u"us"_s, us},
        {u"td"_s, td},
        {u"tv"_s, tv},
    };
}

QString statusPanelText(const QString &key, const QString &text)
{
    if (key == u"nf"_s)
        return u'[' + ((text.isEmpty() || text == u" - "_s) ? QString(20, u'?') : text) + u']';
    if (key == u"tg"_s)
        return u'[' + (text.isEmpty() ? u"????"_s : text) + u']';
    // Only a lone "-" becomes question marks here; an empty text gives "[]".
    if (key == u"rk"_s)
        return u'[' + (text == u"-"_s ? QString(10, u'?') + u'-' + QString(10, u'?') : text) + u']';
    // A null text is made empty but not null, since a null result means the panel is not written.
    if (key == u"us"_s)
        return text.isNull() ? u""_s : text; // no login empties the panel
    return QString();
}

} // namespace zorvu::core
