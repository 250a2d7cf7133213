#include "components/BridgeComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace bridgeComponentFields
{

using C = BridgeComponent;

// A number above the i32 range is refused, so what is written always reads back.
constexpr Field<C> kFieldList[] = {
    int32Field<&C::direction>("direction", Written::Always, IntForm::Bits, tokens(Token::Uint)),
};

} // namespace bridgeComponentFields

constinit const FieldTable<BridgeComponent> BridgeComponent::kFields {
    .fields = fieldsOf<bridgeComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .shortForm = 0,
    .shortFormName = "Bridge",
    .form = ValueForm::Bare,
};

} // namespace components
