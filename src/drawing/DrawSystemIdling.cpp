// The draw system's idling: standing units now and then play their idle animation, and
// turrets look around at an angle the drawing keeps for itself, so the game's facings stay as saved.
#include "drawing/DrawSystem.h"

#include "art/FormationLayout.h"
#include "art/FrameAnimation.h"
#include "art/Frames.h"
#include "art/ModelActionAnimation.h"
#include "art/ModelResources.h"
#include "art/catalogue/ArtInfo.h"
#include "art/catalogue/Substitutions.h"
#include "behaviours/PathMoveAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CoverComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/RemnantComponent.h"
#include "components/SideComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "core/SettingsKeys.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "events/EventManager.h"
#include "gamerules/VisionInfo.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "orders/CameraControl.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "systems/MoveSystem.h"
#include "systems/RemnantSystem.h"
#include "t2d/utils/PresentationRandom.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace drawing
{

using engine::Vec2;

// A turret is recognised by its art: the first permanent child that has a facing and at least 24
// standing frames. The index is returned rather than the entity because callers also need the
// link's facing. A result of 0 or more implies that the unit has a ChildLinksComponent, which
// turretIdleStep relies on when it dereferences it unchecked.
int DrawSystem::turretLink(uint32_t entity) const
{
    const auto* links = entities_.get<components::ChildLinksComponent>(entity);
    if (!links)
        return -1;
    for (size_t i = 0; i < links->links.size(); ++i) {
        const components::ChildLink& link = links->links[i];
        if (!link.permanent || !entities_.get<components::FacingComponent>(link.entity))
            continue;
        const auto* model = entities_.get<components::ModelDrawComponent>(link.entity);
        if (!model || !model->model)
            continue;
        if (resourcesOf(*model)->getStandingFrameCount() >= 24)
            return static_cast<int>(i);
    }
    return -1;
}

void DrawSystem::idleStep()
{
    for (auto& [id, countdown] : idleCountdowns_) {
        // In symbol view these countdowns stand still and resume where they stopped.
        if (symbolView_
            && (entities_.get<components::SymbolDrawComponent>(id)
                || entities_.get<components::ParentLinkComponent>(id)))
            continue;
        if (--countdown > 0)
            continue;
        const auto* model = entities_.get<components::ModelDrawComponent>(id);
        const art::ModelActionAnimation* idle = actionOf(model, kIdle);
        const int frames = idle ? idle->getFrameCount() : 0;
        int spread = 1;
        if (const auto* parentLink = entities_.get<components::ParentLinkComponent>(id))
            if (const auto* parentLinks = entities_.get<components::ChildLinksComponent>(parentLink->parent))
                spread = static_cast<int>(parentLinks->links.size());
        // The wait grows with the number of links of the parent, so a large formation does not
        // fidget more often than a small one: 12 frames, a draw of 100 and 5 links give 512 steps.
        // It is reset before the checks below, so an idle they turn down waits a whole new
        // countdown.
        countdown = frames + randomIdleCountdown() * spread;
        if (actions_.count(id) || frames < 1) {
            // Looking around is the substitute for models without idle frames. A unit with idle
            // frames gets here only because an action is already playing, and is left alone; a
            // turret still on its way keeps its target.
            if (frames >= 1 || turretLink(id) < 0 || turretTargets_.count(id))
                continue;
            t2d::utils::PresentationRandom& random = t2d::utils::presentationRandom();
            float degrees = 0;
            // Remainders 0 and 1 leave the angle at zero, so two of the five outcomes send the
            // turret back to straight ahead.
            switch (random.next32() % 5) {
            case 2:
                degrees = static_cast<float>(random.next32() % 90) - 45.0f;
                break;
            case 3:
                degrees = static_cast<float>(random.next32() % 180) - 90.0f;
                break;
            case 4:
                degrees = static_cast<float>(random.next32() % 360);
                break;
            default:
                break;
            }
            const float radians = degrees * kPi / 180.0f;
            // Sine comes first because zero degrees means up, the unit's front: 0 gives (0, 1) and
            // 90 gives (1, 0), its right.
            turretTargets_[id] = Vec2(std::sin(radians), std::cos(radians));
            continue;
        }
        if (const auto* facing = entities_.get<components::FacingComponent>(id);
            facing && idle->getFacingCount() == 6) {
            // Units turned away from a hex facing do not idle.
            const Vec2 direction(facing->x, facing->y);
            const Vec2 hexFacing = staticmodel::vectorFromFacing(staticmodel::facingFromVector(direction));
            // The tolerance is 3.75 degrees, and it applies only to idle art with six facings.
            if (clampedAngle(direction, hexFacing) >= 0.06544984694978735f)
                continue;
        }
        // Without a camera or a position the unit counts as on screen.
        if (const auto* position = entities_.get<components::PositionComponent>(id);
            position && camera_ && !camera_->isOnScreen(Vec2(position->x, position->y)))
            continue;
        startAction(id, kIdle, 1, true);
    }
}

// The target in turretTargets_ is left alone, so a unit that still has one starts looking around
// again from the game's facing at the next turretIdleStep.
void DrawSystem::forgetDrawnTurret(uint32_t unit)
{
    const auto it = drawnTurrets_.find(unit);
    if (it == drawnTurrets_.end())
        return;
    // Redrawn as the game holds it.
    if (auto* model = entities_.get<components::ModelDrawComponent>(it->second.turret))
        model->modelChanged = true;
    drawnTurrets_.erase(it);
}

Vec2 DrawSystem::drawnFacing(uint32_t id, Vec2 own) const
{
    if (drawnTurrets_.empty())
        return own;
    const auto* parentLink = entities_.get<components::ParentLinkComponent>(id);
    if (!parentLink)
        return own;
    const auto it = drawnTurrets_.find(parentLink->parent);
    const auto* unitFacing = entities_.get<components::FacingComponent>(parentLink->parent);
    if (it == drawnTurrets_.end() || it->second.turret != id || !unitFacing)
        return own;
    // A link facing is in the unit's frame, where the unit faces up.
    const Vec2 link = it->second.facing;
    // Up is 90 degrees, hence the quarter turn taken off. With the unit facing (1, 0), a link
    // facing of (0, 1) gives 90 - 90 + 0 = 0 degrees, the unit's own direction, and (1, 0) gives
    // -90, its right.
    const float heading = std::atan2(link.y, link.x) - kPi / 2.0f + std::atan2(unitFacing->y, unitFacing->x);
    return Vec2(std::cos(heading), std::sin(heading));
}

// Turrets look around on screen only: the link's facing is saved and hashed, and
// only windowed games draw, so the drawing keeps its own angle and leaves the game's alone.
void DrawSystem::turretIdleStep(const components::TurnCounterComponent& turns, float dt)
{
    // Units are collected first because forgetDrawnTurret erases from the map this loop walks.
    // This pass must come before the targets, so that a turret the game has turned starts again
    // from its new link facing.
    std::vector<uint32_t> forgotten;
    for (const auto& [unit, drawn] : drawnTurrets_) {
        const int index = turretLink(unit);
        const components::ChildLink* link = index < 0
            ? nullptr
            : &entities_.get<components::ChildLinksComponent>(unit)->links[static_cast<size_t>(index)];
        // A unit that acts, or whose turret the game has turned, shows the game's turret.
        if (turns.activeEntities.count(unit) || !link || link->entity != drawn.turret
            || !(link->f == drawn.saved))
            forgotten.push_back(unit);
    }
    for (uint32_t unit : forgotten)
        forgetDrawnTurret(unit);

    std::vector<uint32_t> dropped;
    for (const auto& [id, target] : turretTargets_) {
        // A unit that acts stops looking around.
        if (turns.activeEntities.count(id)) {
            dropped.push_back(id);
            continue;
        }
        const int index = turretLink(id);
        if (index < 0)
            continue;
        const components::ChildLink& link
            = entities_.get<components::ChildLinksComponent>(id)->links[static_cast<size_t>(index)];
        // The first step copies the link's facing both as the start angle and as the saved value;
        // later steps get the existing entry back. The entry outlives its target, so the turret
        // stays where it last looked.
        DrawnTurret& drawn
            = drawnTurrets_.try_emplace(id, DrawnTurret { link.entity, link.f, link.f }).first->second;
        Vec2& facing = drawn.facing;
        const float angle = clampedAngle(facing, target);
        if (angle < kTurretReached) {
            dropped.push_back(id);
            continue;
        }
        const float step = kTurretIdleTurnRate * dt;
        // Snapping avoids swinging past the target: at 0.1 seconds the step is 3 degrees, so a
        // remaining 2 degrees are closed at once. The target is then dropped on the next call.
        if (angle <= step) {
            facing = target;
        } else {
            // The sign of the cross product picks the shorter way round: from (0, 1) to (1, 0) it
            // is -1, so the heading falls from 90 degrees towards 0. Exactly zero, as for an
            // opposite target, also turns clockwise.
            const float heading = std::atan2(facing.y, facing.x)
                + ((facing.x * target.y - facing.y * target.x) > 0.0f ? step : -step);
            facing = Vec2(std::cos(heading), std::sin(heading));
        }
        // Only the drawing's own angle has moved, so the turret's model must be marked for
        // redrawing by hand.
        if (auto* model = entities_.get<components::ModelDrawComponent>(link.entity))
            model->modelChanged = true;
    }
    // Finished targets are erased after the loop, since erasing the current entry inside it would
    // invalidate the iterator.
    for (uint32_t id : dropped)
        turretTargets_.erase(id);
}

} // namespace drawing
