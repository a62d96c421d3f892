/*
 * Computes the picker's window rectangle in ordered steps, each working on what the previous ones
 * left, and the grid's area inside such a window.
 */
#include "pickerplacement.h"

namespace zorvu::pickers {

PickerWindowRect placePicker(const PickerPlacementInput &in)
{
    PickerWindowRect r;
    r.left = in.wantedLeft;
    r.top = in.wantedTop;
    r.width = in.frameWidth + in.gridWidth;
    r.height = in.frameHeight + in.gridHeight + in.toolbarHeight;
    if (r.left + r.width > in.screenWidth)
        r.left = in.screenWidth - r.width;
    if (r.top + r.height > in.screenHeight) {
        r.top = 0;
        r.height = in.screenHeight - 800;
    }
    if (r.left + r.width < in.screenWidth)
        r.width = in.screenWidth - r.left;
    if (r.top + r.height < in.screenHeight)
        r.height = in.screenHeight - r.top - 480;
    // These two modes replace the whole rectangle worked out above. On a 20000 by 12000 screen,
    // full screen gives width 19000, left 1000 and height 11520; half screen gives width 12000 and
    // left 8000.
    if (in.mode == PickerView::FullScreen || in.mode == PickerView::HalfScreen) {
        r.width = int(in.screenWidth * (in.mode == PickerView::FullScreen ? 0.95 : 0.6));
        r.height = in.screenHeight - 480;
        r.left = in.screenWidth - r.width;
        r.top = 0;
    }
    return r;
}

PickerGridArea pickerGridArea(int innerWidth, int innerHeight, int gridLeft, int gridTop,
                              int toolbarHeight)
{
    PickerGridArea area;
    area.width = innerWidth - gridLeft;
    area.height = innerHeight - gridTop - toolbarHeight;
    area.fits = area.width > 0 && area.height > 0;
    return area;
}

} // namespace zorvu::pickers
