#pragma once

#include <cmath>

namespace zorvu::core {

// Layout measures are twips (1440 per inch); at 96 dots per inch 15 twips make a pixel.
constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(double twips)
{
    const double px = twips / TwipsPerPixel;
    return int(px < 0 ? px - 0.5 : px + 0.5);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

} // namespace zorvu::core
