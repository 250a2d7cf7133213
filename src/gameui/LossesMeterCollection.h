// The HUD's losses meters, one per side, in the layout's "lossesMeters" (straight) or
// "lossesMetersCurved" container. Not drawn yet: it keeps its container and the viewing
// player, so the HUD set-up's choice can be followed.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Layout.h"

namespace orders
{
class PossibleOrders;
}

namespace gameui
{

class LossesMeterCollection
{
public:
    explicit LossesMeterCollection(engine::ui::Layout& container)
        : container_(&container)
    {
    }
    LossesMeterCollection(const LossesMeterCollection&) = delete;
    LossesMeterCollection& operator=(const LossesMeterCollection&) = delete;

    void setLocalPlayer(orders::PossibleOrders* player) { player_ = player; }
    engine::ui::Layout& getContainer() const { return *container_; }
    orders::PossibleOrders* getLocalPlayer() const { return player_; }

private:
    engine::RefPtr<engine::ui::Layout> container_;
    orders::PossibleOrders* player_ = nullptr;
};

} // namespace gameui
