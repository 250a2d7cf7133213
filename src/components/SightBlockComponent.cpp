#include "components/SightBlockComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace sightBlockComponentFields
{

using C = SightBlockComponent;

// A number above the i32 range is refused, so what is written always reads back.
constexpr Field<C> kFieldList[] = {
    int32Field<&C::value>("value", Written::Always, IntForm::Bits, tokens(Token::Uint)),
};

} // namespace sightBlockComponentFields

constinit const FieldTable<SightBlockComponent> SightBlockComponent::kFields {
    .fields = fieldsOf<sightBlockComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .shortForm = 0,
    .shortFormName = "SightBlock",
    .form = ValueForm::Bare,
};

} // namespace components
