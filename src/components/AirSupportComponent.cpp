/*
 * Describes how air support is saved, read and compared: its availability, a countdown and whether
 * it has attacked.
 */
#include "components/AirSupportComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace airSupportComponentFields
{

using C = AirSupportComponent;

// "f" is written every time, while "rc" and "da" are left out at their defaults. "da" is read from
// a number, not a bool.
constexpr Field<C> kFieldList[] = {
    numberedEnumField<&C::availability>(
        "f", Written::Always, kAirSupportAvailabilityNames, "Invalid value '{}'"),
    // The countdown runs below zero in play, and is written so.
    int32Field<&C::rc>("rc", Written::UnlessDefault),
    flagField<&C::hasAttacked>("da", Written::UnlessDefault, FlagForm::One, tokens(Token::Uint)),
};

} // namespace airSupportComponentFields

constinit const FieldTable<AirSupportComponent> AirSupportComponent::kFields {
    .fields = fieldsOf<airSupportComponentFields::kFieldList>,
    .unknownKey = "Invalid key '{}'",
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::say("Did not expect a string here")),
};

} // namespace components
