/*
 * Turns the fire requests queued by the behaviour trees into projectile entities. update first
 * counts down the shots held in delayed_, then takes the requests in order: muzzleSources finds
 * the starting points, a draft is cloned from the weapon's blueprint for every muzzle and source,
 * and a launch velocity is chosen, through solveBallisticLaunch for an arcing shot. The first
 * draft of a request enters the game at once and pays for ammunition; later ones may wait in
 * delayed_. Fire events close a request, and the queue is emptied at the end.
 */
#include "systems/RangedWeaponSystem.h"

#include "behaviours/Requests.h"
#include "components/AirSupportComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/FormationSlots.h"
#include "components/InventoryComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "systems/BehaviourTreeSystem.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace systems
{

namespace
{

using components::ComponentType;
using scripting::EventId;

// Radians, a little under 45 degrees; used when none of the tried speeds reaches the target.
constexpr float kFallbackElevation = 0.785f;
// Retries after the first attempt, so up to eleven speeds are tried. Ten raises by a quarter
// multiply the speed by about 9.3.
constexpr int kRetries = 10;
// Turns seconds of delay into calls of update, the unit in which a delayed shot counts down.
constexpr int32_t kStepsPerSecond = 6;

components::TurnCounterComponent* turnCounterOf(state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return static_cast<components::TurnCounterComponent*>(counters.begin()->second.get());
}

// The blueprint's components as the entity's own copies.
void cloneBlueprint(const components::Blueprint& blueprint, components::DraftEntity& out)
{
    // Slots the blueprint does not fill stay empty, so the code that builds a projectile must be
    // ready to add position, movement and projectile data itself. Cloning keeps changes to the
    // draft out of the blueprint, which further shots share.
    for (size_t i = 0; i < components::kComponentTypeCount; ++i)
        if (const components::Component* component = blueprint.getComponent(static_cast<ComponentType>(i)))
            out.slots[i] = component->clone();
}

// The cast is unchecked: it relies on a slot holding the type whose kType names it. An empty slot
// gives null.
template <class T> T* slot(components::DraftEntity& draft)
{
    return static_cast<T*>(draft[T::kType].get());
}

// Where the projectiles of one shot start: a figure of the unit's formation, or the unit.
struct Source {
    t2d::utils::Vec3 position;
    // Without a facing the muzzle offset cannot be turned into the world, and the shot starts at
    // position itself.
    bool hasFacing = false;
    t2d::utils::Vec2 facing;
    // True for a formation's figure, whose muzzles come from the one model found in the formation
    // instead of the unit's own.
    bool figure = false;
};

// The rules' figure of the entity when it counts as one figure.
const staticmodel::FigureRules* wholeFigure(const state::EntityManager& entities, uint32_t entity)
{
    const staticmodel::FigureRules* figure = entities.getFigure(entity);
    return figure && figure->isWhole() ? figure : nullptr;
}

// The unit's figures that shoot (with a position), each a source, and the one model
// drawn among them; else the unit itself. Empty when the unit has no position.
std::vector<Source> muzzleSources(const state::EntityManager& entities, uint32_t unit, uint32_t holder,
    const staticmodel::FigureRules*& figureModel)
{
    std::vector<Source> sources;
    figureModel = nullptr;
    const auto* links = entities.get<components::ChildLinksComponent>(unit);
    // A unit that holds its own weapon and counts as one figure shoots as that figure, even if it
    // has a formation of children.
    const bool drawnWhole = holder == unit && wholeFigure(entities, unit);
    if (links && links->formationLayout && !drawnWhole) {
        size_t modelled = 0;
        // Bounds the index by both counts: there may be fewer links than the layout has figures,
        // or further links that are not figures.
        const size_t count = std::min(links->links.size(), components::formationFigureCount(*links));
        for (size_t i = 0; i < count; ++i) {
            const uint32_t child = links->links[i].entity;
            const auto* at = entities.get<components::PositionComponent>(child);
            if (!components::formationFigureFiresRanged(*links, i) || !at)
                continue;
            Source source { { at->x, at->y, at->z }, false, {}, true };
            if (const auto* facing = entities.get<components::FacingComponent>(child)) {
                source.hasFacing = true;
                source.facing = { facing->x, facing->y };
            }
            sources.push_back(source);
            // A second modelled figure resets the result to null, and a third cannot bring it
            // back, since the count has moved past 1. With exactly one, its model serves for all
            // of the formation's sources.
            if (const staticmodel::FigureRules* model = wholeFigure(entities, child)) {
                // The figures' muzzles are known only when they have one figure among them.
                figureModel = ++modelled == 1 ? model : nullptr;
            }
        }
    }
    if (!sources.empty())
        return sources;
    // Reached without a formation or when none of its figures can shoot. update has checked the
    // unit's position beforehand, so it gets at least one source.
    const auto* position = entities.get<components::PositionComponent>(unit);
    if (!position)
        return sources;
    Source source { { position->x, position->y, position->z }, false, {}, false };
    if (const auto* facing = entities.get<components::FacingComponent>(unit)) {
        source.hasFacing = true;
        source.facing = { facing->x, facing->y };
    }
    sources.push_back(source);
    return sources;
}

} // namespace

// Solves a throw without drag at a target x away and y higher. With g = 10, x = 10, y = 0 and a
// squared speed of 125 the square root is 75, giving the tangents 2 and 0.5: steep takes the
// first, about 63 degrees, otherwise the second, about 27. x and g must be above 0, as both
// divide; update handles other cases itself. The caller must launch with the returned speed, which
// may be higher than v.
BallisticLaunch solveBallisticLaunch(float x, float y, float v, float g, bool steep)
{
    BallisticLaunch launch;
    launch.speed = v;
    for (int attempt = 0; attempt <= kRetries; ++attempt) {
        const float v2 = launch.speed * launch.speed;
        // Negative when the speed is too low for any angle. With v = 8, g = 10, x = 10 and y = 0
        // it is 4096 - 10000; one raise makes the speed 10, the value 0 and the elevation 45
        // degrees.
        const float root = v2 * v2 - g * (g * x * x + 2.0f * y * v2);
        if (root >= 0) {
            const float tangent = (v2 + (steep ? 1.0f : -1.0f) * std::sqrt(root)) / (g * x);
            launch.elevation = t2d::utils::detAtan(tangent);
            return launch;
        }
        if (attempt < kRetries)
            launch.speed *= 1.25f;
    }
    // A launch is still returned, at the last speed tried and the fallback angle; the flag is what
    // tells it apart from a solution.
    launch.outOfReach = true;
    launch.elevation = kFallbackElevation;
    return launch;
}

RangedWeaponSystem::RangedWeaponSystem(state::EntityManager& entities,
    components::BlueprintManager& blueprints, const staticmodel::Mod& mod,
    BehaviourTreeSystem& behaviourTrees, scripting::EventManager& events)
    : entities_(entities)
    , blueprints_(blueprints)
    , mod_(mod)
    , behaviourTrees_(behaviourTrees)
    , events_(events)
{
}

void RangedWeaponSystem::unloaded()
{
    // Shots still waiting belong to the scenario that is ending; kept, they would launch into the
    // next one.
    world_ = nullptr;
    delayed_.clear();
}

void RangedWeaponSystem::fireDelayedShots()
{
    // Runs backwards so that erasing entry i moves only entries already visited. Of two shots due
    // on the same call, the later one in the list therefore launches first.
    for (size_t i = delayed_.size(); i-- > 0;) {
        DelayedShot& shot = delayed_[i];
        // Counts down before testing, so a countdown of 6 launches on the sixth call. update runs
        // this ahead of new requests, so a shot added in one update is first counted in the next.
        if (--shot.countdown > 0)
            continue;
        // The draft was aimed when the request was handled; position and velocity are not worked
        // out again. Without a free id the shot is dropped, with no Fire event.
        const uint32_t id = entities_.allocateEntityId(true);
        if (id != state::kNoEntity) {
            entities_.addComponents(shot.components, id);
            events_.raise(scripting::EventArgsUUUS(
                EventId::Fire, shot.holder, shot.target, static_cast<unsigned>(shot.muzzle), shot.weapon));
        }
        delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void RangedWeaponSystem::update(bool, float)
{
    if (!world_)
        return;
    fireDelayedShots();
    auto& queue = behaviourTrees_.getRangedFireQueue();
    // With a scale of 2 a gravity of 9.8 becomes 4.9, and projectile speeds are halved as well, so
    // the launch is worked out in the world's units. A scale of 0 or less is replaced by 1 to keep
    // the division valid.
    const float scale = mod_.getPhysicsGroundScale() > 0 ? mod_.getPhysicsGroundScale() : 1.0f;
    const float gravity = mod_.getAccelerationDueToGravity() / scale;
    for (const behaviours::RangedFireRequest& request : queue.entries()) {
        // Either the hex or the target's position is enough to aim at. A request skipped here is
        // lost, as the queue is cleared at the end.
        const staticmodel::Hex* targetHex = world_->getHex(request.targetHex);
        const auto* targetPosition = entities_.get<components::PositionComponent>(request.target);
        if ((!targetHex && !targetPosition) || !request.weapon)
            continue;
        // Two ids matter in a request: firer holds the weapon, while entity is the unit whose
        // position, ammunition and formation count. They may be the same.
        auto* weapons = entities_.get<components::RangedWeaponComponent>(request.firer);
        if (!weapons) {
            logger_log(3, "RangedWeaponSystem: No ranged weapon component on %u", request.entity);
            continue;
        }
        const auto* firerPosition = entities_.get<components::PositionComponent>(request.entity);
        if (!firerPosition)
            continue;
        const staticmodel::RangedWeaponSpec& spec = *request.weapon;
        const components::Blueprint* blueprint = blueprints_.get(spec.getProjectile(), true);
        if (!blueprint) {
            // The shot cannot be made: the weapon counts as fired, or the unit would be
            // offered the same shot for ever, and the other shots of the step still fly.
            logger_log(3, "RangedWeaponSystem: No blueprint '%s'", spec.getProjectile().c_str());
            if (request.weaponIndex < weapons->links.size())
                weapons->links[request.weaponIndex].fired = true;
            continue;
        }
        const staticmodel::FigureRules* holderModel = wholeFigure(entities_, request.firer);
        const staticmodel::FigureRules* figureModel = nullptr;
        const std::vector<Source> sources
            = muzzleSources(entities_, request.entity, request.firer, figureModel);
        // Copied, so the loop does not depend on the weapon's links while events are raised in it.
        // An index outside the links gives shots from muzzle 0.
        const std::vector<int32_t> muzzles = request.weaponIndex < weapons->links.size()
            ? weapons->links[request.weaponIndex].m
            : std::vector<int32_t> { 0 };

        // Marks the projectile that carries the attack, the ammunition and the turn counter entry.
        // Two muzzles and three sources make six projectiles, but one of those.
        bool first = true;
        bool anyDelayed = false;
        int32_t immediateMuzzle = -1;
        int32_t delayCount = 0;
        for (int32_t muzzle : muzzles)
            for (const Source& source : sources) {
                // A unit fires from its own figure's muzzles, else (without one) from
                // its weapon's; the figures of a formation from theirs. The rules'
                // figures say where, never the drawing.
                const staticmodel::FigureRules* model = holderModel;
                if (!model)
                    model = source.figure ? figureModel : wholeFigure(entities_, request.entity);
                // Staggering needs a facing and a model that asks for it; otherwise the projectile
                // leaves in this update.
                const bool multi = source.hasFacing && model && model->getDelayMultiMuzzleFirings();
                components::DraftEntity draft;
                cloneBlueprint(*blueprint, draft);
                t2d::utils::Vec3 from = source.position;
                if (source.hasFacing && model && muzzle >= 0
                    && static_cast<size_t>(muzzle) < model->getMuzzleCount()) {
                    // Offsets are laid out for a figure facing along +y, hence the quarter turn
                    // taken off. Facing +x gives a turn of -90 degrees, so c = 0 and s = -1, and
                    // an offset of (0, 2) becomes (2, 0). Height is added unturned.
                    const t2d::utils::Vec3& offset = model->getMuzzle(static_cast<size_t>(muzzle));
                    const float turn = t2d::utils::detAtan2(source.facing.y, source.facing.x)
                        - std::numbers::pi_v<float> / 2;
                    const float c = t2d::utils::detCos(turn);
                    const float s = t2d::utils::detSin(turn);
                    from.x += offset.x * c - offset.y * s;
                    from.y += offset.x * s + offset.y * c;
                    from.z += offset.z;
                }
                // The hex comes first even if the target has a position, so the shot is aimed at
                // the hex's own position and height.
                const t2d::utils::Vec3 to = targetHex
                    ? t2d::utils::Vec3 { targetHex->getPosition(), targetHex->getHeight() }
                    : t2d::utils::Vec3 { targetPosition->x, targetPosition->y, targetPosition->z };
                auto* position = slot<components::PositionComponent>(draft);
                if (!position) {
                    draft[ComponentType::Position] = std::make_unique<components::PositionComponent>();
                    position = slot<components::PositionComponent>(draft);
                }
                position->x = from.x;
                position->y = from.y;
                position->z = from.z;
                auto* move = slot<components::MoveComponent>(draft);
                if (!move) {
                    draft[ComponentType::Move] = std::make_unique<components::MoveComponent>(scale);
                    move = slot<components::MoveComponent>(draft);
                }
                // The default for a falling shot; the guided and overwatch cases below clear it
                // again.
                move->acceleration = { 0, 0, -gravity };
                const t2d::utils::Vec2 flat { to.x - from.x, to.y - from.y };
                const float distance = flat.length();
                const t2d::utils::Vec2 d = distance > 0
                    ? t2d::utils::Vec2 { flat.x / distance, flat.y / distance }
                    : t2d::utils::Vec2 {};
                const float speed = spec.getProjectileSpeed() / scale;
                if (spec.isAirBomb()) {
                    // A bomb is not aimed: it keeps the unit's motion and falls from there.
                    // Without movement data it starts at rest.
                    const auto* own = entities_.get<components::MoveComponent>(request.entity);
                    move->velocity = own ? own->velocity : t2d::utils::Vec3 {};
                } else if (spec.isGuided()) {
                    // Launched level and without gravity, whatever the height of the target;
                    // ProjectileSystem lands it by its heading.
                    move->velocity = { d.x * speed, d.y * speed, 0 };
                    move->acceleration.z = 0;
                } else if (!(distance > 0) || !(gravity > 0)) {
                    // Nothing to arc over (a target at the muzzle, or no gravity):
                    // straight at the target, never a division by zero.
                    const t2d::utils::Vec3 line = to - from;
                    // Scales the line to the weapon's speed: (0, 0, -4) at speed 8 becomes (0, 0,
                    // -8). A target exactly at the muzzle leaves no direction, so the velocity is
                    // zero.
                    const float length = line.length();
                    move->velocity = length > 0 ? line * (speed / length) : t2d::utils::Vec3 {};
                } else {
                    const BallisticLaunch launch
                        = solveBallisticLaunch(distance, to.z - from.z, speed, gravity, spec.isHighAngle());
                    // Logged in metres by multiplying the scale back in; the shot is fired all the
                    // same, with the fallback launch.
                    if (launch.outOfReach)
                        logger_log(3,
                            "Tried to fire the weapon '%s' at a target %fm away and %fm up, which is beyond "
                            "its "
                            "range.",
                            spec.getDisplayName().c_str(), static_cast<double>(distance * scale),
                            static_cast<double>((to.z - from.z) * scale));
                    // Uses launch.speed, not speed, since the solver may have raised it and the
                    // angle fits that value.
                    const float c = t2d::utils::detCos(launch.elevation);
                    move->velocity = { c * launch.speed * d.x, c * launch.speed * d.y,
                        t2d::utils::detSin(launch.elevation) * launch.speed };
                }
                // Must follow the launch cases, as it overrides them: the projectile starts at
                // rest on the aim point instead of flying there.
                if (request.overwatch) {
                    position->x = to.x;
                    position->y = to.y;
                    position->z = to.z;
                    move->velocity = {};
                    move->acceleration = {};
                }
                auto* projectile = slot<components::ProjectileComponent>(draft);
                if (!projectile) {
                    draft[ComponentType::Projectile] = std::make_unique<components::ProjectileComponent>();
                    projectile = slot<components::ProjectileComponent>(draft);
                }
                projectile->attacker = request.entity;
                projectile->ia = request.firer;
                projectile->target = request.target;
                projectile->targetHex = request.targetHex;
                // Only the address is kept, so the weapon's spec must outlive the flight.
                projectile->weaponSpec = &spec;
                projectile->weaponIndex = static_cast<int32_t>(request.weaponIndex);
                // Smoke lands as smoke whether or not the weapon counts its rounds.
                projectile->alternateAmmo = request.smoke != 0;
                projectile->s = !first;

                uint32_t created = state::kNoEntity;
                if (multi && !first) {
                    // Runs across the muzzles and sources of the request: the first delayed
                    // projectile waits 6 updates, the next 12.
                    ++delayCount;
                    delayed_.push_back({ kStepsPerSecond * delayCount, std::move(draft), request.firer,
                        request.target, muzzle, spec.getName() });
                    anyDelayed = true;
                } else {
                    created = entities_.allocateEntityId(true);
                    if (created != state::kNoEntity)
                        entities_.addComponents(draft, created);
                    // Remembered so that the holder's Fire events below are limited to this
                    // muzzle; fireDelayedShots raises those of the waiting shots as they launch.
                    if (immediateMuzzle < 0)
                        immediateMuzzle = muzzle;
                }
                if (first) {
                    // Handed to entitiesToDeactivate when ProjectileSystem lands it, so the shot
                    // counts as active until then.
                    if (created != state::kNoEntity)
                        if (components::TurnCounterComponent* counter = turnCounterOf(entities_))
                            counter->activeEntities.insert(created);
                    const std::string& shared = spec.getSharedAmmo();
                    if (spec.getMaxAmmoLevel() > 0 || !shared.empty()) {
                        // Shared ammunition is counted under its common name, and smoke
                        // separately: smoke for a shared name of shells is looked up as shells__s.
                        const std::string key
                            = (shared.empty() ? spec.getName() : shared) + (request.smoke ? "__s" : "");
                        // A negative count is unlimited; none or 0 fires without ammunition.
                        auto* inventory = entities_.get<components::InventoryComponent>(request.entity);
                        int32_t* count = nullptr;
                        if (inventory)
                            if (auto found = inventory->ammunition.find(key);
                                found != inventory->ammunition.end())
                                count = &found->second;
                        // Decided before the count goes down: with 1 left this shot still has its
                        // round, though the count then becomes 0.
                        if (auto* fired = entities_.get<components::ProjectileComponent>(created))
                            fired->noAmmo = !count || *count == 0;
                        if (count && *count > 0) {
                            // The event carries the count before the shot. From 3 to 2 it is
                            // AmmoLevelChange with 3, from 1 to 0 AmmoStatusChange with 1.
                            const int32_t before = (*count)--;
                            events_.raise(scripting::EventArgsUUS(
                                *count > 0 ? EventId::AmmoLevelChange : EventId::AmmoStatusChange,
                                request.entity, static_cast<unsigned>(before), key));
                        }
                    }
                    // The munition is hidden, not destroyed: ProjectileSystem makes no attack for
                    // a missing attacker, and resolveAttack removes it after the strike.
                    if (spec.isLoiteringMunition()) {
                        for (ComponentType type :
                            { ComponentType::ModelDraw, ComponentType::SymbolDraw, ComponentType::StaticDraw,
                                ComponentType::Selectable, ComponentType::SightBlock })
                            entities_.removeComponent(request.entity, type);
                        events_.raise(scripting::EventArgsU(EventId::EntityHidden, request.entity));
                    }
                }
                // Fetched again, because listeners to the events above may have changed the
                // components since weapons was read.
                if (auto* holder = entities_.get<components::RangedWeaponComponent>(request.firer);
                    holder && request.weaponIndex < holder->links.size())
                    holder->links[request.weaponIndex].fired = true;
                first = false;
            }

        // The Fire events drive the muzzle flashes and the sounds, and the replay
        // records them; who fires is the rules' figure's say, never the drawing's.
        auto fired = [&](uint32_t emitter, int32_t muzzle) {
            events_.raise(scripting::EventArgsUUUS(
                EventId::Fire, emitter, request.target, static_cast<unsigned>(muzzle), spec.getName()));
            if (auto* buffs = entities_.get<components::BuffComponent>(request.entity))
                buffs->removeBuff(
                    static_cast<int32_t>(components::BuffType::Cautious), request.entity, events_);
        };
        // All links with the same weapon spec report their muzzles, not just the requested one.
        // Once a shot is delayed, that narrows to the muzzle that fired now.
        if (holderModel) {
            if (const auto* holder = entities_.get<components::RangedWeaponComponent>(request.firer))
                for (const components::RangedWeaponLink& link : holder->links)
                    if (link.weaponSpec == &spec)
                        for (int32_t muzzle : link.m)
                            if (!anyDelayed || muzzle == immediateMuzzle)
                                fired(request.firer, muzzle);
        } else if (const auto* links = entities_.get<components::ChildLinksComponent>(request.entity);
                   links && links->formationLayout) {
            // Each figure that shoots flashes; copied, as a listener may change the links.
            std::vector<uint32_t> figures;
            const size_t count = std::min(links->links.size(), components::formationFigureCount(*links));
            for (size_t i = 0; i < count; ++i)
                if (components::formationFigureFiresRanged(*links, i))
                    figures.push_back(links->links[i].entity);
            // A formation reports once for each shooting figure, with muzzle 0, however many
            // muzzles the weapon lists.
            for (uint32_t figure : figures)
                fired(figure, 0);
        }
        // Set once a request has been carried through; requests skipped above leave it as it was.
        if (auto* support = entities_.get<components::AirSupportComponent>(request.entity))
            support->hasAttacked = true;
    }
    queue.clear();
}

} // namespace systems
