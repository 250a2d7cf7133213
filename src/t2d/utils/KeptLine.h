// Lines kept in a bounded log (the recent log lines, the event log) take at least a
// fixed room, so the memory of a log that keeps its newest lines stays the same over a
// game of any length: otherwise it creeps up as the turn numbers in its lines gain digits.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace t2d::utils
{

inline constexpr size_t KEPT_LINE_ROOM = 127;

inline std::string keptLine(std::string_view text)
{
    std::string line;
    line.reserve(std::max(text.size(), KEPT_LINE_ROOM));
    line.assign(text);
    return line;
}

} // namespace t2d::utils
