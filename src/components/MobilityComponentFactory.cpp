#include "components/MobilityComponentFactory.h"

#include "components/ComponentValues.h"

#include <array>
#include <cmath>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = MobilityKey;

namespace
{

// In MobilityKey order, from M on.
constexpr std::array<const char*, 17> kKeyNames = { "m", "re", "a", "sa", "rc", "prc", "al", "fie", "ma",
    "fm", "fmr", "mr", "rpu", "aac", "da", "aa", "fwom" };

const char* keyName(Key key)
{
    return key == Key::None ? "" : kKeyNames[static_cast<size_t>(key) - 1];
}

// A flag given as a number: set exactly when the number is 1, to float precision.
bool numberAsFlag(double value)
{
    float narrowed = 0.0f;
    return toFloat32(value, narrowed) && std::fabs(narrowed - 1.0f) <= 1.1920929e-7f;
}

void writeOne(state::JsonWriter& writer, const char* key, bool value)
{
    if (value) {
        writer.Key(key);
        writer.Uint(1);
    }
}

} // namespace

MobilityComponentFactory::MobilityComponentFactory(const gamerules::MovementAbilities& abilities)
    : abilities_(abilities)
{
}

void MobilityComponentFactory::beginValue()
{
    ObjectComponentFactory::beginValue();
    abilityRead_ = false;
    daRead_ = false;
}

void MobilityComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& mobility = static_cast<const MobilityComponent&>(component);
    const MovementAbilityType kind = mobility.getMovementAbilityType();
    writer.StartObject();
    writeEnumName(writer, "m", kMovedThisTurnNames, mobility.movedThisTurn, "MovedThisTurn");
    writer.Key("a");
    writer.Double(mobility.allowance);
    // Every value but the default is written, so a small or negative one reads back.
    if (mobility.sa != 0.0f) {
        writer.Key("sa");
        writer.Double(mobility.sa);
    }
    writeEnumName(writer, "ma", kMovementAbilityTypeNames, kind, "MovementAbilityType");
    if (mobility.routedOrEvaded != RoutedOrEvaded::No)
        writeEnumName(writer, "re", kRoutedOrEvadedNames, mobility.routedOrEvaded, "RoutedOrEvaded");
    if (mobility.rc != MobilityComponent::kDefaultRc) {
        writer.Key("rc");
        writer.Double(mobility.rc);
    }
    if (mobility.prc != MobilityComponent::kDefaultRc) {
        writer.Key("prc");
        writer.Double(mobility.prc);
    }
    writeOne(writer, "al", mobility.al);
    writeOne(writer, "fie", mobility.fie);
    writeOne(writer, "fm", mobility.forceMarched);
    writeOne(writer, "fmr", mobility.forceMarchRolled);
    if (mobility.mr != MobilityComponent::kNoMr) {
        writer.Key("mr");
        writer.Int(mobility.mr);
    }
    writeFlag(writer, "rpu", mobility.rpu);
    writeFlag(writer, "aac", mobility.aac);
    // An Air entity always carries its da: without it a reload would give it
    // the air defaults; any other entity's da is written unless it is 0.
    if (mobility.da != 0 || kind == MovementAbilityType::Air) {
        writer.Key("da");
        writer.Int(mobility.da);
    }
    writeFlag(writer, "aa", mobility.aa);
    writeFlag(writer, "fwom", mobility.fwom);
    writer.EndObject();
}

bool MobilityComponentFactory::StartObject()
{
    if (!ObjectComponentFactory::StartObject())
        return false;
    abilityRead_ = false;
    daRead_ = false;
    return true;
}

bool MobilityComponentFactory::EndObject(size_t memberCount)
{
    if (!current_)
        return unexpected("EndObject");
    if (!abilityRead_)
        current_->movementAbility = abilities_[static_cast<size_t>(MovementAbilityType::Land)];
    if (current_->getMovementAbilityType() == MovementAbilityType::Air && !daRead_) {
        current_->da = MobilityComponent::kAirDefaultDa;
        current_->aa = true;
    }
    return ObjectComponentFactory::EndObject(memberCount);
}

bool MobilityComponentFactory::number(double value, const char* token)
{
    if (!current_)
        return unexpected(token);
    MobilityComponent& m = *current_;
    bool stored = true;
    switch (key_) {
    case Key::A:
        stored = toFloat32(value, m.allowance);
        break;
    case Key::Sa:
        stored = toFloat32(value, m.sa);
        break;
    case Key::Rc:
        stored = toFloat32(value, m.rc);
        break;
    case Key::Prc:
        stored = toFloat32(value, m.prc);
        break;
    case Key::Mr:
        stored = truncateToInt32(value, m.mr);
        break;
    case Key::Da:
        stored = roundToInt32(value, m.da);
        daRead_ = true;
        break;
    case Key::Al:
        m.al = numberAsFlag(value);
        break;
    case Key::Fie:
        m.fie = numberAsFlag(value);
        break;
    case Key::Fm:
        m.forceMarched = numberAsFlag(value);
        break;
    case Key::Fmr:
        m.forceMarchRolled = numberAsFlag(value);
        break;
    default:
        return fail("Did not expect number");
    }
    if (!stored)
        return fail(outOfRangeMessage(keyName(key_), value));
    key_ = Key::None;
    return true;
}

// Whole numbers are taken as doubles, like any other number.
bool MobilityComponentFactory::Int(int value)
{
    return number(value, "Int");
}

bool MobilityComponentFactory::Uint(unsigned value)
{
    return number(value, "Uint");
}

bool MobilityComponentFactory::Double(double value)
{
    return number(value, "Double");
}

bool MobilityComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    MobilityComponent& m = *current_;
    switch (key_) {
    case Key::Al:
        m.al = value;
        break;
    case Key::Fie:
        m.fie = value;
        break;
    case Key::Rpu:
        m.rpu = value;
        break;
    case Key::Aac:
        m.aac = value;
        break;
    case Key::Aa:
        m.aa = value;
        break;
    case Key::Fwom:
        m.fwom = value;
        break;
    default:
        return fail("Did not expect Boolean");
    }
    key_ = Key::None;
    return true;
}

bool MobilityComponentFactory::String(const char* chars, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    return text(std::string_view(chars, length));
}

bool MobilityComponentFactory::text(std::string_view value)
{
    MobilityComponent& m = *current_;
    switch (key_) {
    case Key::None:
        if (!findKey(kKeyNames, value, key_))
            return fail("Unrecognised key " + std::string(value));
        return true;
    case Key::M:
        if (!findEnumValue(kMovedThisTurnNames, value, m.movedThisTurn))
            return fail("Unrecognised movedThisTurn value " + std::string(value));
        break;
    case Key::Re:
        if (!findEnumValue(kRoutedOrEvadedNames, value, m.routedOrEvaded))
            return fail("Unrecognised routedOrEvaded value " + std::string(value));
        break;
    case Key::Ma: {
        MovementAbilityType kind;
        if (!findEnumValue(kMovementAbilityTypeNames, value, kind))
            return fail("Unrecognised movementAbility value " + std::string(value));
        m.movementAbility = abilities_[static_cast<size_t>(kind)];
        abilityRead_ = true;
        break;
    }
    default:
        // A text where a number or a flag belongs.
        return false;
    }
    key_ = Key::None;
    return true;
}

} // namespace components
