/*
 * Tests the rules that run when a side ends its turn: arriving air support and reinforcements,
 * clearing smoke, caution, recovery from suppression, ammunition, flag resets and anti-aircraft
 * fire. Each test builds units through the fixture, calls one method of the shared rules object
 * and checks components, the events in heard and the state of the die. Random results are
 * predicted with a second die copied from the game's state just before the call, so the copy has
 * to make the same rolls in the same order as the rule.
 */
#include "behaviours/EndOfTurnRules.h"
#include "behaviours/MoveActionFixture.h"
#include "components/AirSupportComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/DeploymentComponent.h"
#include "components/InventoryComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MoveComponent.h"
#include "components/RemnantComponent.h"
#include "components/TankDefenceComponent.h"
#include "gamerules/tables/Die.h"
#include "replay/GameLog.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

using scripting::EventId;

class EndOfTurnRulesTest : public testing::Test, protected testbehaviours::MoveActionFixture
{
protected:
    // A fixed die state makes every run of these tests roll the same numbers.
    EndOfTurnRulesTest() { graph.die.setStateText("12345"); }

    // A die in the same state as the game's, to read the rolls to come.
    std::unique_ptr<gamerules::Die> shadowDie()
    {
        // Reading ahead on a separate die leaves the game's own die where it was. The copy is only
        // good until the next roll of either die, so the tests take a new one before each call.
        auto die = std::make_unique<gamerules::Die>();
        die->setStateText(graph.die.getStateText());
        return die;
    }

    uint32_t offMapAircraft(uint32_t id, int32_t waits)
    {
        mover(id, kSideA, 20, 4.0f);
        // Puts the aircraft far to the west of the map, where it has no hex. This is also why it
        // is later expected to come in at column 0.
        entities.get<components::PositionComponent>(id)->x = -30.0f;
        entities.addComponent(std::make_unique<components::MoveComponent>(1.0f), id);
        auto& air = add<components::AirSupportComponent>(id);
        air.availability = components::AirSupportAvailability::Dedicated;
        air.rc = waits;
        return id;
    }

    components::TurnCounterComponent& counter()
    {
        // The kCounter entity must already hold its counter component, since the pointer is
        // dereferenced directly.
        return *entities.get<components::TurnCounterComponent>(kCounter);
    }

    // Members are built after the base classes, so context() and graph are ready here. The
    // constructor body sets the die state only after this object exists.
    behaviours::EndOfTurnRules rules { context(), graph.die, graph.gameLog, graph.mod };
};

TEST_F(EndOfTurnRulesTest, AnAircraftThatMustWaitRollsEveryTurnAndArrivesOnTheEdge)
{
    const uint32_t aircraft = offMapAircraft(10, 2);
    // With two waits, the first two calls each use up one D6 and leave the aircraft off the map
    // whatever was rolled. Only the third call can bring it in.
    for (int32_t left : { 1, 0 }) {
        auto shadow = shadowDie();
        shadow->rollD6();
        rules.arriveAirSupport(kSideA);
        // Equal states show that the rule made exactly the roll the copy made, neither more nor
        // fewer.
        EXPECT_EQ(graph.die.getState(), shadow->getState()) << "one D6 per wait";
        EXPECT_EQ(entities.get<components::AirSupportComponent>(aircraft)->rc, left);
        EXPECT_EQ(graph.positionInfo.getHex(aircraft), nullptr);
    }
    // Dedicated support arrives on 3 or more.
    graph.die.setStateText([] {
        // Searches upwards for a state whose first D6 is at least 3, so the arrival is certain
        // without writing down a number that depends on how the die generates its rolls.
        for (uint32_t state = 1;; ++state) {
            gamerules::Die scratch;
            scratch.setStateText(std::to_string(state));
            if (scratch.rollD6() >= 3)
                return std::to_string(state);
        }
    }());
    // Listening starts only now, so heard holds just the events of the arrival itself.
    listen({ EventId::ChangeHexes });
    rules.arriveAirSupport(kSideA);
    const staticmodel::Hex* hex = graph.positionInfo.getHex(aircraft);
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->getColumn(), 0) << "the edge nearest the aircraft, off to the west";
    EXPECT_EQ(heard, (std::vector<std::string> { "ChangeHexes" }));
}

TEST_F(EndOfTurnRulesTest, SmokeOutlastsItsCountThenClearsOnFourOrMore)
{
    const uint32_t smoke = 40;
    unit(smoke);
    auto& remnant = add<components::RemnantComponent>(smoke);
    remnant.permanent = true;
    // One turn is left on the count, so the first call only brings it down to 0 and the rolls
    // begin with the second.
    remnant.timer = 1.0f;
    const uint32_t before = graph.die.getState();
    rules.removeSmoke();
    EXPECT_TRUE(entities.exists(smoke));
    EXPECT_EQ(entities.get<components::RemnantComponent>(smoke)->timer, 0.0f);
    EXPECT_EQ(graph.die.getState(), before) << "no roll while the count lasts";

    for (int turn = 0; turn < 20 && entities.exists(smoke); ++turn) {
        auto shadow = shadowDie();
        const int32_t roll = shadow->rollD6();
        rules.removeSmoke();
        // A roll of 3 leaves the smoke standing and a roll of 4 removes it.
        EXPECT_EQ(entities.exists(smoke), roll < 4) << "roll " << roll;
    }
    // The loop also ends after 20 turns, so this tells a real removal from simply running out of
    // attempts.
    EXPECT_FALSE(entities.exists(smoke));
}

TEST_F(EndOfTurnRulesTest, UnitsThatHeldStillWithRangedWeaponsBecomeCautious)
{
    struct Case {
        const char* what;
        std::function<void(uint32_t)> change;
        bool cautious;
    };
    const staticmodel::RangedWeaponSpec* rifle = rangedWeapon("rifle");
    // The first row is a unit that qualifies. Each later row changes one thing about that unit,
    // and that change alone must keep it from becoming cautious.
    const Case cases[] = {
        { "held still", [](uint32_t) {}, true },
        { "moved",
            [this](uint32_t id) {
                entities.get<components::MobilityComponent>(id)->movedThisTurn
                    = components::MovedThisTurn::Normal;
            },
            false },
        { "fired",
            [this](
                uint32_t id) { entities.get<components::RangedWeaponComponent>(id)->links[0].fired = true; },
            false },
        { "fought", [this](uint32_t id) { add<components::CloseWeaponComponent>(id).attacked = true; },
            false },
        { "flies",
            [this](uint32_t id) {
                entities.get<components::MobilityComponent>(id)->setMovementAbility(
                    &graph.airMovement, graph.airMovement.getKind());
            },
            false },
        { "unarmed",
            [this](uint32_t id) { entities.removeComponent(id, components::ComponentType::RangedWeapon); },
            false },
        { "other side",
            [this](uint32_t id) { entities.get<components::AllegianceComponent>(id)->side = kSideB; },
            false },
    };
    constexpr auto kCautious = static_cast<int32_t>(components::BuffType::Cautious);
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mover(id, kSideA, 20, 4.0f);
        components::RangedWeaponLink link;
        link.weaponSpec = rifle;
        add<components::RangedWeaponComponent>(id).links = { link };
        // The change is made after the weapon has been added, because some rows mark that weapon
        // as fired or remove it.
        c.change(id);
        heard.clear();
        listen({ EventId::BuffAdded });
        // The rule runs twice on purpose: the second call finds the buff already there and must
        // not announce it again.
        rules.applyCautious(kSideA);
        rules.applyCautious(kSideA);
        stopListening();
        const auto* buffs = entities.get<components::BuffComponent>(id);
        // A unit that never received a buff may have no buff component at all, so the pointer is
        // tested first.
        EXPECT_EQ(buffs && buffs->hasBuff(kCautious), c.cautious);
        EXPECT_EQ(heard.size(), c.cautious ? 1u : 0u) << "announced once";
        // The unit is destroyed before the next row, since applyCautious works on the whole side
        // and would otherwise meet it again.
        entities.destroyEntity(id++, state::RemovalReason::ScriptRemoved);
    }
}

TEST_F(EndOfTurnRulesTest, SuppressedUnitsRecoverByTheirQuality)
{
    struct Case {
        components::TroopQuality quality;
        int32_t needed;
        const char* name;
    };
    // The second number is the lowest D6 roll that recovers. It equals 2 plus the quality
    // modifier, so Elite adds 0 and Average adds 2. Raw and Levy share the same 5.
    const Case cases[] = {
        { components::TroopQuality::Elite, 2, "Elite" },
        { components::TroopQuality::Veteran, 3, "Veteran" },
        { components::TroopQuality::Average, 4, "Average" },
        { components::TroopQuality::Raw, 5, "Raw" },
        { components::TroopQuality::Levy, 5, "Levy" },
    };
    constexpr auto kSuppressed = static_cast<int32_t>(components::BuffType::Suppressed);
    uint32_t id = 10;
    for (const Case& c : cases) {
        // Several attempts per quality let the die supply different rolls. The id grows with each
        // attempt, so every unit is a new entity.
        for (int attempt = 0; attempt < 6; ++attempt, ++id) {
            SCOPED_TRACE(c.name);
            mover(id, kSideA, 20, 4.0f);
            add<components::QualityComponent>(id).quality = c.quality;
            add<components::BuffComponent>(id).addBuff(kSuppressed, 0);
            // A suppressed enemy stands by in each attempt. It must stay suppressed and must not
            // cause a roll or a log record of its own.
            mover(id + 1000, kSideB, 21, 4.0f);
            add<components::BuffComponent>(id + 1000).addBuff(kSuppressed, 0);
            const size_t logged = graph.gameLog.getRandomValues().size();
            auto shadow = shadowDie();
            const int32_t roll = shadow->rollD6();

            rules.recoverFromSuppression(kSideA);

            // For Average troops, which need 4, a roll of 3 keeps the buff and a roll of 4 removes
            // it.
            EXPECT_EQ(entities.get<components::BuffComponent>(id)->hasBuff(kSuppressed), roll < c.needed);
            EXPECT_TRUE(entities.get<components::BuffComponent>(id + 1000)->hasBuff(kSuppressed))
                << "only the ending side";
            // Exactly one record may be added, and this has to hold before back() is taken to be
            // the record of this roll.
            ASSERT_EQ(graph.gameLog.getRandomValues().size(), logged + 1);
            const replay::RandomValuesRecord& record = graph.gameLog.getRandomValues().back();
            EXPECT_EQ(record.purpose, replay::RandomValuePurpose::RecoverFromSuppressed);
            EXPECT_EQ(record.threshold, static_cast<float>(c.needed));
            EXPECT_EQ(record.rollingSideEntity, id);
            ASSERT_EQ(record.modifiers.size(), 1u);
            EXPECT_EQ(record.modifiers[0].description, c.name);
            // The log keeps the modifier apart from the threshold, so a Veteran's record shows a
            // modifier of 1 beside a threshold of 3.
            EXPECT_EQ(record.modifiers[0].value, static_cast<float>(c.needed - 2));
            ASSERT_EQ(record.randomValues.size(), 1u);
            EXPECT_EQ(record.randomValues[0].value, static_cast<float>(roll));
            EXPECT_EQ(record.randomValues[0].outcome, roll >= c.needed ? "recover" : "did not recover");
            entities.destroyEntity(id, state::RemovalReason::ScriptRemoved);
            entities.destroyEntity(id + 1000, state::RemovalReason::ScriptRemoved);
        }
    }
}

TEST_F(EndOfTurnRulesTest, AmmunitionRecoversOnATwelveSidedDie)
{
    struct Case {
        const char* what;
        bool fired;
        int32_t level;
        bool rolled;
        int32_t threshold;
    };
    // A weapon that fired needs 10 or more on the D12 and one that did not needs 7. At the maximum
    // level of 3 there is no roll at all, so the threshold of that row is unused.
    const Case cases[] = {
        { "fired this turn", true, 1, true, 10 },
        { "did not fire", false, 1, true, 7 },
        { "empty", false, 0, true, 7 },
        { "at the maximum", false, 3, false, 0 },
    };
    const staticmodel::RangedWeaponSpec* gun = rangedWeapon("gun", R"("maxammolevel": 3)");
    uint32_t id = 10;
    for (const Case& c : cases) {
        for (int attempt = 0; attempt < 8; ++attempt, ++id) {
            SCOPED_TRACE(c.what);
            mover(id, kSideA, 20, 4.0f);
            components::RangedWeaponLink link;
            link.weaponSpec = gun;
            link.fired = c.fired;
            // Two links share the same weapon and the same ammunition entry. They must lead to one
            // roll and a gain of at most one level, not two.
            add<components::RangedWeaponComponent>(id).links = { link, link };
            add<components::InventoryComponent>(id).ammunition["gun"] = c.level;
            heard.clear();
            listen({ EventId::AmmoStatusChange, EventId::AmmoLevelChange });
            auto shadow = shadowDie();
            // When no roll is expected the copy stays untouched, so the state comparison below
            // also proves that the game's die was not used.
            const int32_t roll = c.rolled ? shadow->rollD12() : 0;

            rules.resetTurn(kSideA);
            stopListening();

            EXPECT_EQ(graph.die.getState(), shadow->getState()) << "one roll per weapon type at most";
            const bool recovered = c.rolled && roll >= c.threshold;
            EXPECT_EQ(entities.get<components::InventoryComponent>(id)->ammunition["gun"],
                c.level + (recovered ? 1 : 0));
            std::vector<std::string> expected;
            // Going from 0 to 1 is announced as a change of status, while a gain from a higher
            // level is announced as a change of level. One recovery never sends both.
            if (recovered)
                expected.push_back(c.level == 0 ? "AmmoStatusChange" : "AmmoLevelChange");
            EXPECT_EQ(heard, expected);
            const auto* weapons = entities.get<components::RangedWeaponComponent>(id);
            EXPECT_FALSE(weapons->links[0].fired);
            // The reset carries the fired flag over into targetableOffMap and also clears it, so
            // the flag has to be read before it is cleared.
            EXPECT_EQ(weapons->targetableOffMap, c.fired) << "fired last turn";
            entities.destroyEntity(id, state::RemovalReason::ScriptRemoved);
        }
    }
}

TEST_F(EndOfTurnRulesTest, TheResetsClearEverySidesFlagsAndTheMoraleRuleOnlyTheEndingSides)
{
    // One unit from each side gets the same flags and buffs, so any difference after the reset
    // comes only from which side is ending its turn.
    for (uint32_t id : { 10u, 11u }) {
        mover(id, id == 10 ? kSideA : kSideB, 20, 4.0f);
        entities.get<components::MobilityComponent>(id)->movedThisTurn = components::MovedThisTurn::Normal;
        entities.get<components::MobilityComponent>(id)->forceMarchRolled = true;
        tree(id).ordersDisabled = true;
        add<components::CloseWeaponComponent>(id).attacked = true;
        auto& morale = add<components::MoralePointsComponent>(id);
        // The current points start at 0, so a full value of 1 leaves the ending side's unit one
        // point to regain.
        morale.full = 1;
        add<components::BuffComponent>(id).addBuff(
            static_cast<int32_t>(components::BuffType::CrewStunned), 0);
        auto& ancient = add<components::AncientDefenceComponent>(id);
        ancient.tr = true;
        ancient.tc = true;
    }
    listen({ EventId::ChangeMorale });
    rules.resetTurn(kSideA);
    for (uint32_t id : { 10u, 11u }) {
        SCOPED_TRACE(id);
        const bool ending = id == 10;
        EXPECT_EQ(
            entities.get<components::MobilityComponent>(id)->movedThisTurn, components::MovedThisTurn::No);
        EXPECT_FALSE(entities.get<components::MobilityComponent>(id)->forceMarchRolled);
        EXPECT_FALSE(tree(id).ordersDisabled);
        EXPECT_FALSE(entities.get<components::CloseWeaponComponent>(id)->attacked);
        EXPECT_FALSE(entities.get<components::AncientDefenceComponent>(id)->tr);
        EXPECT_FALSE(entities.get<components::AncientDefenceComponent>(id)->tc);
        // The stun is lifted only from the side that ends its turn, unlike the flags above, which
        // are cleared for both.
        EXPECT_EQ(entities.get<components::BuffComponent>(id)->hasBuff(
                      static_cast<int32_t>(components::BuffType::CrewStunned)),
            !ending);
        EXPECT_EQ(entities.get<components::MoralePointsComponent>(id)->current, ending ? 1u : 0u);
        EXPECT_EQ(entities.get<components::MoralePointsComponent>(id)->rallied, ending);
    }
    // A single event shows that the other side's morale was neither changed nor announced.
    EXPECT_EQ(heard, (std::vector<std::string> { "ChangeMorale" }));
}

TEST_F(EndOfTurnRulesTest, AHandlerRemovingUnitsDoesNotBreakTheWalk)
{
    for (uint32_t id : { 10u, 11u, 12u }) {
        mover(id, kSideA, 20, 4.0f);
        auto& morale = add<components::MoralePointsComponent>(id);
        // Each unit has a point to regain, so each one still alive when the walk reaches it sends
        // a ChangeMorale event.
        morale.full = 1;
    }
    std::vector<unsigned> changed;
    graph.eventManager.addListener(
        [&](const scripting::EventData& event) {
            if (event.type != EventId::ChangeMorale)
                return;
            const unsigned entity = static_cast<const scripting::EventArgsU&>(event).arg0;
            changed.push_back(entity);
            // The first unit's handler removes the next one altogether.
            if (entity == 10)
                entities.destroyEntity(11, state::RemovalReason::ScriptRemoved);
        },
        &changed);
    rules.resetTurn(kSideA);
    // The listener refers to local variables by reference, so it is removed before they go out of
    // scope.
    graph.eventManager.removeListener(&changed);
    EXPECT_EQ(changed, (std::vector<unsigned> { 10, 12 }));
}

TEST_F(EndOfTurnRulesTest, OneEnterDeploymentPerChangeOfTurn)
{
    for (uint32_t id : { 10u, 11u, 12u }) {
        mover(id, kSideA, 20, 4.0f);
        // In game turn 3 the two units with turn 2 are due and the one with turn 9 is not. Two
        // units being due must still give just one event.
        add<components::DeploymentComponent>(id).turn = id == 12 ? 9 : 2;
    }
    counter().gameTurn = 3;
    listen({ EventId::EnterDeployment });
    rules.arriveReinforcements(kSideA, counter());
    EXPECT_EQ(heard, (std::vector<std::string> { "EnterDeployment" }));
    EXPECT_EQ(counter().deploymentStep, 1);

    heard.clear();
    // The step is put back by hand so that the call for side B starts like a new change of turn,
    // and a value of 0 afterwards shows that the rule did not advance it.
    counter().deploymentStep = 0;
    rules.arriveReinforcements(kSideB, counter());
    EXPECT_TRUE(heard.empty()) << "side B has nobody to deploy";
    EXPECT_EQ(counter().deploymentStep, 0);
}

} // namespace

TEST_F(EndOfTurnRulesTest, AircraftThatHeldStillDrawAntiAircraftFireUnlessTheyMayHover)
{
    struct Case {
        components::MovedThisTurn moved;
        bool fwom;
        bool shotDown;
    };
    // Only an aircraft that held still without fwom is shot down. Either having moved or having
    // fwom set is enough to spare it.
    const Case cases[] = {
        { components::MovedThisTurn::No, false, true },
        { components::MovedThisTurn::No, true, false },
        { components::MovedThisTurn::Normal, false, false },
    };
    const staticmodel::RangedWeaponSpec* flak
        = rangedWeapon("flak", R"("antiaircrafteffectiveness": 90, "antiaircraftrange": 2)");
    for (const Case& c : cases) {
        const uint32_t aircraft = 10;
        mover(aircraft, kSideA, hex(5, 5), 4.0f);
        place(aircraft, hex(5, 5), 1.0f);
        auto& mobility = *entities.get<components::MobilityComponent>(aircraft);
        mobility.setMovementAbility(&graph.airMovement, graph.airMovement.getKind());
        mobility.movedThisTurn = c.moved;
        mobility.fwom = c.fwom;
        add<components::TankDefenceComponent>(aircraft);
        const uint32_t gun = 11;
        // The gun stands on the hex next to the aircraft, well inside its range of 2, so distance
        // never decides a row.
        soldier(gun, kSideB, hex(6, 5));
        add<components::RangedWeaponComponent>(gun).links.push_back({ flak });
        // The list is rebuilt once the gun has its weapon and before the rule runs, so that the
        // gun is there to be found.
        graph.antiAircraftSystem.rebuildList();
        // The first draw modulo 100 below 90.
        graph.die.setStateText("1");
        rules.fireAntiAircraft(kSideA);
        EXPECT_EQ(!entities.exists(aircraft), c.shotDown) << "fwom " << c.fwom;
        for (uint32_t id : { aircraft, gun })
            if (entities.exists(id))
                entities.destroyEntity(id, state::RemovalReason::Destroyed);
    }
}
