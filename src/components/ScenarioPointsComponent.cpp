#include "components/ScenarioPointsComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace scenarioPointsComponentFields
{

using C = ScenarioPointsComponent;

constexpr Field<C> kFieldList[] = {
    uint32Field<&C::value>("v", Written::Always),
};

} // namespace scenarioPointsComponentFields

// Whatever the key, its number is the value, and a text where the number
// belongs is dropped.
constinit const FieldTable<ScenarioPointsComponent> ScenarioPointsComponent::kFields {
    .fields = fieldsOf<scenarioPointsComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::ignore()),
    .unknownKeyField = 0,
};

} // namespace components
