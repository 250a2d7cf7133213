/*
 * Reads and writes victory points token by token, accepting either an object or a bare number.
 * Uint and Double pass their numbers to number, which picks the field by key_, while the merged
 * count is stored by Uint alone. String sets key_ and each stored value resets it to None, so a
 * string is taken as a key only when no value is awaited.
 */
#include "components/VictoryPointsComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = VictoryPointsKey;

void VictoryPointsComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& points = static_cast<const VictoryPointsComponent&>(component);
    writer.StartObject();
    writer.Key("v");
    writer.Double(points.value);
    writer.Key("mv");
    writer.Double(points.mergedValue);
    writer.Key("mc");
    writer.Uint(points.mergedCount);
    if (points.armyPoints != 0) {
        writer.Key("ap");
        writer.Double(points.armyPoints);
    }
    writer.EndObject();
}

// token is the name of the calling callback, used only in the error for a number that no key
// awaits.
bool VictoryPointsComponentFactory::number(double value, const char* token)
{
    float number;
    if (!current_) {
        // The short form: the value alone.
        if (!toFloat32(value, number))
            return fail(outOfRangeMessage("VictoryPoints", value));
        // Created only after the range check, so a refused number leaves no component behind. The
        // number is the whole value and no closing brace follows, hence finish is called here.
        current_ = std::make_unique<VictoryPointsComponent>();
        current_->value = number;
        finish();
        return true;
    }
    float* field = nullptr;
    switch (key_) {
    case Key::V:
        field = &current_->value;
        break;
    case Key::Mv:
        field = &current_->mergedValue;
        break;
    case Key::Ap:
        field = &current_->armyPoints;
        break;
    default:
        return unexpected(token);
    }
    if (!toFloat32(value, *field))
        return fail(outOfRangeMessage(key_ == Key::V ? "v" : key_ == Key::Mv ? "mv" : "ap", value));
    key_ = Key::None;
    return true;
}

bool VictoryPointsComponentFactory::Uint(unsigned value)
{
    // Kept apart from number because a count is stored as an integer: a float could not hold
    // 16777217 exactly.
    if (current_ && key_ == Key::Mc) {
        current_->mergedCount = value;
        key_ = Key::None;
        return true;
    }
    return number(value, "Uint");
}

bool VictoryPointsComponentFactory::Double(double value)
{
    if (current_ && key_ == Key::Mc)
        return fail("Unrecognised itemKey on receiving Double");
    return number(value, "Double");
}

bool VictoryPointsComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    if (key_ != Key::None)
        return fail("itemKey was not none on receiving String");
    // An unknown key leaves key_ at None and hands its value to the skipper, so the next string to
    // arrive here is again a key.
    std::string_view key(text, length);
    if (key == "v")
        key_ = Key::V;
    else if (key == "mv")
        key_ = Key::Mv;
    else if (key == "mc")
        key_ = Key::Mc;
    else if (key == "ap")
        key_ = Key::Ap;
    else
        skipper_.skipNextValue(*this);
    return true;
}

} // namespace components
