// The hex attacks offered on the modern test mod: bridges only across water
// with land on both ends, other spawning weapons on adjacent open hexes
// without obstructions, and smoke on visible hexes in reach when the unit
// holds the smoke item of the weapon's ammunition.
#include "orders/PossibleAttackHexOrders.h"

#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/SideComponent.h"
#include "orders/AttackHexOrder.h"
#include "state/BlueprintManager.h"
#include "support/LogCapture.h"
#include "support/ModernMod.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace
{

// Builds a small map with chosen water hexes, puts one unit on it and compares the hexes it may
// attack with an expected set. The bench owns the battlefield: its constructor loads the world and
// makes the side, then a test adds the unit, its ammunition and the visibility before asking for
// offers. Offers are worked out from the state at the time of the call, so a test can change the
// state and ask again. The last test feeds hand-made orders to the check and then to the
// dispatcher, which must agree.
constexpr uint32_t kUnitPossibleAttackHexOrders = 10;
// World text, visibility list and battlefield all take their size from these two constants. They
// give 196 hexes, with indices 0 to 195.
constexpr int kColumns = 14;
constexpr int kRows = 14;

// Row by row numbering: (4, 6) is 6 * 14 + 4 = 88. Nothing checks the range, so column 14 would
// silently mean the first hex of the next row.
int at(int column, int row)
{
    return row * kColumns + column;
}

// Open ground with the given hexes of terrain index 2 (water).
std::string worldWithWater(const std::set<int>& water)
{
    std::string json = R"({"map": {"baseterrain": "green", "hsttc": 14, "cols": )" + std::to_string(kColumns)
        + R"(, "rows": )" + std::to_string(kRows) + R"(, "hexes": [)";
    // Hexes are written in index order, so the position in the list is what ties an entry to its
    // hex. The first entry gets no comma in front.
    for (int i = 0; i < kColumns * kRows; ++i)
        json += std::string(i ? ", " : "") + (water.count(i) ? R"({"t": 2})" : R"({"e": 0})");
    return json + "]}}";
}

struct HexAttackBench {
    // The world is replaced before any unit is placed. Side 0 starts out seeing the whole map, so
    // only tests that narrow the view depend on visibility.
    explicit HexAttackBench(const std::set<int>& water = {})
    {
        f.graph.loadWorld(f.graph.worldBuilder.build(worldWithWater(water).c_str(), "water.json"));
        EXPECT_TRUE(f.entities.createEntity(0, state::SpawnType::ScenarioStart));
        auto& side = f.add<components::SideComponent>(0);
        side.visibility.assign(static_cast<size_t>(kColumns * kRows), true);
    }
    // Must return void because of the assertion inside. The behaviour tree is also where the last
    // test looks for an accepted order.
    void unit(const char* weapon, int32_t hex)
    {
        f.infantry(kUnitPossibleAttackHexOrders, 0, hex, 4, weapon);
        f.add<components::BehaviourTreeComponent>(kUnitPossibleAttackHexOrders).tree = f.graph.behaviourTrees.getTree("modern-unit");
        // A failure here leaves only this helper. The calling test carries on, already marked as
        // failed.
        ASSERT_NE(f.entities.get<components::BehaviourTreeComponent>(kUnitPossibleAttackHexOrders)->tree, nullptr);
    }
    // Sets the amount instead of adding to it. The inventory is created on first use, so later
    // calls can put further items beside the earlier ones.
    void hold(const std::string& item, int32_t amount)
    {
        auto* inventory = f.entities.get<components::InventoryComponent>(kUnitPossibleAttackHexOrders);
        if (!inventory)
            inventory = &f.add<components::InventoryComponent>(kUnitPossibleAttackHexOrders);
        inventory->ammunition[item] = amount;
    }
    // Replaces the whole view of side 0, and an empty set blinds it. The indices must lie on the
    // map, since they are used unchecked.
    void onlyVisible(const std::set<int>& hexes)
    {
        auto& visibility = f.entities.get<components::SideComponent>(0)->visibility;
        std::fill(visibility.begin(), visibility.end(), false);
        for (int hex : hexes)
            visibility[static_cast<size_t>(hex)] = true;
    }
    // The hexes offered, by kind of round.
    std::set<int> offered(bool smoke, bool smokeOnly = false)
    {
        // The second flag picks the generator and the first picks which of its orders are kept,
        // smoke or not. Collecting into a set drops the list order and any duplicates, so tests
        // compare hexes only.
        std::vector<std::shared_ptr<orders::PossibleOrder>> list;
        if (smokeOnly)
            orders::addPossibleSmokeAttacks(
                kUnitPossibleAttackHexOrders, f.entities, f.graph.mod, f.world(), list, f.graph.combatInfo, f.graph.positionInfo);
        else
            orders::addPossibleAttackHexOrders(kUnitPossibleAttackHexOrders, f.entities, f.graph.mod, f.world(), list,
                f.graph.combatInfo, f.graph.entityInfo, f.graph.positionInfo, f.graph.blueprintManager);
        std::set<int> hexes;
        for (const auto& possible : list) {
            const auto* order = dynamic_cast<const orders::AttackHexOrder*>(possible->order.get());
            // A fatal assertion cannot be used in a function that returns a value, hence the extra
            // null test on the next line.
            EXPECT_NE(order, nullptr);
            if (order && order->isSmoke() == smoke)
                hexes.insert(static_cast<int>(order->getHex()));
        }
        return hexes;
    }

    // Initialised before the constructor body runs, which is why that body can already load a
    // world into it.
    testsupport::ModernBattlefield f { kColumns, kRows };
};

TEST(PossibleAttackHexOrders, BridgesSpanWaterWithLandOnBothEnds)
{
    // Unit at (3, 6). (4, 6) is water with land beyond; (2, 6) is water with
    // more water beyond at (1, 6); (7, 6) is water but not adjacent.
    HexAttackBench bench({ at(4, 6), at(2, 6), at(1, 6), at(7, 6) });
    bench.unit("bridge-layer", at(3, 6));
    // The comparison is exact, so it also proves that the dry neighbours of the unit are not
    // offered for a bridge.
    EXPECT_EQ(bench.offered(false), (std::set<int> { at(4, 6) }));
}

TEST(PossibleAttackHexOrders, OtherSpawningWeaponsReachAdjacentOpenHexes)
{
    // Mines have no weapon-spawn blueprint, so they build no bridge: every
    // neighbour of the unit but the water at (4, 6) and the obstructed (2, 6).
    HexAttackBench bench({ at(4, 6) });
    bench.unit("minelayer", at(3, 6));
    bench.f.infantry(20, 1, at(2, 6), 4, nullptr);
    bench.f.add<components::ObstructionComponent>(20);
    std::set<int> expected;
    // The neighbours are read from the map because their column and row offsets depend on the hex
    // layout. At a map edge a neighbour may be null.
    for (int d = 0; d < 6; ++d)
        if (const staticmodel::Hex* next = bench.f.hexAt(at(3, 6))->getNeighbour(d))
            expected.insert(next->getIndex());
    // Makes sure the unit stands clear of the edge, so that the two removals below leave four
    // hexes.
    ASSERT_EQ(expected.size(), 6u);
    expected.erase(at(4, 6));
    expected.erase(at(2, 6));
    // Has to exist before the offers are computed, because the message is logged during that call.
    testsupport::LogCapture log;
    EXPECT_EQ(bench.offered(false), expected);
    // The missing blueprint is reported, yet the hexes are still offered.
    EXPECT_TRUE(log.contains("Missing spawnable 'minelayer'"));
}

TEST(PossibleAttackHexOrders, NothingWhenTheWeaponHasFiredOrTheUnitMovedStrategically)
{
    struct Case {
        const char* name;
        bool fired;
        components::MovedThisTurn moved;
        float masm;
        bool offered;
    };
    // The first row is the control. A normal move blocks the attack only when masm is 0, whereas a
    // strategic move blocks it even with masm at 1.
    const Case cases[] = {
        { "ready", false, components::MovedThisTurn::No, 1.0f, true },
        { "fired", true, components::MovedThisTurn::No, 1.0f, false },
        { "moved, fires on the move", false, components::MovedThisTurn::Normal, 1.0f, true },
        { "moved strategically", false, components::MovedThisTurn::Strategic, 1.0f, false },
        { "moved, no fire on the move", false, components::MovedThisTurn::Normal, 0.0f, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each case keeps the fired flag and the movement of one case out of the
        // next.
        HexAttackBench bench({ at(4, 6) });
        bench.unit("bridge-layer", at(3, 6));
        bench.f.link(kUnitPossibleAttackHexOrders).fired = c.fired;
        bench.f.link(kUnitPossibleAttackHexOrders).masm = c.masm;
        bench.f.add<components::MobilityComponent>(kUnitPossibleAttackHexOrders).movedThisTurn = c.moved;
        EXPECT_EQ(!bench.offered(false).empty(), c.offered);
    }
}

TEST(PossibleAttackHexOrders, SmokeNeedsTheSmokeItem)
{
    struct Case {
        const char* name;
        const char* item;
        int32_t amount;
        bool offered;
    };
    // The smoke item is the ammunition's name followed by "__s". An entry with amount 0 counts as
    // not held, and plain rounds do not stand in for smoke.
    const Case cases[] = {
        { "smoke rounds held", "mortar__s", 2, true },
        { "none left", "mortar__s", 0, false },
        { "only the ammunition", "mortar", 5, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HexAttackBench bench;
        bench.unit("mortar", at(2, 6));
        bench.hold(c.item, c.amount);
        EXPECT_EQ(!bench.offered(true).empty(), c.offered);
        // A mortar spawns nothing, so it gets no offer other than smoke, whatever it carries.
        EXPECT_TRUE(bench.offered(false).empty());
    }
}

TEST(PossibleAttackHexOrders, SmokeReachesVisibleHexesInRangeWhateverStandsThere)
{
    // Rifles reach 10 hexes; from (2, 6), (12, 6) is at 10 and (13, 6) at 11.
    HexAttackBench bench;
    bench.unit("rifle", at(2, 6));
    bench.hold("rifle__s", 1);
    bench.f.infantry(20, 1, at(4, 6), 4, nullptr);
    bench.onlyVisible({ at(4, 6), at(12, 6), at(13, 6), at(2, 6) });
    // The unit's own hex, at distance 0, and the occupied (4, 6) both count. (13, 6) is visible
    // but one hex too far.
    EXPECT_EQ(bench.offered(true, true), (std::set<int> { at(2, 6), at(4, 6), at(12, 6) }));
    // Hidden hexes are never offered.
    bench.onlyVisible({});
    EXPECT_TRUE(bench.offered(true, true).empty());
}

} // namespace

namespace
{

TEST(PossibleAttackHexOrders, TheModsMortarTeamCarriesSmokeRounds)
{
    HexAttackBench bench;
    bench.unit("mortar", at(3, 6));
    const components::Blueprint* team = bench.f.graph.blueprintManager.get("mortar-team", true);
    ASSERT_NE(team, nullptr);
    const components::Component* inventory = team->getComponent(components::ComponentType::Inventory);
    ASSERT_NE(inventory, nullptr);
    EXPECT_TRUE(bench.offered(true).empty()) << "no smoke rounds yet";
    // The unit gets its own copy, so the blueprint's inventory stays untouched.
    bench.f.entities.addComponent(inventory->clone(), kUnitPossibleAttackHexOrders);
    EXPECT_EQ(bench.f.entities.get<components::InventoryComponent>(kUnitPossibleAttackHexOrders)->ammunition.at("mortar__s"), 2);
    // (6, 6) lies three hexes along the row. Only its presence is tested, not the full set.
    EXPECT_TRUE(bench.offered(true).count(at(6, 6)));
}

TEST(PossibleAttackHexOrders, AnOrderFromOutsideMustBeOneOfferedNow)
{
    struct Case {
        const char* why;
        // The unit's weapon and the one the order names.
        const char* held;
        const char* asked;
        int32_t hex;
        bool smoke;
        int32_t smokeRounds;
        bool passes;
    };
    // The off-map index is 196 + 3 = 199, which must be refused and not looked up. The last row
    // names a weapon other than the one held, although the smoke item for it is there.
    const Case cases[] = {
        { "a bridge across the water", "bridge-layer", "bridge-layer", at(4, 6), false, 0, true },
        { "a bridge onto more water", "bridge-layer", "bridge-layer", at(2, 6), false, 0, false },
        { "a bridge on dry land", "bridge-layer", "bridge-layer", at(3, 5), false, 0, false },
        { "a bridge off the map", "bridge-layer", "bridge-layer", kColumns * kRows + 3, false, 0, false },
        { "a bridge of smoke", "bridge-layer", "bridge-layer", at(4, 6), true, 1, false },
        { "smoke in reach", "mortar", "mortar", at(6, 6), true, 1, true },
        { "smoke without smoke rounds", "mortar", "mortar", at(6, 6), true, 0, false },
        { "a mortar that spawns nothing", "mortar", "mortar", at(4, 6), false, 1, false },
        { "smoke of a weapon the unit lacks", "rifle", "mortar", at(6, 6), true, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        HexAttackBench bench({ at(4, 6), at(2, 6), at(1, 6) });
        bench.unit(c.held, at(3, 6));
        // Every unit holds plain mortar rounds, so the refusal without smoke rounds comes from the
        // missing item and not from a missing inventory.
        bench.hold("mortar", 6);
        if (c.smokeRounds > 0)
            bench.hold("mortar__s", c.smokeRounds);
        app::SimulationObjects& g = bench.f.graph;
        const orders::AttackHexOrder order(
            kUnitPossibleAttackHexOrders, static_cast<uint32_t>(c.hex), bench.f.weapon(c.asked), c.smoke);
        // Asked before the dispatch below, because an accepted order changes the unit's state.
        EXPECT_EQ(orders::checkAttackHexOrder(order, bench.f.entities, g.mod, bench.f.world(), g.combatInfo,
                      g.entityInfo, g.positionInfo, g.blueprintManager),
            c.passes);
        // Replayed through the dispatcher: refused orders never reach the unit.
        EXPECT_EQ(
            g.orderDispatcher.dispatchNow(std::make_shared<orders::AttackHexOrder>(order), 0, 1), c.passes);
        // The return value alone would not show whether a refused order was stored, so the unit's
        // own record is read too.
        const auto& held = bench.f.entities.get<components::BehaviourTreeComponent>(kUnitPossibleAttackHexOrders)->order;
        EXPECT_EQ(held != nullptr, c.passes);
    }
}

} // namespace
