/*
 * Writes a unit's Napoleonic defence as a JSON object and takes one back token by token. Reading
 * is a two-step cycle: String turns a key into key_, then Bool or name stores the value that
 * follows in current_ and sets key_ back to None, ready for the next key.
 */
#include "components/NapoleonicDefenceComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace components
{

using Key = NapoleonicDefenceKey;

void NapoleonicDefenceComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& defence = static_cast<const NapoleonicDefenceComponent&>(component);
    writer.StartObject();
    writeEnumName(
        writer, "tt", staticmodel::kNapoleonicTroopTypeNames, defence.troopType, "NapoleonicTroopType");
    writeEnumName(writer, "f", kNapoleonicFormationNames, defence.formation, "NapoleonicFormation");
    writeFlag(writer, "tr", defence.tr);
    writeFlag(writer, "tc", defence.tc);
    // Written only when it differs from All, the member's initial value, so an object without
    // "afa" stands for All.
    if (defence.affectedByFlankAttacks != AffectedByFlankAttacks::All) {
        writeEnumName(writer, "afa", kAffectedByFlankAttacksNames, defence.affectedByFlankAttacks,
            "AffectedByFlankAttacks");
    }
    writer.EndObject();
}

bool NapoleonicDefenceComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    // Only "tr" and "tc" take a Boolean; with no key awaited, or one that takes a name, the token
    // is refused.
    if (key_ == Key::Tr)
        current_->tr = value;
    else if (key_ == Key::Tc)
        current_->tc = value;
    else
        return fail("Did not expect a Boolean");
    key_ = Key::None;
    return true;
}

bool NapoleonicDefenceComponentFactory::Uint(unsigned)
{
    if (!current_)
        return unexpected("Uint");
    // No field is a number, so inside the object one is refused whatever key is awaited.
    return false;
}

bool NapoleonicDefenceComponentFactory::name(std::string_view text)
{
    // String has checked current_ before it calls this, so the dereference needs no check of its
    // own.
    NapoleonicDefenceComponent& defence = *current_;
    switch (key_) {
    case Key::Tt:
        if (!findEnumValue(staticmodel::kNapoleonicTroopTypeNames, text, defence.troopType))
            return fail("Invalid troop type: '" + std::string(text) + "'");
        break;
    case Key::F:
        if (!findEnumValue(kNapoleonicFormationNames, text, defence.formation))
            return fail("Invalid formation type: '" + std::string(text) + "'");
        break;
    case Key::Afa:
        if (!findEnumValue(kAffectedByFlankAttacksNames, text, defence.affectedByFlankAttacks))
            return fail("Invalid affected by flank attacks value: '" + std::string(text) + "'");
        break;
    // Reached with "tr" or "tc" awaited, which take a Boolean: {"tr": "yes"} ends here.
    default:
        return fail("Did not expect a string: '" + std::string(text) + "'");
    }
    key_ = Key::None;
    return true;
}

bool NapoleonicDefenceComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    // Keys and text values both arrive here, and key_ tells them apart: in {"f": "Line"} the first
    // text sets Key::F and the second goes to name.
    if (key_ != Key::None)
        return name(value);
    if (value == "tt")
        key_ = Key::Tt;
    else if (value == "f")
        key_ = Key::F;
    else if (value == "tr")
        key_ = Key::Tr;
    else if (value == "tc")
        key_ = Key::Tc;
    else if (value == "afa")
        key_ = Key::Afa;
    else
        return fail("Unrecognised key '" + std::string(value) + "'");
    return true;
}

} // namespace components
