// A line of infantry on the Napoleonic test mod is ordered to fire its muskets
// at an enemy line two hexes away: the offer carries the Napoleonic rules'
// expected losses, the order passes the gate, the ball flies and lands, and the
// projectile system resolves it by the same rules from the die's state.
#include "components/HitPointsComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/NapoleonicCombat.h"
#include "orders/CloseAttackFixture.h"
#include "orders/PossibleRangedAttacks.h"
#include "orders/RangedAttackOrder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{


// Builds a two-unit scene whose die state is given as text, so that a whole volley can be replayed
// and compared number for number. Volley sets up the scene and collects the Hit events. A test
// takes the offers, dispatches one and then calls fight, which steps the systems until the hit has
// arrived. The first test checks the result against the combat rules called directly on a second
// scene with the same die state. The second test plays whole volleys and compares their state
// hashes.
constexpr uint32_t kCounterNapoleonicVolleyEndToEnd = 3;
constexpr uint32_t kLineNapoleonicVolleyEndToEnd = 10;
constexpr uint32_t kEnemyNapoleonicVolleyEndToEnd = 20;
constexpr float kStepNapoleonicVolleyEndToEnd = 1.0f / 6.0f;

struct Volley : testorders::CloseAttackFixture {
    explicit Volley(const char* seed)
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(graph.die.setStateText(seed));
        unit(kCounterNapoleonicVolleyEndToEnd);
        auto& counter = add<components::TurnCounterComponent>(kCounterNapoleonicVolleyEndToEnd);
        // Blue is the phasing side and also the side the tests dispatch the order for.
        counter.phasingSide = testorders::kBlue;
        counter.stage = components::TurnCounterStage::Playing;
        foot(kLineNapoleonicVolleyEndToEnd, testorders::kBlue, hex(4, 8));
        foot(kEnemyNapoleonicVolleyEndToEnd, testorders::kRed, hex(6, 8));
        // The enemy stands at column 6 and the firing line at column 4, so a negative x turns it
        // toward the muskets.
        entities.get<components::FacingComponent>(kEnemyNapoleonicVolleyEndToEnd)->x = -1.0f;
        musket = graph.weaponSpecs.getRangedWeaponSpec("musket");
        graph.systemManager.scenarioLoaded(world(), nullptr);
        // The handler keeps this pointer, both as the subscription's key and to reach hits, so a
        // Volley must stay where it was built.
        graph.eventManager.subscribe(scripting::EventId::Hit, this,
            [this](unsigned, unsigned hit, const std::string&, int, unsigned, unsigned, float, float, float,
                unsigned, int change) {
                hits.push_back({ hit, change });
            });
    }
    // The body runs before the members and the base are destroyed, so the event manager still
    // exists here and no handler outlives hits.
    ~Volley() { graph.eventManager.unsubscribe(scripting::EventId::Hit, this); }

    std::vector<std::shared_ptr<orders::PossibleOrder>> offers()
    {
        std::vector<std::shared_ptr<orders::PossibleOrder>> out;
        orders::addPossibleRangedAttacks(kLineNapoleonicVolleyEndToEnd, graph.rangedAttackContext(world()), out);
        return out;
    }

    // Steps until the ball has landed and every action has ended.
    int fight()
    {
        // The counter rises only when another step is needed: a fight that ends in its first
        // update returns 0, and one that never ends returns 600, which the caller must treat as a
        // failure.
        int steps = 0;
        const auto& counter = *entities.get<components::TurnCounterComponent>(kCounterNapoleonicVolleyEndToEnd);
        do {
            graph.systemManager.update(false, kStepNapoleonicVolleyEndToEnd);
        } while ((hits.empty() || !counter.activeEntities.empty()) && ++steps < 600);
        return steps;
    }

    struct Hit {
        unsigned target;
        int change;
    };
    const staticmodel::RangedWeaponSpec* musket = nullptr;
    std::vector<Hit> hits;
};

TEST(NapoleonicVolleyEndToEnd, TheOfferIsJudgedAndTheBallResolvedByTheNapoleonicRules)
{
    Volley volley("4242");
    app::SimulationObjects& g = volley.graph;
    ASSERT_NE(volley.musket, nullptr);

    const auto offers = volley.offers();
    ASSERT_EQ(offers.size(), 1u);
    // The cast is unchecked and relies on the list having been filled by addPossibleRangedAttacks
    // alone.
    const auto& offer = static_cast<const orders::PossibleRangedAttack&>(*offers[0]);
    const gamerules::NapoleonicCombat judged(
        kLineNapoleonicVolleyEndToEnd, kEnemyNapoleonicVolleyEndToEnd, *volley.musket, volley.world(), volley.entities, g.mod, g.combatInfo, g.positionInfo);
    ASSERT_TRUE(judged.isValid());
    EXPECT_GT(offer.effectiveness, 0.0f);
    EXPECT_FLOAT_EQ(offer.effectiveness, judged.getResult());
    EXPECT_EQ(offer.noLossChance, 1.0f);
    // The untouched state also matters below, where the copy starts from 4242 and must roll the
    // same dice.
    EXPECT_EQ(g.die.getState(), 4242u) << "judging draws nothing";

    // What the rules make of the volley from this die state, on a copy of the scene.
    int32_t expectedStrength = 0;
    uint32_t expectedDie = 0;
    {
        // The copy has its own graph, so resolving there changes neither the strength nor the die
        // of the scene under test.
        Volley copy("4242");
        bool unobserved = true;
        // The rules are called directly, without order or flight, so the equal die state at the
        // end shows that those add no rolls of their own.
        gamerules::NapoleonicCombat::resolve(kLineNapoleonicVolleyEndToEnd, kEnemyNapoleonicVolleyEndToEnd, *copy.musket, copy.world(), copy.entities,
            copy.graph.combatInfo, copy.graph.positionInfo, unobserved, copy.graph.mod,
            copy.graph.eventManager, copy.graph.die);
        expectedStrength = copy.entities.get<components::HitPointsComponent>(kEnemyNapoleonicVolleyEndToEnd)->current;
        expectedDie = copy.graph.die.getState();
    }
    ASSERT_NE(expectedDie, 4242u) << "the volley rolls dice";

    ASSERT_TRUE(g.orderDispatcher.dispatchNow(offer.order, testorders::kBlue, 1));
    EXPECT_LT(volley.fight(), 600);

    ASSERT_EQ(volley.hits.size(), 1u);
    EXPECT_EQ(volley.hits[0].target, kEnemyNapoleonicVolleyEndToEnd);
    // The line starts with a strength of 6 and the change is negative for losses: with 4 left, the
    // event must carry -2.
    EXPECT_EQ(volley.hits[0].change, expectedStrength - 6);
    EXPECT_TRUE(volley.entities.get<components::RangedWeaponComponent>(kLineNapoleonicVolleyEndToEnd)->links[0].fired);
    EXPECT_EQ(volley.entities.get<components::HitPointsComponent>(kEnemyNapoleonicVolleyEndToEnd)->current, expectedStrength);
    EXPECT_EQ(g.die.getState(), expectedDie);
    EXPECT_TRUE(volley.entities.getComponents(components::ComponentType::Projectile).empty());
}

TEST(NapoleonicVolleyEndToEnd, TheSameDieStateGivesTheSameStateHash)
{
    auto play = [](const char* seed) {
        // Each play builds a fresh scene, so the seed is the only thing that differs between
        // calls.
        Volley volley(seed);
        const auto offers = volley.offers();
        EXPECT_EQ(offers.size(), 1u);
        // The lambda returns a value, which rules out ASSERT, so an empty list leaves here before
        // offers[0] is read.
        if (offers.empty())
            return uint64_t { 0 };
        EXPECT_TRUE(volley.graph.orderDispatcher.dispatchNow(offers[0]->order, testorders::kBlue, 1));
        volley.fight();
        EXPECT_EQ(volley.hits.size(), 1u);
        return volley.mod.headless().stateHash();
    };
    const uint64_t first = play("777");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(play("777"), first);
    EXPECT_NE(play("778"), first) << "the die's state ends the hash";
}

} // namespace
