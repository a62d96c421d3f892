#pragma once

#include <core/engine/companyopening.h>

namespace zorvu::core {
class mainzorvu;
}

namespace zorvu::company {

// Connects the main window's company commands to the company opening: the first activation
// and "&Izbor firme..." (the default company the first time, the choice dialog afterwards),
// "&Nova firma..." (mnuFirma_Nova_Click, through the installed creation wizard), the
// open-forms check, the hourglass pointer and the refresh of caption, panels, menus and menu
// panel. The opening lives as long as the window; returns it.
core::CompanyOpening &installCompanyOpening(core::mainzorvu &window);

} // namespace zorvu::company
