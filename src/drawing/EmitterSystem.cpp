/*
 * Turns entity components and battle events into particle emitters, frame animations and muzzle
 * flashes on the unit layer. Two paths feed it: update() polls the Emitters components and keeps a
 * slot per entry in step with its entity, while the Hit, Fire, StartMuzzleFlash and Miss events
 * start short-lived effects that later updates age and retire. Particle emitters are borrowed from
 * the particle manager and handed back. Animation and flash players belong to the system and move
 * between a running and a free container. On removal, impact effects start while components can
 * still be read; slots and flashes are given back afterwards.
 */
#include "drawing/EmitterSystem.h"

#include "art/AbstractEmitter.h"
#include "art/AnimationPlayer.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/MapPoint.h"
#include "art/MuzzleFlashPlayer.h"
#include "art/ParticleSystemManager.h"
#include "art/SpriteEmitter.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ComponentType.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "core/PlayerManager.h"
#include "engine/Node.h"
#include "events/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Hex.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/PresentationRandom.h"
#include "t2d/utils/logger.h"

#include <cmath>

namespace drawing
{

namespace
{

using components::ComponentType;
using components::EmitterActivation;
using scripting::EventId;

// atan2 measures from +x, while effects count +y as forward; taking off this quarter turn gives a
// facing of (0, 1) the angle zero.
constexpr float kEmitterHalfPi = 1.5707964f;
constexpr float kMovingSpeed = 0.0001f;
// Marks an empty parent or child link, which must not be followed.
constexpr uint32_t kNoEntity = 0xFFFFFFFFu;
constexpr uint64_t kEmitting = components::componentMask(ComponentType::Position, ComponentType::Emitters);

// Plain Hit works as a wildcard both ways: a Hit entry answers soft and armoured blows too, and a
// Hit event, used when the target's armour is unknown, fires all three hit kinds. HitSoft and
// HitArmoured do not match each other.
bool fires(EmitterActivation entry, EmitterActivation activation)
{
    switch (entry) {
    case EmitterActivation::Destruction:
        return activation == EmitterActivation::Destruction;
    case EmitterActivation::Hit:
        return activation == EmitterActivation::Hit || activation == EmitterActivation::HitSoft
            || activation == EmitterActivation::HitArmoured;
    case EmitterActivation::HitSoft:
        return activation == EmitterActivation::Hit || activation == EmitterActivation::HitSoft;
    case EmitterActivation::HitArmoured:
        return activation == EmitterActivation::Hit || activation == EmitterActivation::HitArmoured;
    // Constant and Moving entries end here. updateEntityEmitters() runs them from slots, so a
    // trigger must not start them a second time.
    default:
        return false;
    }
}

engine::Vec3 pointOf(const components::PositionComponent& position)
{
    return engine::Vec3(position.x, position.y, position.z);
}

} // namespace

// The handlers capture this and the arguments are kept by reference, so the event manager, the
// layer and the other managers must outlive the system.
EmitterSystem::EmitterSystem(const staticmodel::Mod& mod, state::EntityManager& entities,
    engine::Node& unitLayer, art::ParticleSystemManager& particleSystems, scripting::EventManager& events,
    staticmodel::WeaponSpecManager& weapons, const core::PlayerManager& players,
    art::FrameAnimationManager& animations, const art::Frames& frames)
    : mod_(mod)
    , entities_(entities)
    , unitLayer_(unitLayer)
    , particleSystems_(particleSystems)
    , events_(events)
    , weapons_(weapons)
    , players_(players)
    , animations_(animations)
    , frames_(frames)
{
    events_.subscribe(EventId::Hit, this,
        [this](unsigned attacker, unsigned hit, const std::string& weapon, int type, unsigned, unsigned,
            float x, float y, float z, unsigned, int) {
            onHit(attacker, hit, weapon, type, { x, y, z });
        });
    events_.subscribe(EventId::Fire, this,
        [this](unsigned attacker, unsigned defender, unsigned muzzle, const std::string& weapon) {
            // The event carries the muzzle unsigned. As an int, 0xFFFFFFFF becomes -1, the kind of
            // index that the range check in updateMuzzleFlashes() turns down.
            onFire(attacker, defender, static_cast<int>(muzzle), weapon);
        });
    events_.subscribe(EventId::StartMuzzleFlash, this,
        [this](unsigned shooter, unsigned target, const std::string& weapon, int, int, int muzzle) {
            onStartMuzzleFlash(shooter, target, weapon, muzzle);
        });
    events_.subscribe(EventId::Miss, this,
        [this](unsigned, unsigned target, unsigned, const std::string& weapon) { onMiss(target, weapon); });
}

// The handlers hold a raw this, so they have to go before the members do. The layer has the
// sprites as children, idle ones included, and would keep them after their players are destroyed.
EmitterSystem::~EmitterSystem()
{
    events_.unsubscribe(EventId::Hit, this);
    events_.unsubscribe(EventId::Fire, this);
    events_.unsubscribe(EventId::StartMuzzleFlash, this);
    events_.unsubscribe(EventId::Miss, this);
    for (const auto& player : animationPlayers_)
        player->getSprite().removeFromParent();
    for (const auto& player : muzzleFlashPlayers_)
        player->getSprite().removeFromParent();
}

void EmitterSystem::update(bool, float dt)
{
    // Runs before the slots are refreshed, so an emitter created below gets its first manager
    // update in the next step.
    particleSystems_.update(dt);

    for (const auto& [id, component] : entities_.getComponents(ComponentType::Emitters)) {
        // An entity without a position cannot be placed; slots it already has are left as they
        // are.
        if (!entities_.hasComponents(id, kEmitting))
            continue;
        const auto& emitters = static_cast<const components::EmittersComponent&>(*component);
        auto& slots = entityEmitters_[id];
        updateEntityEmitters(id, emitters, slots);
    }

    // Walks backwards, so an erase shifts just the entries already visited. The time test is
    // strict: with a dt of 0.5, the step that reaches 50.0 keeps the emitter and the one that
    // reaches 50.5 releases it.
    for (size_t i = oneShots_.size(); i-- > 0;) {
        oneShots_[i].elapsed += dt;
        if (oneShots_[i].elapsed > kOneShotTime) {
            particleSystems_.release(oneShots_[i].emitter);
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    updateMuzzleFlashes(dt);
    updateAnimations(dt);
}

// Slot i belongs to entry i, so entries that wait for a hit or destruction keep a null slot to
// hold the numbering. A running entry gets its emitter once and is moved to the entity's current
// place on each call; an entry that stops running gives its emitter back.
void EmitterSystem::updateEntityEmitters(
    uint32_t id, const components::EmittersComponent& component, std::vector<art::AbstractEmitter*>& slots)
{
    const auto& entries = component.emitters;
    // A component that changed its length in place: the surplus runs down.
    for (size_t i = entries.size(); i < slots.size(); ++i)
        particleSystems_.release(slots[i]);
    slots.resize(entries.size(), nullptr);

    const auto* facing = entities_.peek<components::FacingComponent>(id);
    // -1 means not worked out yet. The answer is shared by all the entity's Moving entries and may
    // need a walk up the parent links, so it is found at most once per call.
    int movingState = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const components::Emitter& entry = entries[i];
        bool runs = false;
        if (entry.activation == EmitterActivation::Constant) {
            runs = true;
        } else if (entry.activation == EmitterActivation::Moving) {
            if (movingState < 0)
                movingState = showsMovingEffects(id) ? 1 : 0;
            runs = movingState == 1;
        }
        art::AbstractEmitter*& slot = slots[i];
        if (!runs) {
            if (slot) {
                particleSystems_.release(slot);
                slot = nullptr;
            }
            continue;
        }
        // A failed request leaves the slot null and is repeated on the next update. Scale is
        // applied just at creation, so changing entry.scale later does not affect a running
        // emitter.
        if (!slot) {
            slot = particleSystems_.getEmitter(entry.file, id);
            if (!slot)
                continue;
            if (engine::Node* node = slot->getNode())
                node->setScale(entry.scale);
        }
        const engine::Vec3 point = place(id, entry.offset);
        if (engine::Node* node = slot->getNode()) {
            node->setPosition(art::mapPosition(mod_, point));
            node->setLocalZOrder(art::mapDepthOrder(mod_, point));
        }
        // Without a facing the sprite gets +y, which agrees with place() leaving the offset
        // unrotated in that case.
        if (auto* sprite = dynamic_cast<art::SpriteEmitter*>(slot))
            sprite->update(point, facing ? engine::Vec2(facing->x, facing->y) : engine::Vec2(0.0f, 1.0f));
    }
}

// Velocity comes from the entity or its nearest ancestor with a MoveComponent, so a part attached
// to a moving unit counts as moving. Visibility is tested at the entity's own position. With no
// local side, world, position or hex to test against, the effect is shown.
bool EmitterSystem::showsMovingEffects(uint32_t id) const
{
    const components::MoveComponent* move = findMoveComponent(id);
    if (!move)
        return false;
    const engine::Vec3& v = move->velocity;
    // The negated comparison also turns down a NaN speed, which a plain "less than or equal" test
    // would let through.
    if (!(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > kMovingSpeed))
        return false;
    const auto* side = entities_.peek<components::SideComponent>(players_.getLocalPlayerId());
    if (!side || !world_)
        return true;
    const auto* position = entities_.peek<components::PositionComponent>(id);
    const staticmodel::Hex* hex
        = position ? world_->getHexAt(engine::Vec2(position->x, position->y)) : nullptr;
    if (!hex)
        return true;
    const auto index = static_cast<size_t>(hex->getIndex());
    // An index beyond the list counts as unseen; the size test has to come first to keep the read
    // in bounds.
    return index < side->visibility.size() && side->visibility[index];
}

// Turns the offset in polar form. With facing (1, 0) and offset (0, 2), rho is 2 and phi is 0 -
// pi/2 + pi/2 = 0, so the point lies 2 along +x, straight ahead. Height is added unturned. Without
// a facing the offset is added as it is.
engine::Vec3 EmitterSystem::place(uint32_t id, const engine::Vec3& offset) const
{
    const auto* position = entities_.peek<components::PositionComponent>(id);
    const engine::Vec3 at = position ? pointOf(*position) : engine::Vec3();
    const auto* facing = entities_.peek<components::FacingComponent>(id);
    if (!facing)
        return at + offset;
    const float rho = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    const float phi = std::atan2(facing->y, facing->x) - kEmitterHalfPi + std::atan2(offset.y, offset.x);
    return engine::Vec3(at.x + rho * std::cos(phi), at.y + rho * std::sin(phi), at.z + offset.z);
}

// Starts a one-shot for each matching entry and places it once; it does not follow the entity
// afterwards. One-shots are kept apart from the entity's slots, so releaseSlots() leaves them
// running when the entity goes.
void EmitterSystem::triggerEmitters(uint32_t id, EmitterActivation activation)
{
    const auto* component = entities_.peek<components::EmittersComponent>(id);
    const auto* position = entities_.peek<components::PositionComponent>(id);
    if (!component || !position)
        return;
    for (const components::Emitter& entry : component->emitters) {
        if (!fires(entry.activation, activation))
            continue;
        art::AbstractEmitter* emitter = particleSystems_.getEmitter(entry.file, id);
        if (emitter) {
            // Recorded before the node is looked at, so even an emitter without a node is released
            // when its time is up.
            oneShots_.push_back(OneShot { 0.0f, emitter });
            if (engine::Node* node = emitter->getNode()) {
                node->setScale(entry.scale);
                const engine::Vec3 point = place(id, entry.offset);
                node->setPosition(art::mapPosition(mod_, point));
                node->setLocalZOrder(art::mapDepthOrder(mod_, point));
            }
            continue;
        }
        // Without an emitter the name may be a frame animation; either way the later
        // entries wait for the next trigger.
        const char* name = entry.file.isNull() ? "" : t2d::utils::internedCString(entry.file);
        // The animation is looked up before a player is taken, because acquireAnimationPlayer()
        // puts the player on the running list at once. It plays at the entity's position, without
        // the entry's offset or scale.
        if (art::FrameAnimation* animation = animations_.getAnimation(name))
            acquireAnimationPlayer()->start(animation, art::mapPosition(mod_, pointOf(*position)));
        else
            logger_log(3, "EmitterSystem: Missing particle system and frame anim: '%s'", name);
        return;
    }
}

// The player returned is already in playing_, so the caller must start it before the next
// updateAnimations(). animationPlayers_ owns the players; playing_ and freeAnimations_ hold plain
// pointers, which stay valid when that vector grows because the players live on the heap.
art::AnimationPlayer* EmitterSystem::acquireAnimationPlayer()
{
    art::AnimationPlayer* player = nullptr;
    if (!freeAnimations_.empty()) {
        player = freeAnimations_.back();
        freeAnimations_.pop_back();
    } else {
        engine::RefPtr<engine::Sprite> sprite = frames_.createEmptySprite();
        unitLayer_.addChild(sprite.get());
        frames_.applyScale(*sprite);
        animationPlayers_.push_back(std::make_unique<art::AnimationPlayer>(std::move(sprite)));
        player = animationPlayers_.back().get();
    }
    playing_.push_back(player);
    return player;
}

// Unlike acquireAnimationPlayer(), this does not record the player as running. The caller must add
// it to muzzleFlashes_, or it would be in neither the running nor the free container and never be
// reused.
art::MuzzleFlashPlayer* EmitterSystem::acquireMuzzleFlashPlayer()
{
    if (!freeMuzzleFlashes_.empty()) {
        art::MuzzleFlashPlayer* player = freeMuzzleFlashes_.back();
        freeMuzzleFlashes_.pop_back();
        return player;
    }
    engine::RefPtr<engine::Sprite> sprite = frames_.createEmptySprite();
    unitLayer_.addChild(sprite.get());
    muzzleFlashPlayers_.push_back(std::make_unique<art::MuzzleFlashPlayer>(mod_, std::move(sprite)));
    return muzzleFlashPlayers_.back().get();
}

// An empty name is passed over silently, while a name that cannot be found is logged. The slash
// belongs to the lookup key: "smoke" is looked up as "smoke/".
void EmitterSystem::playHitAnimation(const std::string& name, const engine::Vec3& point)
{
    if (name.empty())
        return;
    if (art::FrameAnimation* animation = animations_.getAnimation(name + "/"))
        acquireAnimationPlayer()->start(animation, art::mapPosition(mod_, point));
    else
        logger_log(3, "Missing frame animation: '%s'", name.c_str());
}

// TankDefence is asked first and decides alone when present. An entity with neither component
// counts as soft.
bool EmitterSystem::isArmoured(uint32_t id) const
{
    if (const auto* tank = entities_.peek<components::TankDefenceComponent>(id))
        return tank->armoured;
    if (const auto* space = entities_.peek<components::SpaceDefenceComponent>(id))
        return space->armoured;
    return false;
}

// Branches on whether the target has hit points left and on the type. For a living target, type 0
// plays the ranged animation, type 1 shows nothing, and type 2 fires the striker's emitters and
// then plays the close-weapon animation. A dead target fires destruction emitters for itself and
// its permanent children; a type 2 blow then fires the striker's emitters as well.
void EmitterSystem::onHit(
    uint32_t attacker, uint32_t hitEntity, const std::string& weapon, int type, const engine::Vec3& hitPoint)
{
    const auto* hitPoints = entities_.peek<components::HitPointsComponent>(hitEntity);
    // A target with no HitPoints component counts as dead. The kDestroyed test below then holds
    // back its own destruction emitters, though its children's can still fire.
    const bool alive = hitPoints && hitPoints->current > 0;
    if (alive && type == 0) {
        if (const staticmodel::RangedWeaponSpec* spec = weapons_.getRangedWeaponSpec(weapon))
            playHitAnimation(
                isArmoured(hitEntity) ? spec->getAnimHitArmoured() : spec->getAnimHitSoft(), hitPoint);
        return;
    }
    if (alive && type != 2)
        return;
    if (!alive) {
        constexpr uint64_t kDestroyed = components::componentMask(
            ComponentType::Position, ComponentType::HitPoints, ComponentType::Emitters);
        if (entities_.hasComponents(hitEntity, kDestroyed))
            triggerEmitters(hitEntity, EmitterActivation::Destruction);
        if (const auto* links = entities_.peek<components::ChildLinksComponent>(hitEntity)) {
            // Copied: a trigger may not change the links, but the list is read after calls out.
            const std::vector<components::ChildLink> children = links->links;
            for (const components::ChildLink& link : children)
                if (link.permanent && link.entity != kNoEntity
                    && entities_.hasComponents(link.entity, kEmitting))
                    triggerEmitters(link.entity, EmitterActivation::Destruction);
        }
        if (type != 2)
            return;
    }
    constexpr uint64_t kStriker = components::componentMask(
        ComponentType::Position, ComponentType::CloseWeapon, ComponentType::Emitters);
    if (entities_.hasComponents(attacker, kStriker)) {
        // Stays Hit when the target has neither defence component, which fires all three hit
        // kinds. isArmoured() would not do here, as it reports such a target as soft.
        EmitterActivation activation = EmitterActivation::Hit;
        if (const auto* tank = entities_.peek<components::TankDefenceComponent>(hitEntity))
            activation = tank->armoured ? EmitterActivation::HitArmoured : EmitterActivation::HitSoft;
        else if (const auto* space = entities_.peek<components::SpaceDefenceComponent>(hitEntity))
            activation = space->armoured ? EmitterActivation::HitArmoured : EmitterActivation::HitSoft;
        triggerEmitters(attacker, activation);
    }
    if (!alive)
        return;
    if (const staticmodel::CloseWeaponSpec* spec = weapons_.getCloseWeaponSpec(weapon))
        playHitAnimation(
            isArmoured(hitEntity) ? spec->getAnimHitArmoured() : spec->getAnimHitSoft(), hitPoint);
}

// Plays the ranged weapon's hit animation, picked by the target's armour, beside the target rather
// than on it. The player is taken after the last early return, so none is left running without an
// animation.
void EmitterSystem::onMiss(uint32_t target, const std::string& weapon)
{
    const auto* position = entities_.peek<components::PositionComponent>(target);
    if (!position)
        return;
    const staticmodel::RangedWeaponSpec* spec = weapons_.getRangedWeaponSpec(weapon);
    if (!spec)
        return;
    const std::string& name = isArmoured(target) ? spec->getAnimHitArmoured() : spec->getAnimHitSoft();
    if (name.empty())
        return;
    art::FrameAnimation* animation = animations_.getAnimation(name + "/");
    if (!animation) {
        logger_log(3, "Missing frame animation: '%s'", name.c_str());
        return;
    }
    art::AnimationPlayer* player = acquireAnimationPlayer();
    const auto* obstruction = entities_.peek<components::ObstructionComponent>(target);
    // The point lies on a circle around the target, wider when its obstruction occupies
    // neighbours. With radius 0.5, 90 degrees gives (x, y + 0.5) and 180 degrees gives (x - 0.5,
    // y). The factor below is pi / 180.
    const float radius = obstruction && obstruction->occupiedNeighbours != 0 ? 1.0f : 0.5f;
    const int degrees = t2d::utils::presentationRandom().next() % 360;
    const float theta = static_cast<float>(degrees) * 0.017453292f;
    const engine::Vec3 point(
        position->x + radius * std::cos(theta), position->y + radius * std::sin(theta), position->z);
    player->start(animation, art::mapPosition(mod_, point));
}

// Searches the parent links, so a weapon carried by an ancestor of the attacker can still set the
// flash's angle.
void EmitterSystem::onFire(uint32_t attacker, uint32_t defender, int muzzleIndex, const std::string& weapon)
{
    startFlash(attacker, defender, weapon, muzzleIndex, true);
}

// Looks at the shooter's own weapons alone; with none there, the flash starts unfixed at angle
// zero.
void EmitterSystem::onStartMuzzleFlash(
    uint32_t shooter, uint32_t target, const std::string& weapon, int muzzleIndex)
{
    startFlash(shooter, target, weapon, muzzleIndex, false);
}

// The reasons to give up are all checked before a player is taken, since a player not entered in
// muzzleFlashes_ would be lost to the pool. Where the flash appears is worked out in
// updateMuzzleFlashes().
void EmitterSystem::startFlash(
    uint32_t shooter, uint32_t target, const std::string& weapon, int muzzleIndex, bool searchAncestors)
{
    const auto* from = entities_.peek<components::PositionComponent>(shooter);
    if (!from)
        return;
    const staticmodel::RangedWeaponSpec* spec = weapons_.getRangedWeaponSpec(weapon);
    if (!spec || spec->getMuzzleFlashName().isNull())
        return;
    art::FrameAnimation* animation
        = animations_.getAnimation(t2d::utils::internedCString(spec->getMuzzleFlashName()));
    if (!animation)
        return;
    art::MuzzleFlashPlayer* player = acquireMuzzleFlashPlayer();
    const components::RangedWeaponComponent* weapons = searchAncestors
        ? findRangedWeaponComponent(shooter)
        : entities_.peek<components::RangedWeaponComponent>(shooter);
    bool fixed = false;
    float angle = 0.0f;
    if (weapons) {
        for (const components::RangedWeaponLink& link : weapons->links) {
            // Specs are compared by address, so the link must refer to the very object the weapon
            // manager returned. The first match ends the search, whether or not it fixes the
            // angle.
            if (link.weaponSpec != spec)
                continue;
            if (link.swf) {
                fixed = true;
                // Measured from +y: a target due +y gives 0, one due +x gives -pi/2. If the target
                // has no position, the angle stays 0 and the flash is still fixed.
                if (const auto* to = entities_.peek<components::PositionComponent>(target))
                    angle = std::atan2(to->y - from->y, to->x - from->x) - kEmitterHalfPi;
            }
            break;
        }
    }
    player->start(animation, muzzleIndex, fixed, angle);
    // One shooter can have several flashes at once. A multimap keeps equal keys in insertion
    // order, which gives getMuzzleFlashes() its start order.
    muzzleFlashes_.emplace(shooter, player);
}

// Works out point and angle afresh in each step, so a flash keeps up with a shooter that moves or
// turns. A player whose update() returns false has finished and goes to the free list.
void EmitterSystem::updateMuzzleFlashes(float dt)
{
    for (auto it = muzzleFlashes_.begin(); it != muzzleFlashes_.end();) {
        const uint32_t id = it->first;
        art::MuzzleFlashPlayer* player = it->second;
        const auto* position = entities_.peek<components::PositionComponent>(id);
        const auto* facing = entities_.peek<components::FacingComponent>(id);
        // The flash is not advanced here; it stays in the map until both components are present
        // again or the entity is removed.
        if (!position || !facing) {
            ++it;
            continue;
        }
        engine::Vec3 point = pointOf(*position);
        const auto* model = entities_.peek<components::ModelDrawComponent>(id);
        const staticmodel::ModelSpec* spec = model ? model->getModelSpec() : nullptr;
        const int muzzle = player->getMuzzleIndex();
        // With no model or an index outside its muzzles, the flash stays at the entity's own
        // position. The sign is tested before the cast, because -1 would become a huge size_t.
        if (spec && muzzle >= 0 && static_cast<size_t>(muzzle) < spec->getMuzzleCount())
            point = place(id, spec->getMuzzle(static_cast<size_t>(muzzle)));
        float angle = std::atan2(facing->y, facing->x) - kEmitterHalfPi;
        if (const auto* own = entities_.peek<components::RangedWeaponComponent>(id);
            own && !own->links.empty())
            angle += own->links.front().sfo;
        if (player->update(art::mapPosition(mod_, point), dt, angle)) {
            ++it;
            continue;
        }
        freeMuzzleFlashes_.push_back(player);
        it = muzzleFlashes_.erase(it);
    }
}

// The index stays put after an erase: the next player has moved down into place i and would
// otherwise miss this step.
void EmitterSystem::updateAnimations(float dt)
{
    for (size_t i = 0; i < playing_.size();) {
        art::AnimationPlayer* player = playing_[i];
        if (player->update(dt)) {
            ++i;
            continue;
        }
        player->stop();
        freeAnimations_.push_back(player);
        playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Looks at the entity itself and then at up to 63 ancestors; a missing or empty parent link ends
// the search early.
const components::MoveComponent* EmitterSystem::findMoveComponent(uint32_t id) const
{
    // Bounded, so a cycle of parent links in a damaged state cannot hang the step.
    for (int depth = 0; depth < 64; ++depth) {
        if (const auto* move = entities_.peek<components::MoveComponent>(id))
            return move;
        const auto* parent = entities_.peek<components::ParentLinkComponent>(id);
        if (!parent || parent->parent == kNoEntity)
            return nullptr;
        id = parent->parent;
    }
    return nullptr;
}

const components::RangedWeaponComponent* EmitterSystem::findRangedWeaponComponent(uint32_t id) const
{
    for (int depth = 0; depth < 64; ++depth) {
        if (const auto* weapons = entities_.peek<components::RangedWeaponComponent>(id))
            return weapons;
        const auto* parent = entities_.peek<components::ParentLinkComponent>(id);
        if (!parent || parent->parent == kNoEntity)
            return nullptr;
        id = parent->parent;
    }
    return nullptr;
}

// The map is emptied along with the emitters, since update() would otherwise go on using slots
// whose emitters have been handed back.
void EmitterSystem::entitiesCleared()
{
    for (auto& [id, slots] : entityEmitters_)
        for (art::AbstractEmitter* emitter : slots)
            if (emitter)
                particleSystems_.releaseNow(emitter);
    entityEmitters_.clear();
    particleSystems_.clear();
}

// Has to run before the components are gone: the one-shots need the projectile's Emitters,
// position and target. They then outlive the projectile. A target without TankDefence starts
// nothing.
void EmitterSystem::entityWillBeRemoved(uint32_t id, state::RemovalReason)
{
    if (!entities_.hasComponents(id, kEmitting | components::componentMask(ComponentType::Projectile)))
        return;
    const auto* projectile = entities_.peek<components::ProjectileComponent>(id);
    const auto* tank = entities_.peek<components::TankDefenceComponent>(projectile->target);
    if (!tank)
        return;
    triggerEmitters(id, tank->armoured ? EmitterActivation::HitArmoured : EmitterActivation::HitSoft);
}

// Erasing the map entry makes the next update() begin with an empty list, which a morph relies on
// to get emitters for its new component.
void EmitterSystem::releaseSlots(uint32_t id)
{
    const auto it = entityEmitters_.find(id);
    if (it == entityEmitters_.end())
        return;
    for (art::AbstractEmitter* emitter : it->second)
        if (emitter)
            particleSystems_.release(emitter);
    entityEmitters_.erase(it);
}

void EmitterSystem::entityRemoved(uint32_t id)
{
    releaseSlots(id);
    const auto [first, last] = muzzleFlashes_.equal_range(id);
    // Players go back to the free list before the range is erased, as the iterators end with it.
    for (auto it = first; it != last; ++it) {
        it->second->stop();
        freeMuzzleFlashes_.push_back(it->second);
    }
    muzzleFlashes_.erase(first, last);
}

// One-shots are handed back before the particle manager is cleared. Players are stopped and pooled
// instead of destroyed, so their sprites serve again later.
void EmitterSystem::unloaded()
{
    for (const OneShot& shot : oneShots_)
        particleSystems_.releaseNow(shot.emitter);
    oneShots_.clear();
    for (const auto& [id, player] : muzzleFlashes_) {
        player->stop();
        freeMuzzleFlashes_.push_back(player);
    }
    muzzleFlashes_.clear();
    for (art::AnimationPlayer* player : playing_) {
        player->stop();
        freeAnimations_.push_back(player);
    }
    playing_.clear();
    particleSystems_.clear();
    // Until scenarioLoaded() sets a world again, showsMovingEffects() skips the visibility test.
    world_ = nullptr;
}

// The pointer leads into the map and holds until removal, morphing or clearing erases the entity's
// slots. The list can contain null slots.
const std::vector<art::AbstractEmitter*>* EmitterSystem::getEntityEmitters(uint32_t id) const
{
    const auto it = entityEmitters_.find(id);
    return it == entityEmitters_.end() ? nullptr : &it->second;
}

std::vector<std::string> EmitterSystem::getOneShotNames() const
{
    std::vector<std::string> names;
    for (const OneShot& shot : oneShots_)
        names.emplace_back(t2d::utils::internedCString(shot.emitter->getName()));
    return names;
}

std::vector<art::MuzzleFlashPlayer*> EmitterSystem::getMuzzleFlashes(uint32_t id) const
{
    std::vector<art::MuzzleFlashPlayer*> players;
    const auto [first, last] = muzzleFlashes_.equal_range(id);
    for (auto it = first; it != last; ++it)
        players.push_back(it->second);
    return players;
}

} // namespace drawing
