/*
 * Writes the points as an object with one number and reads them back without tracking keys,
 * refusing numbers and strings that come while there is no component.
 */
#include "components/ScenarioPointsComponentFactory.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace components
{

void ScenarioPointsComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    writer.StartObject();
    writer.Key("v");
    writer.Uint(static_cast<const ScenarioPointsComponent&>(component).value);
    writer.EndObject();
}

bool ScenarioPointsComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    // A later number replaces an earlier one: {"v": 3, "x": 7} reads as 7.
    current_->value = value;
    return true;
}

bool ScenarioPointsComponentFactory::String(const char*, size_t, bool)
{
    // Keys, whichever they are.
    return current_ ? true : unexpected("String");
}

} // namespace components
