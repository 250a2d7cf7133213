/*
 * Draws a container's own background: first a solid colour, if that type is set, then the
 * background picture over it. The two are independent, so a picture shows without a colour and a
 * colour without a picture.
 */
#include "engine/ui/Layout.h"

#include "engine/DrawList.h"
#include "engine/Renderer.h"
#include "engine/ui/LayoutComponent.h"

namespace engine::ui
{

Layout::Layout(WidgetResources& resources)
    : Widget(resources)
{
}

RefPtr<Layout> Layout::create(WidgetResources& resources)
{
    return RefPtr<Layout>(new Layout(resources));
}

bool Layout::setBackGroundImage(const std::string& name, TextureResType type)
{
    return loadPicture(background_, name, type, false);
}

void Layout::forceDoLayout()
{
    doLayout(this);
}

void Layout::draw(Renderer& renderer, const DrawItem& item)
{
    const Size size = getContentSize();
    if (colorType_ == BackGroundColorType::SOLID && size.width > 0 && size.height > 0) {
        // Opacities and colour channels are multiplied before the division by 255, in integers
        // that round down: a background opacity of 200 under a displayed opacity of 128 gives
        // 25600 / 255 = 100.
        const auto alpha = static_cast<uint8_t>(unsigned(backgroundOpacity_) * item.displayedOpacity / 255);
        const Color3B tint = item.displayedColor;
        const Color4B color(static_cast<uint8_t>(backgroundColor_.r * tint.r / 255),
            static_cast<uint8_t>(backgroundColor_.g * tint.g / 255),
            static_cast<uint8_t>(backgroundColor_.b * tint.b / 255), alpha);
        Vertex quad[4] = {
            { Vec3(0, 0, 0), color, Vec2(0, 1) },
            { Vec3(size.width, 0, 0), color, Vec2(1, 1) },
            { Vec3(0, size.height, 0), color, Vec2(0, 0) },
            { Vec3(size.width, size.height, 0), color, Vec2(1, 0) },
        };
        renderer.drawQuad(quad, nullptr, nullptr, item.transform);
    }
    // Needs no check here: the renderer draws nothing without a picture or with an empty area.
    background_.draw(renderer, item, Rect(Vec2::ZERO, size), tintOf(item));
}

RefPtr<Widget> Layout::createCloneInstance() const
{
    return create(getResources());
}

void Layout::copySpecialProperties(const Widget& model)
{
    Widget::copySpecialProperties(model);
    // Only the background settings and the clipping flag are taken over here; the picture copy
    // shares the model's sprite frame.
    if (const auto* layout = dynamic_cast<const Layout*>(&model)) {
        colorType_ = layout->colorType_;
        backgroundColor_ = layout->backgroundColor_;
        backgroundOpacity_ = layout->backgroundOpacity_;
        background_ = layout->background_;
        clipping_ = layout->clipping_;
    }
}

} // namespace engine::ui
