// The region masks of the campaign map: the cells a mask holds, the box it lies in, and
// files that are short, huge or lie about their size, which give empty regions with a
// warning that names the file.
#include "wincontrollers/CampaignRegionMask.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// A mask file: the header, then the bytes given.
std::string regionMaskBytes(
    int32_t x, int32_t y, int32_t width, int32_t height, const std::vector<uint8_t>& bits)
{
    std::string out;
    for (int32_t value : { x, y, width, height })
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xffu));
    out.append(bits.begin(), bits.end());
    return out;
}

} // namespace

TEST(CampaignRegionMask, CellsInsideTheBoxFollowTheirBitsAndEverythingElseIsOutside)
{
    // Box at cells (2, 1), 3 x 2 cells; bits row by row, least significant first:
    // row 0: 1 0 1, row 1: 0 1 1  ->  stream 1 0 1 0 1 1 = 0b110101.
    const wincontrollers::CampaignRegionMask mask
        = wincontrollers::CampaignRegionMask::fromBytes(regionMaskBytes(2, 1, 3, 2, { 0x35 }), "table");
    ASSERT_TRUE(mask.isValid());
    struct Case {
        float px, py;
        bool inside;
    };
    const Case cases[] = {
        { 8, 4, true }, // cell (0, 0) of the box
        { 11.9f, 7.9f, true }, // the same cell's far corner
        { 12, 4, false }, // (1, 0): bit 0
        { 16, 4, true }, // (2, 0)
        { 8, 8, false }, // (0, 1)
        { 12, 8, true }, // (1, 1)
        { 19, 11, true }, // (2, 1)
        // px < 4 x box x: outside whatever the bits say (the row's bits are set there).
        { 7.9f, 4, false }, { 0, 4, false }, { -3, 4, false }, { 20, 4, false }, // past the width
        { 8, 3.9f, false }, // above the box
        { 8, 12, false }, // below it
    };
    for (const Case& c : cases)
        EXPECT_EQ(mask.contains(c.px, c.py), c.inside) << c.px << ", " << c.py;
}

TEST(CampaignRegionMask, FilesThatDoNotHoldTogetherGiveEmptyRegionsWithAWarning)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* warning; // empty: a valid mask
    };
    const Case cases[] = {
        { "fifteen bytes", regionMaskBytes(0, 0, 1, 1, {}).substr(0, 15), "shorter than its 16-byte header" },
        { "header only", regionMaskBytes(0, 0, 1, 1, {}), "only 0 bits" },
        { "bits shorter than width x height", regionMaskBytes(0, 0, 3, 3, { 0xff }),
            "3 x 3 cells but only 8 bits" },
        { "negative width", regionMaskBytes(0, 0, -1, 4, { 0xff }), "size -1 x 4 is not positive" },
        { "zero height", regionMaskBytes(0, 0, 4, 0, { 0xff }), "size 4 x 0 is not positive" },
        // The product overflows 32 bits: it must not wrap to a small count.
        { "65536 x 65536", regionMaskBytes(0, 0, 65536, 65536, { 0xff }),
            "65536 x 65536 cells but only 8 bits" },
        { "largest sizes", regionMaskBytes(0, 0, 0x7fffffff, 0x7fffffff, { 0xff }), "cells but only 8 bits" },
        { "trailing bits ignored", regionMaskBytes(0, 0, 2, 2, { 0xff, 0xff, 0xff }), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        const wincontrollers::CampaignRegionMask mask
            = wincontrollers::CampaignRegionMask::fromBytes(c.bytes, "regions/map-test.dat");
        const bool expectValid = std::string(c.warning).empty();
        EXPECT_EQ(mask.isValid(), expectValid);
        // An empty region matches nothing, even where its bits would be set.
        EXPECT_EQ(mask.contains(0, 0), expectValid);
        if (!expectValid) {
            EXPECT_TRUE(log.contains("regions/map-test.dat")) << testing::PrintToString(log.lines());
            EXPECT_TRUE(log.contains(c.warning)) << testing::PrintToString(log.lines());
        }
    }
}

TEST(CampaignRegionMask, ReadsAFileWholeAndRefusesOneOverAMebibyte)
{
    testsupport::TempDir dir;
    const std::string good = (dir.path() / "map-good.dat").string();
    testsupport::writeFile(good, regionMaskBytes(1, 1, 2, 1, { 0x02 }));
    const wincontrollers::CampaignRegionMask mask(good);
    EXPECT_TRUE(mask.isValid());
    EXPECT_FALSE(mask.contains(4, 4));
    EXPECT_TRUE(mask.contains(8, 4));

    // A huge file is refused unread, even though its header and bits would do.
    std::vector<uint8_t> bits(wincontrollers::CampaignRegionMask::kMaxFileBytes, 0xff);
    const std::string huge = (dir.path() / "map-huge.dat").string();
    testsupport::writeFile(huge, regionMaskBytes(0, 0, 4, 4, bits));
    testsupport::LogCapture log;
    const wincontrollers::CampaignRegionMask refused(huge);
    EXPECT_FALSE(refused.isValid());
    EXPECT_FALSE(refused.contains(0, 0));
    EXPECT_TRUE(log.contains("map-huge.dat")) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("more than the 1048576 a mask may have")) << testing::PrintToString(log.lines());

    const wincontrollers::CampaignRegionMask missing((dir.path() / "map-missing.dat").string());
    EXPECT_FALSE(missing.isValid());
    EXPECT_TRUE(
        log.contains("map-missing.dat: cannot be read") || log.contains("map-missing.dat': cannot be read"));
}
