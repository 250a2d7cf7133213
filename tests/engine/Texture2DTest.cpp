#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

TEST(Texture2D, KeepsACoverageGridPerReachWithinLimits)
{
    // One red texel at row 40 of a 64 x 64 texture.
    std::vector<uint8_t> rgba(64 * 64 * 4, 0);
    rgba[(40 * 64 + 20) * 4] = 255;
    RefPtr<Texture2D> texture = Texture2D::create(Image(64, 64, std::move(rgba)));
    const CoverageGrid* still = texture->getCoverageGrid(CoverageGrid::Channel::Red);
    const CoverageGrid* down = texture->getCoverageGrid(CoverageGrid::Channel::Red, 10);
    ASSERT_NE(still, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_NE(still, down);
    EXPECT_FALSE(still->isCovered(2, 3));
    EXPECT_TRUE(down->isCovered(2, 3)) << "cell row 3 reads row 40 when moved 10 down";
    EXPECT_EQ(texture->getCoverageGrid(CoverageGrid::Channel::Red, 10), down);
    EXPECT_NE(texture->getCoverageGrid(CoverageGrid::Channel::Alpha, 10), down) << "another channel";

    // A reach of the texture's height leaves nothing known.
    EXPECT_EQ(texture->getCoverageGrid(CoverageGrid::Channel::Red, 64), nullptr);
    EXPECT_EQ(texture->getCoverageGrid(CoverageGrid::Channel::Red, -64), nullptr);

    // New pixels make the kept grids again.
    std::vector<uint8_t> moved(64 * 64 * 4, 0);
    moved[(60 * 64 + 20) * 4] = 255;
    texture->updateImage(Image(64, 64, std::move(moved)));
    const CoverageGrid* again = texture->getCoverageGrid(CoverageGrid::Channel::Red, 10);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isCovered(2, 3));
    EXPECT_TRUE(again->isCovered(2, 6));

    // A state that keeps changing its shift would make a grid per frame: beyond a few
    // reaches the texture answers none (drawn whole).
    int more = 0;
    for (int reach = 1; reach < 9; ++reach)
        more += texture->getCoverageGrid(CoverageGrid::Channel::Red, reach) ? 1 : 0;
    EXPECT_EQ(more, 2) << "four kept in all, two of them reach 10";
    EXPECT_EQ(texture->getCoverageGrid(CoverageGrid::Channel::Red, 10), again) << "the kept ones stay";
}
