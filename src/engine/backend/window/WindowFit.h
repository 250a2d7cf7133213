// The size of a window that fits on the screen: the window backend shrinks a window
// larger than the display's usable area (without panels and docks, and without the
// window's frame) to fit, keeping its shape so the game's design ratio stays the same.
// Plain integer arithmetic, free of SDL, so tests use it directly.
#pragma once

#include <cstdint>

namespace engine
{

struct WindowFit {
    int width = 0;
    int height = 0;
};

// The largest size of the same shape as width x height that is no larger than the
// wanted one and fits in maxWidth x maxHeight (rounded down). Unchanged when it fits
// already or when the available area is unknown (0 or less).
inline WindowFit fitWindowSize(int width, int height, int maxWidth, int maxHeight)
{
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0
        || (width <= maxWidth && height <= maxHeight))
        return { width, height };
    const int64_t w = width, h = height;
    // The side that overflows more, relative to its size, decides.
    if (w * maxHeight >= h * maxWidth)
        return { maxWidth, static_cast<int>(h * maxWidth / w) };
    return { static_cast<int>(w * maxHeight / h), maxHeight };
}

} // namespace engine
