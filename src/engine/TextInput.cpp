/*
 * Passes typed text to the one attached delegate. On attaching and detaching, delegate_ changes
 * first, then the activation handler runs, then the delegate is told, so both callbacks see the
 * new state.
 */
#include "engine/TextInput.h"

namespace engine
{

bool TextInput::attachWithIME(TextInputDelegate* delegate)
{
    if (!delegate)
        return false;
    if (delegate == delegate_)
        return true;
    if (!delegate->canAttachWithIME())
        return false;
    // The newcomer has already agreed here, so its refusal would have left the previous delegate
    // attached.
    if (delegate_ && !detachWithIME(delegate_))
        return false;
    delegate_ = delegate;
    if (activation_)
        activation_(true);
    delegate->didAttachWithIME();
    return true;
}

bool TextInput::detachWithIME(TextInputDelegate* delegate)
{
    if (!delegate || delegate != delegate_ || !delegate->canDetachWithIME())
        return false;
    delegate_ = nullptr;
    if (activation_)
        activation_(false);
    delegate->didDetachWithIME();
    return true;
}

void TextInput::insertText(const std::string& text)
{
    if (delegate_ && !text.empty())
        delegate_->insertText(text);
}

void TextInput::deleteBackward()
{
    if (delegate_)
        delegate_->deleteBackward();
}

} // namespace engine
