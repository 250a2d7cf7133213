/*
 * Marks either an entity or a hex with a spinning ring. The show methods only record the target
 * and choose between two sprites, made on first use and then kept; update does the placing,
 * colouring, spinning and choice of layer. It reads the entity's position anew at each call, so
 * the ring follows a unit that moves. Both sprites share one parent, remembered in holder_, and
 * hiding them leaves them attached for the next selection.
 */
#include "gameui/SelectionRing.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "gameui/PulseValue.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "systems/OffMapEntitySystem.h"
#include "t2d/utils/logger.h"

#include <cmath>

namespace gameui
{

SelectionRing::SelectionRing(const staticmodel::Mod& mod, state::EntityManager& entities,
    engine::Node& overlayLayer, engine::Node& markerLayer, PulseValue& pulse, art::Frames& mapFrames,
    systems::OffMapEntitySystem& offMapEntities)
    : mod_(mod)
    , entities_(entities)
    , overlayLayer_(overlayLayer)
    , markerLayer_(markerLayer)
    , pulse_(pulse)
    , mapFrames_(mapFrames)
    , offMapEntities_(offMapEntities)
{
}

// With a null viewing player, update colours each unit that has an allegiance red; with a null
// world no hex is found, so only an off-map unit can be placed.
void SelectionRing::setGame(orders::PossibleOrders* viewingPlayer, const staticmodel::World* world)
{
    viewingPlayer_ = viewingPlayer;
    world_ = world;
}

void SelectionRing::unload()
{
    viewingPlayer_ = nullptr;
    world_ = nullptr;
}

bool SelectionRing::makeSprites()
{
    // The small ring marks the work as done. If its frame is missing it stays null, so each later
    // show looks again, though the message is logged once.
    if (ring_)
        return true;
    ring_ = mapFrames_.createSpriteIfExists(kRingFrame);
    if (!ring_) {
        // The game goes on without a ring rather than stopping at the first selection.
        if (!missingLogged_)
            logger_log(3, "SelectionRing: missing frame %s, no ring is drawn", kRingFrame);
        missingLogged_ = true;
        return false;
    }
    overlayLayer_.addChild(ring_.get());
    // The large ring is optional: without it showSprite falls back to the small one.
    largeRing_ = mapFrames_.createSpriteIfExists(kLargeRingFrame);
    if (largeRing_)
        overlayLayer_.addChild(largeRing_.get());
    holder_ = &overlayLayer_;
    return true;
}

void SelectionRing::showSprite(bool large)
{
    // Set only when the large sprite exists, so getSprite does not return null while a small ring
    // is available.
    large_ = large && largeRing_;
    if (ring_)
        ring_->setVisible(!large_);
    if (largeRing_)
        largeRing_->setVisible(large_);
}

engine::Sprite* SelectionRing::getSprite() const
{
    return large_ ? largeRing_.get() : ring_.get();
}

void SelectionRing::showForEntity(int32_t entity)
{
    entity_ = entity;
    // Entity and hex exclude each other: each show method clears the other's target, and update
    // tries the entity's position first.
    hex_ = kNoHex;
    shown_ = true;
    if (!makeSprites())
        return;
    const auto* obstruction = entity == kNoEntity
        ? nullptr
        : entities_.peek<components::ObstructionComponent>(static_cast<uint32_t>(entity));
    // A unit that also occupies neighbouring hexes gets the large ring.
    showSprite(obstruction && obstruction->occupiedNeighbours != 0);
}

void SelectionRing::showForHex(int32_t hex)
{
    entity_ = kNoEntity;
    hex_ = hex;
    shown_ = true;
    if (makeSprites())
        showSprite(false);
}

void SelectionRing::hide()
{
    if (ring_)
        ring_->setVisible(false);
    if (largeRing_)
        largeRing_->setVisible(false);
    entity_ = kNoEntity;
    shown_ = false;
}

// The caller must have made the sprites, as the result of getSprite is used untested. Map units
// become layer coordinates, with the height raising the ring: for spacing 100 by 80, projection
// 0.5 and the point (2, 3, 1) the result is x 200 and y 80 * 3.5 = 280. Rounding keeps the sprite
// on whole coordinates.
void SelectionRing::place(float x, float y, float z)
{
    engine::Sprite* sprite = getSprite();
    const engine::Vec2 spacing = mod_.getHexSpacing();
    sprite->setPosition(
        std::nearbyint(spacing.x * x), std::nearbyint(spacing.y * (y + z * mod_.getHeightProjection())));
}

void SelectionRing::update(float)
{
    engine::Sprite* sprite = getSprite();
    engine::Node* target = &overlayLayer_;
    if (sprite && sprite->isVisible()) {
        const auto* position = entity_ == kNoEntity
            ? nullptr
            : entities_.peek<components::PositionComponent>(static_cast<uint32_t>(entity_));
        if (position) {
            const bool onHex = world_ && world_->getHexAt(engine::Vec2(position->x, position->y));
            const bool offMap = offMapEntities_.isOffMap(static_cast<uint32_t>(entity_));
            if (onHex || offMap) {
                place(position->x, position->y, position->z);
                const auto* allegiance
                    = entities_.peek<components::AllegianceComponent>(static_cast<uint32_t>(entity_));
                // White stands for no allegiance, blue for the viewing player's side and red for
                // any other.
                if (!allegiance)
                    sprite->setColor(engine::Color3B(255, 255, 255));
                else if (viewingPlayer_ && allegiance->side == viewingPlayer_->getPlayer())
                    sprite->setColor(engine::Color3B(0, 0, 255));
                else
                    sprite->setColor(engine::Color3B(255, 0, 0));
                // A unit on a hex stays in the overlay even if it also counts as off-map; the
                // marker layer is for those on no hex.
                target = onHex ? &overlayLayer_ : &markerLayer_;
            } else {
                // From here on update skips the invisible sprite, until another show call makes it
                // visible.
                sprite->setVisible(false);
            }
        } else if (hex_ >= 0) {
            if (const staticmodel::Hex* hex = world_ ? world_->getHex(hex_) : nullptr) {
                const engine::Vec2 centre = hex->getPosition();
                place(centre.x, centre.y, hex->getHeight());
                sprite->setColor(engine::Color3B(255, 255, 255));
            }
        }
        // Spins about its anchor, flattened like the map: cos(tilt) is the spacing's ratio.
        const engine::Vec2 spacing = mod_.getHexSpacing();
        // Spacing of 100 by 80 gives 0.8, so a round ring is drawn four fifths as high as it is
        // wide; a zero width leaves it round.
        const float flatten = spacing.x != 0.0f ? spacing.y / spacing.x : 1.0f;
        const engine::Vec2 anchor = sprite->getAnchorPointInPoints();
        // The factors act from right to left: anchor to the origin, turn, flatten, move back.
        // Flattening after the turn keeps the ellipse level while the pattern runs round it; the
        // other order would swing the ellipse itself.
        const engine::Mat4 spin = engine::Mat4::createTranslation(anchor.x, anchor.y, 0.0f)
            * engine::Mat4::createScale(1.0f, flatten, 1.0f) * engine::Mat4::createRotationZ(pulse_.phase)
            * engine::Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f);
        sprite->setAdditionalTransform(spin);
    }
    // Whatever the visibility, the sprites live where the unit is drawn.
    if (ring_ && holder_ != target) {
        // The hidden sprite moves too, so that switching between small and large needs no change
        // of parent.
        for (engine::Sprite* s : { ring_.get(), largeRing_.get() })
            if (s) {
                // Holds a reference while the old parent gives up its own; passing false keeps the
                // sprite's actions and scheduled callbacks.
                engine::RefPtr<engine::Sprite> keep(s);
                s->removeFromParentAndCleanup(false);
                target->addChild(s);
            }
        holder_ = target;
    }
}

} // namespace gameui
