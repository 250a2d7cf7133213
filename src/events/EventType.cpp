#include "events/EventType.h"

namespace scripting
{

EventType::EventType(Signature signature)
    : signature_(signature)
    , displayNames_(signatureArgumentCount(signature))
{
}

void EventType::addParameter(const std::string& name, int index)
{
    parameterIndexes_.emplace(name, index);
    // Display names follow the order the names were given, never the hash map's order, so an
    // argument with two names always shows the first one.
    if (index >= 0 && static_cast<size_t>(index) < displayNames_.size() && displayNames_[index].empty())
        displayNames_[index] = name;
}

int EventType::findParameter(const std::string& name) const
{
    auto it = parameterIndexes_.find(name);
    return it == parameterIndexes_.end() ? -1 : it->second;
}

} // namespace scripting
