/*
 * Draws the game's entities as pooled sprites on one layer. Event handlers and the idle steps
 * record actions, recoils and countdowns by entity id, and update() turns these tables and the
 * components into pictures on the last simulation step of a frame. For an entity, drawEntity makes
 * sure there is a sprite, lets chooseFrame pick its picture when modelChanged is set, and lets
 * place position, order, show or hide it together with its shadow. scenarioLoaded must run before
 * anything is drawn, since update() returns early without a world. Sprites taken from the pool go
 * back to it when their entity leaves.
 */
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
#include "staticmodel/SideSpec.h"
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

using components::ComponentType;
using engine::Vec2;

// The models are shared and load their art on demand, so the components hold them const.
art::ModelResources* DrawSystem::resourcesOf(const components::ModelDrawComponent& model)
{
    // A component without a model gives null here. actionOf passes that on, but chooseFrame and
    // its helpers dereference the result, so they must be called for entities whose model is set;
    // drawEntity checks this first.
    return const_cast<art::ModelResources*>(model.model);
}

art::ModelActionAnimation* DrawSystem::actionOf(const components::ModelDrawComponent* model, int action)
{
    // Both a missing component and a component without a model end as null, the same answer as a
    // model that lacks the action, so callers need a single test.
    art::ModelResources* resources = model ? resourcesOf(*model) : nullptr;
    return resources ? resources->getActionAnimation(action) : nullptr;
}

// random(low..high) of the presentation source.
int DrawSystem::randomBetween(int low, int high)
{
    // Both ends are included: the remainder is taken over high - low + 1 values. For 384..1023
    // that is 640 values, so a raw 1000 gives 1000 % 640 = 360 and then 360 + 384 = 744. high must
    // not be below low, or the divisor can become zero.
    return static_cast<int>(t2d::utils::presentationRandom().next32() % static_cast<uint32_t>(high - low + 1)
        + static_cast<uint32_t>(low));
}

int DrawSystem::randomIdleCountdown()
{
    return randomBetween(384, 1023);
}

float DrawSystem::clampedAngle(Vec2 a, Vec2 b)
{
    // The dot product is the cosine of the angle only if both vectors have length 1. Rounding can
    // push it slightly past 1, say to 1.0000001, where acos returns NaN; the clamp turns that into
    // an angle of 0. Vectors at right angles give a dot product of 0 and an angle of about 1.571.
    return std::acos(std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f));
}

DrawSystem::DrawSystem(state::EntityManager& entities, const staticmodel::Mod& mod, engine::Node& modelLayer,
    core::PlayerManager& players, scripting::EventManager& events, core::Config& settings,
    art::ArtInfo& artInfo, art::Frames& frames, staticmodel::WeaponSpecManager& weapons,
    logic::CombatInfo& combat, logic::PositionInfo& positions, const orders::CameraControl* camera,
    logic::VisionInfo& vision)
    : entities_(entities)
    , mod_(mod)
    , layer_(modelLayer)
    , players_(players)
    , events_(events)
    , settings_(settings)
    , artInfo_(artInfo)
    , frames_(frames)
    , weapons_(weapons)
    , combat_(combat)
    , positions_(positions)
    , camera_(camera)
    , vision_(vision)
    , timings_(entities)
{
    using scripting::EventId;
    // The handlers capture this and are registered under it as the key, so every event subscribed
    // here must also stand in the destructor's list. An event added in one place alone would leave
    // a callback into a destroyed object.
    events_.subscribe(EventId::Morph, this, [this](unsigned entity) { onMorph(entity); });
    events_.subscribe(EventId::Fire, this,
        [this](unsigned attacker, unsigned, unsigned, const std::string&) { onFire(attacker); });
    events_.subscribe(EventId::PreFire, this,
        [this](unsigned attacker, unsigned, const std::string& weapon, int, int speed) {
            onPreFire(attacker, weapon, speed);
        });
    // Of the hit's many arguments, the two entities and the type are passed on; the unnamed ones
    // play no part in the drawing.
    events_.subscribe(EventId::Hit, this,
        [this](unsigned hitter, unsigned hit, const std::string&, int type, unsigned, unsigned, float, float,
            float, unsigned, int) { onHit(hitter, hit, type); });
    events_.subscribe(
        EventId::EntitySpawned, this, [this](unsigned entity, unsigned) { onEntitySpawned(entity); });
    events_.subscribe(EventId::EntityWillMove, this,
        [this](unsigned entity, unsigned facings) { onEntityWillMove(entity, facings); });
    events_.subscribe(EventId::DoorOpenClose, this, [this](unsigned entity) { onDoorOpenClose(entity); });
    // A hidden entity gives up its sprites and drawing state just as a removed one does. The
    // removal reason passed is a formality, since entityWillBeRemoved does not read it.
    events_.subscribe(EventId::EntityHidden, this,
        [this](unsigned entity) { entityWillBeRemoved(entity, state::RemovalReason::RuleRemoved); });
}

DrawSystem::~DrawSystem()
{
    using scripting::EventId;
    // The event manager is held by reference and used here, so it must outlive this system.
    for (EventId id : { EventId::Morph, EventId::Fire, EventId::PreFire, EventId::Hit, EventId::EntitySpawned,
             EventId::EntityWillMove, EventId::DoorOpenClose, EventId::EntityHidden })
        events_.unsubscribe(id, this);
}

// ---------------------------------------------------------------- tables and pool

engine::Sprite* DrawSystem::find(const SpriteMap& sprites, uint32_t id)
{
    const auto it = sprites.find(id);
    return it == sprites.end() ? nullptr : it->second.get();
}

// This and the lookups below return a pointer into the table, or null when the id has no entry.
// The pointer must not be kept, as it dies with its entry, for instance when an action ends or the
// entity is removed.
const DrawSystem::ActionState* DrawSystem::getActionState(uint32_t id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : &it->second;
}

const int* DrawSystem::getIdleCountdown(uint32_t id) const
{
    const auto it = idleCountdowns_.find(id);
    return it == idleCountdowns_.end() ? nullptr : &it->second;
}

const Vec2* DrawSystem::getTurretIdleTarget(uint32_t id) const
{
    const auto it = turretTargets_.find(id);
    return it == turretTargets_.end() ? nullptr : &it->second;
}

const Vec2* DrawSystem::getDrawnTurretFacing(uint32_t unit) const
{
    const auto it = drawnTurrets_.find(unit);
    return it == drawnTurrets_.end() ? nullptr : &it->second.facing;
}

const DrawSystem::Recoil* DrawSystem::getRecoil(uint32_t id) const
{
    const auto it = recoils_.find(id);
    return it == recoils_.end() ? nullptr : &it->second;
}

// Hands out a visible, opaque, white sprite that is already a child of the layer. Frame, position,
// scale and order are not reset, so a reused sprite still carries those of its last user until the
// caller sets them.
engine::RefPtr<engine::Sprite> DrawSystem::takeSprite()
{
    engine::RefPtr<engine::Sprite> sprite;
    if (!pool_.empty()) {
        // The last sprite returned is reused first. spriteCount_ grows only in the other branch,
        // so it counts the sprites created and not those in use.
        sprite = pool_.back();
        pool_.pop_back();
    } else {
        sprite = frames_.createEmptySprite();
        layer_.addChild(sprite.get());
        ++spriteCount_;
    }
    // Needed for reused sprites: a shadow was black at opacity 127, a dying model may have faded
    // out, and recycleSprite hid them all.
    sprite->setOpacity(255);
    sprite->setColor(engine::Color3B(255, 255, 255));
    sprite->setVisible(true);
    return sprite;
}

void DrawSystem::recycleSprite(engine::RefPtr<engine::Sprite> sprite)
{
    // The sprite stays a child of the layer and is merely hidden, which is why takeSprite adds
    // only new sprites to it.
    sprite->setVisible(false);
    pool_.push_back(std::move(sprite));
}

// An id without a sprite is no error, so callers can release from all three tables without asking
// which of them holds the entity.
void DrawSystem::release(SpriteMap& sprites, uint32_t id)
{
    const auto it = sprites.find(id);
    if (it == sprites.end())
        return;
    // The pool gets its own reference before the entry is erased; erasing first would invalidate
    // the iterator the sprite is read through.
    recycleSprite(it->second);
    sprites.erase(it);
}

// ---------------------------------------------------------------- system slots

void DrawSystem::entitiesCleared()
{
    // The sprites return to the pool and are not destroyed, so the next scenario can draw with
    // them.
    for (SpriteMap* sprites : { &modelSprites_, &remnantSprites_, &shadowSprites_ }) {
        for (auto& [id, sprite] : *sprites)
            recycleSprite(sprite);
        sprites->clear();
    }
    actions_.clear();
    idleCountdowns_.clear();
    turretTargets_.clear();
    drawnTurrets_.clear();
    recoils_.clear();
}

void DrawSystem::entityWillBeRemoved(uint32_t id, state::RemovalReason)
{
    // Can run twice for one entity, once when it is hidden and again when it is removed; the
    // second time finds nothing and does no harm.
    release(modelSprites_, id);
    release(remnantSprites_, id);
    release(shadowSprites_, id);
    idleCountdowns_.erase(id);
    actions_.erase(id);
    // Ids are used again: a later unit of this id must not recoil or turn its turret
    // for the one that went.
    recoils_.erase(id);
    turretTargets_.erase(id);
    drawnTurrets_.erase(id);
}

void DrawSystem::scenarioLoaded(const staticmodel::World& world)
{
    // Kept as a bare pointer and used by later updates, so the world must stay alive for as long
    // as this system draws it.
    world_ = &world;
    substitutions_ = nullptr;
    if (t2d::utils::InternedString base = world.getBaseTerrain())
        substitutions_ = artInfo_.getSubstitution(t2d::utils::internedCString(base));
    // Covers both a world without a base terrain and a terrain the art knows no substitution for.
    // The result may still be null, in which case drawDying leaves out the remnant tile.
    if (!substitutions_)
        substitutions_ = artInfo_.getFirstSubstitutions();
    const bool symbols = symbolViewOn();
    for (const auto& [id, component] : entities_.getComponents(ComponentType::ModelDraw)) {
        if (symbols && drawnAsSymbol(id))
            continue;
        // Stands before the test for a model because a shadow depends on mobility and weapons, not
        // on the art being there.
        ensureShadow(id);
        const auto& model = static_cast<const components::ModelDrawComponent&>(*component);
        if (!model.model)
            continue;
        const staticmodel::ModelSpec& spec = model.model->getModelSpec();
        // A constantly idling model is animated by chooseFrame without any countdown, so such
        // models, and those without an idle animation, get one only for the sake of a turret.
        if (spec.isConstantIdle() || !actionOf(&model, kIdle)) {
            // A model without idling of its own may still have a turret to look around with.
            const auto* links = entities_.get<components::ChildLinksComponent>(id);
            if (!links)
                continue;
            for (const components::ChildLink& link : links->links) {
                // A turret is recognised as a permanent child with a ranged weapon. One is enough,
                // because the countdown is stored under the parent's id and not under the
                // turret's.
                if (link.permanent && link.entity != kNoDrawEntity
                    && entities_.get<components::RangedWeaponComponent>(link.entity)) {
                    idleCountdowns_.try_emplace(id, randomIdleCountdown());
                    break;
                }
            }
            continue;
        }
        // For a figure the number is multiplied by the count of its parent's links: a draw of 400
        // in a unit of five becomes 2000, so the unit as a whole idles about as often as a single
        // model.
        int countdown = randomIdleCountdown();
        // The figures of a large unit idle less often each.
        if (const auto* parentLink = entities_.get<components::ParentLinkComponent>(id))
            if (const auto* parentLinks = entities_.get<components::ChildLinksComponent>(parentLink->parent))
                countdown *= static_cast<int>(parentLinks->links.size());
        // try_emplace keeps a countdown the entity already has, so a repeated call does not start
        // it afresh.
        idleCountdowns_.try_emplace(id, countdown);
    }
}

void DrawSystem::collectSpriteSheets(std::set<std::string>& sheets)
{
    for (const auto& [id, component] : entities_.getComponents(ComponentType::ModelDraw))
        if (const art::ModelResources* model
            = static_cast<const components::ModelDrawComponent&>(*component).model)
            model->collectSpriteSheets(sheets);
}

// ---------------------------------------------------------------- helpers

bool DrawSystem::symbolViewOn()
{
    // The setting alone is not enough: a mod without support for symbols keeps its models on
    // screen whatever the player chose.
    return mod_.supportsSymbolView() && settings_.getBool(core::SETTING_SYMBOL_VIEW);
}

bool DrawSystem::drawnAsSymbol(uint32_t entity) const
{
    // A symbol on any ancestor counts too, so the figures and turret of a unit shown as a symbol
    // vanish with it. kMaxAncestors bounds the walk, which would otherwise not end if the parent
    // links formed a circle.
    uint32_t current = entity;
    for (int depth = 0; depth < kMaxAncestors && current != kNoDrawEntity; ++depth) {
        if (entities_.get<components::SymbolDrawComponent>(current))
            return true;
        const auto* parent = entities_.get<components::ParentLinkComponent>(current);
        current = parent ? parent->parent : kNoDrawEntity;
    }
    return false;
}

int DrawSystem::standingIndex(Vec2 facing, int frameCount)
{
    if (frameCount <= 0)
        return 0;
    // Turns the facing into a clockwise angle from (0, 1), with a full turn added so that it stays
    // positive: 7.854 is 5/2 pi and atan2 gives at most pi. With 12 frames (0, 1) gives 12, which
    // wraps to index 0, and (1, 0) gives 15, which wraps to index 3.
    double r = 7.853981633974483 - std::atan2(static_cast<double>(facing.y), static_cast<double>(facing.x));
    // Six frames are centred 30 degrees off that axis, so pi/6 is taken away first. The facing (1,
    // 0), 90 degrees clockwise, then gives 7, which wraps to index 1.
    if (frameCount == 6)
        r -= 0.5235987901687622;
    const auto index = static_cast<long long>(std::rint(r / 6.283185307179586 * frameCount));
    return static_cast<int>(((index % frameCount) + frameCount) % frameCount);
}

bool DrawSystem::isAirborneWithHover(uint32_t id) const
{
    const auto* position = entities_.get<components::PositionComponent>(id);
    if (!position || !world_)
        return false;
    const float hover = moves_ ? moves_->getHoverOffset(id) : 0.0f;
    const float ground
        = staticmodel::getTerrainHeight(world_->getHeightHelper(), true, position->x, position->y);
    // The margin of 0.2 keeps a model that barely hovers from counting as flying: over ground at
    // height 1, a total of 1.15 is still grounded and 1.3 is airborne.
    return position->z + hover > ground + 0.2f;
}

bool DrawSystem::doorOpenFlag(uint32_t entity) const
{
    // The entity's own links decide if it has any, even when its parent's door stands differently.
    // An entity with neither kind of link counts as open, which makes chooseFrame play the door
    // action forwards.
    if (const auto* links = entities_.get<components::ChildLinksComponent>(entity))
        return links->doorOpen;
    if (const auto* parent = entities_.get<components::ParentLinkComponent>(entity))
        if (const auto* links = entities_.get<components::ChildLinksComponent>(parent->parent))
            return links->doorOpen;
    return true;
}

void DrawSystem::startAction(uint32_t entity, int action, int speed, bool redraw)
{
    // Replaces whatever action was running and starts at time 0, without waiting for the old one
    // to end. With redraw false, the new action shows only once something else sets modelChanged.
    actions_[entity] = ActionState { action, 0.0f, speed };
    if (redraw)
        if (auto* model = entities_.get<components::ModelDrawComponent>(entity))
            model->modelChanged = true;
}

void DrawSystem::ensureShadow(uint32_t entity)
{
    if (!entities_.get<components::PositionComponent>(entity)
        || !entities_.get<components::ModelDrawComponent>(entity))
        return;
    // Accepts null, since neither the entity nor its parent need have a mobility component.
    auto isAir = [](const components::MobilityComponent* mobility) {
        return mobility && mobility->getMovementAbilityType() == components::MovementAbilityType::Air;
    };
    bool needs
        = isAir(entities_.get<components::MobilityComponent>(entity)) || combat_.hasAirBombWeapon(entity);
    // Lets the parts of an aircraft, which have no air mobility of their own, cast a shadow as
    // well. Only the direct parent is asked.
    if (!needs)
        if (const auto* parent = entities_.get<components::ParentLinkComponent>(entity))
            needs = isAir(entities_.get<components::MobilityComponent>(parent->parent));
    // An existing shadow is kept, so the method can be called again for the same entity; a second
    // sprite would overwrite the first in the table without returning it to the pool.
    if (!needs || shadowSprites_.count(entity))
        return;
    engine::RefPtr<engine::Sprite> shadow = takeSprite();
    // Stays hidden until place gives it the model's frame and a position; before that it could
    // show the picture of the sprite's previous user.
    shadow->setVisible(false);
    shadow->setOpacity(127);
    shadow->setColor(engine::Color3B(0, 0, 0));
    shadowSprites_[entity] = shadow;
}

// ---------------------------------------------------------------- drawing update

void DrawSystem::update(bool moreStepsFollow, float dt)
{
    // When several steps run in one frame, only the last one draws. Animations therefore advance
    // by one dt per drawn frame, not per step, and do not speed up with the game.
    if (moreStepsFollow || settings_.getBool(core::SETTING_AUTO_MAP_CAPTURE))
        return;
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    if (counters.begin() == counters.end() || !world_)
        return;
    const auto& turns = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    symbolView_ = symbolViewOn();
    // Rebuilt in full on every drawing update, as are symbolView_, localSide_ and
    // localVisibility_. drawEntity and isVisible read them for each entity, so they must be set
    // before the loop below.
    concealedHexes_.clear();
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Cover))
        if (static_cast<const components::CoverComponent&>(*component).ch)
            concealedHexes_.insert(positions_.getHexIndex(id));
    idleStep();
    turretIdleStep(turns, dt);
    localSide_ = players_.getLocalPlayerId();
    const auto* side = entities_.get<components::SideComponent>(localSide_);
    // Points into the side's component, so it is fetched anew each time and not kept across
    // updates. Null, for a player without a side component, switches the fog test in isVisible
    // off.
    localVisibility_ = side ? &side->visibility : nullptr;
    const bool noFog = settings_.getBool(core::SETTING_NO_FOG);
    for (const auto& [id, component] : entities_.getComponents(ComponentType::ModelDraw))
        drawEntity(id, static_cast<components::ModelDrawComponent&>(*component), turns, noFog, dt);
}

void DrawSystem::drawEntity(uint32_t id, components::ModelDrawComponent& model,
    const components::TurnCounterComponent& turns, bool noFog, float dt)
{
    // The position test matters to all that follows: place and isVisible dereference that
    // component without a check of their own.
    if ((symbolView_ && drawnAsSymbol(id)) || !entities_.get<components::PositionComponent>(id))
        return;
    // An idle animation stops as soon as the unit acts.
    if (const auto it = actions_.find(id); it != actions_.end() && it->second.action == kIdle
        && turns.activeEntities.count(id) && !(model.model && model.model->getModelSpec().isConstantIdle()))
        actions_.erase(it);
    // modelChanged is forced because a sprite from the pool has no frame of this model yet;
    // chooseFrame then runs in the same update, before the sprite is placed.
    if (!modelSprites_.count(id) && model.model) {
        modelSprites_[id] = takeSprite();
        modelSprites_[id]->setColor(sideTint(id));
        model.modelChanged = true;
    }
    if (model.modelChanged && model.model)
        chooseFrame(id, model, dt);
    if (engine::Sprite* sprite = find(modelSprites_, id))
        place(id, model, *sprite, turns, noFog);
}

engine::Color3B DrawSystem::sideTint(uint32_t id) const
{
    // A unit's figures (a squad's men, a tank's turret) take their unit's side.
    uint32_t unit = id;
    // Hit points mark the unit itself. A part without them hands the question to its direct
    // parent; if no unit with hit points, allegiance and a side specification is found there, the
    // sprite stays white, which leaves its art untinted.
    if (!entities_.get<components::HitPointsComponent>(unit))
        if (const auto* parent = entities_.get<components::ParentLinkComponent>(unit))
            unit = parent->parent;
    const auto* allegiance = entities_.get<components::AllegianceComponent>(unit);
    if (!allegiance || !entities_.get<components::HitPointsComponent>(unit))
        return engine::Color3B(255, 255, 255);
    const auto* side = entities_.get<components::SideComponent>(allegiance->side);
    if (!side || !side->sideSpec)
        return engine::Color3B(255, 255, 255);
    const staticmodel::SideSpec::Colour& colour = side->sideSpec->getColour();
    return engine::Color3B(colour.r, colour.g, colour.b);
}

// Tries the states in a fixed order and returns at the first that applies: dying, walking,
// constant idling, a running action, flying, standing. A missing frame leaves the sprite's old
// picture in place.
void DrawSystem::chooseFrame(uint32_t id, components::ModelDrawComponent& model, float dt)
{
    art::ModelResources& resources = *resourcesOf(model);
    const staticmodel::ModelSpec& spec = resources.getModelSpec();
    engine::Sprite* sprite = find(modelSprites_, id);
    // Cleared up front; the branches that are still animating set it again, and that is what
    // brings them back here at the next update. For a constantly idling model it is not cleared at
    // all, so its animation goes on after a walk.
    if (!spec.isConstantIdle())
        model.modelChanged = false;
    if (const auto* remnant = entities_.get<components::RemnantComponent>(id);
        remnant && !remnant->permanent) {
        drawDying(id, model, *remnant);
        return;
    }
    const auto* facing = entities_.get<components::FacingComponent>(id);
    const Vec2 direction = drawnFacing(id, facing ? Vec2(facing->x, facing->y) : Vec2(0.0f, -1.0f));

    // Walking: the frame follows the distance walked.
    const components::MoveComponent* move = nullptr;
    // The move component may sit on the unit while its figures are drawn, so the nearest ancestor
    // that has one decides whether this model walks.
    uint32_t current = id;
    for (int depth = 0; depth < kMaxAncestors && current != kNoDrawEntity && !move; ++depth) {
        move = entities_.get<components::MoveComponent>(current);
        const auto* parent = entities_.get<components::ParentLinkComponent>(current);
        current = parent ? parent->parent : kNoDrawEntity;
    }
    art::ModelActionAnimation* walk = resources.getActionAnimation(kWalk);
    if (move && move->velocity.length() > kEpsilon && walk && facing) {
        const int count = walk->getFrameCount();
        int index = 0;
        if (count > 0) {
            // Tying the frame to distance keeps the feet in step at any speed. At 2.5 units and 4
            // frames per unit the step is 10, which in a cycle of 8 is frame 2. The double
            // remainder also brings a negative step into range: -3 gives 5.
            const auto steps = static_cast<long long>(
                std::rint(model.drawState.distanceMoved() * spec.getFramesPerDistanceUnit()));
            index = static_cast<int>(((steps % count) + count) % count);
        }
        if (engine::SpriteFrame* frame = walk->getFrameByDirection(direction, index); frame && sprite)
            sprite->setSpriteFrame(frame);
        // Moving cancels a running action for good; a shot cut short this way does not resume when
        // the unit stops.
        actions_.erase(id);
        return;
    }

    if (spec.isConstantIdle()) {
        // Animation time runs at a tenth of dt: a step of a sixth of a second adds about 0.0167.
        float idleTime = model.drawState.idleTime() + dt / 10.0f;
        art::ModelActionAnimation* idle = resources.getActionAnimation(kIdle);
        if (!idle) {
            model.drawState.setIdleTime(idleTime);
            logger_log(3, "In model '%s', constantIdle is set, but there is no idle animation.",
                spec.getName().c_str());
            return;
        }
        // Subtracting the duration instead of resetting to 0 keeps the remainder, so the loop does
        // not stutter. One subtraction suffices as long as dt / 10 is shorter than the animation.
        if (idleTime >= idle->getDuration())
            idleTime -= idle->getDuration();
        model.drawState.setIdleTime(idleTime);
        engine::SpriteFrame* frame = idle->getFrameAtTime(direction, idleTime);
        if (frame && sprite)
            sprite->setSpriteFrame(frame);
        model.modelChanged = true;
        if (!frame)
            logger_log(3, "Missing frame in model resource '%s', animation '%s', facing (%f, %f), time %f",
                spec.getName().c_str(), spec.getActionName(kIdle).c_str(), static_cast<double>(direction.x),
                static_cast<double>(direction.y), static_cast<double>(idleTime));
        return;
    }

    if (!facing)
        return;
    if (auto it = actions_.find(id); it != actions_.end()) {
        ActionState& state = it->second;
        art::ModelActionAnimation* animation = resources.getActionAnimation(state.action);
        if (!animation) {
            // The model has no art for this action, so it is dropped and the next update picks
            // another state.
            actions_.erase(it);
            model.modelChanged = true;
            return;
        }
        engine::SpriteFrame* frame = animation->getFrameAtTime(direction, state.time);
        if (frame && sprite)
            sprite->setSpriteFrame(frame);
        // Set even when the frame is missing, so the action's time keeps running and it can still
        // end.
        model.modelChanged = true;
        if (!frame)
            logger_log(3, "Missing frame on model '%s': (%f, %f), %f", spec.getName().c_str(),
                static_cast<double>(direction.x), static_cast<double>(direction.y),
                static_cast<double>(state.time));
        // A door that is closing plays its opening backwards: the time falls towards 0 and the
        // action ends there instead of at the full duration.
        const bool open = state.action == kDoorOpen ? doorOpenFlag(id) : true;
        const int sense = open ? 1 : -1;
        state.time += static_cast<float>(sense * state.speed) * dt / 10.0f;
        const float duration = animation->getDuration();
        const bool ended = sense > 0 ? state.time >= duration - kEpsilon : state.time <= 0.0f;
        if (!ended)
            return;
        // What follows an ended action: a shot goes into reloading if the model can show it, and a
        // walk in the air starts over. An open door is set back one step before its end, so it
        // ends again at each update and holds its last picture until the door closes. With a
        // duration of 1 and a dt of a sixth it waits at about 0.983. Anything else is erased, and
        // the next update shows the model standing or flying.
        if (state.action == kShoot && resources.getActionAnimation(kReload))
            state = ActionState { kReload, 0.0f, 1 };
        else if (state.action == kWalk && isAirborneWithHover(id))
            state = ActionState { kWalk, 0.0f, 1 };
        else if (state.action == kDoorOpen && open)
            state = ActionState { kDoorOpen, duration - dt / 10.0f, 1 };
        else
            actions_.erase(it);
        return;
    }
    // Flying models loop their walk.
    if (walk && isAirborneWithHover(id)) {
        // No frame is set in this call; the action branch above draws the first one at the next
        // update, which modelChanged makes sure of.
        actions_[id] = ActionState { kWalk, 0.0f, 1 };
        model.modelChanged = true;
        return;
    }
    showStanding(id, model, direction, sprite);
}

void DrawSystem::showStanding(
    uint32_t id, components::ModelDrawComponent& model, Vec2 facing, engine::Sprite* sprite)
{
    art::ModelResources& resources = *resourcesOf(model);
    art::FrameAnimation* standing = resources.getStandingFrames();
    if (!standing) {
        logger_log(3, "Entity %u: model %s: No standing frames.", id, resources.getName().c_str());
        return;
    }
    // The index comes from the number of frames this model really has, so models with different
    // numbers of facings share this code.
    const int index = standingIndex(facing, standing->getFrameCount());
    engine::SpriteFrame* frame = standing->getFrame(index);
    if (!frame) {
        logger_log(
            3, "Entity %u: model %s: No standing frame at index %d.", id, resources.getName().c_str(), index);
        return;
    }
    if (sprite)
        sprite->setSpriteFrame(frame);
}

void DrawSystem::drawDying(
    uint32_t id, components::ModelDrawComponent& model, const components::RemnantComponent& remnant)
{
    art::ModelResources& resources = *resourcesOf(model);
    const staticmodel::ModelSpec& spec = resources.getModelSpec();
    engine::Sprite* sprite = find(modelSprites_, id);
    const auto* facing = entities_.get<components::FacingComponent>(id);
    // Uses the stored facing and not drawnFacing, so a turn still being shown has no effect on a
    // dying model.
    const Vec2 direction = facing ? Vec2(facing->x, facing->y) : Vec2(0.0f, -1.0f);
    if (art::ModelActionAnimation* death = resources.getActionAnimation(kDeath)) {
        // The death animation's time is the destruction time less what the timer still shows: 3
        // seconds with 2.2 left gives 0.8. The cap just below the duration holds the last frame
        // when the animation is the shorter one, and a negative timer counts as 0.
        const float time = std::min(death->getDuration() - 0.000001f,
            spec.getDestructionTime() - std::max(remnant.shownTimer(), 0.0f));
        if (engine::SpriteFrame* frame = death->getFrameAtTime(direction, time)) {
            if (sprite)
                sprite->setSpriteFrame(frame);
        } else {
            logger_log(3, "Missing frame. Model spec '%s'; animation '%s'; time %f", spec.getName().c_str(),
                death->getFacingAnimationName(direction).c_str(), static_cast<double>(time));
        }
        // The opacity is a fraction scaled to 0..255 and rounded down, so one half becomes 127.
        if (sprite)
            sprite->setOpacity(static_cast<uint8_t>(
                std::floor(255.0f * systems::RemnantSystem::remnantOpacity(&remnant, &model, 0))));
    } else {
        if (spec.getRemnantTile() && substitutions_) {
            engine::Sprite* tile = find(remnantSprites_, id);
            // The tile is set up once, as a remnant stays where it is; later updates change
            // nothing but its opacity.
            if (!tile) {
                remnantSprites_[id] = takeSprite();
                tile = find(remnantSprites_, id);
                const std::string tileName = t2d::utils::internedCString(spec.getRemnantTile());
                const std::string& name = substitutions_->substitute(tileName);
                if (engine::SpriteFrame* frame = frames_.getSpriteFrameCache().getSpriteFrameByName(name)) {
                    tile->setSpriteFrame(frame);
                    if (const auto* position = entities_.get<components::PositionComponent>(id)) {
                        const Vec2 spacing = mod_.getHexSpacing();
                        Vec2 at(std::nearbyint(spacing.x * position->x),
                            std::nearbyint(
                                spacing.y * (position->y + position->z * mod_.getHeightProjection())));
                        const engine::Size size = frame->getOriginalSizeInPixels();
                        // A sprite placed by its centre on a whole pixel has edges between pixels
                        // if its size is odd, which blurs it. At a width of 65 and centre 100 the
                        // edges lie at 67.5 and 132.5; half a pixel more puts them at 68 and 133.
                        if (static_cast<long>(std::nearbyint(size.width)) % 2 != 0)
                            at.x += 0.5f;
                        if (static_cast<long>(std::nearbyint(size.height)) % 2 != 0)
                            at.y += 0.5f;
                        tile->setPosition(at);
                        tile->setLocalZOrder(
                            static_cast<int>(-spacing.y * (position->y + 1.0f - position->z)));
                    }
                } else {
                    logger_log(
                        3, "Missing remnant tile '%s'", t2d::utils::internedCString(spec.getRemnantTile()));
                    // The hidden tile stays in the table, so the missing frame is looked up and
                    // logged once and not at every update.
                    tile->setVisible(false);
                }
            }
            tile->setOpacity(static_cast<uint8_t>(
                std::floor(255.0f * systems::RemnantSystem::remnantOpacity(&remnant, &model, 2))));
        }
        // Without a death animation the model keeps its standing picture and fades, while the tile
        // above follows its own opacity.
        if (facing)
            if (art::FrameAnimation* standing = resources.getStandingFrames())
                if (engine::SpriteFrame* frame
                    = standing->getFrame(standingIndex(direction, standing->getFrameCount()));
                    frame && sprite)
                    sprite->setSpriteFrame(frame);
        if (sprite)
            sprite->setOpacity(static_cast<uint8_t>(
                std::floor(255.0f * systems::RemnantSystem::remnantOpacity(&remnant, &model, 1))));
    }
    // A dying model is redrawn in every update.
    model.modelChanged = true;
}

void DrawSystem::place(uint32_t id, components::ModelDrawComponent& model, engine::Sprite& sprite,
    const components::TurnCounterComponent& turns, bool noFog)
{
    const auto& position = *entities_.get<components::PositionComponent>(id);
    const bool airborne = positions_.isAirborne(id);
    const float projection = airborne ? mod_.getAirElevationProjection() : mod_.getHeightProjection();
    const Vec2 spacing = mod_.getHexSpacing();
    Vec2 at(position.x, position.y);
    applyRecoil(id, at);
    const float z = position.z + (moves_ ? moves_->getHoverOffset(id) : 0.0f);
    // Height is drawn as a shift up the screen, scaled by a projection that differs for airborne
    // units. Rounding to whole pixels keeps moving sprites sharp.
    Vec2 screen(std::nearbyint(spacing.x * at.x), std::nearbyint(spacing.y * (at.y + z * projection)));
    if (const engine::SpriteFrame* frame = sprite.getSpriteFrame()) {
        const engine::Size size = frame->getOriginalSizeInPixels();
        if (static_cast<long>(std::nearbyint(size.width)) % 2 != 0)
            screen.x += 0.5f;
        if (static_cast<long>(std::nearbyint(size.height)) % 2 != 0)
            screen.y += 0.5f;
    }
    sprite.setPosition(screen);
    // A draw position, where one is set, decides the order on its own; it does not move the
    // sprite, which was placed above from the real position.
    const engine::Vec3 reference
        = model.drawState.hasDrawPosition() ? model.drawState.position : engine::Vec3(at.x, at.y, z);
    const float offset = model.model ? model.model->getModelSpec().getZOrderOffset() : 0.0f;
    // A smaller y lies nearer the viewer and must be drawn later, hence the minus sign. With a
    // spacing of 50 and no height, y = 4 gives -200 and y = 5 gives -250, so the first covers the
    // second. Height raises the order, and airborne models get kAirborneOrder on top.
    sprite.setLocalZOrder(static_cast<int>(-spacing.y * (reference.y - offset - reference.z)
        + static_cast<float>(airborne ? kAirborneOrder : 0)));
    const bool visible = isVisible(id, model, turns, noFog);
    sprite.setVisible(visible);

    engine::Sprite* shadow = find(shadowSprites_, id);
    if (!shadow)
        return;
    // Copied at each placing so the shadow keeps the outline of the picture its model currently
    // shows.
    shadow->setScale(sprite.getScaleX(), sprite.getScaleY());
    if (engine::SpriteFrame* frame = sprite.getSpriteFrame())
        shadow->setSpriteFrame(frame);
    Vec2 ground(position.x, position.y);
    applyRecoil(id, ground);
    const float height
        = world_ ? staticmodel::getTerrainHeight(world_->getHeightHelper(), true, ground.x, ground.y) : 0.0f;
    shadow->setPosition(Vec2(
        std::nearbyint(spacing.x * ground.x), std::nearbyint(spacing.y * (ground.y + height * projection))));
    // Ordered by the ground it falls on and without kAirborneOrder, so it lies among the things on
    // the ground while its model flies above them.
    shadow->setLocalZOrder(static_cast<int>(-spacing.y * (ground.y - height)));
    shadow->setVisible(visible);
}

// Expects a position component and a loaded world, which drawEntity and update have checked. The
// tests run in order and the first that hides the entity decides.
bool DrawSystem::isVisible(uint32_t id, const components::ModelDrawComponent& model,
    const components::TurnCounterComponent& turns, bool noFog) const
{
    const auto& position = *entities_.get<components::PositionComponent>(id);
    const Vec2 point(position.x, position.y);
    const auto* parentLink = entities_.get<components::ParentLinkComponent>(id);
    const uint32_t parent = parentLink ? parentLink->parent : kNoDrawEntity;

    // The nearest of the entity and its ancestors that has a component of that type.
    auto nearest = [this, id](ComponentType type) -> uint32_t {
        uint32_t current = id;
        for (int depth = 0; depth < kMaxAncestors && current != kNoDrawEntity; ++depth) {
            if (entities_.hasComponents(current, components::componentMask(type)))
                return current;
            const auto* link = entities_.get<components::ParentLinkComponent>(current);
            current = link ? link->parent : kNoDrawEntity;
        }
        return kNoDrawEntity;
    };

    const int32_t hexIndex = world_->getGrid().getHexIndexAt(point);
    // All of these must hold for the fog to hide an entity. Something that belongs to no side,
    // even through its ancestors, stays in view, and an index past the end of the visibility table
    // counts as unseen. canSeeEntity has the last word and is asked about the parent, so a figure
    // is seen or hidden with its unit.
    if (!model.visibleInFog && !noFog && localVisibility_
        && nearest(ComponentType::Allegiance) != kNoDrawEntity && hexIndex >= 0
        && !(static_cast<size_t>(hexIndex) < localVisibility_->size()
            && (*localVisibility_)[static_cast<size_t>(hexIndex)])
        && !vision_.canSeeEntity(localSide_, parentLink ? parent : id))
        return false;
    // Applies to every side and also with the fog switched off, as neither is asked about here.
    if (concealedHexes_.count(hexIndex))
        return false;
    // Off the map, a unit is drawn only while it moves, as when it is entering. An entity with no
    // move component, its own or an ancestor's, is not affected.
    if (!world_->getHexAt(point)) {
        const uint32_t mover = nearest(ComponentType::Move);
        if (mover != kNoDrawEntity
            && entities_.get<components::MoveComponent>(mover)->velocity.length() <= kEpsilon)
            return false;
    }
    if (hiddenInClosedTransport(entities_, id))
        return false;
    // While units are being placed, only those of the local side, or of none, whose deployment
    // turn has come are shown: one due on turn 3 stays hidden on turn 1. The owner, not the
    // figure, carries these components. Control points skip this rule.
    if (turns.deploying && turns.stage == components::TurnCounterStage::Pregame
        && !entities_.hasComponents(id, components::componentMask(ComponentType::ControlPoint))) {
        const uint32_t owner = parent != kNoDrawEntity ? parent : id;
        const auto* deployment = entities_.get<components::DeploymentComponent>(owner);
        const auto* allegiance = entities_.get<components::AllegianceComponent>(owner);
        return deployment && deployment->turn <= turns.gameTurn
            && (!allegiance || allegiance->side == localSide_) && !model.drawState.flag;
    }
    return !model.drawState.flag;
}

bool DrawSystem::hiddenInClosedTransport(const state::EntityManager& entities, uint32_t id)
{
    // Reads through peek and needs no DrawSystem, so other code can ask the same question about an
    // entity.
    const auto* parentLink = entities.peek<components::ParentLinkComponent>(id);
    if (!parentLink)
        return false;
    const uint32_t parent = parentLink->parent;
    const auto* links = entities.peek<components::ChildLinksComponent>(parent);
    if (!links)
        return false;
    if (!links->transporter || links->cv) {
        // A figure of a unit that itself rides in a closed transport.
        const auto* grandLink = entities.peek<components::ParentLinkComponent>(parent);
        const auto* grandLinks
            = grandLink ? entities.peek<components::ChildLinksComponent>(grandLink->parent) : nullptr;
        // Here the parent's mere place under the closed transport is enough; unlike below, its
        // link is not checked for being permanent.
        return grandLinks && grandLinks->transporter && !grandLinks->cv;
    }
    // Permanent children, such as a turret, are part of the transport and stay in view; the others
    // are passengers and are hidden.
    for (const components::ChildLink& link : links->links)
        if (link.entity == id && !link.permanent)
            return true;
    return false;
}

} // namespace drawing
