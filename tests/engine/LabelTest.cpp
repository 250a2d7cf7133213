#include "engine/Label.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{

struct Fonts {
    FileUtils files { testsupport::binaryDir().string() };
    FontCache fonts { files };
};

// Columns of the image that hold any visible pixel.
std::pair<int, int> inkColumns(const Image& image)
{
    int first = image.getWidth(), last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if ((image.getPixel(x, y) & 0xFF) != 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return { first, last };
}

} // namespace

TEST(Label, MeasuresLinesAndReportsAMissingFont)
{
    Fonts f;
    RefPtr<Label> label = Label::createWithTTF(f.fonts, "Tank", "fonts/DejaVuSans.ttf", 16);
    ASSERT_TRUE(label) << "the build copies the fonts beside the executable";
    const int height = label->getLineHeight();
    EXPECT_GE(height, 16);
    EXPECT_LE(height, 24);
    const int width = label->getLineWidths()[0];
    EXPECT_GT(width, 20);
    EXPECT_EQ(label->getContentSize(), Size(float(width), float(height)));

    // Longer text is wider; two lines are twice as high and as wide as the widest.
    label->setString("Tank\nTanks");
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_GT(label->getLineWidths()[1], width);
    EXPECT_EQ(label->getContentSize(), Size(float(label->getLineWidths()[1]), float(2 * height)));
    // An outline adds a pixel on every side.
    label->enableOutline(Color4B(0, 0, 0, 255), 1);
    EXPECT_EQ(label->getContentSize(), Size(float(label->getLineWidths()[1] + 2), float(2 * height + 2)));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size::ZERO);

    testsupport::LogCapture log;
    EXPECT_FALSE(Label::createWithTTF(f.fonts, "x", "fonts/NoSuchFont.ttf", 16));
    EXPECT_TRUE(log.contains("cannot load the font 'fonts/NoSuchFont.ttf'"));
    EXPECT_FALSE(Label::createWithTTF(f.fonts, "x", "fonts/DejaVuSans.ttf", 0));
    // A file that is not a font, found through the search paths.
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "fake.ttf", "not a font");
    f.files.addSearchPath(dir.str());
    EXPECT_FALSE(Label::createWithTTF(f.fonts, "x", "fake.ttf", 16));
    EXPECT_TRUE(log.contains("is not a font"));
    // A path outside the search paths is not read at all.
    EXPECT_FALSE(Label::createWithTTF(f.fonts, "x", "/dev/zero", 16));
    EXPECT_TRUE(log.contains("FileUtils: refused '/dev/zero'"));
}

TEST(Label, AlignsInAFixedWidthAndOutlinesInItsColour)
{
    Fonts f;
    struct Case {
        TextHAlignment alignment;
        int minFirst, maxFirst, minLast, maxLast;
    };
    for (const Case& c :
        { Case { TextHAlignment::LEFT, 0, 3, 0, 60 }, Case { TextHAlignment::RIGHT, 40, 100, 96, 99 },
            Case { TextHAlignment::CENTER, 30, 50, 50, 70 } }) {
        RefPtr<Label> label
            = Label::createWithTTF(f.fonts, "88", "fonts/DejaVuSans.ttf", 14, Size(100, 0), c.alignment);
        ASSERT_TRUE(label);
        label->enableOutline(Color4B(0, 0, 0, 255), 1);
        EXPECT_EQ(label->getContentSize().width, 100.0f);
        const auto [first, last] = inkColumns(label->getTextImage());
        EXPECT_GE(first, c.minFirst) << int(c.alignment);
        EXPECT_LE(first, c.maxFirst) << int(c.alignment);
        EXPECT_GE(last, c.minLast) << int(c.alignment);
        EXPECT_LE(last, c.maxLast) << int(c.alignment);
    }

    // White glyphs in a black outline: the outline reaches a pixel beyond the glyph on
    // both sides.
    RefPtr<Label> label = Label::createWithTTF(f.fonts, "I", "fonts/DejaVuSans.ttf", 20);
    label->enableOutline(Color4B(0, 0, 0, 255), 1);
    const Image& image = label->getTextImage();
    int firstWhite = image.getWidth(), lastWhite = -1, firstBlack = image.getWidth(), lastBlack = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const uint32_t p = image.getPixel(x, y);
            if (p == 0xFFFFFFFFu) {
                firstWhite = std::min(firstWhite, x);
                lastWhite = std::max(lastWhite, x);
            }
            if (p == 0x000000FFu) {
                firstBlack = std::min(firstBlack, x);
                lastBlack = std::max(lastBlack, x);
            }
        }
    ASSERT_GE(lastWhite, 0);
    ASSERT_GE(lastBlack, 0);
    EXPECT_EQ(firstBlack, firstWhite - 1);
    EXPECT_EQ(lastBlack, lastWhite + 1);
}
