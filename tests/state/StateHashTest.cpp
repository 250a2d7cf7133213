// The game-state hash: stable over a save and load, moved by any value the
// peers must agree on, blind to what they need not, and written in a fixed form.
#include "state/StateHash.h"
#include "app/HeadlessSimulation.h"
#include "components/ActionPointsComponent.h"
#include "components/BuffComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/RemnantComponent.h"
#include "components/ScriptComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Checks which parts of a loaded game reach the state hash, by changing values in the live entity
// store and comparing the hash before and after, and checks the text form piece by piece. Each
// test starts from a fresh load of the crossroads scenario, so the ids and numbers expected below
// are that scenario's. The fixture's helpers hand out references into the store; a write through
// one is seen by the next stateHash() or text(), which both read the current state.
const std::string kCrossroadsStateHash = "data/scenarios/crossroads/state.json";

class StateHashTest : public ::testing::Test
{
public:
    // A fatal failure here keeps the test body from running, so no test reads a world that did not
    // load. The helpers below are public because a case table calls them through a StateHashTest&,
    // and a test's own derived class could not reach protected members that way.
    void SetUp() override
    {
        ASSERT_TRUE(
            objects.loadFile(testsupport::binaryDir().string() + "/" + kCrossroadsStateHash, kCrossroadsStateHash, true));
    }

    // The grid turns positions into the hex numbers seen in the text, and the die's state is
    // written too, so both are passed beside the entities.
    std::string text()
    {
        return state::writeStateHashText(objects.entities(), objects.world()->getGrid(), objects.die());
    }

    template <class T> T& component(uint32_t id)
    {
        T* found = objects.entities().get<T>(id);
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }

    // The component of the type's lowest id.
    template <class T> T& first()
    {
        const auto& table = objects.entities().getComponents(T::kType);
        EXPECT_FALSE(table.empty()) << components::componentTypeName(T::kType);
        return *objects.entities().get<T>(table.begin()->first);
    }

    components::TurnCounterComponent& counter()
    {
        return static_cast<components::TurnCounterComponent&>(
            *objects.entities().getComponents(components::ComponentType::TurnCounter).begin()->second);
    }

    // GoogleTest builds a new fixture for each test, so this simulation is new each time and
    // changes made in one test do not reach another.
    app::HeadlessSimulation objects { testsupport::binaryDir().string() + "/" };
};

TEST_F(StateHashTest, TheHashSurvivesASaveAndLoad)
{
    const uint64_t before = objects.stateHash();
    const std::string hashed = text();
    const std::string saved = objects.writeText();
    // The last argument is false here and true in SetUp: this text is read as a saved game, with
    // the scenario named as its original state, and no hashed value may change on the way.
    ASSERT_TRUE(objects.loadText(saved, "saved", kCrossroadsStateHash,
        testsupport::binaryDir().string() + "/data/scenarios/crossroads/", false));
    EXPECT_EQ(objects.stateHash(), before);
    EXPECT_EQ(text(), hashed);
}

TEST_F(StateHashTest, ValuesThePeersShareMoveTheHashAndOthersDoNot)
{
    const uint64_t before = objects.stateHash();
    // Kept by the behaviour trees between steps and never saved.
    counter().activeEntities.insert(21);
    EXPECT_EQ(objects.stateHash(), before);
    // Each device moves its own player's camera with the view.
    const auto& cameras = objects.entities().getComponents(components::ComponentType::Camera);
    // Without a camera the loop would change nothing and the check after it would prove nothing.
    ASSERT_FALSE(cameras.empty());
    for (const auto& [id, camera] : cameras)
        component<components::PositionComponent>(id).x += 2.5f;
    EXPECT_EQ(objects.stateHash(), before);
    component<components::HitPointsComponent>(21).current -= 1;
    // The hash after the wound is the new baseline, so the check on the turn shows that the turn
    // moves it too, apart from the wound.
    const uint64_t wounded = objects.stateHash();
    EXPECT_NE(wounded, before);
    counter().gameTurn += 1;
    EXPECT_NE(objects.stateHash(), wounded);
}

TEST_F(StateHashTest, TheTextHasItsFixedForm)
{
    const std::string hashed = text();
    // Turn counter first, the die's state last of the units' array, as text.
    EXPECT_EQ(hashed.rfind(R"({"e":[1,0,0,0,0,5,false,false,0,false,1,)", 0), 0u) << hashed;
    EXPECT_NE(hashed.find(R"(,"1"],"r":[)"), std::string::npos) << hashed;
    // A rifle squad: sides, strength, blueprint, hex, points, no buffs, its ammunition.
    EXPECT_NE(
        hashed.find(R"(10,[0,0,4,4,-1,"rifle-squad",122,1.0,0.0,0,20.0,0,1,"rifle",6])"), std::string::npos)
        << hashed;
    // An objective: its side and state only.
    EXPECT_NE(hashed.find(R"(41,[1,0])"), std::string::npos) << hashed;

    // Having no position is told apart from being off the map: entity 10 without a Position has -2
    // where its hex 122 stood, and entity 13 at x = -50 gets -1.
    objects.entities().removeComponent(10, components::ComponentType::Position);
    auto& inventory = component<components::InventoryComponent>(11);
    // An ammunition entry with nothing left is skipped rather than written as zero: the text ends
    // in 0,0 for no buffs and no ammunition, where squad 10 ended in 0,1,"rifle",6.
    inventory.ammunition = { { "rifle", 0 } };
    auto buffs = std::make_unique<components::BuffComponent>();
    // Added as 3 then 1 but expected in ascending order, so the order of adding does not show in
    // the text: a count of 2, then 1,5, then 3,1, followed by the ammunition's 1,"rifle",6.
    buffs->addBuff(3, 1);
    buffs->addBuff(1, 5);
    objects.entities().addComponent(std::move(buffs), 12);
    component<components::PositionComponent>(13).x = -50.0f;
    const std::string changed = text();
    EXPECT_NE(changed.find(R"(10,[0,0,4,4,-1,"rifle-squad",-2,)"), std::string::npos) << changed;
    // An empty inventory still writes its count.
    EXPECT_NE(changed.find(R"(11,[0,0,4,4,-1,"rifle-squad",162,1.0,0.0,0,20.0,0,0])"), std::string::npos)
        << changed;
    EXPECT_NE(changed.find(R"(,2,1,5,3,1,1,"rifle",6])"), std::string::npos) << changed;
    EXPECT_NE(changed.find(R"(13,[0,0,4,4,-1,"rifle-squad",-1,)"), std::string::npos) << changed;
}

TEST_F(StateHashTest, TheRulesValuesFollowTheRemnantsInTheirOrder)
{
    const std::string hashed = text();
    // Each search starts where the last key was found, so the loop checks the order of the keys
    // and not only that they are there.
    size_t at = hashed.find(R"(,"r":[)");
    for (const char* key : { R"(],"f":[)", R"(],"w":[)", R"(],"c":[)", R"(],"s":[)", R"(],"a":[)",
             R"(],"v":[)", R"(],"i":[)" }) {
        const size_t next = hashed.find(key, at);
        EXPECT_NE(next, std::string::npos) << key << " after " << at << " in " << hashed;
        at = next;
    }
    // The next automatic id closes the text.
    const auto& entities = objects.entities();
    EXPECT_EQ(hashed.substr(at), R"(],"i":[)" + std::to_string(entities.getNextNormalId()) + "]}");
}

// Each value the rules read that is not a unit's or a remnant's: changed on its own, it moves
// the hash; what only draws, or follows one device's view, does not.
TEST_F(StateHashTest, EveryValueTheRulesReadMovesTheHash)
{
    using namespace components;
    auto& entities = objects.entities();
    struct Case {
        const char* value;
        std::function<void(StateHashTest&)> change;
        // True unless a case says otherwise: the few that end in false are values the hash must
        // not see.
        bool moves = true;
    };
    // The cases run in this order on one state and are not undone, so a later one may lean on an
    // earlier one: the bridge variable is set to 1 and then changed to 2. A case that assigns a
    // fixed value, such as arc = 1.0f or Hard, needs a different value to be there before it.
    // links.at(0) throws if the first ranged weapon has no link, so such a case cannot pass over a
    // missing one. The parameter is auto&, which is why member templates are called with the word
    // template.
    const std::vector<Case> cases = {
        { "facing x", [](auto& t) { t.template first<FacingComponent>().x += 0.5f; } },
        { "facing y",
            [](auto& t) {
                // Gives a new y for any start but -0.5: 0 becomes -1 and 1 becomes -2.
                t.template first<FacingComponent>().y = -t.template first<FacingComponent>().y - 1.0f;
            } },
        { "ranged weapon fired",
            [](auto& t) { t.template first<RangedWeaponComponent>().links.at(0).fired ^= true; } },
        { "rate after a move",
            [](auto& t) { t.template first<RangedWeaponComponent>().links.at(0).masm = 0.5f; } },
        { "weapon's arc", [](auto& t) { t.template first<RangedWeaponComponent>().links.at(0).arc = 1.0f; } },
        { "weapon's group",
            [](auto& t) { t.template first<RangedWeaponComponent>().links.at(0).group += 1; } },
        { "weapon's shots", [](auto& t) { t.template first<RangedWeaponComponent>().links.at(0).s += 1; } },
        { "weapon's rf", [](auto& t) { t.template first<RangedWeaponComponent>().links.at(0).rf += 1; } },
        { "weapon's li", [](auto& t) { t.template first<RangedWeaponComponent>().links.at(0).li += 1; } },
        { "weapon's o", [](auto& t) { t.template first<RangedWeaponComponent>().links.at(0).o ^= true; } },
        { "weapon's m",
            [](auto& t) { t.template first<RangedWeaponComponent>().links.at(0).m.push_back(2); } },
        { "weapon's spec gone",
            [](auto& t) { t.template first<RangedWeaponComponent>().links.at(0).weaponSpec = nullptr; } },
        { "weapons' bs", [](auto& t) { t.template first<RangedWeaponComponent>().bs += 1; } },
        { "hull arc", [](auto& t) { t.template first<RangedWeaponComponent>().hullArc = 2.0f; } },
        { "weapon groups", [](auto& t) { t.template first<RangedWeaponComponent>().gc += 1; } },
        { "attacked targets", [](auto& t) { t.template first<RangedWeaponComponent>().at.insert(21); } },
        { "target", [](auto& t) { t.template first<RangedWeaponComponent>().ta = 21; } },
        { "targets off the map",
            [](auto& t) { t.template first<RangedWeaponComponent>().targetableOffMap ^= true; } },
        { "close attack made", [](auto& t) { t.template first<CloseWeaponComponent>().attacked ^= true; } },
        { "close strength", [](auto& t) { t.template first<CloseWeaponComponent>().strength += 1; } },
        { "close ws", [](auto& t) { t.template first<CloseWeaponComponent>().ws += 1; } },
        { "side's losses", [](auto& t) { t.template first<SideComponent>().lossesCount += 1; } },
        { "side's loss points", [](auto& t) { t.template first<SideComponent>().lossesVictoryPoints += 1; } },
        { "side's spawned units", [](auto& t) { t.template first<SideComponent>().spawnedUnitCount += 1; } },
        { "side's score", [](auto& t) { t.template first<SideComponent>().score += 0.25f; } },
        { "side's loss limit", [](auto& t) { t.template first<SideComponent>().lossesLimitLine += 0.25f; } },
        { "surrender", [](auto& t) { t.template first<SideComponent>().surrendered ^= true; } },
        { "alliance", [](auto& t) { t.template first<SideComponent>().alliance += "x"; } },
        { "difficulty",
            [](auto& t) { t.template first<SideComponent>().aiDifficulty = AIDifficulty::Hard; } },
        { "home edge", [](auto& t) { t.template first<SideComponent>().homeEdge = HomeEdge::South; } },
        { "a hex in sight",
            [](auto& t) {
                // The list may be empty or short, so it is first grown to 40 with false entries;
                // then index 33 exists and flipping it changes one hex.
                std::vector<bool>& sight = t.template first<SideComponent>().visibility;
                if (sight.size() < 40)
                    sight.resize(40);
                sight[33] = !sight[33];
            } },
        { "action points", [](auto& t) { t.template first<ActionPointsComponent>().points += 1; } },
        { "action points a turn",
            [](auto& t) { t.template first<ActionPointsComponent>().basePoints += 1; } },
        { "deduction", [](auto& t) { t.template first<ActionPointsComponent>().basePointsDeduction += 1; } },
        { "scenario points", [](auto& t) { t.template first<ActionPointsComponent>().scenarioPoints += 1; } },
        { "spt", [](auto& t) { t.template first<ActionPointsComponent>().spt += 1; } },
        { "script variable set",
            [](auto& t) { t.template first<ScriptComponent>().variables["global"]["bridge"] = "1"; } },
        { "script variable changed",
            [](auto& t) { t.template first<ScriptComponent>().variables["global"]["bridge"] = "2"; } },
        { "next normal id", [&](auto&) { entities.allocateEntityId(false); } },
        // The drawing's passing effects take transient ids too.
        { "next transient id", [&](auto&) { entities.allocateEntityId(true); }, false },
        // Each device moves its own player's camera with the view.
        { "camera looked around",
            [&](auto& t) {
                for (const auto& [id, camera] : entities.getComponents(ComponentType::Camera))
                    t.template component<PositionComponent>(id).x += 1.5f;
            },
            false },
        // Only shown on window controls.
        { "script control text",
            [](auto& t) {
                t.template first<ScriptComponent>().controls["hud"]["title"][ScriptUIProperty::Text] = "Hold";
            },
            false },
        // How far a model has walked and how long it idled only move its animation.
        { "model's walk",
            [](auto& t) { t.template first<ModelDrawComponent>().drawState.setDistanceMoved(3.5f); }, false },
        { "model's idle time",
            [](auto& t) { t.template first<ModelDrawComponent>().drawState.setIdleTime(9.0f); }, false },
    };
    uint64_t previous = objects.stateHash();
    for (const Case& c : cases) {
        c.change(*this);
        const uint64_t now = objects.stateHash();
        EXPECT_EQ(now != previous, c.moves) << c.value;
        // The changes pile up, so each case is measured against the hash the case before it left.
        // Against the starting hash, a value that does not count would still seem to move it,
        // because of the cases before.
        previous = now;
    }
}

TEST_F(StateHashTest, EveryRemnantIsInTheTextAfterTheUnits)
{
    // Crossroads' wreck: its timer, permanence, side (none) and where it lies.
    const std::string hashed = text();
    // The fragment runs from the opening of the remnants to the next key, so it also shows that
    // the wreck, 91, is the only one. 5.196199893951416 is the float nearest 5.1962 written out as
    // a double, so the exact position is in the text.
    EXPECT_NE(hashed.find(R"(,"r":[91,[1.0,true,-1,5.196199893951416,5.0,0.0]],"f":[)"), std::string::npos)
        << hashed;
}

TEST_F(StateHashTest, EveryValueOfARemnantMovesTheHash)
{
    // Crossroads' wreck: a permanent remnant with its timer at 1.
    constexpr uint32_t kWreck = 91;
    using components::PositionComponent;
    using components::RemnantComponent;
    // Only a lasting remnant is hashed, so if this were false the changes to timer, side and
    // position below would not move the hash.
    ASSERT_TRUE(component<RemnantComponent>(kWreck).permanent);
    struct Case {
        const char* value;
        std::function<void(RemnantComponent&, PositionComponent&)> change;
        bool moves;
    };
    const std::vector<Case> cases = {
        { "timer: the phase, or a smoke's turns left",
            [](RemnantComponent& r, PositionComponent&) { r.timer = 2.0f; }, true },
        { "timer by a fraction", [](RemnantComponent& r, PositionComponent&) { r.timer += 0.25f; }, true },
        { "permanent", [](RemnantComponent& r, PositionComponent&) { r.permanent = false; }, true },
        { "side", [](RemnantComponent& r, PositionComponent&) { r.side = 1; }, true },
        { "position to another hex", [](RemnantComponent&, PositionComponent& p) { p.x += 3.0f; }, true },
        // Line of sight reads where it lies, not only its hex.
        { "position within its hex", [](RemnantComponent&, PositionComponent& p) { p.y += 0.01f; }, true },
        { "height", [](RemnantComponent&, PositionComponent& p) { p.z = 0.5f; }, true },
        // The animation's clock runs with the frames of each device: neither saved nor hashed.
        { "drawing clock",
            [](RemnantComponent& r, PositionComponent&) {
                r.clock = 0.75f;
                r.clockFrom = r.timer;
            },
            false },
    };
    for (const Case& c : cases) {
        RemnantComponent& remnant = component<RemnantComponent>(kWreck);
        PositionComponent& position = component<PositionComponent>(kWreck);
        // Each case is undone, unlike in the table for the other values: once permanent = false
        // had run, the wreck would be out of the hash, and the side and position cases after it
        // would seem to change nothing.
        const RemnantComponent kept = remnant;
        // Kept as values and put back as they were, since adding 3.0 or 0.01 and subtracting it
        // again can round to another float and so give another hash.
        const float x = position.x, y = position.y, z = position.z;
        const uint64_t before = objects.stateHash();
        c.change(remnant, position);
        EXPECT_EQ(objects.stateHash() != before, c.moves) << c.value;
        remnant.timer = kept.timer;
        remnant.permanent = kept.permanent;
        remnant.side = kept.side;
        remnant.clock = kept.clock;
        remnant.clockFrom = kept.clockFrom;
        position.x = x;
        position.y = y;
        position.z = z;
        // Shows that the state is back where it started, and stops the test if it is not, because
        // the next case would be measured from a wrong one.
        ASSERT_EQ(objects.stateHash(), before) << c.value;
    }
    // A remnant gone moves it too.
    const uint64_t before = objects.stateHash();
    objects.entities().removeComponent(kWreck, components::ComponentType::Remnant);
    EXPECT_NE(objects.stateHash(), before);
}

TEST_F(StateHashTest, AFadingMarkIsTheDrawingsAndLeavesTheHashAlone)
{
    // A destroyed unit leaves a fading mark only when it is drawn; the rules never read one.
    using components::RemnantComponent;
    constexpr uint32_t kWreck = 91;
    RemnantComponent& remnant = component<RemnantComponent>(kWreck);
    // With this flag off the wreck counts as a fading mark, and its hash is the baseline for each
    // check below but the lasting one.
    remnant.permanent = false;
    const uint64_t fading = objects.stateHash();
    // Timer, side and position each move the hash of a lasting remnant; here they are changed
    // together and checked once, since none of them may count.
    remnant.timer = -3.0f;
    remnant.side = 1;
    component<components::PositionComponent>(kWreck).x += 3.0f;
    EXPECT_EQ(objects.stateHash(), fading);
    // A mark keeps the facing of the unit that left it.
    auto facing = std::make_unique<components::FacingComponent>();
    facing->x = 1.0f;
    facing->y = 0.0f;
    objects.entities().addComponent(std::move(facing), kWreck);
    EXPECT_EQ(objects.stateHash(), fading);
    component<components::FacingComponent>(kWreck).y = 1.0f;
    EXPECT_EQ(objects.stateHash(), fading);
    // The same facing on a lasting remnant is the state's.
    component<RemnantComponent>(kWreck).permanent = true;
    // A new baseline, because making the mark lasting moves the hash by itself and would hide
    // whether the facing does.
    const uint64_t lasting = objects.stateHash();
    component<components::FacingComponent>(kWreck).y = 0.5f;
    EXPECT_NE(objects.stateHash(), lasting);
    component<RemnantComponent>(kWreck).permanent = false;
    objects.entities().removeComponent(kWreck, components::ComponentType::Facing);
    EXPECT_EQ(objects.stateHash(), fading);
    objects.entities().removeComponent(kWreck, components::ComponentType::Remnant);
    // A fading mark hashes the same as no remnant at all, so a device that drew one and a device
    // that did not still agree.
    EXPECT_EQ(objects.stateHash(), fading);
}

} // namespace
