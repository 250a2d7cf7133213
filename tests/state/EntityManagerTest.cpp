#include "state/EntityManager.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/QualityComponent.h"
#include "components/TableComponentFactories.h"
#include "components/TextBuffer.h"
#include "state/EntityFactory.h"
#include "support/LogCapture.h"
#include "support/TestComponents.h"
#include "systems/System.h"
#include "systems/SystemManager.h"

#include <gtest/gtest.h>
#include <map>

using components::ChildLinksComponent;
using components::ComponentType;
using components::QualityComponent;
using state::EntityManager;
using state::RemovalReason;
using state::SpawnType;
using testsupport::FacingNumber;
using testsupport::PositionNumber;

namespace
{

constexpr uint64_t kFacing = components::componentMask(ComponentType::Facing);
constexpr uint64_t kPosition = components::componentMask(ComponentType::Position);

// Writes down every notification, and whether the entity could still be read then.
class RecordingSystem : public systems::System
{
public:
    explicit RecordingSystem(const EntityManager& entities)
        : entities_(entities)
    {
    }
    void entitiesCleared() override
    {
        log.push_back("cleared with " + std::to_string(entities_.size()) + " entities");
    }
    void entityWillBeRemoved(uint32_t id, RemovalReason reason) override
    {
        log.push_back("will " + std::to_string(id) + " reason " + std::to_string(static_cast<int>(reason))
            + (entities_.hasComponents(id, kFacing) ? " readable" : ""));
    }
    void entityRemoved(uint32_t id) override
    {
        log.push_back("removed " + std::to_string(id) + (entities_.exists(id) ? " still there" : ""));
    }
    void entityMorphed(uint32_t id) override { log.push_back("morphed " + std::to_string(id)); }

    std::vector<std::string> log;

private:
    const EntityManager& entities_;
};

class EntityManagerTest : public testing::Test
{
protected:
    EntityManagerTest()
    {
        factory.registerFactory(facingFactory);
        factory.registerFactory(positionFactory);
        factory.registerFactory(qualityFactory);
        systemManager.addSystem(recorder);
        systemManager.setEntityManager(entities);
    }

    uint32_t entityWithFacing(uint32_t id, double facing = 0)
    {
        EXPECT_TRUE(entities.createEntity(id, SpawnType::GameLoad));
        entities.addComponent(std::make_unique<FacingNumber>(facing), id);
        return id;
    }
    void link(uint32_t parent, std::vector<uint32_t> children)
    {
        auto links = std::make_unique<ChildLinksComponent>();
        for (uint32_t child : children)
            links->links.push_back({ child });
        entities.addComponent(std::move(links), parent);
    }
    std::string written()
    {
        state::TextBuffer buffer;
        state::JsonWriter writer(buffer);
        writer.StartArray();
        entities.writeEntities(writer);
        writer.EndArray();
        return buffer.GetString();
    }

    testsupport::FacingNumberFactory facingFactory;
    testsupport::PositionNumberFactory positionFactory;
    components::QualityComponentFactory qualityFactory;
    state::EntityFactory factory;
    systems::SystemManager systemManager;
    EntityManager entities { systemManager, factory };
    RecordingSystem recorder { entities };
};

} // namespace

TEST_F(EntityManagerTest, CreateEntityGuardsTheIdRanges)
{
    struct Case {
        uint32_t id;
        SpawnType spawn;
        bool created;
        const char* message;
    };
    for (const Case& c :
        {
            Case { 0xFFFFFFFF, SpawnType::GameLoad, false,
                "Tried to create entity with sentinel value (used to mean \"none\")" },
            Case { 0x80000005, SpawnType::ScenarioStart, false,
                "Tried to create entity with manually-assigned ID 2147483653, which is greater than or equal "
                "to the limit (2147483648)." },
            Case { 0x80000005, SpawnType::ScriptSpawn, false, "manually-assigned ID 2147483653" },
            Case { 0x80000005, SpawnType::ScriptSpawnUncounted, false, "manually-assigned ID 2147483653" },
            Case { 0xC0000001, SpawnType::ScriptSpawnAtEntity, false, "manually-assigned ID 3221225473" },
            Case { 5, SpawnType::ScenarioStart, true, "" },
            Case { 5, SpawnType::GameLoad, false, "There is already an entity with the ID 5" },
            Case { 0x80000005, SpawnType::GameLoad, true, "" },
            Case { 0x80000002, SpawnType::WeaponSpawn, true, "" },
            Case { 0x80000003, SpawnType::MorphChild, true, "" },
            Case { 0xC0000007, SpawnType::ArmyDeployment, true, "" },
        }) {
        testsupport::LogCapture log;
        EXPECT_EQ(entities.createEntity(c.id, c.spawn), c.created) << c.id;
        if (*c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.id;
        } else {
            EXPECT_TRUE(log.empty()) << c.id;
        }
    }
    // Data ids leave the counters alone; automatic ones keep them above every id in use.
    EXPECT_EQ(entities.getNextNormalId(), 0x80000006u);
    EXPECT_EQ(entities.getNextTransientId(), 0xC0000008u);
    EXPECT_EQ(entities.allocateEntityId(false), 0x80000006u);
    EXPECT_EQ(entities.allocateEntityId(true), 0xC0000008u);
    EXPECT_TRUE(entities.hasComponents(0xC0000008u, 0));
}

TEST_F(EntityManagerTest, AutomaticRangesRunOut)
{
    ASSERT_TRUE(entities.createEntity(0xBFFFFFFF, SpawnType::GameLoad));
    ASSERT_TRUE(entities.createEntity(0xFFFFFFFE, SpawnType::GameLoad));
    testsupport::LogCapture log;
    EXPECT_EQ(entities.allocateEntityId(false), state::kNoEntity);
    EXPECT_EQ(entities.allocateEntityId(true), state::kNoEntity);
    EXPECT_TRUE(log.contains("Ran out of normal auto-assigned entity IDs!"));
    EXPECT_TRUE(log.contains("Ran out of transient auto-assigned entity IDs!"));
    EXPECT_EQ(entities.size(), 2u);
}

TEST_F(EntityManagerTest, CountersShrinkOnlyInTheirWindows)
{
    // Below the window a destroyed newest id is not handed out again.
    entities.createEntity(0x80000010, SpawnType::GameLoad);
    entities.destroyEntity(0x80000010, RemovalReason::Destroyed);
    EXPECT_EQ(entities.getNextNormalId(), 0x80000011u);

    // Inside it the counter falls back to one above the highest normal id in use.
    entities.createEntity(0x80000020, SpawnType::GameLoad);
    entities.createEntity(0xBFFF0002, SpawnType::GameLoad);
    entities.createEntity(7, SpawnType::ScenarioStart);
    EXPECT_EQ(entities.getNextNormalId(), 0xBFFF0003u);
    entities.destroyEntity(0xBFFF0002, RemovalReason::RuleRemoved);
    EXPECT_EQ(entities.getNextNormalId(), 0x80000021u);
    entities.destroyEntity(0x80000020, RemovalReason::RuleRemoved);
    EXPECT_EQ(entities.getNextNormalId(), 0x80000021u);

    uint32_t first = entities.allocateEntityId(true);
    uint32_t second = entities.allocateEntityId(true);
    uint32_t third = entities.allocateEntityId(true);
    EXPECT_EQ(first, 0xC0000000u);
    entities.destroyEntity(second, RemovalReason::RuleRemoved);
    EXPECT_EQ(entities.getNextTransientId(), 0xC0000003u);
    entities.destroyEntity(third, RemovalReason::RuleRemoved);
    EXPECT_EQ(entities.getNextTransientId(), 0xC0000001u);
    entities.destroyEntity(first, RemovalReason::RuleRemoved);
    EXPECT_EQ(entities.getNextTransientId(), 0xC0000000u);
}

// A saved game carries the counters where the entities alone would give others, so
// the entities made after a reload get the ids the game never saved gives them.
TEST_F(EntityManagerTest, IdCountersAboveTheLoadedEntitiesSurviveASave)
{
    entities.createEntity(0x80000004, SpawnType::GameLoad);
    EXPECT_EQ(entities.writeIdCounters(), "");
    const uint32_t figure = entities.allocateEntityId(false);
    const uint32_t shot = entities.allocateEntityId(true);
    entities.allocateEntityId(true);
    entities.destroyEntity(figure, RemovalReason::RuleRemoved);
    entities.destroyEntity(shot, RemovalReason::RuleRemoved);
    const std::string saved = entities.writeIdCounters();
    EXPECT_EQ(saved, std::to_string(0x80000006u) + " " + std::to_string(0xC0000002u));

    // A fresh store with the same entities, as a load builds it.
    systems::SystemManager otherSystems;
    EntityManager loaded { otherSystems, factory };
    loaded.createEntity(0x80000004, SpawnType::GameLoad);
    loaded.createEntity(0xC0000001, SpawnType::GameLoad);
    EXPECT_EQ(loaded.getNextNormalId(), 0x80000005u);
    loaded.readIdCounters(saved);
    EXPECT_EQ(loaded.writeIdCounters(), saved);
    EXPECT_EQ(loaded.allocateEntityId(false), entities.allocateEntityId(false));
    EXPECT_EQ(loaded.allocateEntityId(true), entities.allocateEntityId(true));

    // Hostile or broken values: counters never fall below the entities nor leave their ranges.
    struct Case {
        const char* text;
        uint32_t normal;
        uint32_t transient;
        bool warned;
    };
    for (const Case& c : {
             Case { "1 2", 0x80000005u, 0xC0000002u, false },
             Case { "4294967295 4294967295", 0xC0000000u, 0xFFFFFFFFu, false },
             Case { "x 3", 0x80000005u, 0xC0000002u, true },
             Case { "2147483655", 0x80000005u, 0xC0000002u, true },
         }) {
        systems::SystemManager caseSystems;
        EntityManager store { caseSystems, factory };
        store.createEntity(0x80000004, SpawnType::GameLoad);
        store.createEntity(0xC0000001, SpawnType::GameLoad);
        testsupport::LogCapture log;
        store.readIdCounters(c.text);
        EXPECT_EQ(store.getNextNormalId(), c.normal) << c.text;
        EXPECT_EQ(store.getNextTransientId(), c.transient) << c.text;
        EXPECT_EQ(log.contains("saved id counters"), c.warned) << c.text;
    }
}

TEST_F(EntityManagerTest, MasksAndComponentQueries)
{
    entities.createEntity(1, SpawnType::ScenarioStart);
    EXPECT_TRUE(entities.hasComponents(1, 0));
    EXPECT_FALSE(entities.hasComponents(2, 0));
    EXPECT_TRUE(entities.lacksComponents(2, ~uint64_t { 0 }));
    EXPECT_TRUE(entities.lacksComponents(1, kFacing));

    entities.addComponent(std::make_unique<FacingNumber>(1), 1);
    testsupport::LogCapture log;
    entities.addComponent(std::make_unique<FacingNumber>(2), 1);
    EXPECT_TRUE(log.contains("Entity 1 already has a Facing"));
    EXPECT_EQ(entities.get<FacingNumber>(1)->value, 1);
    EXPECT_TRUE(entities.hasComponents(1, kFacing));
    EXPECT_FALSE(entities.hasComponents(1, kFacing | kPosition));
    EXPECT_TRUE(entities.hasAnyComponent(1, kFacing | kPosition));
    EXPECT_FALSE(entities.hasAnyComponent(1, kPosition));

    // Adding to an id without a record creates it; the none id is refused.
    entities.addComponent(std::make_unique<PositionNumber>(3), 9);
    EXPECT_TRUE(entities.hasComponents(9, kPosition));
    entities.addComponent(std::make_unique<PositionNumber>(3), state::kNoEntity);
    EXPECT_FALSE(entities.exists(state::kNoEntity));

    entities.removeComponent(1, ComponentType::Facing);
    entities.removeComponent(1, ComponentType::Facing);
    EXPECT_TRUE(entities.exists(1));
    EXPECT_EQ(entities.getComponentMask(1), 0u);
    EXPECT_EQ(entities.getComponent(1, ComponentType::Facing), nullptr);
    EXPECT_TRUE(entities.getComponents(ComponentType::Facing).empty());
    EXPECT_EQ(entities.getComponents(ComponentType::COUNT).size(), 0u);

    entities.notifyEntityChanged(9);
    EXPECT_EQ(recorder.log, std::vector<std::string> { "morphed 9" });
}

TEST_F(EntityManagerTest, ChildrenGoBeforeTheirParentInLinkOrder)
{
    uint32_t parent = entityWithFacing(10);
    entityWithFacing(11);
    entityWithFacing(12);
    // A none link and a link to a missing entity do nothing.
    link(parent, { 12, state::kNoEntity, 99, 11 });
    entities.destroyEntity(parent, RemovalReason::Absorbed);
    EXPECT_EQ(recorder.log,
        (std::vector<std::string> { "will 12 reason 3 readable", "removed 12", "will 11 reason 3 readable",
            "removed 11", "will 10 reason 3 readable", "removed 10" }));
    EXPECT_EQ(entities.size(), 0u);
    EXPECT_TRUE(entities.getComponents(ComponentType::ChildLinks).empty());
    // Nothing happens for an entity that is gone.
    entities.destroyEntity(parent, RemovalReason::Destroyed);
    EXPECT_EQ(recorder.log.size(), 6u);
}

TEST_F(EntityManagerTest, CyclicLinksEndWithEveryEntityRemovedOnce)
{
    entityWithFacing(1);
    entityWithFacing(2);
    entityWithFacing(3);
    link(1, { 2 });
    link(2, { 3, 1 });
    link(3, { 3 });
    entities.destroyEntity(1, RemovalReason::Destroyed);
    EXPECT_EQ(recorder.log,
        (std::vector<std::string> { "will 3 reason 0 readable", "removed 3", "will 2 reason 0 readable",
            "removed 2", "will 1 reason 0 readable", "removed 1" }));
    EXPECT_EQ(entities.size(), 0u);
}

TEST_F(EntityManagerTest, ClearTellsTheSystemsFirstAndResetsTheCounters)
{
    entityWithFacing(1);
    entities.allocateEntityId(false);
    entities.allocateEntityId(true);
    entities.clear();
    EXPECT_EQ(recorder.log, std::vector<std::string> { "cleared with 3 entities" });
    EXPECT_EQ(entities.size(), 0u);
    EXPECT_TRUE(entities.getComponents(ComponentType::Facing).empty());
    EXPECT_EQ(entities.allocateEntityId(false), state::kFirstNormalId);
    EXPECT_EQ(entities.allocateEntityId(true), state::kFirstTransientId);
}

TEST_F(EntityManagerTest, CheckUniqueWantsOneHolderWithAnAutomaticId)
{
    struct Case {
        std::vector<uint32_t> holders;
        bool unique;
        const char* message;
    };
    for (const Case& c : {
             Case { {}, false, "Need exactly one \"Quality\", but have 0" },
             Case { { 0x80000001, 0x80000002 }, false, "Need exactly one \"Quality\", but have 2" },
             Case { { 3 }, false, "Entity with component \"Quality\" should have an auto-assigned ID." },
             Case { { 0xC0000000 }, false,
                 "Entity with component \"Quality\" should have an auto-assigned ID." },
             Case { { 0x80000001 }, true, "" },
         }) {
        entities.clear();
        for (uint32_t id : c.holders) {
            entities.createEntity(id, SpawnType::GameLoad);
            entities.addComponent(std::make_unique<QualityComponent>(), id);
        }
        testsupport::LogCapture log;
        EXPECT_EQ(entities.checkUnique(ComponentType::Quality), c.unique) << c.message;
        if (*c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.message;
        }
        EXPECT_EQ(factory.validateComponentType(entities, ComponentType::Quality), true)
            << "Quality is not a unique type";
    }
}

TEST_F(EntityManagerTest, WritingLeavesOutWhatTheBlueprintSays)
{
    EXPECT_EQ(written(), "[]");

    components::DraftEntity parts;
    parts[ComponentType::Facing] = std::make_unique<FacingNumber>(2);
    auto quality = std::make_unique<QualityComponent>();
    quality->quality = components::TroopQuality::Veteran;
    parts[ComponentType::Quality] = std::move(quality);
    components::Blueprint squad("squad", true, nullptr, std::move(parts), {});
    // A blueprint built around a named base is kept as that base.
    components::Blueprint anonymous("", false, &squad, {}, {});
    components::Blueprint unnamed("", false, nullptr, {}, {});

    // Everything equal: only the blueprint's name.
    entities.createEntity(0x80000000, SpawnType::GameLoad);
    entities.setBlueprint(0x80000000, &anonymous);
    entities.addComponent(squad.getComponent(ComponentType::Facing)->clone(), 0x80000000);
    entities.addComponent(squad.getComponent(ComponentType::Quality)->clone(), 0x80000000);
    EXPECT_EQ(entities.getBlueprint(0x80000000), &squad);
    // A different Facing, a Position the blueprint lacks and a Quality that differs only in cv are written.
    entityWithFacing(5, 3);
    entities.setBlueprint(5, &squad);
    auto veteran = std::make_unique<QualityComponent>();
    veteran->quality = components::TroopQuality::Veteran;
    veteran->cv = 2;
    entities.addComponent(std::move(veteran), 5);
    entities.addComponent(std::make_unique<PositionNumber>(1), 5);
    // Without a blueprint every component is written.
    entityWithFacing(4, 0);
    entities.setBlueprint(4, &unnamed);
    entities.setBlueprint(77, &squad);
    EXPECT_EQ(entities.getBlueprint(4), nullptr);
    EXPECT_EQ(entities.getBlueprint(77), nullptr);

    EXPECT_EQ(written(),
        R"([4,{"Facing":0.0},5,{"blueprint":"squad","Position":1.0,"Facing":3.0,"Quality":{"q":3,"cv":2}},)"
        R"(2147483648,{"blueprint":"squad"}])");
}

namespace
{

// A unique type that counts what the store and the entity factory ask of it.
class CountingFactory : public testsupport::PositionNumberFactory
{
public:
    bool unique() const override { return true; }
    bool validateAll(EntityManager&) override
    {
        ++validated;
        return true;
    }
    void clearWorld() override { ++worldsCleared; }

    int validated = 0;
    int worldsCleared = 0;
};

} // namespace

TEST(EntityManagerWiring, DraftsAndUniqueTypesGoThroughTheFactoriesButNotTheWorld)
{
    CountingFactory counting;
    state::EntityFactory factory;
    factory.registerFactory(counting);
    systems::SystemManager systems;
    EntityManager entities(systems, factory);

    // checkUnique fails first, so validateAll is not asked.
    testsupport::LogCapture log;
    EXPECT_FALSE(factory.validateComponentType(entities, ComponentType::Position));
    EXPECT_EQ(counting.validated, 0);

    components::DraftEntity draft;
    draft[ComponentType::Position] = std::make_unique<PositionNumber>(4);
    draft[ComponentType::Facing] = std::make_unique<FacingNumber>(5);
    uint32_t id = entities.allocateEntityId(false);
    entities.addComponents(draft, id);
    EXPECT_TRUE(draft.empty());
    EXPECT_TRUE(entities.hasComponents(id, kPosition | kFacing));
    EXPECT_EQ(entities.get<PositionNumber>(id)->value, 4);
    EXPECT_TRUE(factory.validateComponentType(entities, ComponentType::Position));
    EXPECT_EQ(counting.validated, 1);

    // The world is handed out by its one owner, never forwarded by the store.
    entities.clearWorld();
    EXPECT_EQ(counting.worldsCleared, 0);
    EXPECT_EQ(entities.getWorld(), nullptr);
    // The entities stay.
    EXPECT_TRUE(entities.exists(id));
}

TEST_F(EntityManagerTest, RandomCreationsAndRemovalsKeepWalksAscendingAndLookUpsRight)
{
    // The store against a plain ordered model, through the holes removals leave
    // and the squeezes that follow them: ids out of order, ids used again,
    // entities and single components removed.
    std::map<uint32_t, double> facings;
    std::map<uint32_t, bool> alive;
    uint64_t s = 12345;
    auto next = [&s](uint32_t below) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((s >> 33) % below);
    };
    for (int step = 0; step < 6000; ++step) {
        // Mostly a rising id, as loads and automatic ids come, sometimes any.
        const uint32_t id = next(4) ? static_cast<uint32_t>(step / 4 + next(30)) : next(2000);
        switch (next(5)) {
        case 0:
        case 1:
            if (!alive[id]) {
                entityWithFacing(id, step);
                alive[id] = true;
                facings[id] = step;
            }
            break;
        case 2:
        case 3:
            entities.destroyEntity(id, RemovalReason::Destroyed);
            alive[id] = false;
            facings.erase(id);
            break;
        default:
            entities.removeComponent(id, ComponentType::Facing);
            facings.erase(id);
        }
        if (step % 250 != 0)
            continue;
        const auto& walked = entities.getComponents(ComponentType::Facing);
        ASSERT_EQ(walked.size(), facings.size()) << step;
        auto model = facings.begin();
        for (const auto& [walkedId, component] : walked) {
            ASSERT_NE(model, facings.end()) << step;
            EXPECT_EQ(walkedId, model->first) << step;
            EXPECT_EQ(static_cast<const FacingNumber&>(*component).value, model->second) << step;
            ++model;
        }
        size_t living = 0;
        for (const auto& [modelId, isAlive] : alive) {
            living += isAlive;
            EXPECT_EQ(entities.exists(modelId), isAlive) << modelId << " at " << step;
            EXPECT_EQ(entities.hasComponents(modelId, kFacing), facings.count(modelId) == 1) << modelId;
            EXPECT_EQ(walked.count(modelId), facings.count(modelId)) << modelId;
        }
        EXPECT_EQ(entities.size(), living) << step;
        for (uint32_t probe : { 0u, 7u, 500u, 1999u }) {
            auto lower = walked.lower_bound(probe);
            auto expected = facings.lower_bound(probe);
            if (expected == facings.end())
                EXPECT_TRUE(lower == walked.end()) << probe;
            else {
                ASSERT_TRUE(lower != walked.end()) << probe;
                EXPECT_EQ(lower->first, expected->first) << probe;
            }
        }
    }
}

TEST_F(EntityManagerTest, AWalkGoesOnAsOverAMapWhileItsBodyChangesTheStore)
{
    for (uint32_t id = 10; id <= 100; id += 10)
        entityWithFacing(id, id);
    std::vector<uint32_t> visited;
    for (const auto& [id, component] : entities.getComponents(ComponentType::Facing)) {
        if (id == 30) {
            // Before the walk's place: not visited; after it: visited.
            entityWithFacing(25, 25);
            entityWithFacing(35, 35);
            // Gone before the walk gets there: not visited.
            entities.destroyEntity(40, RemovalReason::Destroyed);
            entities.removeComponent(50, ComponentType::Facing);
            // Enough appends to move the table, and enough removals to squeeze it.
            for (uint32_t more = 1000; more < 1400; ++more)
                entityWithFacing(more, more);
            for (uint32_t more = 1000; more < 1390; ++more)
                entities.destroyEntity(more, RemovalReason::Destroyed);
        }
        // What the walk shows is still the entity's own, after all that.
        EXPECT_EQ(static_cast<const FacingNumber&>(*component).value, id);
        visited.push_back(id);
    }
    const std::vector<uint32_t> expected
        = { 10, 20, 30, 35, 60, 70, 80, 90, 100, 1390, 1391, 1392, 1393, 1394, 1395, 1396, 1397, 1398, 1399 };
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(entities.size(), 21u);
    EXPECT_EQ(entities.getComponents(ComponentType::Facing).size(), 20u);
}

// A cursor that looks components up along ascending ids finds each one, or none,
// as a look-up by id would, even when the table was reordered between two calls
// (an insertion in front of its place, a squeeze after many removals), and hands
// out the entity's own copy where asked to.
TEST_F(EntityManagerTest, ACursorFindsWhatALookUpFindsWhileTheTableIsReordered)
{
    for (uint32_t id = 10; id <= 100; id += 10)
        entityWithFacing(id, id);
    components::DraftEntity parts;
    parts[ComponentType::Facing] = std::make_unique<FacingNumber>(2);
    components::Blueprint squad("squad", true, nullptr, std::move(parts), {});
    entities.createEntity(110, SpawnType::GameLoad);
    entities.setBlueprint(110, &squad);
    entities.inheritComponents(110, squad);

    const state::ComponentTable& table = entities.getComponents(ComponentType::Facing);
    state::ComponentTable::Cursor cursor(table);
    std::vector<std::string> seen;
    auto look = [&](uint32_t id) {
        const components::Component* found = cursor.seek(id);
        EXPECT_EQ(found, entities.peekComponent(id, ComponentType::Facing)) << id;
        seen.push_back(found ? std::to_string(id) + "="
                    + std::to_string(static_cast<int>(static_cast<const FacingNumber&>(*found).value))
                             : std::to_string(id) + "-");
    };
    look(10);
    look(15);
    look(20);
    // Inserted in front of the cursor's place: the table moves under it.
    entityWithFacing(5, 5);
    entityWithFacing(25, 25);
    look(25);
    look(30);
    // Enough appends and removals to squeeze the holes out.
    entities.removeComponent(40, ComponentType::Facing);
    for (uint32_t more = 1000; more < 1400; ++more)
        entityWithFacing(more, more);
    for (uint32_t more = 1000; more < 1390; ++more)
        entities.destroyEntity(more, RemovalReason::Destroyed);
    look(40);
    look(50);
    look(100);
    // Read where it lies, the blueprint's component is shared; asked for the
    // entity's own, it is a copy, the one a look-up then gives.
    const auto& blueprintFacing = *squad.getComponent(ComponentType::Facing);
    EXPECT_EQ(cursor.seek(110), &blueprintFacing);
    components::Component* own = cursor.seekOwned(110);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &blueprintFacing);
    EXPECT_EQ(entities.getComponent(110, ComponentType::Facing), own);
    look(1395);
    EXPECT_EQ(cursor.seekOwned(1500), nullptr);
    const std::vector<std::string> expected
        = { "10=10", "15-", "20=20", "25=25", "30=30", "40-", "50=50", "100=100", "1395=1395" };
    EXPECT_EQ(seen, expected);
}

// A cursor asked for ids far apart (a few moving units among many) searches ahead
// instead of stepping: it must still land on the id, on a hole or past the end as a
// look-up does, and step on afterwards.
TEST_F(EntityManagerTest, ACursorThatSkipsFarFindsWhatALookUpFinds)
{
    for (uint32_t id = 1; id <= 300; ++id)
        entityWithFacing(id, id % 7);
    for (uint32_t id = 120; id <= 140; ++id)
        entities.removeComponent(id, ComponentType::Facing);
    state::ComponentTable::Cursor cursor(entities.getComponents(ComponentType::Facing));
    const std::vector<uint32_t> asked = { 1, 2, 3, 40, 41, 119, 130, 141, 142, 150, 151, 152, 153, 154, 155, 156,
        157, 158, 159, 160, 161, 299, 300, 301, 5000 };
    int found = 0;
    for (const uint32_t id : asked) {
        const components::Component* seen = cursor.seek(id);
        EXPECT_EQ(seen, entities.peekComponent(id, ComponentType::Facing)) << id;
        found += seen ? 1 : 0;
    }
    EXPECT_EQ(found, 22) << "every id asked but the removed one and the two past the end";
}

// A table appends without looking at its far end: it keeps its last id. Removals
// from the top until the holes are squeezed out shorten the table; a component
// added then for the first id squeezed off (whose old entry still lies just past
// the table's end) or for any id above must land in the table, in order.
TEST_F(EntityManagerTest, ComponentsAddedAfterASqueezeThatCutTheTopOffAreWalkedInOrder)
{
    for (uint32_t id = 1; id <= 200; ++id)
        entityWithFacing(id, id);
    // The 101st removal leaves more holes than components: the squeeze.
    for (uint32_t id = 200; id >= 100; --id)
        entities.removeComponent(id, ComponentType::Facing);
    const auto& walked = entities.getComponents(ComponentType::Facing);
    ASSERT_EQ(walked.size(), 99u);
    for (uint32_t id : { 100u, 150u, 120u, 201u }) {
        entities.addComponent(std::make_unique<FacingNumber>(id), id);
        const auto* facing
            = static_cast<const FacingNumber*>(entities.getComponent(id, ComponentType::Facing));
        ASSERT_NE(facing, nullptr) << id;
        EXPECT_EQ(facing->value, id);
    }
    std::vector<uint32_t> ids;
    for (const auto& [id, component] : walked)
        ids.push_back(id);
    std::vector<uint32_t> expected;
    for (uint32_t id = 1; id <= 100; ++id)
        expected.push_back(id);
    expected.insert(expected.end(), { 120, 150, 201 });
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(walked.size(), expected.size());
}

// The store asks a type's watches only when the type has one: a watch added,
// removed while another stays, or added again after the last went must be told
// (or not) exactly as it is there.
TEST_F(EntityManagerTest, WatchesHearOfTheirTypeWhileTheyAreThere)
{
    struct Watch : state::ComponentWriteWatch {
        void componentTouched(uint32_t id) override { touched.push_back(id); }
        void componentAdded(uint32_t id) override { added.push_back(id); }
        std::vector<uint32_t> touched;
        std::vector<uint32_t> added;
    };
    Watch first;
    Watch second;
    Watch other;
    entities.addWriteWatch(ComponentType::Position, other);
    entities.addWriteWatch(ComponentType::Facing, first);
    entities.addWriteWatch(ComponentType::Facing, second);
    entityWithFacing(1);
    entities.removeWriteWatch(ComponentType::Facing, first);
    entityWithFacing(2);
    entities.getComponent(1, ComponentType::Facing);
    entities.removeWriteWatch(ComponentType::Facing, second);
    entityWithFacing(3);
    entities.getComponent(2, ComponentType::Facing);
    entities.addWriteWatch(ComponentType::Facing, first);
    entityWithFacing(4);
    entities.getComponent(4, ComponentType::Facing);
    EXPECT_EQ(first.added, (std::vector<uint32_t> { 1, 4 }));
    EXPECT_EQ(first.touched, (std::vector<uint32_t> { 4 }));
    EXPECT_EQ(second.added, (std::vector<uint32_t> { 1, 2 }));
    EXPECT_EQ(second.touched, (std::vector<uint32_t> { 1 }));
    EXPECT_TRUE(other.added.empty());
    EXPECT_TRUE(other.touched.empty());
}

TEST_F(EntityManagerTest, ManyRemovalsLeaveTheCountersAndTheTextRight)
{
    // Removals squeeze the records; the automatic counters and the written
    // entities still see exactly the entities left.
    std::vector<uint32_t> ids;
    for (int i = 0; i < 300; ++i)
        ids.push_back(entities.allocateEntityId(false));
    for (size_t i = 0; i < ids.size(); ++i)
        if (i % 3 != 0)
            entities.destroyEntity(ids[i], RemovalReason::Destroyed);
    EXPECT_EQ(entities.size(), 100u);
    EXPECT_EQ(entities.getNextNormalId(), ids.back() + 1);
    std::string expected = "[";
    for (size_t i = 0; i < ids.size(); i += 3)
        expected += (i ? "," : "") + std::to_string(ids[i]) + ",{}";
    EXPECT_EQ(written(), expected + "]");
    // A removed id may come back as data from a load, and is written in its place.
    entities.createEntity(ids[1], SpawnType::GameLoad);
    EXPECT_TRUE(entities.exists(ids[1]));
    EXPECT_EQ(written().find("," + std::to_string(ids[1]) + ",{}," + std::to_string(ids[3]) + ","),
        std::to_string(ids[0]).size() + 4);
}

TEST_F(EntityManagerTest, InheritedComponentsBecomeTheEntitysOwnWhenReached)
{
    components::DraftEntity parts;
    parts[ComponentType::Facing] = std::make_unique<FacingNumber>(2);
    parts[ComponentType::Position] = std::make_unique<PositionNumber>(7);
    components::Blueprint squad("squad", true, nullptr, std::move(parts), {});
    const auto& blueprintFacing
        = static_cast<const FacingNumber&>(*squad.getComponent(ComponentType::Facing));

    for (uint32_t id : { 1u, 2u, 3u }) {
        entities.createEntity(id, SpawnType::GameLoad);
        entities.setBlueprint(id, &squad);
    }
    // What the entity has of its own stays its own.
    entities.addComponent(std::make_unique<FacingNumber>(5), 3);
    for (uint32_t id : { 1u, 2u, 3u })
        entities.inheritComponents(id, squad);
    EXPECT_TRUE(entities.hasComponents(1, kFacing | kPosition));
    EXPECT_EQ(written(),
        R"([1,{"blueprint":"squad"},2,{"blueprint":"squad"},3,{"blueprint":"squad","Facing":5.0}])");

    // Reached, a component is the entity's own copy, the same on every look-up;
    // a change to it touches neither the blueprint nor the other entities.
    auto* facing = entities.get<FacingNumber>(1);
    ASSERT_NE(facing, nullptr);
    EXPECT_NE(facing, &blueprintFacing);
    EXPECT_EQ(entities.get<FacingNumber>(1), facing);
    facing->value = 9;
    // A walk hands out copies too.
    for (const auto& [id, component] : entities.getComponents(ComponentType::Position)) {
        EXPECT_NE(component.get(), squad.getComponent(ComponentType::Position)) << id;
        static_cast<PositionNumber&>(*component).value += id;
    }
    EXPECT_EQ(blueprintFacing.value, 2);
    EXPECT_EQ(static_cast<const PositionNumber&>(*squad.getComponent(ComponentType::Position)).value, 7);
    EXPECT_EQ(written(),
        R"([1,{"blueprint":"squad","Position":8.0,"Facing":9.0},2,{"blueprint":"squad","Position":9.0},)"
        R"(3,{"blueprint":"squad","Position":10.0,"Facing":5.0}])");

    // Removing a shared component, the entity or everything frees only the store's own.
    entities.removeComponent(2, ComponentType::Facing);
    EXPECT_FALSE(entities.hasComponents(2, kFacing));
    entities.destroyEntity(1, RemovalReason::Destroyed);
    entities.inheritComponents(4, squad);
    EXPECT_TRUE(entities.hasComponents(4, kFacing | kPosition));
    entities.clear();
    EXPECT_EQ(blueprintFacing.value, 2);
    EXPECT_EQ(static_cast<const PositionNumber&>(*squad.getComponent(ComponentType::Position)).value, 7);
}

// Shared components are judged once per blueprint component while writing, and each
// blueprint's name is quoted once: many blueprints visited in turn (more than are
// remembered) must still leave out what equals the blueprint, keep a type that is
// always written, and write each name with its escapes, each time.
TEST_F(EntityManagerTest, SharedComponentsOfManyBlueprintsWriteAsTheirBlueprintsSay)
{
    components::ObjectiveComponentFactory objectiveFactory;
    factory.registerFactory(objectiveFactory);
    // One name needs escapes where it is written.
    const auto name = [](int b) { return "b" + std::to_string(b) + (b == 3 ? "\"\\\t" : ""); };
    const auto writtenName = [](int b) { return "b" + std::to_string(b) + (b == 3 ? R"(\"\\\t)" : ""); };
    std::vector<std::unique_ptr<components::Blueprint>> blueprints;
    for (int b = 0; b < 19; ++b) {
        components::DraftEntity parts;
        parts[ComponentType::Facing] = std::make_unique<FacingNumber>(b);
        auto objective = std::make_unique<components::ObjectiveComponent>();
        objective->text = "Hold " + std::to_string(b);
        parts[ComponentType::Objective] = std::move(objective);
        blueprints.push_back(std::make_unique<components::Blueprint>(
            name(b), true, nullptr, std::move(parts), std::map<int, std::string> {}));
    }
    const auto objectiveText = [&](int b) {
        state::TextBuffer buffer;
        state::JsonWriter writer(buffer);
        objectiveFactory.write(
            *blueprints[static_cast<size_t>(b)]->getComponent(ComponentType::Objective), writer);
        return std::string(buffer.GetString(), buffer.GetSize());
    };
    std::string expected = "[";
    for (uint32_t id = 1; id <= 80; ++id) {
        const int b = static_cast<int>((id * 7) % blueprints.size());
        entities.createEntity(id, SpawnType::GameLoad);
        entities.setBlueprint(id, blueprints[static_cast<size_t>(b)].get());
        std::string facing;
        // Every fifth has a Facing of its own: equal to the blueprint's (left out) or not.
        if (id % 5 == 0) {
            const bool same = id % 10 == 0;
            entities.addComponent(std::make_unique<FacingNumber>(same ? b : 100 + b), id);
            if (!same)
                facing = R"(,"Facing":)" + std::to_string(100 + b) + ".0";
        }
        entities.inheritComponents(id, *blueprints[static_cast<size_t>(b)]);
        expected += (id > 1 ? "," : "") + std::to_string(id) + R"(,{"blueprint":")" + writtenName(b) + "\""
            + facing + R"(,"Objective":)" + objectiveText(b) + "}";
    }
    expected += "]";
    // Twice: what is remembered lasts one write only.
    EXPECT_EQ(written(), expected);
    EXPECT_EQ(written(), expected);
}

TEST_F(EntityManagerTest, EntitiesAddedInFrontOfAutomaticOnesAreFoundAndWalkedInOrder)
{
    // A scenario lists its automatically numbered entities first, so a load
    // adds the rest in front of a few of them; each case puts a different
    // number of them at the end and adds data ids in a different order.
    struct Case {
        int automatic;
        std::vector<uint32_t> ids;
    };
    const std::vector<uint32_t> rising { 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 40, 41 };
    const std::vector<uint32_t> mixed { 20, 21, 5, 22, 6, 23, 1, 24, 25, 26, 27, 28, 29, 30, 2, 31 };
    const std::vector<uint32_t> falling { 30, 29, 28, 27, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 0 };
    for (const Case& c : { Case { 1, rising }, Case { 2, rising }, Case { 7, mixed }, Case { 8, rising },
             Case { 9, mixed }, Case { 9, falling }, Case { 20, mixed }, Case { 0, mixed } }) {
        entities.clear();
        std::map<uint32_t, double> model;
        for (int i = 0; i < c.automatic; ++i) {
            const uint32_t id = entities.allocateEntityId(false);
            entities.addComponent(std::make_unique<FacingNumber>(1000 + i), id);
            model[id] = 1000 + i;
        }
        for (uint32_t id : c.ids) {
            entityWithFacing(id, id * 0.5);
            // Found again at once, as a load fills in the entity it just made.
            EXPECT_TRUE(entities.hasComponents(id, kFacing)) << id;
            entities.addComponent(std::make_unique<PositionNumber>(id), id);
            model[id] = id * 0.5;
        }
        const std::string label = std::to_string(c.automatic) + " automatic";
        ASSERT_EQ(entities.size(), model.size()) << label;
        const auto& walked = entities.getComponents(ComponentType::Facing);
        auto expected = model.begin();
        for (const auto& [id, component] : walked) {
            ASSERT_NE(expected, model.end()) << label;
            EXPECT_EQ(id, expected->first) << label;
            EXPECT_EQ(static_cast<const FacingNumber&>(*component).value, expected->second) << label;
            ++expected;
        }
        EXPECT_EQ(expected, model.end()) << label;
        for (uint32_t probe = 0; probe < 45; ++probe) {
            const bool held = model.count(probe) == 1;
            EXPECT_EQ(entities.exists(probe), held) << probe << ", " << label;
            EXPECT_EQ(entities.hasComponents(probe, kFacing | kPosition), held) << probe << ", " << label;
            auto lower = walked.lower_bound(probe);
            auto modelLower = model.lower_bound(probe);
            if (modelLower == model.end())
                EXPECT_TRUE(lower == walked.end()) << probe << ", " << label;
            else {
                ASSERT_TRUE(lower != walked.end()) << probe << ", " << label;
                EXPECT_EQ(lower->first, modelLower->first) << probe << ", " << label;
            }
        }
        // A second entity under a taken id is refused wherever the id lies.
        testsupport::LogCapture log;
        for (uint32_t id : c.ids)
            EXPECT_FALSE(entities.createEntity(id, SpawnType::GameLoad)) << id << ", " << label;
    }
}
