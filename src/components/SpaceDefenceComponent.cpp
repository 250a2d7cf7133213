/*
 * Describes the fields of the defence component as one compile-time table: key, accepted tokens,
 * when a field is written, and how it is read, written and compared. The armour values share one
 * template, since they follow the same rules, and the other fields use the common helpers. The
 * table at the end joins the list with the refusal messages.
 */
#include "components/SpaceDefenceComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace spaceDefenceComponentFields
{

using C = SpaceDefenceComponent;

// An armour value of zero, of either sign, is left out; both zeros are the
// same armour, as they write the same.
template <auto M> bool armourSet(const C& d)
{
    return d.*M != 0.0f;
}

// Compares exactly, without a tolerance, so even the smallest difference in armour counts as a
// difference.
template <auto M> bool sameArmour(const C& a, const C& b)
{
    return a.*M == b.*M;
}

// Every unsigned 32-bit number fits a float.
template <auto M> constexpr Field<C> armourField(const char* key)
{
    // Accepts 12 as well as 12.5. A negative whole number arrives as Int, which is not among the
    // accepted tokens.
    return { key, tokens(Token::Uint, Token::Double), Written::WhenSet, &fields::readFloat<M>,
        &fields::writeFloat<M>, &sameArmour<M>, {}, nullptr, nullptr, &armourSet<M> };
}

constexpr uint32_t kFlagOnly = tokens(Token::Bool);
// For flags that may also come as a number, as "uhp" does: its form is FlagForm::One.
constexpr uint32_t kFlagOrNumber = tokens(Token::Bool, Token::Uint);

constexpr Field<C> kFieldList[] = {
    flagField<&C::armoured>("a", Written::Always, FlagForm::Bool, kFlagOnly),
    armourField<&C::frontArmour>("fr"),
    armourField<&C::flankArmour>("fl"),
    armourField<&C::rearArmour>("re"),
    enumField<&C::armourHeat>(
        "ah", Written::UnlessDefault, kArmourHeatNames, "ArmourHeat", "Unrecognised ArmourHeat '{}'"),
    armourField<&C::frontHeatArmour>("frh"),
    armourField<&C::flankHeatArmour>("flh"),
    armourField<&C::rearHeatArmour>("reh"),
    flagField<&C::tr>("tr", Written::UnlessDefault, FlagForm::Bool, kFlagOnly),
    int32Field<&C::t>("t", Written::UnlessDefault),
    flagField<&C::uhp>("uhp", Written::UnlessDefault, FlagForm::One, kFlagOrNumber),
    int32Field<&C::is>("is", Written::UnlessDefault),
    flagField<&C::sh>("sh", Written::UnlessDefault, FlagForm::Bool, kFlagOrNumber),
    flagField<&C::r>("r", Written::UnlessDefault, FlagForm::Bool, kFlagOnly),
    flagField<&C::openTopped>("ot", Written::UnlessDefault, FlagForm::Bool, kFlagOnly),
    flagField<&C::drone>("d", Written::UnlessDefault, FlagForm::Bool, kFlagOnly),
    flagField<&C::oaa>("oaa", Written::UnlessDefault, FlagForm::Bool, kFlagOnly),
};

} // namespace spaceDefenceComponentFields

// constinit has the table ready before any dynamic initialisation runs, so its use does not depend
// on the order in which source files are initialised.
constinit const FieldTable<SpaceDefenceComponent> SpaceDefenceComponent::kFields {
    .fields = fieldsOf<spaceDefenceComponentFields::kFieldList>,
    .unknownKey = "Unrecognised String '{}'",
    .mismatch = TokenRules {}.with(tokens(Token::Bool, Token::Int, Token::Uint, Token::Double, Token::String),
        Refusal::say("Did not expect {} here")),
};

} // namespace components
