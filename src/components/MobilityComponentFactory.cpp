/*
 * Fills the parts of a Mobility object that need more than its field table: the shared ability
 * behind "ma" and the rounded "da". StartObject resets the per-object state, readField takes the
 * keys as they come, and completes settles the defaults once the kind is known.
 */
#include "components/MobilityComponentFactory.h"

#include "components/ComponentValues.h"
#include "t2d/utils/EnumNames.h"

#include <string_view>

namespace components
{

MobilityComponentFactory::MobilityComponentFactory(const gamerules::MovementAbilities& abilities)
    : abilities_(abilities)
{
}

bool MobilityComponentFactory::StartObject()
{
    // The factory reads many objects, so a "da" seen in the last one must not count for this one.
    daRead_ = false;
    return TableComponentFactory::StartObject();
}

// "ma": the shared ability of the kind named; "da": rounded to the nearest whole number.
Stored MobilityComponentFactory::readField(
    const Field<MobilityComponent>& field, MobilityComponent& mobility, const TokenValue& value)
{
    if (std::string_view(field.key) == "ma") {
        MovementAbilityType kind;
        if (!t2d::utils::findEnumValue(kMovementAbilityTypeNames, value.text, kind))
            return Stored::Invalid;
        mobility.setMovementAbility(abilities_[static_cast<size_t>(kind)], kind);
        return Stored::Taken;
    }
    const double number = value.token == Token::Double ? value.number : static_cast<double>(value.integer);
    daRead_ = true;
    return roundToInt32(number, mobility.da) ? Stored::Taken : Stored::OutOfRange;
}

// Without "ma" the entity moves by the land rules.
bool MobilityComponentFactory::completes(MobilityComponent& mobility)
{
    if (!mobility.movementAbility)
        mobility.setMovementAbility(
            abilities_[static_cast<size_t>(MovementAbilityType::Land)], MovementAbilityType::Land);
    // Tests whether "da" was read, not its value, so an Air entity with an explicit "da" of 0
    // keeps it.
    if (mobility.getMovementAbilityType() == MovementAbilityType::Air && !daRead_) {
        mobility.da = MobilityComponent::kAirDefaultDa;
        mobility.aa = true;
    }
    return true;
}

} // namespace components
