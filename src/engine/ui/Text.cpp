/*
 * Keeps the text's settings in fields and shows them through a label built from them. A new font
 * or size rebuilds the label, while other setters adjust the existing one, so the fields must hold
 * everything rebuildLabel has to restore. Changes that can affect the measured size end by
 * updating the content size, which takes effect while content adapt is ignored.
 */
#include "engine/ui/Text.h"

#include "engine/ui/WidgetResources.h"

namespace engine::ui
{

Text::Text(WidgetResources& resources)
    : Widget(resources)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
}

RefPtr<Text> Text::create(WidgetResources& resources)
{
    RefPtr<Text> text(new Text(resources));
    // The constructor builds no label, so both create functions do it once the fields are set.
    text->rebuildLabel();
    return text;
}

RefPtr<Text> Text::create(
    WidgetResources& resources, const std::string& text, const std::string& fontName, float fontSize)
{
    RefPtr<Text> widget(new Text(resources));
    widget->text_ = text;
    widget->fontName_ = fontName;
    widget->fontSize_ = fontSize;
    widget->rebuildLabel();
    return widget;
}

void Text::rebuildLabel()
{
    // The new label knows nothing of the old one's look, hence the settings applied again below.
    // Without a label the fields stay, ready for the next rebuild.
    label_ = Label::createWithTTF(getResources().getFonts(), text_, fontName_, fontSize_);
    if (label_) {
        label_->setLineWrap(true);
        label_->setTextColor(textColor_);
        if (outlineSize_ > 0)
            label_->enableOutline(outlineColor_, outlineSize_);
        label_->setAlignment(hAlignment_, vAlignment_);
    }
    updateLabelArea();
}

void Text::updateLabelArea()
{
    if (label_) {
        // While content adapt is ignored, a text area of 200 by 0 wraps at 200 and the measured
        // height becomes the content height.
        const Size area = isIgnoreContentAdaptWithSize() ? textAreaSize_ : getContentSize();
        label_->setDimensions(area.width, area.height);
    }
    updateContentSizeWithRendererSize();
}

Size Text::getVirtualRendererSize() const
{
    return label_ ? label_->getContentSize() : Size::ZERO;
}

void Text::ignoreContentAdaptWithSize(bool ignore)
{
    Widget::ignoreContentAdaptWithSize(ignore);
    // Comes after the base call because updateLabelArea reads the mode that call switches.
    updateLabelArea();
}

void Text::onSizeChanged()
{
    // While content adapt is ignored the content size is itself measured from the label; feeding
    // it back would replace the text area as the label's dimensions.
    if (label_ && !isIgnoreContentAdaptWithSize())
        label_->setDimensions(getContentSize().width, getContentSize().height);
    Widget::onSizeChanged();
}

void Text::setString(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    if (label_)
        label_->setString(text);
    updateContentSizeWithRendererSize();
}

void Text::setFontName(const std::string& fontName)
{
    // The same name is tried again while there is no label, which gives a font that failed to load
    // another chance.
    if (fontName == fontName_ && label_)
        return;
    fontName_ = fontName;
    rebuildLabel();
}

void Text::setFontSize(float size)
{
    if (size == fontSize_ && label_)
        return;
    fontSize_ = size;
    rebuildLabel();
}

void Text::setTextAreaSize(const Size& size)
{
    textAreaSize_ = size;
    if (!isIgnoreContentAdaptWithSize())
        setContentSize(size);
    updateLabelArea();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    hAlignment_ = alignment;
    if (label_)
        label_->setAlignment(hAlignment_, vAlignment_);
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    vAlignment_ = alignment;
    if (label_)
        label_->setAlignment(hAlignment_, vAlignment_);
}

void Text::setTextColor(const Color4B& color)
{
    textColor_ = color;
    if (label_)
        label_->setTextColor(color);
}

void Text::enableOutline(const Color4B& color, int size)
{
    outlineColor_ = color;
    outlineSize_ = size;
    if (label_)
        label_->enableOutline(color, size);
    // Measured again in case the outline changes the label's size.
    updateContentSizeWithRendererSize();
}

void Text::draw(Renderer& renderer, const DrawItem& item)
{
    if (label_)
        label_->draw(renderer, item);
}

RefPtr<Widget> Text::createCloneInstance() const
{
    // Left without a label: copySpecialProperties builds it after copying the fields.
    return RefPtr<Widget>(new Text(getResources()));
}

void Text::copySpecialProperties(const Widget& model)
{
    Widget::copySpecialProperties(model);
    const auto* text = dynamic_cast<const Text*>(&model);
    if (!text)
        return;
    text_ = text->text_;
    fontName_ = text->fontName_;
    fontSize_ = text->fontSize_;
    textAreaSize_ = text->textAreaSize_;
    hAlignment_ = text->hAlignment_;
    vAlignment_ = text->vAlignment_;
    textColor_ = text->textColor_;
    outlineColor_ = text->outlineColor_;
    outlineSize_ = text->outlineSize_;
    // One rebuild after all the fields, so the label is not built again for each of them.
    rebuildLabel();
}

} // namespace engine::ui
