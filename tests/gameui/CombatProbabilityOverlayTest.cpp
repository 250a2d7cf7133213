// The meters, icons and percentages over the targets of crossroads' tank: shots that do
// or cannot damage, charges onto units that stand or give way, melees, covered targets,
// entries in both tables, values out of range, and the mods that show chances instead.
#include "gameui/CombatProbabilityOverlay.h"

#include "components/ObstructionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/HubTapBed.h"
#include "support/LoadedMod.h"
#include "t2d/utils/Files.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>

namespace
{

using Overlay = gameui::CombatProbabilityOverlay;

// Fixture that feeds hand-made possible orders to an overlay and reads back the meters, icons and
// labels it puts up. SetUp builds the overlay on the simulation's own mod, and a test may call
// make() again with another mod. The order builders take the odds as plain numbers, so a test
// picks the exact values to be drawn without working out a combat; table() then files the orders
// under the enemy tank's hex, ready for show().
class CombatProbabilityOverlay : public testsupport::HubTapBed
{
protected:
    void SetUp() override
    {
        HubTapBed::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-built bed.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(h.rig.spriteFrames.addSpriteFramesWithFile("symbol-units/symbol-units.plist"));
        // The node must exist before make(), which dereferences it.
        node = engine::Node::create();
        make(sim().mod);
    }
    // Replaces the overlay but keeps the node, the entities and the art, so only the mod differs.
    // The world and fonts are handed over again because a fresh overlay starts without the ones
    // set on the old.
    void make(const staticmodel::Mod& mod)
    {
        overlay.reset();
        overlay.emplace(mod, sim().entityManager, *node, h.rig.artFrames, sim().combatInfo,
            sim().positionInfo, sim().entityInfo, sim().replaySystem);
        overlay->setWorld(&world());
        overlay->setFonts(&h.rig.fonts);
    }
    // noLoss is the chance that the target loses nothing, so the percentage shown is its
    // complement: 0.25 reads as "75%". A shooter without ranged weapons gets a null weapon spec
    // instead of an index into an empty list.
    std::shared_ptr<orders::PossibleOrder> shot(float effect, float noLoss, uint32_t shooter = kTank)
    {
        const auto* weapons = sim().entityManager.get<components::RangedWeaponComponent>(shooter);
        return std::make_shared<orders::PossibleRangedAttack>(
            std::make_shared<orders::RangedAttackOrder>(shooter, shooter, kEnemyTank, 0,
                weapons && !weapons->links.empty() ? weapons->links[0].weaponSpec : nullptr),
            effect, noLoss, false);
    }
    std::shared_ptr<orders::PossibleOrder> charge(float defender, float attacker, bool evades)
    {
        const auto hex = static_cast<uint32_t>(hexOf(kEnemyTank));
        return std::make_shared<orders::PossibleCharge>(
            std::make_shared<orders::ChargeOrder>(kTank, hex, hex, kEnemyTank), defender, attacker, evades);
    }
    std::shared_ptr<orders::PossibleOrder> melee(float defender, float attacker)
    {
        return std::make_shared<orders::PossibleMelee>(
            std::make_shared<orders::MeleeOrder>(kTank, kEnemyTank), defender, attacker);
    }
    // Each order is filed under kEnemyTank's hex, whatever it targets itself, so the items of
    // every table land over the same unit.
    Overlay::OrdersByHex table(std::initializer_list<std::shared_ptr<orders::PossibleOrder>> orders)
    {
        Overlay::OrdersByHex out;
        for (const auto& o : orders)
            out.emplace(hexOf(kEnemyTank), o);
        return out;
    }
    // The frame's width in points and the shown meter's width.
    static float frameWidth(const char* name, engine::SpriteFrameCache& cache)
    {
        engine::SpriteFrame* frame = cache.getSpriteFrameByName(name);
        return frame ? frame->getRect().size.width : 0.0f;
    }
    // Counts by visibility, not by the size of the list, since hidden meters may stay in it for
    // reuse.
    size_t visibleMeters() const
    {
        size_t n = 0;
        for (const auto& meter : overlay->getMeters())
            n += meter->isVisible() ? 1 : 0;
        return n;
    }

    // Declared before the overlay, so it is destroyed after the overlay that was built on it.
    engine::RefPtr<engine::Node> node;
    std::optional<Overlay> overlay;
};

} // namespace

// Meters run from 0 to 10, so 12 losses read as 10 and -1 as 0. The percentage is one minus the
// given chance: 0.25 gives "75%" and 1 gives "0%". NaN needs its own cases because every ordered
// comparison with it is false, so a plain clamp could let it through.
TEST(CombatProbabilityOverlayValues, MetersAreClampedAndChancesRead)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [losses, shown] : { std::pair { 5.0f, 5.0f }, std::pair { 12.0f, 10.0f },
             std::pair { -1.0f, 0.0f }, std::pair { nan, 0.0f } })
        EXPECT_EQ(Overlay::meterValue(losses), shown) << losses;
    for (const auto& [p, text] : { std::pair { 0.25f, "75%" }, std::pair { 1.0f, "0%" },
             std::pair { 0.0f, "100%" }, std::pair { nan, "0%" } })
        EXPECT_EQ(Overlay::percentText(p), text) << p;
}

TEST_F(CombatProbabilityOverlay, AShotShowsItsMeterOrTheCannotDamageIcon)
{
    const float w = frameWidth(Overlay::kMeterFrame, h.rig.spriteFrames);
    // A missing frame gives width 0, which would make the expected widths below meaningless.
    ASSERT_GT(w, 0);
    struct Case {
        float effect;
        size_t meters;
        size_t icons;
        float width;
    };
    // The width is the effect's share of 10: 5 shows half the frame, and 12 is clamped to the full
    // frame. Zero and NaN both count as no damage and swap the meter for the icon. One overlay
    // serves all cases, so each show() must also clear what the case before left.
    for (const Case& c : { Case { 0.0f, 0, 1, 0 }, Case { 5.0f, 1, 0, w * 0.5f }, Case { 12.0f, 1, 0, w },
             Case { std::numeric_limits<float>::quiet_NaN(), 0, 1, 0 } }) {
        SCOPED_TRACE(c.effect);
        overlay->show(table({ shot(c.effect, 0.5f) }), {});
        EXPECT_EQ(visibleMeters(), c.meters);
        EXPECT_EQ(overlay->getShownIcons(Overlay::CannotDamage), c.icons);
        // Without a shown meter the list may be empty, so index 0 is read only when one is
        // expected.
        if (c.meters) {
            EXPECT_FLOAT_EQ(overlay->getMeters()[0]->getTextureRect().size.width, c.width);
        }
    }
    overlay->hideAll();
    EXPECT_EQ(visibleMeters(), 0u);
    EXPECT_FALSE(overlay->getIcons(Overlay::CannotDamage)[0]->isVisible());
}

TEST_F(CombatProbabilityOverlay, AChargeOntoAnEvadingUnitShowsTwoMetersAndTheEvadeIcon)
{
    overlay->show(table({ charge(4.0f, 2.0f, true) }), {});
    ASSERT_EQ(visibleMeters(), 2u);
    EXPECT_EQ(overlay->getShownIcons(Overlay::WillEvade), 1u);
    const auto& meters = overlay->getMeters();
    const float scale = h.rig.artFrames.getScale();
    engine::SpriteFrame* frame = h.rig.spriteFrames.getSpriteFrameByName(Overlay::kMeterFrame);
    ASSERT_NE(frame, nullptr);
    // The defender's meter stands a meter's height above the attacker's.
    EXPECT_NEAR(
        meters[0]->getPositionY() - meters[1]->getPositionY(), frame->getRect().size.height * scale, 1.0f);
    // A melee: the same meters, no evade icon.
    overlay->show(table({ melee(4.0f, 2.0f) }), {});
    EXPECT_EQ(visibleMeters(), 2u);
    EXPECT_EQ(overlay->getShownIcons(Overlay::WillEvade), 0u);
    // The icon made for the charge is still in the list but hidden, so the list's size says
    // nothing about what is on screen.
    EXPECT_FALSE(overlay->getIcons(Overlay::WillEvade)[0]->isVisible());
}

TEST_F(CombatProbabilityOverlay, ACoveredTargetsMetersSitLowerAndATargetInBothTablesGetsItsItemsTwice)
{
    overlay->show(table({ melee(4.0f, 2.0f) }), {});
    // Kept as a number, because the next show() may move this same meter.
    const float open = overlay->getMeters()[0]->getPositionY();
    auto obstruction = std::make_unique<components::ObstructionComponent>();
    obstruction->occupiedNeighbours = 1;
    // The old obstruction goes first, so that the unit ends up with just the one that has an
    // occupied neighbour.
    sim().entityManager.removeComponent(kEnemyTank, components::ComponentType::Obstruction);
    sim().entityManager.addComponent(std::move(obstruction), kEnemyTank);
    overlay->show(table({ melee(4.0f, 2.0f) }), {});
    // The drop is 0.6 of the hex height, rounded to a whole number: a spacing of 101 would give
    // 60.6, so 61.
    EXPECT_NEAR(overlay->getMeters()[0]->getPositionY(),
        open - std::nearbyint(0.6f * sim().mod.getHexSpacing().y), 1.0f);

    // The two tables are drawn independently, with no merging of equal targets, so the same shot
    // in both gives two icons at one position.
    overlay->show(table({ shot(0.0f, 0.5f) }), table({ shot(0.0f, 0.5f) }));
    EXPECT_EQ(overlay->getShownIcons(Overlay::CannotDamage), 2u);
    EXPECT_EQ(overlay->getIcons(Overlay::CannotDamage)[0]->getPosition(),
        overlay->getIcons(Overlay::CannotDamage)[1]->getPosition());
}

TEST_F(CombatProbabilityOverlay, AModThatShowsPercentagesShowsTheHitChance)
{
    const std::string text = t2d::utils::readTextFile(
        testsupport::fixturePath("mods/target-highlight-percentage.json").string());
    ASSERT_FALSE(text.empty());
    testsupport::LoadedMod mod(testsupport::modWith(text));
    ASSERT_TRUE(mod->targetHighlightPercentage());
    // From here the overlay follows the percentage mod, while units and positions still come from
    // the bed's simulation.
    make(*mod);
    overlay->show(table({ shot(2.0f, 0.25f, kOffMapGuns) }), {});
    ASSERT_EQ(overlay->getLabels().size(), 1u);
    EXPECT_EQ(overlay->getLabels()[0]->getString(), "75%");
    EXPECT_EQ(overlay->getShownIcons(Overlay::PercentageBackground), 1u);
    EXPECT_EQ(visibleMeters(), 0u);
    // A certain miss shows "0%" only while the guns have not fired.
    overlay->show(table({ shot(0.0f, 1.0f, kOffMapGuns) }), {});
    ASSERT_EQ(overlay->getLabels().size(), 1u);
    EXPECT_EQ(overlay->getLabels()[0]->getString(), "0%");
    auto* weapons = sim().entityManager.get<components::RangedWeaponComponent>(kOffMapGuns);
    ASSERT_NE(weapons, nullptr);
    ASSERT_FALSE(weapons->links.empty());
    // Set directly on the simulation's component, which the overlay consults at the next show();
    // the order's own numbers stay the same as in the call before.
    weapons->links[0].fired = true;
    overlay->show(table({ shot(0.0f, 1.0f, kOffMapGuns) }), {});
    // Unlike the icon and meter lists, this one holds no hidden leftovers: it is empty as soon as
    // no label is shown.
    EXPECT_TRUE(overlay->getLabels().empty());
    EXPECT_EQ(overlay->getShownIcons(Overlay::PercentageBackground), 0u);
    // A chance that is not a number reads as a sure miss; the pooled label comes back for it
    // once the guns may fire again.
    weapons->links[0].fired = false;
    overlay->show(table({ shot(2.0f, std::numeric_limits<float>::quiet_NaN(), kOffMapGuns) }), {});
    ASSERT_EQ(overlay->getLabels().size(), 1u);
    EXPECT_EQ(overlay->getLabels()[0]->getString(), "0%");
    // The node has lived through every show() above, so a label or background created anew instead
    // of reused would raise this count.
    EXPECT_EQ(node->getChildren().size(), 2u) << "one label and one background, reused";
}
