// The off-map button on crossroads with the shipped HUD: which units off the map are ready,
// the kind of support each gives (picture and tooltip), the turn in which it shows, the
// cycle through the ready units and the highlight the status line switches.
#include "gameui/SelectOffMapButton.h"

#include "app/SessionTestSupport.h"
#include "components/Blueprint.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "engine/ui/Button.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "menuui/TooltipCollection.h"
#include "orders/PossibleOrders.h"
#include "state/BlueprintManager.h"
#include "wincontrollers/MapOverlayController.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{

// Crossroads' off-map artillery, its bomber (off the map, but with a flight's allowance) and
// a rifle squad on the map.
constexpr uint32_t kOffMapGuns = 17;
constexpr uint32_t kOffMapBomber = 90;
constexpr uint32_t kOnMapSquad = 10;

// Holds a crossroads session in which side 0 is the local player and has the turn. The tables of
// cases call SetUp() again for each case, so what one case does to the units cannot reach the
// next. Tests should therefore fetch the button, components and counters through the helpers each
// time, as references into the old session end with it.
class SelectOffMapButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // emplace() destroys the session already held, if there is one, before it builds the new
        // one.
        h.emplace(testsupport::binaryDir().string() + "/",
            std::vector<std::string> { (testsupport::binaryDir() / "cs").string() + "/" });
        h->sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h->start(sessiontest::kCrossroads));
        // The button is offered only while the game is played, so the stages before that are run
        // through first, with a limit of ten updates in case the game never gets there.
        for (int i = 0; i < 10 && h->turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h->sim.speedController.update(true);
        ASSERT_EQ(h->turnCounter().phasingSide, 0u);
        ASSERT_NE(off().getButton(), nullptr);
    }
    gameui::SelectOffMapButton& off() { return h->ui.getOffMapButton(); }
    state::EntityManager& entities() { return h->sim.entityManager; }
    // Reads the text registered for the button in the overlay's tooltip collection, so it checks
    // what the player would see and not just what kindOf() returns. The overlay is not checked for
    // null, so the session must have been started.
    std::string tooltip()
    {
        auto* overlay = h->windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay");
        return overlay->tooltips->getTooltip(off().getButton());
    }
    // The bomber stays where it is, ready to strike.
    void groundBomber() { entities().get<components::MobilityComponent>(kOffMapBomber)->allowance = 0.0f; }

    // Optional so that SetUp() can replace the whole session in the middle of a test.
    std::optional<sessiontest::SessionHarness> h;
};

} // namespace

TEST_F(SelectOffMapButtonTest, EachKindOfSupportHasItsPictureAndTooltip)
{
    struct Case {
        const char* what;
        uint32_t entity;
        std::function<void()> arrange;
        const char* image;
        const char* tooltip;
    };
    // The steps are functions and not ready-made components because each must work on the session
    // that exists when its case runs, and that session is made after this table.
    const Case cases[] = {
        { "guns", kOffMapGuns, [] {}, "/button-off-map-artillery.png", "Artillery strike" },
        { "a bomber", kOffMapBomber, [this] { groundBomber(); }, "/button-airstrike.png", "Airstrike" },
        { "a bomber that drops what it carries", kOffMapBomber,
            [this] {
                // Needed here as well: with its flight allowance the bomber would not be ready,
                // whatever it carries.
                groundBomber();
                components::RangedWeaponLink spawning;
                spawning.weaponSpec = h->sim.weaponSpecs.getRangedWeaponSpec("bridge-layer");
                // A failed assertion in a lambda leaves only the lambda, so the case would go on
                // and fail again at the checks that follow.
                ASSERT_TRUE(spawning.weaponSpec && spawning.weaponSpec->isSpawning());
                // Added to the weapons the bomber already has, so a single link that spawns is
                // enough to turn the airstrike into paratroopers.
                entities().get<components::RangedWeaponComponent>(kOffMapBomber)->links.push_back(spawning);
            },
            "/button-para.png", "Paratroopers" },
        { "a ship", kOffMapGuns,
            [this] {
                const components::Blueprint* craft = h->sim.blueprintManager.get("landing-craft", true);
                ASSERT_NE(craft, nullptr);
                // The blueprint's component is copied, so setting the allowance to 0 below changes
                // these guns and not the blueprint. Without that 0 the guns would count as able to
                // move, like a bomber that can still fly, and would not be ready.
                auto mobility = std::make_unique<components::MobilityComponent>(
                    *static_cast<const components::MobilityComponent*>(
                        craft->getComponent(components::ComponentType::Mobility)));
                mobility->allowance = 0.0f;
                entities().addComponent(std::move(mobility), kOffMapGuns);
            },
            "/button-off-map-ship.png", "Naval bombardment" },
        { "a drone", kOffMapGuns,
            [this] {
                auto defence = std::make_unique<components::SpaceDefenceComponent>();
                // The guns keep their weapons, so the drone flag must win over the artillery
                // picture.
                defence->drone = true;
                entities().addComponent(std::move(defence), kOffMapGuns);
            },
            "/button-off-map-drone.png", "Drone" },
    };
    for (const Case& c : cases) {
        // The framework has already called this once for the test; calling it again gives every
        // case an untouched session.
        SetUp();
        c.arrange();
        ASSERT_TRUE(off().isReady(c.entity)) << c.what;
        const gameui::SelectOffMapButton::Kind kind = off().kindOf(c.entity);
        EXPECT_STREQ(kind.image, c.image) << c.what;
        EXPECT_STREQ(kind.tooltip, c.tooltip) << c.what;
        // The first ready unit in the store's order dresses the button.
        off().refresh(c.entity == kOffMapGuns ? -1 : static_cast<int32_t>(kOffMapGuns));
        // In the bomber cases the refresh leaves out the guns, which are ready too and come first,
        // so that the bomber is the unit that dresses the button. In the other cases -1 leaves
        // nobody out.
        EXPECT_TRUE(off().getButton()->isVisible()) << c.what;
        EXPECT_EQ(tooltip(), c.tooltip) << c.what;
        EXPECT_EQ(off().getButton()->getRendererNormal().getName(), std::string("core-ingame") + c.image)
            << c.what;
    }
}

TEST_F(SelectOffMapButtonTest, WhatMakesAUnitNotReady)
{
    struct Case {
        const char* what;
        uint32_t entity;
        std::function<void()> arrange;
    };
    // Each case breaks one condition only, so a unit that is still reported as ready points to the
    // check that failed.
    const Case cases[] = {
        { "a bomber that can still fly", kOffMapBomber, [] {} },
        { "a unit on the map", kOnMapSquad, [] {} },
        { "guns that fired", kOffMapGuns,
            [this] {
                // at() throws if the guns have no weapon, so the case cannot pass for want of a
                // weapon link.
                entities().get<components::RangedWeaponComponent>(kOffMapGuns)->links.at(0).fired = true;
            } },
        { "guns placed on the map", kOffMapGuns,
            [this] {
                // Nothing but the position changes, so being off the map is judged from the
                // coordinates and not from a fixed mark on the unit.
                auto* position = entities().get<components::PositionComponent>(kOffMapGuns);
                position->x = 3.4641f;
                position->y = 4.0f;
            } },
        { "guns busy with an action", kOffMapGuns,
            [this] { h->turnCounter().activeEntities.insert(kOffMapGuns); } },
    };
    for (const Case& c : cases) {
        SetUp();
        c.arrange();
        EXPECT_FALSE(off().isReady(c.entity)) << c.what;
        h->turnCounter().activeEntities.clear();
    }
    // With a fresh session and nothing arranged the guns are ready, so the refusals above come
    // from what each case did.
    SetUp();
    EXPECT_TRUE(off().isReady(kOffMapGuns));
}

TEST_F(SelectOffMapButtonTest, ShownOnlyInTheLocalSidesTurnAndNotForTheUnitLeftOut)
{
    off().refresh(-1);
    EXPECT_TRUE(off().getButton()->isVisible());
    // The bomber still has its flight allowance, so the guns are the only candidate and leaving
    // them out leaves nothing to offer.
    off().refresh(kOffMapGuns);
    EXPECT_FALSE(off().getButton()->isVisible()) << "the only ready unit is left out";
    h->turnCounter().phasingSide = 1;
    off().refresh(-1);
    EXPECT_FALSE(off().getButton()->isVisible()) << "the other side's turn";
    h->turnCounter().phasingSide = 0;
    off().setPossibleOrders(nullptr);
    EXPECT_FALSE(off().getButton()->isVisible());
}

TEST_F(SelectOffMapButtonTest, TheNextReadyUnitWrapsAndStartsAtTheFirstFromAUnitOnTheMap)
{
    // Makes the bomber the second ready unit, without which the cycle would have nowhere to go
    // after the guns.
    groundBomber();
    EXPECT_EQ(off().nextOffMapEntity(-1), static_cast<int32_t>(kOffMapGuns));
    // A unit that is not among the ready ones has no place in the cycle, so it starts at the
    // first, just as -1 does.
    EXPECT_EQ(off().nextOffMapEntity(kOnMapSquad), static_cast<int32_t>(kOffMapGuns));
    EXPECT_EQ(off().nextOffMapEntity(kOffMapGuns), static_cast<int32_t>(kOffMapBomber));
    EXPECT_EQ(off().nextOffMapEntity(kOffMapBomber), static_cast<int32_t>(kOffMapGuns)) << "wraps";
    // The command selects them in turn.
    ASSERT_TRUE(h->sim.commandManager.run("selectOffMapEntity();"));
    EXPECT_EQ(h->ui.getViewingPlayer()->getSelected(), static_cast<int32_t>(kOffMapGuns));
    // A second run moves on from 17 to 90, so the command has to take the current selection into
    // account.
    ASSERT_TRUE(h->sim.commandManager.run("selectOffMapEntity();"));
    EXPECT_EQ(h->ui.getViewingPlayer()->getSelected(), static_cast<int32_t>(kOffMapBomber));
    entities().get<components::RangedWeaponComponent>(kOffMapGuns)->links.at(0).fired = true;
    entities().get<components::RangedWeaponComponent>(kOffMapBomber)->links.at(0).fired = true;
    // With no ready unit left the answer is -1, even when the search starts from a unit that was
    // in the cycle before.
    EXPECT_EQ(off().nextOffMapEntity(kOffMapBomber), -1) << "none ready";
}

TEST_F(SelectOffMapButtonTest, TheHighlightShowsWhenAskedUntilTheNextRefreshAndBlinks)
{
    ASSERT_NE(off().getHighlight(), nullptr);
    h->turnCounter().phasingSide = 1;
    off().refresh(-1);
    // Takes effect at once, without asking whether the button is offered; that condition is
    // applied by the next refresh.
    off().setHighlighted(true);
    EXPECT_TRUE(off().getHighlight()->isVisible()) << "shown even while the button is hidden";
    off().refresh(-1);
    EXPECT_FALSE(off().getHighlight()->isVisible());
    h->turnCounter().phasingSide = 0;
    off().refresh(-1);
    // The request made during the other side's turn was kept while the highlight was hidden, so
    // the refresh brings it back without a second call to setHighlighted().
    EXPECT_TRUE(off().getHighlight()->isVisible()) << "offered and asked for";
    // The shared pulse is set by hand in place of a timed update, which makes the result exact:
    // 0.4 x 255 = 102.
    h->ui.getPulse().value = 0.4f;
    off().updatePulse();
    EXPECT_EQ(off().getHighlight()->getOpacity(), 102);
}
