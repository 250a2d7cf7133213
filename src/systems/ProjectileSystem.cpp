/*
 * Lands projectiles and turns a landing into an attack, a spawned object or nothing. update runs
 * step, which goes over a copy of the projectile list and hands an arrival to resolveAttack when
 * the target entity has a position, or to attackHex when there is just a hex. attackHex spawns
 * what a blueprint gives or falls back to attackUnitInHex, which leads back to resolveAttack. The
 * gamerules classes work out the damage, and the removal of destroyed units follows here. world_
 * is set between scenarioLoaded and unloaded, and nothing lands without it.
 */
#include "systems/ProjectileSystem.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/Blueprint.h"
#include "components/BridgeComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/EntityDestruction.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/LineOfSightTrace.h"
#include "gamerules/ModernCombat.h"
#include "gamerules/NapoleonicCombat.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/SpaceCombat.h"
#include "gamerules/Spawner.h"
#include "gamerules/TankCombat.h"
#include "gamerules/tables/Die.h"
#include "logic/PositionInfo.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "systems/ReplaySystem.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace systems
{

namespace
{

using components::ComponentType;
using scripting::EventId;

// 81 degrees: a target further off the heading than this is behind the projectile.
constexpr float kAheadAngle = 1.4137166566647041f;

// Takes the first turn counter found; callers must handle null, which stands for a game without
// one.
components::TurnCounterComponent* findTurnCounter(state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return static_cast<components::TurnCounterComponent*>(counters.begin()->second.get());
}

} // namespace

// Keeps references, so whatever is passed in by reference must outlive the system. No world is
// known yet: step does nothing until scenarioLoaded has run.
ProjectileSystem::ProjectileSystem(state::EntityManager& entities, scripting::EventManager& events,
    const staticmodel::Mod& mod, logic::CombatInfo& combat, logic::PositionInfo& positions,
    logic::EntityInfo& entityInfo, state::Spawner& spawner, const core::PlayerManager& players,
    ReplaySystem& replay, gamerules::Die& die, components::BlueprintManager& blueprints,
    ModelVariant modelVariant, replay::GameLogWriter& gameLog)
    : entities_(entities)
    , events_(events)
    , mod_(mod)
    , combat_(combat)
    , positions_(positions)
    , entityInfo_(entityInfo)
    , spawner_(spawner)
    , players_(players)
    , replay_(replay)
    , die_(die)
    , blueprints_(blueprints)
    , modelVariant_(std::move(modelVariant))
    , gameLog_(gameLog)
{
}

void ProjectileSystem::update(bool moreStepsFollow, float dt)
{
    step(dt);
    // Drawn after this step's landings: only what is still in flight.
    if (view_)
        view_->update(moreStepsFollow, dt);
}

// The system keeps no record of its own about single entities, so clearing, removal and morphing
// need nothing beyond passing the call on to the view.
void ProjectileSystem::entitiesCleared()
{
    if (view_)
        view_->entitiesCleared();
}

void ProjectileSystem::entityWillBeRemoved(uint32_t id, state::RemovalReason reason)
{
    if (view_)
        view_->entityWillBeRemoved(id, reason);
}

void ProjectileSystem::entityRemoved(uint32_t id)
{
    if (view_)
        view_->entityRemoved(id);
}

void ProjectileSystem::scenarioLoaded(const staticmodel::World& world)
{
    world_ = &world;
    if (view_)
        view_->scenarioLoaded(world);
}

void ProjectileSystem::stateOnlyLoaded()
{
    if (view_)
        view_->stateOnlyLoaded();
}

void ProjectileSystem::unloaded()
{
    // With the pointer cleared, a later update skips step instead of reading a world that is gone.
    world_ = nullptr;
    if (view_)
        view_->unloaded();
}

void ProjectileSystem::collectSpriteSheets(std::set<std::string>& sheets)
{
    if (view_)
        view_->collectSpriteSheets(sheets);
}

void ProjectileSystem::entityMorphed(uint32_t id)
{
    if (view_)
        view_->entityMorphed(id);
}

void ProjectileSystem::step(float dt)
{
    if (!world_)
        return;
    // Copied first: resolving one projectile may remove others.
    std::vector<std::pair<uint32_t, components::ProjectileComponent>> projectiles;
    // The copies hold what was set at launch; position and movement are looked up afresh in the
    // loop, since they must be current and are written back.
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Projectile))
        projectiles.emplace_back(id, static_cast<const components::ProjectileComponent&>(*component));
    for (const auto& [id, projectile] : projectiles) {
        // Missing when an earlier landing in this loop removed the projectile, so a stale copy is
        // skipped here.
        auto* position = entities_.get<components::PositionComponent>(id);
        auto* move = entities_.get<components::MoveComponent>(id);
        if (!position || !move)
            continue;
        const staticmodel::Hex* hex = world_->getHex(projectile.targetHex);
        // A target that can move is followed to where it stands now; the hex serves when the
        // entity has no position. With neither there is nowhere to land, and the projectile is
        // dropped without an attack.
        const auto* targetPosition = entities_.get<components::PositionComponent>(projectile.target);
        t2d::utils::Vec3 point;
        if (targetPosition)
            point = { targetPosition->x, targetPosition->y, targetPosition->z };
        else if (hex)
            point = { hex->getPosition(), hex->getHeight() };
        else {
            entities_.destroyEntity(id, state::RemovalReason::RuleRemoved);
            continue;
        }
        // Looks one step ahead, so a projectile lands before it would fly past. At x = 0 with
        // velocity 10 and dt 0.1 it would be at 1: a target at 0.5 is then behind it and counts as
        // reached, one at 5 is still ahead at angle 0. Height plays no part in this test.
        const t2d::utils::Vec2 next { position->x + move->velocity.x * dt,
            position->y + move->velocity.y * dt };
        const t2d::utils::Vec2 heading = staticmodel::normalised({ move->velocity.x, move->velocity.y });
        const t2d::utils::Vec2 toTarget = staticmodel::normalised({ point.x - next.x, point.y - next.y });
        // The angle is what lands a guided shot, launched level and without gravity; an arcing one
        // can also land through the height test below.
        bool ahead = staticmodel::angleBetween(heading, toTarget) < kAheadAngle;
        // A shot at a hex lands when it comes down to the hex's height. Judged
        // only while it falls: one fired from the ground starts at that height,
        // and one fired uphill climbs through it before it gets there.
        if (hex && move->velocity.z < 0 && !(position->z > hex->getHeight()))
            ahead = false;
        if (ahead)
            continue;

        // Set by RangedWeaponSystem on the projectiles of a request after the first. They end here
        // without an attack, so a salvo of six still resolves once, and without touching the turn
        // counter, where they were not entered.
        if (projectile.s) {
            entities_.destroyEntity(id, state::RemovalReason::RuleRemoved);
            continue;
        }
        // Whatever looks at the projectile during the attack finds it at rest on the landing
        // point, not up to a step short of it.
        position->x = point.x;
        position->y = point.y;
        position->z = point.z;
        move->velocity = {};
        move->acceleration = {};
        // The shot of a missing attacker still lands but makes no attack, since rules, allegiance
        // and events all work from the attacker's id. For an air bomb this passes without a log
        // entry.
        const bool attackerExists = entities_.exists(projectile.attacker);
        if (!projectile.weaponSpec) {
            logger_log(3, "Projectile %u lacks a weapon", id);
        } else if (attackerExists) {
            // Having neither was dealt with above, so this holds exactly when the target has a
            // position.
            if (targetPosition || !hex) {
                // Gathered before the first strike, because unitsInBeam asks for the target's hex
                // and the strike may remove the target.
                const std::vector<uint32_t> beam = projectile.weaponSpec->isHeavyBeam()
                    ? unitsInBeam(projectile, projectile.target)
                    : std::vector<uint32_t> {};
                resolveAttack(projectile, projectile.target, point);
                for (uint32_t struck : beam) {
                    // An earlier strike may have destroyed it.
                    const auto* at = entities_.get<components::PositionComponent>(struck);
                    // The attacker is checked again before a further strike, as resolveAttack
                    // removes a loitering munition once it has struck.
                    if (at && entities_.exists(projectile.attacker))
                        resolveAttack(projectile, struck, { at->x, at->y, at->z });
                }
            } else {
                attackHex(projectile, *hex, heading, point);
            }
        } else if (!projectile.weaponSpec->isAirBomb()) {
            logger_log(3, "Attacker %u (which fired projectile %u) does not exist.", projectile.attacker, id);
        }
        // The firing action ends with the projectile, not with its removal.
        if (components::TurnCounterComponent* counter = findTurnCounter(entities_))
            counter->entitiesToDeactivate.insert(id);
        if (entities_.exists(id))
            entities_.destroyEntity(id, state::RemovalReason::RuleRemoved);
    }
}

void ProjectileSystem::resolveAttack(
    const components::ProjectileComponent& projectile, uint32_t target, const t2d::utils::Vec3& point)
{
    // A target without hit points ends the attack here, with no event and no log entry.
    auto* hitPoints = entities_.get<components::HitPointsComponent>(target);
    if (!hitPoints || !projectile.weaponSpec || !world_)
        return;
    const staticmodel::RangedWeaponSpec& weapon = *projectile.weaponSpec;
    // Taken before the rules run, as the Hit event reports the difference they make.
    const int32_t before = hitPoints->current;
    int32_t flank = 0;
    bool unobserved = false;
    bool missed = false;
    bool destroyed = false;
    // Units a blast struck besides the target; the rules raised their Hit events.
    std::vector<uint32_t> struck;
    // The target and the mod pick the rules, not the weapon. Where a rule set does not report
    // flank, unobserved or missed, the defaults stand: tank and Napoleonic combat are not given
    // missed, so their attacks end in a Hit event even when no hit point was lost.
    switch (gamerules::chooseRangedRules(entities_, mod_, target)) {
    case gamerules::RangedRules::Tank:
        destroyed = gamerules::TankCombat::resolve(projectile.attacker, target, weapon, mod_, *world_,
            entities_, mod_.getTankModifiers(), combat_, positions_, flank, unobserved, die_);
        break;
    case gamerules::RangedRules::Napoleonic:
        destroyed = gamerules::NapoleonicCombat::resolve(projectile.attacker, target, weapon, *world_,
            entities_, combat_, positions_, unobserved, mod_, events_, die_);
        break;
    case gamerules::RangedRules::Space:
        destroyed = gamerules::SpaceCombat::resolve(projectile.attacker, projectile.ia, target,
            projectile.weaponIndex, *world_, entities_, point, combat_, positions_, flank, unobserved, missed,
            events_, false, struck, players_, mod_, die_);
        break;
    case gamerules::RangedRules::FireTeam: {
        const gamerules::ModernRules rules { *world_, entities_, combat_, positions_, mod_, entityInfo_,
            &replay_ };
        const gamerules::ModernDice dice { events_, die_, &gameLog_, &replay_ };
        // This rule set returns its findings in one outcome, unpacked into the shared variables so
        // that the event code below serves all four rule sets.
        gamerules::ModernOutcome outcome;
        destroyed = gamerules::ModernCombat::resolve(projectile.attacker, projectile.ia, target,
            projectile.weaponIndex, rules, dice, point, 0, projectile.noAmmo, struck, outcome);
        flank = static_cast<int32_t>(outcome.sector);
        unobserved = outcome.notVisible;
        missed = outcome.missed;
        break;
    }
    case gamerules::RangedRules::None:
        logger_log(3, "No applicable combat system.");
        return;
    }
    if (missed) {
        events_.raise(scripting::EventArgsUUUS(
            EventId::Miss, projectile.attacker, target, unobserved ? 1u : 0u, weapon.getName()));
    } else {
        // Looked up again, since hitPoints would dangle if the rules removed the component; a
        // missing one counts as 0. From 5 down to 3 the event carries -2, from 5 to gone -5.
        const auto* left = entities_.get<components::HitPointsComponent>(target);
        const int32_t after = left ? left->current : 0;
        events_.raise(scripting::EventArgsHit(EventId::Hit, projectile.attacker, target, weapon.getName(), 0,
            static_cast<unsigned>(flank), unobserved ? 1u : 0u, point.x, point.y, point.z, 1,
            after - before));
    }
    // Comes after the Hit event, so listeners are told before the target and its children are
    // removed here.
    if (destroyed)
        state::destroyEntityWithChildren(target, projectile.attacker, entities_, events_, true);
    else if (auto* draw = entities_.get<components::ModelDrawComponent>(target))
        draw->modelChanged = true;
    // The rules hand back ids without saying who died, so the remaining hit points decide: 0 or
    // less is destroyed. A victim may already be gone, for example as a child of the target
    // removed just above.
    for (uint32_t victim : struck) {
        const auto* points = entities_.get<components::HitPointsComponent>(victim);
        if (!points)
            continue;
        if (points->current < 1)
            state::destroyEntityWithChildren(victim, projectile.attacker, entities_, events_, true);
        else if (auto* draw = entities_.get<components::ModelDrawComponent>(victim))
            draw->modelChanged = true;
    }
    // The attacker is the munition itself and is used up by the strike. It goes last, because the
    // events and removals above still name it as the attacker.
    if (weapon.isLoiteringMunition() && entities_.exists(projectile.attacker)) {
        entities_.destroyEntity(projectile.attacker, state::RemovalReason::RuleRemoved);
        events_.raise(scripting::EventArgsU(EventId::EntityRemoved, projectile.attacker));
    }
}

std::vector<uint32_t> ProjectileSystem::unitsInBeam(
    const components::ProjectileComponent& projectile, uint32_t target)
{
    // Both ends must stand on a hex; otherwise the beam adds nobody to the target, which the
    // caller strikes itself.
    const staticmodel::Hex* from = positions_.getHex(projectile.attacker);
    const staticmodel::Hex* to = positions_.getHex(target);
    std::vector<uint32_t> inBeam;
    if (!from || !to || !world_)
        return inBeam;
    gamerules::LineOfSightTrace trace(*world_);
    // Called for the path it records in trace; its verdict on the view is ignored. Elevations are
    // raised to 0 first, since a cast of -1 to unsigned would give 4294967295.
    gamerules::hasLineOfSight(from->getIndex(), static_cast<uint32_t>(std::max(0, from->getElevation())),
        to->getIndex(), static_cast<uint32_t>(std::max(0, to->getElevation())), trace);
    std::vector<uint32_t> inHex;
    for (int32_t index : trace.getHexes()) {
        if (index < 0)
            continue;
        inHex.clear();
        positions_.getEntitiesInHexIndex(
            index, components::componentMask(ComponentType::HitPoints, ComponentType::SpaceDefence), inHex);
        for (uint32_t entity : inHex) {
            // Entities with a parent are left out, so the members of a unit are not struck in
            // addition to the unit.
            const auto* parent = entities_.get<components::ParentLinkComponent>(entity);
            if (entity != projectile.attacker && entity != target
                && (!parent || parent->parent == state::kNoEntity))
                inBeam.push_back(entity);
        }
    }
    // unique drops equal neighbours, so it needs the sort: 7, 3, 7 becomes 3, 7, and a unit met
    // twice is struck once. The ascending order also fixes which unit takes which die rolls.
    std::sort(inBeam.begin(), inBeam.end());
    inBeam.erase(std::unique(inBeam.begin(), inBeam.end()), inBeam.end());
    return inBeam;
}

void ProjectileSystem::attackHex(const components::ProjectileComponent& projectile,
    const staticmodel::Hex& hex, t2d::utils::Vec2 direction, const t2d::utils::Vec3& point)
{
    // Needs a projectile with a weapon and a loaded world; step has checked both.
    const staticmodel::RangedWeaponSpec& weapon = *projectile.weaponSpec;
    // Smoke uses one blueprint for all weapons; otherwise the weapon's name is looked up among the
    // weapon spawns. Finding none means that nothing is laid, and the shot becomes an attack on
    // whoever stands there.
    const components::Blueprint* blueprint = projectile.alternateAmmo
        ? blueprints_.get("remnant-smoke", false)
        : blueprints_.getInDirectory(weapon.getName(), false, components::BlueprintManager::kWeaponSpawnOnly);
    if (!blueprint) {
        attackUnitInHex(projectile, hex, point);
        return;
    }
    const auto* allegiance = entities_.get<components::AllegianceComponent>(projectile.attacker);
    if (!allegiance) {
        logger_log(3, "Missing attacker allegiance");
        return;
    }
    const uint32_t side = allegiance->side;
    const t2d::utils::Vec3 centre { hex.getPosition(), hex.getHeight() };
    if (blueprint->getComponent(ComponentType::Bridge)
        && blueprint->getComponent(ComponentType::StaticDraw)) {
        const uint32_t bridge
            = spawner_.spawn(blueprint, state::kNoEntity, state::SpawnType::WeaponSpawn, centre, side);
        if (bridge == state::kNoEntity)
            return;
        // A bridge lies along the line of fire: one of three axes.
        const int32_t axis = staticmodel::facingFromVector(direction) % 3;
        // Opposite facings share an axis: facings 1 and 4 both leave 1.
        if (auto* span = entities_.get<components::BridgeComponent>(bridge))
            span->direction = axis;
        if (auto* draw = entities_.get<components::StaticDrawComponent>(bridge)) {
            const std::string suffix = "-" + std::to_string(axis) + ".png";
            for (t2d::utils::InternedString* image :
                { &draw->bottomImage, &draw->middleImage, &draw->topImage }) {
                if (image->isNull())
                    continue;
                // The images for the axes differ in their ending. For axis 2, wood-0.png keeps its
                // first four characters and becomes wood-2.png; a name without the ending -0.png
                // stays as it is. The length test comes first, because size() - 6 would wrap round
                // for a shorter name.
                const std::string name = t2d::utils::internedCString(*image);
                if (name.size() >= 6 && name.compare(name.size() - 6, 6, "-0.png") == 0)
                    *image = t2d::utils::internString(name.substr(0, name.size() - 6) + suffix);
            }
            draw->changed = true;
        }
        return;
    }
    if (projectile.alternateAmmo) {
        // The target hex itself comes first; with a radius of 0 it is the only one to get smoke.
        spawnWithRandomVariant(*blueprint, hex, side);
        const int32_t radius = staticmodel::RangedWeaponSpec::blastRadius(weapon.getBlast());
        if (radius <= 0)
            return;
        // The smoke drifts onto some of the hexes around, drawn in index order.
        std::vector<const staticmodel::Hex*> candidates;
        for (int32_t index = 0; index < world_->getHexCount(); ++index) {
            const staticmodel::Hex* other = world_->getHex(index);
            if (other && other != &hex && other->distanceTo(&hex) <= radius)
                candidates.push_back(other);
        }
        // From 1 to radius + 1 hexes: with radius 2 the remainder is 0 to 2 and the count 1 to 3.
        // Capping it to the candidates also covers an empty list, where the loop does not run and
        // no remainder by 0 is taken.
        size_t count = die_.next() % static_cast<uint32_t>(radius + 1) + 1;
        count = std::min(count, candidates.size());
        for (size_t i = 0; i < count; ++i) {
            // A picked hex leaves the list, so none gets smoke twice. The order of pick and spawn
            // is part of the result: spawnWithRandomVariant may draw from the same die, and
            // swapping the steps would change what the later draws decide.
            const size_t pick = die_.next() % static_cast<uint32_t>(candidates.size());
            const staticmodel::Hex* drifted = candidates[pick];
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
            spawnWithRandomVariant(*blueprint, *drifted, side);
        }
        return;
    }
    spawner_.spawn(blueprint, state::kNoEntity, state::SpawnType::WeaponSpawn, centre, side);
}

void ProjectileSystem::attackUnitInHex(const components::ProjectileComponent& projectile,
    const staticmodel::Hex& hex, const t2d::utils::Vec3& point)
{
    std::vector<uint32_t> inHex;
    positions_.getEntitiesInHex(
        &hex, components::componentMask(ComponentType::Allegiance, ComponentType::HitPoints), inHex);
    // The first entity with one of the four defences and no parent takes the attack and ends the
    // search; a projectile carries one attack, so the others on the hex are not aimed at.
    for (uint32_t entity : inHex) {
        const bool defended = entities_.get<components::TankDefenceComponent>(entity)
            || entities_.get<components::NapoleonicDefenceComponent>(entity)
            || entities_.get<components::SpaceDefenceComponent>(entity)
            || entities_.get<components::AncientDefenceComponent>(entity);
        const auto* parent = entities_.get<components::ParentLinkComponent>(entity);
        if (defended && (!parent || parent->parent == state::kNoEntity)) {
            resolveAttack(projectile, entity, point);
            return;
        }
    }
    if (mod_.fireTeamCombat()) {
        // Nobody to aim at: the blast may still reach the units around.
        const gamerules::ModernRules rules { *world_, entities_, combat_, positions_, mod_, entityInfo_,
            &replay_ };
        const gamerules::ModernDice dice { events_, die_, &gameLog_, &replay_ };
        std::vector<uint32_t> struck;
        gamerules::ModernCombat::resolveBlast(
            projectile.attacker, projectile.ia, -1, projectile.weaponIndex, hex, rules, dice, point, struck);
        // Same treatment as the blast victims in resolveAttack, which is not called here because
        // it needs a target with hit points.
        for (uint32_t victim : struck) {
            const auto* points = entities_.get<components::HitPointsComponent>(victim);
            if (points && points->current < 1)
                state::destroyEntityWithChildren(victim, projectile.attacker, entities_, events_, true);
            else if (auto* draw = entities_.get<components::ModelDrawComponent>(victim))
                draw->modelChanged = true;
        }
        return;
    }
    logger_log(3, "ProjectileSystem: Attack-hex not yet implemented for this era.");
}

uint32_t ProjectileSystem::spawnWithRandomVariant(
    const components::Blueprint& blueprint, const staticmodel::Hex& hex, uint32_t side)
{
    // Spawned first, since the figure is looked up by the new entity's id. A failed spawn is
    // returned as kNoEntity and draws nothing from the die here.
    const uint32_t spawned = spawner_.spawn(&blueprint, state::kNoEntity, state::SpawnType::WeaponSpawn,
        { hex.getPosition(), hex.getHeight() }, side);
    // The rules' figure says how many looks the die picks from, so the draw is the
    // same whatever art is installed; the art only shows the pick when it has it.
    const staticmodel::FigureRules* figure
        = spawned == state::kNoEntity ? nullptr : entities_.getFigure(spawned);
    if (!figure || figure->getVariantCount() <= 0)
        return spawned;
    // With 4 variants a draw of 10 gives pick 2. This must stay above the next test, or an entity
    // without a model would leave the die one draw behind.
    const uint32_t pick = die_.next() % static_cast<uint32_t>(figure->getVariantCount());
    auto* draw = entities_.get<components::ModelDrawComponent>(spawned);
    if (!draw || !draw->model)
        return spawned;
    // An unset callback or a missing variant leaves the spawned model as it was.
    if (const art::ModelResources* variant = modelVariant_ ? modelVariant_(*draw->model, pick) : nullptr) {
        draw->model = variant;
        draw->modelChanged = true;
    }
    return spawned;
}

} // namespace systems
