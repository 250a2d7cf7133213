// Floating texts and icons over the sample mod (and variants of its mod.json): what a
// hit, a miss, a capture and an order's cost show, in which colour and where, how the
// items rise, fade and are recycled, and that texts still waiting die with the map.
#include "drawing/FloatingItemSystem.h"
#include "art/Frames.h"
#include "art/MapPoint.h"
#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/FakeOrder.h"
#include "state/SpawnType.h"
#include "systems/SampleModVariant.h"
#include "t2d/utils/Translations.h"

#include <gtest/gtest.h>
#include <optional>

using scripting::EventId;
using drawing::FloatingIcon;
using drawing::FloatingItemSystem;
using drawing::FloatingText;

namespace
{

constexpr float kStepFloatingItemSystem = 1.0f / 6.0f;
// The scene creates kUnit itself, while the turn counter and the control point are added by the
// capture test. The tests also use 99 as an attacker and 4000 as a target without adding either.
constexpr uint32_t kUnit = 300;
constexpr uint32_t kCounterFloatingItemSystem = 301;
constexpr uint32_t kPoint = 302;
// Differs from the unit's place at (2, 3), so a position check can tell an item at the hit point
// from one over the unit.
const engine::Vec3 kHitPoint(4.0f, 5.0f, 0.5f);

// Runs a floating item system over a variant of the sample mod, with one unit and an empty layer.
// Tests raise an event or call the system directly, then look at the active items. The members
// depend on each other in the order of their declaration: sim refers into variant, and the system,
// which is given most of the others, is built last and destroyed first.
struct FloatingScene {
    explicit FloatingScene(const std::string& patch = "")
        : variant(patch)
    {
        EXPECT_TRUE(sim.entityManager.createEntity(kUnit, state::SpawnType::ScriptSpawn));
        sim.entityManager.addComponent(
            std::make_unique<components::PositionComponent>(2.0f, 3.0f, 0.0f), kUnit);
    }

    // The hit type stays 0. A flank other than 0 asks for a symbol beside the text, primary 0
    // keeps the hit from showing, and delta is the change in hit points, negative for a loss. What
    // is left after the hit is set beforehand with setHitPoints.
    void hit(uint32_t flank, uint32_t primary, int delta)
    {
        sim.eventManager.raise(scripting::EventArgsHit(EventId::Hit, 99, kUnit, "tank-gun", 0, flank, 0,
            kHitPoint.x, kHitPoint.y, kHitPoint.z, primary, delta));
    }
    void setHitPoints(int32_t current)
    {
        auto points = std::make_unique<components::HitPointsComponent>();
        points->current = current;
        sim.entityManager.addComponent(std::move(points), kUnit);
    }
    // Takes an id because the points sit on the unit when it is destroyed, but on the control
    // point when that is captured.
    void setVictoryPoints(uint32_t id, float value)
    {
        auto points = std::make_unique<components::VictoryPointsComponent>();
        points->value = value;
        sim.entityManager.addComponent(std::move(points), id);
    }
    // A symbol frame in the cache under that name.
    void addSymbol(const std::string& frameName)
    {
        // The picture itself does not matter, since the test checks which frame name was picked.
        engine::Texture2D* texture = variant.headless().textures().addImage("hit-small/hit-small.png");
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // the symbol.
        ASSERT_NE(texture, nullptr);
        variant.headless().spriteFrames().addSpriteFrame(
            engine::SpriteFrame::createWithTexture(texture).get(), frameName);
    }
    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            system.update(false, kStepFloatingItemSystem);
    }
    // The cast skips icons, so the result holds the texts alone, in the order of the active items.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> shown;
        for (drawing::FloatingItem* item : system.getActiveItems())
            if (auto* text = dynamic_cast<FloatingText*>(item))
                shown.push_back(text->getLabel().getString());
        return shown;
    }
    engine::Vec2 at(const engine::Vec3& point) const { return art::mapPosition(sim.mod, point); }

    testsupport::SampleModVariant variant;
    app::SimulationObjects& sim = variant.graph();
    // The fonts lie in the build folder, as beside the game's executable.
    engine::FileUtils fontFiles { testsupport::binaryDir().string() + "/" };
    engine::FontCache fonts { fontFiles };
    art::Frames frames { variant.headless().spriteFrames(), 1.0f, 1.0f };
    engine::RefPtr<engine::Node> layer = engine::Node::create();
    FloatingItemSystem system { sim.mod, sim.entityManager, sim.eventManager, *layer, frames, fonts };
};

// The label's colour has an alpha and the constants have none. It must be 255 here, because an
// item fades through its node's opacity and not through the text colour.
bool sameColour(const engine::Color4B& a, engine::Color3B b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == 255;
}

} // namespace

TEST(FloatingItemSystem, WhatAHitShows)
{
    struct Case {
        const char* patch;
        uint32_t primary;
        int delta;
        std::optional<int32_t> hitPoints;
        std::optional<std::string> text; // none: nothing shown
    };
    const std::string miss = t2d::utils::translate("miss");
    const std::string noDamage = t2d::utils::translate("no damage");
    for (const Case& c : {
             // After the patch come the primary flag, the change and the points left. A change of
             // 0 reads as a miss or as no damage, depending on the mod variant. The word
             // "destroyed" replaces the number for -1 with 0 left, whereas -3 with 0 left still
             // shows "-3". A unit without hit points shows the number too.
             Case { "", 1, -2, 2, "-2" },
             Case { "", 0, -2, 2, std::nullopt },
             Case { "", 1, 1, 2, "+1" },
             Case { "", 1, 0, 2, miss },
             Case { "floating/space-era.json", 1, 0, 2, noDamage },
             Case { "floating/modern-era.json", 1, 0, 2, noDamage },
             Case { "", 1, -1, 0, "destroyed" },
             Case { "", 1, -1, 1, "-1" },
             Case { "", 1, -1, std::nullopt, "-1" },
             Case { "", 1, -3, 0, "-3" },
         }) {
        FloatingScene s(c.patch);
        // An empty value leaves the component off. Setting 0 instead would make the hit a
        // destroying one.
        if (c.hitPoints)
            s.setHitPoints(*c.hitPoints);
        s.hit(0, c.primary, c.delta);
        const auto& items = s.system.getActiveItems();
        if (!c.text) {
            EXPECT_TRUE(items.empty()) << c.delta;
            continue;
        }
        ASSERT_EQ(items.size(), 1u) << *c.text;
        auto* text = dynamic_cast<FloatingText*>(items[0]);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getLabel().getString(), *c.text) << c.patch;
        EXPECT_TRUE(sameColour(text->getLabel().getTextColor(), FloatingItemSystem::kHitColour)) << *c.text;
        EXPECT_EQ(text->getLabel().getOutlineSize(), 1);
        EXPECT_EQ(text->getNode().getPosition(), s.at(kHitPoint)) << *c.text;
        EXPECT_EQ(text->getNode().getParent(), s.layer.get());
    }
    // If both phrases were translated alike, the rows for the other eras would pass whichever one
    // was shown.
    EXPECT_NE(miss, noDamage);
}

// The points of a destroyed unit get a text of their own that waits while "destroyed" rises: it is
// absent after 47 steps and there after the 48th. A value of 0 and the variant without floating
// points queue nothing, yet "destroyed" appears in those rows as well.
TEST(FloatingItemSystem, VictoryPointsRiseLaterOverADestroyedUnit)
{
    struct Case {
        const char* patch;
        float value;
        std::optional<std::string> text;
    };
    for (const Case& c : {
             // A value of 1 takes the singular, whole numbers show no decimals and 2.5 keeps its
             // fraction.
             Case { "", 1.0f, "1 VP" },
             Case { "", 2.5f, "2.5 VPs" },
             Case { "", 3.0f, "3 VPs" },
             Case { "", 0.0f, std::nullopt },
             Case { "floating/no-floating-points.json", 3.0f, std::nullopt },
         }) {
        FloatingScene s(c.patch);
        s.setHitPoints(0);
        s.setVictoryPoints(kUnit, c.value);
        s.hit(0, 1, -1);
        EXPECT_EQ(s.system.getDelayedCount(), c.text ? 1u : 0u) << c.value;
        // The first text is still there after the wait because an item lasts 100 updates, longer
        // than the 48 of the delay.
        s.step(47);
        EXPECT_EQ(s.texts(), (std::vector<std::string> { "destroyed" })) << "not yet after 47 steps";
        s.step();
        if (!c.text) {
            EXPECT_EQ(s.texts(), (std::vector<std::string> { "destroyed" })) << c.value;
            continue;
        }
        ASSERT_EQ(s.texts(), (std::vector<std::string> { "destroyed", *c.text })) << "48 steps later";
        auto* text = static_cast<FloatingText*>(s.system.getActiveItems()[1]);
        EXPECT_TRUE(sameColour(text->getLabel().getTextColor(), FloatingItemSystem::kVictoryPointColour));
        // The step that brings the text up does not move it yet, so it is found exactly at its
        // start.
        EXPECT_EQ(text->getNode().getPosition(), s.at(kHitPoint)) << "at the hit point";
    }
}

TEST(FloatingItemSystem, NoDelayedTextAfterUnload)
{
    FloatingScene s;
    s.setHitPoints(0);
    s.setVictoryPoints(kUnit, 2.0f);
    s.hit(0, 1, -1);
    ASSERT_EQ(s.system.getDelayedCount(), 1u);
    // Ten of the 48 steps have passed, so the text is still waiting when the map is unloaded. The
    // 100 steps afterwards go well beyond the 38 that remained.
    s.step(10);
    s.system.unloaded();
    EXPECT_TRUE(s.system.getActiveItems().empty());
    EXPECT_EQ(s.system.getDelayedCount(), 0u);
    s.step(100);
    EXPECT_TRUE(s.system.getActiveItems().empty()) << "nothing rises over the next map";
    // Nodes may stay on the layer for reuse after recycling, so the check is that they are hidden,
    // not that they are gone.
    for (const auto& child : s.layer->getChildren())
        EXPECT_FALSE(child->isVisible());
}

TEST(FloatingItemSystem, FlankAndRearSymbolsBesideTheText)
{
    struct Case {
        uint32_t flank;
        const char* frame; // null: the symbols are missing
    };
    for (const Case& c : {
             // Flank 1 picks the flank symbol, while 2 and 5 both pick the rear one. In the last
             // row the symbol is missing from the cache, and the text must then stay unshifted.
             Case { 1, "core-ingame-4444/flank-attack-symbol-ranged.png" },
             Case { 2, "core-ingame-4444/rear-attack-symbol-ranged.png" },
             Case { 5, "core-ingame-4444/rear-attack-symbol-ranged.png" },
             Case { 1, nullptr },
         }) {
        FloatingScene s;
        // Only the expected symbol is in the cache: a wrong pick would show none.
        if (c.frame)
            s.addSymbol(c.frame);
        s.hit(c.flank, 1, -2);
        const auto& items = s.system.getActiveItems();
        const engine::Vec2 hitAt = s.at(kHitPoint);
        if (!c.frame) {
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0]->getNode().getPosition(), hitAt) << "the text alone, at the hit point";
            continue;
        }
        ASSERT_EQ(items.size(), 2u) << c.frame;
        auto* icon = dynamic_cast<FloatingIcon*>(items[1]);
        ASSERT_NE(icon, nullptr) << "the icon after the text";
        EXPECT_EQ(icon->getSprite().getSpriteFrame(),
            s.variant.headless().spriteFrames().getSpriteFrameByName(c.frame));
        // Text and icon share the hit point: the text moves a quarter of the hex spacing to the
        // left and the icon as far to the right, which puts them half a spacing apart.
        const float quarter = 0.25f * s.sim.mod.getHexSpacing().x;
        EXPECT_EQ(icon->getNode().getPosition(), hitAt + engine::Vec2(quarter, 0.0f)) << c.frame;
        EXPECT_EQ(items[0]->getNode().getPosition(), hitAt - engine::Vec2(quarter, 0.0f)) << c.frame;
    }
}

TEST(FloatingItemSystem, ItemsRiseAndFadeForAHundredUpdates)
{
    FloatingScene s;
    s.sim.eventManager.raise(scripting::EventArgsUUUS(EventId::Miss, 99, kUnit, 0, "tank-gun"));
    ASSERT_EQ(s.texts(), (std::vector<std::string> { "miss" }));
    // The pointer is kept beyond the item's end, because the test later checks that the next text
    // uses the same item.
    FloatingText* text = static_cast<FloatingText*>(s.system.getActiveItems()[0]);
    const engine::Vec2 start = text->getNode().getPosition();
    EXPECT_EQ(start, s.at({ 2.0f, 3.0f, 0.0f })) << "over the target";
    s.step(50);
    // Halfway through the 100 updates half of 255 is left, 127.5, hence 127 with a tolerance of 1.
    EXPECT_NEAR(text->getNode().getOpacity(), 127, 1);
    s.step(50);
    ASSERT_EQ(s.system.getActiveItems().size(), 1u) << "still there after 100 updates";
    EXPECT_TRUE(text->getNode().isVisible());
    // The whole rise over 100 updates is 0.8 of the vertical hex spacing, and x does not change.
    EXPECT_NEAR(text->getNode().getPositionY() - start.y, 0.8f * s.sim.mod.getHexSpacing().y, 0.01f);
    EXPECT_EQ(text->getNode().getPositionX(), start.x);
    s.step();
    EXPECT_TRUE(s.system.getActiveItems().empty()) << "recycled at the 101st";
    EXPECT_FALSE(text->getNode().isVisible());

    // The next text reuses the label, visible and opaque again.
    s.system.showText("again", kUnit, FloatingItemSystem::kCostColour);
    ASSERT_EQ(s.system.getActiveItems().size(), 1u);
    EXPECT_EQ(s.system.getActiveItems()[0], text);
    EXPECT_TRUE(text->getNode().isVisible());
    EXPECT_EQ(text->getNode().getOpacity(), 255);
    EXPECT_EQ(text->getLabel().getString(), "again");
    // A single child means that the second text took over the first one's node and added none.
    EXPECT_EQ(s.layer->getChildrenCount(), 1u);
    // A miss on a target without a position, and a text over nothing, show nothing.
    s.sim.eventManager.raise(scripting::EventArgsUUUS(EventId::Miss, 99, 4000, 0, "tank-gun"));
    s.system.showText("none", 4000, FloatingItemSystem::kCostColour);
    EXPECT_EQ(s.system.getActiveItems().size(), 1u);
}

TEST(FloatingItemSystem, OrderCosts)
{
    using orders::OrderType;
    struct Case {
        const char* patch;
        OrderType type;
        int cost;
        std::optional<std::string> text;
    };
    for (const Case& c : {
             // The type decides as well as the cost: Face shows nothing although it costs 1. A
             // cost of 0 shows nothing even for Move, and the variant without floating points
             // silences a ranged attack that shows "-1AP" otherwise.
             Case { "", OrderType::Move, 0, std::nullopt },
             Case { "", OrderType::Move, 2, "-2AP" },
             Case { "", OrderType::RangedAttack, 1, "-1AP" },
             Case { "", OrderType::Melee, 3, "-3AP" },
             Case { "", OrderType::Rally, 1, "-1AP" },
             Case { "", OrderType::ForceMarchRoll, 1, "-1AP" },
             Case { "", OrderType::Face, 1, std::nullopt },
             Case { "", OrderType::EndTurn, 0, std::nullopt },
             Case { "floating/no-floating-points.json", OrderType::RangedAttack, 1, std::nullopt },
         }) {
        FloatingScene s(c.patch);
        s.system.showOrderCost(testorders::FakeOrder(c.type, kUnit, c.cost));
        if (!c.text) {
            EXPECT_TRUE(s.system.getActiveItems().empty()) << static_cast<int>(c.type);
            continue;
        }
        ASSERT_EQ(s.texts(), (std::vector<std::string> { *c.text }));
        auto* text = static_cast<FloatingText*>(s.system.getActiveItems()[0]);
        EXPECT_TRUE(sameColour(text->getLabel().getTextColor(), FloatingItemSystem::kCostColour));
        EXPECT_EQ(text->getNode().getPosition(), s.at({ 2.0f, 3.0f, 0.0f })) << "over the ordered unit";
    }
}

// The text depends on two sides being equal: the one in the capturing unit's allegiance and the
// phasing side on the turn counter, here 0. Without a counter there is no phasing side to match,
// so the capture shows nothing.
TEST(FloatingItemSystem, CapturesShowTheirPointsOnlyForThePhasingSide)
{
    struct Case {
        const char* what;
        uint32_t capturerSide;
        float value;
        bool withCounter;
        bool shown;
    };
    for (const Case& c : {
             Case { "phasing side", 0, 2.0f, true, true },
             Case { "side not phasing", 1, 2.0f, true, false },
             Case { "worth nothing", 0, 0.0f, true, false },
             Case { "no turn counter", 0, 2.0f, false, false },
         }) {
        FloatingScene s;
        if (c.withCounter) {
            ASSERT_TRUE(s.sim.entityManager.createEntity(kCounterFloatingItemSystem, state::SpawnType::ScriptSpawn));
            auto counter = std::make_unique<components::TurnCounterComponent>();
            counter->phasingSide = 0;
            s.sim.entityManager.addComponent(std::move(counter), kCounterFloatingItemSystem);
        }
        ASSERT_TRUE(s.sim.entityManager.createEntity(kPoint, state::SpawnType::ScriptSpawn));
        s.sim.entityManager.addComponent(
            std::make_unique<components::PositionComponent>(6.0f, 1.0f, 0.0f), kPoint);
        s.sim.entityManager.addComponent(std::make_unique<components::AllegianceComponent>(), kPoint);
        s.sim.entityManager.addComponent(std::make_unique<components::ControlPointComponent>(), kPoint);
        // The points belong to the captured place and not to the unit that takes it.
        s.setVictoryPoints(kPoint, c.value);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = c.capturerSide;
        // The unit has no side until here, so this has to come before the event that compares it.
        s.sim.entityManager.addComponent(std::move(allegiance), kUnit);
        s.sim.eventManager.raise(scripting::EventArgsUU(EventId::ControlPointCapture, kPoint, kUnit));
        if (!c.shown) {
            EXPECT_TRUE(s.system.getActiveItems().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(s.texts(), (std::vector<std::string> { "2 VPs" })) << c.what;
        // The text appears over the control point at (6, 1) and not over the capturing unit at (2,
        // 3).
        EXPECT_EQ(s.system.getActiveItems()[0]->getNode().getPosition(), s.at({ 6.0f, 1.0f, 0.0f }));
    }
}
