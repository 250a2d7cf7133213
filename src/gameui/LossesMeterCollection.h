// The HUD's losses meters, one per side, in the layout's "lossesMeters" (straight bars) or
// "lossesMetersCurved" (arcs) container. Made at each HUD set-up; refreshed when a unit is
// destroyed, an action completes or the viewing player changes.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Layout.h"
#include "gameui/LossesMeter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace art
{
class Frames;
}
namespace logic
{
class EntityInfo;
}
namespace orders
{
class PossibleOrders;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace gameui
{

class LossesMeterCollection
{
public:
    LossesMeterCollection(engine::ui::Layout& container, state::EntityManager& entities,
        scripting::EventManager& events, const art::Frames& frames, const staticmodel::Mod& mod,
        logic::EntityInfo& entityInfo);
    ~LossesMeterCollection();
    LossesMeterCollection(const LossesMeterCollection&) = delete;
    LossesMeterCollection& operator=(const LossesMeterCollection&) = delete;

    // Null is ignored; the meters show the player's side and its enemy from now on.
    void setLocalPlayer(orders::PossibleOrders* player);
    void update();

    // The side meter i shows (-1: none), and its level and limit, as the last update found them.
    int64_t sideOfMeter(size_t meter) const;
    static float lossLevel(const logic::EntityInfo& info, uint32_t side);

    engine::ui::Layout& getContainer() const { return *container_; }
    orders::PossibleOrders* getLocalPlayer() const { return localPlayer_; }
    const std::vector<std::unique_ptr<LossesMeter>>& getMeters() const { return meters_; }
    // 1: stacked, 0: side by side.
    int getOrientation() const { return orientation_; }
    bool isCurved() const { return curved_; }

private:
    engine::RefPtr<engine::ui::Layout> container_;
    bool useAllianceColours_ = false;
    std::vector<std::unique_ptr<LossesMeter>> meters_;
    state::EntityManager& entities_;
    scripting::EventManager& events_;
    logic::EntityInfo& entityInfo_;
    orders::PossibleOrders* localPlayer_ = nullptr;
    int orientation_ = 1;
    bool curved_ = false;
};

} // namespace gameui
