/*
 * Streams tank armour to and from JSON token by token: write emits one object, and the token
 * callbacks fill the component held in current_. key_ links one callback to the next: String sets
 * it from a key, and the callback that takes the value stores it and resets key_ to None. A token
 * that comes with no open component, or that does not suit the pending key, ends in an error.
 */
#include "components/TankDefenceComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = TankDefenceKey;

void TankDefenceComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& defence = static_cast<const TankDefenceComponent&>(component);
    writer.StartObject();
    writer.Key("a");
    writer.Bool(defence.armoured);
    writer.Key("fr");
    writer.Double(defence.frontArmour);
    writer.Key("fl");
    writer.Double(defence.flankArmour);
    writeFlag(writer, "tr", defence.tr);
    // All is left out, so a reader that meets no afa depends on the component starting at All.
    if (defence.affectedByFlankAttacks != AffectedByFlankAttacks::All) {
        writeEnumName(writer, "afa", kAffectedByFlankAttacksNames, defence.affectedByFlankAttacks,
            "AffectedByFlankAttacks");
    }
    writer.EndObject();
}

bool TankDefenceComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (key_ == Key::A)
        current_->armoured = value;
    else if (key_ == Key::Tr)
        current_->tr = value;
    else
        return fail("Did not expect Bool here");
    key_ = Key::None;
    return true;
}

// Needs an open component and key_ at Fr or Fl, which both callers check first; any other key
// would land in flankArmour. A number that does not fit a float is refused before either field
// changes.
bool TankDefenceComponentFactory::armour(double value)
{
    float stored = 0.0f;
    if (!toFloat32(value, stored))
        return fail(outOfRangeMessage(key_ == Key::Fr ? "fr" : "fl", value));
    (key_ == Key::Fr ? current_->frontArmour : current_->flankArmour) = stored;
    key_ = Key::None;
    return true;
}

bool TankDefenceComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    if (key_ != Key::Fr && key_ != Key::Fl)
        return fail("Did not expect Uint here");
    // A whole number such as 12 arrives here, not in Double; every unsigned converts to double
    // exactly, so both share one range check.
    return armour(value);
}

bool TankDefenceComponentFactory::Double(double value)
{
    if (!current_)
        return unexpected("Double");
    if (key_ != Key::Fr && key_ != Key::Fl)
        return fail("Did not expect Double here");
    return armour(value);
}

bool TankDefenceComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    // Must come before the pending-key test below: after the key afa, the next string is its value
    // and not another key.
    if (key_ == Key::Afa) {
        if (!findEnumValue(kAffectedByFlankAttacksNames, value, current_->affectedByFlankAttacks))
            return fail("Invalid affected by flank attacks value: '" + std::string(value) + "'");
        key_ = Key::None;
        return true;
    }
    if (key_ != Key::None)
        return fail("Did not expect String here");
    if (value == "a")
        key_ = Key::A;
    else if (value == "tr")
        key_ = Key::Tr;
    else if (value == "fr")
        key_ = Key::Fr;
    else if (value == "fl")
        key_ = Key::Fl;
    else if (value == "afa")
        key_ = Key::Afa;
    else
        return fail("Unrecognised String '" + std::string(value) + "'");
    return true;
}

} // namespace components
