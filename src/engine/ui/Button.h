// A push button: a normal, a pressed and a disabled picture (sheet frames or image
// files, whole or nine-sliced with cap insets) and an optional title text centred on
// it. Pressed shows while a finger holds it; disabled shows while it is disabled. By
// default as large as its normal picture; a size set by hand stretches the pictures.
#pragma once

#include "engine/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui
{

class Button : public Widget
{
public:
    static RefPtr<Button> create(WidgetResources& resources);
    // With pictures; names that find nothing leave that picture empty.
    static RefPtr<Button> create(WidgetResources& resources, const std::string& normal,
        const std::string& pressed = "", const std::string& disabled = "",
        TextureResType type = TextureResType::LOCAL);

    // Each loads one picture; false, with that picture unchanged, when the name finds
    // nothing or is empty (nothing logged).
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // The three at once; true when every non-empty name was found.
    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
        TextureResType type = TextureResType::LOCAL);
    ImageRenderer& getRendererNormal() { return normal_; }
    ImageRenderer& getRendererClicked() { return pressed_; }
    ImageRenderer& getRendererDisabled() { return disabled_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return normal_.isScale9Enabled(); }
    // The same insets for the three pictures.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsetsNormalRenderer() const { return normal_.getCapInsets(); }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return titleText_; }
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return titleColor_; }
    // The label of the title (null without a title or when its font does not load).
    Label* getTitleRenderer() const { return title_.get(); }

    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    explicit Button(WidgetResources& resources);
    RefPtr<Widget> createCloneInstance() const override;
    void copySpecialProperties(const Widget& model) override;

private:
    void rebuildTitle();

    ImageRenderer normal_;
    ImageRenderer pressed_;
    ImageRenderer disabled_;
    std::string titleText_;
    std::string titleFont_;
    float titleFontSize_;
    Color3B titleColor_ = Color3B::WHITE;
    RefPtr<Label> title_;
};

} // namespace engine::ui
