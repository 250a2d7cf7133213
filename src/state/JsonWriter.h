// The compact JSON writer that states, component values and the state-hash text
// are written with. Declared here without rapidjson's writer header, which only
// the files that write need.
#pragma once

#include <rapidjson/fwd.h>

namespace state
{

// rapidjson::Writer<rapidjson::StringBuffer> with its default arguments spelled out.
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>,
    rapidjson::CrtAllocator, 0>;

} // namespace state
