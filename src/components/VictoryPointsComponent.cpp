/*
 * Maps the victory point fields to their JSON keys and sets how a bare number, an unknown key and
 * an unsuitable token are treated.
 */
#include "components/VictoryPointsComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace victoryPointsComponentFields
{

using C = VictoryPointsComponent;

// Whole numbers are parsed as Uint, so a float field needs both tokens to accept 5 as well as 5.5.
constexpr uint32_t kNumbers = tokens(Token::Uint, Token::Double);

// The order matters: shortForm in the table below is 0, the index of v, so another entry put first
// would receive the bare number instead.
constexpr Field<C> kFieldList[] = {
    floatField<&C::value>("v", Written::Always, kNumbers),
    floatField<&C::mergedValue>("mv", Written::Always, kNumbers),
    uint32Field<&C::mergedCount>("mc", Written::Always),
    floatField<&C::armyPoints>("ap", Written::UnlessDefault, kNumbers),
};

} // namespace victoryPointsComponentFields

// A bare number is the value alone. Unknown keys are passed over with their values.
constinit const FieldTable<VictoryPointsComponent> VictoryPointsComponent::kFields {
    .fields = fieldsOf<victoryPointsComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}
                    .with(tokens(Token::Double), Refusal::say("Unrecognised itemKey on receiving Double"))
                    .with(tokens(Token::String), Refusal::say("itemKey was not none on receiving String")),
    .shortForm = 0,
    .shortFormName = "VictoryPoints",
    .skipsUnknownKeys = true,
};

} // namespace components
