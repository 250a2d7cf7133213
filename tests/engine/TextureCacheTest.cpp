/*
 * Builds image files in memory, some whole and some with headers that claim more than their data
 * holds, and checks how TextureCache and Image load or refuse them. The chunk helpers exist
 * because an encoder would not write such mismatched files. The cache tests go through files in a
 * temporary folder and cover lookup, nominal formats, lifetime and the mode that reads sizes
 * without pixels. The Image tests pass bytes straight to the decoder and use the captured log to
 * tell a refusal made from the header or chunk sizes from a failure while decoding.
 */
#include "engine/TextureCache.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <webp/encode.h>
#include <zlib.h>

using namespace engine;
using testsupport::TempDir;

namespace
{

// Counts the lines instead of asking whether the text occurs, so a test can require that two loads
// each logged their refusal.
size_t countLines(const testsupport::LogCapture& log, const std::string& text)
{
    const std::vector<std::string> lines = log.lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
        [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// 3 x 2 pixels: red, green, blue over white, black, half-transparent grey.
Image sampleImage()
{
    // RGBA bytes row by row, so the grey at the end is pixel (2, 1), which the tests read back as
    // 0x80808080.
    return Image(3, 2,
        { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128,
            128 });
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    testsupport::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

void writeWebp(const std::filesystem::path& path, const Image& image)
{
    // The encoder allocates the output and returns its size, or 0 on failure. The buffer belongs
    // to the caller and must go back through WebPFree. The stride is in bytes, hence the width
    // times 4.
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(
        image.getData().data(), image.getWidth(), image.getHeight(), image.getWidth() * 4, &out);
    ASSERT_GT(size, 0u);
    writeBytes(path, std::vector<uint8_t>(out, out + size));
    WebPFree(out);
}

// Appends one PNG chunk: length, four type letters, body, checksum. That is 12 bytes around the
// body, so an IHDR with its 13 bytes takes 25.
void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    // PNG stores its integers with the most significant byte first.
    const auto bigEndian = [&out](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    };
    bigEndian(static_cast<uint32_t>(body.size()));
    // Taken after the length is written, because the checksum covers the type and the body but not
    // the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    bigEndian(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Bytes as zlib packs them at its best.
std::vector<uint8_t> packed(const std::vector<uint8_t>& bytes)
{
    // compressBound gives the worst-case size. compress2 then replaces size with the number of
    // bytes it wrote, and the vector is cut to that.
    std::vector<uint8_t> out(compressBound(bytes.size()));
    uLongf size = out.size();
    compress2(out.data(), &size, bytes.data(), bytes.size(), 9);
    out.resize(size);
    return out;
}

// A non-interlaced PNG of the given header whose pixel data is `data`, spread over
// `parts` IDAT chunks.
std::vector<uint8_t> pngWithData(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType,
    const std::vector<uint8_t>& data, size_t parts = 1)
{
    std::vector<uint8_t> out = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::vector<uint8_t> header;
    for (uint32_t v : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<uint8_t>(v >> shift));
    // The three zeros are the compression, filter and interlace methods; an interlace method of 0
    // means the rows are stored in plain order.
    header.insert(header.end(), { bitDepth, colorType, 0, 0, 0 });
    appendChunk(out, "IHDR", header);
    // Rounded up so that no more than the wanted number of chunks comes out: 10 bytes in 3 parts
    // give chunks of 4, 4 and 2. parts must not be 0. Empty data writes no IDAT at all.
    const size_t part = (data.size() + parts - 1) / parts;
    for (size_t start = 0; start < data.size(); start += part)
        appendChunk(out, "IDAT",
            std::vector<uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(start),
                data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), start + part))));
    appendChunk(out, "IEND", {});
    return out;
}

// A PNG whose header claims the size but whose data holds a single row's worth of zeros.
std::vector<uint8_t> pngHeaderOnly(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType)
{
    // The stream itself is whole and inflates to 16 bytes, whatever size the header states, so a
    // refusal comes from the mismatch and not from damaged data.
    return pngWithData(width, height, bitDepth, colorType, packed(std::vector<uint8_t>(16, 0)));
}

// A lossless WebP header claiming the size, with no image data behind it.
std::vector<uint8_t> webpLosslessHeaderOnly(uint32_t width, uint32_t height)
{
    // Each side is stored less one in 14 bits, width lowest. 16384 becomes 16383, which fills its
    // 14 bits, so it is the largest side this header can state; a side of 0 would wrap.
    const uint32_t bits = (width - 1) | ((height - 1) << 14);
    // The signature byte comes first, then the size bits with the lowest byte first. With three
    // zero bytes behind them the body is 8 bytes long, an even length that needs no RIFF padding.
    std::vector<uint8_t> chunk = { 0x2F, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
        static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24), 0, 0, 0 };
    std::vector<uint8_t> out = { 'R', 'I', 'F', 'F' };
    // Counts what follows the size field: 4 for WEBP, 8 for the chunk's tag and length, 8 for its
    // body, 20 in all.
    const uint32_t riffSize = static_cast<uint32_t>(4 + 8 + chunk.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(riffSize >> shift));
    out.insert(out.end(), { 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L' });
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(chunk.size() >> shift));
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

} // namespace

TEST(TextureCache, LoadsPngAndWebpThroughTheSearchPathsWithPixelsAndFormats)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "art" / "sd");
    writeBytes(dir.path() / "art/sd/units-5551.png", sampleImage().encodePNG());
    writeWebp(dir.path() / "art/sd/background.webp", sampleImage());
    writeBytes(dir.path() / "art/sd/icons-4444.png", sampleImage().encodePNG());
    FileUtils files(dir.str());
    // Lets the bare names below resolve to the files in art/sd.
    files.setSearchPaths({ "art/sd/" });
    TextureCache cache(files);

    struct Case {
        const char* name;
        unsigned bitsPerPixel;
    };
    // The three files hold the same picture, so the bit depth must come from the name: the -5551
    // and -4444 endings give 16, a plain name 32. The decoded pixels are not reduced to match, as
    // the grey reads back as 0x80 in every case.
    for (const Case& c :
        { Case { "units-5551.png", 16 }, Case { "background.webp", 32 }, Case { "icons-4444.png", 16 } }) {
        Texture2D* texture = cache.addImage(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->getPixelsWide(), 3) << c.name;
        EXPECT_EQ(texture->getPixelsHigh(), 2) << c.name;
        EXPECT_EQ(texture->getBitsPerPixel(), c.bitsPerPixel) << c.name;
        EXPECT_EQ(texture->getImage().getPixel(2, 1), 0x80808080u) << c.name;
        EXPECT_EQ(texture->getImage().getPixel(0, 0), 0xFF0000FFu) << c.name;
        EXPECT_EQ(cache.addImage(c.name), texture) << "cached once";
    }
    EXPECT_EQ(cache.getTextureCount(), 3u);

    // One line per texture: the quoted path first, the size in KB last.
    const std::string info = cache.getCachedTextureInfo();
    const std::string full = files.fullPathForFilename("background.webp");
    // rc=1 shows that the cache's own reference is the one there is. 3 x 2 pixels at 32 bits are
    // 24 bytes, which prints as 0 KB.
    EXPECT_NE(info.find("\"" + full + "\" rc=1 3 x 2 @ 32 bpp => 0 KB\n"), std::string::npos) << info;
}

TEST(TextureCache, KeepsTexturesInUseAndRefusesWhatDoesNotDecode)
{
    TempDir dir;
    writeBytes(dir.path() / "a.png", sampleImage().encodePNG());
    writeBytes(dir.path() / "b.png", sampleImage().encodePNG());
    // The PNG signature is right and the rest is not, so this gets as far as the PNG reader.
    // text.png has the extension without the signature and is refused earlier: the bytes decide
    // the type, not the name.
    testsupport::writeFile(dir.path() / "broken.png", "\x89PNG\r\n\x1a\nnot really");
    testsupport::writeFile(dir.path() / "text.png", "hello");
    FileUtils files(dir.str());
    TextureCache cache(files);

    RefPtr<Sprite> sprite = Sprite::create(cache, "a.png");
    ASSERT_TRUE(sprite);
    // A plain pointer holds no reference, so it does not keep b.png from the purge. The sprite's
    // reference does keep a.png.
    Texture2D* unused = cache.addImage("b.png");
    ASSERT_NE(unused, nullptr);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_NE(cache.getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("b.png"), nullptr);

    // Removed from the cache, the texture lives on in the sprite.
    cache.removeTextureForKey("a.png");
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 3);

    testsupport::LogCapture log;
    for (const char* name : { "broken.png", "text.png", "missing.png" })
        EXPECT_EQ(cache.addImage(name), nullptr) << name;
    EXPECT_TRUE(log.contains("cannot read the PNG")) << "broken";
    EXPECT_TRUE(log.contains("neither PNG nor WebP")) << "text";
    EXPECT_TRUE(log.contains("cannot find 'missing.png'"));
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST(TextureCache, WithoutDecodingReadsTheSizesAndRefusesWhatTheHeadersRefuse)
{
    TempDir dir;
    writeBytes(dir.path() / "units-5551.png", sampleImage().encodePNG());
    writeWebp(dir.path() / "background.webp", sampleImage());
    // No format ending in the name, and a width unlike the sample's, so the size check on wide.png
    // further down cannot pass on another texture's size.
    writeBytes(dir.path() / "wide.png", Image(5, 1, std::vector<uint8_t>(20, 7)).encodePNG());
    testsupport::writeFile(dir.path() / "broken.png", "\x89PNG\r\n\x1a\nnot really");
    testsupport::writeFile(dir.path() / "text.png", "hello");
    writeBytes(dir.path() / "huge.png", pngHeaderOnly(17000, 2, 8, 6));
    // The size is allowed, but 1024 x 1024 RGBA needs 4 MiB of pixels and the data inflates to 16
    // bytes. The size-only cache must notice this without decoding.
    writeBytes(dir.path() / "short.png", pngHeaderOnly(1024, 1024, 8, 6));
    writeBytes(dir.path() / "huge.webp", webpLosslessHeaderOnly(16384, 16384));
    FileUtils files(dir.str());
    TextureCache decoding(files);
    // Both caches read the same files, so any difference between them comes from the decoding
    // switch.
    TextureCache sizesOnly(files);
    sizesOnly.setDecodePixels(false);
    ASSERT_TRUE(decoding.isDecodingPixels());
    ASSERT_FALSE(sizesOnly.isDecodingPixels());

    struct Case {
        const char* name;
        const char* logged; // the refusal's words; none when it loads
    };
    for (const Case& c : {
             Case { "units-5551.png", nullptr },
             Case { "background.webp", nullptr },
             Case { "wide.png", nullptr },
             Case { "broken.png", "cannot read the PNG" },
             Case { "text.png", "neither PNG nor WebP" },
             Case { "huge.png", "larger than allowed" },
             Case { "short.png", "too little pixel data" },
             Case { "huge.webp", "larger than allowed" },
             Case { "missing.png", "cannot find 'missing.png'" },
         }) {
        // A fresh capture for each case, so the count of two below covers just this file's two
        // loads.
        testsupport::LogCapture log;
        Texture2D* decoded = decoding.addImage(c.name);
        Texture2D* sized = sizesOnly.addImage(c.name);
        if (c.logged) {
            EXPECT_EQ(decoded, nullptr) << c.name;
            EXPECT_EQ(sized, nullptr) << c.name;
            // One line from each cache: skipping the pixels must not let through a file that
            // decoding would refuse, nor change the reason logged.
            EXPECT_EQ(countLines(log, c.logged), 2u) << c.name << " refused alike by both";
            continue;
        }
        ASSERT_NE(decoded, nullptr) << c.name;
        ASSERT_NE(sized, nullptr) << c.name;
        EXPECT_EQ(sized->getPixelsWide(), decoded->getPixelsWide()) << c.name;
        EXPECT_EQ(sized->getPixelsHigh(), decoded->getPixelsHigh()) << c.name;
        EXPECT_EQ(sized->getBitsPerPixel(), decoded->getBitsPerPixel()) << c.name;
        EXPECT_EQ(sized->getPath(), decoded->getPath()) << c.name;
        EXPECT_FALSE(decoded->getImage().isEmpty()) << c.name;
        // Having no pixels is the one difference expected; size, bit depth and path agree with the
        // decoded texture.
        EXPECT_TRUE(sized->getImage().isEmpty()) << c.name;
        EXPECT_EQ(sizesOnly.addImage(c.name), sized) << "cached once";
    }
    ASSERT_NE(sizesOnly.getTextureForKey("wide.png"), nullptr);
    EXPECT_EQ(sizesOnly.getTextureForKey("wide.png")->getPixelsWide(), 5);
    // Pixels made in memory are kept either way.
    Texture2D* made = sizesOnly.addImage(sampleImage(), "made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getImage().getPixel(0, 0), 0xFF0000FFu);
    // The memory report counts the nominal sizes alike.
    EXPECT_EQ(
        sizesOnly.getCachedTextureInfo().substr(sizesOnly.getCachedTextureInfo().rfind("TextureCache:")),
        "TextureCache: 4 textures, for 0 KB (0.00 MB)\n");
}

TEST(Image, RefusesHugeHeadersAndInflatesOnlyWholeStreams)
{
    // Hostile headers of a few dozen bytes that ask for gigabytes, refused before decoding:
    // a side over the limit, more pixels than the limit with sides below it, and both.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // 17000 x 2 is a mere 34,000 pixels but has too long a side. 8192 x 8192 has twice the pixels
    // of 8192 x 4096, the largest size allowed, and 8193 x 4096 is just one column over it.
    const Case cases[] = {
        { "17000 x 2 PNG", pngHeaderOnly(17000, 2, 8, 6) },
        { "8192 x 8192 PNG", pngHeaderOnly(8192, 8192, 8, 6) },
        { "16384 x 16384 16-bit PNG", pngHeaderOnly(16384, 16384, 16, 6) },
        { "16384 x 16384 lossless WebP", webpLosslessHeaderOnly(16384, 16384) },
        { "8193 x 4096 lossless WebP", webpLosslessHeaderOnly(8193, 4096) },
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size(), "huge")) << c.name;
        EXPECT_TRUE(image.isEmpty());
        EXPECT_TRUE(log.contains("larger than allowed")) << c.name;
        // Starting from -1 shows that a refusal writes 0 to the width and does not leave the
        // caller's value standing.
        int width = -1, height = -1;
        EXPECT_FALSE(Image::readSize(c.bytes.data(), c.bytes.size(), "huge", width, height)) << c.name;
        EXPECT_EQ(width, 0) << c.name;
        // One line from initWithImageData and one from readSize, so the two apply the same limit.
        EXPECT_EQ(countLines(log, "larger than allowed"), 2u) << c.name;
    }
    // The largest allowed size passes the header check and fails only for want of pixels.
    const std::vector<uint8_t> largest = pngHeaderOnly(8192, 4096, 8, 6);
    testsupport::LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithImageData(largest.data(), largest.size(), "largest"));
    EXPECT_FALSE(log.contains("larger than allowed"));
    EXPECT_TRUE(log.contains("cannot read the PNG 'largest'"));

    // The zlib stream of "abc", whole and cut short.
    const std::vector<uint8_t> stream = { 0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00, 0x02, 0x4D, 0x01, 0x27 };
    std::vector<uint8_t> out;
    ASSERT_TRUE(inflateData(stream.data(), stream.size(), out, 100));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abc");
    // The last four bytes are zlib's checksum. The compressed data for all three letters is still
    // there, yet a stream without its ending must be refused.
    EXPECT_FALSE(inflateData(stream.data(), stream.size() - 4, out, 100));
    // The output needs 3 bytes and the limit is 2.
    EXPECT_FALSE(inflateData(stream.data(), stream.size(), out, 2)) << "over the limit";
}

TEST(Image, RefusesPngDataTooShortForItsSizeBeforeMakingRoomForThePixels)
{
    // 1024 x 1024 transparent black: every row a filter byte and 4096 zeros, packed as
    // tightly as zlib packs (about a thousand to one, close to what deflate can reach).
    const std::vector<uint8_t> zeros = packed(std::vector<uint8_t>(1024 * (1 + 1024 * 4), 0));
    const std::vector<uint8_t> halfOfZeros(
        zeros.begin(), zeros.begin() + static_cast<std::ptrdiff_t>(zeros.size() / 2));
    // The IDAT chunk claims 1 MiB, though only its first 11 bytes are there.
    std::vector<uint8_t> overclaimed = pngHeaderOnly(1024, 1024, 8, 6);
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes, and the IDAT length and type
    // another 8. Cutting 11 bytes later also drops the IEND chunk.
    overclaimed.resize(33 + 8 + 11);
    // This is the second byte of the big-endian IDAT length, where 0x10 stands for 0x100000, or 1
    // MiB. A check that believed the stated length would count data that is not in the file.
    overclaimed[33 + 1] = 0x10;
    // The largest size, with bytes enough to pass the check but a stream of only 16 rows.
    std::vector<uint8_t> sixteenRows = packed(std::vector<uint8_t>(16 * (1 + 8192 * 4), 0));
    // 8192 x 4096 x 4 / 1000 is 134,217 bytes, about what the full picture would need at a
    // thousand to one. The padding after the end of the stream meets the size check, so the
    // shortage shows up in decoding.
    sixteenRows.resize(8192u * 4096u * 4u / 1000u, 0x55);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool decodes;
        bool tooLittleData; // refused from the chunk sizes, before decoding
    };
    // Split over three chunks, the packed zeros pass only if the chunk sizes are added up, since
    // half of them is already too little. The one-bit picture needs 4096 rows of 1 + 1024 bytes,
    // so the check must also follow the bit depth.
    const Case cases[] = {
        { "tightly packed zeros", pngWithData(1024, 1024, 8, 6, zeros), true, false },
        { "tightly packed zeros in three chunks", pngWithData(1024, 1024, 8, 6, zeros, 3), true, false },
        { "half of the packed zeros", pngWithData(1024, 1024, 8, 6, halfOfZeros), false, true },
        { "1024 x 1024 with one row", pngHeaderOnly(1024, 1024, 8, 6), false, true },
        { "8192 x 4096 with one row", pngHeaderOnly(8192, 4096, 8, 6), false, true },
        { "8192 x 4096 one-bit grey with one row", pngHeaderOnly(8192, 4096, 1, 0), false, true },
        { "a chunk claiming more than the file holds", overclaimed, false, true },
        { "8192 x 4096 with 16 rows and filler", pngWithData(8192, 4096, 8, 6, sixteenRows), false, false },
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Image image;
        ASSERT_EQ(image.initWithImageData(c.bytes.data(), c.bytes.size(), c.name), c.decodes) << c.name;
        // Separates the early refusal from a failure in the decoder: the case with filler fails
        // without this message.
        EXPECT_EQ(log.contains("too little pixel data"), c.tooLittleData) << c.name;
        if (!c.decodes) {
            EXPECT_TRUE(image.isEmpty()) << c.name;
            // Both kinds of failure report the image by the name passed in.
            EXPECT_TRUE(log.contains(std::string("cannot read the PNG '") + c.name + "'")) << c.name;
            continue;
        }
        EXPECT_EQ(image.getWidth(), 1024) << c.name;
        EXPECT_EQ(image.getHeight(), 1024) << c.name;
        ASSERT_EQ(image.getData().size(), 1024u * 1024u * 4u) << c.name;
        // The count equals the buffer's size, so the alpha bytes are zero too and no row was left
        // unfilled with other values.
        EXPECT_EQ(std::count(image.getData().begin(), image.getData().end(), 0), 1024 * 1024 * 4) << c.name;
    }
}
