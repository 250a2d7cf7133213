// Fonts come with mods as files the font library parses: any bytes as a font must load as a face
// that measures and draws a line, or be refused with a log line, never crash or write outside the
// coverage map. Each input is the font file of a scratch folder.
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "fuzz/FuzzTarget.h"
#include "t2d/utils/Files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{

struct ScratchFont {
    fuzzsupport::ScratchFolder folder { "fontfile" };
    std::string file = folder.root() + "font.ttf";
};

} // namespace

TESSEL_FUZZ_TARGET(FontFile)
{
    fuzzsupport::QuietLog quiet;
    static ScratchFont scratch;
    if (!t2d::utils::writeFileAtomically(scratch.file, data, size))
        return 0;
    engine::FileUtils files(scratch.folder.root());
    engine::FontCache fonts(files);
    const std::string font = fonts.loadFont(scratch.file);
    if (font.empty())
        return 0;
    const std::u32string line = engine::FontCache::decodeUtf8("Hill 112, Wg\xc3\xa4rde");
    for (int pixels : { 1, 12, 40 }) {
        engine::FontCache::LineMetrics metrics;
        fonts.getLineMetrics(font, pixels, metrics);
        fonts.measureLine(font, pixels, line);
        constexpr int kWidth = 64;
        constexpr int kHeight = 48;
        std::vector<uint8_t> coverage(kWidth * kHeight, 0);
        fonts.renderLine(font, pixels, line, coverage, kWidth, kHeight, 2, 36);
    }
    return 0;
}
