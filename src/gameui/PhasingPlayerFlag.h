// The flag of the side whose turn it is, shown in the HUD; not drawn yet.
#pragma once

namespace art
{
class Frames;
}
namespace orders
{
class PossibleOrders;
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

class PhasingPlayerFlag
{
public:
    PhasingPlayerFlag(state::EntityManager&, art::Frames&, const staticmodel::Mod&) { }
    PhasingPlayerFlag(const PhasingPlayerFlag&) = delete;
    PhasingPlayerFlag& operator=(const PhasingPlayerFlag&) = delete;

    void setLocalPlayer(orders::PossibleOrders*) { }
    void detach() { }
};

} // namespace gameui
