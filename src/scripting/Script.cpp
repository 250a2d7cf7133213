#include "scripting/Script.h"

namespace scripting
{

void Script::handleEvent(const EventData&, const EventType&) { }

} // namespace scripting
