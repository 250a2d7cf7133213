// The symbol view over the sample's crossroads: size classes and detail by zoom, the
// stack layout and its rotation, moving units leaving their stack, dying symbols
// fading, fog, off-map artillery on request, and the sheets a load collects.
#include "SymbolScene.h"

#include "components/RemnantComponent.h"
#include "components/SideComponent.h"
#include "engine/Math.h"
#include "logic/CombatInfo.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Mod.h"
#include "systems/RemnantSystem.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{

using drawing::UnitSymbol;
using engine::Vec2;
using symboltest::SymbolScene;

// A crossroads rifle squad standing alone in its hex.
constexpr uint32_t kSquad = 10;
// An enemy squad standing on a hex of the sample. The fog test uses its hex index to uncover that
// one hex.
constexpr uint32_t kEnemySquad = 20;
// A unit with a full indirect fire weapon that stands on no hex; the off-map test asserts both
// before relying on them.
constexpr uint32_t kArtilleryUnit = 17;

// Steps one symbol through several zooms in turn, so each case also has to undo what the one
// before it set. Size class and detail are separate: 3.0 and 2.5 are both class 0, but only 2.5 is
// zoomed in.
TEST(SymbolDrawSystem, ZoomPicksTheSizeClassAndTheDetail)
{
    SymbolScene s;
    ASSERT_FLOAT_EQ(s.sim.mod.getDetailedViewThreshold(), 2.5f);
    const uint32_t unit = s.turnableUnit();
    s.step();
    s.step();
    const UnitSymbol* symbol = s.symbol(unit);
    ASSERT_NE(symbol, nullptr);
    // These slots can be null, so they are checked once here before the loop reads them without a
    // check.
    ASSERT_NE(symbol->sprite(UnitSymbol::FacingIndicator), nullptr);
    ASSERT_NE(symbol->label(UnitSymbol::Designation), nullptr);
    struct Case {
        float zoom;
        int sizeClass;
        bool zoomedIn;
    };
    // The values sit on both sides of each limit, and a limit belongs to the lower class: 6.0 is
    // class 0 and 6.5 class 1, 12.0 is class 1 and 12.5 class 2. The detail threshold of 2.5
    // itself counts as zoomed in.
    for (const Case c : { Case { 6.0f, 0, false }, Case { 6.5f, 1, false }, Case { 12.0f, 1, false },
             Case { 12.5f, 2, false }, Case { 3.0f, 0, false }, Case { 2.5f, 0, true } }) {
        s.zoom(c.zoom);
        s.step();
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(s.symbols.getSizeClass(), c.sizeClass);
        EXPECT_EQ(s.symbols.isZoomedIn(), c.zoomedIn);
        const float scale = c.zoomedIn ? 1.0f : 1.5f;
        for (int i = 0; i < UnitSymbol::kSizeClasses; ++i) {
            const engine::Sprite* size
                = symbol->sprite(static_cast<UnitSymbol::SpriteSlot>(UnitSymbol::Size0 + i));
            ASSERT_NE(size, nullptr);
            // Exactly one size sprite may be visible, the one of the current class.
            EXPECT_EQ(size->isVisible(), i == c.sizeClass) << "size sprite " << i;
            // The scale doubles with each class and grows by half when zoomed out: size sprite 2
            // has 4 when zoomed in and 6 when zoomed out. Hidden size sprites must carry the right
            // scale as well.
            EXPECT_FLOAT_EQ(size->getScaleX(), static_cast<float>(1 << i) * scale) << "size sprite " << i;
        }
        EXPECT_TRUE(symbol->sprite(UnitSymbol::Background)->isVisible());
        EXPECT_EQ(symbol->sprite(UnitSymbol::FacingIndicator)->isVisible(), c.zoomedIn);
        EXPECT_EQ(symbol->label(UnitSymbol::Designation)->isVisible(), c.zoomedIn);
        ASSERT_NE(symbol->sprite(UnitSymbol::SizeMarker), nullptr);
        EXPECT_EQ(symbol->sprite(UnitSymbol::SizeMarker)->isVisible(), c.zoomedIn);
    }
}

// Expected texts are read from the blueprint help and not written out, so the sample's wording can
// change without breaking the test.
TEST(SymbolDrawSystem, LabelsComeFromTheBlueprintHelp)
{
    SymbolScene s;
    s.step();
    s.step();
    const staticmodel::BlueprintHelpEntry* help
        = s.sim.blueprintHelp.get(t2d::utils::internString("rifle-squad"));
    ASSERT_NE(help, nullptr);
    const UnitSymbol* symbol = s.symbol(kSquad);
    ASSERT_NE(symbol, nullptr);
    struct Case {
        UnitSymbol::LabelSlot slot;
        t2d::utils::InternedString text;
        engine::TextHAlignment alignment;
    };
    // Both labels have the same width, so their alignment alone puts the designation at the left
    // edge and the equipment at the right.
    for (const Case c : { Case { UnitSymbol::Designation, help->designation, engine::TextHAlignment::LEFT },
             Case { UnitSymbol::CoreEquipment, help->coreEquipment, engine::TextHAlignment::RIGHT } }) {
        const engine::Label* label = symbol->label(c.slot);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), t2d::utils::internedCString(c.text));
        EXPECT_EQ(label->getHorizontalAlignment(), c.alignment);
        EXPECT_FLOAT_EQ(label->getDimensions().width, s.sim.mod.getHexSpacing().x * 1.1547005f);
    }
    ASSERT_NE(symbol->sprite(UnitSymbol::SizeMarker), nullptr);
    ASSERT_NE(symbol->sprite(UnitSymbol::SizeMarker)->getSpriteFrame(), nullptr);
    // Frames are compared by pointer: the marker must use the very frame that the cache holds
    // under the name built from the help's size.
    EXPECT_EQ(symbol->sprite(UnitSymbol::SizeMarker)->getSpriteFrame(),
        s.headless.spriteFrames().getSpriteFrameByName(
            std::string("core-ingame-4444/size-") + t2d::utils::internedCString(help->size) + ".png"));
}

// Three idle units share a hex, and a place in the stack is 0.1 further out on both axes. With
// rotation 1 the order is c, a, b, so c lies on the centre, a at 0.1 and b on top at 0.2.
TEST(SymbolDrawSystem, IdleUnitsOfAHexStackAndTheRotationCyclesThem)
{
    SymbolScene s;
    const int32_t hex = s.emptyHex();
    const Vec2 centre = s.hexCentre(hex);
    const uint32_t a = s.add(201, 0, centre);
    const uint32_t b = s.add(202, 0, centre);
    const uint32_t c = s.add(203, 0, centre);
    struct Case {
        int rotation;
        std::vector<uint32_t> order;
    };
    const staticmodel::Hex* place = s.sim.getWorld()->getHex(hex);
    // Each top index puts the unit listed that far from the end on top.
    for (const Case& k : { Case { 0, { a, b, c } }, Case { 1, { c, a, b } }, Case { 2, { b, c, a } },
             Case { 0, { a, b, c } } }) {
        // The index can only be moved on by cycling, so the loop repeats until it fits. The last
        // case needs it to wrap from 2 back to 0, without which the loop would not end.
        while (s.stacks.getIndex(place) != k.rotation)
            s.stacks.cycle(place);
        s.step();
        SCOPED_TRACE(k.rotation);
        for (size_t i = 0; i < k.order.size(); ++i) {
            // Only read after the call has returned true, which is why that is an assertion and
            // not an expectation.
            Vec2 at;
            ASSERT_TRUE(s.symbols.getSymbolStackPosition(k.order[i], at));
            const float step = 0.1f * static_cast<float>(i);
            EXPECT_NEAR(at.x, centre.x + step, 1e-5f) << "place " << i;
            EXPECT_NEAR(at.y, centre.y + step, 1e-5f) << "place " << i;
            EXPECT_EQ(s.symbol(k.order[i])->isTopOfStack(), i == 2) << "place " << i;
        }
    }
}

// A moving unit is drawn from its own position and no longer counts as a place in the stack, so
// the units left behind close up.
TEST(SymbolDrawSystem, AMovingUnitIsDrawnWhereItIsAndLeavesTheStack)
{
    SymbolScene s;
    const int32_t hex = s.emptyHex();
    const Vec2 centre = s.hexCentre(hex);
    const uint32_t a = s.add(201, 0, centre);
    const uint32_t mover = s.add(202, 0, centre);
    const uint32_t c = s.add(203, 0, centre);
    s.step();
    s.step();
    auto* position = s.sim.entityManager.get<components::PositionComponent>(mover);
    // The shift away from the centre makes the unit's own place differ from a place in the stack,
    // so the two ways of drawing it can be told apart.
    position->x += 0.2f;
    s.setVelocity(mover, engine::Vec3(1.0f, 0.0f, 0.0f));
    // The hex is checked again after the velocity is set and before the step, so that the step
    // works with a stack that can leave the mover out.
    s.stacks.checkHex(s.sim.getWorld()->getHex(hex));
    s.step();

    Vec2 at;
    EXPECT_FALSE(s.symbols.getSymbolStackPosition(mover, at));
    const Vec2 spacing = s.sim.mod.getHexSpacing();
    const engine::Sprite* background = s.symbol(mover)->sprite(UnitSymbol::Background);
    // The drawn place is rounded to whole units on both axes. Height is added to y through the
    // mod's projection before the hex spacing is applied.
    EXPECT_FLOAT_EQ(background->getPosition().x, std::rint(spacing.x * position->x));
    EXPECT_FLOAT_EQ(background->getPosition().y,
        std::rint(spacing.y * (position->y + position->z * s.sim.mod.getHeightProjection())));
    // The two that stand still make the stack.
    struct Case {
        uint32_t id;
        float offset;
        bool top;
    };
    // With the mover gone, c drops from the third place to the second: its offset falls from 0.2
    // to 0.1, and it is still the top.
    for (const Case k : { Case { a, 0.0f, false }, Case { c, 0.1f, true } }) {
        ASSERT_TRUE(s.symbols.getSymbolStackPosition(k.id, at));
        EXPECT_NEAR(at.x, centre.x + k.offset, 1e-5f) << k.id;
        EXPECT_EQ(s.symbol(k.id)->isTopOfStack(), k.top) << k.id;
    }
}

// The expected opacity comes from the remnant system's own function, so this checks that the
// symbol follows it and not the shape of the curve, apart from its never rising and ending low.
TEST(SymbolDrawSystem, ADyingSymbolFadesWithItsIndicatorAtHalf)
{
    SymbolScene s;
    const uint32_t unit = s.turnableUnit();
    s.step();
    s.step();
    auto remnant = std::make_unique<components::RemnantComponent>();
    s.sim.entityManager.addComponent(std::move(remnant), unit);
    // Fetched from the manager because the local pointer was emptied by the move; the loop then
    // changes the timer in place.
    auto* dying = s.sim.entityManager.get<components::RemnantComponent>(unit);
    const UnitSymbol* symbol = s.symbol(unit);
    ASSERT_NE(symbol, nullptr);
    // One above the highest opacity, so the first comparison cannot fail.
    int last = 256;
    // The timers must stay in falling order, since each opacity is compared with the one before
    // it.
    for (const float timer : { 1.0f, 0.5f, 0.0f, systems::RemnantSystem::kWaiting, -6.0f, -12.0f }) {
        dying->timer = timer;
        s.step();
        SCOPED_TRACE(timer);
        const int expected = static_cast<int>(
            std::floor(255.0f * systems::RemnantSystem::remnantOpacity(dying, nullptr, 2)));
        EXPECT_EQ(symbol->sprite(UnitSymbol::Background)->getOpacity(), expected);
        EXPECT_EQ(symbol->sprite(UnitSymbol::Size0)->getOpacity(), expected);
        // Whole-number division, so an opacity of 255 gives the indicator 127.
        EXPECT_EQ(symbol->sprite(UnitSymbol::FacingIndicator)->getOpacity(), expected / 2);
        EXPECT_LE(expected, last) << "the symbol only fades";
        last = expected;
    }
    EXPECT_LT(last, 255 / 3);
}

// An enemy is hidden while its hex is unseen. The same squad goes from unseen to seen and back, so
// both changes are tested on one symbol. The enemy beyond the edge stays visible although no hex
// is seen in its case.
TEST(SymbolDrawSystem, FogHidesWhatTheLocalSideDoesNotSee)
{
    SymbolScene s;
    auto* side = s.sim.entityManager.get<components::SideComponent>(0);
    ASSERT_NE(side, nullptr);
    // An enemy moving beyond the map's edge stands on no hex the fog could cover.
    const uint32_t beyond = s.add(201, 1, Vec2(-4.0f, -4.0f));
    s.setVelocity(beyond, engine::Vec3(1.0f, 0.0f, 0.0f));
    // The squad must stand on a hex, as the index is used directly to address the visibility list.
    const auto hex = static_cast<size_t>(s.sim.positionInfo.getHexIndex(kEnemySquad));
    struct Case {
        const char* name;
        uint32_t unit;
        bool hexSeen;
        bool shown;
    };
    for (const Case c :
        { Case { "unseen enemy", kEnemySquad, false, false }, Case { "seen enemy", kEnemySquad, true, true },
            Case { "unseen again", kEnemySquad, false, false },
            Case { "enemy off the map", beyond, false, true } }) {
        // The whole map is fogged anew for each case before the one hex is set, so nothing seen in
        // an earlier case carries over.
        side->visibility.assign(static_cast<size_t>(s.sim.getWorld()->getHexCount()), false);
        side->visibility[hex] = c.hexSeen;
        s.step();
        s.step();
        const UnitSymbol* symbol = s.symbol(c.unit);
        ASSERT_NE(symbol, nullptr) << c.name;
        EXPECT_EQ(symbol->sprite(UnitSymbol::Size0)->isVisible(), c.shown) << c.name;
        EXPECT_EQ(symbol->sprite(UnitSymbol::Background)->isVisible(), c.shown) << c.name;
    }
}

// The option decides only whether the symbol is visible. With it off, the battery still has a
// symbol in the off-map layer and is still counted among the own or targetable units.
TEST(SymbolDrawSystem, OffMapArtilleryShowsOnlyWithTheOption)
{
    struct Case {
        const char* patch;
        bool shown;
    };
    for (const Case c :
        { Case { "mods/symbol-view.json", true }, Case { "mods/symbol-view-no-artillery.json", false } }) {
        // The patch is given when the scene is built, so each setting needs a scene of its own.
        SymbolScene s(c.patch);
        ASSERT_TRUE(s.sim.combatInfo.hasFullIndirectFireWeapon(kArtilleryUnit));
        ASSERT_EQ(s.sim.positionInfo.getHex(kArtilleryUnit), nullptr) << "the battery stands off the map";
        s.step();
        s.step();
        const UnitSymbol* symbol = s.symbol(kArtilleryUnit);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->getLayer(), s.offMap.get());
        EXPECT_EQ(symbol->sprite(UnitSymbol::Size0)->isVisible(), c.shown) << c.patch;
        EXPECT_EQ(s.symbols.getOwnOrTargetable().count(kArtilleryUnit), 1u);
    }
}

// Collecting adds to the set it is given: the sheet already in it must survive beside the three
// new ones.
TEST(SymbolDrawSystem, ALoadCollectsTheThreeSymbolSheetsWhateverTheUnits)
{
    SymbolScene s;
    std::set<std::string> sheets { "other/other.plist" };
    s.symbols.collectSpriteSheets(sheets);
    EXPECT_EQ(sheets,
        (std::set<std::string> { "other/other.plist", "symbol-units/symbol-units.plist",
            "symbol-units-0-5/symbol-units-0-5.plist", "symbol-units-0-25/symbol-units-0-25.plist" }));
    // Without a single symbol-drawn unit the same three.
    for (const auto& [id, component] :
        s.sim.entityManager.getComponents(components::ComponentType::SymbolDraw))
        static_cast<components::SymbolDrawComponent&>(*component).symbol.clear();
    // A fresh set is used, as the first one already holds the three sheets and would hide a call
    // that adds nothing.
    std::set<std::string> again;
    s.symbols.collectSpriteSheets(again);
    EXPECT_EQ(again.size(), 3u);
}

// The symbol system is told of the removal directly, while the entity itself stays in the manager.
// One removal returns one symbol to the pool, and clearing returns the rest.
TEST(SymbolDrawSystem, ARemovedEntitysSymbolGoesBackToThePool)
{
    SymbolScene s;
    s.step();
    ASSERT_NE(s.symbol(kSquad), nullptr);
    const size_t pooled = s.symbols.getPoolSize();
    s.symbols.entityWillBeRemoved(kSquad, state::RemovalReason::RuleRemoved);
    EXPECT_EQ(s.symbol(kSquad), nullptr);
    EXPECT_EQ(s.symbols.getPoolSize(), pooled + 1);
    s.symbols.entitiesCleared();
    EXPECT_EQ(s.symbol(kEnemySquad), nullptr);
    // Only a rise is required, because the exact number depends on how many symbols the sample
    // has.
    EXPECT_GT(s.symbols.getPoolSize(), pooled + 1);
}

} // namespace
