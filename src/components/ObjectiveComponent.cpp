#include "components/ObjectiveComponent.h"

#include "components/FieldKinds.h"
#include "t2d/utils/EnumNames.h"

#include <array>

namespace components
{

namespace objectiveComponentFields
{
constexpr std::array<const char*, 4> kStateNames = { "Blank", "Attained", "Failed", "Info" };

using C = ObjectiveComponent;

// The state is read and written as its number only.
constexpr Field<C> kFieldList[] = {
    numberedEnumField<&C::state>("s", Written::Always, {}, nullptr, tokens(Token::Uint)),
    textField<&C::text>("t", Written::Always),
};

} // namespace objectiveComponentFields

// A number for anything but the state is passed over with its key; a text
// for the state is passed over, and the state still awaits its number. Other
// keys are passed over with their values.
constinit const FieldTable<ObjectiveComponent> ObjectiveComponent::kFields {
    .fields = fieldsOf<objectiveComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}
                    .with(tokens(Token::Uint), Refusal::ignore())
                    .with(tokens(Token::String), Refusal::passOver()),
    .skipsUnknownKeys = true,
};

std::string objectiveStateName(ObjectiveState state)
{
    return t2d::utils::enumValueName(
        objectiveComponentFields::kStateNames, static_cast<long long>(state), "ObjectiveState");
}

} // namespace components
