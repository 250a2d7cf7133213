// A panel: a container widget with an optional solid background colour (with its own
// opacity) and background picture (whole or nine-sliced), which can clip its children
// to its content rectangle. Its size is set by hand (or by its layout component).
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui
{

class Layout : public Widget
{
public:
    enum class BackGroundColorType { NONE, SOLID };

    static RefPtr<Layout> create(WidgetResources& resources);

    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color) { backgroundColor_ = color; }
    const Color3B& getBackGroundColor() const { return backgroundColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { backgroundOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }

    // False, with the picture unchanged, when the name finds nothing (nothing logged).
    bool setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage() { background_.clear(); }
    void setBackGroundImageScale9Enabled(bool enabled) { background_.setScale9Enabled(enabled); }
    bool isBackGroundImageScale9Enabled() const { return background_.isScale9Enabled(); }
    void setBackGroundImageCapInsets(const Rect& insets) { background_.setCapInsets(insets); }
    const Rect& getBackGroundImageCapInsets() const { return background_.getCapInsets(); }
    ImageRenderer& getBackGroundImageRenderer() { return background_; }

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    bool isClippingChildren() const override { return clipping_; }

    // Lays the children out again (their layout components) at the current size.
    void forceDoLayout();

    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    explicit Layout(WidgetResources& resources);
    RefPtr<Widget> createCloneInstance() const override;
    void copySpecialProperties(const Widget& model) override;

private:
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B backgroundColor_ = Color3B::WHITE;
    uint8_t backgroundOpacity_ = 255;
    ImageRenderer background_;
    bool clipping_ = false;
};

} // namespace engine::ui
