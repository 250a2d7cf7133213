/*
 * Writes a unit's protection as a JSON object and fills it again from parser events. String
 * recognises a key and stores it in key_; the following value is matched against the fields of its
 * kind through flag(), armour() and integer(), which return null when the key is of another kind.
 * A stored value sets key_ back to None, and a refused one ends the read with a message. Fields
 * left out by write() keep their defaults on reading.
 */
#include "components/SpaceDefenceComponentFactory.h"

#include "components/ComponentValues.h"

#include <array>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <utility>

namespace components
{

using Key = SpaceDefenceKey;

namespace
{
// Each name stands beside its key, so the rows may be in any order. The count must equal the
// number of rows: a larger one would add pairs with a null name, which the comparison in String
// cannot take.
constexpr std::array<std::pair<const char*, Key>, 17> kKeys = { {
    { "a", Key::A },
    { "tr", Key::Tr },
    { "uhp", Key::Uhp },
    { "sh", Key::Sh },
    { "r", Key::R },
    { "ot", Key::Ot },
    { "d", Key::D },
    { "oaa", Key::Oaa },
    { "fr", Key::Fr },
    { "fl", Key::Fl },
    { "re", Key::Re },
    { "frh", Key::Frh },
    { "flh", Key::Flh },
    { "reh", Key::Reh },
    { "t", Key::T },
    { "is", Key::Is },
    { "ah", Key::Ah },
} };

void writeArmour(state::JsonWriter& writer, const char* key, float value)
{
    // Zero of either sign is skipped, as -0.0f compares equal to 0.0f. The reader's default is 0,
    // so nothing is lost.
    if (value != 0.0f) {
        writer.Key(key);
        writer.Double(value);
    }
}

} // namespace

void SpaceDefenceComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& d = static_cast<const SpaceDefenceComponent&>(component);
    writer.StartObject();
    // Written even when false, so the object is never empty.
    writer.Key("a");
    writer.Bool(d.armoured);
    writeArmour(writer, "fr", d.frontArmour);
    writeArmour(writer, "fl", d.flankArmour);
    writeArmour(writer, "re", d.rearArmour);
    if (d.armourHeat != ArmourHeat::None) {
        writeEnumName(writer, "ah", kArmourHeatNames, d.armourHeat, "ArmourHeat");
    }
    writeArmour(writer, "frh", d.frontHeatArmour);
    writeArmour(writer, "flh", d.flankHeatArmour);
    writeArmour(writer, "reh", d.rearHeatArmour);
    writeFlag(writer, "tr", d.tr);
    if (d.t != 0) {
        writer.Key("t");
        writer.Int(d.t);
    }
    if (d.uhp) {
        writer.Key("uhp");
        // Written as the number 1 and not as true; Uint() turns it back into the flag, and Bool()
        // accepts true as well.
        writer.Uint(1);
    }
    if (d.is != 0) {
        writer.Key("is");
        writer.Int(d.is);
    }
    writeFlag(writer, "sh", d.sh);
    writeFlag(writer, "r", d.r);
    writeFlag(writer, "ot", d.openTopped);
    writeFlag(writer, "d", d.drone);
    writeFlag(writer, "oaa", d.oaa);
    writer.EndObject();
}

// Finds the flag for the awaited key, or null for None and for keys of other kinds. Like armour()
// and integer() it dereferences current_, so callers test that first.
bool* SpaceDefenceComponentFactory::flag()
{
    SpaceDefenceComponent& d = *current_;
    switch (key_) {
    case Key::A:
        return &d.armoured;
    case Key::Tr:
        return &d.tr;
    case Key::Uhp:
        return &d.uhp;
    case Key::Sh:
        return &d.sh;
    case Key::R:
        return &d.r;
    case Key::Ot:
        return &d.openTopped;
    case Key::D:
        return &d.drone;
    case Key::Oaa:
        return &d.oaa;
    default:
        return nullptr;
    }
}

float* SpaceDefenceComponentFactory::armour()
{
    SpaceDefenceComponent& d = *current_;
    switch (key_) {
    case Key::Fr:
        return &d.frontArmour;
    case Key::Fl:
        return &d.flankArmour;
    case Key::Re:
        return &d.rearArmour;
    case Key::Frh:
        return &d.frontHeatArmour;
    case Key::Flh:
        return &d.flankHeatArmour;
    case Key::Reh:
        return &d.rearHeatArmour;
    default:
        return nullptr;
    }
}

int32_t* SpaceDefenceComponentFactory::integer()
{
    if (key_ == Key::T)
        return &current_->t;
    if (key_ == Key::Is)
        return &current_->is;
    return nullptr;
}

// Looks the table up backwards, from key to name, for the out-of-range messages. Without a match
// the name is empty.
std::string_view SpaceDefenceComponentFactory::keyName() const
{
    for (const auto& [name, key] : kKeys)
        if (key == key_)
            return name;
    return {};
}

bool SpaceDefenceComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    bool* field = flag();
    if (!field)
        return fail("Did not expect Bool here");
    *field = value;
    key_ = Key::None;
    return true;
}

bool SpaceDefenceComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    // Armour is tried first because it takes any unsigned number, though one above 16777216 may be
    // rounded. Integers are range-checked: 3000000000 does not fit an int32_t and is refused.
    if (float* field = armour()) {
        // Every unsigned 32-bit number fits a float.
        *field = static_cast<float>(value);
    } else if (int32_t* field = integer()) {
        if (!toInt32(value, *field))
            return fail(outOfRangeMessage(keyName(), value));
    } else if (key_ == Key::Uhp || key_ == Key::Sh) {
        *flag() = value == 1;
    } else
        return fail("Did not expect Uint here");
    key_ = Key::None;
    return true;
}

bool SpaceDefenceComponentFactory::Int(int value)
{
    if (!current_)
        return unexpected("Int");
    // Negative whole numbers arrive here and suit "t" and "is" alone; -3 for "fr" is refused,
    // although -3.0 comes as a Double and is accepted.
    int32_t* field = integer();
    if (!field)
        return fail("Did not expect Int here");
    *field = value;
    key_ = Key::None;
    return true;
}

bool SpaceDefenceComponentFactory::Double(double value)
{
    if (!current_)
        return unexpected("Double");
    float* field = armour();
    if (!field)
        return fail("Did not expect Double here");
    // The range test guards the narrowing to float: 1e300 is a valid double but lies beyond what a
    // float can hold.
    if (!toFloat32(value, *field))
        return fail(outOfRangeMessage(keyName(), value));
    key_ = Key::None;
    return true;
}

bool SpaceDefenceComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    // "ah" is the one key with a text value, so it is handled before the text can be taken for a
    // key. An unknown name resets the field to None before the read fails.
    if (key_ == Key::Ah) {
        if (!findEnumValue(kArmourHeatNames, value, current_->armourHeat)) {
            current_->armourHeat = ArmourHeat::None;
            return fail("Unrecognised ArmourHeat '" + std::string(value) + "'");
        }
        key_ = Key::None;
        return true;
    }
    // A key still awaiting its value refuses the text here, so { "fr": "fl" } fails instead of
    // switching to the key "fl".
    if (key_ != Key::None)
        return fail("Did not expect String here");
    for (const auto& [name, key] : kKeys)
        if (value == name) {
            // Nothing is stored yet; the key only selects the field for the next token.
            key_ = key;
            return true;
        }
    return fail("Unrecognised String '" + std::string(value) + "'");
}

} // namespace components
