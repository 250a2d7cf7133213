/*
 * Describes how a unit's AI instructions are read, written and compared, as a constant table of
 * short keys. The stance has its own reader because it may come as a number as well as a name.
 */
#include "components/AIComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace aIComponentFields
{

using C = AIComponent;

// A stance by name, or by its number among the names.
Stored readStance(const Field<C>& field, C& ai, const TokenValue& value)
{
    // Anything but a number goes to the shared reader of names.
    if (value.token != Token::Uint)
        return fields::readEnum<&C::stance>(field, ai, value);
    // Checked at full width before the cast, so a large number cannot wrap into range: 0 to 3
    // pass, 4 is refused.
    if (static_cast<uint64_t>(value.integer) >= kAIStanceNames.size())
        return Stored::InvalidNumber;
    ai.stance = static_cast<AIStance>(value.integer);
    return Stored::Taken;
}

constexpr Field<C> kFieldList[] = {
    { "s", tokens(Token::Uint, Token::String), Written::UnlessDefault, &readStance,
        &fields::writeEnum<&C::stance>, &fields::sameValue<&C::stance>, kAIStanceNames, "AIStance",
        "Invalid string value for stance: '{}'", nullptr, "Invalid Uint value for stance" },
    nameField<&C::destinationArea>("da"),
    nameField<&C::avoidArea>("aa"),
    flagField<&C::destinationPriority>("dp", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
};

} // namespace aIComponentFields

// The refusals answer a token that the current key does not accept.
constinit const FieldTable<AIComponent> AIComponent::kFields {
    .fields = fieldsOf<aIComponentFields::kFieldList>,
    .unknownKey = "Unrecognised key '{}'",
    .mismatch = TokenRules {}
                    .with(tokens(Token::Uint), Refusal::say("Did not expect a Uint here"))
                    .with(tokens(Token::Bool), Refusal::say("Did not expect a bool here"))
                    .with(tokens(Token::String), Refusal::say("Did not expect a string here")),
};

} // namespace components
