#include "replay/GameLog.h"

namespace replay
{

void GameLog::setup(scripting::EventManager&, const scripting::EventTypeTable& eventTypes)
{
    eventTypes_ = &eventTypes;
}

} // namespace replay
