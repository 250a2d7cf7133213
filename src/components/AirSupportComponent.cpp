#include "components/AirSupportComponent.h"

#include "components/FieldTable.h"

namespace components
{

namespace airSupportComponentFields
{

using C = AirSupportComponent;

constexpr Field<C> kFieldList[] = {
    numberedEnumField<&C::availability>(
        "f", Written::Always, kAirSupportAvailabilityNames, "Invalid value '{}'"),
    // The countdown runs below zero in play, and is written so.
    int32Field<&C::rc>("rc", Written::UnlessDefault),
    flagField<&C::hasAttacked>("da", Written::UnlessDefault, FlagForm::One, tokens(Token::Uint)),
};

} // namespace airSupportComponentFields

constinit const FieldTable<AirSupportComponent> AirSupportComponent::kFields {
    .fields = fieldsOf<airSupportComponentFields::kFieldList>,
    .unknownKey = "Invalid key '{}'",
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::say("Did not expect a string here")),
};

std::unique_ptr<Component> AirSupportComponent::clone() const
{
    return std::make_unique<AirSupportComponent>(*this);
}

bool AirSupportComponent::equals(const Component& other) const
{
    return kFields.equal(*this, static_cast<const AirSupportComponent&>(other));
}

} // namespace components
