// A one-line text entry: shows its text (or dots for a password, or a placeholder in
// its own colour while empty) and, once tapped or attached by code, receives the typed
// text through the director's text input until Enter or a detach. Reports attach,
// detach, insertion and deletion to its event callback.
#pragma once

#include "engine/Label.h"
#include "engine/TextInput.h"
#include "engine/ui/Widget.h"

namespace engine::ui
{

class TextField : public Widget, private TextInputDelegate
{
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using TextFieldCallback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<TextField> create(WidgetResources& resources);
    static RefPtr<TextField> create(WidgetResources& resources, const std::string& placeholder,
        const std::string& fontName, float fontSize);
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setTextColor(const Color4B& color);
    void setPlaceHolderColor(const Color4B& color);
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Characters (code points) at most while enabled; longer insertions are cut.
    void setMaxLengthEnabled(bool enabled) { maxLengthEnabled_ = enabled; }
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return password_; }
    void addEventListener(TextFieldCallback callback) { callback_ = std::move(callback); }

    // Takes the keyboard through the director of the running scene; false when the
    // field does not run or another delegate refuses to let go.
    bool attachWithIME();
    void detachWithIME();
    bool isAttachedWithIME() const { return attachedTo_ != nullptr; }
    // The label that draws the shown text (null while the font does not load).
    Label* getLabel() const { return label_.get(); }

    void onTouchEnded(Touch* touch, Event* event) override;
    void onExit() override;
    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    explicit TextField(WidgetResources& resources);
    RefPtr<Widget> createCloneInstance() const override;
    void copySpecialProperties(const Widget& model) override;

private:
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return text_; }

    void rebuildLabel();
    void updateShownText();
    void report(EventType type);

    RefPtr<Label> label_;
    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_;
    Color4B textColor_ = Color4B::WHITE;
    Color4B placeholderColor_ = Color4B(160, 160, 160, 255);
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool password_ = false;
    TextFieldCallback callback_;
    TextInput* attachedTo_ = nullptr;
};

} // namespace engine::ui
