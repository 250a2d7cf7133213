#include "engine/TextureCache.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

using namespace engine;
using testsupport::TempDir;

namespace
{

// 3 x 2 pixels: red, green, blue over white, black, half-transparent grey.
Image sampleImage()
{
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
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(
        image.getData().data(), image.getWidth(), image.getHeight(), image.getWidth() * 4, &out);
    ASSERT_GT(size, 0u);
    writeBytes(path, std::vector<uint8_t>(out, out + size));
    WebPFree(out);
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
    files.setSearchPaths({ "art/sd/" });
    TextureCache cache(files);

    struct Case {
        const char* name;
        unsigned bitsPerPixel;
    };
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
    EXPECT_NE(info.find("\"" + full + "\" rc=1 3 x 2 @ 32 bpp => 0 KB\n"), std::string::npos) << info;
}

TEST(TextureCache, KeepsTexturesInUseAndRefusesWhatDoesNotDecode)
{
    TempDir dir;
    writeBytes(dir.path() / "a.png", sampleImage().encodePNG());
    writeBytes(dir.path() / "b.png", sampleImage().encodePNG());
    testsupport::writeFile(dir.path() / "broken.png", "\x89PNG\r\n\x1a\nnot really");
    testsupport::writeFile(dir.path() / "text.png", "hello");
    FileUtils files(dir.str());
    TextureCache cache(files);

    RefPtr<Sprite> sprite = Sprite::create(cache, "a.png");
    ASSERT_TRUE(sprite);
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

TEST(Image, RefusesHugeHeadersAndInflatesOnlyWholeStreams)
{
    // A PNG header claiming 17000 x 2 pixels is refused before decoding.
    std::vector<uint8_t> png = sampleImage().encodePNG();
    ASSERT_GT(png.size(), 24u);
    png[16] = 0x00, png[17] = 0x00, png[18] = 0x42, png[19] = 0x68;
    testsupport::LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithImageData(png.data(), png.size(), "huge"));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_TRUE(log.contains("larger than allowed"));

    // The zlib stream of "abc", whole and cut short.
    const std::vector<uint8_t> stream = { 0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00, 0x02, 0x4D, 0x01, 0x27 };
    std::vector<uint8_t> out;
    ASSERT_TRUE(inflateData(stream.data(), stream.size(), out, 100));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abc");
    EXPECT_FALSE(inflateData(stream.data(), stream.size() - 4, out, 100));
    EXPECT_FALSE(inflateData(stream.data(), stream.size(), out, 2)) << "over the limit";
}
