// A picture control: one image (a sheet frame or an image file) drawn over the content
// size, whole or as nine slices with cap insets. By default as large as its picture.
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui
{

class ImageView : public Widget
{
public:
    static RefPtr<ImageView> create(WidgetResources& resources);
    // With a picture; the picture stays empty when the name finds nothing.
    static RefPtr<ImageView> create(
        WidgetResources& resources, const std::string& name, TextureResType type = TextureResType::LOCAL);

    // False, with the picture unchanged, when the name finds nothing (nothing logged).
    bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setSpriteFrame(SpriteFrame* frame);
    void setScale9Enabled(bool enabled) { renderer_.setScale9Enabled(enabled); }
    bool isScale9Enabled() const { return renderer_.isScale9Enabled(); }
    void setCapInsets(const Rect& insets) { renderer_.setCapInsets(insets); }
    const Rect& getCapInsets() const { return renderer_.getCapInsets(); }
    ImageRenderer& getRenderer() { return renderer_; }
    const ImageRenderer& getRenderer() const { return renderer_; }

    Size getVirtualRendererSize() const override { return renderer_.getOriginalSize(); }
    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    explicit ImageView(WidgetResources& resources);
    RefPtr<Widget> createCloneInstance() const override;
    void copySpecialProperties(const Widget& model) override;

private:
    ImageRenderer renderer_;
};

} // namespace engine::ui
