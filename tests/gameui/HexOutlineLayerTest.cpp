// The outline round an area of hexes on crossroads and hill-112: one hex, a filled area's
// rim, the map's edge closing it, slopes, an empty set and missing tiles.
#include "gameui/HexOutlineLayer.h"

#include "MapOverlayScene.h"
#include "engine/SpriteFrame.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <map>

namespace
{

// Draws outlines round chosen sets of hexes and compares the resulting tiles with masks worked out
// from the map's neighbour links. The scene hands its world to the outline layer on construction,
// because the layer draws nothing without one. A tile's mask has one bit for each neighbour that
// is also in the set, and it selects the picture; a hex with all six bits set is interior and gets
// no tile. The tests pass sets to showOutline, which replaces the previous outline, and read back
// the tiles, the sprites and the log.
struct OutlineScene : testsupport::MapOverlayScene {
    // The base class is constructed before the outline member, which needs its overlay, mod,
    // shaders and frames.
    explicit OutlineScene(const std::string& scenario = "crossroads")
        : MapOverlayScene("", scenario)
        , outline(*overlay, sim.mod, shaders, frames)
    {
        outline.setWorld(sim.getWorld());
    }
    // The hexes of the area around a centre, the centre included.
    std::set<int32_t> around(int32_t centre) const
    {
        std::set<int32_t> area { centre };
        // Beyond the map's edge getNeighbour gives null, so the set holds seven hexes inland and
        // fewer at the border.
        for (int d = 0; d < staticmodel::DIRECTION_COUNT; ++d)
            if (const staticmodel::Hex* n = world().getHex(centre)->getNeighbour(d))
                area.insert(n->getIndex());
        return area;
    }
    std::map<int32_t, uint32_t> tiles() const
    {
        std::map<int32_t, uint32_t> found;
        // Keyed by hex, so a second tile on the same hex would overwrite the first and show up as
        // a smaller count.
        for (const auto& tile : outline.getTiles())
            found[tile.hex] = tile.mask;
        return found;
    }
    gameui::HexOutlineLayer outline;
};

} // namespace

TEST(HexOutlineLayer, TilesGoOnTheRimOnlyWithTheMaskOfTheirInsideNeighbours)
{
    OutlineScene s;
    const int32_t columns = s.world().getColumns();
    // Row 5, column 5 in row-major order, far enough from the top and left edges to have
    // neighbours there.
    const int32_t middle = 5 * columns + 5;
    s.outline.showOutline({ middle });
    ASSERT_EQ(s.outline.getTiles().size(), 1u);
    EXPECT_EQ(s.outline.getTiles()[0].mask, 0u);
    EXPECT_EQ(s.outline.getTiles()[0].sprite->getSpriteFrame(),
        s.headless.spriteFrames().getSpriteFrameByName("core-ingame-alpha/outline00.png"));
    EXPECT_EQ(s.outline.getTiles()[0].sprite->getColor(), s.sim.mod.getAreaOutlineColour());

    // A filled hex of seven: the centre has all six neighbours inside and gets no tile; each
    // rim hex sees the centre and its two rim neighbours.
    const std::set<int32_t> area = s.around(middle);
    s.outline.showOutline(area);
    const std::map<int32_t, uint32_t> tiles = s.tiles();
    EXPECT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles.count(middle), 0u);
    for (int d = 0; d < staticmodel::DIRECTION_COUNT; ++d) {
        const int32_t rim = s.world().getHex(middle)->getNeighbour(d)->getIndex();
        const int back = staticmodel::oppositeDirection(d);
        // Seen from the rim hex, the centre lies in the opposite direction and the two adjacent
        // rim hexes one step to either side of it. For d = 0, back is 3 and the bits are those of
        // 3, 4 and 2; adding 5 modulo 6 steps back by one without going negative.
        const uint32_t expected = staticmodel::directionMaskBit(back)
            | staticmodel::directionMaskBit((back + 1) % 6) | staticmodel::directionMaskBit((back + 5) % 6);
        // This has to be fatal, as at() below throws for a hex without a tile.
        ASSERT_EQ(tiles.count(rim), 1u) << d;
        EXPECT_EQ(tiles.at(rim), expected) << "rim hex in direction " << d;
    }

    // At the map's corner a missing neighbour counts as outside, so the outline closes.
    s.outline.showOutline(s.around(0));
    // 63 is all six bits set, the mask of an interior hex, which must not have a tile.
    for (const auto& [hex, mask] : s.tiles())
        EXPECT_LT(mask, 63u) << hex;
    EXPECT_EQ(s.tiles().count(0), 1u) << "the corner hex lies on the edge";
    EXPECT_EQ(gameui::HexOutlineLayer::tileFrameName(5), "core-ingame-alpha/outline05.png");

    s.outline.showOutline({});
    EXPECT_TRUE(s.outline.getTiles().empty());
    // The tile list could be empty while sprites were still drawn, so the overlay's children are
    // counted too.
    size_t visible = 0;
    for (const auto& child : s.overlay->getChildren())
        visible += child->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 0u) << "an empty set removes the outline";
    // Six is the most tiles shown at once so far, not the sum over the calls: the sprites of
    // earlier outlines were reused.
    EXPECT_EQ(s.outline.getSpriteCount(), 6u) << "tiles wait in their pools";
    s.outline.showOutline(area);
    EXPECT_EQ(s.outline.getSpriteCount(), 6u);
    // Unloading also drops the world, so the same area that gave six tiles now gives none.
    s.outline.unload();
    EXPECT_TRUE(s.outline.getTiles().empty());
    s.outline.showOutline(area);
    EXPECT_TRUE(s.outline.getTiles().empty()) << "nothing without a world";
}

TEST(HexOutlineLayer, TilesOnSlopesAreHeightShadedAndMissingTilesAreSkipped)
{
    OutlineScene s("hill-112");
    std::set<int32_t> all;
    for (int32_t hex = 0; hex < s.world().getHexCount(); ++hex)
        all.insert(hex);
    s.outline.showOutline(all);
    // The map's rim only.
    const int32_t columns = s.world().getColumns();
    const int32_t rows = s.world().getRows();
    // Interior hexes have six neighbours in the set and drop out. The four corners belong to both
    // a row and a column, hence the 4: a map of 10 by 8 would give 20 + 16 - 4 = 32.
    EXPECT_EQ(s.outline.getTiles().size(), static_cast<size_t>(2 * columns + 2 * rows - 4));
    s.outline.showOutline({ 66, 77, 78 });
    ASSERT_EQ(s.outline.getTiles().size(), 3u);
    for (const auto& tile : s.outline.getTiles()) {
        const staticmodel::Hex& hex = *s.world().getHex(tile.hex);
        EXPECT_TRUE(tile.heightShaded) << tile.hex;
        EXPECT_EQ(tile.sprite->getPosition(), s.outline.getShading().place(hex, true)) << tile.hex;
        EXPECT_EQ(testsupport::MapOverlayScene::uniform(*tile.sprite->getProgramState(), "u_opacity"),
            std::vector<float> { 1.0f });
    }

    s.headless.spriteFrames().removeSpriteFrameByName("core-ingame-alpha/outline00.png");
    testsupport::LogCapture log;
    // None of these hexes touches another, so each has mask 0 and asks for the removed picture.
    s.outline.showOutline({ 0, 20, 40 });
    EXPECT_TRUE(log.contains("Missing sprite core-ingame-alpha/outline00.png"));
    EXPECT_TRUE(s.outline.getTiles().empty()) << "single hexes all need the missing tile";
    // Hexes 0 and 1 are neighbours, so each has one bit set and uses a picture that is still
    // there.
    s.outline.showOutline({ 0, 1 });
    EXPECT_EQ(s.outline.getTiles().size(), 2u) << "the other tiles are drawn";
}
