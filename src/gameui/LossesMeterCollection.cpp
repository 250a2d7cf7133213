/*
 * Builds one losses meter per side component and feeds each with its side's loss fraction and
 * limit. Type, orientation and colours are fixed in the constructor; the levels wait until
 * setLocalPlayer() supplies a player. From then on destroyed entities and completed actions
 * trigger update(), which asks sideOfMeter() for the side behind each meter and lossLevel() for
 * its value.
 */
#include "gameui/LossesMeterCollection.h"

#include "components/SideComponent.h"
#include "engine/Component.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gameui/LossesMeterCurved.h"
#include "gameui/LossesMeterStraight.h"
#include "logic/EntityInfo.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

namespace gameui
{

namespace
{

std::vector<uint32_t> meterSides(const state::EntityManager& entities)
{
    std::vector<uint32_t> sides;
    for (const auto& entry : entities.getComponents(components::ComponentType::Side))
        sides.push_back(entry.first);
    return sides;
}

} // namespace

LossesMeterCollection::LossesMeterCollection(engine::ui::Layout& container, state::EntityManager& entities,
    scripting::EventManager& events, const art::Frames& frames, const staticmodel::Mod& mod,
    logic::EntityInfo& entityInfo)
    : container_(&container)
    , useAllianceColours_(mod.lossesMetersUseAllianceColours())
    , entities_(entities)
    , events_(events)
    , entityInfo_(entityInfo)
{
    // The layout editor's custom text turns the straight meters side by side.
    if (const auto* data = dynamic_cast<const engine::ExtensionData*>(container.getComponent(engine::ExtensionData::NAME))) {
        const std::string& text = data->getCustomProperty();
        // Any '1' in the text counts, wherever it stands: "direction=1" sets orientation 0.
        if (text.size() > 8 && text.find("direction") != std::string::npos && text.find('1') != std::string::npos)
            orientation_ = 0;
    }
    curved_ = container.getName() == "lossesMetersCurved";
    const engine::Vec2 offset = mod.getLossesMetersOffset();
    int index = 0;
    for (uint32_t side : meterSides(entities)) {
        std::unique_ptr<LossesMeter> meter;
        if (curved_)
            meter = std::make_unique<LossesMeterCurved>(frames, container, index, orientation_, index == 0, mod, offset);
        else
            meter = std::make_unique<LossesMeterStraight>(frames, container, index, orientation_, offset);
        const auto* component = entities.peek<components::SideComponent>(side);
        if (useAllianceColours_)
            meter->setColour(component ? mod.getAllianceColour(component->alliance) : engine::Color3B(255, 255, 255));
        else
            meter->setColour(index == 0 ? engine::Color3B(0, 0, 255) : engine::Color3B(255, 0, 0));
        if (component && component->sideSpec)
            meter->setSideSpec(*component->sideSpec);
        meters_.push_back(std::move(meter));
        ++index;
    }
    events_.subscribe(scripting::EventId::EntityDestroyed, this, [this](unsigned, unsigned) { update(); });
    events_.subscribe(scripting::EventId::ActionCompleted, this, [this] { update(); });
}

LossesMeterCollection::~LossesMeterCollection()
{
    // The subscribed callbacks capture this object, so both must be removed before it goes, or a
    // later event would call update() on a destroyed collection.
    meters_.clear();
    events_.unsubscribe(scripting::EventId::EntityDestroyed, this);
    events_.unsubscribe(scripting::EventId::ActionCompleted, this);
}

void LossesMeterCollection::setLocalPlayer(orders::PossibleOrders* player)
{
    // A null player is ignored and the former pointer stays in use, so that player must stay alive
    // until another is set.
    if (!player)
        return;
    localPlayer_ = player;
    update();
}

// With alliance colours, meters follow the order of the side components. Otherwise meter 0 is the
// local side and a later meter the last side that is not local: for sides 3 and 7 with 7 local,
// meter 0 gives 7 and meter 1 gives 3. The wider signed result keeps -1, for no side, apart from
// every uint32_t id.
int64_t LossesMeterCollection::sideOfMeter(size_t meter) const
{
    const std::vector<uint32_t> sides = meterSides(entities_);
    if (useAllianceColours_)
        return meter < sides.size() ? int64_t { sides[meter] } : -1;
    if (!localPlayer_)
        return -1;
    const uint32_t local = localPlayer_->getPlayer();
    if (meter == 0)
        return local;
    for (auto it = sides.rbegin(); it != sides.rend(); ++it)
        if (*it != local)
            return *it;
    return -1;
}

// Spawned units enlarge the base: 10 initial and 2 spawned units with 3 losses give 3 / 12 = 0.25.
// A side that never had a unit counts as fully lost, 1.0, which also avoids dividing by zero.
float LossesMeterCollection::lossLevel(const logic::EntityInfo& info, uint32_t side)
{
    const float units = static_cast<float>(info.getSideInitialUnitCount(side) + info.getSideSpawnedUnitCount(side));
    return units > 1.1920929e-7f ? info.getSideLossesCount(side) / units : 1.0f;
}

void LossesMeterCollection::update()
{
    if (!localPlayer_)
        return;
    for (size_t i = 0; i < meters_.size(); ++i) {
        const int64_t side = sideOfMeter(i);
        const auto* component
            = side >= 0 ? entities_.peek<components::SideComponent>(static_cast<uint32_t>(side)) : nullptr;
        // A meter without a side or side component is set to zero, so it does not keep old values.
        if (component)
            meters_[i]->setLevels(
                lossLevel(entityInfo_, static_cast<uint32_t>(side)), component->lossesLimitLine);
        else
            meters_[i]->setLevels(0, 0);
    }
}

} // namespace gameui
