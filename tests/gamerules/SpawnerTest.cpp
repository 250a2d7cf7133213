// The spawner: which spawns create nothing or are refused, the search for a
// free hex, the side's spawn counting, children and their ids, boarding a
// transporter, the weapon-group rule and the heights fixed after a load.
#include "gamerules/Spawner.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CoverComponent.h"
#include "components/FacingComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "gamerules/EntityDestruction.h"
#include "gamerules/MovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/MoveInfo.h"
#include "staticmodel/Hex.h"
#include "support/LogCapture.h"
#include "support/NapoleonicMod.h"
#include "support/SampleModFactories.h"
#include "support/WorldTestMod.h"
#include "t2d/utils/DeterministicMath.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using components::ChildLinksComponent;
using components::PositionComponent;
using state::kNoEntity;
using state::SpawnType;
using staticmodel::Hex;

namespace
{

// Serves as both the side number and the id of the entity holding the side's SideComponent. The
// blueprints with an Allegiance name the same 0, so their units belong to this side.
constexpr uint32_t kSide = 0;

// Blueprints of their own, beside the sample mod's factories and rules.
const char* const kBlueprints[][2] = {
    // A vehicle that no other vehicle may stop beside in one hex.
    { "tank", R"({"components": {"Position": [0, 0, 0], "Mobility": {"a": 4, "ma": "Land"},
        "Obstruction": "vehicle", "Allegiance": {"s": 0}}})" },
    { "wall", R"({"components": {"Position": [0, 0, 0], "Obstruction": "vehicle"}})" },
    { "squad",
        R"({"components": {"Position": [2, 3, 0], "Allegiance": {"s": 0}, "VictoryPoints": {"v": 2.5}}})" },
    { "rider", R"({"components": {"Position": [0, 0, 0], "Mobility": {"a": 4, "ma": "Land"},
        "Obstruction": {"it": "infantry", "lt": true}, "Allegiance": {"s": 0}}})" },
    { "part", R"({"components": {"Position": [9, 9, 9], "RangedWeapon": {"w": "tank-gun"}}})" },
    // Four children named for two links: index 1 has no name, index 3 no link.
    { "pair", R"({"components": {"Position": [0, 0, 0], "RangedWeapon": {"w": "tank-gun", "gc": 2},
        "ChildLinks": {"l": [{"e": "none", "p": true}, {"e": "none", "p": true}]}},
        "children": {"0": "part", "1": "", "3": "part"}})" },
    { "scout", R"({"components": {"Position": [0, 0, 0], "Facing": [0, 1]}})" },
    // A tank with an arrival point of its own near the map's north-west corner.
    { "arrival", R"({"components": {"Position": [1.7320508, 1, 0], "Mobility": {"a": 4, "ma": "Land"},
        "Obstruction": "vehicle", "Allegiance": {"s": 0}}})" },
    { "post", R"({"components": {"Position": [0, 0, 0], "Cover": {"s": "Partial"}}})" },
    // Child links that lead back up, nest too deep or fan out too wide.
    { "loop", R"({"components": {"Position": [0, 0, 0], "ChildLinks": {"l": [{"e": "none", "p": true}]}},
        "children": {"0": "loop"}})" },
    { "ping", R"({"components": {"Position": [0, 0, 0], "ChildLinks": {"l": [{"e": "none", "p": true}]}},
        "children": {"0": "pong"}})" },
    { "pong", R"({"components": {"Position": [0, 0, 0], "ChildLinks": {"l": [{"e": "none", "p": true}]}},
        "children": {"0": "ping"}})" },
    { "d0", R"({"components": {"Position": [0, 0, 0], "ChildLinks": {"l": [{"e": "none", "p": true}]}},
        "children": {"0": "d1"}})" },
    { "d1", R"({"components": {"Position": [0, 0, 0], "ChildLinks": {"l": [{"e": "none", "p": true}]}},
        "children": {"0": "d2"}})" },
    { "d2", R"({"components": {"Position": [0, 0, 0], "ChildLinks": {"l": [{"e": "none", "p": true}]}},
        "children": {"0": "d3"}})" },
    { "d3", R"({"components": {"Position": [0, 0, 0], "ChildLinks": {"l": [{"e": "none", "p": true}]}},
        "children": {"0": "d4"}})" },
    { "d4", R"({"components": {"Position": [0, 0, 0], "ChildLinks": {"l": [{"e": "none", "p": true}]}},
        "children": {"0": "d5"}})" },
    { "d5", R"({"components": {"Position": [0, 0, 0]}})" },
    // Everything the movement rules read of a mover, morale spent.
    { "column",
        R"({"components": {"Position": [0, 0, 0], "Obstruction": {"it": "infantry", "lt": true, "no": 3},
        "ChildLinks": {"l": [{"e": "none", "p": false}]}, "Quality": {"q": "Veteran"},
        "NapoleonicDefence": {"tt": "Infantry", "f": "Column"}, "HitPoints": {"c": 5, "f": 8},
        "RangedWeapon": {"w": "tank-gun"}, "Facing": [0, 1], "MoralePoints": {"c": 0, "f": 1}}})" },
    { "fan",
        R"({"components": {"Position": [0, 0, 0], "ChildLinks": {"l": [{"e": "none", "p": true}, {"e": "none", "p": true},
        {"e": "none", "p": true}, {"e": "none", "p": true}, {"e": "none", "p": true}, {"e": "none", "p": true},
        {"e": "none", "p": true}, {"e": "none", "p": true}, {"e": "none", "p": true}, {"e": "none", "p": true}]}},
        "children": {"0": "d5", "1": "d5", "2": "d5", "3": "d5", "4": "d5", "5": "d5", "6": "d5", "7": "d5",
        "8": "d5", "9": "d5"}})" },
    { "fans",
        R"({"components": {"Position": [0, 0, 0], "ChildLinks": {"l": [{"e": "none", "p": true}, {"e": "none", "p": true},
        {"e": "none", "p": true}, {"e": "none", "p": true}, {"e": "none", "p": true}, {"e": "none", "p": true}]}},
        "children": {"0": "fan", "1": "fan", "2": "fan", "3": "fan", "4": "fan", "5": "fan"}})" },
};

// Each test gets a fresh fixture: a temporary mod folder with the blueprints above, the sample
// mod's managers, and a spawner wired to them. A test has to call useWorld before it touches hexes
// or spawns, because the world pointer starts out null.
class SpawnerTest : public testing::Test
{
protected:
    SpawnerTest()
    {
        // The blueprint manager is already constructed when these files are written, so they have
        // to be in place before the first blueprint() call. The file's base name is the
        // blueprint's name, which is also what the "children" entries refer to.
        for (const auto& [name, json] : kBlueprints)
            testsupport::writeFile(
                folder.path() / "data" / "blueprints" / (std::string(name) + ".json"), json);
        // Registered before the side entity is created. Creating an entity directly does not
        // report a spawn, which is why the first test can expect an empty list after the fixture
        // is set up.
        events.addListener([this](const scripting::EventData& event) {
            if (event.type == scripting::EventId::EntitySpawned) {
                // The type has to be checked before this cast, since the concrete argument struct
                // belongs to the event type. For EntitySpawned, arg0 is the entity's id and arg1
                // the number of its SpawnType.
                const auto& args = static_cast<const scripting::EventArgsUU&>(event);
                spawned.push_back({ args.arg0, args.arg1 });
            }
        });
        // The side exists as an ordinary entity before any spawn, so the spawner has a record on
        // which to count units and victory points.
        EXPECT_TRUE(entities.createEntity(kSide, SpawnType::ScenarioStart));
        entities.addComponent(std::make_unique<components::SideComponent>(), kSide);
        side = entities.get<components::SideComponent>(kSide);
    }

    // An open map of columns x rows; hex gives the members of each hex object.
    void useWorld(
        int columns, int rows, const std::string& top = "",
        const std::function<std::string(int, int)>& hex = [](int, int) { return std::string(); })
    {
        // Assigning destroys the previous world, so Hex pointers and references taken from it
        // dangle. Tests that build a map twice carry hex indices or copied positions across the
        // second call, and use the same dimensions so that an index still means the same hex.
        world = worlds.build(testsupport::worldJson(columns, rows, hex, "", top));
        ASSERT_NE(world, nullptr);
        // The entity manager, the position lookup and the spawner each hold their own link to the
        // world. All three must be moved to the new one together, or one would go on using the
        // destroyed map.
        entities.setWorld(*world);
        sample.positions.setWorld(*world);
        spawner.setWorld(world.get());
    }
    const components::Blueprint* blueprint(const std::string& name) { return blueprints.get(name, true); }
    const Hex* hexAt(int column, int row) const
    {
        // Hexes are indexed row by row: on a map 9 columns wide, column 6 of row 6 is 6 * 9 + 6 =
        // 60. The check below confirms that the hex found agrees with that layout.
        const Hex* hex = world->getHex(row * world->getColumns() + column);
        EXPECT_TRUE(hex && hex->getColumn() == column && hex->getRow() == row);
        return hex;
    }
    // The height is left at 0 even on a hill, so a test can tell whether the spawner or the load
    // set z itself.
    static engine::Vec3 centre(const Hex& hex) { return { hex.getPosition().x, hex.getPosition().y, 0.0f }; }
    // The blueprint's components under the id, standing at the hex's centre.
    uint32_t place(const std::string& name, uint32_t id, const Hex& hex)
    {
        EXPECT_TRUE(entities.createEntity(id, SpawnType::ScenarioStart));
        const components::Blueprint* made = blueprint(name);
        // Copies the parts directly instead of going through the spawner, so nothing is counted
        // for the side, no spawn event is sent and child links stay as the blueprint has them.
        // Each part is cloned because the entity manager takes ownership while the blueprint keeps
        // its own.
        for (size_t t = 0; t < components::kComponentTypeCount; ++t)
            if (const components::Component* part
                = made->getComponent(static_cast<components::ComponentType>(t)))
                entities.addComponent(part->clone(), id);
        entities.setBlueprint(id, made);
        // Needs a blueprint with a Position. Only x and y are moved to the hex; z stays at the
        // blueprint's value.
        auto* at = entities.get<PositionComponent>(id);
        at->x = hex.getPosition().x;
        at->y = hex.getPosition().y;
        return id;
    }
    const Hex* hexOf(uint32_t id) const
    {
        // An entity without a position gives null, so callers assert on the result before they
        // dereference it.
        const auto* at = entities.get<PositionComponent>(id);
        return at ? world->getHexAt({ at->x, at->y }) : nullptr;
    }
    static bool atEdge(const Hex& hex)
    {
        // A hex lies on the map's edge when at least one of its six neighbours is missing.
        for (int d = 0; d < 6; ++d)
            if (!hex.getNeighbour(d))
                return true;
        return false;
    }
    // Walls on every hex within distance of the centre, ids from 1000 on.
    void wallIn(const Hex& middle, int distance)
    {
        // The id is 1000 plus the hex index, so a second call with a larger distance skips the
        // walls already standing and adds just the outer ring. Distance 0 is included, so the
        // middle hex gets a wall too.
        for (int32_t i = 0; i < world->getHexCount(); ++i)
            if (middle.distanceTo(world->getHex(i)) <= distance
                && !entities.exists(1000 + static_cast<uint32_t>(i)))
                place("wall", 1000 + static_cast<uint32_t>(i), *world->getHex(i));
    }

    // Members are built in this order and the later ones take references to the earlier: the
    // blueprint manager needs the folder's path, and the spawner needs the managers, moves and
    // combat. Reordering them would hand out references to objects not yet constructed.
    testsupport::TempDir folder;
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    state::EntityManager& entities = sample.entities;
    scripting::EventManager& events = sample.events;
    components::BlueprintManager blueprints { sample.entityFactory, folder.str() + "/" };
    logic::MoveInfo moves { entities, sample.positions, events, sample.mod };
    logic::CombatInfo combat { entities, blueprints, sample.mod, sample.positions };
    state::Spawner spawner { entities, blueprints, events, sample.positions, moves, combat, sample.mod };
    testsupport::WorldTestMod worlds;
    std::unique_ptr<staticmodel::World> world;
    // Points into the component owned by the entity manager; valid as long as the side entity
    // lives.
    components::SideComponent* side = nullptr;
    // Pairs of entity id and spawn type number, in the order the events arrived.
    std::vector<std::pair<uint32_t, uint32_t>> spawned;
};

} // namespace

TEST_F(SpawnerTest, LoadsAndMorphChildrenCreateNothingAndScriptsMayNotNameAutomaticIds)
{
    useWorld(4, 4);
    const size_t before = entities.size();
    // These types create nothing and hand the requested id straight back: 77 stays 77, and
    // kNoEntity stays kNoEntity. A returned id is therefore no proof that an entity was made,
    // hence the size check further down.
    for (uint32_t type : { 0u, 1u, 5u, 8u }) {
        EXPECT_EQ(spawner.spawn(blueprint("squad"), 77, static_cast<SpawnType>(type), {}, kSide), 77u)
            << type;
        EXPECT_EQ(
            spawner.spawn(blueprint("squad"), kNoEntity, static_cast<SpawnType>(type), {}, kSide), kNoEntity);
    }
    // Without a blueprint the answer is kNoEntity even though id 77 was asked for, unlike the
    // types above that return the id they were given.
    EXPECT_EQ(spawner.spawn(nullptr, 77, SpawnType::ScriptSpawn, {}, kSide), kNoEntity);
    EXPECT_EQ(entities.size(), before);
    EXPECT_TRUE(spawned.empty());

    // 0x80000001 is 2147483649 in the log and lies in the range of automatic ids. The refusal
    // covers all three script spawn types and comes before any entity is created, so the entity
    // count stays the same.
    for (SpawnType type :
        { SpawnType::ScriptSpawn, SpawnType::ScriptSpawnUncounted, SpawnType::ScriptSpawnAtEntity }) {
        testsupport::LogCapture log;
        EXPECT_EQ(spawner.spawn(blueprint("squad"), 0x80000001, type, {}, kSide), kNoEntity);
        EXPECT_TRUE(log.contains("manually-assigned ID 2147483649"));
        EXPECT_TRUE(log.contains("spawn of entity 2147483649 failed"));
        EXPECT_EQ(entities.size(), before);
    }
    // A weapon may name one, and a script a data id.
    EXPECT_EQ(spawner.spawn(blueprint("squad"), 0x80000001, SpawnType::WeaponSpawn, {}, kSide), 0x80000001u);
    EXPECT_EQ(spawner.spawn(blueprint("squad"), 12, SpawnType::ScriptSpawn, {}, kSide), 12u);
    // With no id given the spawner picks an automatic one. The weapon spawn has just taken
    // 0x80000001, so the next is 0x80000002.
    EXPECT_EQ(spawner.spawn(blueprint("squad"), kNoEntity, SpawnType::ScriptSpawn, {}, kSide), 0x80000002u);
    // The exact list also proves that none of the refused calls sent an event. The second number
    // is the spawn type: 3 for the weapon's spawn, 2 for the two script spawns.
    EXPECT_EQ(spawned,
        (std::vector<std::pair<uint32_t, uint32_t>> {
            { 0x80000001u, 3u }, { 12u, 2u }, { 0x80000002u, 2u } }));
}

TEST_F(SpawnerTest, UncountedSpawnsChangeNeitherSpawnedNorLostFigures)
{
    useWorld(4, 4);
    const uint32_t counted
        = spawner.spawn(blueprint("squad"), 20, SpawnType::ScriptSpawn, { 5, 5, 0 }, kSide);
    ASSERT_EQ(counted, 20u);
    // A script spawn without an area starts from the blueprint's own position.
    EXPECT_FLOAT_EQ(entities.get<PositionComponent>(20)->x, 2.0f);
    // The blueprint is worth 2.5 victory points, but the side's figure goes up by 2: the fraction
    // is dropped.
    EXPECT_EQ(side->spawnedUnitCount, 1);
    EXPECT_EQ(side->spawnedUnitVictoryPoints, 2);

    const uint32_t quiet = spawner.spawn(blueprint("squad"), 21, SpawnType::ScriptSpawnUncounted, {}, kSide);
    ASSERT_EQ(quiet, 21u);
    // The flag stays on the unit's allegiance, and that is how its later destruction knows to
    // leave the loss figures alone as well.
    EXPECT_TRUE(entities.get<components::AllegianceComponent>(21)->uncounted);
    EXPECT_EQ(side->spawnedUnitCount, 1);
    EXPECT_EQ(side->spawnedUnitVictoryPoints, 2);

    state::destroyEntityWithChildren(21, kNoEntity, entities, events, false);
    EXPECT_EQ(side->lossesCount, 0);
    EXPECT_EQ(side->lossesVictoryPoints, 0);
    // The counted unit is the control: destroyed by the same call, it adds one loss and again 2 of
    // its 2.5 points.
    state::destroyEntityWithChildren(20, kNoEntity, entities, events, false);
    EXPECT_EQ(side->lossesCount, 1);
    EXPECT_EQ(side->lossesVictoryPoints, 2);

    // A weapon's spawn takes the given side and place and counts for that side.
    const uint32_t shell
        = spawner.spawn(blueprint("wall"), kNoEntity, SpawnType::WeaponSpawn, { 1, 1, 0 }, kSide);
    ASSERT_NE(shell, kNoEntity);
    // The "wall" blueprint has no Allegiance, so the component found here was put on by the spawn
    // itself, from the side argument.
    EXPECT_EQ(entities.get<components::AllegianceComponent>(shell)->side, kSide);
    EXPECT_FLOAT_EQ(entities.get<PositionComponent>(shell)->x, 1.0f);
    // The count is of spawns, not of living units: unit 20, already destroyed, and this shell make
    // 2.
    EXPECT_EQ(side->spawnedUnitCount, 2);
}

TEST_F(SpawnerTest, AnAreaWithNoFreeHexOrNoAreaAtAllStillPlacesTheUnitNearWhereItWasMeantToBe)
{
    // The first map serves only to look up hex indices, here 60 and 61, which the area definition
    // of the second map then needs. Both maps are 9 by 9, so the indices carry over.
    useWorld(9, 9);
    const int32_t a = hexAt(6, 6)->getIndex();
    const int32_t b = hexAt(7, 6)->getIndex();
    useWorld(9, 9, "\"areas\": {\"landing\": [" + std::to_string(a) + ", " + std::to_string(b) + "]},");
    // Units on both hexes of the area: no free hex is left in it.
    for (const auto& [id, hex] : { std::pair { 40u, hexAt(6, 6) }, std::pair { 41u, hexAt(7, 6) } }) {
        place("arrival", id, *hex);
        // The "arrival" blueprint has no behaviour tree, so each occupant is given one by hand
        // before its hex is treated as taken.
        entities.addComponent(std::make_unique<components::BehaviourTreeComponent>(), id);
    }
    // The blueprint's own arrival point lies near the opposite corner. Landing within one hex of
    // (6, 6) thus shows that the crowded area still decides where the search begins.
    const uint32_t crowded
        = spawner.spawnInArea(blueprint("arrival"), kNoEntity, SpawnType::ScriptSpawn, {}, kSide, "landing");
    ASSERT_NE(crowded, kNoEntity);
    ASSERT_NE(hexOf(crowded), nullptr);
    // Searched around the area's first hex, not from the map's origin.
    EXPECT_LE(hexAt(6, 6)->distanceTo(hexOf(crowded)), 1);

    // The map defines no area called "nowhere". The unit is still created, at the position its
    // blueprint gives, instead of the spawn failing.
    const uint32_t lost
        = spawner.spawnInArea(blueprint("arrival"), kNoEntity, SpawnType::ScriptSpawn, {}, kSide, "nowhere");
    ASSERT_NE(lost, kNoEntity);
    // The blueprint's own arrival point.
    ASSERT_NE(hexOf(lost), nullptr);
    EXPECT_EQ(hexOf(lost), world->getHexAt({ 1.7320508f, 1.0f }));
}

// A modder's area may name hexes off the map (modcheck names them); a unit sent there arrives on
// the area's hex that is on the map, never at the map's origin.
TEST_F(SpawnerTest, AnAreaHexOffTheMapIsPassedOver)
{
    useWorld(9, 9);
    const int32_t on = hexAt(6, 6)->getIndex();
    // A 9 by 9 map has indices 0 to 80, so -4 and 500 both miss it and just the 60 in between is
    // usable. The bad index comes first on purpose: the search may not simply take the first
    // entry.
    useWorld(9, 9, "\"areas\": {\"landing\": [-4, " + std::to_string(on) + ", 500]},");
    const uint32_t free
        = spawner.spawnInArea(blueprint("arrival"), kNoEntity, SpawnType::ScriptSpawn, {}, kSide, "landing");
    ASSERT_NE(free, kNoEntity);
    EXPECT_EQ(hexOf(free), hexAt(6, 6));
    // Its one hex on the map taken, the search starts from that hex.
    entities.addComponent(std::make_unique<components::BehaviourTreeComponent>(), free);
    const uint32_t crowded
        = spawner.spawnInArea(blueprint("arrival"), kNoEntity, SpawnType::ScriptSpawn, {}, kSide, "landing");
    ASSERT_NE(crowded, kNoEntity);
    ASSERT_NE(hexOf(crowded), nullptr);
    // Exactly 1 and not 0: the occupied hex itself must not be used a second time, and a free
    // neighbour is nearer than anything else.
    EXPECT_EQ(hexAt(6, 6)->distanceTo(hexOf(crowded)), 1);
}

TEST_F(SpawnerTest, ACrowdedAreaSendsTheUnitUpToThreeHexesAway)
{
    useWorld(9, 9);
    // The area: the middle hex and one neighbour, both walled in.
    const int32_t middle = hexAt(4, 4)->getIndex();
    const int32_t next = hexAt(4, 4)->getNeighbour(0)->getIndex();
    useWorld(
        9, 9, "\"areas\": {\"landing\": [" + std::to_string(middle) + ", " + std::to_string(next) + "]},");
    // The distances below are measured from the area's hex with the lower index, whichever of the
    // two the area lists first.
    const int32_t first = std::min(middle, next);
    const Hex& start = *world->getHex(first);

    // Walls off 1 + 6 + 12 = 19 hexes, including both hexes of the area since they are neighbours.
    // The nearest free hex is then on the ring at distance 3, the last one the search may use.
    wallIn(start, 2);
    const uint32_t far
        = spawner.spawnInArea(blueprint("tank"), kNoEntity, SpawnType::ScriptSpawn, {}, kSide, "landing");
    ASSERT_NE(far, kNoEntity);
    ASSERT_NE(hexOf(far), nullptr);
    EXPECT_EQ(start.distanceTo(hexOf(far)), 3);
    EXPECT_FLOAT_EQ(entities.get<PositionComponent>(far)->x, hexOf(far)->getPosition().x);
    // The given position has no height, so a match with the hex shows that the spawner sets z from
    // the ground it chose.
    EXPECT_FLOAT_EQ(entities.get<PositionComponent>(far)->z, hexOf(far)->getHeight());

    // Nothing free within three hexes: no entity, and the reason in the log.
    entities.destroyEntity(far, state::RemovalReason::RuleRemoved);
    wallIn(start, 3);
    const size_t before = entities.size();
    testsupport::LogCapture log;
    EXPECT_EQ(
        spawner.spawnInArea(blueprint("tank"), 30, SpawnType::ScriptSpawn, {}, kSide, "landing"), kNoEntity);
    EXPECT_TRUE(
        log.contains("Failed to find spawning alternative hex for: 30, tank (This is not necessarily a bug"));
    EXPECT_EQ(entities.size(), before);
}

TEST_F(SpawnerTest, AtTheMapEdgeAnEdgeHexWinsOverANearerInlandOne)
{
    useWorld(6, 5);
    // Column 0 puts the start on the map's western edge, the situation in which the search prefers
    // other edge hexes.
    const Hex& start = *hexAt(0, 2);
    ASSERT_TRUE(atEdge(start));
    place("wall", 100, start);
    uint32_t id = 101;
    const Hex* inland = nullptr;
    // Blocks the start's neighbours that lie on the edge and leaves the inland ones free. A plain
    // nearest-first search would then stop at an inland hex one step away.
    for (int d = 0; d < 6; ++d)
        if (const Hex* next = start.getNeighbour(d)) {
            if (atEdge(*next))
                place("wall", id++, *next);
            else
                inland = next;
        }
    // Without a free inland neighbour, choosing an edge hex would prove nothing.
    ASSERT_NE(inland, nullptr);

    const uint32_t unit
        = spawner.spawn(blueprint("tank"), kNoEntity, SpawnType::ArmyDeployment, centre(start), kSide);
    ASSERT_NE(unit, kNoEntity);
    EXPECT_TRUE(atEdge(*hexOf(unit)));
    // The edge hex two steps away was chosen although a free inland hex lies one step away.
    EXPECT_EQ(start.distanceTo(hexOf(unit)), 2);

    // Started inland, the search takes the nearest free hex.
    const Hex& middle = *hexAt(3, 2);
    ASSERT_FALSE(atEdge(middle));
    place("wall", 200, middle);
    const uint32_t other
        = spawner.spawn(blueprint("tank"), kNoEntity, SpawnType::ArmyDeployment, centre(middle), kSide);
    ASSERT_NE(other, kNoEntity);
    EXPECT_EQ(middle.distanceTo(hexOf(other)), 1);
}

// The "pair" blueprint has two permanent links but child entries for 0, 1 and 3. Index 0 yields a
// child, index 1 has an empty name and is logged and left empty, and index 3 is past the end of
// the links and is logged and skipped. The parent is created all the same.
TEST_F(SpawnerTest, ChildrenFillThePermanentLinksAndTakeTheSecondWeaponGroup)
{
    useWorld(4, 4);
    testsupport::LogCapture log;
    const uint32_t parent = spawner.spawn(blueprint("pair"), 40, SpawnType::WeaponSpawn, { 1, 2, 0 }, kSide);
    ASSERT_EQ(parent, 40u);
    EXPECT_TRUE(log.contains("Entity 40: Blueprint 'pair' expects childLink index 3, but only have 2"));
    EXPECT_TRUE(log.contains("Entity 40 (blueprint 'pair'): Child link index 1 is marked as permanent, but "
                             "there is no child blueprint "
                             "name to spawn!"));

    const auto& links = entities.get<ChildLinksComponent>(parent)->links;
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].entity, kNoEntity);
    const uint32_t child = links[0].entity;
    ASSERT_TRUE(entities.exists(child));
    EXPECT_EQ(entities.get<components::ParentLinkComponent>(child)->parent, parent);
    EXPECT_EQ(entities.getBlueprint(child), blueprint("part"));
    // The child stands where its parent stands.
    EXPECT_FLOAT_EQ(entities.get<PositionComponent>(child)->x, 1.0f);
    EXPECT_FLOAT_EQ(entities.get<PositionComponent>(child)->z, 0.0f);
    // The move to the second weapon group applies while the mod does not mix groups, so that is
    // pinned down as a precondition.
    ASSERT_FALSE(sample.mod.mixedWeaponGroups());
    for (const components::RangedWeaponLink& weapon :
        entities.get<components::RangedWeaponComponent>(child)->links)
        EXPECT_EQ(weapon.group, 1);
    // The parent's own weapons keep their group.
    EXPECT_EQ(entities.get<components::RangedWeaponComponent>(parent)->links.at(0).group, 0);
}

TEST_F(SpawnerTest, AUnitSpawnedOntoATransporterBoardsIt)
{
    useWorld(5, 5);
    const int32_t index = hexAt(2, 2)->getIndex();
    useWorld(5, 5, "\"areas\": {\"pickup\": [" + std::to_string(index) + "]},");
    const Hex& pickup = *hexAt(2, 2);
    // Builds a transporter with two links, of which link 1 is made non-permanent. The tests below
    // expect a passenger in link 1 and never in link 0, so that is the one place to board.
    auto carrier = [&](uint32_t id, uint32_t ofSide) {
        ASSERT_TRUE(entities.createEntity(id, SpawnType::ScenarioStart));
        entities.addComponent(std::make_unique<PositionComponent>(centre(pickup).x, centre(pickup).y, 0), id);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = ofSide;
        entities.addComponent(std::move(allegiance), id);
        auto links = std::make_unique<ChildLinksComponent>();
        links->transporter = true;
        links->links.resize(2);
        links->links[1].permanent = false;
        entities.addComponent(std::move(links), id);
    };
    // The other side's transporter is created first and has the lower id, on the same hex. If
    // boarding ignored the side, the rider could end up in 50 instead of 51.
    carrier(50, 1);
    carrier(51, kSide);

    // Records what a subscriber can observe while the event is being sent: whether link 1 of
    // transporter 51 is already filled. Checking after the spawn returns would not reveal the
    // order.
    std::vector<std::string> order;
    events.addListener([&](const scripting::EventData& event) {
        if (event.type == scripting::EventId::EntitySpawned)
            order.push_back(
                entities.exists(51) && entities.get<ChildLinksComponent>(51)->links[1].entity != kNoEntity
                    ? "spawned aboard"
                    : "spawned");
    });
    const uint32_t unit
        = spawner.spawnInArea(blueprint("rider"), kNoEntity, SpawnType::ScriptSpawn, {}, kSide, "pickup");
    ASSERT_NE(unit, kNoEntity);
    EXPECT_EQ(hexOf(unit), &pickup);
    EXPECT_EQ(entities.get<ChildLinksComponent>(51)->links[1].entity, unit);
    EXPECT_EQ(entities.get<ChildLinksComponent>(51)->links[0].entity, kNoEntity);
    EXPECT_EQ(entities.get<ChildLinksComponent>(50)->links[1].entity, kNoEntity);
    // Boarding is recorded at both ends: the transporter's link names the unit, and the unit gets
    // a parent link naming the transporter. Both have to agree.
    ASSERT_NE(entities.get<components::ParentLinkComponent>(unit), nullptr);
    EXPECT_EQ(entities.get<components::ParentLinkComponent>(unit)->parent, 51u);
    // Subscribers see the unit before it is linked in.
    EXPECT_EQ(order, std::vector<std::string> { "spawned" });

    // The transporter is full now: the next rider is placed without boarding.
    const uint32_t second
        = spawner.spawnInArea(blueprint("rider"), kNoEntity, SpawnType::ScriptSpawn, {}, kSide, "pickup");
    ASSERT_NE(second, kNoEntity);
    EXPECT_EQ(entities.get<components::ParentLinkComponent>(second), nullptr);
}

TEST_F(SpawnerTest, AfterALoadCoversStandOnTheHillAndChildrenGetSafeIds)
{
    useWorld(
        5, 5, "", [](int column, int row) { return std::string(column == 2 && row == 2 ? "\"e\": 1" : ""); });
    const Hex& hill = *hexAt(2, 2);
    ASSERT_GT(hill.getHeight(), 0.0f);
    place("post", 10, hill);
    // Confirms the starting point: placed directly, the post is at height 0 although it stands on
    // the hill. The last line of the test shows that the load raised it.
    ASSERT_FLOAT_EQ(entities.get<PositionComponent>(10)->z, 0.0f);

    // A scenario may not name an automatic id for a child: it is made under a fresh one.
    // A saved game may, and a link whose entity exists is left alone.
    struct Case {
        bool fromSavedGame;
        bool childExists;
    };
    // First case: a scenario names 2147483653 for a child that does not exist, which is refused
    // and replaced by a new id. Second: a saved game does the same and the child is created under
    // that id. Third: the entity already exists, so the link is kept as it is.
    for (const Case& c : { Case { false, false }, Case { true, false }, Case { false, true } }) {
        place("pair", 60, *hexAt(0, 0));
        const uint32_t named = 0x80000005;
        if (c.childExists) {
            ASSERT_TRUE(entities.createEntity(named, SpawnType::GameLoad));
        }
        entities.get<ChildLinksComponent>(60)->links[0].entity = named;
        testsupport::LogCapture log;
        spawner.stateLoaded(c.fromSavedGame, *world);

        const uint32_t child = entities.get<ChildLinksComponent>(60)->links[0].entity;
        EXPECT_TRUE(entities.exists(child));
        if (c.fromSavedGame || c.childExists) {
            EXPECT_EQ(child, named);
        } else {
            EXPECT_TRUE(log.contains("manually-assigned ID 2147483653"));
            EXPECT_NE(child, named);
            EXPECT_FALSE(entities.exists(named));
            EXPECT_GE(child, state::kFirstNormalId);
        }
        // A child created by the load gets a link back to its parent. An entity that was already
        // there is not touched, so in the third case it has none.
        EXPECT_EQ(entities.get<components::ParentLinkComponent>(child) != nullptr, !c.childExists);
        // The next automatic id meets none in use.
        EXPECT_FALSE(entities.exists(entities.getNextNormalId()));
        // Destroying the parent takes the linked child with it, even in the third case where the
        // child has no parent link. This also frees ids 60 and 0x80000005 for the next round.
        entities.destroyEntity(60, state::RemovalReason::RuleRemoved);
        EXPECT_FALSE(entities.exists(child));
    }
    EXPECT_FLOAT_EQ(entities.get<PositionComponent>(10)->z, hill.getHeight());
}

TEST_F(SpawnerTest, ALandUnitMayArriveOnShallowsButNotOutAtSea)
{
    // Makes every hex terrain 2 except the one with the given index; -1 matches no hex and gives
    // nothing but sea. The factor 7 is the map's column count and must match the useWorld calls
    // that use it.
    auto sea = [](int32_t openIndex) {
        return [openIndex](int column, int row) {
            return std::string(row * 7 + column == openIndex ? "" : "\"t\": 2");
        };
    };
    useWorld(7, 7, "", sea(-1));
    const int32_t startIndex = hexAt(3, 3)->getIndex();
    // Two steps in the same direction, so exactly one hex in between touches both the start and
    // the shore.
    const int32_t shoreIndex = hexAt(3, 3)->getNeighbour(0)->getNeighbour(0)->getIndex();
    ASSERT_EQ(world->getHex(startIndex)->distanceTo(world->getHex(shoreIndex)), 2);
    // A copied position, so it stays usable after the second useWorld call destroys the map it was
    // read from.
    const engine::Vec3 wanted = centre(*hexAt(3, 3));

    testsupport::LogCapture log;
    EXPECT_EQ(
        spawner.spawn(blueprint("tank"), kNoEntity, SpawnType::ArmyDeployment, wanted, kSide), kNoEntity);
    EXPECT_TRUE(log.contains("Failed to find spawning alternative hex"));

    // With one land hex two steps from the start, the start itself is still open water. The unit
    // lands on a water hex one step from both, which is nearer to the start than the land.
    useWorld(7, 7, "", sea(shoreIndex));
    const uint32_t unit
        = spawner.spawn(blueprint("tank"), kNoEntity, SpawnType::ArmyDeployment, wanted, kSide);
    ASSERT_NE(unit, kNoEntity);
    const Hex& landed = *hexOf(unit);
    EXPECT_EQ(landed.getTerrainIndex(), 2);
    EXPECT_EQ(landed.distanceTo(world->getHex(startIndex)), 1);
    EXPECT_EQ(landed.distanceTo(world->getHex(shoreIndex)), 1);
}

TEST_F(SpawnerTest, AnAreaSpawnFacesLikeTheDeploymentPointsOnItsHex)
{
    useWorld(5, 5);
    const engine::Vec2 at = hexAt(1, 1)->getPosition();
    const engine::Vec2 elsewhere = hexAt(3, 3)->getPosition();
    // Builds one deployment point as JSON. std::to_string keeps six decimals, so 1.7320508 becomes
    // 1.732051: the point may lie slightly off the hex centre and still has to be found on that
    // hex.
    auto point = [](int id, const char* name, engine::Vec2 where, const char* facing) {
        return "{\"id\": " + std::to_string(id) + ", \"n\": \"" + name + "\", \"pos\": ["
            + std::to_string(where.x) + ", " + std::to_string(where.y) + "], \"f\": " + facing + "}";
    };
    // Points are matched by the area's name less its last character.
    useWorld(5, 5,
        "\"areas\": {\"drop1\": [" + std::to_string(hexAt(1, 1)->getIndex()) + "]}, \"dep\": ["
            + point(1, "drop-a", at, "[1, 0]") + ", " + point(2, "drop-b", at, "[-1, 0]") + ", "
            + point(3, "drop-c", elsewhere, "[0, -1]") + ", " + point(4, "other", at, "[0, -1]") + "],");

    // "drop1" without its last character is "drop". drop-a and drop-b match on both name and hex,
    // drop-c lies on another hex and "other" has the wrong name. Of the two that match, the later
    // one decides, so the unit faces -1, 0.
    const uint32_t unit
        = spawner.spawnInArea(blueprint("scout"), kNoEntity, SpawnType::ScriptSpawn, {}, kSide, "drop1");
    ASSERT_NE(unit, kNoEntity);
    EXPECT_EQ(hexOf(unit), hexAt(1, 1));
    EXPECT_FLOAT_EQ(entities.get<components::FacingComponent>(unit)->x, -1.0f);
    EXPECT_FLOAT_EQ(entities.get<components::FacingComponent>(unit)->y, 0.0f);

    // Spawned without an area, the scout keeps the 0, 1 facing of its blueprint, so the facing
    // above came from the deployment points.
    const uint32_t plain = spawner.spawn(blueprint("scout"), kNoEntity, SpawnType::ScriptSpawn, {}, kSide);
    EXPECT_FLOAT_EQ(entities.get<components::FacingComponent>(plain)->y, 1.0f);
}

TEST_F(SpawnerTest, ChildLinksThatCycleNestTooDeepOrFanOutTooWideAreRefusedAfterALoad)
{
    useWorld(4, 4);
    struct Case {
        const char* root;
        // Entities below the root after the load; 0 when the blueprint is refused.
        size_t made;
        // Null when the blueprint is within the limits; the log must then stay empty.
        const char* message;
    };
    // Levels are counted below the root: d0 leads down to d5 over five and is refused, d1 over
    // four and is allowed. A refusal covers the whole tree, so not even the first, harmless levels
    // are made.
    const Case cases[] = {
        { "loop", 0, "Refused the children of blueprint 'loop': its child links form a cycle: loop -> loop" },
        { "ping", 0,
            "Refused the children of blueprint 'ping': its child links form a cycle: ping -> pong -> ping" },
        { "d0", 0,
            "Refused the children of blueprint 'd0': its child links nest deeper than 4 levels: d0 -> d1 -> "
            "d2 -> "
            "d3 -> d4 -> d5" },
        // 6 + 60 children: past the cap.
        { "fans", 0, "Refused the children of blueprint 'fans': one spawn would make more than 64 children" },
        // Four levels, or ten children, stay within the limits.
        { "d1", 4, nullptr },
        { "fan", 10, nullptr },
    };
    uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        // Placed directly, the root has permanent links with no entities in them. Filling those is
        // the work of stateLoaded, which is what this test measures.
        const uint32_t root = place(c.root, id, *hexAt(1, 1));
        id += 1000;
        // Taken after the root is placed, so the difference counts only what the load created.
        const size_t before = entities.size();
        testsupport::LogCapture log;
        spawner.stateLoaded(false, *world);
        EXPECT_EQ(entities.size() - before, c.made);
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message));
        } else {
            EXPECT_TRUE(log.empty());
        }
        // Removes the root along with its children, so the next case's load finds no tree left
        // over from this one.
        entities.destroyEntity(root, state::RemovalReason::RuleRemoved);
    }
}

// The spawner and the army deployer judge a placement by this one description, read
// as the move rules read a placed unit: the formation, and no morale only where the
// mod plays without action points.
TEST_F(SpawnerTest, AMoverIsDescribedFromEveryPartOfItsBlueprint)
{
    const components::Blueprint* column = blueprint("column");
    ASSERT_NE(column, nullptr);
    const auto* obstruction = static_cast<const components::ObstructionComponent*>(
        column->getComponent(components::ComponentType::Obstruction));
    ASSERT_NE(obstruction, nullptr);
    // If this were null, the comparison with the mover's type further down could pass without
    // proving anything.
    ASSERT_NE(obstruction->interpenetrationType, nullptr);
    // The "column" blueprint has 0 morale points left. The two mods differ in whether they use
    // action points, so the same blueprint must give noMorale false under the first and true under
    // the second.
    ASSERT_TRUE(sample.mod.usesActionPoints());
    testsupport::NapoleonicMod napoleonic;
    ASSERT_FALSE(napoleonic.graph().mod.usesActionPoints());

    struct Case {
        const char* mod;
        const staticmodel::Mod* rules;
        bool noMorale;
    };
    for (const Case& c : { Case { "action points", &sample.mod, false },
             Case { "no action points", &napoleonic.graph().mod, true } }) {
        SCOPED_TRACE(c.mod);
        // Works from the blueprint and the side alone; no entity of the unit exists yet, which is
        // what lets a placement be judged before anything is created.
        const gamerules::UnitMoveData mover
            = state::Spawner::describeMover(*column, kSide, entities, *c.rules);
        EXPECT_EQ(mover.side, kSide);
        EXPECT_EQ(mover.sideRecord, side);
        EXPECT_EQ(mover.interpenetrationType, obstruction->interpenetrationType);
        EXPECT_EQ(mover.edgeMask, 3);
        EXPECT_TRUE(mover.canBoard);
        // Compares addresses: the description points at the blueprint's own components instead of
        // copying them, so it must not outlive the blueprint.
        EXPECT_EQ(mover.childLinks, column->getComponent(components::ComponentType::ChildLinks));
        EXPECT_EQ(mover.quality, column->getComponent(components::ComponentType::Quality));
        EXPECT_EQ(mover.formationClass, static_cast<int32_t>(components::NapoleonicFormation::Column));
        // Taken from the 5 in the blueprint's HitPoints, not from the 8 beside it.
        EXPECT_EQ(mover.strength, 5);
        EXPECT_EQ(mover.rangedWeapon, column->getComponent(components::ComponentType::RangedWeapon));
        // Facing +y, through the deterministic arc tangent.
        EXPECT_EQ(mover.facingAngle, t2d::utils::detAtan2(1.0f, 0.0f));
        EXPECT_EQ(mover.noMorale, c.noMorale);
    }

    // A blueprint with none of those parts leaves the defaults; a side without its
    // entity has no record.
    const gamerules::UnitMoveData bare
        = state::Spawner::describeMover(*blueprint("d5"), 7, entities, sample.mod);
    EXPECT_EQ(bare.side, 7u);
    EXPECT_EQ(bare.sideRecord, nullptr);
    EXPECT_EQ(bare.interpenetrationType, nullptr);
    EXPECT_FALSE(bare.canBoard);
    // A missing formation is -1 and not 0, so it cannot be mistaken for a formation whose number
    // is 0.
    EXPECT_EQ(bare.formationClass, -1);
    EXPECT_EQ(bare.strength, 0);
    EXPECT_EQ(bare.facingAngle, 0.0f);
    EXPECT_FALSE(bare.noMorale);
}
