// A caption in the look of a bitmap font. Our layouts give it a TrueType font file and
// size instead of a bitmap font; it shows one string, as large as the text.
#pragma once

#include "engine/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui
{

class TextBMFont : public Widget
{
public:
    static RefPtr<TextBMFont> create(WidgetResources& resources);
    static RefPtr<TextBMFont> create(
        WidgetResources& resources, const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // A font that does not load is logged and leaves the caption undrawn.
    void setFntFile(const std::string& fontFile, float fontSize);
    const std::string& getFntFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }

    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    explicit TextBMFont(WidgetResources& resources);
    RefPtr<Widget> createCloneInstance() const override;
    void copySpecialProperties(const Widget& model) override;

private:
    RefPtr<Label> label_;
    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0.0f;
};

} // namespace engine::ui
