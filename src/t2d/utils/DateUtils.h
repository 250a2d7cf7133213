// Date and time texts exchanged with the game server, written to the game log
// and shown in the multiplayer lists. Times are seconds since 1970 (UTC).
#pragma once

#include <cstdint>
#include <string>

namespace t2d::utils
{

// "2024-03-05T14:07:09Z", also with a fraction and a "+hh:mm" / "-hh:mm" offset;
// missing fields count as 0.
int64_t parseIsoDateTime(const std::string& text);
// "%Y-%m-%dT%H:%M:%SZ" in UTC.
std::string formatIsoDateTime(int64_t time);
// "%Y-%m-%dT%H:%M:%S.mmmZ" in UTC.
std::string formatIsoDateTimeMillis(int64_t time, int milliseconds);
// A short local-time label: "14:07" today, "Mar 5" this year or within half a
// year, else "Mar 2023".
std::string formatShortDate(int64_t time);
std::string formatShortDate(int64_t time, int64_t now);

} // namespace t2d::utils
