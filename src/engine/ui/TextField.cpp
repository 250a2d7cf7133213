/*
 * Holds the entered text apart from what the label shows, and edits it on calls from the text
 * input. A tap or attachWithIME makes the field the input's delegate; insertText and
 * deleteBackward then change text_, refresh the label through updateShownText and report the edit.
 * attachedTo_ records the input in use until a detach, started by either side, clears it. Changes
 * made by setters refresh the label without a report.
 */
#include "engine/ui/TextField.h"

#include "engine/Director.h"
#include "engine/FontCache.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"

namespace engine::ui
{

namespace
{
// Byte length of the first `count` code points of UTF-8 text.
size_t bytesOfCodePoints(const std::string& text, size_t count)
{
    // Each pass takes one leading byte and the continuation bytes after it, so a cut at the result
    // splits no character. For "éa" and a count of 1 the result is 2; a count beyond the text
    // gives its full length.
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}
} // namespace

TextField::TextField(WidgetResources& resources)
    : Widget(resources)
    , fontName_(DEFAULT_FONT)
    , fontSize_(DEFAULT_FONT_SIZE)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
}

TextField::~TextField()
{
    detachWithIME();
}

RefPtr<TextField> TextField::create(WidgetResources& resources)
{
    RefPtr<TextField> field(new TextField(resources));
    field->rebuildLabel();
    return field;
}

RefPtr<TextField> TextField::create(
    WidgetResources& resources, const std::string& placeholder, const std::string& fontName, float fontSize)
{
    RefPtr<TextField> field(new TextField(resources));
    field->placeholder_ = placeholder;
    field->fontName_ = fontName;
    field->fontSize_ = fontSize;
    field->rebuildLabel();
    return field;
}

void TextField::rebuildLabel()
{
    // Built empty because updateShownText chooses the string and its colour.
    label_ = Label::createWithTTF(getResources().getFonts(), "", fontName_, fontSize_);
    updateShownText();
}

void TextField::updateShownText()
{
    if (label_) {
        if (text_.empty()) {
            label_->setString(placeholder_);
            label_->setTextColor(placeholderColor_);
        } else {
            // Counted in code points, not bytes: "né" is three bytes long but shows two dots.
            const size_t count = FontCache::decodeUtf8(text_).size();
            std::string dots;
            for (size_t i = 0; password_ && i < count; ++i)
                dots += "\xE2\x80\xA2";
            label_->setString(password_ ? dots : text_);
            label_->setTextColor(textColor_);
        }
    }
    // Runs without a label too, so a failed font gives the field zero size while content adapt is
    // ignored.
    updateContentSizeWithRendererSize();
}

void TextField::setString(const std::string& text)
{
    text_ = text;
    // The cut happens here and in insertText; switching the limit on or lowering it leaves the
    // present text as it is.
    if (maxLengthEnabled_)
        text_.resize(bytesOfCodePoints(text_, static_cast<size_t>(maxLength_)));
    updateShownText();
}

void TextField::setPlaceHolder(const std::string& text)
{
    placeholder_ = text;
    updateShownText();
}

void TextField::setTextColor(const Color4B& color)
{
    textColor_ = color;
    updateShownText();
}

void TextField::setPlaceHolderColor(const Color4B& color)
{
    placeholderColor_ = color;
    updateShownText();
}

void TextField::setFontName(const std::string& fontName)
{
    fontName_ = fontName;
    rebuildLabel();
}

void TextField::setFontSize(float size)
{
    fontSize_ = size;
    rebuildLabel();
}

void TextField::setPasswordEnabled(bool enabled)
{
    password_ = enabled;
    updateShownText();
}

bool TextField::attachWithIME()
{
    // The director is reached through the scene, so a field outside a running scene cannot attach.
    Scene* scene = isRunning() ? getScene() : nullptr;
    Director* director = scene ? scene->getDirector() : nullptr;
    if (!director)
        return false;
    TextInput& input = director->getTextInput();
    if (!input.attachWithIME(this))
        return false;
    // Recorded once the input has accepted, so that detachWithIME can reach it without going
    // through the scene.
    attachedTo_ = &input;
    return true;
}

void TextField::detachWithIME()
{
    if (attachedTo_)
        attachedTo_->detachWithIME(this);
    attachedTo_ = nullptr;
}

void TextField::didAttachWithIME()
{
    report(EventType::ATTACH_WITH_IME);
}

void TextField::didDetachWithIME()
{
    // Cleared ahead of the report, so isAttachedWithIME is already false inside the callback.
    attachedTo_ = nullptr;
    report(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const std::string& text)
{
    // Enter ends the entry.
    const size_t newline = text.find('\n');
    // With no newline this takes the whole text. "ab\ncd" adds "ab", drops the rest and then
    // detaches.
    std::string typed = text.substr(0, newline);
    if (maxLengthEnabled_) {
        const size_t have = FontCache::decodeUtf8(text_).size();
        // With 4 characters present and a limit of 6 there is room for 2. The comparison keeps the
        // unsigned subtraction from wrapping when setString left more text than a limit set later
        // allows.
        const size_t room = have < static_cast<size_t>(maxLength_) ? maxLength_ - have : 0;
        typed.resize(bytesOfCodePoints(typed, room));
    }
    // An insertion with no room left, or a bare Enter, reports no INSERT_TEXT.
    if (!typed.empty()) {
        text_ += typed;
        updateShownText();
        report(EventType::INSERT_TEXT);
    }
    if (newline != std::string::npos)
        detachWithIME();
}

void TextField::deleteBackward()
{
    if (text_.empty())
        return;
    // Steps back over continuation bytes to the last character's first byte: in "aé" end goes from
    // 2 to 1, and erasing from there leaves "a".
    size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
        --end;
    text_.erase(end);
    updateShownText();
    report(EventType::DELETE_BACKWARD);
}

void TextField::report(EventType type)
{
    if (callback_) {
        // Holds the field through the callback, which may release it or replace the listener.
        RefPtr<TextField> keep(this);
        TextFieldCallback callback = callback_;
        callback(this, type);
    }
}

void TextField::onTouchEnded(Touch* touch, Event* event)
{
    // Read before the base call, which clears the highlight. A finger that slid off the field
    // before lifting does not open the keyboard.
    const bool inside = isHighlighted();
    Widget::onTouchEnded(touch, event);
    if (inside)
        attachWithIME();
}

void TextField::onExit()
{
    // A field that has left the scene must not go on receiving typed text.
    detachWithIME();
    Widget::onExit();
}

Size TextField::getVirtualRendererSize() const
{
    return label_ ? label_->getContentSize() : Size::ZERO;
}

void TextField::draw(Renderer& renderer, const DrawItem& item)
{
    if (label_)
        label_->draw(renderer, item);
}

RefPtr<Widget> TextField::createCloneInstance() const
{
    return RefPtr<Widget>(new TextField(getResources()));
}

void TextField::copySpecialProperties(const Widget& model)
{
    Widget::copySpecialProperties(model);
    if (const auto* field = dynamic_cast<const TextField*>(&model)) {
        text_ = field->text_;
        placeholder_ = field->placeholder_;
        fontName_ = field->fontName_;
        fontSize_ = field->fontSize_;
        textColor_ = field->textColor_;
        placeholderColor_ = field->placeholderColor_;
        maxLengthEnabled_ = field->maxLengthEnabled_;
        maxLength_ = field->maxLength_;
        password_ = field->password_;
        callback_ = field->callback_;
    }
    // Runs for any model, as createCloneInstance leaves the clone without a label. The attachment
    // is not copied, so a clone starts detached.
    rebuildLabel();
}

} // namespace engine::ui
