// The combat report that combat resolutions hand to the event manager for the event-log view. The event
// manager passes it on unchanged and reads none of its fields; the combat rules give it its fields.
#pragma once

namespace gamerules
{

struct EventReport {
};

} // namespace gamerules
