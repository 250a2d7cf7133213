// The stats overlay over the sample's crossroads: hit points as a number or as bars
// (clamped to the mod's largest bar value), cautious and suppressed buffs and what an
// enemy may see of them, buff places beside a quality icon, weapons destroyed, the
// detail threshold, who shows no stats, and a morph rebuilding the buffs.
#include "SymbolScene.h"

#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/StatsLayout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using engine::Vec2;
using symboltest::SymbolScene;
using drawing::StatsDrawSystem;

// The id given to a unit a test adds. Loops that need a new unit for each case count up from it,
// so the ids just above it have to be free in the sample as well.
constexpr uint32_t kUnitStatsDrawSystem = 201;

// A bare unit of the side in an empty hex, with hit points c of f.
uint32_t addUnit(SymbolScene& s, uint32_t id, uint32_t side, int current, int full)
{
    // The unit is added first, since the hit points are then attached to its id. Both values are
    // set before the move, which hands the component over and leaves the local pointer null.
    s.add(id, side, s.hexCentre(s.emptyHex()));
    auto hitPoints = std::make_unique<components::HitPointsComponent>();
    hitPoints->current = current;
    hitPoints->full = full;
    s.sim.entityManager.addComponent(std::move(hitPoints), id);
    return id;
}

// Writes into the component the unit already has, so that a later frame has to notice changed
// values under an existing view. The pointer is used unchecked: call addUnit for the id first.
void setHitPoints(SymbolScene& s, uint32_t id, int current, int full)
{
    auto* hitPoints = s.sim.entityManager.get<components::HitPointsComponent>(id);
    hitPoints->current = current;
    hitPoints->full = full;
}

// Builds a new component with one addBuff call for each listed type, in list order. An empty list
// still attaches a component, just one without buffs, which is how the weapons test says "not
// destroyed".
void setBuffs(SymbolScene& s, uint32_t id, const std::vector<components::BuffType>& buffs)
{
    auto component = std::make_unique<components::BuffComponent>();
    for (components::BuffType type : buffs)
        component->addBuff(static_cast<int32_t>(type), 1);
    s.sim.entityManager.addComponent(std::move(component), id);
}

// The buff types (or weapons-destroyed codes) of the shown buff slots, in slot order.
std::vector<int> shownBuffs(const StatsDrawSystem::StatsView& view)
{
    // A slot may stay in the view while its sprite is hidden, so visibility decides what counts as
    // shown. Comparing the whole list then catches an extra buff or a wrong order as well as a
    // missing one.
    std::vector<int> shown;
    for (const StatsDrawSystem::BuffSlot& slot : view.buffs)
        if (slot.sprite->isVisible())
            shown.push_back(slot.shownType);
    return shown;
}

// Slots hold their type as a plain int because the same field also carries the weapons-destroyed
// codes, so an enum value has to be converted before the two can be compared.
constexpr int code(components::BuffType type)
{
    return static_cast<int>(type);
}

// One unit goes through all the cases, so each text must replace the one before it. Only a full
// value of one blanks the number: 1 of 1 gives an empty text, while 1 of 2 still gives "1". The
// repeated 1 of 1 at the end checks that a number already shown is blanked again.
TEST(StatsDrawSystem, WithoutHealthBarsTheHitPointsShowAsANumber)
{
    SymbolScene s("mods/symbol-view-numbers.json");
    // The expected texts hold only under these two settings of the patched mod, so the test stops
    // here if either differs.
    ASSERT_FALSE(s.sim.mod.hasHealthBars());
    ASSERT_TRUE(s.sim.mod.suppressHitPointsIfMaxOne());
    addUnit(s, kUnitStatsDrawSystem, 0, 3, 4);
    struct Case {
        int current, full;
        const char* text;
    };
    for (const Case c : { Case { 3, 4, "3" }, Case { 1, 1, "" }, Case { 2, 2, "2" }, Case { 1, 2, "1" },
             Case { 1, 1, "" } }) {
        setHitPoints(s, kUnitStatsDrawSystem, c.current, c.full);
        s.frame();
        const StatsDrawSystem::StatsView* view = s.stats.getView(kUnitStatsDrawSystem);
        ASSERT_NE(view, nullptr);
        // The label must exist even when its text is empty, so a suppressed number is an empty
        // string and not a missing label.
        ASSERT_NE(view->hitPoints, nullptr) << c.current << " of " << c.full;
        EXPECT_EQ(view->hitPoints->getString(), c.text) << c.current << " of " << c.full;
        EXPECT_EQ(view->emptyBar, nullptr);
    }
}

// Checks the widths cut from the bar textures. The frame is 50 wide for a largest value of 5, so a
// hit point is worth 10: 2 of 4 cuts the empty bar to 40 and the full bar to 20.
TEST(StatsDrawSystem, HealthBarsAreCutToTheHitPointsAndStayWithinTheirFrame)
{
    SymbolScene s;
    ASSERT_TRUE(s.sim.mod.hasHealthBars());
    // The widths in the table are worked out from these settings: a largest value of 5, no border
    // to add and a scale of 1. With other settings the numbers would have to be worked out anew.
    ASSERT_EQ(s.sim.mod.getMaxHealthBarValue(), 5);
    ASSERT_EQ(s.sim.mod.getHealthBarBorderSize(), 0);
    ASSERT_FLOAT_EQ(s.frames.getScale(), 1.0f);
    addUnit(s, kUnitStatsDrawSystem, 0, 2, 4);
    // The table lists full before current, the reverse of setHitPoints, so keep the order in mind
    // when adding a row. The row 9, 3 is 3 of 9: the empty bar is held to 5 and gives 50, the full
    // bar gives 30.
    struct Case {
        int full, current;
        float emptyWidth, fullWidth;
    };
    // Values above the bar's largest are held to it: wider cuts would show the sheet's neighbours.
    for (const Case c : { Case { 4, 2, 40, 20 }, Case { 5, 5, 50, 50 }, Case { 3, 0, 30, 0 },
             Case { 7, 7, 50, 50 }, Case { 5, 9, 50, 50 }, Case { 9, 3, 50, 30 } }) {
        setHitPoints(s, kUnitStatsDrawSystem, c.current, c.full);
        s.frame();
        const StatsDrawSystem::StatsView* view = s.stats.getView(kUnitStatsDrawSystem);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->emptyBar, nullptr);
        // The full bar must exist at zero hit points too; 0 of 3 cuts it to width 0 and does not
        // drop the sprite.
        ASSERT_NE(view->fullBar, nullptr);
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.full));
        ASSERT_FLOAT_EQ(view->emptyBar->getSpriteFrame()->getRectInPixels().size.width, 50.0f);
        const float empty = view->emptyBar->getTextureRect().size.width;
        const float bar = view->fullBar->getTextureRect().size.width;
        EXPECT_FLOAT_EQ(empty, c.emptyWidth);
        EXPECT_FLOAT_EQ(bar, c.fullWidth);
        EXPECT_LE(empty, view->emptyBar->getSpriteFrame()->getRect().size.width);
        // Both bars start at the same left edge.
        EXPECT_FLOAT_EQ(
            view->emptyBar->getPosition().x - empty / 2, view->fullBar->getPosition().x - bar / 2);
    }
}

// Suppressed takes the place of cautious on an own unit. On an enemy both are withheld, but only
// those two: the immobilised buff beside suppressed still shows. Alert takes no visible slot, so
// only the crew-stunned buff next to it is listed.
TEST(StatsDrawSystem, CautiousWithSuppressedShowsSuppressedAndAnEnemyShowsNeither)
{
    SymbolScene s;
    // The enemy rows depend on this option of the mod.
    ASSERT_TRUE(s.sim.mod.hideEnemyCautiousSuppressed());
    using components::BuffType;
    struct Case {
        const char* name;
        uint32_t side;
        std::vector<BuffType> buffs;
        std::vector<int> shown;
    };
    const std::vector<Case> cases = {
        { "own, both", 0, { BuffType::Cautious, BuffType::Suppressed }, { code(BuffType::Suppressed) } },
        { "own, cautious", 0, { BuffType::Cautious }, { code(BuffType::Cautious) } },
        { "enemy, both", 1, { BuffType::Cautious, BuffType::Suppressed }, {} },
        { "enemy, immobilised and suppressed", 1, { BuffType::Immobilised, BuffType::Suppressed },
            { code(BuffType::Immobilised) } },
        { "own, animated alert left out", 0, { BuffType::Alert, BuffType::CrewStunned },
            { code(BuffType::CrewStunned) } },
    };
    // Each case gets a unit of its own, so no slot filled for one case can be mistaken for a
    // result of the next.
    uint32_t id = kUnitStatsDrawSystem;
    for (const Case& c : cases) {
        addUnit(s, id, c.side, 2, 2);
        setBuffs(s, id, c.buffs);
        s.frame();
        const StatsDrawSystem::StatsView* view = s.stats.getView(id);
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(shownBuffs(*view), c.shown) << c.name;
        ++id;
    }
}

// With a quality icon shown, the first buff sits one buff step beyond the icon's place. Without
// one it takes the icon's place itself.
TEST(StatsDrawSystem, AShownQualityIconMovesTheBuffsOneStepOut)
{
    SymbolScene s;
    // The layout offset and the buff step are fractions of the hex spacing, so they are added
    // first and multiplied by the spacing afterwards, each axis by its own.
    const Vec2 spacing = s.sim.mod.getHexSpacing();
    const Vec2 quality = s.sim.mod.getStatsLayout().getQualityOffset();
    const Vec2 step = s.sim.mod.getBuffIconSpacing();
    struct Case {
        components::TroopQuality quality;
        bool iconShown;
        // The number of buff steps the first buff is moved out. For Veteran x is spacing.x *
        // (quality.x + step.x); for Average, with 0, it is spacing.x * quality.x.
        float k;
    };
    uint32_t id = kUnitStatsDrawSystem;
    for (const Case c : { Case { components::TroopQuality::Veteran, true, 1 },
             Case { components::TroopQuality::Average, false, 0 },
             Case { components::TroopQuality::Levy, true, 1 } }) {
        addUnit(s, id, 0, 2, 2);
        auto component = std::make_unique<components::QualityComponent>();
        component->quality = c.quality;
        s.sim.entityManager.addComponent(std::move(component), id);
        setBuffs(s, id, { components::BuffType::Immobilised });
        s.frame();
        const StatsDrawSystem::StatsView* view = s.stats.getView(id);
        ASSERT_NE(view, nullptr);
        // A missing quality sprite and a hidden one both count as no icon, so the test does not
        // fix which of the two the system uses.
        EXPECT_EQ(view->quality != nullptr && view->quality->isVisible(), c.iconShown) << c.k;
        ASSERT_EQ(view->buffs.size(), 1u);
        const Vec2 at = view->buffs[0].sprite->getPosition();
        EXPECT_FLOAT_EQ(at.x, spacing.x * (quality.x + c.k * step.x));
        EXPECT_FLOAT_EQ(at.y, spacing.y * (quality.y + c.k * step.y));
        ++id;
    }
}

// A unit and its child are judged together. "All" is shown when no armed member is left with its
// weapons, "some" when a weapon is destroyed but the other member is still armed. An unarmed
// member does not count: own destroyed with an unarmed child is "all", with an armed child "some".
TEST(StatsDrawSystem, WeaponsDestroyedShowAllOrSome)
{
    SymbolScene s;
    struct Case {
        const char* name;
        bool ownDestroyed, childDestroyed, ownWeapons, childWeapons;
        int shown;
    };
    const std::vector<Case> cases = {
        { "both destroyed", true, true, true, true, StatsDrawSystem::kAllWeaponsDestroyed },
        { "own destroyed, child armed", true, false, true, true, StatsDrawSystem::kSomeWeaponsDestroyed },
        { "child destroyed, own armed", false, true, true, true, StatsDrawSystem::kSomeWeaponsDestroyed },
        { "own destroyed, unarmed child", true, false, true, false, StatsDrawSystem::kAllWeaponsDestroyed },
        { "child destroyed, unarmed unit", false, true, false, true, StatsDrawSystem::kAllWeaponsDestroyed },
    };
    // Each case uses two ids, the unit and the child after it, so the loop steps by two: 210 and
    // 211, then 212 and 213.
    uint32_t id = 210;
    for (const Case& c : cases) {
        const uint32_t unit = addUnit(s, id, 0, 2, 2);
        const uint32_t child = id + 1;
        // The child is given neither position nor hit points, so it affects the result only
        // through its link, buffs and weapon.
        EXPECT_TRUE(s.sim.entityManager.createEntity(child, state::SpawnType::ScriptSpawn));
        // The link is set at both ends: the unit lists the child and the child names the unit.
        // Keep the two in step when changing the setup.
        auto links = std::make_unique<components::ChildLinksComponent>();
        components::ChildLink link;
        link.entity = child;
        link.permanent = true;
        links->links.push_back(link);
        s.sim.entityManager.addComponent(std::move(links), unit);
        auto parent = std::make_unique<components::ParentLinkComponent>();
        parent->parent = unit;
        s.sim.entityManager.addComponent(std::move(parent), child);
        setBuffs(s, unit,
            c.ownDestroyed ? std::vector { components::BuffType::WeaponDestroyed }
                           : std::vector<components::BuffType> {});
        setBuffs(s, child,
            c.childDestroyed ? std::vector { components::BuffType::WeaponDestroyed }
                             : std::vector<components::BuffType> {});
        // Having the component is what makes a member armed here; a default-built one is enough,
        // and no weapon data is filled in.
        if (c.ownWeapons)
            s.sim.entityManager.addComponent(std::make_unique<components::RangedWeaponComponent>(), unit);
        if (c.childWeapons)
            s.sim.entityManager.addComponent(std::make_unique<components::RangedWeaponComponent>(), child);
        s.frame();
        const StatsDrawSystem::StatsView* view = s.stats.getView(unit);
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(shownBuffs(*view), std::vector<int> { c.shown }) << c.name;
        id += 2;
    }
}

// Compares the number of visible containers with the number before any zoom. The threshold value
// itself still counts as detailed: 2.5 shows the stats and 3.0 hides them. Going back in from 12
// to 1 must bring back as many as before.
TEST(StatsDrawSystem, ZoomingOutPastTheThresholdHidesEveryContainer)
{
    SymbolScene s;
    s.frame();
    // Counts afresh on each call from the entities that have hit points. An entity without a view
    // counts as not shown, so the null check has to come before the container is read.
    auto shownCount = [&s] {
        size_t shown = 0;
        for (const auto& [id, component] :
            s.sim.entityManager.getComponents(components::ComponentType::HitPoints)) {
            (void)component;
            const StatsDrawSystem::StatsView* view = s.stats.getView(id);
            shown += view && view->container->isVisible() ? 1 : 0;
        }
        return shown;
    };
    const size_t before = shownCount();
    // Guards against an empty success: if hardly anything were shown at the start, a later count
    // of zero would prove little.
    ASSERT_GT(before, 5u);
    struct Case {
        float zoom;
        bool detailed;
    };
    for (const Case c :
        { Case { 3.0f, false }, Case { 2.5f, true }, Case { 12.0f, false }, Case { 1.0f, true } }) {
        s.zoom(c.zoom);
        s.frame();
        EXPECT_EQ(s.stats.isDetailedView(), c.detailed) << c.zoom;
        EXPECT_EQ(shownCount(), c.detailed ? before : 0u) << c.zoom;
    }
}

// A row changes one circumstance at a time from the plain unit on the map, which is shown. Off the
// map, only a unit whose move component has no velocity is hidden; a moving one, or one without
// that component, keeps its stats. While deploying, the unit must be the own side's and due.
TEST(StatsDrawSystem, PassengersStillOffMapUnitsAndOthersDeployingShowNone)
{
    struct Case {
        const char* name;
        bool passenger;
        bool offMap;
        bool hasMove;
        bool moving;
        bool deploying;
        uint32_t side;
        // A negative turn means that no deployment component is added. The others are measured
        // against game turn 1, so turn 1 is due and turn 9 is later.
        int deploymentTurn;
        bool shown;
    };
    const std::vector<Case> cases = {
        { "on the map", false, false, false, false, false, 0, -1, true },
        { "a passenger", true, false, false, false, false, 0, -1, false },
        { "off the map, standing still", false, true, true, false, false, 0, -1, false },
        { "off the map, moving", false, true, true, true, false, 0, -1, true },
        { "off the map without a move component", false, true, false, false, false, 0, -1, true },
        { "deploying, own and due", false, false, false, false, true, 0, 1, true },
        { "deploying, own and later", false, false, false, false, true, 0, 9, false },
        { "deploying, the other side's", false, false, false, false, true, 1, 1, false },
        { "deploying, without a deployment", false, false, false, false, true, 0, -1, false },
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps the turn state and the components of one row out of the
        // next, and lets the same id be used again.
        SymbolScene s;
        const uint32_t unit = addUnit(s, kUnitStatsDrawSystem, c.side, 2, 2);
        if (c.passenger) {
            // Only the passenger's end of the link is set, and that alone has to hide the stats.
            auto parent = std::make_unique<components::ParentLinkComponent>();
            parent->parent = 16;
            s.sim.entityManager.addComponent(std::move(parent), unit);
        }
        if (c.offMap) {
            auto* position = s.sim.entityManager.get<components::PositionComponent>(unit);
            position->x = -6.0f;
            position->y = -6.0f;
        }
        // Zero velocity is set on purpose: it tells a unit that can move but stands still from one
        // without a move component, and the two are expected to differ.
        if (c.hasMove)
            s.setVelocity(unit, c.moving ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 0, 0));
        if (c.deploymentTurn >= 0) {
            auto deployment = std::make_unique<components::DeploymentComponent>();
            deployment->turn = c.deploymentTurn;
            s.sim.entityManager.addComponent(std::move(deployment), unit);
        }
        s.turns().deploying = c.deploying;
        s.turns().stage = components::TurnCounterStage::Pregame;
        s.turns().gameTurn = 1;
        s.frame();
        const StatsDrawSystem::StatsView* view = s.stats.getView(unit);
        // The view must exist in the hidden cases too; they are told apart by the container's
        // visibility.
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(view->container->isVisible(), c.shown) << c.name;
    }
}

// The event has to empty the slots at once, with no frame in between. The next frame fills them
// again from the buff component, which the test leaves unchanged, so the same list must come back.
TEST(StatsDrawSystem, AMorphEventRebuildsTheBuffs)
{
    SymbolScene s;
    addUnit(s, kUnitStatsDrawSystem, 0, 2, 2);
    setBuffs(s, kUnitStatsDrawSystem, { components::BuffType::Immobilised, components::BuffType::CrewStunned });
    s.frame();
    // The types are copied out here because the event changes the slots they are read from.
    // Requiring two of them makes the later emptiness mean something.
    const std::vector<int> before = shownBuffs(*s.stats.getView(kUnitStatsDrawSystem));
    ASSERT_EQ(before.size(), 2u);
    s.sim.eventManager.raise(scripting::EventArgsU(scripting::EventId::Morph, kUnitStatsDrawSystem));
    EXPECT_TRUE(shownBuffs(*s.stats.getView(kUnitStatsDrawSystem)).empty()) << "the slots are emptied";
    // Slots that remain must also forget their type, with -1 for "shows nothing", and not merely
    // be hidden.
    for (const StatsDrawSystem::BuffSlot& slot : s.stats.getView(kUnitStatsDrawSystem)->buffs)
        EXPECT_EQ(slot.shownType, -1);
    s.frame();
    EXPECT_EQ(shownBuffs(*s.stats.getView(kUnitStatsDrawSystem)), before);
}

// Hiding an entity takes its view away at once and keeps later frames from making a new one,
// although the entity and its hit points still exist. Clearing the system ends that.
TEST(StatsDrawSystem, AHiddenEntityShowsNoStatsUntilCleared)
{
    SymbolScene s;
    addUnit(s, kUnitStatsDrawSystem, 0, 2, 2);
    s.frame();
    ASSERT_NE(s.stats.getView(kUnitStatsDrawSystem), nullptr);
    // Read before the event, so that the rise by one shows the view went back to the free ones.
    const size_t free = s.stats.getFreeViewCount();
    s.sim.eventManager.raise(scripting::EventArgsU(scripting::EventId::EntityHidden, kUnitStatsDrawSystem));
    EXPECT_EQ(s.stats.getView(kUnitStatsDrawSystem), nullptr);
    EXPECT_EQ(s.stats.getFreeViewCount(), free + 1);
    s.frame();
    EXPECT_EQ(s.stats.getView(kUnitStatsDrawSystem), nullptr) << "hidden until removed";
    // The order matters: clearing forgets the hidden entity, loading hands the system the world
    // again, and only the frame after that can give the unit a view.
    s.stats.entitiesCleared();
    s.stats.scenarioLoaded(*s.sim.getWorld());
    s.frame();
    EXPECT_NE(s.stats.getView(kUnitStatsDrawSystem), nullptr);
}

} // namespace
