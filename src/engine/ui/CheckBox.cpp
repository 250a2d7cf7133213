/*
 * Draws a background with a cross over it and flips its selected state when a touch ends while the
 * box is highlighted. The touch handler changes the state first, then tells the listener, then
 * hands the touch to Widget; draw reads the same state to pick the pictures. Missing variants fall
 * back to the plain background or cross, so those two are enough for a working box.
 */
#include "engine/ui/CheckBox.h"

namespace engine::ui
{

CheckBox::CheckBox(WidgetResources& resources)
    : Widget(resources)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
}

RefPtr<CheckBox> CheckBox::create(WidgetResources& resources)
{
    return RefPtr<CheckBox>(new CheckBox(resources));
}

RefPtr<CheckBox> CheckBox::create(
    WidgetResources& resources, const std::string& background, const std::string& cross, TextureResType type)
{
    RefPtr<CheckBox> box = create(resources);
    // The empty names are the selected background and the two disabled pictures; loadTextures
    // skips them.
    box->loadTextures(background, "", cross, "", "", type);
    return box;
}

bool CheckBox::loadTextureBackGround(const std::string& name, TextureResType type)
{
    return loadPicture(background_, name, type);
}

bool CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type)
{
    return loadPicture(backgroundSelected_, name, type);
}

bool CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type)
{
    return loadPicture(backgroundDisabled_, name, type);
}

bool CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type)
{
    return loadPicture(cross_, name, type);
}

bool CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type)
{
    return loadPicture(crossDisabled_, name, type);
}

bool CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
    const std::string& cross, const std::string& backgroundDisabled, const std::string& crossDisabled,
    TextureResType type)
{
    bool all = true;
    // The cross comes third, before the disabled background, as in the parameter list. In the loop
    // the load stands before && all, so one missing name does not stop the later ones.
    const std::pair<ImageRenderer*, const std::string*> parts[]
        = { { &background_, &background }, { &backgroundSelected_, &backgroundSelected }, { &cross_, &cross },
              { &backgroundDisabled_, &backgroundDisabled }, { &crossDisabled_, &crossDisabled } };
    for (const auto& [renderer, name] : parts)
        if (!name->empty())
            all = loadPicture(*renderer, *name, type) && all;
    return all;
}

void CheckBox::onTouchEnded(Touch* touch, Event* event)
{
    if (isHighlighted()) {
        RefPtr<CheckBox> keep(this);
        selected_ = !selected_;
        if (callback_) {
            // The listener may replace callback_ through addEventListener while it runs, so a copy
            // is called. By then isSelected already gives the new value.
            CheckBoxCallback callback = callback_;
            callback(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
        }
    }
    Widget::onTouchEnded(touch, event);
}

void CheckBox::draw(Renderer& renderer, const DrawItem& item)
{
    const Rect area(Vec2::ZERO, getContentSize());
    const Color4B tint = tintOf(item);
    const ImageRenderer* back = &background_;
    const ImageRenderer* cross = &cross_;
    // Background and cross fall back separately: a disabled, selected box with only a disabled
    // background shows it under the normal cross. A pressed but unselected box gets the selected
    // background without a cross.
    if (!isEnabled()) {
        if (backgroundDisabled_.hasPicture())
            back = &backgroundDisabled_;
        if (crossDisabled_.hasPicture())
            cross = &crossDisabled_;
    } else if ((selected_ || isHighlighted()) && backgroundSelected_.hasPicture()) {
        back = &backgroundSelected_;
    }
    back->draw(renderer, item, area, tint);
    if (selected_)
        cross->draw(renderer, item, area, tint);
}

RefPtr<Widget> CheckBox::createCloneInstance() const
{
    return create(getResources());
}

void CheckBox::copySpecialProperties(const Widget& model)
{
    Widget::copySpecialProperties(model);
    if (const auto* box = dynamic_cast<const CheckBox*>(&model)) {
        background_ = box->background_;
        backgroundSelected_ = box->backgroundSelected_;
        backgroundDisabled_ = box->backgroundDisabled_;
        cross_ = box->cross_;
        crossDisabled_ = box->crossDisabled_;
        selected_ = box->selected_;
        // The clone reports to the same listener as its model, and the sender argument tells them
        // apart.
        callback_ = box->callback_;
    }
}

} // namespace engine::ui
