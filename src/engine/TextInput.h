// Typed text for whatever control holds the keyboard (a text field, the developer
// console): at most one delegate is attached; the platform's text entry is switched on
// while one is.
#pragma once

#include <functional>
#include <string>

namespace engine
{

class TextInputDelegate
{
public:
    virtual ~TextInputDelegate() = default;
    virtual bool canAttachWithIME() { return true; }
    virtual void didAttachWithIME() { }
    virtual bool canDetachWithIME() { return true; }
    virtual void didDetachWithIME() { }
    // UTF-8 text; "\n" when the player presses Enter.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual const std::string& getContentText() = 0;
};

class TextInput
{
public:
    // Attaches `delegate`, detaching the previous one first; false when either refuses.
    // A delegate must detach itself before it is destroyed.
    bool attachWithIME(TextInputDelegate* delegate);
    // False when `delegate` is not the attached one or refuses.
    bool detachWithIME(TextInputDelegate* delegate);
    TextInputDelegate* getAttachedDelegate() const { return delegate_; }
    bool isActive() const { return delegate_ != nullptr; }

    // Sent by the platform input; ignored while nothing is attached.
    void insertText(const std::string& text);
    void deleteBackward();

    // The backend switches the platform's text entry on and off through this.
    void setActivationHandler(std::function<void(bool active)> handler) { activation_ = std::move(handler); }

private:
    TextInputDelegate* delegate_ = nullptr;
    std::function<void(bool)> activation_;
};

} // namespace engine
