#include "components/CloseWeaponComponent.h"

#include "components/FieldKinds.h"
#include "staticmodel/CloseWeaponSpec.h"

namespace components
{

namespace closeWeaponComponentFields
{

using C = CloseWeaponComponent;

// Without a weapon there is no name that reads back as none; "w" is left out.
bool weaponSet(const C& close)
{
    return close.weaponSpec != nullptr;
}

void writeWeapon(const Field<C>&, const C& close, state::JsonWriter& writer)
{
    writeString(writer, close.weaponSpec->getName());
}

constexpr Field<C> kFieldList[] = {
    // Read by the factory, which holds the weapons.
    { "w", tokens(Token::String), Written::WhenSet, nullptr, &writeWeapon, &fields::sameValue<&C::weaponSpec>,
        {}, nullptr, "CloseWeaponComponent missing weapon {}", &weaponSet },
    flagField<&C::attacked>("a", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    // Negative values are what the writer gives for a strength or "at" below zero.
    int32Field<&C::strength>("st", Written::UnlessDefault),
    int32Field<&C::at>("at", Written::UnlessDefault),
    // Written when set, so that a reload gives it back.
    int32Field<&C::ws>("ws", Written::UnlessDefault),
};

} // namespace closeWeaponComponentFields

// A text where a number or flag belongs is passed over; the key still awaits its value.
constinit const FieldTable<CloseWeaponComponent> CloseWeaponComponent::kFields {
    .fields = fieldsOf<closeWeaponComponentFields::kFieldList>,
    .unknownKey = "CloseWeaponComponent unrecognised key {}",
    .mismatch = TokenRules {}
                    .with(tokens(Token::Uint), Refusal::say("Did not expect Uint here"))
                    .with(tokens(Token::Bool), Refusal::say("Did not expect bool here"))
                    .with(tokens(Token::String), Refusal::passOver()),
};

} // namespace components
