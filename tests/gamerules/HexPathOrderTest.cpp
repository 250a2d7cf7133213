// The searches keep their open list in a heap. This holds them against a plain
// transcription of the search with an insertion-sorted list (dearest entry at
// the front, the entry taken from the back, a new entry moved forward past every
// cheaper one) on random maps: the same hexes, costs, flags and paths, the same
// rout node found, and a goal wherever the list finds one, at no greater cost.
#include "gamerules/HexPathSearch.h"

#include "components/MobilityComponent.h"
#include "components/QualityComponent.h"
#include "gamerules/HexPathQuery.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/MovementScenario.h"
#include "gamerules/RoutPathQuery.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/MoveInfo.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"
#include "t2d/utils/Base64.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

using gamerules::RoutEvadeHexPath;
using gamerules::StandardHexPath;

// The search as a list of entries; nodes are shared and live as long as the run.
template <class Node> class Transcription
{
public:
    // Two nodes can be worth keeping for one hex: the best that may end its move there, and one
    // that may only pass. A pass is kept only while it beats the stop, so a pass of 1.5 can stand
    // beside a stop of 2.0.
    struct Best {
        std::shared_ptr<Node> stop;
        std::shared_ptr<Node> pass;
    };

    // Asks stopAt about each node as it is made, before offer() weighs it, so even a node that
    // offer() would turn away can end the run. The start itself is never asked. When stopAt never
    // holds, the run empties the list and leaves its findings in best_ for result().
    template <class StopAt>
    std::shared_ptr<Node> run(const Node& start, const staticmodel::World& world, StopAt stopAt)
    {
        auto first = std::make_shared<Node>(start);
        best_[start.getHex()].stop = first;
        open_.push_back(Entry { start.getHex(), true, first->getCost() });
        while (!open_.empty()) {
            // Copied, since the pop on the next line destroys the element.
            const Entry entry = open_.back();
            open_.pop_back();
            const Best& here = best_[entry.hex];
            // An entry names a hex and a slot, not a node, so an entry whose node was replaced in
            // the meantime expands the better one. Expanding the same node again does no harm: its
            // steps come out at equal cost, and beats() refuses equals.
            const std::shared_ptr<Node> node = entry.stop ? here.stop : here.pass;
            // The slot is empty when offer() dropped this pass for a stop that came in later.
            if (!node)
                continue;
            for (int direction = 0; direction < 6; ++direction) {
                const staticmodel::Hex* next = world.getHex(entry.hex)->getNeighbour(direction);
                if (!next)
                    continue;
                std::optional<Node> step = node->extend(next->getIndex());
                if (!step)
                    continue;
                auto made = std::make_shared<Node>(*step);
                // Nodes that offer() refuses or later replaces stay alive too, because longer
                // paths may already run through them. A path returned by run() therefore needs
                // this object to outlive it.
                kept_.push_back(made);
                if (stopAt(*made))
                    return made;
                offer(made);
            }
        }
        return nullptr;
    }

    // Every hex reached but the start, with the node reported for it.
    std::map<int32_t, std::shared_ptr<Node>> result(int32_t start) const
    {
        std::map<int32_t, std::shared_ptr<Node>> out;
        // A stop is reported even where a cheaper pass exists. No reached hex comes out with a
        // null node, since offer() fills a slot whenever it finds both empty and clears a pass
        // only after setting a stop.
        for (const auto& [hex, slots] : best_)
            if (hex != start)
                out[hex] = slots.stop ? slots.stop : slots.pass;
        return out;
    }

private:
    // The cost is the one at the time of the push. It fixes the entry's place in the list even if
    // the slot holds another node by the time the entry is taken.
    struct Entry {
        int32_t hex;
        bool stop;
        float cost;
    };
    // The comparison is strict, so of two equal nodes the one that came first stays. A node that
    // may go on also beats one that ends the move, even at a higher cost, because only the former
    // can lead to further hexes.
    static bool beats(const Node& a, const std::shared_ptr<Node>& b)
    {
        return !b || a.getCost() < b->getCost() || (b->endsMove() && !a.endsMove());
    }
    void offer(const std::shared_ptr<Node>& made)
    {
        Best& slots = best_[made->getHex()];
        if (made->canEndHere()) {
            if (!beats(*made, slots.stop))
                return;
            slots.stop = made;
            // A stop that is as good as the pass makes the pass pointless: with both at 1.5 the
            // pass goes, with the stop at 2.0 it stays. The pass's entry remains in the list and
            // is skipped when run() finds the slot empty.
            if (slots.pass && !beats(*slots.pass, made))
                slots.pass = nullptr;
        } else {
            // A pass has to beat both slots, since a stop of the same cost can do all that the
            // pass can.
            if (!beats(*made, slots.stop) || !beats(*made, slots.pass))
                return;
            slots.pass = made;
        }
        open_.push_back(Entry { made->getHex(), made->canEndHere(), made->getCost() });
        // The new entry halts at the first one that is not cheaper, so among equals the newest is
        // taken first. Adding 2 to 3, 2, 1 gives 3, 2, new 2, 1: the 1 is taken next, then the new
        // 2, then the old one.
        for (size_t at = open_.size() - 1; at > 0 && open_[at - 1].cost < made->getCost(); --at)
            std::swap(open_[at - 1], open_[at]);
    }

    // Ordered by hex, so result() lists the hexes in ascending order without sorting.
    std::map<int32_t, Best> best_;
    std::vector<Entry> open_;
    std::vector<std::shared_ptr<Node>> kept_;
};

// Raw draws of the standard engine, the same on every library.
class PathDraw
{
public:
    explicit PathDraw(uint32_t seed)
        : engine_(seed)
    {
    }
    // The standard fixes the numbers the engine yields but not those of its distributions, hence
    // the plain remainder. The bound must be at least 1.
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(engine_() % bound); }
    bool chance(uint32_t percent) { return below(100) < percent; }

private:
    std::mt19937 engine_;
};

// A map of open ground, woods, marsh, impassable patches and water, two levels of
// hills, roads, paved roads, trails, streams and walls on random sides.
std::string randomWorld(PathDraw& draw, int32_t columns, int32_t rows)
{
    // The 14 given here is also the number of bits per side in the "s" data below; the two have to
    // agree.
    std::string json = R"({"map": {"baseterrain": "green", "hsttc": 14, "cols": )" + std::to_string(columns)
        + R"(, "rows": )" + std::to_string(rows) + R"(, "hexes": [)";
    // Type 5 stands twice, so it gets two of the six chances and the others one each. Every type
    // must stay below 14 to fit its side's bits.
    const std::array<int, 6> sideTypes = { 0, 8, 12, 3, 5, 5 };
    for (int32_t i = 0; i < columns * rows; ++i) {
        std::string hex;
        // The limits add up: 0 to 3 is 4 percent, 4 and 5 another 2 percent, and the remaining 94
        // percent leave the key out. The draw for the cover below works the same way.
        const uint32_t ground = draw.below(100);
        if (ground < 4)
            hex += R"("t": 2, )";
        else if (ground < 6)
            hex += R"("t": 3, )";
        const uint32_t cover = draw.below(100);
        if (cover < 12)
            hex += R"("t2": 1, )";
        else if (cover < 16)
            hex += R"("t2": 2, )";
        else if (cover < 20)
            hex += R"("t2": 3, )";
        else if (cover < 22)
            hex += R"("t2": 6, )";
        // This key is written for every hex, so the optional keys before it can end in a comma and
        // the one after it can begin with one.
        hex += R"("e": )" + std::to_string(draw.below(3));
        // Six sides of 14 bits make 84 bits, which need 11 bytes.
        std::array<uint8_t, 11> bits {};
        bool anySide = false;
        for (int side = 0; side < 6; ++side)
            if (draw.chance(15)) {
                const int type = sideTypes[draw.below(sideTypes.size())];
                // Side 2 with type 12 gives bit 40, the lowest bit of byte 5. The highest possible
                // here is 5 * 14 + 12 = 82, bit 2 of byte 10, the last one.
                const int bit = side * 14 + type;
                bits[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1u << (bit % 8));
                anySide = true;
            }
        if (anySide)
            hex += R"(, "s": ")" + t2d::utils::encodeBase64(bits.data(), bits.size()) + "\"";
        json += (i ? ", {" : "{") + hex + "}";
    }
    return json + "]}}";
}

// Two null paths count as equal. Costs are compared exactly, without a tolerance. A failed ASSERT
// leaves only this function, so the caller has to look for failures itself.
template <class Node> void expectSamePath(const Node* heap, const Node* list, const std::string& what)
{
    ASSERT_EQ(heap != nullptr, list != nullptr) << what;
    if (!heap)
        return;
    EXPECT_EQ(heap->getHexIndices(), list->getHexIndices()) << what;
    EXPECT_EQ(heap->getCost(), list->getCost()) << what;
    EXPECT_EQ(heap->endsMove(), list->endsMove()) << what;
    EXPECT_EQ(heap->canEndHere(), list->canEndHere()) << what;
    EXPECT_EQ(heap->getMoveKind(), list->getMoveKind()) << what;
}

// Each map is put through three comparisons: all reachable hexes, the goal search and the rout
// search. The seed is fixed, but the draws run on from map to map, so a map that fails can only be
// reached by running those before it.
TEST(HexPathOrderTest, TheHeapFindsWhatTheSortedListFindsOnRandomMaps)
{
    testsupport::MovementScenario scenario;
    const char* moverTypes[] = { "infantry", "cavalry", "vehicle" };
    const char* unitTypes[] = { "infantry", "cavalry", "vehicle", "" };
    // Both contexts serve all the maps, which differ in size, while the transcriptions are built
    // anew each time. Anything a context carried over from an earlier map would show as a
    // difference.
    gamerules::StandardHexPathContext context;
    gamerules::RoutPathContext routContext;
    PathDraw draw(20261214);
    int32_t compared = 0;
    int32_t withPasses = 0;
    int32_t cheaperGoals = 0;
    for (int map = 0; map < 1000; ++map) {
        const std::string what = "map " + std::to_string(map);
        const auto columns = static_cast<int32_t>(5 + draw.below(8));
        const auto rows = static_cast<int32_t>(5 + draw.below(8));
        scenario.load(randomWorld(draw, columns, rows));
        const int32_t hexCount = columns * rows;
        uint32_t id = 10;
        for (uint32_t units = draw.below(7); units > 0; --units) {
            const uint32_t side = 1 + draw.below(2);
            const int32_t at = static_cast<int32_t>(draw.below(static_cast<uint32_t>(hexCount)));
            scenario.unit(id++, side, at, unitTypes[draw.below(4)]);
            if (draw.chance(60))
                scenario.see(1, at);
        }
        // Comes after the map and its units are in place and before the first search, so that no
        // search works with the state of the map before.
        scenario.graph().moveInfo.reset();

        const int32_t start = static_cast<int32_t>(draw.below(static_cast<uint32_t>(hexCount)));
        components::MobilityComponent mobility;
        // Gives 0, 0.5, 1 or 1.5. Halves are exact in a float, and 0 brings in steps along a road
        // that cost nothing.
        mobility.rc = 0.5f * static_cast<float>(draw.below(4));
        mobility.prc = 0.5f * static_cast<float>(draw.below(4));
        gamerules::MoverRecord mover = scenario.mover(1, moverTypes[draw.below(3)]);
        mover.closeAssaultMode = static_cast<int32_t>(draw.below(3));
        mover.charge = draw.chance(10) ? 1 : 0;
        mover.onlyKnown = draw.chance(50);
        ai::EnemyDistanceCache distances(scenario.entities(), scenario.world(), 1, draw.chance(20));
        const staticmodel::Mod& mod = scenario.graph().mod;
        gamerules::HexPathQuery query(scenario.graph().landMovement, scenario.world(), mover, &mobility,
            distances, scenario.sideTerrains(), mod.getUphillCost(), mod.getDownhillCost());
        // One map in twenty gets a negative allowance, which means no limit; the others get 1 to 8
        // points.
        query.allowance = draw.chance(5) ? -1.0f : static_cast<float>(1 + draw.below(8));
        query.strategicAllowance = static_cast<float>(draw.below(3) * 2);
        query.strategicEnemyDistance = static_cast<int32_t>(2 + draw.below(3));
        // Up to three goals, possibly none, the same hex twice, or the start itself.
        for (uint32_t goals = draw.below(4); goals > 0; --goals)
            query.addGoal(static_cast<int32_t>(draw.below(static_cast<uint32_t>(hexCount))));

        const StandardHexPath origin(start, query);
        // The result lives in the context, so it has to be compared in full before the goal search
        // below uses the same context.
        const auto& heap = gamerules::findAllHexPaths(context, origin, scenario.world());
        Transcription<StandardHexPath> list;
        list.run(origin, scenario.world(), [](const StandardHexPath&) { return false; });
        const auto expected = list.result(start);
        std::vector<int32_t> expectedHexes;
        for (const auto& [hex, node] : expected) {
            expectedHexes.push_back(hex);
            withPasses += node->canEndHere() ? 0 : 1;
        }
        // Fatal, because the loop below dereferences the path of each expected hex.
        ASSERT_EQ(heap.getReachedHexes(), expectedHexes) << what;
        for (const auto& [hex, node] : expected) {
            expectSamePath(heap.getPath(hex), node.get(), what + ", hex " + std::to_string(hex));
            EXPECT_EQ(heap.getPath(hex)->isNearEnemy(), node->isNearEnemy()) << what;
        }

        // The transcription stops at the first goal it accepts; the goal search takes the
        // cheapest goal from its open list, so it reaches one whenever the list does, and
        // never by a dearer path.
        Transcription<StandardHexPath> goalList;
        const StandardHexPath* goal = gamerules::findHexPathToGoal(context, origin, scenario.world());
        const auto listGoal = goalList.run(
            origin, scenario.world(), [](const StandardHexPath& node) { return node.isGoal(); });
        // With no goal from the list there is nothing to measure against. Otherwise the goal hex
        // may differ, as long as its path costs no more.
        if (listGoal) {
            ASSERT_NE(goal, nullptr) << what << ", goal in " << listGoal->getHex() << " from " << start;
            EXPECT_TRUE(goal->isGoal()) << what << ", goal";
            EXPECT_LE(goal->getCost(), listGoal->getCost()) << what << ", goal";
            cheaperGoals += goal->getCost() < listGoal->getCost() ? 1 : 0;
        }

        components::QualityComponent quality;
        quality.leader = draw.chance(20);
        mover.quality = &quality;
        gamerules::RoutPathQuery rout(scenario.graph().landMovement, scenario.world(), mover, distances,
            scenario.graph().positionInfo, scenario.entities());
        rout.maxSteps = static_cast<float>(1 + draw.below(5));
        rout.threatHex = static_cast<int32_t>(draw.below(static_cast<uint32_t>(hexCount)));
        // Each round draws one blocked and one unsafe hex, independently of each other.
        for (uint32_t hexes = draw.below(4); hexes > 0; --hexes) {
            rout.addBlockedHex(static_cast<int32_t>(draw.below(static_cast<uint32_t>(hexCount))));
            rout.addUnsafeHex(static_cast<int32_t>(draw.below(static_cast<uint32_t>(hexCount))));
        }
        const RoutEvadeHexPath fleeing(start, rout);
        Transcription<RoutEvadeHexPath> routList;
        // Unlike the goal, the rout must be the very same path. The pointer from get() stays good
        // because the temporary that owns the node lives until the whole call is done.
        expectSamePath(gamerules::findRoutPath(routContext, fleeing, scenario.world()),
            routList
                .run(fleeing, scenario.world(), [](const RoutEvadeHexPath& node) { return node.isSafe(); })
                .get(),
            what + ", rout");
        // The 20000 asked for at the end mean 20 reached hexes per map on average, on maps of 25
        // to 144 hexes.
        compared += static_cast<int32_t>(expected.size());
        if (HasFatalFailure() || HasFailure())
            return;
    }
    // The maps gave the searches something to do, including hexes only passed through.
    EXPECT_GT(compared, 20000);
    EXPECT_GT(withPasses, 100);
    // ... and goals the first accepted would have reached by a dearer path.
    EXPECT_GT(cheaperGoals, 0);
}

// The land terrain step as a plain reading of every side terrain type from the
// mod's list on each call. The maps hold no bridges, so water always stops it.
gamerules::MovePermission plainTerrainStep(const staticmodel::HexSideTerrainList& sideTerrains,
    const logic::MoveInfo& moves, const staticmodel::InterpenetrationType* moverType,
    const staticmodel::Hex& from, const staticmodel::Hex& to, bool hasEdges)
{
    using gamerules::MovePermission;
    using staticmodel::HexTerrainType;
    // A missing neighbour counts as Blocked, so the rim of the map is closed ground.
    const auto terrainOf = [](const staticmodel::Hex* hex) {
        return hex ? static_cast<HexTerrainType>(hex->getTerrainIndex()) : HexTerrainType::Blocked;
    };
    const auto closed = [&](const staticmodel::Hex* hex) {
        return terrainOf(hex) == HexTerrainType::Impassable || terrainOf(hex) == HexTerrainType::Blocked;
    };
    // Looks around the target, not the start. With hasEdges set, a target on the rim or beside
    // closed ground is refused for every mover.
    bool touchesClosed = false;
    for (int direction = 0; direction < 6; ++direction)
        touchesClosed = touchesClosed || closed(to.getNeighbour(direction));
    if ((hasEdges && touchesClosed) || terrainOf(&to) == HexTerrainType::Blocked
        || terrainOf(&to) == HexTerrainType::Water)
        return MovePermission::Blocked;
    const int k = from.getDirectionOf(&to);
    MovePermission p = MovePermission::Allowed;
    // Without a mover type neither side terrains nor fixed obstacles matter; the target's terrain,
    // minefields and secondary terrain still do.
    if (moverType) {
        for (int type = 0; type < staticmodel::Hex::SIDE_TERRAIN_TYPES; ++type) {
            const staticmodel::HexSideTerrain* terrain = sideTerrains.get(type);
            const staticmodel::InterpenetrationType* crossed
                = terrain ? terrain->getInterpenetrationType() : nullptr;
            // Types with a hex effect count when the target has them on any side, crossed or not.
            // The others count only on the side between the two hexes, whichever of the two
            // carries them.
            const bool hexEffect
                = staticmodel::HexSideTerrain::effectOf(static_cast<staticmodel::HexSideTerrainType>(type))
                == staticmodel::HexSideTerrainEffectType::HexTerrain;
            if (hexEffect && to.hasSideTerrainOnAnySide(type)) {
                p = gamerules::combineMovePermission(
                    p, gamerules::interpenetrationPermission(crossed, moverType));
                if (terrain && terrain->getHexTerrainEffect() != staticmodel::TerrainEndsMovement::None)
                    p = gamerules::combineMovePermission(p, MovePermission::AllowedEndsMove);
            } else if (!hexEffect && from.hasSideTerrainEitherSide(type, k)) {
                p = gamerules::combineMovePermission(
                    p, gamerules::interpenetrationPermission(crossed, moverType));
            }
        }
        p = gamerules::combineMovePermission(
            p, gamerules::interpenetrationPermission(moves.getFixedObstacle(to.getIndex()), moverType));
    }
    if (p == MovePermission::Blocked || moves.hexHasMinefield(to.getIndex()))
        return MovePermission::Blocked;
    // Any such effect of the target ends the move on entering, while the hex being left matters
    // only if its effect also holds on leaving.
    const bool ends = to.getSecondaryTerrain().getEndsMovement() != staticmodel::TerrainEndsMovement::None
        || from.getSecondaryTerrain().getEndsMovement() == staticmodel::TerrainEndsMovement::OnEnterAndLeave;
    // A mover that may only pass cannot be made to stop there, so the two together forbid the
    // step.
    if (p == MovePermission::PassThroughOnly)
        return ends ? MovePermission::Blocked : MovePermission::PassThroughOnly;
    return ends || p == MovePermission::AllowedEndsMove ? MovePermission::AllowedEndsMove
                                                        : MovePermission::Allowed;
}

TEST(HexPathOrderTest, TheLandTerrainStepReadsTheSideTerrainsAsAPlainReadingDoes)
{
    testsupport::MovementScenario scenario;
    const staticmodel::HexSideTerrainList& sideTerrains = scenario.graph().mod.getHexSideTerrainList();
    const staticmodel::InterpenetrationType* movers[]
        = { nullptr, scenario.type("infantry"), scenario.type("cavalry"), scenario.type("vehicle") };
    PathDraw draw(20261215);
    // Counts how often each verdict came up; the end of the test asks for all four.
    std::map<gamerules::MovePermission, int32_t> seen;
    int32_t crossings = 0;
    for (int map = 0; map < 100; ++map) {
        const auto columns = static_cast<int32_t>(5 + draw.below(8));
        const auto rows = static_cast<int32_t>(5 + draw.below(8));
        scenario.load(randomWorld(draw, columns, rows));
        scenario.graph().moveInfo.reset();
        const staticmodel::World& world = scenario.world();
        for (int32_t index = 0; index < world.getHexCount(); ++index) {
            const staticmodel::Hex& from = *world.getHex(index);
            for (int direction = 0; direction < 6; ++direction) {
                const staticmodel::Hex* to = from.getNeighbour(direction);
                if (!to)
                    continue;
                // Counts each side terrain type on the border, so a side with two types adds two,
                // and each border is met once from either hex.
                for (int type = 0; type < staticmodel::Hex::SIDE_TERRAIN_TYPES; ++type)
                    crossings += from.hasSideTerrainEitherSide(type, direction) ? 1 : 0;
                // Four movers, the null one included, with and without edges make eight checks per
                // step.
                for (const staticmodel::InterpenetrationType* mover : movers)
                    for (const bool hasEdges : { false, true }) {
                        const gamerules::MovePermission expected = plainTerrainStep(
                            sideTerrains, scenario.graph().moveInfo, mover, from, *to, hasEdges);
                        ASSERT_EQ(scenario.graph().landMovement.evaluateTerrainStep(
                                      mover, index, to->getIndex(), world, hasEdges, nullptr),
                            expected)
                            << "map " << map << ", hex " << index << ", direction " << direction;
                        ++seen[expected];
                    }
            }
        }
    }
    // Every verdict came up, and steps across side terrains were among them.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_GT(crossings, 1000);
}

} // namespace
