#include "components/ScriptComponent.h"

#include "components/ComponentValues.h"
#include "components/FieldKinds.h"
#include "t2d/utils/logger.h"

#include <span>
#include <string>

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

// A window or control named is kept, though nothing is set on it yet.
void openControl(C& c, std::span<const std::string> path)
{
    if (path.size() == 1)
        c.controls[path[0]];
    else
        c.controls[path[0]][path[1]];
}

// "text" and "visible": the last value read; any other property is passed over.
Stored readProperty(C& c, std::span<const std::string> path, const TokenValue& value)
{
    if (path[2] == "text" || path[2] == "visible")
        c.controls[path[0]][path[1]][path[2] == "text" ? ScriptUIProperty::Text : ScriptUIProperty::Visible]
            .assign(value.text);
    return Stored::Taken;
}

void openScope(C& c, std::span<const std::string> path)
{
    c.variables[path[0]];
}

// The first value read for a name wins.
Stored readVariable(C& c, std::span<const std::string> path, const TokenValue& value)
{
    c.variables[path[0]].try_emplace(path[1], value.text);
    return Stored::Taken;
}

// Objects where a text belongs are passed over whole.
constexpr NameMap<C> kControlNames { 3, tokens(Token::String), true, &openControl, &readProperty };
constexpr NameMap<C> kVariableNames { 2, tokens(Token::String), true, &openScope, &readVariable };

// Both take no scalar.
constexpr Field<C> kFieldList[] = {
    { .key = "ui", .accepts = 0, .written = Written::Always, .read = nullptr, .write = &writeControls,
        .same = &fields::sameValue<&C::controls>, .map = &kControlNames },
    { .key = "var", .accepts = 0, .written = Written::Always, .read = nullptr, .write = &writeVariables,
        .same = &fields::sameValue<&C::variables>, .map = &kVariableNames },
};

} // namespace scriptComponentFields

// A text where a map belongs changes nothing: the key still awaits its map.
constinit const FieldTable<ScriptComponent> ScriptComponent::kFields {
    .fields = fieldsOf<scriptComponentFields::kFieldList>,
    .unknownKey = "Did not expect '{}' in TopLevel state.",
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::passOver()),
    .bare = TokenRules {}.with(
        tokens(Token::String), Refusal::say("Did not expect a string while in start state.")),
    .unique = true,
};

} // namespace components
