// A text node: TrueType text at a pixel size, in a colour, with an optional outline,
// aligned left, centred or right in a fixed width (or as wide as the text); with line
// wrap on, text in a fixed width wraps at spaces (words wider than a line are cut). Its content
// size and line metrics are computed on the CPU, so they are the same headless and on
// screen; the text is drawn as one textured quad from a bitmap made with FreeType.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

#include <string>

namespace engine
{

class FontCache;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node
{
public:
    // The largest width or height of a text's picture: larger texts are cut to it, since
    // their bitmap would not fit a texture.
    static constexpr int MAX_SIDE = 8192;

    // Null (logged) when the font cannot be found or read, or the size is below 1.
    // `dimensions` fixes the text area (0 in a dimension: as large as the text).
    static RefPtr<Label> createWithTTF(FontCache& fonts, const std::string& text, const std::string& fontFile,
        float fontSize, const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
        TextVAlignment vAlignment = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // The colour of the glyphs (the node colour tints it further).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    // An outline of `size` pixels around the glyphs (sizes above 0); the text area grows
    // by the outline on each side.
    void enableOutline(const Color4B& color, int size);
    void disableOutline();
    int getOutlineSize() const { return outlineSize_; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setDimensions(float width, float height);
    // Off by default: text in a fixed width stays on its lines.
    void setLineWrap(bool wrap);
    bool isLineWrap() const { return wrap_; }
    const Size& getDimensions() const { return dimensions_; }
    float getFontSize() const { return static_cast<float>(pixelSize_); }
    const std::string& getFontFile() const { return fontFile_; }

    int getLineHeight() const { return metrics_.lineHeight; }
    int getStringNumLines() const { return static_cast<int>(lines_.size()); }
    // The advance width of each line in pixels.
    const std::vector<int>& getLineWidths() const { return lineWidths_; }

    // The text's picture (RGBA, rows from the top) as it is drawn; made on demand.
    const Image& getTextImage();

    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    Label(FontCache& fonts);

private:
    void layout();
    void wrapParagraph(const std::u32string& paragraph, int width);
    void renderImage();

    FontCache& fonts_;
    std::string fontFile_;
    std::string fontKey_;
    int pixelSize_ = 0;
    std::string text_;
    std::vector<std::u32string> lines_;
    std::vector<int> lineWidths_;
    struct {
        int lineHeight = 0;
        int ascender = 0;
    } metrics_;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_ = Color4B::BLACK;
    int outlineSize_ = 0;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Size dimensions_;
    bool wrap_ = false;

    Image image_;
    bool imageDirty_ = true;
    RefPtr<Texture2D> texture_;
    bool textureDirty_ = true;
    Vertex quad_[4] {};
};

} // namespace engine
