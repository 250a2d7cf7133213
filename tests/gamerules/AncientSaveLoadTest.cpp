// Two charges on one ancient defender in one turn: the first engages it, so the
// second, from behind, takes its flank although the unit can turn to face. A
// saved game (or a state sent over the network) between the charges must carry
// that, so the second charge ends the same with or without the save and load.
#include "components/AncientDefenceComponent.h"
#include "components/ScriptComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/AncientCloseCombat.h"
#include "gamerules/tables/Die.h"
#include "logic/PositionInfo.h"
#include "staticmodel/Mod.h"
#include "support/AncientMod.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using staticmodel::AncientTroopType;

constexpr uint32_t kFront = 10;
constexpr uint32_t kRear = 11;
constexpr uint32_t kDefenderAncientSaveLoad = 20;
constexpr int kColumns = 12;

struct Outcome {
    bool flank = false;
    int defender = 0;
    int rear = 0;
    uint32_t die = 0;
    bool operator==(const Outcome&) const = default;
};

void charge(app::SimulationObjects& graph, uint32_t attacker, bool& flank)
{
    const auto* close = graph.entityManager.get<components::CloseWeaponComponent>(attacker);
    gamerules::AncientCloseCombat::resolve(attacker, kDefenderAncientSaveLoad, close ? close->weaponSpec : nullptr,
        graph.entityManager, graph.mod.getAncientCloseModifiers(), graph.combatInfo, graph.positionInfo,
        flank, graph.mod.getAncientTroopList(), graph.eventManager, true, graph.die);
}

Outcome secondCharge(app::SimulationObjects& graph)
{
    Outcome out;
    EXPECT_TRUE(graph.die.setStateText("4711"));
    charge(graph, kRear, out.flank);
    out.defender = graph.entityManager.get<components::HitPointsComponent>(kDefenderAncientSaveLoad)->current;
    out.rear = graph.entityManager.get<components::HitPointsComponent>(kRear)->current;
    out.die = graph.die.getState();
    return out;
}

Outcome play(bool saveBetween)
{
    testsupport::AncientRules f(kColumns, kColumns);
    // A game in its first turn.
    // The turn counter and the script's interface record that every state holds.
    auto& counter = f.add<components::TurnCounterComponent>(f.entities.allocateEntityId(false));
    f.add<components::ScriptComponent>(f.entities.allocateEntityId(false));
    counter.phasingSide = 1;
    counter.stage = components::TurnCounterStage::Playing;
    // The defender at (5, 5) faces the front attacker at (4, 5); the rear one stands at (6, 5).
    testsupport::AncientUnit front;
    front.hex = f.hex(4, 5);
    front.close = "lance";
    f.unit(kFront, front);
    testsupport::AncientUnit rear = front;
    rear.hex = f.hex(6, 5);
    f.unit(kRear, rear);
    testsupport::AncientUnit defender;
    defender.side = 2;
    defender.hex = f.hex(5, 5);
    defender.strength = 12;
    defender.facingX = -1.0f;
    f.unit(kDefenderAncientSaveLoad, defender);
    EXPECT_TRUE(f.graph.die.setStateText("99"));
    bool flank = true;
    charge(f.graph, kFront, flank);
    EXPECT_FALSE(flank) << "the first charge meets the defender's front";
    if (!saveBetween)
        return secondCharge(f.graph);

    const std::string saved
        = f.graph.stateWriter.writeText("data/scenarios/test/state.json", "world.json", "");
    testsupport::FixtureMod reader("ancient");
    const std::filesystem::path folder = std::filesystem::path(reader.root()) / "data/scenarios/test";
    std::filesystem::create_directories(folder);
    testsupport::writeFile(folder / "world.json", testsupport::napoleonicWorldJson(kColumns, kColumns, {}));
    // The scenario the saved game began as.
    testsupport::writeFile(folder / "state.json", saved);
    EXPECT_TRUE(reader.headless().loadText(
        saved, "saved.json", "data/scenarios/test/state.json", folder.string() + "/", false));
    EXPECT_TRUE(reader.graph().entityManager.exists(kDefenderAncientSaveLoad));
    if (!reader.graph().entityManager.exists(kDefenderAncientSaveLoad))
        return {};
    return secondCharge(reader.graph());
}

TEST(AncientSaveLoad, TwoChargesInOneTurnEndAlikeWithASaveBetweenThem)
{
    const Outcome straight = play(false);
    EXPECT_TRUE(straight.flank) << "the engaged defender is taken in the flank";
    EXPECT_EQ(play(true), straight);
}

} // namespace
