#include "components/VisionComponent.h"

#include "components/FieldTable.h"

namespace components
{

namespace visionComponentFields
{

using C = VisionComponent;

constexpr Field<C> kFieldList[] = {
    int32Field<&C::range>("r", Written::Always),
    // Every extended range but "none" is written, so that a negative one read
    // back is the same value and not "none".
    int32Field<&C::extendedRange>("er", Written::UnlessDefault),
    flagField<&C::observer>("o", Written::UnlessDefault),
};

} // namespace visionComponentFields

constinit const FieldTable<VisionComponent> VisionComponent::kFields {
    .fields = fieldsOf<visionComponentFields::kFieldList>,
    .unknownKey = "Invalid value '{}'",
    .mismatch = TokenRules {}
                    .with(tokens(Token::String), Refusal::say("Did not expect a string here"))
                    .with(tokens(Token::Bool), Refusal::silent()),
    // The short form: the range alone.
    .shortForm = 0,
};

std::unique_ptr<Component> VisionComponent::clone() const
{
    return std::make_unique<VisionComponent>(*this);
}

bool VisionComponent::equals(const Component& other) const
{
    return kFields.equal(*this, static_cast<const VisionComponent&>(other));
}

} // namespace components
