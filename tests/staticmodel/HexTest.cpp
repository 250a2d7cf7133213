// Hexes: distances, neighbours and facings, the six-direction masks, the side
// terrain decoded from base64, and the secondary terrain given by static items.
#include "staticmodel/Hex.h"

#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "support/LogCapture.h"
#include "support/WorldTestMod.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

using namespace staticmodel;
using testsupport::LogCapture;
using testsupport::WorldTestMod;

namespace
{

// A hex standing alone, its neighbours linked by hand.
Hex makeHex(const Mod& mod, int32_t elevation, uint32_t sideTypes = 0, const std::string& sides = "",
    std::vector<uint8_t>* buffer = nullptr, SecondaryHexTerrainType secondary = SecondaryHexTerrainType::None)
{
    // A hex can hold a terrain record of the mod itself rather than a copy (the static item test
    // compares addresses), so the mod has to outlive it: the tests declare their WorldTestMod
    // before any hex. The enum value of the secondary terrain serves directly as its index in the
    // mod's list.
    return Hex(*mod.getHexTerrainList().get(0),
        *mod.getSecondaryHexTerrainList().get(static_cast<int32_t>(secondary)), 0, elevation, sideTypes,
        sides, { 0.0f, 0.0f }, 0, 0, 0, buffer);
}

std::string openHex(int, int)
{
    // No extra JSON members, so a map built with this callback has nothing but default hexes.
    return "";
}

} // namespace

TEST(Hex, DistancesNeighboursAndFacings)
{
    WorldTestMod test("WW2");
    auto world = test.build(testsupport::worldJson(6, 3, openHex));
    ASSERT_TRUE(world);
    // Hex indices run row by row, so the 6 must match the width given to worldJson above: (2, 1)
    // is index 8.
    auto at = [&](int column, int row) { return world->getHex(row * 6 + column); };
    struct Case {
        int column, row, distance;
    };
    // Two rows up also gains one column, because odd rows are shifted by half a hex. From (0, 0)
    // to (2, 2) that is two diagonal steps to (1, 2) and one step east, 3 in all; (5, 2) needs 2 +
    // 4 = 6.
    for (const Case& c : { Case { 0, 1, 1 }, Case { 1, 1, 1 }, Case { 2, 2, 3 }, Case { 0, 2, 2 },
             Case { 5, 0, 5 }, Case { 5, 2, 6 }, Case { 0, 0, 0 } }) {
        EXPECT_EQ(at(0, 0)->distanceTo(at(c.column, c.row)), c.distance) << c.column << "," << c.row;
        EXPECT_EQ(at(c.column, c.row)->distanceTo(at(0, 0)), c.distance) << c.column << "," << c.row;
        EXPECT_EQ(at(c.column, c.row)->distanceTo(nullptr), c.distance) << "null counts as (0, 0)";
    }

    // Row 1 of three and column 2 of six: an inner hex, so none of the six links may be null.
    const Hex* middle = at(2, 1);
    for (int d = 0; d < 6; ++d) {
        const Hex* neighbour = middle->getNeighbour(d);
        ASSERT_TRUE(neighbour) << d;
        EXPECT_EQ(middle->getDirectionOf(neighbour), d);
        EXPECT_EQ(middle->getFacingTowards(neighbour), d);
        EXPECT_EQ(neighbour->getNeighbour(oppositeDirection(d)), middle);
        EXPECT_EQ(middle->distanceTo(neighbour), 1);
    }
    // No direction leads from a hex to itself, and -1 also answers for null, so a caller has to
    // test the result before using it as an index.
    EXPECT_EQ(middle->getDirectionOf(middle), -1);
    EXPECT_EQ(middle->getDirectionOf(nullptr), -1);
    EXPECT_EQ(middle->getFacingTowards(nullptr), -1);
    EXPECT_EQ(middle->getNeighbour(6), nullptr);
    // Direction 3 points to the row below, which does not exist for row 0.
    EXPECT_EQ(at(0, 0)->getNeighbour(3), nullptr);
}

TEST(Hex, ElevationAndTerrainMasks)
{
    WorldTestMod test("WW2");
    Hex centre = makeHex(test.mod(), 1);
    Hex higher = makeHex(test.mod(), 2);
    Hex lower = makeHex(test.mod(), 0);
    // Neighbours 0 and 3 missing, the others higher: nothing is lower.
    centre.setNeighbours({ nullptr, &higher, &higher, nullptr, &higher, &higher });
    // A missing neighbour counts as not lower, so the two gaps set their bits like the four higher
    // hexes do, and 4 + 8 + 16 + 32 + 1 + 2 = 63.
    EXPECT_EQ(centre.getNotLowerMask(), 63u);
    EXPECT_FALSE(centre.hasLowerNeighbour());
    // Only neighbour 4 missing, the others lower.
    centre.setNeighbours({ &lower, &lower, &lower, &lower, nullptr, &lower });
    // Direction 4 owns bit 1 of the mask, and the gap there is the one neighbour that is not
    // lower.
    EXPECT_EQ(centre.getNotLowerMask(), 1u);
    EXPECT_TRUE(centre.hasLowerNeighbour());

    // Water at (1, 1) between water to the west and a Blocked hex to the east, light
    // woods above it; Blocked tiles join water.
    auto world = test.build(testsupport::worldJson(3, 3, [](int column, int row) -> std::string {
        if (row == 1)
            return column == 2 ? "\"t\": 4" : "\"t\": 2, \"t2\": 1";
        return column == 1 && row == 2 ? "\"t2\": 1" : "";
    }));
    ASSERT_TRUE(world);
    const Hex* water = world->getHex(4);
    EXPECT_EQ(water->getTerrainIndex(), 2);
    // The neighbour to the east has terrain 4, not 2, and is joined all the same; with the water
    // to the west the mask is 8 + 1 = 9.
    EXPECT_EQ(water->getTerrainJoinMask(), directionMaskBit(1) | directionMaskBit(4));
    // Secondary terrain is compared separately: the eastern hex has none, so its bit is absent
    // here, while (1, 2) lies in direction 0 and adds 4 to the western 1.
    EXPECT_EQ(water->getSecondaryTerrainJoinMask(), directionMaskBit(0) | directionMaskBit(4));
    // Missing neighbours count as joined.
    EXPECT_EQ(world->getHex(0)->getTerrainJoinMask(),
        directionMaskBit(1) | directionMaskBit(2) | directionMaskBit(3) | directionMaskBit(4));
}

TEST(Hex, SideTerrainFromBase64)
{
    WorldTestMod test("WW2");
    using Flags = std::set<std::pair<int, int>>;
    // The flag of a side and type is bit side * sideTypes + type, counted from the lowest bit of
    // the first byte. With 13 types, side 2 and type 7 give 2 * 13 + 7 = bit 33. Text is too short
    // when it decodes to fewer than 6 * sideTypes bits.
    struct Case {
        uint32_t sideTypes;
        const char* text;
        Flags flags;
        bool tooShort;
    };
    Flags all;
    Flags firstThree;
    for (int side = 0; side < 6; ++side)
        for (int type = 0; type < 14; ++type) {
            all.insert({ side, type });
            if (type < 3)
                firstThree.insert({ side, type });
        }
    for (const Case& c : {
             Case { 2, "BQA", { { 0, 0 }, { 1, 0 } }, false }, // bytes 05 00: bits 0 and 2
             Case { 2, "BQ", {}, true }, // one byte where 12 bits are needed
             Case { 0, "BQA", {}, false }, // no types coded
             Case { 1, "Eg", { { 1, 0 }, { 4, 0 } }, false },
             Case { 2, "BQA=junk", { { 0, 0 }, { 1, 0 } }, false }, // stops at "="
             Case { 2, "BQ!AA", {}, true }, // stops at the first character outside the alphabet
             Case { 2, "", {}, false },
             Case { 14, "//////////////8", all, false },
             Case { 14, "/////////////", {}, true }, // 9 bytes for 84 bits
             // Bits past a side's count belong to the next side, never to the types past the count.
             Case { 3, "////", firstThree, false },
             // Sides whose flags straddle bytes: bit 77 (side 5, type 12), bits 13 and 33.
             Case { 13, "AAAAAAAAAAAAIA", { { 5, 12 } }, false },
             Case { 13, "ACAAAAIAAAAAAA", { { 1, 0 }, { 2, 7 } }, false },
         }) {
        std::vector<uint8_t> buffer;
        // The capture has to start before the hex is built, since decoding and its complaint
        // belong to the constructor. Buffer and capture are new for each case, so nothing carries
        // over.
        LogCapture log;
        Hex hex = makeHex(test.mod(), 0, c.sideTypes, c.text, &buffer);
        Flags flags;
        // Both loops run one step past each end of the valid range. A query out there that
        // answered true would add a flag the expected set does not have.
        for (int side = -1; side <= 6; ++side)
            for (int type = -1; type <= 14; ++type)
                if (hex.hasSideTerrain(side, type))
                    flags.insert({ side, type });
        EXPECT_EQ(flags, c.flags) << c.text;
        EXPECT_EQ(
            log.contains("Hex: Not enough bytes of hex side terrain type data were provided for the stated "
                         "number of hex side terrain types."),
            c.tooShort)
            << c.text;
    }
    LogCapture log;
    // Side data without a buffer to decode into is reported and leaves the hex with no side
    // terrain, so its masks are zero.
    Hex noBuffer = makeHex(test.mod(), 0, 1, "Eg", nullptr);
    EXPECT_TRUE(log.contains("hex: invalid hex side terrain data"));
    EXPECT_EQ(noBuffer.getSideTerrainMask(0), 0u);
    EXPECT_EQ(noBuffer.getSideTerrainMask(14), 0u);
}

TEST(Hex, SideTerrainSeenFromEitherSide)
{
    WorldTestMod test("WW2");
    // A road on the east side of hex 0 ("Ag": bit 1, side 1), facing hex 1's west side.
    auto world = test.build(testsupport::worldJson(
        3, 1, [](int column, int) { return std::string(column == 0 ? "\"s\": \"Ag\"" : ""); },
        "\"hsttc\": 1, "));
    ASSERT_TRUE(world);
    const Hex* west = world->getHex(0);
    const Hex* east = world->getHex(1);
    // With one type per side the bit number is the side itself, so bit 1 is the east side, and its
    // mask bit is 8.
    EXPECT_EQ(west->getSideTerrainMask(0), directionMaskBit(1));
    EXPECT_TRUE(west->hasSideTerrainOnAnySide(0));
    EXPECT_FALSE(east->hasSideTerrainOnAnySide(0));
    EXPECT_FALSE(east->hasSideTerrain(4, 0));
    // The arguments are type, then side, the reverse of hasSideTerrain above. Both are integers,
    // so the compiler does not notice a swap. Side 4 of this hex is the edge that the western hex
    // knows as its side 1.
    EXPECT_TRUE(east->hasSideTerrainEitherSide(0, 4));
    EXPECT_TRUE(east->hasSideTerrainEitherSideUnchecked(0, 4));
    EXPECT_FALSE(east->hasSideTerrainEitherSide(0, 1));
    // A side or type out of range answers false here; the unchecked variant is called with valid
    // arguments alone.
    EXPECT_FALSE(east->hasSideTerrainEitherSide(0, 6));
    EXPECT_FALSE(east->hasSideTerrainEitherSide(14, 4));
    EXPECT_FALSE(west->hasSideTerrainEitherSide(0, -1));
}

TEST(Hex, StaticItemTerrainGoesOnlyToHexesWithout)
{
    struct Case {
        const char* era;
        bool warned;
    };
    for (const Case& c : { Case { "Space", false }, Case { "Modern", false }, Case { "WW2", true } }) {
        WorldTestMod test(c.era);
        const SecondaryHexTerrain& rocks = *test.mod().getSecondaryHexTerrainList().get(5);
        Hex fields = makeHex(test.mod(), 0, 0, "", nullptr, SecondaryHexTerrainType::Fields);
        Hex bare = makeHex(test.mod(), 0);
        LogCapture log;
        // The first terrain wins: rocks do not replace fields, and the WW2 mod alone logs the
        // attempt. Placing the same terrain again, as the next call does, is silent in each era.
        fields.placeStaticItemTerrain(rocks, test.mod());
        fields.placeStaticItemTerrain(fields.getSecondaryTerrain(), test.mod());
        bare.placeStaticItemTerrain(rocks, test.mod());
        EXPECT_EQ(fields.getSecondaryTerrainType(), SecondaryHexTerrainType::Fields) << c.era;
        EXPECT_EQ(bare.getSecondaryTerrainType(), SecondaryHexTerrainType::Rocks) << c.era;
        EXPECT_EQ(&bare.getSecondaryTerrain(), &rocks);
        EXPECT_EQ(
            log.contains("Tried to put a StaticItem with secondary hex terrain type 'rocks' on a hex with "
                         "secondary hex terrain type 'fields'"),
            c.warned)
            << c.era;
        // One line in total also proves that the repeated fields and the rocks on the bare hex
        // logged nothing.
        EXPECT_EQ(log.lines().size(), c.warned ? 1u : 0u) << c.era;
    }
}
