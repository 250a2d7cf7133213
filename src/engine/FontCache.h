// TrueType fonts through FreeType, for labels: finds font files through the search
// paths, keeps each loaded face, measures and rasterises lines of text into coverage
// maps. Plain C++ (no GL), so label metrics work headless. Owned by the composition root
// and passed by reference; it must outlive the labels that use it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class FileUtils;

class FontCache
{
public:
    explicit FontCache(FileUtils& files);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The key of the loaded font ("fonts/..." through the search paths, or an absolute
    // path); empty (logged) when the file is missing or is not a font.
    std::string loadFont(const std::string& fontFile);

    struct LineMetrics {
        int lineHeight = 0; // pixels from one baseline to the next
        int ascender = 0; // pixels from the top of a line to its baseline
    };
    // False for a font that was not loaded or a size below 1.
    bool getLineMetrics(const std::string& font, int pixelSize, LineMetrics& out);
    // The advance width of a line in pixels (kerning included).
    int measureLine(const std::string& font, int pixelSize, const std::u32string& line);

    // A line measured a piece at a time, as wrapping grows it word by word: the pen after
    // the pieces so far (1/64 pixel) and their last glyph, whose kerning with the next
    // piece's first glyph counts. A copy measures a longer line without measuring the
    // shared start again.
    struct LinePen {
        long pen = 0;
        unsigned previous = 0;
        bool failed = false;
    };
    // Moves the pen over the characters, exactly as measureLine walks them.
    void advancePen(const std::string& font, int pixelSize, LinePen& pen, const char32_t* text, size_t count);
    // The width measureLine gives for the line the pen has walked.
    static int penWidth(const LinePen& pen) { return pen.failed ? 0 : static_cast<int>((pen.pen + 63) >> 6); }
    // Adds the line's glyph coverage (0..255, the larger value kept) into a map of
    // width x height bytes, rows from the top, pen starting at (x, baseline).
    void renderLine(const std::string& font, int pixelSize, const std::u32string& line,
        std::vector<uint8_t>& coverage, int width, int height, int x, int baseline);

    // UTF-8 to code points; malformed bytes become U+FFFD.
    static std::u32string decodeUtf8(const std::string& text);

private:
    struct Face;
    Face* faceFor(const std::string& font, int pixelSize);

    FileUtils& files_;
    void* library_ = nullptr; // FT_Library, kept out of this header
    std::map<std::string, std::unique_ptr<Face>> faces_;
};

} // namespace engine
