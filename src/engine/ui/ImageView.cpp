/*
 * Shows a single ImageRenderer over the whole content size, filled either by name or with a ready
 * sprite frame.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui
{

ImageView::ImageView(WidgetResources& resources)
    : Widget(resources)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
}

RefPtr<ImageView> ImageView::create(WidgetResources& resources)
{
    return RefPtr<ImageView>(new ImageView(resources));
}

RefPtr<ImageView> ImageView::create(WidgetResources& resources, const std::string& name, TextureResType type)
{
    RefPtr<ImageView> view = create(resources);
    view->loadTexture(name, type);
    return view;
}

bool ImageView::loadTexture(const std::string& name, TextureResType type)
{
    return loadPicture(renderer_, name, type);
}

void ImageView::setSpriteFrame(SpriteFrame* frame)
{
    renderer_.setSpriteFrame(frame);
    // The frame went straight to the renderer, not through loadPicture, so the size is refreshed
    // here; a null frame counts as size zero.
    updateContentSizeWithRendererSize();
}

void ImageView::draw(Renderer& renderer, const DrawItem& item)
{
    renderer_.draw(renderer, item, Rect(Vec2::ZERO, getContentSize()), tintOf(item));
}

RefPtr<Widget> ImageView::createCloneInstance() const
{
    return create(getResources());
}

void ImageView::copySpecialProperties(const Widget& model)
{
    Widget::copySpecialProperties(model);
    // The copy brings slicing and insets along and shares the sprite frame; a model of another
    // type passes on only its Widget part.
    if (const auto* image = dynamic_cast<const ImageView*>(&model))
        renderer_ = image->renderer_;
}

} // namespace engine::ui
