/*
 * Advances units by one step from the requests the behaviour trees queued. Facings turn first,
 * because move requests push along the facing; the requests then become accelerations, and
 * integrate turns these into velocity and position. Speed factors and arrival points noted while
 * the requests are handled last for that one step and are read by integrate. Units that turn or
 * move are reported to the EntityLinkSystem, which places their children afterwards. To keep a
 * step cheap, integrate walks only units that were stirred in the last step or touched since, and
 * rescans the whole Move table when its size changes or a world is loaded or unloaded.
 */
#include "systems/MoveSystem.h"

#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "core/SpeedController.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/World.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/EntityLinkSystem.h"
#include "t2d/utils/DeterministicMath.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace systems
{

using scripting::EventId;
using t2d::utils::Vec2;
using t2d::utils::Vec3;

namespace
{

constexpr float kMoveHalfPi = 1.5707963267948966f;
constexpr float kTwoPi = 6.283185307179586f;
constexpr float kMoveSystemEpsilon = 1.1920929e-7f;
// Below this speed integrate sets the velocity to exact zero, so a tiny remainder cannot keep a
// unit moving.
constexpr float kAtRest = 1e-5f;
constexpr float kLargeMapTopSpeed = 36.0f;
constexpr float kLargeMapAcceleration = 5.0f;
// Lower bounds for speed and acceleration while the game runs accelerated; faster units keep their
// own values.
constexpr float kFastSpeed = 20.0f;
constexpr float kFastAcceleration = 5.0f;
constexpr float kHoverPeriod = 18.0f;
constexpr float kHoverAmplitude = 0.1f;
// A resting flier must be more than this above the ground to hover.
constexpr float kHoverHeight = 0.2f;
constexpr float kBombingHeight = 1.1f;
// Ten degrees a second: how fast a linked child turns.
constexpr float kChildTurnRate = 0.17453292519943295f;

// Turns the unit vector toward the target by at most step; the angle between them before.
float turnToward(float& x, float& y, Vec2 target, float step, bool fast)
{
    // Rounding can push the dot product of two unit vectors slightly past 1, where the arc cosine
    // is undefined.
    const float angle = t2d::utils::detAcos(std::clamp(x * target.x + y * target.y, -1.0f, 1.0f));
    // The last part of a turn lands exactly on the target; stepping past it would make the facing
    // swing to and fro.
    if (angle <= step || fast) {
        x = target.x;
        y = target.y;
        return angle;
    }
    float heading = t2d::utils::detAtan2(y, x);
    // The sign of the cross product gives the shorter way round. From (1, 0) toward (0, 1) it is
    // 1, so the heading grows by step; for an exactly opposite target it is 0 and the turn goes
    // the negative way.
    heading += (x * target.y - y * target.x) > 0.0f ? step : -step;
    x = t2d::utils::detCos(heading);
    y = t2d::utils::detSin(heading);
    return angle;
}

bool isAir(const components::MobilityComponent* mobility)
{
    // A unit without mobility counts as not airborne here, yet integrate leaves its height alone,
    // as it asks for mobility separately.
    return mobility && mobility->getMovementAbilityType() == components::MovementAbilityType::Air;
}

// Every coordinate +0.0 (bit for bit): what the step leaves a velocity at rest.
bool isPlusZero(const Vec3& v)
{
    // Comparison takes -0.0 as equal to 0.0, so the sign bits have to be tested as well.
    return v == Vec3() && !std::signbit(v.x) && !std::signbit(v.y) && !std::signbit(v.z);
}

void redraw(state::EntityManager& entities, uint32_t entity)
{
    if (auto* model = entities.get<components::ModelDrawComponent>(entity))
        model->modelChanged = true;
    if (auto* symbol = entities.get<components::SymbolDrawComponent>(entity))
        symbol->changed = true;
}

} // namespace

MoveSystem::MoveSystem(state::EntityManager& entities, const staticmodel::Mod& mod,
    BehaviourTreeSystem& behaviourTrees, logic::EntityInfo& entityInfo, logic::PositionInfo& positionInfo,
    scripting::EventManager& events, core::SpeedController& speed, core::PlayerManager& players)
    : entities_(entities)
    , mod_(mod)
    , behaviourTrees_(behaviourTrees)
    , entityInfo_(entityInfo)
    , positionInfo_(positionInfo)
    , events_(events)
    , speed_(speed)
    , players_(players)
{
    (void)mod_;
    speedFactors_.reserve(FixedQueue<uint32_t>::kCapacity);
    arrivals_.reserve(FixedQueue<uint32_t>::kCapacity);
    events_.subscribe(
        EventId::EntitySpawned, this, [this](unsigned entity, unsigned) { onEntitySpawned(entity); });
    // Writes to Move components are watched so that integrate can pass over resting units without
    // missing one that was changed from outside.
    entities_.addWriteWatch(components::ComponentType::Move, *this);
}

MoveSystem::~MoveSystem()
{
    // The watch and the handler both refer to this object, so both must go before it does.
    entities_.removeWriteWatch(components::ComponentType::Move, *this);
    events_.unsubscribe(EventId::EntitySpawned, this);
}

float MoveSystem::getMoveSpeeds(const components::MoveComponent& move, float& maxAcceleration) const
{
    float speed = move.maxSpeed;
    maxAcceleration = move.maxAcceleration;
    if (largeMap_) {
        // On a large map a top speed of 10 becomes 30, 15 becomes 36 instead of 45, and 40 stays
        // 40 because it already exceeds the cap.
        if (speed < kLargeMapTopSpeed)
            speed = std::min(3.0f * speed, kLargeMapTopSpeed);
        maxAcceleration = std::max(maxAcceleration, kLargeMapAcceleration);
    }
    return speed;
}

float MoveSystem::getHoverOffset(uint32_t entity) const
{
    auto found = hovers_.find(entity);
    if (found != hovers_.end())
        return found->second.offset;
    // A child without a hover of its own takes its parent's offset, so that both bob together. The
    // search goes one level up only.
    if (const auto* parent = entities_.get<components::ParentLinkComponent>(entity)) {
        found = hovers_.find(parent->parent);
        if (found != hovers_.end())
            return found->second.offset;
    }
    return 0.0f;
}

void MoveSystem::entityRemoved(uint32_t id)
{
    // Ids left in the lists of moves to step do no harm: integrate skips an id that has no Move
    // component.
    hovers_.erase(id);
    hoverSet_.erase(id);
}

void MoveSystem::scenarioLoaded(const staticmodel::World& world)
{
    rescanMoves_ = true;
    world_ = &world;
    // Must be set before the spawn rule runs below, since that reads the terrain through it.
    heights_ = &world.getHeightHelper();
    largeMap_ = world.getHexCount() > kLargeMapHexes;
    // In a resumed game ground units keep their saved heights instead of being set on the terrain
    // again. Hover phases are drawn anew either way.
    const bool asSaved = savedGameQuery_ && savedGameQuery_();
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Mobility))
        spawnRule(id, asSaved);
}

void MoveSystem::unloaded()
{
    // The Move table may be filled differently for the next world, so the remembered ids are
    // dropped and the next step lists every move.
    rescanMoves_ = true;
    stirred_.clear();
    touchedMoves_.clear();
    formationTurns_.clear();
    startedMoving_.clear();
    stoppedMoving_.clear();
    turned_.clear();
    childTurned_.clear();
    world_ = nullptr;
    heights_ = nullptr;
    hovers_.clear();
    hoverSet_.clear();
    formationTurnSet_.clear();
}

void MoveSystem::onEntitySpawned(uint32_t entity)
{
    spawnRule(entity);
    // The children of a newcomer are not at their spots yet, so it is marked as if it had moved.
    if (links_ && entities_.get<components::ChildLinksComponent>(entity))
        links_->entityMoved(entity);
}

void MoveSystem::spawnRule(uint32_t entity, bool keepHeight)
{
    auto* position = entities_.get<components::PositionComponent>(entity);
    const auto* mobility = entities_.get<components::MobilityComponent>(entity);
    if (!position || !mobility)
        return;
    if (!isAir(mobility)) {
        // Without a height helper, as before a world is loaded, the height is left alone;
        // scenarioLoaded applies the rule again.
        if (heights_ && !keepHeight)
            position->z = terrainHeight(position->x, position->y);
        return;
    }
    if (mobility->fie) {
        const auto r = static_cast<uint32_t>(hoverPhases_());
        // The start phase is spread over the period in 1000 steps so that fliers do not bob in
        // unison: a remainder of 250 gives 4.5 of the 18 seconds.
        hovers_[entity] = Hover { static_cast<float>(r % 1000u) * kHoverPeriod * 0.001f, 0.0f };
        // Membership lets the first hovering step go on from this phase; integrate starts a unit
        // not in the set at phase 0.
        hoverSet_.insert(entity);
    }
}

float MoveSystem::terrainHeight(float x, float y) const
{
    return heights_ ? staticmodel::getTerrainHeight(*heights_, true, x, y) : 0.0f;
}

const MoveSystem::StepRecord* MoveSystem::findRecord(
    const std::vector<StepRecord>& records, uint32_t entity) const
{
    // The last request of the step for the entity counts.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->entity == entity)
            return &*it;
    return nullptr;
}

void MoveSystem::update(bool, float dt)
{
    // Returning here leaves the request queues as they are; they are emptied only by a step that
    // runs.
    if (!world_ || entities_.getComponents(components::ComponentType::TurnCounter).empty())
        return;
    // A network game keeps the normal pace, as the shortcuts taken when fast change where units
    // end up.
    const bool fast = speed_.isAccelerated() && !players_.isNetworkGame();
    speedFactors_.clear();
    arrivals_.clear();
    turnFacings(dt, fast);
    rotateChildren(dt, fast);
    applyMoveRequests(dt, fast);
    applyVerticalRequests(dt);
    applyVelocityRequests(dt);
    integrate(dt, fast);
    // The set now holds exactly the units that hovered in this step. One that moved has dropped
    // out and will start its next hover at phase 0.
    hoverSet_.swap(nextHoverSet_);
    nextHoverSet_.clear();
}

void MoveSystem::turnFacings(float dt, bool fast)
{
    auto& queue = behaviourTrees_.getTurnQueue();
    for (const behaviours::TurnRequest& request : queue.entries()) {
        auto* facing = entities_.get<components::FacingComponent>(request.entity);
        if (!facing)
            continue;
        const Vec2 target(request.x, request.y);
        // A unit with neither a model nor a symbol has no turn to show: it faces the
        // target at once, where a rate of 0 would keep it (and its move) turning for ever.
        const float rate = entityInfo_.getTurnAngleStep(request.entity);
        const bool atOnce = fast || rate <= 0.0f;
        float step = rate * dt;
        const auto* mobility = entities_.get<components::MobilityComponent>(request.entity);
        auto* move = entities_.get<components::MoveComponent>(request.entity);
        if (!isAir(mobility)) {
            float acceleration = 0;
            // A ground unit going faster than half its top speed turns at ten times its rate,
            // whatever the request says. With a top speed of 10 that applies from just above 5.
            // Air units keep the plain rate.
            if (move && mobility && move->velocity.length() > 0.5f * getMoveSpeeds(*move, acceleration))
                step *= 10.0f;
            else
                step *= request.rate;
        }
        const float angle = turnToward(facing->x, facing->y, target, step, atOnce);
        if (links_)
            links_->entityMoved(request.entity);
        turned_.push(request.entity);
        // The angle is the one before this step's turn. A turn of 170 degrees is queued once, in
        // its first step; the set then blocks further entries until 90 degrees or less remain,
        // when the formation becomes free to be queued again.
        if (angle > kMoveHalfPi) {
            const auto* links = entities_.get<components::ChildLinksComponent>(request.entity);
            if (links && links->formationLayout && formationTurnSet_.insert(request.entity).second)
                formationTurns_.push({ request.entity, target.x, target.y });
        } else {
            formationTurnSet_.erase(request.entity);
        }
        redraw(entities_, request.entity);
        if (move) {
            // The horizontal velocity swings round with the facing and keeps its length, so
            // turning costs no speed; the vertical part is untouched. A speed of 5 facing (0, 1)
            // becomes (0, 5).
            const float horizontal = move->velocity.xy().length();
            move->velocity.x = facing->x * horizontal;
            move->velocity.y = facing->y * horizontal;
        }
    }
    queue.clear();
}

void MoveSystem::rotateChildren(float dt, bool fast)
{
    auto& queue = behaviourTrees_.getChildRotationQueue();
    for (const behaviours::ChildRotationRequest& request : queue.entries()) {
        // The link index is signed, so negative values are refused here, before the cast to size_t
        // below.
        if (request.childLink < 0 || !entities_.get<components::FacingComponent>(request.entity))
            continue;
        auto* links = entities_.get<components::ChildLinksComponent>(request.entity);
        if (!links || static_cast<size_t>(request.childLink) >= links->links.size())
            continue;
        components::ChildLink& link = links->links[static_cast<size_t>(request.childLink)];
        // The rules' figures set the pace, never the drawing: new art changes no game.
        auto whole = [&](uint32_t id) {
            const staticmodel::FigureRules* figure = entities_.getFigure(id);
            return figure && figure->isWhole();
        };
        // Looks for a whole figure to take the pace from: first the unit itself, then its other
        // permanent links in order, never the child that is turning.
        uint32_t modelled = request.entity;
        bool figured = whole(request.entity);
        for (size_t i = 0; !figured && i < links->links.size(); ++i)
            if (i != static_cast<size_t>(request.childLink) && links->links[i].permanent) {
                modelled = links->links[i].entity;
                figured = whole(modelled);
            }
        // Recorded before the two cases part, so a child that turns at once is reported as well.
        childTurned_.push(link.entity);
        if (!figured) {
            // No figure to turn through: the child faces the target at once rather than never.
            turnToward(link.f.x, link.f.y, Vec2(request.x, request.y), 0.0f, true);
            continue;
        }
        // The more facings the figure has, the finer it turns.
        const staticmodel::FigureRules* own = entities_.getFigure(request.entity);
        const int frames = own && own->turnsAsSymbol() ? 0 : entityInfo_.getStandingFrameCount(modelled);
        // At rate 1, a figure with 16 facings turns 3 times 22.5, or 67.5 degrees a second;
        // without facings it is 3 times 10, or 30.
        const float base = frames > 0 ? kTwoPi / static_cast<float>(frames) : kChildTurnRate;
        const float step = request.rate * 3.0f * base * dt;
        turnToward(link.f.x, link.f.y, Vec2(request.x, request.y), step, fast);
        if (links_)
            links_->entityMoved(request.entity);
        if (auto* model = entities_.get<components::ModelDrawComponent>(modelled))
            model->modelChanged = true;
        if (auto* symbol = entities_.get<components::SymbolDrawComponent>(request.entity))
            symbol->changed = true;
    }
    queue.clear();
}

void MoveSystem::applyMoveRequests(float dt, bool fast)
{
    auto& queue = behaviourTrees_.getMoveQueue();
    const Vec2 low = world_->getGrid().getMinCorner();
    const Vec2 high = world_->getGrid().getMaxCorner();
    for (const behaviours::MoveRequest& request : queue.entries()) {
        const auto* facing = entities_.get<components::FacingComponent>(request.entity);
        auto* move = entities_.get<components::MoveComponent>(request.entity);
        const auto* position = entities_.get<components::PositionComponent>(request.entity);
        if (!facing || !move || !position)
            continue;
        float acceleration = 0;
        float speed = getMoveSpeeds(*move, acceleration);
        // The factor is also noted for integrate, whose speed cap would otherwise cut the extra
        // speed off again. Factors up to 1 have no effect.
        if (request.speedFactor > 1.0000001f) {
            speedFactors_.push_back({ request.entity, request.speedFactor, 0, 0 });
            speed *= request.speedFactor;
        }
        // Raised before the request's limit is applied, so the limit wins: a unit limited to 4
        // stays at 4 even in accelerated play.
        if (fast && speed < kFastSpeed)
            speed = kFastSpeed;
        speed = std::min(speed, request.speedLimit);
        if (position->x >= low.x && position->y >= low.y && position->x <= high.x && position->y <= high.y) {
            // This is the push that would reach the wanted speed in a single step, so dt must not
            // be 0; integrate cuts it to what the unit can do. From 4 to 10 in 0.1 seconds asks
            // for 60; with a limit of 5 the step ends at 4.5. A negative change brakes.
            const float change = (speed - move->velocity.xy().length()) / dt;
            move->acceleration.x = facing->x * change;
            move->acceleration.y = facing->y * change;
        } else {
            // Off the map there is nothing to drive on: the unit takes the speed at once.
            const float before = move->velocity.length();
            move->velocity = Vec3(facing->x * speed, facing->y * speed, 0.0f);
            move->acceleration.x = 0;
            move->acceleration.y = 0;
            // Starts and stops must be noted here, because integrate will take the velocity just
            // set as the one before the step and see no change.
            if (before <= kMoveSystemEpsilon && speed > kMoveSystemEpsilon)
                startedMoving_.push(request.entity);
            if (speed <= kMoveSystemEpsilon && before > kMoveSystemEpsilon)
                stoppedMoving_.push(request.entity);
        }
        // Only noted here; integrate decides whether the point is reached, once the unit has
        // moved.
        if (request.stop)
            arrivals_.push_back({ request.entity, 0, request.stopX, request.stopY });
    }
    queue.clear();
}

void MoveSystem::applyVerticalRequests(float dt)
{
    auto& queue = behaviourTrees_.getVerticalSpeedQueue();
    for (const behaviours::VerticalSpeedRequest& request : queue.entries()) {
        auto* move = entities_.get<components::MoveComponent>(request.entity);
        if (!move)
            continue;
        // The sign gives climbing or sinking, and both are held to the unit's own top speed.
        const float wanted = std::clamp(request.speed, -move->maxSpeed, move->maxSpeed);
        const float change = (wanted - move->velocity.z) / dt;
        // A tiny remainder becomes an exact 0, since integrate passes over a resting unit only if
        // its acceleration is exactly zero.
        move->acceleration.z = std::fabs(change) < 1e-6f ? 0.0f : change;
    }
    queue.clear();
}

void MoveSystem::applyVelocityRequests(float dt)
{
    auto& queue = behaviourTrees_.getDriftQueue();
    for (const behaviours::DriftRequest& request : queue.entries()) {
        auto* move = entities_.get<components::MoveComponent>(request.entity);
        if (!move)
            continue;
        const Vec2 wanted(request.x, request.y);
        const float length = wanted.length();
        // A zero request cancels the pushes given earlier in this step but does not brake. It also
        // has to be caught before the division by length.
        if (length <= 0.0f) {
            move->acceleration = Vec3();
            continue;
        }
        const float target = std::min(move->maxSpeed, length);
        const float change = (target - move->velocity.length()) / dt;
        // Replaces all three components, so for a unit with several requests this one, handled
        // last, wins. At rest with top speed 4 and dt 0.1, a request of (3, 4) aims at speed 4, a
        // change of 40, giving (24, 32, 0).
        move->acceleration = Vec3(wanted.x / length * change, wanted.y / length * change, 0.0f);
    }
    queue.clear();
}

void MoveSystem::integrate(float dt, bool fast)
{
    const components::TurnCounterComponent* counter = nullptr;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::TurnCounter)) {
        counter = static_cast<const components::TurnCounterComponent*>(component.get());
        break;
    }
    // The tables read for every unit are walked beside the moves, in id order,
    // so a frame costs one pass over them rather than a search per unit.
    state::ComponentTable::Cursor positions(entities_.getComponents(components::ComponentType::Position));
    state::ComponentTable::Cursor mobilities(entities_.getComponents(components::ComponentType::Mobility));
    bool anyPlaced = false;
    const auto& moveTable = entities_.getComponents(components::ComponentType::Move);
    // Only the units that moved in the last step or were touched since can change:
    // the others were at rest, unpushed and not hovering, and nothing wrote to them.
    state::ComponentTable::Cursor moves(moveTable);
    nextStirred_.clear();
    // The ids come in ascending order, as the cursors advance through their tables alongside them.
    for (const uint32_t id : movesToStep()) {
        const components::Component* seen = moves.seek(id);
        if (!seen)
            continue;
        const auto& resting = static_cast<const components::MoveComponent&>(*seen);
        const auto* mobility = static_cast<const components::MobilityComponent*>(mobilities.seek(id));
        // A unit at rest that nothing pushes, has no arrival to reach and does
        // not hover stays as it is: the step would leave it unchanged. (A velocity
        // of minus zero is not skipped: the step writes it back as plus zero.)
        if (isPlusZero(resting.velocity) && resting.acceleration == Vec3()
            && !(isAir(mobility) && mobility->fie) && !findRecord(arrivals_, id)) {
            anyPlaced = anyPlaced || positions.seek(id) != nullptr;
            continue;
        }
        // A unit that comes to rest in this step is still listed; the next step finds it resting
        // and lets it drop out.
        nextStirred_.push_back(id);
        auto& move = *entities_.get<components::MoveComponent>(id);
        auto* position = static_cast<components::PositionComponent*>(positions.seekOwned(id));
        if (!position)
            continue;
        // The index is told of each unit here but refreshed once, after the loop.
        positionInfo_.positionTouched(id);
        anyPlaced = true;
        const float before = move.velocity.length();
        float acceleration = 0;
        float speed = getMoveSpeeds(move, acceleration);
        if (const StepRecord* factor = findRecord(speedFactors_, id)) {
            // The cap matches the raised speed that applyMoveRequests aimed for. A unit above even
            // that also gets the stronger acceleration: with top speed 10 and factor 1.5, one at
            // 18 brakes toward 15 half as hard again.
            speed *= factor->value;
            if (before > speed)
                acceleration *= factor->value;
        }
        if (fast) {
            speed = std::max(speed, kFastSpeed);
            acceleration = std::max(acceleration, kFastAcceleration);
        }
        // The whole vector is scaled, so the push keeps its direction and climbing shares the
        // limit with driving.
        const float pushed = move.acceleration.length();
        if (pushed > acceleration)
            move.acceleration = move.acceleration * (acceleration / pushed);
        move.velocity = move.velocity + move.acceleration * dt;
        const StepRecord* arrival = findRecord(arrivals_, id);

        if (move.velocity.length() < kAtRest) {
            move.velocity = Vec3();
            // A unit that stops with an arrival request is put exactly on its point.
            if (arrival) {
                position->x = arrival->x;
                position->y = arrival->y;
            }
            // Only a unit that was moving before is reported, so standing still raises no further
            // stops.
            if (before >= kAtRest)
                stoppedMoving_.push(id);
            auto hover = hovers_.find(id);
            // Hovering is for resting fliers that are clear of the ground and not among the active
            // entities, so one in the middle of an action holds still.
            if (isAir(mobility) && mobility->fie && !(counter && counter->activeEntities.count(id))
                && position->z - terrainHeight(position->x, position->y) > kHoverHeight
                && hover != hovers_.end()) {
                float phase = hoverSet_.count(id) ? hover->second.phase + dt : 0.0f;
                if (phase >= kHoverPeriod)
                    phase -= kHoverPeriod;
                hover->second.phase = phase;
                // Only the offset swings; the position's height stays as it is. A quarter of the
                // period, 4.5 seconds, gives the full 0.1.
                hover->second.offset = kHoverAmplitude * t2d::utils::detSin(kTwoPi * phase / kHoverPeriod);
                nextHoverSet_.insert(id);
                if (auto* symbol = entities_.get<components::SymbolDrawComponent>(id))
                    symbol->changed = true;
            }
        } else {
            const float now = move.velocity.length();
            if (now > speed)
                move.velocity = move.velocity * (speed / now);
            if (before < kAtRest)
                startedMoving_.push(id);
            position->x += move.velocity.x * dt;
            position->y += move.velocity.y * dt;
            position->z += move.velocity.z * dt;
            const float ground = terrainHeight(position->x, position->y);
            if (entityInfo_.canMakeBombingRuns(id)) {
                // Held at its run's height, it neither climbs nor sinks: a vertical
                // speed kept here would never let its flight come to rest.
                position->z = ground + kBombingHeight;
                move.velocity.z = 0.0f;
                move.acceleration.z = 0.0f;
            } else if (mobility && !isAir(mobility)) {
                // The height just integrated is thrown away: a ground unit follows the terrain.
                position->z = ground;
            } else if (mobility && position->z < ground) {
                // A flier that would sink into the terrain is lifted onto it, and only the
                // downward parts of its motion are removed, so it can still climb away.
                position->z = ground;
                move.velocity.z = std::max(move.velocity.z, 0.0f);
                move.acceleration.z = std::max(move.acceleration.z, 0.0f);
            }
            // The walking frame follows the distance walked.
            if (auto* model = entities_.get<components::ModelDrawComponent>(id))
                model->drawState.setDistanceMoved(
                    model->drawState.distanceMoved() + (move.velocity * dt).length());
            if (auto* symbol = entities_.get<components::SymbolDrawComponent>(id))
                symbol->changed = true;
            if (links_ && entities_.get<components::ChildLinksComponent>(id))
                links_->entityMoved(id);
            const Vec2 horizontal = move.velocity.xy();
            // The point is reached or passed once the way to it no longer runs along the velocity.
            // At x 10.3, moving by (5, 0) toward x 10, the product is -1.5, so the unit is set
            // back onto the point. Without horizontal motion the product would be 0 and count as
            // arrival, hence the speed test.
            if (arrival && horizontal.length() > kMoveSystemEpsilon
                && (Vec2(arrival->x, arrival->y) - Vec2(position->x, position->y)).dot(horizontal) <= 0.0f) {
                position->x = arrival->x;
                position->y = arrival->y;
                move.acceleration = Vec3();
                // With the velocity cleared, the next step sees a unit already at rest and does
                // not report the stop twice.
                move.velocity = Vec3();
                stoppedMoving_.push(id);
            }
        }
    }
    stirred_.swap(nextStirred_);
    // A different size at the next step means moves were added or removed, and makes movesToStep
    // rescan.
    moveCount_ = moveTable.size();
    // As when every move was walked: the index is refreshed whenever any unit with a move is placed.
    if (!anyPlaced) {
        // Needed only when no unit in the walk had a position; it ends at the first move that has
        // one.
        state::ComponentTable::Cursor placed(entities_.getComponents(components::ComponentType::Position));
        state::ComponentTable::IdWalk walk(moveTable);
        uint32_t id = 0;
        const components::Component* seen = nullptr;
        while (!anyPlaced && walk.next(id, seen))
            anyPlaced = placed.seek(id) != nullptr;
    }
    if (anyPlaced)
        positionInfo_.refreshMoved();
}

// Returns a reference to stepIds_, which holds until the next call refills it.
const std::vector<uint32_t>& MoveSystem::movesToStep()
{
    const auto& moves = entities_.getComponents(components::ComponentType::Move);
    stepIds_.clear();
    if (rescanMoves_ || moves.size() != moveCount_) {
        rescanMoves_ = false;
        // The full list contains every touched unit anyway.
        touchedMoves_.clear();
        stepIds_.reserve(moves.size());
        moves.visit([this](uint32_t id, const components::Component&) { stepIds_.push_back(id); });
        return stepIds_;
    }
    // The arrivals of this step reach their units through the requests, which touch
    // their moves; they are added all the same, as a stop on the point needs no push.
    for (const StepRecord& arrival : arrivals_)
        touchedMoves_.push_back(arrival.entity);
    // The union needs both lists ascending, and stirred_ is so already, having been filled in
    // walking order. With stirred {2, 5} and touched {5, 3, 5}, the touched list shrinks to {3, 5}
    // and the result is {2, 3, 5}.
    std::sort(touchedMoves_.begin(), touchedMoves_.end());
    touchedMoves_.erase(std::unique(touchedMoves_.begin(), touchedMoves_.end()), touchedMoves_.end());
    std::set_union(stirred_.begin(), stirred_.end(), touchedMoves_.begin(), touchedMoves_.end(),
        std::back_inserter(stepIds_));
    // Emptied before the walk begins, so that a move touched from here on counts for the next
    // step.
    touchedMoves_.clear();
    return stepIds_;
}

} // namespace systems
