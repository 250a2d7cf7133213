/*
 * Keeps one node per entity and level, each holding at most one sprite whose frame name has passed
 * through the terrain's substitution set. Nodes are built once and then left alone: position,
 * order and visibility are set only when a node is taken, so a change shows only after the
 * component's changed flag makes update release and rebuild them. The start of a turn sets that
 * flag on minefields, as their visibility depends on the local player. scenarioLoaded must have
 * chosen a substitution set before update does anything, and unloaded stops it again.
 */
#include "drawing/StaticDrawSystem.h"

#include "art/Frames.h"
#include "art/catalogue/ArtInfo.h"
#include "art/catalogue/Substitutions.h"
#include "components/AllegianceComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/PositionComponent.h"
#include "components/StaticDrawComponent.h"
#include "core/PlayerManager.h"
#include "events/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "staticview/WorldRepresentation.h"
#include "systems/SystemManager.h"

#include <cmath>

namespace drawing
{

using components::ComponentType;

namespace
{

constexpr uint64_t kMinefieldMask
    = components::componentMask(ComponentType::Allegiance, ComponentType::CloseWeapon);

} // namespace

StaticDrawSystem::StaticDrawSystem(state::EntityManager& entities, const staticmodel::Mod& mod,
    engine::Node& baseLayer, engine::Node& midLayer, engine::Node& topLayer, art::ArtInfo& artInfo,
    art::Frames& frames, core::PlayerManager& players, scripting::EventManager& events)
    : entities_(entities)
    , mod_(mod)
    , layers_ { &baseLayer, &midLayer, &topLayer }
    , artInfo_(artInfo)
    , frames_(frames)
    , players_(players)
    , events_(events)
{
    events_.subscribe(scripting::EventId::StartTurn, this, [this]() { onStartTurn(); });
}

StaticDrawSystem::~StaticDrawSystem()
{
    events_.unsubscribe(scripting::EventId::StartTurn, this);
}

engine::Node* StaticDrawSystem::getNode(uint32_t id, Level level) const
{
    const auto it = nodes_[level].find(id);
    return it == nodes_[level].end() ? nullptr : it->second.get();
}

// The node stays a child of its layer and is only hidden and emptied. That is why each level has
// its own free list: a reused node is already under the right layer.
void StaticDrawSystem::release(uint32_t id)
{
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        const auto it = nodes_[level].find(id);
        if (it == nodes_[level].end())
            continue;
        it->second->setVisible(false);
        it->second->removeAllChildren();
        free_[level].push_back(it->second);
        nodes_[level].erase(it);
    }
}

// Does what release does for each entity, but leaves the maps whole until the loop over them has
// ended.
void StaticDrawSystem::entitiesCleared()
{
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        for (auto& [id, node] : nodes_[level]) {
            node->setVisible(false);
            node->removeAllChildren();
            free_[level].push_back(node);
        }
        nodes_[level].clear();
    }
}

void StaticDrawSystem::entityWillBeRemoved(uint32_t id, state::RemovalReason)
{
    release(id);
}

void StaticDrawSystem::scenarioLoaded(const staticmodel::World& world)
{
    world_ = &world;
    substitutions_ = nullptr;
    if (t2d::utils::InternedString base = world.getBaseTerrain())
        substitutions_ = artInfo_.getSubstitution(t2d::utils::internedCString(base));
    // The first set, or the identity set of a catalogue without sets: without one the
    // system would draw nothing at all.
    if (!substitutions_)
        substitutions_ = artInfo_.getFirstSubstitutions();
}

// Clearing the substitution set also makes update return at once until the next scenario is
// loaded.
void StaticDrawSystem::unloaded()
{
    world_ = nullptr;
    substitutions_ = nullptr;
    representation_ = nullptr;
}

// update works out visibility only while building a node, so a minefield must be flagged to be
// judged against the new local player. A field of side 0 that was visible to player 0 is rebuilt
// hidden once player 1 is the local one.
void StaticDrawSystem::onStartTurn()
{
    for (const auto& [id, component] : entities_.getComponents(ComponentType::StaticDraw))
        if (entities_.hasComponents(id, kMinefieldMask))
            static_cast<components::StaticDrawComponent&>(*component).changed = true;
}

void StaticDrawSystem::update(bool, float dt)
{
    if (!substitutions_)
        return;
    const uint32_t localPlayer = players_.getLocalPlayerId();
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const float projection = mod_.getHeightProjection();
    for (const auto& [id, component] : entities_.getComponents(ComponentType::StaticDraw)) {
        auto& draw = static_cast<components::StaticDrawComponent&>(*component);
        bool hidden = draw.hidden;
        if (entities_.hasComponents(id, kMinefieldMask)) {
            const auto* weapon = entities_.get<components::CloseWeaponComponent>(id);
            const auto* allegiance = entities_.get<components::AllegianceComponent>(id);
            if (weapon->weaponSpec && weapon->weaponSpec->isMinefield() && allegiance->side != localPlayer)
                hidden = true;
        }
        // This comes before the position check: a changed entity without a position loses its
        // nodes and keeps its flag, so it is drawn in the first step that finds it placed.
        if (draw.changed)
            release(id);
        const auto* position = entities_.get<components::PositionComponent>(id);
        if (!position)
            continue;
        // Rounded to whole units. Height is added to y after projection: with spacing.y 100,
        // projection 0.5, y 2 and z 1, the node lies at 250.
        const engine::Vec2 at(std::nearbyint(spacing.x * position->x),
            std::nearbyint(spacing.y * (position->y + projection * position->z)));
        const t2d::utils::InternedString names[LEVEL_COUNT]
            = { draw.bottomImage, draw.middleImage, draw.topImage };
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            // A level without an image gets no node, and one already built is not touched.
            if (!names[level] || nodes_[level].count(id))
                continue;
            engine::RefPtr<engine::Node> node;
            if (!free_[level].empty()) {
                node = free_[level].back();
                free_[level].pop_back();
            } else {
                node = engine::Node::create();
                layers_[level]->addChild(node.get());
            }
            // The node is recorded even if no sprite can be made, so a missing frame is not looked
            // up again at each step, only after the next change.
            nodes_[level][id] = node;
            const std::string frameName
                = substitutions_->substitute(t2d::utils::internedCString(names[level]));
            // A missing base frame is worth a warning; the upper levels are often left out.
            engine::RefPtr<engine::Sprite> sprite
                = level == Base ? frames_.createSprite(frameName) : frames_.createSpriteIfExists(frameName);
            if (sprite) {
                sprite->setTag(1);
                node->addChild(sprite.get());
                sprite->setPosition(0, 0);
            }
            node->setPosition(at);
            // A larger y gives a lower order, so entities further up the map are drawn first and
            // covered by those below them. With spacing.y 100 and z 0, y 2 gives -200 and y 3
            // gives -300. Height raises the order.
            node->setLocalZOrder(static_cast<int>(-spacing.y * (position->y - position->z)));
            node->setVisible(!hidden);
        }
        draw.changed = false;
    }
    if (representation_)
        representation_->updateAnimatedStatics(dt);
}

} // namespace drawing

namespace systems
{

// Null when the system is of another kind.
drawing::StaticDrawSystem* asStaticDrawSystem(System& system)
{
    return dynamic_cast<drawing::StaticDrawSystem*>(&system);
}

void handOverRepresentation(
    drawing::StaticDrawSystem& system, staticview::WorldRepresentation* representation)
{
    system.setWorldRepresentation(representation);
}

} // namespace systems
