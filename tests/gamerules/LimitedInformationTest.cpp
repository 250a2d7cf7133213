// Which details of other sides' units the local player is shown on the "los"
// scenario: each mod switch for own, enemy and neutral entities, games without
// a local player, and the refresh at loads, game starts and turns.
#include "gamerules/LimitedInformation.h"

#include "core/PlayerManager.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/LosScenarioFixture.h"

#include <gtest/gtest.h>

using testsupport::LosScenario;

namespace
{

// Unit 10 is blue (side 0), unit 22 red (side 1), item 30 nobody's.
constexpr uint32_t kOwn = 10;
constexpr uint32_t kEnemy = 22;
constexpr uint32_t kNeutral = 30;

// Holds the three answers for one entity so that they are compared as one value. The order of the
// fields matters: shown() and the expected values in the tests fill them by position.
struct Shown {
    bool quality;
    bool ammo;
    bool cautiousSuppressed;
    bool operator==(const Shown&) const = default;
};

Shown shown(const gamerules::LimitedInformation& info, uint32_t entity)
{
    return { info.canSeeQuality(entity), info.canSeeAmmo(entity), info.canSeeCautiousSuppressed(entity) };
}

} // namespace

TEST(LimitedInformationTest, EachSwitchHidesOnlyItsDetailOfEnemyUnits)
{
    // A fixture variant and what the viewer should get for a unit of the other side. The empty
    // variant sets no hide switch, so all three details stay visible there.
    struct Case {
        const char* variant;
        Shown enemy;
    };
    for (const Case& c :
        { Case { "", { true, true, true } }, Case { "mod-hide-enemy-quality.json", { false, true, true } },
            Case { "mod-hide-enemy-ammo.json", { true, false, true } },
            Case { "mod-hide-enemy-cautious-suppressed.json", { true, true, false } } }) {
        // The variant is fixed when the scenario is built, so each case needs its own.
        LosScenario scenario(c.variant);
        core::SidePlayers& players = scenario.players();
        players.setLocalPlayerId(0);
        gamerules::LimitedInformation info(scenario.entities(), scenario.events(), players, scenario.mod());
        info.refresh();
        EXPECT_EQ(info.getViewingSide(), 0u);
        EXPECT_TRUE(shown(info, kOwn) == (Shown { true, true, true })) << c.variant;
        EXPECT_TRUE(shown(info, kNeutral) == (Shown { true, true, true })) << c.variant;
        EXPECT_TRUE(shown(info, kEnemy) == c.enemy) << c.variant;
        // The red player sees it the other way round.
        players.setLocalPlayerId(1);
        // No event is raised after the change of player, so the test refreshes by hand. With the
        // quality switch, side 0 gets { false, true, true } for unit 22; now side 1 gets that for
        // unit 10 and sees all of unit 22.
        info.refresh();
        EXPECT_TRUE(shown(info, kEnemy) == (Shown { true, true, true })) << c.variant;
        EXPECT_TRUE(shown(info, kOwn) == c.enemy) << c.variant;
    }
}

TEST(LimitedInformationTest, WithoutALocalPlayerNothingIsHiddenUntilOneFollows)
{
    LosScenario scenario("mod-hide-enemy-quality.json");
    core::SidePlayers& players = scenario.players();
    gamerules::LimitedInformation info(scenario.entities(), scenario.events(), players, scenario.mod());
    info.refresh();
    // The mod hides enemy quality, yet without a local player even the unit of the side that is
    // not viewing shows it.
    EXPECT_TRUE(info.isAllVisible());
    // The phasing side stands in as the viewer.
    EXPECT_EQ(info.getViewingSide(), 0u);
    EXPECT_TRUE(info.canSeeQuality(kEnemy));
    EXPECT_TRUE(info.canSeeQuality(kOwn));
    // A game with a local player after one without: hidden again from the next refresh on.
    players.setLocalPlayerId(0);
    // From here on refresh() is not called directly: the object has to pick up the new player
    // through the event manager it was given.
    scenario.events().raise(scripting::EventData(scripting::EventId::StartGame));
    EXPECT_FALSE(info.isAllVisible());
    EXPECT_FALSE(info.canSeeQuality(kEnemy));
    players.setLocalPlayerId(1);
    scenario.events().raise(scripting::EventData(scripting::EventId::StartTurn));
    EXPECT_TRUE(info.canSeeQuality(kEnemy));
    EXPECT_FALSE(info.canSeeQuality(kOwn));
    players.clear();
    EXPECT_EQ(players.getLocalPlayerId(), core::PlayerManager::kNoLocalPlayer);
}

TEST(LimitedInformationTest, WithoutATurnCounterThereIsNoViewingSide)
{
    LosScenario scenario("mod-hide-enemy-ammo.json");
    const auto& counters = scenario.entities().getComponents(components::ComponentType::TurnCounter);
    // With neither a local player nor a turn counter, no phasing side can stand in as the viewer.
    // The counter must go before refresh() for this to show.
    scenario.entities().destroyEntity(counters.begin()->first, state::RemovalReason::ScriptRemoved);
    core::SidePlayers& players = scenario.players();
    gamerules::LimitedInformation info(scenario.entities(), scenario.events(), players, scenario.mod());
    info.refresh();
    EXPECT_EQ(info.getViewingSide(), gamerules::LimitedInformation::kNoSide);
    // Having no viewing side is not the same as seeing everything: units 10 and 22 both belong to
    // a side other than kNoSide, so both lose their ammo, while item 30 has no side and keeps it.
    EXPECT_FALSE(info.isAllVisible());
    EXPECT_FALSE(info.canSeeAmmo(kOwn));
    EXPECT_FALSE(info.canSeeAmmo(kEnemy));
    EXPECT_TRUE(info.canSeeAmmo(kNeutral));
}

TEST(LimitedInformationTest, AnObjectThatIsGoneNoLongerListens)
{
    LosScenario scenario("mod-hide-enemy-quality.json");
    core::SidePlayers& players = scenario.players();
    players.setLocalPlayerId(0);
    {
        // The inner scope ends this object's life before any event is raised. If it were still
        // registered, the events below would call into a destroyed object.
        gamerules::LimitedInformation first(scenario.entities(), scenario.events(), players, scenario.mod());
    }
    gamerules::LimitedInformation second(scenario.entities(), scenario.events(), players, scenario.mod());
    scenario.events().raise(scripting::EventData(scripting::EventId::StartTurn));
    scenario.events().raise(scripting::EventData(scripting::EventId::StartGame));
    // The second object must still answer for player 0 after both events, so the end of the first
    // must not have removed its listeners.
    EXPECT_FALSE(second.canSeeQuality(kEnemy));
}
