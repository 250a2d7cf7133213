// The arrow along a charge path on crossroads: the piece of each hex by how the path
// turns there, the heads at the targets, the shared lift, broken paths and a missing
// picture.
#include "gameui/PathArrowLayer.h"

#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/HubTapBed.h"
#include "support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr float kDegree = 3.14159265f / 180.0f;

class PathArrowLayer : public testsupport::HubTapBed
{
protected:
    void SetUp() override
    {
        HubTapBed::SetUp();
        if (HasFatalFailure())
            return;
        below = engine::Node::create();
        above = engine::Node::create();
        layer.emplace(sim().mod, *below, *above, h.rig.artFrames, h.hud.shaders);
        layer->setWorld(&world());
    }
    void TearDown() override
    {
        layer.reset();
        HubTapBed::TearDown();
    }
    // count hexes from a start, each a step in the given direction.
    std::vector<const staticmodel::Hex*> line(const staticmodel::Hex* from, int direction, int count)
    {
        std::vector<const staticmodel::Hex*> path;
        for (int i = 0; i < count && from; ++i) {
            path.push_back(from);
            from = from->getNeighbour(direction);
        }
        return path;
    }
    // A hex well inside the map.
    const staticmodel::Hex* middle()
    {
        return world().getHex(world().getColumns() * (world().getRows() / 2) + 4);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const gameui::ArrowPiece& piece : layer->getPieces())
            out.push_back(piece.name);
        return out;
    }

    engine::RefPtr<engine::Node> below;
    engine::RefPtr<engine::Node> above;
    std::optional<gameui::PathArrowLayer> layer;
};

} // namespace

TEST_F(PathArrowLayer, AStraightPathEastStartsAt60DegreesWithStraightPiecesAt240)
{
    const auto path = line(middle(), 1, 4);
    ASSERT_EQ(path.size(), 4u);
    const staticmodel::Hex* target = path.back()->getNeighbour(1);
    ASSERT_NE(target, nullptr);
    layer->showPath(path, { target->getIndex() });
    EXPECT_EQ(names(), (std::vector<std::string> { "3", "0", "0", "4" }));
    const auto& pieces = layer->getPieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_NEAR(pieces[0].rotation, 60 * kDegree, 1e-4f);
    EXPECT_NEAR(pieces[1].rotation, 240 * kDegree, 1e-4f);
    EXPECT_NEAR(pieces[2].rotation, 240 * kDegree, 1e-4f);
    // The head points east (60 degrees) turned half round: it is drawn for the other way.
    EXPECT_NEAR(pieces[3].rotation, 240 * kDegree, 1e-4f);
    // Black pieces under the white ones, one of each per piece.
    EXPECT_EQ(below->getChildren().size(), 4u);
    EXPECT_EQ(above->getChildren().size(), 4u);
    for (const auto& piece : pieces) {
        ASSERT_NE(piece.black, nullptr);
        EXPECT_EQ(piece.black->getColor(), engine::Color3B(0, 0, 0));
        EXPECT_EQ(piece.white->getColor(), engine::Color3B(255, 255, 255));
        EXPECT_EQ(piece.black->getPosition(), piece.white->getPosition());
    }
    layer->clear();
    EXPECT_TRUE(layer->getPieces().empty());
    EXPECT_TRUE(below->getChildren().empty());
    EXPECT_TRUE(above->getChildren().empty());
}

TEST_F(PathArrowLayer, TurnsAndHeadsFollowTheTables)
{
    const staticmodel::Hex* start = middle();
    ASSERT_NE(start, nullptr);
    struct Case {
        const char* name;
        int second; // direction of the second step
        int target; // direction of the target from the end, -1 for two hexes east
        std::vector<std::string> pieces;
    };
    // From the start east, then one step in `second`, then a head at the target.
    const Case cases[] = {
        { "straight on", 1, 1, { "3", "0", "4" } },
        { "a gentle turn right", 2, 2, { "3", "1", "4" } },
        { "a gentle turn left", 0, 0, { "3", "1", "4" } },
        { "a sharp turn right", 3, 3, { "3", "2", "4" } },
        { "a head turning", 1, 2, { "3", "0", "5" } },
        { "a head turning the other way", 1, 0, { "3", "0", "5-f" } },
        { "a head at a sharp angle", 1, 5, { "3", "0", "2" } },
        { "a target where the path came from: no head", 1, 4, { "3", "0", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const staticmodel::Hex* second = start->getNeighbour(1);
        ASSERT_NE(second, nullptr);
        const staticmodel::Hex* third = second->getNeighbour(c.second);
        ASSERT_NE(third, nullptr);
        const staticmodel::Hex* target = third->getNeighbour(c.target);
        ASSERT_NE(target, nullptr);
        layer->showPath({ start, second, third }, { target->getIndex() });
        EXPECT_EQ(names(), c.pieces);
        ASSERT_EQ(layer->getPieces().size(), 3u);
        // A piece without sprites still counts where it lies.
        EXPECT_EQ(layer->getPieces()[2].black == nullptr, c.pieces[2].empty());
    }
}

TEST_F(PathArrowLayer, TwoHexesGetAStartAndAHeadPerTargetAndFarTargetsUseTheFacing)
{
    const staticmodel::Hex* start = middle();
    const staticmodel::Hex* end = start->getNeighbour(1);
    ASSERT_NE(end, nullptr);
    const staticmodel::Hex* northEast = end->getNeighbour(0);
    const staticmodel::Hex* southEast = end->getNeighbour(2);
    ASSERT_NE(northEast, nullptr);
    ASSERT_NE(southEast, nullptr);
    layer->showPath({ start, end }, { northEast->getIndex(), southEast->getIndex() });
    EXPECT_EQ(layer->getPieces().size(), 3u);
    EXPECT_EQ(layer->getPieces()[0].name, "3");

    // A target two hexes east of the end: the head faces it as an adjacent one east would.
    const staticmodel::Hex* far = end->getNeighbour(1) ? end->getNeighbour(1)->getNeighbour(1) : nullptr;
    ASSERT_NE(far, nullptr);
    ASSERT_EQ(end->getDirectionOf(far), -1);
    ASSERT_EQ(end->getFacingTowards(far), 1);
    layer->showPath({ start, end }, { far->getIndex() });
    ASSERT_EQ(layer->getPieces().size(), 2u);
    EXPECT_EQ(layer->getPieces()[1].name, "4");
    EXPECT_NEAR(layer->getPieces()[1].rotation, 240 * kDegree, 1e-4f);

    // A single hex, or an end without targets, gets no piece there.
    layer->showPath({ start }, { far->getIndex() });
    EXPECT_TRUE(layer->getPieces().empty());
    layer->showPath({ start, end }, {});
    EXPECT_EQ(names(), (std::vector<std::string> { "3" }));
}

TEST_F(PathArrowLayer, AllPiecesShareTheMeanLiftOfTheirHexes)
{
    // The hexes with the most different heights along a row make the mean matter.
    const auto path = line(world().getHex(0), 1, 6);
    ASSERT_GE(path.size(), 3u);
    const staticmodel::Hex* target = path.back()->getNeighbour(1);
    ASSERT_NE(target, nullptr);
    layer->showPath(path, { target->getIndex() });
    const auto& pieces = layer->getPieces();
    ASSERT_EQ(pieces.size(), path.size());
    float lift = 0;
    for (const staticmodel::Hex* hex : path)
        lift += hex->getHeight();
    lift /= static_cast<float>(path.size());
    const engine::Vec2 spacing = sim().mod.getHexSpacing();
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(pieces[i].white, nullptr);
        const engine::Vec2 centre = path[i]->getPosition();
        EXPECT_FLOAT_EQ(pieces[i].white->getPositionX(), std::nearbyint(spacing.x * centre.x));
        EXPECT_FLOAT_EQ(pieces[i].white->getPositionY(),
            std::nearbyint(spacing.y * (centre.y + sim().mod.getHeightProjection() * lift)));
    }
}

TEST_F(PathArrowLayer, ABrokenPathIsDrawnUpToItsFirstBadStep)
{
    const auto path = line(middle(), 1, 4);
    ASSERT_EQ(path.size(), 4u);
    const int32_t target = path[3]->getNeighbour(1)->getIndex();
    struct Case {
        const char* name;
        std::vector<const staticmodel::Hex*> path;
        size_t drawn;
    };
    for (const Case& c : { Case { "a hex off the map", { path[0], path[1], nullptr, path[3] }, 2 },
             Case { "a hex twice", { path[0], path[1], path[0], path[1] }, 2 },
             Case { "a jump", { path[0], path[1], path[3] }, 2 } }) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        layer->showPath(c.path, { target });
        EXPECT_EQ(layer->getPath().size(), c.drawn);
        EXPECT_TRUE(log.contains("PathArrowLayer: the path breaks")) << c.name;
    }
}

TEST_F(PathArrowLayer, AMissingPictureSkipsItsPieceWithAWarning)
{
    const auto path = line(middle(), 1, 4);
    const staticmodel::Hex* target = path.back()->getNeighbour(1);
    h.rig.spriteFrames.removeSpriteFrameByName(gameui::PathArrowLayer::blackFrame("0"));
    testsupport::LogCapture log;
    layer->showPath(path, { target->getIndex() });
    EXPECT_TRUE(log.contains("missing texture core-ingame-alpha/arrow0t.png"));
    const auto& pieces = layer->getPieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_NE(pieces[0].white, nullptr);
    EXPECT_EQ(pieces[1].white, nullptr);
    EXPECT_EQ(pieces[2].white, nullptr);
    EXPECT_NE(pieces[3].white, nullptr);
    EXPECT_EQ(above->getChildren().size(), 2u);
}
