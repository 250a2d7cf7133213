#include "components/ProjectileComponent.h"

#include "components/FieldKinds.h"
#include "staticmodel/RangedWeaponSpec.h"

namespace components
{

namespace projectileComponentFields
{

using C = ProjectileComponent;

bool weaponSet(const C& projectile)
{
    return projectile.weaponSpec != nullptr;
}

void writeWeapon(const Field<C>&, const C& projectile, state::JsonWriter& writer)
{
    writeString(writer, projectile.weaponSpec->getName());
}

constexpr uint32_t kFlagTokens = tokens(Token::Bool, Token::Uint);

constexpr Field<C> kFieldList[] = {
    uint32Field<&C::attacker>("a", Written::Always),
    uint32Field<&C::ia>("ia", Written::Always),
    uint32Field<&C::target>("t", Written::Always),
    // Read by the factory, which holds the weapons.
    { "w", tokens(Token::String), Written::WhenSet, nullptr, &writeWeapon, &fields::sameValue<&C::weaponSpec>,
        {}, nullptr, nullptr, &weaponSet },
    nameField<&C::frame>("f"),
    flagField<&C::animated>("anim", Written::UnlessDefault, FlagForm::Bool, kFlagTokens),
    flagField<&C::s>("s", Written::UnlessDefault, FlagForm::Bool, kFlagTokens),
    // Left out at their defaults, so older states read and write as before.
    int32Field<&C::weaponIndex>("wi", Written::UnlessDefault, IntForm::Count, tokens(Token::Uint)),
    flagField<&C::noAmmo>("na", Written::UnlessDefault, FlagForm::Bool, kFlagTokens),
    flagField<&C::alternateAmmo>("aa", Written::UnlessDefault, FlagForm::Bool, kFlagTokens),
    // A shot at a hex lands there after a load as it would have without one.
    int32Field<&C::targetHex>("th", Written::UnlessDefault, IntForm::Count, tokens(Token::Uint)),
};

} // namespace projectileComponentFields

// A value of a kind its key does not take is refused without a message of its own.
constinit const FieldTable<ProjectileComponent> ProjectileComponent::kFields {
    .fields = fieldsOf<projectileComponentFields::kFieldList>,
    .unknownKey = "ProjectileComponent unrecognised key {}",
    .mismatch = TokenRules {}.with(tokens(Token::Bool, Token::Uint, Token::String), Refusal::silent()),
};

} // namespace components
