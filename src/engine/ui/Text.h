// A text control: TrueType text in a font, size and colour, aligned in a text area.
// With a text area of width w and height 0 the text wraps at w and grows downwards;
// while content adapt is ignored (the default) the content size is the text's measured
// size, otherwise the text fills, and wraps in, the content size set by hand.
#pragma once

#include "engine/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui
{

// The font of texts and button titles that name none.
inline constexpr const char* DEFAULT_FONT = "fonts/DejaVuSans.ttf";
inline constexpr float DEFAULT_FONT_SIZE = 14.0f;

class Text : public Widget
{
public:
    static RefPtr<Text> create(WidgetResources& resources);
    static RefPtr<Text> create(
        WidgetResources& resources, const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // A font that does not load is logged and leaves the text undrawn, with zero size.
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return textAreaSize_; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return hAlignment_; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return vAlignment_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int size);
    // The label that draws the text (null while the font does not load).
    Label* getLabel() const { return label_.get(); }

    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    explicit Text(WidgetResources& resources);
    RefPtr<Widget> createCloneInstance() const override;
    void copySpecialProperties(const Widget& model) override;
    void onSizeChanged() override;

private:
    void rebuildLabel();
    void updateLabelArea();

    RefPtr<Label> label_;
    std::string text_;
    std::string fontName_ = DEFAULT_FONT;
    float fontSize_ = DEFAULT_FONT_SIZE;
    Size textAreaSize_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_ = Color4B::BLACK;
    int outlineSize_ = 0;
};

} // namespace engine::ui
