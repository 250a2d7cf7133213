// Textures come with mods that players download: any bytes decoded as PNG or WebP must
// give pixels that match the size read or a logged refusal, never a crash or an
// allocation beyond the size limit. The decoders get exactly what the game gives them;
// bytes that carry neither signature are also decoded behind each one, so the
// decoders' inner parts see them too.
#include "engine/Image.h"
#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void decode(const uint8_t* data, size_t size)
{
    engine::Image image;
    if (!image.initWithImageData(data, size, "fuzz"))
        return;
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= 0 || h <= 0 || w > engine::Image::MAX_SIDE || h > engine::Image::MAX_SIDE
        || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > engine::Image::MAX_PIXELS
        || image.getData().size() != static_cast<size_t>(w) * h * 4)
        std::abort();
    (void)image.getPixel(0, 0);
    (void)image.getPixel(w - 1, h - 1);
}

std::vector<uint8_t> behind(const uint8_t* header, size_t headerSize, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(header, header + headerSize);
    bytes.insert(bytes.end(), data, data + size);
    return bytes;
}

} // namespace

TESSEL_FUZZ_TARGET(ImageDecode)
{
    fuzzsupport::QuietLog quiet;
    decode(data, size);
    const bool png = size >= 4 && std::memcmp(data + 1, "PNG", 3) == 0;
    const bool webp = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
    if (png || webp)
        return 0;
    static const uint8_t pngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::vector<uint8_t> asPng = behind(pngSignature, sizeof pngSignature, data, size);
    decode(asPng.data(), asPng.size());
    // The RIFF size counts the bytes after it, starting with "WEBP".
    const uint32_t riffSize = static_cast<uint32_t>(size + 4);
    const uint8_t riff[12] = { 'R', 'I', 'F', 'F', static_cast<uint8_t>(riffSize),
        static_cast<uint8_t>(riffSize >> 8), static_cast<uint8_t>(riffSize >> 16),
        static_cast<uint8_t>(riffSize >> 24), 'W', 'E', 'B', 'P' };
    std::vector<uint8_t> asWebp = behind(riff, sizeof riff, data, size);
    decode(asWebp.data(), asWebp.size());
    return 0;
}
