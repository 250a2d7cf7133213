/*
 * Turns a string into laid-out lines, then into an RGBA image on the CPU, and last into one
 * textured quad. Work is put off in three stages: changes that can move line breaks or the size
 * run layout() at once, which marks the image stale, while colour and alignment changes only mark
 * it. renderImage() runs when getTextImage() or draw() finds that mark, and it marks the texture
 * stale in turn. Only draw() touches the texture, so size and pixels can be had without it.
 */
#include "engine/Label.h"

#include "engine/DrawList.h"
#include "engine/FontCache.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace engine
{

Label::Label(FontCache& fonts)
    : fonts_(fonts)
{
}

RefPtr<Label> Label::createWithTTF(FontCache& fonts, const std::string& text, const std::string& fontFile,
    float fontSize, const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    // Rounds to whole pixels, halves upward: 0.5 becomes 1 and is accepted, 0.4 becomes 0 and is
    // refused.
    const int pixelSize = static_cast<int>(std::lround(fontSize));
    if (pixelSize < 1) {
        logger_log(3, "Label: font size %g refused", fontSize);
        return nullptr;
    }
    const std::string key = fonts.loadFont(fontFile);
    if (key.empty()) {
        logger_log(3, "Label: cannot load the font '%s'", fontFile.c_str());
        return nullptr;
    }
    RefPtr<Label> label(new Label(fonts));
    label->fontFile_ = fontFile;
    label->fontKey_ = key;
    label->pixelSize_ = pixelSize;
    FontCache::LineMetrics metrics;
    if (!fonts.getLineMetrics(key, pixelSize, metrics)) {
        logger_log(3, "Label: the font '%s' has no size %d", fontFile.c_str(), pixelSize);
        return nullptr;
    }
    label->metrics_.lineHeight = metrics.lineHeight;
    label->metrics_.ascender = metrics.ascender;
    label->dimensions_ = dimensions;
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    label->text_ = text;
    // Must come after every field above is set: it reads the font key, size, metrics, dimensions
    // and text.
    label->layout();
    return label;
}

void Label::setString(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    layout();
}

// The colour is baked into the pixels, so they must be made again, but widths and line breaks stay
// valid.
void Label::setTextColor(const Color4B& color)
{
    if (color == textColor_)
        return;
    textColor_ = color;
    imageDirty_ = true;
}

void Label::enableOutline(const Color4B& color, int size)
{
    if (size <= 0) {
        disableOutline();
        return;
    }
    outlineColor_ = color;
    // The cap bounds the cost of renderImage(), which looks at (2 x size + 1) squared neighbours
    // for each pixel: 129 x 129 at size 64.
    outlineSize_ = std::min(size, 64);
    layout();
}

void Label::disableOutline()
{
    if (outlineSize_ == 0)
        return;
    outlineSize_ = 0;
    layout();
}

// Alignment only moves finished lines inside the box, so no new layout is needed.
void Label::setAlignment(TextHAlignment h, TextVAlignment v)
{
    hAlignment_ = h;
    vAlignment_ = v;
    imageDirty_ = true;
}

void Label::setLineWrap(bool wrap)
{
    if (wrap == wrap_)
        return;
    wrap_ = wrap;
    layout();
}

void Label::setDimensions(float width, float height)
{
    // Zero, which negative values become, means the text decides the size on that axis; zero width
    // also turns wrapping off.
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    layout();
}

void Label::layout()
{
    lines_.clear();
    lineWidths_.clear();
    const std::u32string all = FontCache::decodeUtf8(text_);
    const int border = 2 * outlineSize_;
    // The outline takes its size from both sides: a width of 100 with outline 3 leaves 94 for
    // glyphs. Zero or less means no wrapping, also when the outline uses up the whole width.
    const int wrapWidth = wrap_ && dimensions_.width > 0 ? static_cast<int>(dimensions_.width) - border : 0;
    size_t start = 0;
    // Splits at newlines and keeps empty paragraphs: "a\n" gives two lines and an empty text gives
    // one, so lines_ ends up with at least one entry.
    for (;;) {
        const size_t end = all.find(U'\n', start);
        const std::u32string paragraph
            = all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (wrapWidth > 0)
            wrapParagraph(paragraph, wrapWidth);
        else
            lines_.push_back(paragraph);
        if (end == std::u32string::npos)
            break;
        start = end + 1;
    }
    int widest = 0;
    for (const std::u32string& line : lines_) {
        // Kept index for index with lines_; renderImage() aligns each line by its stored width.
        lineWidths_.push_back(fonts_.measureLine(fontKey_, pixelSize_, line));
        widest = std::max(widest, lineWidths_.back());
    }
    const float textHeight
        = static_cast<float>(static_cast<int>(lines_.size()) * metrics_.lineHeight + border);
    float width = dimensions_.width > 0 ? dimensions_.width : static_cast<float>(widest + border);
    float height = dimensions_.height > 0 ? dimensions_.height : textHeight;
    // An empty text still holds one empty line, which would otherwise give the label a line's
    // height.
    if (text_.empty() && dimensions_.width <= 0 && dimensions_.height <= 0)
        width = height = 0;
    // The content size sets how much memory renderImage() takes, so both sides are capped here.
    setContentSize(Size(std::min(width, float(MAX_SIDE)), std::min(height, float(MAX_SIDE))));
    imageDirty_ = true;
}

void Label::wrapParagraph(const std::u32string& paragraph, int width)
{
    // Greedy: as many words as fit on each line; the spaces at a break are dropped, and a
    // word wider than the line is cut between characters. The line is measured as it
    // grows (a pen carried along), not again from its start for every word it takes.
    using Pen = FontCache::LinePen;
    // The pen comes in by value, so a trial that does not fit leaves the caller's pen as it was.
    const auto advance = [&](Pen pen, const char32_t* text, size_t count) {
        fonts_.advancePen(fontKey_, pixelSize_, pen, text, count);
        return pen;
    };
    const auto fits = [&](const Pen& pen) { return FontCache::penWidth(pen) <= width; };
    static constexpr char32_t kSpace = U' ';
    std::u32string line;
    Pen linePen;
    size_t i = 0;
    while (i < paragraph.size()) {
        size_t wordEnd = paragraph.find(U' ', i);
        if (wordEnd == std::u32string::npos)
            wordEnd = paragraph.size();
        const char32_t* word = paragraph.data() + i;
        const size_t wordLength = wordEnd - i;
        // Width of the line if it took a space and this word. With a limit of 100, a line of 60, a
        // space of 5 and a word of 30 give 95 and fit; another space and a word of 20 give 120 and
        // break. Leading spaces count as an empty word and vanish.
        const Pen candidate = advance(line.empty() ? Pen {} : advance(linePen, &kSpace, 1), word, wordLength);
        if (fits(candidate)) {
            if (!line.empty())
                line += kSpace;
            line.append(word, wordLength);
            linePen = candidate;
        } else {
            if (!line.empty()) {
                lines_.push_back(line);
                line.clear();
            }
            std::u32string rest(word, wordLength);
            // Measured afresh, since the candidate pen also held the line before the word.
            Pen restPen = advance(Pen {}, rest.data(), rest.size());
            while (!rest.empty() && !fits(restPen)) {
                // At least one character is taken even if it is too wide alone, or the loop would
                // not end. With a limit of 50 and characters 20 wide, seven are cut as 2, 2, 2,
                // and the last one stays in rest.
                size_t n = 1;
                Pen head = advance(Pen {}, rest.data(), 1);
                for (; n < rest.size(); ++n) {
                    const Pen longer = advance(head, rest.data() + n, 1);
                    if (!fits(longer))
                        break;
                    head = longer;
                }
                lines_.push_back(rest.substr(0, n));
                rest.erase(0, n);
                restPen = advance(Pen {}, rest.data(), rest.size());
            }
            // What is left of the word opens the next line, and later words may join it. linePen
            // must match line here, as the next candidate starts from it.
            line = rest;
            linePen = restPen;
        }
        i = wordEnd;
        // Runs of spaces between words: one stays inside a line, the rest go.
        while (i < paragraph.size() && paragraph[i] == U' ')
            ++i;
    }
    lines_.push_back(line);
}

void Label::renderImage()
{
    imageDirty_ = false;
    textureDirty_ = true;
    // Rounded up so that a fractional size, say 10.2, is covered by 11 whole pixels.
    const int w = static_cast<int>(std::ceil(getContentSize().width));
    const int h = static_cast<int>(std::ceil(getContentSize().height));
    if (w <= 0 || h <= 0) {
        image_ = Image();
        return;
    }
    std::vector<uint8_t> glyphs(static_cast<size_t>(w) * h, 0);
    const int blockHeight = static_cast<int>(lines_.size()) * metrics_.lineHeight;
    int top = outlineSize_;
    // Two lines of 20 in a height of 100 start at 30. A block taller than the box gives a negative
    // top and sticks out evenly at both ends.
    if (vAlignment_ == TextVAlignment::CENTER)
        top = (h - blockHeight) / 2;
    else if (vAlignment_ == TextVAlignment::BOTTOM)
        top = h - blockHeight - outlineSize_;
    for (size_t i = 0; i < lines_.size(); ++i) {
        int left = outlineSize_;
        if (hAlignment_ == TextHAlignment::CENTER)
            left = (w - lineWidths_[i]) / 2;
        else if (hAlignment_ == TextHAlignment::RIGHT)
            left = w - lineWidths_[i] - outlineSize_;
        const int baseline = top + static_cast<int>(i) * metrics_.lineHeight + metrics_.ascender;
        fonts_.renderLine(fontKey_, pixelSize_, lines_[i], glyphs, w, h, left, baseline);
    }

    // The outline: the glyph coverage spread by the outline size in every direction.
    std::vector<uint8_t> outline;
    if (outlineSize_ > 0) {
        // A separate buffer is needed: writing the maxima back into glyphs would let later pixels
        // spread them further. The area searched is a square, so the outline reaches as far along
        // each axis within a diagonal as it does straight.
        outline.assign(glyphs.size(), 0);
        const int r = outlineSize_;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t best = 0;
                for (int dy = -r; dy <= r; ++dy) {
                    const int yy = y + dy;
                    if (yy < 0 || yy >= h)
                        continue;
                    for (int dx = -r; dx <= r; ++dx) {
                        const int xx = x + dx;
                        if (xx >= 0 && xx < w)
                            best = std::max(best, glyphs[static_cast<size_t>(yy) * w + xx]);
                    }
                }
                outline[static_cast<size_t>(y) * w + x] = best;
            }
    }

    // Glyphs over the outline, straight (not premultiplied) alpha.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const float ta = glyphs[i] / 255.0f * textColor_.a / 255.0f;
        const float oa = outline.empty() ? 0.0f : outline[i] / 255.0f * outlineColor_.a / 255.0f;
        // Text over outline: the outline shows only through what the text leaves uncovered.
        // Half-covered opaque text (128) over a full opaque outline gives ta about 0.5 and a = 1,
        // an even blend of both colours.
        const float a = ta + oa * (1.0f - ta);
        uint8_t* p = &rgba[i * 4];
        // Leaves before mix, which divides by a.
        if (a <= 0.0f) {
            p[0] = p[1] = p[2] = p[3] = 0;
            continue;
        }
        // Dividing by a takes the alpha back out of the colour: without an outline a equals ta, so
        // a soft glyph edge keeps the full text colour and only its alpha drops.
        const auto mix = [&](uint8_t t, uint8_t o) {
            return static_cast<uint8_t>(std::lround((t * ta + o * oa * (1.0f - ta)) / a));
        };
        p[0] = mix(textColor_.r, outlineColor_.r);
        p[1] = mix(textColor_.g, outlineColor_.g);
        p[2] = mix(textColor_.b, outlineColor_.b);
        p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
    image_ = Image(w, h, std::move(rgba));
}

// Leaves textureDirty_ set, so a later draw() still uploads the new pixels. The reference is to
// the member, whose contents change at the next render.
const Image& Label::getTextImage()
{
    if (imageDirty_)
        renderImage();
    return image_;
}

void Label::draw(Renderer& renderer, const DrawItem& item)
{
    if (imageDirty_)
        renderImage();
    if (image_.isEmpty())
        return;
    // An existing texture is refilled rather than replaced when the text changes.
    if (textureDirty_) {
        if (texture_)
            texture_->updateImage(image_);
        else
            texture_ = Texture2D::create(image_, PixelFormat::RGBA8888, "label");
        // Text is drawn at its pixel size: no filtering blur.
        texture_->setAliasTexParameters();
        textureDirty_ = false;
    }
    const float w = static_cast<float>(image_.getWidth());
    const float h = static_cast<float>(image_.getHeight());
    const Color4B tint(item.displayedColor, item.displayedOpacity);
    // Image rows run from the top while y grows upward here, so the bottom corners take v = 1 and
    // the top ones v = 0. The tint carries the node's colour and opacity, apart from the text
    // colour already in the pixels.
    quad_[0] = Vertex { Vec3(0, 0, 0), tint, Vec2(0, 1) };
    quad_[1] = Vertex { Vec3(w, 0, 0), tint, Vec2(1, 1) };
    quad_[2] = Vertex { Vec3(0, h, 0), tint, Vec2(0, 0) };
    quad_[3] = Vertex { Vec3(w, h, 0), tint, Vec2(1, 0) };
    renderer.drawQuad(quad_, texture_.get(), nullptr, item.transform);
}

} // namespace engine
