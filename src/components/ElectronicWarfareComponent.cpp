#include "components/ElectronicWarfareComponent.h"

#include "components/FieldTable.h"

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

std::unique_ptr<Component> ElectronicWarfareComponent::clone() const
{
    return std::make_unique<ElectronicWarfareComponent>(*this);
}

bool ElectronicWarfareComponent::equals(const Component& other) const
{
    return kFields.equal(*this, static_cast<const ElectronicWarfareComponent&>(other));
}

} // namespace components
