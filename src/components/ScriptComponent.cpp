#include "components/ScriptComponent.h"

#include "components/ComponentValues.h"
#include "components/FieldKinds.h"
#include "t2d/utils/logger.h"

namespace components
{

namespace scriptComponentFields
{

using C = ScriptComponent;

// Windows, controls and scopes in name order, as the maps hold them.
void writeControls(const Field<C>&, const C& c, state::JsonWriter& writer)
{
    writer.StartObject();
    for (const auto& [window, controls] : c.controls) {
        writeString(writer, window);
        writer.StartObject();
        for (const auto& [control, properties] : controls) {
            writeString(writer, control);
            writer.StartObject();
            for (const auto& [property, text] : properties) {
                if (property == ScriptUIProperty::Text)
                    writer.Key("text");
                else if (property == ScriptUIProperty::Visible)
                    writer.Key("visible");
                else {
                    logger_log(3, "Unknown ScriptUI property %d", static_cast<int>(property));
                    continue;
                }
                writeString(writer, text);
            }
            writer.EndObject();
        }
        writer.EndObject();
    }
    writer.EndObject();
}

void writeVariables(const Field<C>&, const C& c, state::JsonWriter& writer)
{
    writer.StartObject();
    for (const auto& [scope, variables] : c.variables) {
        writeString(writer, scope);
        writer.StartObject();
        for (const auto& [name, text] : variables) {
            writeString(writer, name);
            writeString(writer, text);
        }
        writer.EndObject();
    }
    writer.EndObject();
}

// Both maps are read by the factory; they take no scalar.
constexpr Field<C> kFieldList[] = {
    { "ui", 0, Written::Always, nullptr, &writeControls, &fields::sameValue<&C::controls>, {}, nullptr,
        nullptr, nullptr },
    { "var", 0, Written::Always, nullptr, &writeVariables, &fields::sameValue<&C::variables>, {}, nullptr,
        nullptr, nullptr },
};

} // namespace scriptComponentFields

// A text where a map belongs changes nothing: the key still awaits its map.
constinit const FieldTable<ScriptComponent> ScriptComponent::kFields {
    .fields = fieldsOf<scriptComponentFields::kFieldList>,
    .unknownKey = "Did not expect '{}' in TopLevel state.",
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::passOver()),
    .bare = TokenRules {}.with(
        tokens(Token::String), Refusal::say("Did not expect a string while in start state.")),
};

} // namespace components
