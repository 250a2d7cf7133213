/*
 * Shows one string through a label and takes its content size from that label's measure. The
 * string, font file and size are kept in fields, so setFntFile can build a new label from them at
 * any time. Both the longer create and cloning go through setFntFile.
 */
#include "engine/ui/TextBMFont.h"

#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"

namespace engine::ui
{

TextBMFont::TextBMFont(WidgetResources& resources)
    : Widget(resources)
    , fontFile_(DEFAULT_FONT)
    , fontSize_(DEFAULT_FONT_SIZE)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
}

RefPtr<TextBMFont> TextBMFont::create(WidgetResources& resources)
{
    return RefPtr<TextBMFont>(new TextBMFont(resources));
}

RefPtr<TextBMFont> TextBMFont::create(
    WidgetResources& resources, const std::string& text, const std::string& fontFile, float fontSize)
{
    RefPtr<TextBMFont> caption = create(resources);
    // Stored directly, ahead of setFntFile, so the label is built once with its text.
    caption->text_ = text;
    caption->setFntFile(fontFile, fontSize);
    return caption;
}

void TextBMFont::setString(const std::string& text)
{
    text_ = text;
    // Without a label the string is still kept, and a later setFntFile shows it.
    if (label_)
        label_->setString(text);
    updateContentSizeWithRendererSize();
}

void TextBMFont::setFntFile(const std::string& fontFile, float fontSize)
{
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    label_ = Label::createWithTTF(getResources().getFonts(), text_, fontFile_, fontSize_);
    // Also runs when no label was made; the measured size is then zero.
    updateContentSizeWithRendererSize();
}

Size TextBMFont::getVirtualRendererSize() const
{
    return label_ ? label_->getContentSize() : Size::ZERO;
}

void TextBMFont::draw(Renderer& renderer, const DrawItem& item)
{
    if (label_)
        label_->draw(renderer, item);
}

RefPtr<Widget> TextBMFont::createCloneInstance() const
{
    return create(getResources());
}

void TextBMFont::copySpecialProperties(const Widget& model)
{
    Widget::copySpecialProperties(model);
    if (const auto* caption = dynamic_cast<const TextBMFont*>(&model)) {
        text_ = caption->text_;
        // Needs the text copied first, as it builds the label from text_.
        setFntFile(caption->fontFile_, caption->fontSize_);
    }
}

} // namespace engine::ui
