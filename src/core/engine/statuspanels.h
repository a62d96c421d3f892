#pragma once

#include <QString>

#include <map>
#include <vector>

namespace zorvu::core {

// A panel of the main window's status bar, in creation order.
struct StatusPanelDef
{
    const char16_t *key;
    const char16_t *picture; // image of the panel, empty for none
    bool visible;
    bool centred;
};

const std::vector<StatusPanelDef> &statusPanelDefs();

struct StatusPanelWidth
{
    QString key;
    double width;
};

// Widths of the visible panels for an inner width W (any unit): "tv" W/20, "td" and "us"
// W/10, "rk" and "tg" W/5, each at least the width its text needs (`needed`, by key, in the
// same unit), and "nf" what the five leave (never less than 0).
std::vector<StatusPanelWidth> statusPanelWidths(double innerWidth,
                                                const std::map<QString, double> &needed = {});

// The text a panel shows for the text written to it, or a null string when nothing is
// written to that panel ("td", "tv" and unknown keys). "us" shows the login as it is, and
// nothing for none.
QString statusPanelText(const QString &key, const QString &text);

} // namespace zorvu::core
