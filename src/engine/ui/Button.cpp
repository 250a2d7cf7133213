/*
 * Draws one of three pictures, chosen by the enabled and highlighted state, with an optional title
 * label on top. Each picture is loaded on its own, and draw falls back to the normal one when the
 * wanted one is empty. The title's text, font, size and colour are kept as plain fields beside the
 * label, so rebuildTitle can throw the label away and make it again from them.
 */
#include "engine/ui/Button.h"

#include "engine/DrawList.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"

#include <cmath>

namespace engine::ui
{

Button::Button(WidgetResources& resources)
    : Widget(resources)
    , titleFont_(DEFAULT_FONT)
    , titleFontSize_(DEFAULT_FONT_SIZE)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
}

RefPtr<Button> Button::create(WidgetResources& resources)
{
    return RefPtr<Button>(new Button(resources));
}

RefPtr<Button> Button::create(WidgetResources& resources, const std::string& normal,
    const std::string& pressed, const std::string& disabled, TextureResType type)
{
    RefPtr<Button> button = create(resources);
    button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type)
{
    return loadPicture(normal_, name, type);
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type)
{
    return loadPicture(pressed_, name, type);
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type)
{
    return loadPicture(disabled_, name, type);
}

bool Button::loadTextures(
    const std::string& normal, const std::string& pressed, const std::string& disabled, TextureResType type)
{
    // Each load stands before && all so that it runs even after an earlier failure: if the normal
    // name is not found, the other two are still loaded and the result is false.
    bool all = true;
    if (!normal.empty())
        all = loadTextureNormal(normal, type) && all;
    if (!pressed.empty())
        all = loadTexturePressed(pressed, type) && all;
    if (!disabled.empty())
        all = loadTextureDisabled(disabled, type) && all;
    return all;
}

void Button::setScale9Enabled(bool enabled)
{
    for (ImageRenderer* r : { &normal_, &pressed_, &disabled_ })
        r->setScale9Enabled(enabled);
}

void Button::setCapInsets(const Rect& insets)
{
    for (ImageRenderer* r : { &normal_, &pressed_, &disabled_ })
        r->setCapInsets(insets);
}

void Button::rebuildTitle()
{
    // Empty text leaves no label at all. The size is refreshed either way, because without a
    // normal picture the title decides it.
    title_.reset();
    if (!titleText_.empty())
        title_ = Label::createWithTTF(getResources().getFonts(), titleText_, titleFont_, titleFontSize_);
    if (title_)
        title_->setTextColor(Color4B(titleColor_, 255));
    updateContentSizeWithRendererSize();
}

void Button::setTitleText(const std::string& text)
{
    if (text == titleText_)
        return;
    titleText_ = text;
    // An existing label is reused; the other branch makes one when there is none, or drops it when
    // the new text is empty.
    if (title_ && !text.empty()) {
        title_->setString(text);
        updateContentSizeWithRendererSize();
    } else {
        rebuildTitle();
    }
}

void Button::setTitleFontName(const std::string& fontName)
{
    titleFont_ = fontName;
    rebuildTitle();
}

void Button::setTitleFontSize(float size)
{
    titleFontSize_ = size;
    rebuildTitle();
}

void Button::setTitleColor(const Color3B& color)
{
    titleColor_ = color;
    if (title_)
        title_->setTextColor(Color4B(color, 255));
}

Size Button::getVirtualRendererSize() const
{
    if (normal_.hasPicture())
        return normal_.getOriginalSize();
    return title_ ? title_->getContentSize() : Size::ZERO;
}

void Button::draw(Renderer& renderer, const DrawItem& item)
{
    const ImageRenderer* picture = &normal_;
    if (!isEnabled() && disabled_.hasPicture())
        picture = &disabled_;
    else if (isEnabled() && isHighlighted() && pressed_.hasPicture())
        picture = &pressed_;
    const Size size = getContentSize();
    picture->draw(renderer, item, Rect(Vec2::ZERO, size), tintOf(item));
    if (title_) {
        const Size text = title_->getContentSize();
        // Offsets are rounded down to whole units in the button's own space: a title 33 wide on a
        // button 100 wide starts at 33, not 33.5. A title wider than the button gets a negative
        // offset and sticks out on both sides.
        DrawItem centred = item;
        centred.transform = item.transform
            * Mat4::createTranslation(std::floor((size.width - text.width) * 0.5f),
                std::floor((size.height - text.height) * 0.5f), 0);
        title_->draw(renderer, centred);
    }
}

RefPtr<Widget> Button::createCloneInstance() const
{
    return create(getResources());
}

void Button::copySpecialProperties(const Widget& model)
{
    Widget::copySpecialProperties(model);
    const auto* button = dynamic_cast<const Button*>(&model);
    if (!button)
        return;
    normal_ = button->normal_;
    pressed_ = button->pressed_;
    disabled_ = button->disabled_;
    titleText_ = button->titleText_;
    titleFont_ = button->titleFont_;
    titleFontSize_ = button->titleFontSize_;
    titleColor_ = button->titleColor_;
    // Comes last since it reads the fields copied above. The clone gets a label of its own, while
    // its pictures share the model's sprite frames.
    rebuildTitle();
}

} // namespace engine::ui
