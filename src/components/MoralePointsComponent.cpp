#include "components/MoralePointsComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace moralePointsComponentFields
{

using C = MoralePointsComponent;

constexpr Field<C> kFieldList[] = {
    uint32Field<&C::current>("c", Written::Always),
    uint32Field<&C::full>("f", Written::Always),
    // Blocks the unit's orders until the end of the turn, through a save and load too.
    flagField<&C::rallied>("r", Written::UnlessDefault),
};

} // namespace moralePointsComponentFields

constinit const FieldTable<MoralePointsComponent> MoralePointsComponent::kFields {
    .fields = fieldsOf<moralePointsComponentFields::kFieldList>,
    .unknownKey = "Unrecognised key '{}'",
    // A text where a number belongs is passed over; the key still awaits its number.
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::passOver()),
};

} // namespace components
