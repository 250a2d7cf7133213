/*
 * Writes the two morale numbers as an object and reads them back from parser events. String stores
 * the key in key_, and Uint puts the number in the field that key names.
 */
#include "components/MoralePointsComponentFactory.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = MoralePointsKey;

void MoralePointsComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& morale = static_cast<const MoralePointsComponent&>(component);
    writer.StartObject();
    writer.Key("c");
    writer.Uint(morale.current);
    writer.Key("f");
    writer.Uint(morale.full);
    writer.EndObject();
}

bool MoralePointsComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    // A number with no key pending is refused without a message.
    if (key_ == Key::C)
        current_->current = value;
    else if (key_ == Key::F)
        current_->full = value;
    else
        return false;
    // Makes the next text a key again: after "c" and 12, current is 12 and "f" can follow.
    key_ = Key::None;
    return true;
}

bool MoralePointsComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    // A text where a number belongs is passed over; the key still awaits its number.
    if (key_ != Key::None)
        return true;
    std::string_view key(text, length);
    if (key == "c")
        key_ = Key::C;
    else if (key == "f")
        key_ = Key::F;
    else
        return fail(fmt::format("Unrecognised key '{}'", key));
    return true;
}

} // namespace components
