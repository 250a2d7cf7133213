/*
 * Reads a region's bitmap from a file or from bytes in memory and tells whether a map pixel lies
 * on one of its set cells. Both routes end in parse, which checks the header and the number of
 * bits before it stores anything and sets valid_ last, so a rejected input leaves the mask empty.
 * The lookup in contains depends on this: once valid_ is set, every cell of the box has its bit in
 * bits_.
 */
#include "wincontrollers/CampaignRegionMask.h"

#include "t2d/utils/logger.h"

#include <cmath>
#include <fstream>

namespace wincontrollers
{

namespace
{

// The caller must have checked that four bytes follow offset. Shifting them into place gives the
// same value on any host byte order, and the cast to uint8_t stops a byte such as 0xFF from being
// sign-extended over the others.
int32_t regionMaskReadInt32(std::string_view bytes, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

// The cell a map coordinate falls in, relative to the box's edge; wide enough that no
// coordinate or edge overflows it.
int64_t regionMaskCell(float pixel, int32_t edge)
{
    // NaN and infinity have no integer value to convert to; contains takes -1 as outside the box.
    if (!std::isfinite(pixel))
        return -1;
    // Coordinates beyond any image are clamped; they are outside every box anyway.
    const double cells = std::floor(static_cast<double>(pixel) / CampaignRegionMask::kCellPixels);
    const double clamped = cells < -4.0e9 ? -4.0e9 : (cells > 4.0e9 ? 4.0e9 : cells);
    // Pixel 11 with edge 2 gives floor(2.75) - 2 = 0, the first cell of the box. Pixel -1 floors
    // to cell -1, where plain truncation would put it in cell 0.
    return static_cast<int64_t>(clamped) - edge;
}

} // namespace

CampaignRegionMask::CampaignRegionMask(const std::string& path)
{
    // Opened at the end so that tellg gives the size, which is checked before a buffer of that
    // size is allocated.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        logger_log(3, "Region mask '%s': cannot be read", path.c_str());
        return;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        logger_log(3, "Region mask '%s': cannot be read", path.c_str());
        return;
    }
    if (static_cast<uint64_t>(size) > kMaxFileBytes) {
        logger_log(3,
            "Region mask '%s': %lld bytes, more than the %zu a mask may have; the region is left out",
            path.c_str(), static_cast<long long>(size), kMaxFileBytes);
        return;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    // The stream still stands at the end, where a read would get nothing.
    in.seekg(0);
    if (!in.read(bytes.data(), size)) {
        logger_log(3, "Region mask '%s': cannot be read", path.c_str());
        return;
    }
    parse(bytes, path);
}

CampaignRegionMask CampaignRegionMask::fromBytes(std::string_view bytes, const std::string& where)
{
    CampaignRegionMask mask;
    if (bytes.size() > kMaxFileBytes)
        logger_log(3,
            "Region mask '%s': %zu bytes, more than the %zu a mask may have; the region is left out",
            where.c_str(), bytes.size(), kMaxFileBytes);
    else
        mask.parse(bytes, where);
    return mask;
}

void CampaignRegionMask::parse(std::string_view bytes, const std::string& where)
{
    if (bytes.size() < kHeaderBytes) {
        logger_log(3, "Region mask '%s': %zu bytes, shorter than its %zu-byte header; the region is empty",
            where.c_str(), bytes.size(), kHeaderBytes);
        return;
    }
    const int32_t x = regionMaskReadInt32(bytes, 0);
    const int32_t y = regionMaskReadInt32(bytes, 4);
    const int32_t width = regionMaskReadInt32(bytes, 8);
    const int32_t height = regionMaskReadInt32(bytes, 12);
    if (width <= 0 || height <= 0) {
        logger_log(3, "Region mask '%s': size %d x %d is not positive; the region is empty", where.c_str(),
            width, height);
        return;
    }
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the test below.
    const uint64_t cells = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const uint64_t present = static_cast<uint64_t>(bytes.size() - kHeaderBytes) * 8u;
    if (cells > present) {
        logger_log(3, "Region mask '%s': %d x %d cells but only %llu bits; the region is empty",
            where.c_str(), width, height, static_cast<unsigned long long>(present));
        return;
    }
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    // Bits past width x height are ignored, so they are not kept.
    const size_t used = static_cast<size_t>((cells + 7) / 8);
    bits_.assign(
        bytes.begin() + kHeaderBytes, bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + used));
    valid_ = true;
}

bool CampaignRegionMask::contains(float px, float py) const
{
    if (!valid_)
        return false;
    const int64_t cx = regionMaskCell(px, x_);
    if (cx < 0 || cx >= width_)
        return false;
    const int64_t cy = regionMaskCell(py, y_);
    if (cy < 0 || cy >= height_)
        return false;
    // Rows follow each other without padding, so a row may begin inside a byte. With width 10,
    // cell (3, 2) is bit 23, found in byte 2 at bit 7.
    const uint64_t bit
        = static_cast<uint64_t>(cx) + static_cast<uint64_t>(width_) * static_cast<uint64_t>(cy);
    return (bits_[bit >> 3] >> (bit & 7u)) & 1u;
}

} // namespace wincontrollers
