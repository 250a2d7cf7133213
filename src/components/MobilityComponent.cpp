#include "components/MobilityComponent.h"

#include "components/ComponentValues.h"
#include "components/FieldKinds.h"

#include <cmath>

namespace components
{

namespace mobilityComponentFields
{

using C = MobilityComponent;

// A flag given as a number: set exactly when the number is 1, to float precision.
template <bool C::*M> Stored readNumberFlag(const Field<C>&, C& c, const TokenValue& value)
{
    if (value.token == Token::Bool) {
        c.*M = value.flag;
        return Stored::Taken;
    }
    double number = value.token == Token::Double ? value.number : static_cast<double>(value.integer);
    float narrowed = 0.0f;
    c.*M = toFloat32(number, narrowed) && std::fabs(narrowed - 1.0f) <= 1.1920929e-7f;
    return Stored::Taken;
}

constexpr uint32_t kNumbers = tokens(Token::Int, Token::Uint, Token::Double);

template <bool C::*M> constexpr Field<C> numberFlagField(const char* key, uint32_t accepts)
{
    return { key, accepts, Written::UnlessDefault, &readNumberFlag<M>, &fields::writeOne<M>,
        &fields::sameValue<M>, {}, nullptr, nullptr, nullptr };
}

Stored readMr(const Field<C>&, C& c, const TokenValue& value)
{
    double number = value.token == Token::Double ? value.number : static_cast<double>(value.integer);
    return truncateToInt32(number, c.mr) ? Stored::Taken : Stored::OutOfRange;
}

void writeAbility(const Field<C>& field, const C& c, state::JsonWriter& writer)
{
    writeString(writer,
        t2d::utils::enumValueName(
            field.names, static_cast<long long>(c.getMovementAbilityType()), field.enumName));
}

// Every value but 0 is written, so a small or negative one reads back; -0 is
// the same as 0.
bool saSet(const C& c)
{
    return c.sa != 0.0f;
}

bool sameSa(const C& a, const C& b)
{
    return a.sa == b.sa;
}

constexpr Field<C> saField()
{
    Field<C> field = floatField<&C::sa>("sa", Written::WhenSet, kNumbers);
    field.isSet = &saSet;
    field.alike = &sameSa;
    return field;
}

// An Air entity always carries its da: without it a reload would give it the
// air defaults; any other entity's da is written unless it is 0.
bool daSet(const C& c)
{
    return c.da != 0 || c.getMovementAbilityType() == MovementAbilityType::Air;
}

constexpr Field<C> kFieldList[] = {
    enumField<&C::movedThisTurn>(
        "m", Written::Always, kMovedThisTurnNames, "MovedThisTurn", "Unrecognised movedThisTurn value {}"),
    floatField<&C::allowance>("a", Written::Always, kNumbers),
    saField(),
    // Read by the factory, which holds the abilities.
    { "ma", tokens(Token::String), Written::Always, nullptr, &writeAbility,
        &fields::sameValue<&C::movementAbility>, kMovementAbilityTypeNames, "MovementAbilityType",
        "Unrecognised movementAbility value {}", nullptr },
    enumField<&C::routedOrEvaded>("re", Written::UnlessDefault, kRoutedOrEvadedNames, "RoutedOrEvaded",
        "Unrecognised routedOrEvaded value {}"),
    floatField<&C::rc>("rc", Written::UnlessDefault, kNumbers),
    floatField<&C::prc>("prc", Written::UnlessDefault, kNumbers),
    numberFlagField<&C::al>("al", kNumbers | tokens(Token::Bool)),
    numberFlagField<&C::fie>("fie", kNumbers | tokens(Token::Bool)),
    numberFlagField<&C::forceMarched>("fm", kNumbers),
    numberFlagField<&C::forceMarchRolled>("fmr", kNumbers),
    { "mr", kNumbers, Written::UnlessDefault, &readMr, &fields::writeSigned<&C::mr>,
        &fields::sameValue<&C::mr>, {}, nullptr, nullptr, nullptr },
    flagField<&C::rpu>("rpu", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    flagField<&C::aac>("aac", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    // Read by the factory, which notes that it was read.
    { "da", kNumbers, Written::WhenSet, nullptr, &fields::writeSigned<&C::da>, &fields::sameValue<&C::da>, {},
        nullptr, nullptr, &daSet },
    flagField<&C::aa>("aa", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    flagField<&C::fwom>("fwom", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
};

} // namespace mobilityComponentFields

// A text where a number or a flag belongs is refused with the reader's own message.
constinit const FieldTable<MobilityComponent> MobilityComponent::kFields {
    .fields = fieldsOf<mobilityComponentFields::kFieldList>,
    .unknownKey = "Unrecognised key {}",
    .mismatch = TokenRules {}
                    .with(mobilityComponentFields::kNumbers, Refusal::say("Did not expect number"))
                    .with(tokens(Token::Bool), Refusal::say("Did not expect Boolean"))
                    .with(tokens(Token::String), Refusal::silent()),
};

} // namespace components
