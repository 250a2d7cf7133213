// Decoded pixels in memory: PNG and WebP files read into RGBA8888, and PNG files written
// from RGBA rows. Textures, labels, particle textures and frame captures all go through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

class Image
{
public:
    Image() = default;
    // Pixels in RGBA order, rows from the top down.
    Image(int width, int height, std::vector<uint8_t> rgba);

    // Decodes a PNG or WebP image (told apart by their signatures); false (logged with
    // `source`) when the data is neither, is damaged or holds more than MAX_PIXELS.
    bool initWithImageData(const uint8_t* data, size_t size, const std::string& source);
    bool initWithImageFile(const std::string& path);
    // The size alone, read from the header with the same refusals (logged) as a decode
    // makes before it decodes a pixel; damaged pixel data past the header goes unseen.
    static bool readSize(
        const uint8_t* data, size_t size, const std::string& source, int& width, int& height);
    static bool readFileSize(const std::string& path, int& width, int& height);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    const std::vector<uint8_t>& getData() const { return rgba_; }
    std::vector<uint8_t>& getData() { return rgba_; }
    // The pixel at (x, y), y from the top, as 0xRRGGBBAA; 0 outside the image.
    uint32_t getPixel(int x, int y) const;

    // Writes the image as PNG; false (logged) when it cannot.
    bool saveToPNG(const std::string& path) const;
    // The PNG file's bytes; empty when encoding fails.
    std::vector<uint8_t> encodePNG() const;

    // Flips the rows in place (GL reads frames bottom up).
    void flipVertical();

    // Largest side and largest number of pixels (128 MiB of RGBA, e.g. 8192 x 4096) the
    // decoders accept, checked from the header before decoding, so a damaged or hostile
    // header cannot ask for gigabytes.
    static constexpr int MAX_SIDE = 16384;
    static constexpr uint64_t MAX_PIXELS = uint64_t(1) << 25;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
};

// Inflates zlib or gzip data of unknown length (embedded particle textures); false when
// the data is not a complete stream or would exceed `limit` bytes.
bool inflateData(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t limit);

} // namespace engine
