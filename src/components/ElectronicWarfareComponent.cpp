/*
 * Describes the one saved field, a signed number under "e" that is written even when it holds its
 * default of 1, and the fixed message that refuses a text in its place.
 */
#include "components/ElectronicWarfareComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace electronicWarfareComponentFields
{

using C = ElectronicWarfareComponent;

constexpr Field<C> kFieldList[] = {
    int32Field<&C::strength>("e", Written::Always),
};

} // namespace electronicWarfareComponentFields

constinit const FieldTable<ElectronicWarfareComponent> ElectronicWarfareComponent::kFields {
    .fields = fieldsOf<electronicWarfareComponentFields::kFieldList>,
    .unknownKey = "Invalid value '{}'",
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::say("Did not expect a string here")),
};

} // namespace components
