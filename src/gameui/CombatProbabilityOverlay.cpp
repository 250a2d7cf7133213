/*
 * Draws the expected result of each possible attack at its target on the map: a percentage or a
 * loss meter for ranged attacks, a pair of meters for charges and melees, and icons for special
 * cases. show() walks the order tables and passes each order to option(), which finds the place
 * and the figures and calls meter(), icon() and label(). These take sprites and labels from pools
 * that outlive a single show(), so nodes are made only when a pool runs short. The counts of used
 * sprites must be reset before drawing, and what is left over is hidden afterwards.
 */
#include "gameui/CombatProbabilityOverlay.h"

#include "art/Frames.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "gamerules/ModernCombat.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/SpaceCombat.h"
#include "logic/CombatInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Era.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "systems/ReplaySystem.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gameui
{

namespace
{

// Expected losses and chances at or below this are none.
constexpr float kNoEffect = 1.1920929e-7f;

} // namespace

// The frames are looked up once here; sprites are made from them later, when first needed.
CombatProbabilityOverlay::CombatProbabilityOverlay(const staticmodel::Mod& mod,
    state::EntityManager& entityManager, engine::Node& node, art::Frames& mapFrames,
    logic::CombatInfo& combatInfo, logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo,
    systems::ReplaySystem& replaySystem)
    : entityManager_(entityManager)
    , combatInfo_(combatInfo)
    , positionInfo_(positionInfo)
    , entityInfo_(entityInfo)
    , replaySystem_(replaySystem)
    , showPercentages_(mod.targetHighlightPercentage())
    , mod_(mod)
    , node_(node)
    , mapFrames_(mapFrames)
{
    engine::SpriteFrameCache& cache = mapFrames_.getSpriteFrameCache();
    meterFrame_ = engine::RefPtr<engine::SpriteFrame>(cache.getSpriteFrameByName(kMeterFrame));
    attackerMeterFrame_
        = engine::RefPtr<engine::SpriteFrame>(cache.getSpriteFrameByName(kAttackerMeterFrame));
    iconFrames_[CannotDamage]
        = engine::RefPtr<engine::SpriteFrame>(cache.getSpriteFrameByName(kCannotDamageFrame));
    iconFrames_[WillEvade] = engine::RefPtr<engine::SpriteFrame>(cache.getSpriteFrameByName(kWillEvadeFrame));
    iconFrames_[PercentageBackground]
        = engine::RefPtr<engine::SpriteFrame>(cache.getSpriteFrameByName(kBackgroundFrame));
}

// The sprites and labels are children of node_, which the overlay does not own, so releasing the
// references here would leave them on the map. Pooled labels are hidden but still attached and
// need removing too.
CombatProbabilityOverlay::~CombatProbabilityOverlay()
{
    for (auto& sprite : meters_)
        sprite->removeFromParent();
    for (auto& list : icons_)
        for (auto& sprite : list)
            sprite->removeFromParent();
    for (auto& label : shownLabels_)
        label->removeFromParent();
    for (auto& label : pooledLabels_)
        label->removeFromParent();
}

// The finite test comes first because comparisons with NaN are false and clamp alone would let it
// through. An infinite loss therefore gives an empty meter, not a full one.
float CombatProbabilityOverlay::meterValue(float losses)
{
    // Beyond 10 the rectangle would reach the sheet's next picture.
    return std::isfinite(losses) ? std::clamp(losses, 0.0f, 10.0f) : 0.0f;
}

// Turns the chance of no effect into the chance of some effect: 0.37 gives "63%". A value that is
// not finite counts as certain failure and gives "0%", as does 0.996 after rounding.
std::string CombatProbabilityOverlay::percentText(float noEffectChance)
{
    const float p = std::isfinite(noEffectChance) ? std::clamp(noEffectChance, 0.0f, 1.0f) : 1.0f;
    return std::to_string(static_cast<int>(std::lround((1.0f - p) * 100.0f))) + "%";
}

// Redraws everything from the two tables. Without a world it returns at once and leaves what was
// drawn before, and the functions below rely on this check when they use world_.
void CombatProbabilityOverlay::show(const OrdersByHex& ordersByHex, const OrdersByHex& secondaryOrdersByHex)
{
    if (!world_)
        return;
    // Labels go back to the pool before any order is drawn, so that label() can reuse them in this
    // same pass.
    for (auto& label : shownLabels_) {
        label->setVisible(false);
        pooledLabels_.push_back(label);
    }
    shownLabels_.clear();
    meterCount_ = 0;
    iconCounts_ = {};
    for (const OrdersByHex* table : { &ordersByHex, &secondaryOrdersByHex })
        for (const auto& [hex, possible] : *table) {
            (void)hex;
            if (possible && possible->order)
                option(*possible);
        }
    // Sprites past the count are left from an earlier, fuller show(). With 6 meters in the pool
    // and 4 used now, those at 4 and 5 are hidden.
    for (size_t i = meterCount_; i < meters_.size(); ++i)
        meters_[i]->setVisible(false);
    for (size_t kind = 0; kind < icons_.size(); ++kind)
        for (size_t i = iconCounts_[kind]; i < icons_[kind].size(); ++i)
            icons_[kind][i]->setVisible(false);
    shown_ = true;
}

// Hides the nodes but keeps them attached and pooled, so the next show() can use them again.
void CombatProbabilityOverlay::hideAll()
{
    for (auto& sprite : meters_)
        sprite->setVisible(false);
    for (auto& list : icons_)
        for (auto& sprite : list)
            sprite->setVisible(false);
    for (auto& label : shownLabels_) {
        label->setVisible(false);
        pooledLabels_.push_back(label);
    }
    shownLabels_.clear();
    meterCount_ = 0;
    iconCounts_ = {};
    shown_ = false;
}

// Gives the target's place in unscaled map coordinates, with its height. The centre of the hex is
// preferred; a target off the hexes uses its own position, and one without a position gives false
// and is not drawn.
bool CombatProbabilityOverlay::anchorOf(uint32_t target, Anchor& anchor) const
{
    const auto* position = entityManager_.peek<components::PositionComponent>(target);
    if (!position)
        return false;
    if (const staticmodel::Hex* hex = world_->getHexAt({ position->x, position->y })) {
        const engine::Vec2 centre = hex->getPosition();
        anchor = Anchor { centre.x, centre.y, hex->getHeight() };
    } else {
        anchor = Anchor { position->x, position->y, position->z };
    }
    return true;
}

// Only the Modern era works the chance out anew from a freshly made combat; elsewhere the recorded
// figure is used. If no combat can be made the result is 1, no effect, while a combat of another
// kind falls back to the record. The cast is unchecked, so the order must be a ranged attack.
float CombatProbabilityOverlay::noEffectChance(const orders::PossibleOrder& possible, float recorded) const
{
    if (mod_.getEra() != staticmodel::Era::Modern)
        return recorded;
    const auto& order = static_cast<const orders::RangedAttackOrder&>(*possible.order);
    const std::unique_ptr<gamerules::RangedCombat> combat = order.makeCombat(
        *world_, entityManager_, mod_, combatInfo_, positionInfo_, entityInfo_, replaySystem_);
    if (!combat) {
        logger_log(3, "Did not create a ranged combat.");
        return 1.0f;
    }
    if (const auto* modern = dynamic_cast<const gamerules::ModernCombat*>(combat.get()))
        return modern->getNoLossChance();
    if (const auto* space = dynamic_cast<const gamerules::SpaceCombat*>(combat.get()))
        return space->getNoLossChance();
    return recorded;
}

void CombatProbabilityOverlay::option(const orders::PossibleOrder& possible)
{
    const orders::Order& order = *possible.order;
    switch (order.type()) {
    case orders::OrderType::RangedAttack: {
        // The possible-order records are read by their order's type.
        const auto* ranged = static_cast<const orders::PossibleRangedAttack*>(&possible);
        Anchor anchor;
        if (!anchorOf(static_cast<const orders::RangedAttackOrder&>(order).getTarget(), anchor))
            return;
        if (showPercentages_) {
            float p = noEffectChance(possible, ranged->noLossChance);
            if (!std::isfinite(p))
                p = 1.0f;
            // Once the entity has fired a weapon, targets with practically no chance are left
            // unmarked; before that they still show their "0%". A p of 0.99995 is thus drawn or
            // not depending on hasAnyWeaponFired, while 0.5 is drawn either way.
            if (p < 0.9999f || !combatInfo_.hasAnyWeaponFired(order.entity())) {
                label(anchor, percentText(p));
                icon(anchor, PercentageBackground);
            }
        } else if (ranged->effectiveness > kNoEffect) {
            meter(anchor, meterFrame_.get(), false, ranged->effectiveness, 0.0f);
        } else {
            icon(anchor, CannotDamage);
        }
        return;
    }
    case orders::OrderType::Charge:
    case orders::OrderType::Melee: {
        float defenderLosses = 0;
        float attackerLosses = 0;
        bool evades = false;
        uint32_t target = 0;
        if (order.type() == orders::OrderType::Charge) {
            const auto* charge = static_cast<const orders::PossibleCharge*>(&possible);
            defenderLosses = charge->defenderLosses;
            attackerLosses = charge->attackerLosses;
            evades = charge->defenderReacts;
            target = static_cast<const orders::ChargeOrder&>(order).getTarget();
        } else {
            const auto* melee = static_cast<const orders::PossibleMelee*>(&possible);
            defenderLosses = melee->defenderLosses;
            attackerLosses = melee->attackerLosses;
            target = static_cast<const orders::MeleeOrder&>(order).getTarget();
        }
        const auto* position = entityManager_.peek<components::PositionComponent>(target);
        const staticmodel::Hex* hex = position ? world_->getHexAt({ position->x, position->y }) : nullptr;
        // Unlike a ranged target, one that stands on no hex gets nothing here, as there is no
        // fallback to its raw position.
        if (!hex)
            return;
        const engine::Vec2 centre = hex->getPosition();
        const Anchor anchor { centre.x, centre.y, hex->getHeight() };
        // A target behind a covered edge has its meters lower, clear of the cover.
        const auto* obstruction = entityManager_.peek<components::ObstructionComponent>(target);
        // Counted in hex units, since meter() adds it before multiplying by the spacing: with a
        // vertical spacing of 50 the meters drop by 30.
        const float adjustment = obstruction && obstruction->occupiedNeighbours != 0 ? -0.6f : 0.0f;
        meter(anchor, meterFrame_.get(), true, defenderLosses, adjustment);
        meter(anchor, attackerMeterFrame_.get(), true, attackerLosses, adjustment);
        if (evades)
            icon(anchor, WillEvade);
        return;
    }
    default:
        return;
    }
}

// Draws value as a strip cut from the frame, its full width standing for 10. A stacked meter with
// the defender's frame is raised by its scaled height to leave room for the attacker's; a ranged
// meter stands alone and is not.
void CombatProbabilityOverlay::meter(
    const Anchor& anchor, engine::SpriteFrame* frame, bool stacked, float value, float adjustment)
{
    if (!frame)
        return;
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const engine::Vec2 offset = mod_.getLossExpectationMeterOffset();
    const float elevation = mod_.getHeightProjection();
    const float x = std::nearbyint(spacing.x * (anchor.x + offset.x));
    const float y
        = std::nearbyint(spacing.y * (anchor.y + adjustment + offset.y + anchor.height * elevation));
    // The pool grows by one when all are in use. If no sprite can be made, the count stays as it
    // was, so it never passes the end of the list.
    if (meterCount_ >= meters_.size()) {
        engine::RefPtr<engine::Sprite> sprite = mapFrames_.createSpriteFromFrame(frame);
        if (!sprite)
            return;
        node_.addChild(sprite.get());
        meters_.push_back(sprite);
    }
    engine::Sprite& sprite = *meters_[meterCount_++];
    const float v = meterValue(value);
    const float s = mapFrames_.getScale();
    const engine::Rect rect = frame->getRect();
    const float w = rect.size.width;
    const float h = rect.size.height;
    // Half of the cut-off width is taken off x, which holds the left edge still for a strip
    // centred in its full-size box. With w 100, h 10, scale 1 and a value of 4, the strip is 40
    // wide and x moves left by 30 + 10 = 40; a full meter moves by just 10.
    engine::Vec2 position(x - ((w - (v / 10.0f) * w) * 0.5f * s + h), y - 4.0f * h);
    // The defender's meter stands above the attacker's.
    if (frame == meterFrame_.get() && stacked)
        position.y += h * s;
    sprite.setPosition(position);
    // Set on each use, because both meter frames share one pool and a reused sprite may last have
    // shown the other one or a different value.
    sprite.setTexture(frame->getTexture());
    sprite.setTextureRect(engine::Rect(rect.origin.x, rect.origin.y, (v / 10.0f) * w, h), frame->isRotated(),
        engine::Size(w, h));
    sprite.setAnchorPoint(engine::Vec2(0, 0));
    sprite.setVisible(true);
}

// Each kind has its own pool, so a reused sprite already carries the right picture and needs only
// its place and visibility set.
void CombatProbabilityOverlay::icon(const Anchor& anchor, IconKind kind)
{
    std::vector<engine::RefPtr<engine::Sprite>>& list = icons_[kind];
    size_t& count = iconCounts_[kind];
    if (count >= list.size()) {
        engine::RefPtr<engine::Sprite> sprite = mapFrames_.createSpriteFromFrame(iconFrames_[kind].get());
        if (!sprite)
            return;
        node_.addChild(sprite.get());
        list.push_back(sprite);
    }
    engine::Sprite& sprite = *list[count++];
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const engine::Vec2 offset = mod_.getLossExpectationMeterIconOffset();
    const float elevation = mod_.getHeightProjection();
    sprite.setPosition(engine::Vec2(std::nearbyint(spacing.x * (anchor.x + offset.x)),
        std::nearbyint(spacing.y * (anchor.y + offset.y + anchor.height * elevation))));
    sprite.setVisible(true);
}

// A pooled label needs just its new text, as font and outline were set when it was made. A new one
// needs fonts_; without them nothing is drawn.
void CombatProbabilityOverlay::label(const Anchor& anchor, const std::string& text)
{
    engine::RefPtr<engine::Label> label;
    if (!pooledLabels_.empty()) {
        label = pooledLabels_.back();
        pooledLabels_.pop_back();
        label->setVisible(true);
        label->setString(text);
    } else {
        if (!fonts_)
            return;
        label = engine::Label::createWithTTF(*fonts_, text, mod_.getHitPointsFont(),
            static_cast<float>(mod_.getHitPointsFontSize()), engine::Size::ZERO, engine::TextHAlignment::LEFT,
            engine::TextVAlignment::TOP);
        if (!label)
            return;
        label->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
        node_.addChild(label.get());
    }
    // Recorded as shown so that the next show() or hideAll() can hide it and return it to the
    // pool.
    shownLabels_.push_back(label);
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const engine::Vec2 offset = mod_.getCombatPercentageOffset();
    const float elevation = mod_.getHeightProjection();
    // Rounded to whole units, as for meters and icons: spacing 64, anchor 3 and offset 0.1 give
    // 198.4, placed at 198. Height times the projection factor lifts the label with the ground.
    label->setPosition(engine::Vec2(std::nearbyint(spacing.x * (anchor.x + offset.x)),
        std::nearbyint(spacing.y * (anchor.y + offset.y + anchor.height * elevation))));
}

} // namespace gameui
