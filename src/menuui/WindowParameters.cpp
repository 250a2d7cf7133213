/*
 * Turns the JSON text in a root node's custom property into a window's two scripts: read() fetches
 * the text and parse() fills each script on its own, so a bad member leaves the other one usable.
 */
#include "menuui/WindowParameters.h"

#include "engine/Component.h"
#include "engine/Node.h"

#include <rapidjson/document.h>

namespace menuui
{

WindowParameters WindowParameters::read(const engine::Node* root)
{
    if (!root)
        return {};
    // Casting a null component gives null, so a root without extension data also ends at the empty
    // result below.
    const auto* data
        = dynamic_cast<const engine::ExtensionData*>(root->getComponent(engine::ExtensionData::NAME));
    return data ? parse(data->getCustomProperty()) : WindowParameters {};
}

WindowParameters WindowParameters::parse(const std::string& text)
{
    WindowParameters parameters;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return parameters;
    const auto cancel = document.FindMember("cancelAction");
    // The explicit length keeps a script whole even when it holds an escaped null character.
    if (cancel != document.MemberEnd() && cancel->value.IsString())
        parameters.cancelAction.assign(cancel->value.GetString(), cancel->value.GetStringLength());
    const auto next = document.FindMember("continueAction");
    if (next != document.MemberEnd() && next->value.IsString())
        parameters.continueAction.assign(next->value.GetString(), next->value.GetStringLength());
    return parameters;
}

} // namespace menuui
