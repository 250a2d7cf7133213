// Region masks of the campaign map are data files of a mod: any bytes must give a mask or
// an empty region, never a crash, and what a mask answers must stay inside its box and
// its bits.
#include "fuzz/FuzzTarget.h"
#include "wincontrollers/CampaignRegionMask.h"

#include <cstdlib>
#include <string_view>

TESSEL_FUZZ_TARGET(RegionMask)
{
    fuzzsupport::QuietLog quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const wincontrollers::CampaignRegionMask mask
        = wincontrollers::CampaignRegionMask::fromBytes(bytes, "fuzz");
    const int64_t cell = wincontrollers::CampaignRegionMask::kCellPixels;
    if (!mask.isValid()) {
        if (mask.contains(0, 0) || mask.contains(1000, 1000))
            std::abort();
        return 0;
    }
    const int64_t width = mask.getWidth();
    const int64_t height = mask.getHeight();
    if (width <= 0 || height <= 0
        || static_cast<uint64_t>(width) * static_cast<uint64_t>(height)
            > static_cast<uint64_t>(size - wincontrollers::CampaignRegionMask::kHeaderBytes) * 8u)
        std::abort();
    const float left = static_cast<float>(mask.getX() * cell);
    const float top = static_cast<float>(mask.getY() * cell);
    // Just outside the box on each side: never inside, whatever the bits (where a float
    // still tells the pixels apart).
    const int64_t exact = int64_t { 1 } << 20;
    const bool small = std::llabs(mask.getX()) < exact && std::llabs(mask.getY()) < exact && width < exact
        && height < exact;
    if (small
        && (mask.contains(left - 1, top) || mask.contains(left, top - 1)
            || mask.contains(static_cast<float>((mask.getX() + width) * cell), top)
            || mask.contains(left, static_cast<float>((mask.getY() + height) * cell))))
        std::abort();
    // Every corner cell, and points no image has, are answered without a fault.
    for (float px : { left, left + static_cast<float>((width - 1) * cell), -1.0e30f, 1.0e30f })
        for (float py : { top, top + static_cast<float>((height - 1) * cell), -1.0e30f, 1.0e30f })
            (void)mask.contains(px, py);
    return 0;
}
