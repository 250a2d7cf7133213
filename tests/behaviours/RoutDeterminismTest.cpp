// Heavy cavalry on the Ancient test mod charges a levy baggage train, which
// never scores and breaks after any fight: the train routs along its rout path
// and the horse follows into the hex it won. Two runs from the same die state
// give the same state hash after every step.
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/ChargeOrder.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleCloseAttacks.h"
#include "support/AncientMod.h"
#include "support/FigureBlueprints.h"
#include "systems/SystemManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

using staticmodel::AncientTroopType;

constexpr uint32_t kCounterRoutDeterminism = 3;
constexpr uint32_t kHorseRoutDeterminism = 10;
constexpr uint32_t kTrain = 20;
constexpr float kStepRoutDeterminism = 1.0f / 6.0f;

struct ChargeRun {
    std::vector<uint64_t> hashes;
    int fights = 0;
    int32_t horseHex = -1;
    int32_t trainHex = -1;
    components::RoutedOrEvaded trainRouted = components::RoutedOrEvaded::No;
};

void addMover(testsupport::AncientRules& f, testsupport::FigureBlueprints& figures, uint32_t id)
{
    auto move = std::make_unique<components::MoveComponent>(f.graph.mod.getPhysicsGroundScale());
    move->maxSpeed = 2.0f;
    move->maxAcceleration = 6.0f;
    f.entities.addComponent(std::move(move), id);
    // A unit without a figure has no turn rate.
    f.add<components::ModelDrawComponent>(id);
    figures.give(f.entities, id, "{}");
}

ChargeRun charge(const char* seed)
{
    testsupport::AncientRules f(16, 16);
    testsupport::FigureBlueprints figures;
    ChargeRun run;
    EXPECT_TRUE(f.graph.die.setStateText(seed));
    EXPECT_TRUE(f.entities.createEntity(kCounterRoutDeterminism, state::SpawnType::ScenarioStart));
    auto& counter = f.add<components::TurnCounterComponent>(kCounterRoutDeterminism);
    counter.phasingSide = 1;
    counter.stage = components::TurnCounterStage::Playing;
    testsupport::AncientUnit horse;
    horse.hex = f.hex(3, 8);
    horse.troop = AncientTroopType::HeavyCavalry;
    horse.close = "lance";
    horse.tree = "skirmisher";
    f.unit(kHorseRoutDeterminism, horse);
    addMover(f, figures, kHorseRoutDeterminism);
    testsupport::AncientUnit train;
    train.side = 2;
    train.hex = f.hex(7, 8);
    train.troop = AncientTroopType::Baggage;
    train.quality = components::TroopQuality::Levy;
    train.facingX = -1.0f;
    f.unit(kTrain, train);
    addMover(f, figures, kTrain);
    f.graph.systemManager.scenarioLoaded(f.world(), nullptr);
    f.graph.eventManager.addListener(
        [&run](const scripting::EventData& event) {
            if (event.type == scripting::EventId::CloseCombat)
                ++run.fights;
        },
        &run);

    std::vector<std::shared_ptr<orders::PossibleOrder>> offers;
    orders::addPossibleCharges(kHorseRoutDeterminism,
        { f.entities, f.graph.mod, f.world(), f.graph.combatInfo, f.graph.entityInfo, f.graph.positionInfo,
            f.graph.moveInfo },
        offers);
    EXPECT_FALSE(offers.empty());
    if (offers.empty())
        return run;
    EXPECT_TRUE(f.graph.orderDispatcher.dispatchNow(offers[0]->order, 1, 1));
    const auto& active = f.entities.get<components::TurnCounterComponent>(kCounterRoutDeterminism)->activeEntities;
    int steps = 0;
    do {
        f.graph.systemManager.update(false, kStepRoutDeterminism);
        run.hashes.push_back(f.mod.headless().stateHash());
    } while ((run.fights == 0 || !active.empty()) && ++steps < 900);
    EXPECT_LT(steps, 900);
    f.graph.eventManager.removeListener(&run);
    run.horseHex = f.graph.positionInfo.getHexIndex(kHorseRoutDeterminism);
    run.trainHex = f.graph.positionInfo.getHexIndex(kTrain);
    if (const auto* mobility = f.entities.get<components::MobilityComponent>(kTrain))
        run.trainRouted = mobility->routedOrEvaded;
    return run;
}

TEST(RoutDeterminism, AChargeThatRoutsItsTargetGivesTheSameHashesOnEveryRun)
{
    const ChargeRun first = charge("2718");
    ASSERT_EQ(first.fights, 1);
    // The charge, the fight, the rout and the advance take many steps.
    EXPECT_GT(first.hashes.size(), 20u);
    // The train fled and the horse took its hex.
    EXPECT_EQ(first.trainRouted, components::RoutedOrEvaded::Completed);
    EXPECT_NE(first.trainHex, 7 + 8 * 16);
    EXPECT_EQ(first.horseHex, 7 + 8 * 16);
    const ChargeRun second = charge("2718");
    EXPECT_EQ(second.hashes, first.hashes);
}

} // namespace
