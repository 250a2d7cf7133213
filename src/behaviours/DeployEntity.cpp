/*
 * Moves a unit onto a map hex and brings everything that depends on its position into line. The
 * checks that can fail come first, so a refusal leaves the entity untouched. After them the order
 * matters: the old hex and position are read before they are overwritten, linked children are
 * shifted by the difference, and the event goes out last, when listeners can see the finished
 * state.
 */
#include "behaviours/DeployEntity.h"

#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/SymbolDrawComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <vector>

namespace behaviours
{

namespace
{

// Takes the entity out of the carried (not permanent) links of the unit that carries it.
void leaveCarrier(state::EntityManager& entities, logic::EntityInfo& entityInfo, uint32_t entity)
{
    // Preset, so that a lookup that finds no carrier leaves it at kNoEntity and the function stops
    // there.
    uint32_t carrier = state::kNoEntity;
    entityInfo.getCarrierTransporterSpec(entity, carrier);
    if (carrier == state::kNoEntity)
        return;
    if (auto* links = entities.get<components::ChildLinksComponent>(carrier))
        std::erase_if(links->links,
            [&](const components::ChildLink& link) { return link.entity == entity && !link.permanent; });
    if (auto* parent = entities.get<components::ParentLinkComponent>(entity))
        parent->parent = state::kNoEntity;
}

// An entity may have any mix of the three drawing components; those it lacks are skipped.
void markRedraw(state::EntityManager& entities, uint32_t entity)
{
    if (auto* model = entities.get<components::ModelDrawComponent>(entity))
        model->modelChanged = true;
    if (auto* staticDraw = entities.get<components::StaticDrawComponent>(entity))
        staticDraw->changed = true;
    if (auto* symbol = entities.get<components::SymbolDrawComponent>(entity))
        symbol->changed = true;
}

} // namespace

void moveLinkedChildren(uint32_t entity, t2d::utils::Vec3 oldPosition, t2d::utils::Vec3 newPosition,
    state::EntityManager& entities)
{
    const auto* links = entities.get<components::ChildLinksComponent>(entity);
    if (!links)
        return;
    for (const components::ChildLink& link : links->links) {
        // An entity linked to itself has already been moved and would be shifted twice.
        if (link.entity == entity)
            continue;
        if (auto* position = entities.get<components::PositionComponent>(link.entity)) {
            // Adding the difference keeps the child's offset: when the parent goes from x 10 to
            // 13, a child at 11 goes to 14. Only direct links are followed, not the children's
            // own.
            position->x += newPosition.x - oldPosition.x;
            position->y += newPosition.y - oldPosition.y;
            position->z += newPosition.z - oldPosition.z;
        }
    }
}

bool deployEntityToHex(uint32_t entity, int32_t hexIndex, state::EntityManager& entities,
    const staticmodel::World& world, scripting::EventManager& events, bool setFacing, t2d::utils::Vec2 facing,
    logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo)
{
    auto* position = entities.get<components::PositionComponent>(entity);
    if (!position)
        return false;
    const staticmodel::Hex* hex = world.getHex(hexIndex);
    if (!hex) {
        logger_log(3, "Cannot deploy entity %u to hex %d: no such hex", entity, hexIndex);
        return false;
    }
    // Asked before the position changes. A unit deployed to the hex it is already on, or one with
    // no hex yet, keeps its carrier link.
    const staticmodel::Hex* from = positionInfo.getHex(entity);
    if (from && from != hex)
        leaveCarrier(entities, entityInfo, entity);

    // Copied, because the component is overwritten next and the children need the displacement.
    const t2d::utils::Vec3 oldPosition { position->x, position->y, position->z };
    const t2d::utils::Vec3 newPosition { hex->getPosition().x, hex->getPosition().y, hex->getHeight() };
    position->x = newPosition.x;
    position->y = newPosition.y;
    position->z = newPosition.z;
    if (setFacing)
        if (auto* facingComponent = entities.get<components::FacingComponent>(entity)) {
            facingComponent->x = facing.x;
            facingComponent->y = facing.y;
        }
    markRedraw(entities, entity);
    moveLinkedChildren(entity, oldPosition, newPosition, entities);
    if (auto* deployment = entities.get<components::DeploymentComponent>(entity))
        deployment->deployed = true;
    // After the new position is written and before the event, so that a listener asking for the
    // unit's hex is not answered from before the move.
    positionInfo.invalidate();
    events.raise(
        scripting::EventArgsUU(scripting::EventId::Deployment, entity, static_cast<unsigned>(hexIndex)));
    return true;
}

} // namespace behaviours
