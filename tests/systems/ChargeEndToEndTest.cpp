// Hussars on the Napoleonic test mod are ordered to charge a line of infantry:
// the offered charge passes the gate, the hussars ride the path to the charge
// hex, strike the blow after their melee countdown, and the close weapon
// system resolves the fight from the die's state.
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/CloseAttackFixture.h"
#include "orders/OrderDispatcher.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{


constexpr uint32_t kCounterChargeEndToEnd = 3;
constexpr uint32_t kHussars = 10;
constexpr uint32_t kInfantry = 20;
constexpr float kStepChargeEndToEnd = 1.0f / 6.0f;

struct Charge : testorders::CloseAttackFixture {
    explicit Charge(const char* seed)
    {
        EXPECT_TRUE(graph.die.setStateText(seed));
        unit(kCounterChargeEndToEnd);
        auto& counter = add<components::TurnCounterComponent>(kCounterChargeEndToEnd);
        counter.phasingSide = testorders::kBlue;
        counter.stage = components::TurnCounterStage::Playing;
        horse(kHussars, testorders::kBlue, 8 * 16 + 3);
        auto move = std::make_unique<components::MoveComponent>(graph.mod.getPhysicsGroundScale());
        move->maxSpeed = 2.0f;
        move->maxAcceleration = 6.0f;
        entities.addComponent(std::move(move), kHussars);
        // A unit without a model or a symbol has no turn rate, and would wait
        // at the first bend of its path until the action time runs out.
        add<components::ModelDrawComponent>(kHussars);
        foot(kInfantry, testorders::kRed, 8 * 16 + 7);
        graph.systemManager.scenarioLoaded(world(), nullptr);
        graph.eventManager.addListener(
            [this](const scripting::EventData& event) {
                if (event.type == scripting::EventId::CloseCombat) {
                    const auto& args = static_cast<const scripting::EventArgsIUUIII&>(event);
                    fights.push_back({ args.arg1, args.arg2, args.arg3, args.arg4 });
                }
            },
            this);
    }
    ~Charge() { graph.eventManager.removeListener(this); }

    // Steps until the fight is over and every action has ended.
    int fight()
    {
        int steps = 0;
        const auto& counter = *entities.get<components::TurnCounterComponent>(kCounterChargeEndToEnd);
        do {
            graph.systemManager.update(false, kStepChargeEndToEnd);
        } while ((fights.empty() || !counter.activeEntities.empty()) && ++steps < 900);
        return steps;
    }

    struct Fight {
        unsigned attacker;
        unsigned defender;
        int attackerLosses;
        int defenderLosses;
    };
    std::vector<Fight> fights;
    int32_t chargeHex = -1;
};

// Dispatches the first charge offered, fights it out and hashes the state.
uint64_t playChargeEndToEnd(Charge& charge)
{
    const auto offers = charge.charges(kHussars);
    EXPECT_FALSE(offers.empty());
    if (offers.empty())
        return 0;
    charge.chargeHex
        = static_cast<int32_t>(static_cast<const orders::ChargeOrder&>(*offers[0]->order).getChargeHex());
    EXPECT_TRUE(charge.graph.orderDispatcher.dispatchNow(offers[0]->order, testorders::kBlue, 1));
    EXPECT_LT(charge.fight(), 900);
    return charge.mod.headless().stateHash();
}

TEST(ChargeEndToEnd, TheHussarsRideStrikeAndTheFightIsResolved)
{
    Charge battle("2718");
    Charge* const charge = &battle;
    EXPECT_NE(playChargeEndToEnd(battle), 0u);
    ASSERT_EQ(charge->fights.size(), 1u);
    const Charge::Fight& fight = charge->fights[0];
    EXPECT_EQ(fight.attacker, kHussars);
    EXPECT_EQ(fight.defender, kInfantry);
    // The hussars stand on the charge hex next to the infantry (off their
    // starting row: the path turned), their close attack made and their order done.
    ASSERT_TRUE(charge->entities.exists(kHussars));
    ASSERT_NE(charge->graph.positionInfo.getHex(kHussars), nullptr);
    EXPECT_EQ(charge->graph.positionInfo.getHex(kHussars)->getIndex(), charge->chargeHex);
    EXPECT_NE(charge->chargeHex / 16, 8);
    EXPECT_EQ(
        charge->graph.positionInfo.getHex(kHussars)->distanceTo(charge->graph.positionInfo.getHex(kInfantry)),
        1);
    EXPECT_TRUE(charge->entities.get<components::CloseWeaponComponent>(kHussars)->attacked);
    EXPECT_EQ(charge->entities.get<components::BehaviourTreeComponent>(kHussars)->order, nullptr);
    EXPECT_EQ(
        charge->entities.get<components::HitPointsComponent>(kHussars)->current, 6 - fight.attackerLosses);
    EXPECT_EQ(
        charge->entities.get<components::HitPointsComponent>(kInfantry)->current, 6 - fight.defenderLosses);
    EXPECT_TRUE(charge->entities.get<components::NapoleonicDefenceComponent>(kInfantry)->tc);
}

TEST(ChargeEndToEnd, TheSameDieStateGivesTheSameStateHash)
{
    auto hashOf = [](const char* seed) {
        Charge charge(seed);
        return playChargeEndToEnd(charge);
    };
    const uint64_t first = hashOf("2718");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(hashOf("2718"), first);
    EXPECT_NE(hashOf("2719"), first) << "the die's state ends the hash";
}

} // namespace
