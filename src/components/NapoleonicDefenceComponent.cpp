/*
 * Describes the saved form of a Napoleonic defence as a constant table: which keys exist, what
 * tokens they take, when they are written and how misplaced values are refused.
 */
#include "components/NapoleonicDefenceComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace napoleonicDefenceComponentFields
{

using C = NapoleonicDefenceComponent;

// The last three keys are left out at their defaults, so changing a default in the component
// changes what older saved objects without the key mean.
constexpr Field<C> kFieldList[] = {
    enumField<&C::troopType>("tt", Written::Always, staticmodel::kNapoleonicTroopTypeNames,
        "NapoleonicTroopType", "Invalid troop type: '{}'"),
    enumField<&C::formation>("f", Written::Always, kNapoleonicFormationNames, "NapoleonicFormation",
        "Invalid formation type: '{}'"),
    flagField<&C::tr>("tr", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    flagField<&C::tc>("tc", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    enumField<&C::affectedByFlankAttacks>("afa", Written::UnlessDefault, kAffectedByFlankAttacksNames,
        "AffectedByFlankAttacks", "Invalid affected by flank attacks value: '{}'"),
};

} // namespace napoleonicDefenceComponentFields

// Refusals depend on the token: true after "tt" is reported as a Boolean, and a text after "tr" is
// quoted in its message.
constinit const FieldTable<NapoleonicDefenceComponent> NapoleonicDefenceComponent::kFields {
    .fields = fieldsOf<napoleonicDefenceComponentFields::kFieldList>,
    .unknownKey = "Unrecognised key '{}'",
    .mismatch = TokenRules {}
                    .with(tokens(Token::Bool), Refusal::say("Did not expect a Boolean"))
                    .with(tokens(Token::Uint), Refusal::silent())
                    .with(tokens(Token::String), Refusal::sayWithText("Did not expect a string: '{}'")),
};

} // namespace components
