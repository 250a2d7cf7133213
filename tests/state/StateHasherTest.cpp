// The hasher that keeps each unit's text between digests: after any change to
// anything a unit's text is written from, by whatever route, its digest is the
// one-off digest of the same state, and the change moves it.
#include "state/StateHasher.h"
#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/RemnantComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "state/EntityManager.h"
#include "state/StateHash.h"
#include "staticmodel/World.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

const std::string kCrossroadsKept = "data/scenarios/crossroads/state.json";

// The members are public because the changes in the case table are lambdas outside the class,
// which get the fixture by reference and reach into it.
class StateHasherTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(objects.loadFile(testsupport::binaryDir().string() + "/" + kCrossroadsKept, kCrossroadsKept, true));
    }

    // Goes through the one hasher that lives for the whole test, so the answer may rest on texts
    // kept from earlier calls. oneOff() takes the same three inputs but goes through a free
    // function, which makes it the yardstick.
    uint64_t kept() { return hasher.hash(objects.entities(), objects.world()->getGrid(), objects.die()); }
    uint64_t oneOff()
    {
        return state::computeStateHash(objects.entities(), objects.world()->getGrid(), objects.die());
    }

    // Hands out a reference into the store. The caller writes through it after the store has
    // answered, so no setter runs at the moment of the change.
    template <class T> T& component(uint32_t id)
    {
        T* found = objects.entities().get<T>(id);
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }

    app::HeadlessSimulation objects { testsupport::binaryDir().string() + "/" };
    state::StateHasher hasher;
};

// One step of the test below. The change is applied to the live fixture and is not undone
// afterwards.
struct HasherCase {
    const char* name;
    std::function<void(StateHasherTest&)> change;
    // False where the change leaves the text as it was.
    bool moves = true;
};

// The cases run in order on one state with one hasher, so the order matters. "buff added" needs
// the component that "buffs added" gave unit 12, the changes to unit 20's points must come before
// their removal, and unit 22 is wounded before it is destroyed. A new case starts from whatever
// the ones above it left.
TEST_F(StateHasherTest, EveryChangeGivesTheOneOffDigest)
{
    using namespace components;
    auto& entities = objects.entities();
    // The lambdas take the fixture as auto&, so its type is dependent and the word template is
    // needed before component<...>. Those that capture by reference use entities, which outlives
    // the table.
    const std::vector<HasherCase> cases = {
        { "current hit points", [](auto& t) { t.template component<HitPointsComponent>(21).current -= 1; } },
        { "full hit points", [](auto& t) { t.template component<HitPointsComponent>(21).full += 2; } },
        { "held hit points", [](auto& t) { t.template component<HitPointsComponent>(10).held = 3; } },
        { "side", [](auto& t) { t.template component<AllegianceComponent>(12).side = 1; } },
        { "to another hex",
            [](auto& t) {
                // Unit 13 takes over 11's coordinates, which gives it another hex without any
                // reckoning of hex sizes. The next case then moves it by 0.01 and expects the
                // digest to stay, so what counts for a unit on the map is its hex and not the
                // exact point.
                auto& position = t.template component<PositionComponent>(13);
                const auto& other = t.template component<PositionComponent>(11);
                position.x = other.x;
                position.y = other.y;
            } },
        { "within its hex", [](auto& t) { t.template component<PositionComponent>(13).x += 0.01f; }, false },
        { "off the map", [](auto& t) { t.template component<PositionComponent>(13).x = -50.0f; } },
        { "position removed", [&](auto&) { entities.removeComponent(13, ComponentType::Position); } },
        { "points", [](auto& t) { t.template component<VictoryPointsComponent>(20).value += 0.5f; } },
        // Minus zero is written with its sign, so equal values are not enough.
        { "merged value minus zero",
            [](auto& t) { t.template component<VictoryPointsComponent>(20).mergedValue = -0.0f; } },
        { "merged count", [](auto& t) { t.template component<VictoryPointsComponent>(20).mergedCount = 2; } },
        { "army points",
            [](auto& t) { t.template component<VictoryPointsComponent>(20).armyPoints = 7.25f; } },
        { "points removed", [&](auto&) { entities.removeComponent(20, ComponentType::VictoryPoints); } },
        { "buffs added",
            [&](auto&) {
                // The first arguments go in as 3, then 1, and the following case adds 2, so the
                // order of adding is not the numeric order. The component is filled before
                // std::move gives it to the store, as the local pointer is empty from then on.
                auto buffs = std::make_unique<BuffComponent>();
                buffs->addBuff(3, 1);
                buffs->addBuff(1, 5);
                entities.addComponent(std::move(buffs), 12);
            } },
        { "buff added", [](auto& t) { t.template component<BuffComponent>(12).addBuff(2, 4); } },
        { "ammunition spent",
            [](auto& t) { t.template component<InventoryComponent>(11).ammunition["rifle"] -= 1; } },
        { "empty ammunition entry",
            [](auto& t) { t.template component<InventoryComponent>(11).ammunition["mg"] = 0; }, false },
        { "ammunition gained",
            [](auto& t) { t.template component<InventoryComponent>(11).ammunition["mg"] = 2; } },
        { "inventory removed", [&](auto&) { entities.removeComponent(11, ComponentType::Inventory); } },
        { "blueprint", [&](auto&) { entities.setBlueprint(10, entities.getBlueprint(14)); } },
        // Written through a walk of the table rather than handed out by the store.
        { "through a walk",
            [&](auto&) {
                // The walk yields pointers to the base class. The cast down holds because the
                // table asked for has hit points alone in it.
                for (const auto& [id, hitPoints] : entities.getComponents(ComponentType::HitPoints))
                    if (id == 22)
                        static_cast<HitPointsComponent&>(*hitPoints).current = 1;
            } },
        { "objective",
            [](auto& t) { t.template component<ObjectiveComponent>(41).state = ObjectiveState::Failed; } },
        { "unit destroyed", [&](auto&) { entities.destroyEntity(22, state::RemovalReason::Destroyed); } },
        { "unit made",
            [&](auto&) {
                // ASSERT_TRUE leaves only this lambda, not the test, so after a failure here the
                // loop still compares the digests.
                ASSERT_TRUE(entities.createEntity(15, state::SpawnType::ScriptSpawn));
                auto allegiance = std::make_unique<AllegianceComponent>();
                allegiance->side = 1;
                entities.addComponent(std::move(allegiance), 15);
                auto hitPoints = std::make_unique<HitPointsComponent>();
                hitPoints->current = 2;
                hitPoints->full = 3;
                entities.addComponent(std::move(hitPoints), 15);
            } },
        { "turn",
            [&](auto&) {
                // Takes the first counter in the table, so the loaded state must hold at least
                // one.
                auto& counter = static_cast<TurnCounterComponent&>(
                    *entities.getComponents(ComponentType::TurnCounter).begin()->second);
                counter.gameTurn += 1;
            } },
        { "die", [](auto& t) { t.objects.die().next(); } },
        { "remnant's timer", [](auto& t) { t.template component<RemnantComponent>(91).timer += 1.0f; } },
        { "facing", [](auto& t) { t.template component<FacingComponent>(13).x += 0.5f; } },
        { "weapon fired",
            [&](auto&) {
                // Whichever ranged weapon comes first will do. at(0) throws if it has no links,
                // where plain indexing would read past the end.
                const uint32_t id = entities.getComponents(ComponentType::RangedWeapon).begin()->first;
                entities.get<RangedWeaponComponent>(id)->links.at(0).fired = true;
            } },
        { "next id", [&](auto&) { entities.allocateEntityId(false); } },
        // Each device moves its own player's camera with the view.
        { "camera looked around",
            [&](auto& t) {
                // Only the places of entities with a camera are moved, and the digest must not
                // notice. The same kind of change to unit 13 above does move it.
                for (const auto& [id, camera] : entities.getComponents(ComponentType::Camera))
                    t.template component<PositionComponent>(id).x += 1.5f;
            },
            false },
        // Back to a text written before: the digest of before comes back.
        { "hit points back", [](auto& t) { t.template component<HitPointsComponent>(21).current += 1; } },
    };
    // The hasher must have taken a digest before the first change. Otherwise it would hold no kept
    // text that could be out of date, and the first case would prove nothing.
    uint64_t previous = kept();
    ASSERT_EQ(previous, oneOff());
    for (const HasherCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        entry.change(*this);
        const uint64_t now = kept();
        EXPECT_EQ(now, oneOff());
        // Agreeing with the one-off digest is not enough: a field left out of both would still
        // agree. Comparing with the digest before the change shows that the field is written at
        // all, or is left out on purpose.
        if (entry.moves)
            EXPECT_NE(now, previous);
        else
            EXPECT_EQ(now, previous);
        // Asked again with nothing changed: the same.
        EXPECT_EQ(kept(), now);
        // The changes add up, so the next case is measured against this state and not against the
        // one first loaded.
        previous = now;
    }
}

// Loading replaces the units under ids the hasher already has texts for. A text kept by id alone
// would then be given out for the wrong state.
TEST_F(StateHasherTest, AnotherStateLoadedAfterTheFirstGivesItsOwnDigest)
{
    const uint64_t first = kept();
    component<components::HitPointsComponent>(10).current = 1;
    // Taken after the wound, so loading this text later must bring back the wounded digest and not
    // the first.
    const std::string saved = objects.writeText();
    const uint64_t wounded = kept();
    ASSERT_NE(wounded, first);
    // The same ids with other values, read afresh into the store.
    ASSERT_TRUE(objects.loadText(saved, "saved", kCrossroadsKept,
        testsupport::binaryDir().string() + "/data/scenarios/crossroads/", false));
    // No clear() comes before this: the hasher has to notice the load by itself.
    EXPECT_EQ(kept(), oneOff());
    EXPECT_EQ(kept(), wounded);
    ASSERT_TRUE(objects.loadFile(testsupport::binaryDir().string() + "/" + kCrossroadsKept, kCrossroadsKept, true));
    EXPECT_EQ(kept(), first);
    // With nothing kept, all texts are written anew. The same digest shows that it depends on the
    // state and not on what the hasher had been asked before.
    hasher.clear();
    EXPECT_EQ(kept(), first);
}

} // namespace
