#include "components/AncientDefenceComponent.h"

#include "components/FieldKinds.h"

#include <algorithm>

namespace components
{

namespace ancientDefenceComponentFields
{

using C = AncientDefenceComponent;

// Fanaticism above the greatest is the greatest.
Stored readFanaticism(const Field<C>&, C& d, const TokenValue& value)
{
    if (value.token != Token::Uint)
        return Stored::NotTaken;
    d.fanaticism = static_cast<int32_t>(std::min(value.integer, int64_t { C::kMaxFanaticism }));
    return Stored::Taken;
}

constexpr Field<C> kFieldList[] = {
    enumField<&C::troopType>("tt", Written::Always, staticmodel::kAncientTroopTypeNames, "AncientTroopType",
        "Invalid troop type: '{}'"),
    enumField<&C::armour>(
        "a", Written::UnlessDefault, kArmourTypeNames, "ArmourType", "Invalid armour type: '{}'"),
    enumField<&C::phalanx>(
        "p", Written::UnlessDefault, kPhalanxTypeNames, "PhalanxType", "Invalid phalanx type: '{}'"),
    enumField<&C::fragile>(
        "f", Written::UnlessDefault, kFragileTypeNames, "FragileType", "Invalid fragile type: '{}'"),
    { "fan", tokens(Token::Uint), Written::UnlessDefault, &readFanaticism,
        &fields::writeSigned<&C::fanaticism>, &fields::sameValue<&C::fanaticism>, {}, nullptr, nullptr,
        nullptr },
    // Set by the combat rules during a turn and cleared at its end: a state sent
    // mid-turn must carry them.
    flagField<&C::tr>("tr", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    flagField<&C::tc>("tc", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
};

} // namespace ancientDefenceComponentFields

// A number where a name belongs, or a text where a number does, is refused
// without a message of its own. An unknown key is dropped without its value,
// so a text after it is read as a key and a number is refused.
constinit const FieldTable<AncientDefenceComponent> AncientDefenceComponent::kFields {
    .fields = fieldsOf<ancientDefenceComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}.with(tokens(Token::Uint, Token::String), Refusal::silent()),
    .withoutKey = TokenRules {}.with(tokens(Token::Uint), Refusal::silent()),
    .dropsUnknownKeys = true,
};

} // namespace components
