/*
 * Opens font files as FreeType faces and uses them to measure lines and to draw them into a
 * coverage buffer. loadFont has to come first: measuring and drawing find a face by the name it
 * was loaded under. A face has one current pixel size shared by its users, so faceFor sets it
 * before metrics, kerning or glyphs are asked of FreeType. Measuring sums kept values in
 * advancePen, while drawing goes through walkLine; both have to add the same amounts, or drawn
 * text would not fit its measured width.
 */
#include "engine/FontCache.h"

#include "engine/FileUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <array>
#include <ft2build.h>
#include <optional>
#include <tuple>
#include <utility>
#include FT_FREETYPE_H

namespace engine
{

struct FontCache::Face {
    std::vector<uint8_t> data; // FreeType reads the face from this memory
    FT_Face face = nullptr;
    int pixelSize = 0;
    // Measuring is asked again and again for the same glyphs while texts wrap, and each
    // glyph load (and each change of size) runs the font's hinting program: advances and
    // kerning are kept by pixel size and glyph index. A glyph that did not load is kept
    // with no advance.
    std::map<std::pair<int, FT_UInt>, std::optional<FT_Pos>> advances;
    std::map<std::tuple<int, FT_UInt, FT_UInt>, FT_Pos> kernings;
    // The glyph index of each ASCII character, found once (the face's character map
    // is searched on every call otherwise); 0 where not looked up yet, else index + 1.
    std::array<FT_UInt, 128> asciiIndices {};

    FT_UInt charIndex(char32_t c)
    {
        if (c >= asciiIndices.size())
            return FT_Get_Char_Index(face, c);
        FT_UInt& kept = asciiIndices[c];
        // The + 1 keeps 0 free for "not looked up": glyph index 36 is kept as 37 and returned as
        // 36, and a missing character, index 0, is kept as 1 and not searched for again.
        if (!kept)
            kept = FT_Get_Char_Index(face, c) + 1;
        return kept - 1;
    }

    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

FontCache::FontCache(FileUtils& files)
    : files_(files)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        logger_log(4, "FontCache: FreeType does not start");
        library = nullptr;
    }
    library_ = library;
}

FontCache::~FontCache()
{
    // The faces go first: FT_Done_FreeType closes whatever faces are left, and ~Face would then
    // close them a second time.
    faces_.clear();
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::string FontCache::loadFont(const std::string& fontFile)
{
    if (faces_.count(fontFile))
        return fontFile;
    if (!library_)
        return {};
    const std::string path = files_.fullPathForFilename(fontFile);
    if (path.empty()) {
        logger_log(3, "FontCache: cannot find the font '%s'", fontFile.c_str());
        return {};
    }
    auto face = std::make_unique<Face>();
    // The buffer has to be filled before the face opens and must not be resized after; moving the
    // unique_ptr into faces_ leaves it in place.
    face->data = files_.getDataFromFile(path);
    if (face->data.empty()
        || FT_New_Memory_Face(static_cast<FT_Library>(library_), face->data.data(),
               static_cast<FT_Long>(face->data.size()), 0, &face->face)
            != 0) {
        face->face = nullptr;
        logger_log(3, "FontCache: '%s' is not a font", fontFile.c_str());
        return {};
    }
    faces_[fontFile] = std::move(face);
    return fontFile;
}

FontCache::Face* FontCache::faceFor(const std::string& font, int pixelSize)
{
    auto found = faces_.find(font);
    if (found == faces_.end() || pixelSize < 1 || pixelSize > 4096)
        return nullptr;
    Face* face = found->second.get();
    if (face->pixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
            return nullptr;
        face->pixelSize = pixelSize;
    }
    return face;
}

bool FontCache::getLineMetrics(const std::string& font, int pixelSize, LineMetrics& out)
{
    Face* face = faceFor(font, pixelSize);
    if (!face)
        return false;
    const FT_Size_Metrics& m = face->face->size->metrics;
    // FreeType gives 26.6 fixed point, 64 units to the pixel; adding 63 rounds up, so 1000 (15.6
    // pixels) becomes 16.
    out.lineHeight = static_cast<int>((m.height + 63) >> 6);
    out.ascender = static_cast<int>((m.ascender + 63) >> 6);
    return true;
}

namespace
{

// Walks the glyphs of a line with kerning, in 26.6 fixed point: `glyph` gets each loaded
// glyph slot and the pen position before it.
template <typename Visit>
FT_Pos walkLine(FT_Face f, const std::u32string& line, FT_Int32 loadFlags, FT_Pos pen, Visit glyph)
{
    FT_UInt previous = 0;
    for (char32_t c : line) {
        const FT_UInt index = FT_Get_Char_Index(f, c);
        if (previous && index && FT_HAS_KERNING(f)) {
            FT_Vector kerning;
            if (FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &kerning) == 0)
                pen += kerning.x;
        }
        previous = index;
        if (FT_Load_Glyph(f, index, loadFlags) != 0)
            continue;
        glyph(f->glyph, pen);
        pen += f->glyph->advance.x;
    }
    return pen;
}

} // namespace

int FontCache::measureLine(const std::string& font, int pixelSize, const std::u32string& line)
{
    LinePen pen;
    advancePen(font, pixelSize, pen, line.data(), line.size());
    return penWidth(pen);
}

void FontCache::advancePen(
    const std::string& font, int pixelSize, LinePen& pen, const char32_t* text, size_t count)
{
    // The same sum as walkLine's, from the kept values; the face's size is set only
    // when a value is not kept yet.
    if (pen.failed)
        return;
    auto found = faces_.find(font);
    // Repeats faceFor's checks, because with all values kept faceFor isn't called at all. A failed
    // pen stays failed, and later calls leave it alone.
    if (found == faces_.end() || pixelSize < 1 || pixelSize > 4096) {
        pen.failed = true;
        return;
    }
    Face& face = *found->second;
    const auto sized = [&]() { return faceFor(font, pixelSize) != nullptr; };
    const bool kerns = FT_HAS_KERNING(face.face);
    for (size_t i = 0; i < count; ++i) {
        const FT_UInt index = face.charIndex(text[i]);
        if (pen.previous && index && kerns) {
            // The order of the pair matters, and so does the size, as kerning comes scaled to it.
            // A failed query is kept as 0.
            const auto key = std::make_tuple(pixelSize, static_cast<FT_UInt>(pen.previous), index);
            auto kept = face.kernings.find(key);
            if (kept == face.kernings.end()) {
                if (!sized()) {
                    pen.failed = true;
                    return;
                }
                FT_Vector kerning;
                const FT_Pos value
                    = FT_Get_Kerning(face.face, pen.previous, index, FT_KERNING_DEFAULT, &kerning) == 0
                    ? kerning.x
                    : 0;
                kept = face.kernings.emplace(key, value).first;
            }
            pen.pen += kept->second;
        }
        pen.previous = index;
        const auto key = std::make_pair(pixelSize, index);
        auto kept = face.advances.find(key);
        if (kept == face.advances.end()) {
            if (!sized()) {
                pen.failed = true;
                return;
            }
            std::optional<FT_Pos> advance;
            if (FT_Load_Glyph(face.face, index, FT_LOAD_DEFAULT) == 0)
                advance = face.face->glyph->advance.x;
            kept = face.advances.emplace(key, advance).first;
        }
        // Advances of 640 and 576 with a kerning of -32 between them add up to 1184, or 18.5
        // pixels. A glyph without an advance leaves the pen where it is.
        if (kept->second)
            pen.pen += *kept->second;
    }
}

void FontCache::renderLine(const std::string& font, int pixelSize, const std::u32string& line,
    std::vector<uint8_t>& coverage, int width, int height, int x, int baseline)
{
    Face* face = faceFor(font, pixelSize);
    if (!face || coverage.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    walkLine(
        face->face, line, FT_LOAD_RENDER, static_cast<FT_Pos>(x) << 6, [&](FT_GlyphSlot slot, FT_Pos pen) {
            const FT_Bitmap& bitmap = slot->bitmap;
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
                return;
            // Adding 32 rounds to the nearest pixel: a pen at 1000 gives 1032 >> 6 = 16, one at
            // 990 gives 15.
            const int left = static_cast<int>((pen + 32) >> 6) + slot->bitmap_left;
            // bitmap_top counts upwards from the baseline while rows count downwards: baseline 20
            // and top 14 start at row 6.
            const int top = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                const int y = top + static_cast<int>(row);
                if (y < 0 || y >= height)
                    continue;
                // Rows are pitch bytes apart, which can be more than the width, or negative; the
                // signed cast keeps the product from wrapping as unsigned.
                const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    const int px = left + static_cast<int>(col);
                    if (px < 0 || px >= width)
                        continue;
                    uint8_t& dst = coverage[static_cast<size_t>(y) * width + px];
                    // Where glyphs overlap the stronger coverage stays: 200 over 100 gives 200,
                    // with no sum that could pass 255.
                    dst = std::max(dst, static_cast<uint8_t>(src[col]));
                }
            }
        });
}

std::u32string FontCache::decodeUtf8(const std::string& text)
{
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of bytes that follow. For C3 A9, extra is 1
        // and value starts as 3; the next byte adds 0x29 after a shift by 6, which makes U+00E9.
        int extra = c < 0x80     ? 0
            : (c & 0xE0) == 0xC0 ? 1
            : (c & 0xF0) == 0xE0 ? 2
            : (c & 0xF8) == 0xF0 ? 3
                                 : -1;
        char32_t value = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                ok = false;
            else
                value = (value << 6) | (next & 0x3F);
        }
        if (!ok) {
            // Skips a single byte, so what follows a bad one is still decoded: C3 41 gives U+FFFD
            // and then "A".
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += value;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace engine
