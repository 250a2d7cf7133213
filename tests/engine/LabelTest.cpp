/*
 * Checks text labels by their measured sizes and by the pixels of the image they render. Sizes are
 * compared with line widths and line height, alignment and outline are read from the columns where
 * visible pixels lie, and wrapping is compared with a second, simpler wrap written in the test.
 * Labels draw on a font cache, which in turn finds its files through the file lookup, so a font
 * that is missing, refused or not a font gives a null label and a log message.
 */
#include "engine/Label.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{

// The cache is built from files, and members are initialised in the order they are declared, so
// files has to stay first.
struct Fonts {
    FileUtils files { testsupport::binaryDir().string() };
    FontCache fonts { files };
};

// Columns of the image that hold any visible pixel.
std::pair<int, int> inkColumns(const Image& image)
{
    // The start values lie outside the image on purpose: with no visible pixel the result is the
    // width and -1, so first is greater than last. The low byte of a pixel is its alpha.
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
    // For a single line without an outline, the content size is just that line's width and the
    // line height.
    EXPECT_EQ(label->getContentSize(), Size(float(width), float(height)));

    // Longer text is wider; two lines are twice as high and as wide as the widest.
    label->setString("Tank\nTanks");
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_GT(label->getLineWidths()[1], width);
    EXPECT_EQ(label->getContentSize(), Size(float(label->getLineWidths()[1]), float(2 * height)));
    // An outline adds a pixel on every side.
    label->enableOutline(Color4B(0, 0, 0, 255), 1);
    // The outline is added once around the whole block, not per line: the height is 2 * height +
    // 2, not 2 * (height + 2).
    EXPECT_EQ(label->getContentSize(), Size(float(label->getLineWidths()[1] + 2), float(2 * height + 2)));
    // An empty string has zero size even though the outline is still switched on.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size::ZERO);

    testsupport::LogCapture log;
    EXPECT_FALSE(Label::createWithTTF(f.fonts, "x", "fonts/NoSuchFont.ttf", 16));
    EXPECT_TRUE(log.contains("cannot load the font 'fonts/NoSuchFont.ttf'"));
    // A font size of zero is refused in the same way as a missing file, with a null label.
    EXPECT_FALSE(Label::createWithTTF(f.fonts, "x", "fonts/DejaVuSans.ttf", 0));
    // A file that is not a font, found through the search paths.
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "fake.ttf", "not a font");
    // The path is added after the cache was built on f.files, and the cache must still find the
    // new file through it.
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
        // The bounds are inclusive columns of an image 100 wide, so the last possible column is
        // 99.
        int minFirst, maxFirst, minLast, maxLast;
    };
    // Left-aligned ink must start within columns 0 to 3, right-aligned ink must end within 96 to
    // 99, and centred ink must lie on both sides of column 50.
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
    // First and last start outside the image, so the first match replaces both.
    int firstWhite = image.getWidth(), lastWhite = -1, firstBlack = image.getWidth(), lastBlack = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const uint32_t p = image.getPixel(x, y);
            // Only fully opaque white counts; blended edge pixels match neither colour and do not
            // blur the borders.
            if (p == 0xFFFFFFFFu) {
                firstWhite = std::min(firstWhite, x);
                lastWhite = std::max(lastWhite, x);
            }
            // Opaque black has an alpha of 0xFF, which keeps it apart from the empty background.
            if (p == 0x000000FFu) {
                firstBlack = std::min(firstBlack, x);
                lastBlack = std::max(lastBlack, x);
            }
        }
    // Both colours must have been seen, or the comparisons below would work on the start values.
    ASSERT_GE(lastWhite, 0);
    ASSERT_GE(lastBlack, 0);
    EXPECT_EQ(firstBlack, firstWhite - 1);
    EXPECT_EQ(lastBlack, lastWhite + 1);
}

// Wrapping measures each line as it grows; the lines must be the ones a greedy wrap gets by
// measuring every candidate line whole (kerning across the joins included), also for
// words cut because they are wider than the line and for runs of spaces.
TEST(Label, WrapsAsMeasuringEachCandidateLineWhole)
{
    Fonts f;
    const std::string font = "fonts/DejaVuSans.ttf";
    const int pixels = 15;
    // The expected widths are measured by font name through the cache, so the font has to be
    // loaded before the first measurement.
    ASSERT_FALSE(f.fonts.loadFont(font).empty());
    // The greedy wrap of one paragraph, each candidate measured from its start.
    const auto expectedWidths = [&](const std::u32string& paragraph, int width) {
        // A line exactly as wide as the limit still fits.
        const auto fits
            = [&](const std::u32string& line) { return f.fonts.measureLine(font, pixels, line) <= width; };
        std::vector<std::u32string> lines;
        std::u32string line;
        size_t i = 0;
        while (i < paragraph.size()) {
            size_t end = paragraph.find(U' ', i);
            if (end == std::u32string::npos)
                end = paragraph.size();
            const std::u32string word = paragraph.substr(i, end - i);
            // Words are joined with one space however many separate them. Leading spaces yield an
            // empty first word, which leaves the line empty, so they vanish.
            const std::u32string candidate = line.empty() ? word : line + U' ' + word;
            if (fits(candidate))
                line = candidate;
            else {
                if (!line.empty())
                    lines.push_back(line);
                std::u32string rest = word;
                // A word wider than the line is cut into the longest pieces that fit. n starts at
                // 1, so each round removes at least one character and the loop ends even when a
                // single character is too wide.
                while (!rest.empty() && !fits(rest)) {
                    size_t n = 1;
                    while (n < rest.size() && fits(rest.substr(0, n + 1)))
                        ++n;
                    lines.push_back(rest.substr(0, n));
                    rest.erase(0, n);
                }
                // The remainder opens the next line, and following words may still join it. It is
                // empty when even the last character was too wide on its own.
                line = rest;
            }
            i = end;
            while (i < paragraph.size() && paragraph[i] == U' ')
                ++i;
        }
        // The last line is added even when it is empty, so such a cut ends with a line of width 0.
        lines.push_back(line);
        std::vector<int> widths;
        for (const std::u32string& l : lines)
            widths.push_back(f.fonts.measureLine(font, pixels, l));
        return widths;
    };
    struct Case {
        const char* text;
        int width;
    };
    // The texts cover plain words, pairs such as AV and To that kern, an overlong word, runs of
    // spaces, accented letters, and a width meant to force cuts within a word.
    for (const Case& c :
        { Case { "a unit moves across open ground and fires at the nearest enemy in range", 120 },
            Case { "AV To Ty WA LT Yo We Va AT", 60 }, Case { "Supercalifragilistic word", 50 },
            Case { "  two   spaces  between   words ", 70 }, Case { "Wide\u00e9\u00e8 glyphs \u00fc", 40 },
            Case { "Mmmmmmmmmmmmmmmmmmmm", 9 } }) {
        RefPtr<Label> label = Label::createWithTTF(f.fonts, c.text, font, static_cast<float>(pixels));
        ASSERT_TRUE(label);
        label->setLineWrap(true);
        label->setDimensions(static_cast<float>(c.width), 0);
        // Decoding first makes an accented letter one character, so a cut cannot fall inside its
        // bytes.
        const std::vector<int> expected = expectedWidths(FontCache::decodeUtf8(c.text), c.width);
        // A text that fitted on one line would not exercise the wrap at all.
        EXPECT_GT(expected.size(), 1u) << c.text;
        EXPECT_EQ(label->getLineWidths(), expected) << c.text << " in " << c.width;
    }
}
