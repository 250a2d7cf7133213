/*
 * Turns an air-support unit's state into a JSON object and rebuilds it from parser events. Reading
 * works as a small state machine: a text that arrives while no key is pending selects a field
 * through key_, and the value after it is stored in that field of current_, which sets key_ back
 * to None.
 */
#include "components/AirSupportComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = AirSupportKey;

void AirSupportComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& air = static_cast<const AirSupportComponent&>(component);
    writer.StartObject();
    writer.Key("f");
    writer.Uint(static_cast<uint32_t>(air.availability));
    // A new component already has a countdown of 0 and no attack, so leaving these two out loses
    // nothing.
    if (air.rc != 0) {
        writer.Key("rc");
        writer.Int(air.rc);
    }
    if (air.hasAttacked) {
        writer.Key("da");
        writer.Uint(1);
    }
    writer.EndObject();
}

bool AirSupportComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    switch (key_) {
    case Key::F:
        current_->availability = static_cast<AirSupportAvailability>(value);
        break;
    case Key::Rc:
        // The parser reports negative numbers through Int, so this sees 0 and above; a number over
        // 2147483647 is refused, not wrapped.
        if (!toInt32(value, current_->rc))
            return fail(outOfRangeMessage("rc", value));
        break;
    case Key::Da:
        // Only 1 sets the flag; 0 or 2 clears it.
        current_->hasAttacked = value == 1;
        break;
    case Key::None:
        return fail("Did not expect a uint here");
    }
    key_ = Key::None;
    return true;
}

bool AirSupportComponentFactory::Int(int value)
{
    // The countdown runs below zero in play, and is written so.
    if (!current_ || key_ != Key::Rc)
        return unexpected("Int");
    current_->rc = value;
    key_ = Key::None;
    return true;
}

bool AirSupportComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    // A pending key decides the meaning: after "f", even the text "rc" is looked up as an
    // availability name.
    switch (key_) {
    case Key::F:
        if (!findEnumValue(kAirSupportAvailabilityNames, value, current_->availability))
            return fail("Invalid value '" + std::string(value) + "'");
        key_ = Key::None;
        return true;
    case Key::Rc:
    case Key::Da:
        return fail("Did not expect a string here");
    case Key::None:
        break;
    }
    if (value == "f")
        key_ = Key::F;
    else if (value == "rc")
        key_ = Key::Rc;
    else if (value == "da")
        key_ = Key::Da;
    else
        return fail("Invalid key '" + std::string(value) + "'");
    return true;
}

} // namespace components
