#include "scripting/Script.h"

#include <fstream>

namespace scripting
{

Script::Script(const std::string& path, CommandManager&, QueryManager&, state::EntityManager&,
    const std::string& name, replay::GameLog&)
    : name_(name)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        parseError_ = "Can't open script file '" + name + "'";
}

void Script::handleEvent(const EventData&, const EventType&) { }

} // namespace scripting
