#include "statuspanels.h"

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

std::vector<StatusPanelWidth> statusPanelWidths(double w)
{
    const double tv = w / 20, td = w / 10, us = w / 10, rk = w / 5, tg = w / 5;
    return {
        {u"nf"_s, w - (tv + td + us + rk + tg)},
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
    if (key == u"rk"_s)
        return u'[' + (text == u"-"_s ? QString(10, u'?') + u'-' + QString(10, u'?') : text) + u']';
    if (key == u"us"_s)
        return text.isNull() ? u""_s : text; // no login empties the panel
    return QString();
}

} // namespace zorvu::core
