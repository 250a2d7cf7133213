// The draw system's answers to the game's events: shots and their recoil, hits, morphs,
// spawns, walks about to start and doors; each starts or ends an animation, none touches the game.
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

// Only a morph that leaves the entity without a model component gives its model sprite back to the
// pool.
void DrawSystem::onMorph(uint32_t entity)
{
    if (!entities_.get<components::ModelDrawComponent>(entity))
        release(modelSprites_, entity);
}

// This only records the kick; applyRecoil turns the entry into offsets later, one step per call.
// The attacker's own recoil distance wins, and the hull is considered only when that distance is
// practically zero. A new shot overwrites a running entry, so the recoil starts again from its
// first step.
void DrawSystem::onFire(uint32_t attacker)
{
    const auto* facing = entities_.get<components::FacingComponent>(attacker);
    const auto* model = entities_.get<components::ModelDrawComponent>(attacker);
    if (!facing || !model || !model->model)
        return;
    const float distance = model->model->getModelSpec().getRecoilDistance();
    if (std::fabs(distance) > kEpsilon) {
        recoils_[attacker] = Recoil { Vec2(-facing->x, -facing->y), distance, 1 };
        return;
    }
    // A turret firing from a hull pushes the hull back along its own axis, more when it
    // points forward, and pulls it forward when it fires backwards.
    const auto* parentLink = entities_.get<components::ParentLinkComponent>(attacker);
    if (!parentLink)
        return;
    const auto* hullFacing = entities_.get<components::FacingComponent>(parentLink->parent);
    const auto* hull = entities_.get<components::ModelDrawComponent>(parentLink->parent);
    if (!hullFacing || !hull || !hull->model)
        return;
    const float hullDistance = hull->model->getModelSpec().getRecoilDistance();
    if (std::fabs(hullDistance) <= kEpsilon)
        return;
    // The weight is 1 up to 60 degrees between turret and hull, 0.5 up to 75, 0.25 up to 90, -0.25
    // up to 105, -0.5 up to 120 and -1 beyond. A hull distance of 8 gives 4 at 70 degrees and -4,
    // a forward push, at 110. The branches test the largest angle first, so their order matters.
    const float angle = clampedAngle(Vec2(facing->x, facing->y), Vec2(hullFacing->x, hullFacing->y));
    float weight = 1.0f;
    if (angle > 2.0943951023931953f)
        weight = -1.0f;
    else if (angle > 1.832595714594046f)
        weight = -0.5f;
    else if (angle > kPi / 2.0f)
        weight = -0.25f;
    else if (angle > 1.3089969389957472f)
        weight = 0.25f;
    else if (angle > 1.0471975511965976f)
        weight = 0.5f;
    const Recoil recoil { Vec2(-hullFacing->x, -hullFacing->y), hullDistance * weight, 1 };
    // Hull and turret get equal copies because each entity's recoil is looked up and advanced
    // under its own id; with a single entry one would slide against the other.
    recoils_[parentLink->parent] = recoil;
    recoils_[attacker] = recoil;
}

void DrawSystem::applyRecoil(uint32_t entity, Vec2& position)
{
    const auto it = recoils_.find(entity);
    if (it == recoils_.end())
        return;
    Recoil& recoil = it->second;
    const float count = static_cast<float>(recoil.count);
    // The count runs from 1 to 11, two steps out and then a linear return: a distance of 9 gives
    // 4.5, 9, 9, 8, 7 and so on down to 1. Steps count calls, not seconds, so an extra call per
    // frame would shorten the recoil.
    const float factor = recoil.count < 3 ? recoil.distance * count * 0.5f
                                          : (9.0f - (count - 3.0f)) * recoil.distance / 9.0f;
    position = position + recoil.direction * factor;
    // The test reads the count before the increment, so the eleventh call still shifts the
    // position and then removes the entry.
    if (recoil.count++ >= 11)
        recoils_.erase(it);
}

void DrawSystem::onPreFire(uint32_t attacker, const std::string& weapon, int speed)
{
    const staticmodel::CloseWeaponSpec* close = weapons_.getCloseWeaponSpec(weapon);
    const staticmodel::RangedWeaponSpec* ranged = weapons_.getRangedWeaponSpecQuiet(weapon);
    int action = 0;
    bool meleeFigures = false;
    // A close weapon takes precedence over a ranged one of the same name. A minefield counts as
    // neither, so it animates nothing unless a ranged spec exists too.
    if (close && !close->isMinefield()) {
        action = kMelee;
        meleeFigures = true;
    } else if (ranged) {
        action = kShoot;
    } else {
        return;
    }
    // An attacker with its own model answers for itself: even when its art lacks the action, the
    // children are not tried.
    if (const auto* model = entities_.get<components::ModelDrawComponent>(attacker)) {
        if (actionOf(model, action))
            startAction(attacker, action, speed, true);
        return;
    }
    const auto* links = entities_.get<components::ChildLinksComponent>(attacker);
    if (!links || !links->formationLayout)
        return;
    const auto& figures = links->formationLayout->figures;
    // Links and layout figures are matched by index, so both lists must keep the same order; the
    // loop ends with the shorter one.
    for (size_t i = 0; i < links->links.size() && i < figures.size(); ++i) {
        if (!(meleeFigures ? figures[i].closecombat : figures[i].rangedcombat))
            continue;
        const uint32_t child = links->links[i].entity;
        if (actionOf(entities_.get<components::ModelDrawComponent>(child), action))
            startAction(child, action, speed, true);
    }
}

void DrawSystem::onHit(uint32_t, uint32_t hit, int type)
{
    const auto* hitPoints = entities_.get<components::HitPointsComponent>(hit);
    if (!hitPoints || hitPoints->current <= 0 || type == 1)
        return;
    // A unit that still has a path keeps the animation it is showing instead of switching to the
    // hit in mid-move.
    if (const auto* tree = entities_.get<components::BehaviourTreeComponent>(hit);
        tree && behaviours::PathMoveAction::hasPath(tree))
        return;
    // The hit animation starts at the next update in which the model is redrawn.
    if (const auto* model = entities_.get<components::ModelDrawComponent>(hit)) {
        if (actionOf(model, kTakenHit))
            startAction(hit, kTakenHit, 1, false);
        return;
    }
    const auto* links = entities_.get<components::ChildLinksComponent>(hit);
    if (!links || !links->formationLayout)
        return;
    for (const components::ChildLink& link : links->links)
        if (actionOf(entities_.get<components::ModelDrawComponent>(link.entity), kTakenHit))
            startAction(link.entity, kTakenHit, 1, false);
}

void DrawSystem::onEntitySpawned(uint32_t entity)
{
    ensureShadow(entity);
    const auto* model = entities_.get<components::ModelDrawComponent>(entity);
    // try_emplace leaves a countdown that is already running as it is. Models that idle constantly
    // need no countdown.
    if (model && model->model && !model->model->getModelSpec().isConstantIdle() && actionOf(model, kIdle))
        idleCountdowns_.try_emplace(entity, randomIdleCountdown());
}

void DrawSystem::onEntityWillMove(uint32_t entity, uint32_t facings)
{
    preloadWalkFacings(entity, facings);
    if (const auto* links = entities_.get<components::ChildLinksComponent>(entity))
        for (const components::ChildLink& link : links->links)
            if (link.permanent && link.entity != kNoDrawEntity)
                preloadWalkFacings(link.entity, facings);
}

// getFacingAnimation is called for its loading alone and the results are dropped. Models with a
// facing count other than 6 or 12 preload nothing.
void DrawSystem::preloadWalkFacings(uint32_t entity, uint32_t facings)
{
    art::ModelActionAnimation* walk = actionOf(entities_.get<components::ModelDrawComponent>(entity), kWalk);
    if (!walk)
        return;
    const int count = walk->getFacingCount();
    // Adding 6 before the modulo lets the neighbour tests run past the ends: direction -1 reads
    // bit 5 and direction 6 reads bit 0.
    auto has = [facings](int direction) { return (facings >> ((direction + 6) % 6) & 1u) != 0; };
    for (int i = 0; i < 6; ++i) {
        if (!has(i))
            continue;
        if (count == 12) {
            // With 12 facings, hex direction i sits at 2 * i and the odd ones lie between. Mask 3
            // (directions 0 and 1) loads 0, 1 and 2; mask 33 (directions 0 and 5) loads 0, 10 and
            // 11.
            walk->getFacingAnimation(2 * i);
            // The in-between facings show only on turns between two directions of the move.
            if (has(i - 1))
                walk->getFacingAnimation(i == 0 ? 11 : 2 * i - 1);
            if (has(i + 1))
                walk->getFacingAnimation(2 * i + 1);
        } else if (count == 6) {
            walk->getFacingAnimation(i);
        }
    }
}

// The open flag is read from the entity's own links, but the door may belong to the model of a
// permanent child, of which the first with a door duration is animated. An entity without links
// counts as closed.
void DrawSystem::onDoorOpenClose(uint32_t entity)
{
    bool open = false;
    uint32_t animated = kNoDrawEntity;
    if (const auto* links = entities_.get<components::ChildLinksComponent>(entity)) {
        open = links->doorOpen;
        if (entities_.get<components::ModelDrawComponent>(entity)) {
            animated = entity;
        } else {
            for (const components::ChildLink& link : links->links) {
                const auto* model = entities_.get<components::ModelDrawComponent>(link.entity);
                if (link.permanent && model && model->model
                    && model->model->getModelSpec().getDoorOpenDuration() > kEpsilon) {
                    animated = link.entity;
                    break;
                }
            }
        }
    } else if (entities_.get<components::ModelDrawComponent>(entity)) {
        animated = entity;
    }
    if (animated == kNoDrawEntity)
        return;
    const auto* model = entities_.get<components::ModelDrawComponent>(animated);
    if (!model->model)
        return;
    float start = 0;
    // Closing starts at the beginning of the last frame: 2 seconds and 8 frames give 1.75. The
    // frame count is tested first because it is the divisor; without a door action the start stays
    // 0.
    if (!open)
        if (const art::ModelActionAnimation* door = actionOf(model, kDoorOpen);
            door && door->getFrameCount() > 0)
            start = door->getDuration() - door->getDuration() / static_cast<float>(door->getFrameCount());
    // The state is written directly because startAction takes no start time. It replaces whatever
    // animation the entity was playing.
    actions_[animated] = ActionState { kDoorOpen, start, 1 };
}

} // namespace drawing
