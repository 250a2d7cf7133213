/*
 * Writes an objective as an object of state number and text, and reads it back token by token,
 * with key_ holding the key whose value is awaited. Unfitting values and foreign keys are passed
 * over rather than refused; a token that comes while there is no current_ is reported as
 * unexpected.
 */
#include "components/ObjectiveComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = ObjectiveKey;

void ObjectiveComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& objective = static_cast<const ObjectiveComponent&>(component);
    writer.StartObject();
    writer.Key("s");
    // The number, not the name: Failed is written as 2.
    writer.Uint(static_cast<uint32_t>(objective.state));
    writeKeyAndString(writer, "t", objective.text);
    writer.EndObject();
}

bool ObjectiveComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    // A number for anything but the state is passed over.
    if (key_ == Key::S)
        current_->state = static_cast<ObjectiveState>(value);
    // Cleared for "t" as well: a number after "t" leaves the text unchanged, and the next string
    // is read as a key again.
    key_ = Key::None;
    return true;
}

bool ObjectiveComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    switch (key_) {
    case Key::None:
        if (value == "s")
            key_ = Key::S;
        else if (value == "t")
            key_ = Key::T;
        else
            skipper_.skipNextValue(*this);
        return true;
    case Key::S:
        // A text for the state is passed over; the state still awaits its number.
        return true;
    case Key::T:
        current_->text.assign(value);
        key_ = Key::None;
        return true;
    }
    return false;
}

} // namespace components
