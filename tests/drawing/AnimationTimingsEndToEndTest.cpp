// Shots and blows wait for the models' animations the same way whether or not a model
// drawing system is built: a line of the Napoleonic test mod fires a volley, another
// storms an enemy in melee, and the game with the drawing gives the same state hash
// after every step as the headless one. Entity queries with no timings at all fire
// and strike sooner, so a game and a replay that timed differently would part.
#include "art/Frames.h"
#include "art/ModelResourceManager.h"
#include "components/Blueprint.h"
#include "components/ModelDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "drawing/DrawSystem.h"
#include "engine/Node.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/CloseAttackFixture.h"
#include "orders/PossibleRangedAttacks.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/ModelSpecManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{


constexpr uint32_t kCounter = 3;
constexpr uint32_t kLine = 10;
constexpr uint32_t kStorm = 11;
constexpr uint32_t kEnemy = 20;
constexpr uint32_t kVictim = 21;
constexpr float kStep = 1.0f / 6.0f;
constexpr int kStepLimit = 900;
constexpr int32_t kShoot = static_cast<int32_t>(staticmodel::ModelAction::Shoot);
constexpr int32_t kMelee = static_cast<int32_t>(staticmodel::ModelAction::Melee);

enum class Timing {
    // The simulation as built: its own timings, no drawing.
    Headless,
    // The same with the model drawing system built, registered and drawing every step.
    Drawn,
    // Entity queries that answer every animation with 0 s.
    None,
};

const char* nameOf(Timing timing)
{
    switch (timing) {
    case Timing::Headless:
        return "headless";
    case Timing::Drawn:
        return "with the draw system";
    case Timing::None:
        return "without timings";
    }
    return "";
}

struct Battle : testorders::CloseAttackFixture {
    explicit Battle(Timing timing)
    {
        EXPECT_TRUE(graph.die.setStateText("4242"));
        unit(kCounter);
        auto& counter = add<components::TurnCounterComponent>(kCounter);
        counter.phasingSide = testorders::kBlue;
        counter.stage = components::TurnCounterStage::Playing;
        modelled(foot(kLine, testorders::kBlue, hex(4, 8)));
        modelled(foot(kEnemy, testorders::kRed, hex(6, 8)));
        entities.get<components::FacingComponent>(kEnemy)->x = -1.0f;
        modelled(foot(kStorm, testorders::kBlue, hex(4, 12)));
        modelled(foot(kVictim, testorders::kRed, hex(5, 12)));
        if (timing == Timing::Drawn) {
            drawing = std::make_unique<drawing::DrawSystem>(entities, graph.mod, *layer, graph.playerManager,
                graph.eventManager, mod.headless().settings(), graph.artInfo, frames, graph.weaponSpecs,
                graph.combatInfo, graph.positionInfo, nullptr, graph.visionInfo);
            drawing->setMoveSystem(graph.moveSystem);
            graph.systemManager.addSystem(*drawing, systems::SystemSlot::Draw);
        }
        if (timing == Timing::None)
            graph.entityInfo.setAnimationTimings(nullptr);
        graph.systemManager.scenarioLoaded(world(), nullptr);
        graph.eventManager.addListener(
            [this](const scripting::EventData& event) {
                if (event.type == scripting::EventId::Fire)
                    fireSteps.push_back(steps);
                else if (event.type == scripting::EventId::CloseCombat)
                    blowSteps.push_back(steps);
            },
            this);
    }
    ~Battle()
    {
        graph.eventManager.removeListener(this);
        if (drawing)
            graph.systemManager.removeSystem(*drawing);
    }

    void modelled(uint32_t id)
    {
        const staticmodel::ModelSpec* spec = graph.modelSpecs.get("line-infantry");
        ASSERT_NE(spec, nullptr);
        add<components::ModelDrawComponent>(id).model = graph.modelResources.getModelResources(*spec);
        // The rules time the unit by its blueprint's figure, which the mod gives the
        // values of the model drawn.
        const components::Blueprint* line = graph.blueprintManager.get("infantry-line", true);
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->getFigure(), nullptr);
        entities.setBlueprint(id, line);
    }

    // Steps until the event has come, every action has ended and nothing flies any more,
    // hashing after each step.
    void fightUntil(const std::vector<int>& events)
    {
        const auto& counter = *entities.get<components::TurnCounterComponent>(kCounter);
        const int start = steps;
        do {
            graph.systemManager.update(false, kStep);
            ++steps;
            hashes.push_back(mod.headless().stateHash());
        } while ((events.empty() || !counter.activeEntities.empty()
                     || !entities.getComponents(components::ComponentType::Projectile).empty())
            && steps - start < kStepLimit);
    }

    // The volley of the line, then the storming unit's melee.
    void play()
    {
        std::vector<std::shared_ptr<orders::PossibleOrder>> volleys;
        orders::addPossibleRangedAttacks(kLine, graph.rangedAttackContext(world()), volleys);
        ASSERT_EQ(volleys.size(), 1u);
        ASSERT_TRUE(graph.orderDispatcher.dispatchNow(volleys[0]->order, testorders::kBlue, 1));
        fightUntil(fireSteps);
        const auto offered = melees(kStorm);
        ASSERT_EQ(targets(offered), std::vector<uint32_t> { kVictim });
        ASSERT_TRUE(graph.orderDispatcher.dispatchNow(offered[0]->order, testorders::kBlue, 1));
        fightUntil(blowSteps);
    }

    engine::RefPtr<engine::Node> layer = engine::Node::create();
    art::Frames frames { mod.headless().spriteFrames(), 1.0f, 1.0f };
    std::unique_ptr<drawing::DrawSystem> drawing;
    int steps = 0;
    std::vector<int> fireSteps;
    std::vector<int> blowSteps;
    std::vector<uint64_t> hashes;
};

TEST(AnimationTimingsEndToEnd, TheDrawSystemAndTheRulesReadTheSameDurations)
{
    Battle battle(Timing::Drawn);
    ASSERT_NE(battle.drawing, nullptr);
    struct Case {
        uint32_t entity;
        int32_t action;
    };
    for (const Case& c : { Case { kLine, kShoot }, Case { kStorm, kMelee }, Case { kEnemy, kShoot } }) {
        float drawnTime = -1;
        float ruleTime = -2;
        const float drawn = battle.drawing->getAnimationDuration(c.entity, c.action, drawnTime);
        EXPECT_GT(drawn, 0.0f) << c.entity << " " << c.action;
        EXPECT_GT(drawnTime, 0.0f) << c.entity << " " << c.action;
        EXPECT_EQ(battle.graph.entityInfo.getAnimationDuration(c.entity, c.action, ruleTime), drawn)
            << c.entity << " " << c.action;
        EXPECT_EQ(ruleTime, drawnTime) << c.entity << " " << c.action;
    }
}

TEST(AnimationTimingsEndToEnd, AGameWithTheDrawSystemHashesAsItsHeadlessReplay)
{
    Battle headless(Timing::Headless);
    headless.play();
    Battle drawn(Timing::Drawn);
    drawn.play();
    Battle untimed(Timing::None);
    untimed.play();
    for (const Battle* b : { &headless, &drawn, &untimed }) {
        const Timing timing = b == &headless ? Timing::Headless : b == &drawn ? Timing::Drawn : Timing::None;
        EXPECT_EQ(b->fireSteps.size(), 1u) << nameOf(timing);
        EXPECT_EQ(b->blowSteps.size(), 1u) << nameOf(timing);
        EXPECT_LT(b->steps, 2 * kStepLimit) << nameOf(timing);
    }
    ASSERT_FALSE(headless.hashes.empty());
    EXPECT_EQ(drawn.hashes, headless.hashes);
    EXPECT_EQ(drawn.fireSteps, headless.fireSteps);
    EXPECT_EQ(drawn.blowSteps, headless.blowSteps);

    // The volley waits for the firing frame, the melee for the blow: both come later than
    // with no timings, so the states in between differ.
    ASSERT_FALSE(untimed.fireSteps.empty());
    ASSERT_FALSE(untimed.blowSteps.empty());
    ASSERT_FALSE(headless.fireSteps.empty());
    ASSERT_FALSE(headless.blowSteps.empty());
    EXPECT_GT(headless.fireSteps[0], untimed.fireSteps[0]);
    EXPECT_GT(headless.blowSteps[0] - headless.fireSteps[0], untimed.blowSteps[0] - untimed.fireSteps[0]);
    EXPECT_NE(untimed.hashes, headless.hashes);
}

} // namespace
