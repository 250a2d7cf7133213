// One clickable region of the campaign selection map, read from a mask file: a box in
// cells of 4 x 4 map pixels and one bit per cell. The file is a 16-byte header (x, y,
// width and height, little-endian signed 32-bit) followed by the cell bits, least
// significant bit first, row by row from the top. Files are data of the mod and may be
// damaged: anything that does not hold together gives an empty region, with a warning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wincontrollers
{

class CampaignRegionMask
{
public:
    static constexpr size_t kHeaderBytes = 16;
    // Far beyond any map's masks; a larger file is refused unread.
    static constexpr size_t kMaxFileBytes = 1024u * 1024u;
    static constexpr int kCellPixels = 4;

    // Reads the file whole; a missing, short, huge or inconsistent one is an empty region.
    explicit CampaignRegionMask(const std::string& path);
    // The mask of the bytes of a file; where names it in warnings.
    static CampaignRegionMask fromBytes(std::string_view bytes, const std::string& where);

    // point in map-image pixels, y counted from the top of the image.
    bool contains(float px, float py) const;

    int32_t getX() const { return x_; }
    int32_t getY() const { return y_; }
    int32_t getWidth() const { return width_; }
    int32_t getHeight() const { return height_; }
    // False when the file gave no usable region.
    bool isValid() const { return valid_; }

private:
    CampaignRegionMask() = default;
    void parse(std::string_view bytes, const std::string& where);

    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool valid_ = false;
    std::vector<uint8_t> bits_;
};

} // namespace wincontrollers
