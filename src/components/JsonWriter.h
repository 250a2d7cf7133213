// The compact JSON writer that states, component values and the state-hash text
// are written with. Declared here without rapidjson's writer header: the files
// that write include components/TextBuffer.h, the stream it writes into, which brings it.
#pragma once

#include <rapidjson/fwd.h>

namespace state
{

class TextBuffer;

// rapidjson::Writer into our TextBuffer, its other arguments spelled out as
// rapidjson's defaults.
using JsonWriter
    = rapidjson::Writer<TextBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, rapidjson::CrtAllocator, 0>;

} // namespace state
