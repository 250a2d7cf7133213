/*
 * Maps each armour field to its JSON key, the tokens it accepts and the message for a refused key
 * or token.
 */
#include "components/TankDefenceComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace tankDefenceComponentFields
{

using C = TankDefenceComponent;

// Both armour values accept Uint beside Double because a whole number such as 3 is parsed as an
// unsigned token. tr and afa are left out at their defaults, so changing a default in the class
// changes what a save without the key means.
constexpr Field<C> kFieldList[] = {
    flagField<&C::armoured>("a", Written::Always, FlagForm::Bool, tokens(Token::Bool)),
    floatField<&C::frontArmour>("fr", Written::Always, tokens(Token::Uint, Token::Double)),
    floatField<&C::flankArmour>("fl", Written::Always, tokens(Token::Uint, Token::Double)),
    flagField<&C::tr>("tr", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    enumField<&C::affectedByFlankAttacks>("afa", Written::UnlessDefault, kAffectedByFlankAttacksNames,
        "AffectedByFlankAttacks", "Invalid affected by flank attacks value: '{}'"),
};

} // namespace tankDefenceComponentFields

constinit const FieldTable<TankDefenceComponent> TankDefenceComponent::kFields {
    .fields = fieldsOf<tankDefenceComponentFields::kFieldList>,
    .unknownKey = "Unrecognised String '{}'",
    .mismatch = TokenRules {}.with(tokens(Token::Bool, Token::Uint, Token::Double, Token::String),
        Refusal::say("Did not expect {} here")),
};

} // namespace components
