#include "engine/Image.h"

#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <webp/decode.h>
#include <zlib.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

// Ancillary chunks (profiles, compressed texts) may take no more than this to read.
constexpr png_alloc_size_t MAX_PNG_CHUNK_BYTES = 4u * 1024u * 1024u;

bool tooManyPixels(uint64_t width, uint64_t height)
{
    return width == 0 || height == 0 || width > static_cast<uint64_t>(Image::MAX_SIDE)
        || height > static_cast<uint64_t>(Image::MAX_SIDE) || width * height > Image::MAX_PIXELS;
}

// A large sheet's pixels are first touched page by page as they decode, and on
// some machines (virtual ones above all) each such fault costs tens of
// microseconds: a 2048 x 2192 sheet took 4,400 of them. The buffer's whole 2 MiB
// spans are offered to the kernel as huge pages, so the same pixels take a few
// faults. Only advice: the memory stays the vector's, and a refusal changes nothing.
void adviseHugePages(const uint8_t* data, size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHugePage = uintptr_t(1) << 21;
    if (!data || size < 2 * kHugePage)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

uint32_t readBigEndian(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Deflate turns one byte into at most 1032 (a 258-byte copy in two bits).
constexpr uint64_t MAX_INFLATE_RATIO = 1032;

// True when the IDAT chunks present, however well compressed, cannot hold the pixels
// the header (at its fixed place) declares: such a file is refused before any memory
// is set aside for its pixels. Bytes a chunk claims beyond the end of the data are
// not counted. Asked only once the size is within the pixel cap.
bool pngPixelDataTooShort(const uint8_t* data, size_t size)
{
    if (size < 33)
        return false; // no whole header chunk: the library says what is wrong
    const uint64_t width = readBigEndian(data + 16), height = readBigEndian(data + 20);
    const uint64_t bitDepth = data[24];
    const uint8_t colorType = data[25];
    uint64_t channels = 1; // grey, or palette indices
    if (colorType == PNG_COLOR_TYPE_RGB)
        channels = 3;
    else if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        channels = 2;
    else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA)
        channels = 4;
    // Each pixel is stored once, in any interlace pass; filter bytes only add to it.
    const uint64_t pixelBytes = (width * height * bitDepth * channels + 7) / 8;
    uint64_t idatBytes = 0;
    size_t offset = 8;
    while (size - offset >= 8) {
        const uint64_t length = readBigEndian(data + offset);
        const uint8_t* type = data + offset + 4;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        const uint64_t present = std::min<uint64_t>(length, size - offset - 8);
        if (std::memcmp(type, "IDAT", 4) == 0)
            idatBytes += present;
        if (present < length || size - offset - 8 - present < 4)
            break;
        offset += 8 + present + 4;
    }
    return idatBytes * MAX_INFLATE_RATIO < pixelBytes;
}

// What one PNG decode reads and makes; the library's callbacks reach it through its
// io and error pointers, and it outlives every jump back to the decode.
struct PngDecode {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    char error[256] = {};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
};

void pngError(png_structp png, png_const_charp message)
{
    auto* decode = static_cast<PngDecode*>(png_get_error_ptr(png));
    std::snprintf(decode->error, sizeof decode->error, "%s", message ? message : "damaged");
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) { }

void pngRead(png_structp png, png_bytep out, size_t length)
{
    auto* decode = static_cast<PngDecode*>(png_get_io_ptr(png));
    if (length > decode->size - decode->offset)
        png_error(png, "the data ends early");
    std::memcpy(out, decode->data + decode->offset, length);
    decode->offset += length;
}

// Reads the header and refuses an image of more pixels than allowed. Errors jump back
// to the caller's setjmp.
void readPngInfo(png_structp png, png_infop info, PngDecode& decode)
{
    png_set_user_limits(
        png, static_cast<png_uint_32>(Image::MAX_SIDE), static_cast<png_uint_32>(Image::MAX_SIDE));
    png_set_chunk_malloc_max(png, MAX_PNG_CHUNK_BYTES);
    png_set_read_fn(png, &decode, pngRead);
    png_read_info(png, info);
    decode.width = png_get_image_width(png, info);
    decode.height = png_get_image_height(png, info);
    if (tooManyPixels(decode.width, decode.height))
        png_error(png, "more pixels than allowed");
}

// With the structures made: reads the header, refuses an image of more pixels than
// allowed before anything is allocated for them, then decodes into RGBA.
bool runPngDecode(png_structp png, png_infop info, PngDecode& decode)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    readPngInfo(png, info, decode);
    const int colorType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = static_cast<size_t>(decode.width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes)
        png_error(png, "unexpected row size");
    if (passes == 1) {
        // Rows are added as they decode, so data that ends early has filled no more
        // memory than its rows took.
        decode.rgba.reserve(rowBytes * decode.height);
        adviseHugePages(decode.rgba.data(), decode.rgba.capacity());
        for (png_uint_32 y = 0; y < decode.height; ++y) {
            decode.rgba.resize(decode.rgba.size() + rowBytes);
            png_read_row(png, decode.rgba.data() + rowBytes * y, nullptr);
        }
    } else {
        // Every pass writes across the whole image.
        decode.rgba.reserve(rowBytes * decode.height);
        adviseHugePages(decode.rgba.data(), decode.rgba.capacity());
        decode.rgba.resize(rowBytes * decode.height);
        decode.rows.resize(decode.height);
        for (png_uint_32 y = 0; y < decode.height; ++y)
            decode.rows[y] = decode.rgba.data() + rowBytes * y;
        png_read_image(png, decode.rows.data());
    }
    png_read_end(png, nullptr);
    return true;
}

// Runs one read (the header alone, or the whole decode) with the library's structures.
bool withPngRead(
    const uint8_t* data, size_t size, PngDecode& decode, bool (*run)(png_structp, png_infop, PngDecode&))
{
    decode.data = data;
    decode.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decode, pngError, pngWarning);
    if (!png) {
        std::snprintf(decode.error, sizeof decode.error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    const bool decoded = info && run(png, info, decode);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!decoded && !info)
        std::snprintf(decode.error, sizeof decode.error, "out of memory");
    return decoded;
}

struct PngEncode {
    const Image* image = nullptr;
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows;
};

void pngWrite(png_structp png, png_bytep data, size_t length)
{
    auto* encode = static_cast<PngEncode*>(png_get_io_ptr(png));
    encode->out.insert(encode->out.end(), data, data + length);
}

void pngFlush(png_structp) { }

void pngEncodeError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

bool runPngEncode(png_structp png, png_infop info, PngEncode& encode)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const Image& image = *encode.image;
    png_set_write_fn(png, &encode, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.getWidth()),
        static_cast<png_uint_32>(image.getHeight()), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t rowBytes = static_cast<size_t>(image.getWidth()) * 4;
    encode.rows.resize(static_cast<size_t>(image.getHeight()));
    for (size_t y = 0; y < encode.rows.size(); ++y)
        encode.rows[y] = const_cast<png_bytep>(image.getData().data() + rowBytes * y);
    png_write_image(png, encode.rows.data());
    png_write_end(png, nullptr);
    return true;
}

// The size stands in the header chunk that must come first: refused from there with a
// plain message, before the library allocates anything for the pixels.
bool pngRefusedBeforeDecode(const uint8_t* data, size_t size, const std::string& source)
{
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false; // the library says what is wrong
    const uint32_t width = readBigEndian(data + 16), height = readBigEndian(data + 20);
    if (width > 0 && height > 0 && tooManyPixels(width, height)) {
        logger_log(3, "Image: '%s' is %ux%u, larger than allowed", source.c_str(), width, height);
        return true;
    }
    if (pngPixelDataTooShort(data, size)) {
        logger_log(3, "Image: cannot read the PNG '%s': too little pixel data for %ux%u", source.c_str(),
            width, height);
        return true;
    }
    return false;
}

// The library reads and checks the signature and the header chunk, nothing further.
bool runPngHeaderRead(png_structp png, png_infop info, PngDecode& decode)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    readPngInfo(png, info, decode);
    return true;
}

} // namespace

bool Image::readSize(const uint8_t* data, size_t size, const std::string& source, int& width, int& height)
{
    width = height = 0;
    if (!data || size == 0) {
        logger_log(3, "Image: '%s' is empty", source.c_str());
        return false;
    }
    int w = 0, h = 0;
    if (isPng(data, size)) {
        if (pngRefusedBeforeDecode(data, size, source))
            return false;
        PngDecode decode;
        if (!withPngRead(data, size, decode, runPngHeaderRead)) {
            logger_log(3, "Image: cannot read the PNG '%s': %s", source.c_str(), decode.error);
            return false;
        }
        w = static_cast<int>(decode.width);
        h = static_cast<int>(decode.height);
    } else if (isWebp(data, size)) {
        if (!WebPGetInfo(data, size, &w, &h) || w <= 0 || h <= 0) {
            logger_log(3, "Image: cannot read the WebP '%s'", source.c_str());
            return false;
        }
        if (tooManyPixels(static_cast<uint64_t>(w), static_cast<uint64_t>(h))) {
            logger_log(3, "Image: '%s' is %dx%d, larger than allowed", source.c_str(), w, h);
            return false;
        }
    } else {
        logger_log(3, "Image: '%s' is neither PNG nor WebP", source.c_str());
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool Image::readFileSize(const std::string& path, int& width, int& height)
{
    std::optional<std::vector<char>> bytes = t2d::utils::readBinaryFile(path);
    if (!bytes) {
        logger_log(3, "Image: cannot read '%s'", path.c_str());
        width = height = 0;
        return false;
    }
    return readSize(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path, width, height);
}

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
    // Whatever the header shows to be wrong is refused before any memory is set aside.
    int w = 0, h = 0;
    if (!readSize(data, size, source, w, h))
        return false;
    if (isPng(data, size)) {
        PngDecode decode;
        if (!withPngRead(data, size, decode, runPngDecode)) {
            logger_log(3, "Image: cannot read the PNG '%s': %s", source.c_str(), decode.error);
            return false;
        }
        w = static_cast<int>(decode.width);
        h = static_cast<int>(decode.height);
        rgba_ = std::move(decode.rgba);
    } else {
        // The library's own buffer is touched only as the stream decodes: a few bytes
        // claiming a large image fail before any memory is filled for it.
        int decodedWidth = 0, decodedHeight = 0;
        uint8_t* pixels = WebPDecodeRGBA(data, size, &decodedWidth, &decodedHeight);
        if (!pixels || decodedWidth != w || decodedHeight != h) {
            WebPFree(pixels);
            logger_log(3, "Image: cannot decode the WebP '%s'", source.c_str());
            return false;
        }
        rgba_.reserve(static_cast<size_t>(w) * h * 4);
        adviseHugePages(rgba_.data(), rgba_.capacity());
        rgba_.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
        WebPFree(pixels);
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
    if (isEmpty())
        return {};
    PngEncode encode;
    encode.image = this;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngEncodeError, pngWarning);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    const bool encoded = info && runPngEncode(png, info, encode);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!encoded)
        return {};
    return std::move(encode.out);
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
