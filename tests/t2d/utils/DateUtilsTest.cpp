#include "t2d/utils/DateUtils.h"

#include "support/ScopedEnv.h"

#include <ctime>
#include <gtest/gtest.h>

using namespace t2d::utils;

namespace
{

// Pins local time to UTC for the test, so local labels do not depend on the machine.
class UtcZone
{
public:
    UtcZone() { tzset(); }

private:
    // Destroyed last, once TZ is back.
    struct Reload {
        ~Reload() { tzset(); }
    } reload_;
    testsupport::ScopedEnv zone_ { "TZ", "UTC" };
};

constexpr int64_t MARCH_5_2024_140709 = 1709647629; // 2024-03-05T14:07:09Z

} // namespace

TEST(DateUtils, ParseIsoDateTime)
{
    struct Case {
        const char* text;
        int64_t time;
    };
    for (const Case& c : { Case { "2024-03-05T14:07:09Z", MARCH_5_2024_140709 },
             Case { "2024-03-05T14:07:09.875Z", MARCH_5_2024_140709 },
             Case { "2024-03-05T14:07:09+02:00", MARCH_5_2024_140709 - 2 * 3600 },
             Case { "2024-03-05T14:07:09.5-01:30", MARCH_5_2024_140709 + 5400 },
             Case { "2024-03-05T14:07:09-00:30", MARCH_5_2024_140709 + 1800 },
             Case { "2024-03-05T14:07:09+00:30", MARCH_5_2024_140709 - 1800 },
             Case { "1970-01-01T00:00:00Z", 0 }, Case { "2024-03-05", 1709596800 },
             // Numbers no date holds, as a broken or hostile reply may send them.
             Case { "2024-03-05T14:07:nanZ", MARCH_5_2024_140709 - 9 },
             Case { "2024-03-05T14:07:1e30Z", MARCH_5_2024_140709 - 9 + 1000000 },
             Case { "2024-03-05T14:07:-infZ", MARCH_5_2024_140709 - 9 } })
        EXPECT_EQ(parseIsoDateTime(c.text), c.time) << c.text;
    // Fields far beyond their ranges read without overflow (any answer will do).
    parseIsoDateTime("2147483647-2147483647-2147483647T2147483647:2147483647:1e38-2147483647:2147483647Z");
    parseIsoDateTime("-2147483648--2147483648--2147483648T-2147483648:-2147483648:-1e38Z");
}

TEST(DateUtils, FormatIsoDateTime)
{
    EXPECT_EQ(formatIsoDateTime(MARCH_5_2024_140709), "2024-03-05T14:07:09Z");
    EXPECT_EQ(formatIsoDateTimeMillis(MARCH_5_2024_140709, 42), "2024-03-05T14:07:09.042Z");
    EXPECT_EQ(parseIsoDateTime(formatIsoDateTime(MARCH_5_2024_140709)), MARCH_5_2024_140709);
}

TEST(DateUtils, FormatShortDate)
{
    UtcZone utc;
    const int64_t day = 86400;
    const int64_t now = MARCH_5_2024_140709;
    struct Case {
        int64_t time;
        const char* label;
    };
    for (const Case& c : { Case { now - 3600, "13:07" }, Case { now - 20 * day, "Feb 14" },
             // Previous calendar year but three months ago: still month and day.
             Case { now - 90 * day, "Dec 6" },
             // Eight months ago in the previous year: month and year.
             Case { now - 240 * day, "Jul 2023" },
             // Just inside and just outside half a year.
             Case { now - 15767999, "Sep 5" }, Case { now - 15768000 - day, "Sep 2023" } })
        EXPECT_EQ(formatShortDate(c.time, now), c.label) << c.time;
}
