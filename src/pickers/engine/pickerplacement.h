#pragma once

namespace zorvu::pickers {

// Placement modes of the workstation option Unos_ViewBrSif.
namespace PickerView {
constexpr int BelowField = 1; // "1 - ispod polja unosa šifre"
constexpr int FullScreen = 2; // "2 - cijeli ekran"
constexpr int HalfScreen = 3; // "3 - pola ekrana"
} // namespace PickerView

// What the picker's placing reads, all in twips.
struct PickerPlacementInput
{
    int wantedLeft = 0; // below the caller's code field
    int wantedTop = 0;
    int frameWidth = 0; // the window's outer size less its inner size
    int frameHeight = 0;
    int gridWidth = 0; // as the layout left the grid
    int gridHeight = 0;
    int toolbarHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int mode = PickerView::BelowField;
};

struct PickerWindowRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The picker's window, twips: as large as the laid-out grid, the toolbar and the frame, at
// the wanted place; moved left and up so that it fits the screen, then stretched to the
// screen's right edge and to 480 twips above its bottom. Modes 2 and 3 take 95 or 60 per
// cent of the screen's width, right-aligned from the top.
PickerWindowRect placePicker(const PickerPlacementInput &input);

// Where the grid goes inside a picker of the given inner size (any one unit): it fills the
// window above the toolbar. A size too small for it is not applied.
struct PickerGridArea
{
    int width = 0;
    int height = 0;
    bool fits = false;
};
PickerGridArea pickerGridArea(int innerWidth, int innerHeight, int gridLeft, int gridTop,
                              int toolbarHeight);

} // namespace zorvu::pickers
