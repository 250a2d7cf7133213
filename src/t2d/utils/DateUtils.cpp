/*
 * Converts between second counts and calendar text through the C library's tm fields. Parsing
 * reads the numbers with sscanf, holds them to a range, lets timegm normalise them as UTC and then
 * takes off the zone offset. Formatting goes the other way: the count becomes UTC fields for
 * exchanged texts or local fields for labels, and strftime writes them out.
 */
#include "t2d/utils/DateUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace t2d::utils
{

namespace
{

// A result that does not fit the 64 bytes makes strftime return 0, which gives an empty string.
std::string formatTime(const char* format, const tm& fields)
{
    char buffer[64];
    size_t n = std::strftime(buffer, sizeof buffer, format, &fields);
    return std::string(buffer, n);
}

tm utcFields(int64_t time)
{
    time_t t = static_cast<time_t>(time);
    tm fields {};
    gmtime_r(&t, &fields);
    return fields;
}

tm localFields(int64_t time)
{
    time_t t = static_cast<time_t>(time);
    tm fields {};
    localtime_r(&t, &fields);
    return fields;
}

} // namespace

int64_t parseIsoDateTime(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, offsetHours = 0, offsetMinutes = 0;
    float seconds = 0;
    // In "2024-03-05T14:07:09Z" the scan stops at the Z after six fields, so both offsets stay 0.
    int fields = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%f%d:%dZ", &year, &month, &day, &hour, &minute,
        &seconds, &offsetHours, &offsetMinutes);
    // The minutes take the offset's sign from the text: "-00:30" reads 0 hours.
    const size_t timeStart = text.find('T');
    // The search starts at the T because the hyphens of the date would match first.
    const size_t sign = timeStart == std::string::npos ? timeStart : text.find_first_of("+-", timeStart);
    if (fields >= 7 && sign != std::string::npos && text[sign] == '-')
        offsetMinutes = -offsetMinutes;
    // A reply from outside may hold any numbers: held to ranges in which the arithmetic
    // below cannot overflow (the calendar normalises what lies beyond a field's own range).
    const auto held = [](int value) { return std::clamp(value, -1000000, 1000000); };
    year = held(year);
    month = held(month);
    day = held(day);
    hour = held(hour);
    minute = held(minute);
    offsetHours = held(offsetHours);
    offsetMinutes = held(offsetMinutes);
    // %f also accepts "nan" and "inf"; clamp would pass a NaN on to the integer cast below.
    seconds = std::isfinite(seconds) ? std::clamp(seconds, -1000000.0f, 1000000.0f) : 0.0f;
    tm calendar {};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = static_cast<int>(seconds);
    int64_t utc = static_cast<int64_t>(timegm(&calendar));
    // The text holds UTC plus its offset, so 16:07:09+02:00 loses 7200 seconds and becomes
    // 14:07:09.
    return utc - (static_cast<int64_t>(offsetHours) * 3600 + static_cast<int64_t>(offsetMinutes) * 60);
}

std::string formatIsoDateTime(int64_t time)
{
    return formatTime("%Y-%m-%dT%H:%M:%SZ", utcFields(time));
}

std::string formatIsoDateTimeMillis(int64_t time, int milliseconds)
{
    char millis[16];
    std::snprintf(millis, sizeof millis, ".%03dZ", milliseconds);
    return formatTime("%Y-%m-%dT%H:%M:%S", utcFields(time)) + millis;
}

std::string formatShortDate(int64_t time)
{
    return formatShortDate(time, static_cast<int64_t>(std::time(nullptr)));
}

std::string formatShortDate(int64_t time, int64_t now)
{
    tm when = localFields(time);
    tm today = localFields(now);
    if (when.tm_year == today.tm_year && when.tm_yday == today.tm_yday)
        return formatTime("%H:%M", when);
    // The limit is one second short of 182.5 days. A time later than now gives a negative
    // difference and takes this form too.
    if (when.tm_year == today.tm_year || now - time <= 15767999)
        return formatTime("%b %-d", when);
    return formatTime("%b %Y", when);
}

} // namespace t2d::utils
