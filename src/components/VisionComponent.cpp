#include "components/VisionComponent.h"

#include "components/FieldKinds.h"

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

} // namespace components
