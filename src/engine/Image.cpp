#include "engine/Image.h"

#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <cstdlib>
#include <cstring>
#include <stb_image.h>
#include <stb_image_write.h>
#include <webp/decode.h>
#include <zlib.h>

namespace engine
{

namespace
{

bool isPng(const uint8_t* data, size_t size)
{
    static const uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

bool isWebp(const uint8_t* data, size_t size)
{
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : width_(width)
    , height_(height)
    , rgba_(std::move(rgba))
{
    if (width_ < 0 || height_ < 0 || rgba_.size() != static_cast<size_t>(width_) * height_ * 4) {
        logger_log(3, "Image: %dx%d pixels do not match %zu bytes", width, height, rgba_.size());
        width_ = height_ = 0;
        rgba_.clear();
    }
}

bool Image::initWithImageData(const uint8_t* data, size_t size, const std::string& source)
{
    width_ = height_ = 0;
    rgba_.clear();
    if (!data || size == 0) {
        logger_log(3, "Image: '%s' is empty", source.c_str());
        return false;
    }
    int w = 0, h = 0;
    if (isPng(data, size)) {
        if (size > static_cast<size_t>(INT32_MAX)) {
            logger_log(3, "Image: '%s' is too large", source.c_str());
            return false;
        }
        int channels = 0;
        if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
            logger_log(3, "Image: cannot read the PNG '%s': %s", source.c_str(), stbi_failure_reason());
            return false;
        }
        if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) {
            logger_log(3, "Image: '%s' is %dx%d, larger than allowed", source.c_str(), w, h);
            return false;
        }
        stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
        if (!pixels) {
            logger_log(3, "Image: cannot decode the PNG '%s': %s", source.c_str(), stbi_failure_reason());
            return false;
        }
        rgba_.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
        stbi_image_free(pixels);
    } else if (isWebp(data, size)) {
        if (!WebPGetInfo(data, size, &w, &h) || w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) {
            logger_log(3, "Image: cannot read the WebP '%s'", source.c_str());
            return false;
        }
        rgba_.resize(static_cast<size_t>(w) * h * 4);
        if (!WebPDecodeRGBAInto(data, size, rgba_.data(), rgba_.size(), w * 4)) {
            logger_log(3, "Image: cannot decode the WebP '%s'", source.c_str());
            rgba_.clear();
            return false;
        }
    } else {
        logger_log(3, "Image: '%s' is neither PNG nor WebP", source.c_str());
        return false;
    }
    width_ = w;
    height_ = h;
    return true;
}

bool Image::initWithImageFile(const std::string& path)
{
    std::optional<std::vector<char>> bytes = t2d::utils::readBinaryFile(path);
    if (!bytes) {
        logger_log(3, "Image: cannot read '%s'", path.c_str());
        width_ = height_ = 0;
        rgba_.clear();
        return false;
    }
    return initWithImageData(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path);
}

uint32_t Image::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::vector<uint8_t> Image::encodePNG() const
{
    std::vector<uint8_t> out;
    if (isEmpty())
        return out;
    if (!stbi_write_png_to_func(appendBytes, &out, width_, height_, 4, rgba_.data(), width_ * 4))
        out.clear();
    return out;
}

bool Image::saveToPNG(const std::string& path) const
{
    std::vector<uint8_t> png = encodePNG();
    if (png.empty()) {
        logger_log(3, "Image: cannot encode '%s'", path.c_str());
        return false;
    }
    if (!t2d::utils::writeFileAtomically(path, png.data(), png.size())) {
        logger_log(3, "Image: cannot write '%s'", path.c_str());
        return false;
    }
    return true;
}

void Image::flipVertical()
{
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &rgba_[y * row];
        uint8_t* b = &rgba_[(height_ - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

bool inflateData(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t limit)
{
    out.clear();
    z_stream stream {};
    // 15 + 32: a zlib or a gzip header, told apart by the library.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    uint8_t chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
        if (out.size() > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR; // truncated
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace engine
