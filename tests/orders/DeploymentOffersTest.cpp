/*
 * Checks which hexes a unit is offered for deployment and which deployment orders the gate
 * accepts. A test loads a small flat world with its own areas or entry points, places a unit with
 * a deployment component and then adjusts its turn, cost or position. The world has to be loaded
 * first, because units are placed by hex index. Most tests compare the gathered offers with an
 * expected set of hexes; the last one passes hand-made orders to the gate instead.
 */
#include "orders/DeploymentOffers.h"
#include "components/DeploymentComponent.h"
#include "orders/DeploymentOrder.h"
#include "orders/MoveFixture.h"
#include "t2d/utils/InternedString.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{

using testorders::MoveFixture;

// The areas and points carry a side number: "deploy2" and "al": 2 serve the unit under test on
// side A, "deploy3" and "al": 3 the other side.
class DeploymentOffersTest : public testing::Test, protected MoveFixture
{
public:
    static constexpr uint32_t kUnit = 10;

    // The flat map with the extra top-level members ("areas", "dep").
    void loadWith(const std::string& members)
    {
        std::string json = testsupport::flatWorldJson(12, 12);
        // Drops the closing brace so the members can be added inside the top-level object, which
        // is then closed again. The text must therefore end in that brace, with nothing after it,
        // and members must have no trailing comma.
        json.pop_back();
        json += ", " + members + "}";
        graph.loadWorld(graph.worldBuilder.build(json.c_str(), "flat.json"));
        ASSERT_NE(graph.getWorld(), nullptr);
        setUpSides();
    }

    // Turn 0 marks a pre-game unit, -1 one that may come on any turn, and a positive number a
    // reinforcement due from that turn on. The component is returned so that a test can set its
    // cost, flag or point name.
    components::DeploymentComponent& deployable(uint32_t id, int32_t hexIndex, int32_t turn = 0)
    {
        mover(id, kSideA, hexIndex, 4.0f);
        auto& deployment = add<components::DeploymentComponent>(id);
        deployment.turn = turn;
        return deployment;
    }

    components::TurnCounterComponent& counter()
    {
        return *entities.get<components::TurnCounterComponent>(kCounter);
    }

    std::set<int32_t> offeredHexes(uint32_t id)
    {
        std::vector<std::shared_ptr<orders::PossibleOrder>> out;
        orders::addPossibleDeployments(
            id, entities, graph.mod, world(), out, graph.positionInfo, graph.entityInfo);
        std::set<int32_t> hexes;
        // Starting at -1 lets hex 0 pass as the first offer. As each hex must exceed the last, a
        // hex offered twice fails here, which the set alone would hide.
        int32_t last = -1;
        for (const auto& offer : out) {
            // A cast to a reference throws on an offer of another order type, so the test fails
            // instead of reading the wrong class.
            const auto& order = dynamic_cast<const orders::DeploymentOrder&>(*offer.get()->order);
            EXPECT_EQ(order.entity(), id);
            EXPECT_EQ(order.getCost(), entities.get<components::DeploymentComponent>(id)->cost);
            EXPECT_GT(static_cast<int32_t>(order.getHex()), last) << "ascending hex index";
            last = static_cast<int32_t>(order.getHex());
            hexes.insert(last);
        }
        return hexes;
    }
};

TEST_F(DeploymentOffersTest, TheTurnTheStageAndTheDeployedFlagGateTheOffer)
{
    struct Case {
        const char* what;
        int32_t turn;
        components::TurnCounterStage stage;
        int32_t gameTurn;
        bool deployed;
        bool offered;
    };
    using Stage = components::TurnCounterStage;
    // A reinforcement of turn 3 is refused on turns 1 and 2 and offered on 3 and still on 5. The
    // deployed flag ends the offer in play, but not before the game, when a unit may be placed
    // again.
    const Case cases[] = {
        { "reinforcement of turn 3 on turn 1", 3, Stage::Playing, 1, false, false },
        { "reinforcement of turn 3 on turn 2", 3, Stage::Playing, 2, false, false },
        { "reinforcement of turn 3 on turn 3", 3, Stage::Playing, 3, false, true },
        { "reinforcement of turn 3 on turn 5", 3, Stage::Playing, 5, false, true },
        { "pre-game unit before the game", 0, Stage::Pregame, 0, false, true },
        { "pre-game unit in play", 0, Stage::Playing, 1, false, false },
        { "pre-game unit redeployed before the game", 0, Stage::Pregame, 0, true, true },
        { "deployed reinforcement in play", 3, Stage::Playing, 4, true, false },
        { "any-turn unit in play", -1, Stage::Playing, 1, false, true },
        { "any-turn unit after the game", -1, Stage::Over, 9, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadWith(R"("areas": {"deploy2": [30, 31]})");
        // Hex 5 lies outside the area, so the rule against offering a unit its own hex does not
        // take away 30 or 31.
        deployable(kUnit, 5, c.turn).deployed = c.deployed;
        counter().stage = c.stage;
        counter().gameTurn = c.gameTurn;
        const std::set<int32_t> expected = c.offered ? std::set<int32_t> { 30, 31 } : std::set<int32_t> {};
        EXPECT_EQ(offeredHexes(kUnit), expected);
    }
}

TEST_F(DeploymentOffersTest, TheSideMustAffordTheCost)
{
    // The cases below mean something only under a mod that counts action points.
    ASSERT_TRUE(graph.mod.usesActionPoints());
    struct Case {
        int32_t points;
        uint32_t cost;
        bool offered;
    };
    // Having exactly the cost is enough: 2 points pay for 2, 1 does not, and a free deployment
    // needs none.
    const Case cases[] = { { 1, 2, false }, { 2, 2, true }, { 0, 0, true }, { 5, 2, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points against cost " + std::to_string(c.cost));
        loadWith(R"("areas": {"deploy2": [30]})");
        actionPoints(kSideA, c.points).side = static_cast<int32_t>(kSideA);
        deployable(kUnit, 5).cost = c.cost;
        EXPECT_EQ(offeredHexes(kUnit).size(), c.offered ? 1u : 0u);
    }
}

TEST_F(DeploymentOffersTest, TheSidesAreaWinsOverTheUnitsOwnPoints)
{
    // Both points share one name, so only the side number can tell them apart.
    const std::string points
        = R"("dep": [{"id": 1, "n": "entry", "pos": [4, 1], "al": 2}, {"id": 2, "n": "entry", "pos": [1, 3], "al": 3}])";
    struct Case {
        const char* what;
        std::string members;
        const char* pointName;
        bool onMap;
        std::set<int32_t> expected;
    };
    // Loaded once just to turn the point's position into a hex index. The index holds for the
    // cases too, as each loads the same 12 by 12 map.
    loadWith(points);
    const int32_t ownPoint = world().getHexAt({ 4.0f, 1.0f })->getIndex();
    const Case cases[] = {
        { "area and points", R"("areas": {"deploy2": [40, 41]}, )" + points, "entry", true, { 40, 41 } },
        { "the other side's area only", R"("areas": {"deploy3": [40]}, )" + points, "entry", true,
            { ownPoint } },
        { "points of the unit's side", points, "entry", true, { ownPoint } },
        { "points, unit off the map", points, "entry", false, {} },
        { "a name with no points", points, "elsewhere", true, {} },
        { "neither", R"("areas": {"north": [40]})", "", true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadWith(c.members);
        auto& deployment = deployable(kUnit, 100);
        deployment.deploymentPointName = t2d::utils::internString(c.pointName);
        // Done after the unit was placed on a valid hex; an x of -50 then lies off the map, and
        // the points no longer yield an offer.
        if (!c.onMap)
            entities.get<components::PositionComponent>(kUnit)->x = -50.0f;
        EXPECT_EQ(offeredHexes(kUnit), c.expected);
    }
}

TEST_F(DeploymentOffersTest, AMoverIsNeverOfferedItsOwnHexNorAnOccupiedOne)
{
    loadWith(R"("areas": {"deploy2": [30, 31, 32]})");
    // Of the three area hexes, 31 is the unit's own and 32 is taken by the other side's unit,
    // which leaves 30.
    deployable(kUnit, 31);
    mover(11, kSideB, 32, 4.0f);
    EXPECT_EQ(offeredHexes(kUnit), std::set<int32_t> { 30 });
}

TEST_F(DeploymentOffersTest, TheGateTakesOnlyAnOfferedHexAtTheUnitsCost)
{
    loadWith(R"("areas": {"deploy2": [30, 31]})");
    // With 5 points against a cost of 2 the side can pay, so no refusal below is due to a lack of
    // points.
    actionPoints(kSideA, 5).side = static_cast<int32_t>(kSideA);
    deployable(kUnit, 31).cost = 2;
    struct Case {
        const char* what;
        uint32_t entity;
        uint32_t hex;
        uint32_t cost;
        bool accepted;
    };
    // The cost must match the unit's own, so 0 is refused even for a good hex. Hex 5000 is far
    // beyond the map's 144 and must be turned down without a lookup going wrong. The last case
    // names an entity that was not made deployable.
    const Case cases[] = {
        { "offered hex at its cost", kUnit, 30, 2, true },
        { "offered hex for less", kUnit, 30, 0, false },
        { "its own hex", kUnit, 31, 2, false },
        { "outside the area", kUnit, 29, 2, false },
        { "off the map", kUnit, 5000, 2, false },
        { "a unit that cannot deploy", kSideB, 30, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const orders::DeploymentOrder order(c.entity, c.hex, c.cost);
        EXPECT_EQ(orders::checkDeploymentOrder(
                      order, entities, graph.mod, world(), graph.positionInfo, graph.entityInfo),
            c.accepted);
    }
}

} // namespace
