/*
 * Writes a unit under the ancient rules as a JSON object and reads it back one parser event at a
 * time. String takes a text as a key when none is pending and otherwise hands it to name, which
 * looks it up in the enum table for that key. Uint serves fanaticism alone. Between these calls
 * key_ holds the pending field, and it goes back to None once a value is stored.
 */
#include "components/AncientDefenceComponentFactory.h"

#include "components/ComponentValues.h"

#include <algorithm>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace components
{

using Key = AncientDefenceKey;

void AncientDefenceComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& d = static_cast<const AncientDefenceComponent&>(component);
    writer.StartObject();
    writeEnumName(writer, "tt", staticmodel::kAncientTroopTypeNames, d.troopType, "AncientTroopType");
    // From here on a field is left out while it has the value of a new component; the troop type
    // above is written even when it is None.
    if (d.armour != ArmourType::None) {
        writeEnumName(writer, "a", kArmourTypeNames, d.armour, "ArmourType");
    }
    if (d.phalanx != PhalanxType::None) {
        writeEnumName(writer, "p", kPhalanxTypeNames, d.phalanx, "PhalanxType");
    }
    if (d.fragile != FragileType::None) {
        writeEnumName(writer, "f", kFragileTypeNames, d.fragile, "FragileType");
    }
    if (d.fanaticism != 0) {
        writer.Key("fan");
        writer.Int(d.fanaticism);
    }
    writer.EndObject();
}

bool AncientDefenceComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    // With "tt" pending, or after a key that was passed over, a number ends the reading without a
    // message.
    if (key_ != Key::Fan)
        return false;
    // The limit is applied while the value is still unsigned: 5 becomes 2, and so does 4000000000,
    // which would not fit the signed field.
    current_->fanaticism = static_cast<int32_t>(
        std::min(value, static_cast<unsigned>(AncientDefenceComponent::kMaxFanaticism)));
    key_ = Key::None;
    return true;
}

bool AncientDefenceComponentFactory::name(std::string_view text)
{
    // Needs a current component and a pending key; String checks both before it calls.
    AncientDefenceComponent& d = *current_;
    switch (key_) {
    case Key::Tt:
        if (!findEnumValue(staticmodel::kAncientTroopTypeNames, text, d.troopType))
            return fail("Invalid troop type: '" + std::string(text) + "'");
        break;
    case Key::A:
        if (!findEnumValue(kArmourTypeNames, text, d.armour))
            return fail("Invalid armour type: '" + std::string(text) + "'");
        break;
    case Key::P:
        if (!findEnumValue(kPhalanxTypeNames, text, d.phalanx))
            return fail("Invalid phalanx type: '" + std::string(text) + "'");
        break;
    case Key::F:
        if (!findEnumValue(kFragileTypeNames, text, d.fragile))
            return fail("Invalid fragile type: '" + std::string(text) + "'");
        break;
    // Reached when "fan" is pending, which takes no text.
    default:
        return false;
    }
    key_ = Key::None;
    return true;
}

bool AncientDefenceComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    if (key_ != Key::None)
        return name(value);
    if (value == "tt")
        key_ = Key::Tt;
    else if (value == "a")
        key_ = Key::A;
    else if (value == "p")
        key_ = Key::P;
    else if (value == "f")
        key_ = Key::F;
    else if (value == "fan")
        key_ = Key::Fan;
    // Any other key is passed over, and no key awaits a value after it.
    return true;
}

} // namespace components
