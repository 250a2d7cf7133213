/*
 * Writes the strength as an object with the single key "e" and reads it back token by token.
 * String accepts the key and sets key_, then Int or Uint stores the number and clears it.
 */
#include "components/ElectronicWarfareComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = ElectronicWarfareKey;

void ElectronicWarfareComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    writer.StartObject();
    writer.Key("e");
    writer.Int(static_cast<const ElectronicWarfareComponent&>(component).strength);
    writer.EndObject();
}

bool ElectronicWarfareComponentFactory::Int(int value)
{
    if (!current_)
        return unexpected("Int");
    // A number with no key before it is refused without a message of its own.
    if (key_ != Key::E)
        return false;
    current_->strength = value;
    key_ = Key::None;
    return true;
}

bool ElectronicWarfareComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    if (key_ != Key::E)
        return false;
    // Values above 2147483647 do not fit the signed field.
    if (!toInt32(value, current_->strength))
        return fail(outOfRangeMessage("e", value));
    key_ = Key::None;
    return true;
}

bool ElectronicWarfareComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    // While "e" waits for its number any text is an error, even a second "e", so this test
    // precedes the key check.
    if (key_ == Key::E)
        return fail("Did not expect a string here");
    if (value != "e")
        return fail("Invalid value '" + std::string(value) + "'");
    key_ = Key::E;
    return true;
}

} // namespace components
