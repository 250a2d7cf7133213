// The HUD's status line (whose turn it is, what the phasing side may still do). Until
// the HUD draws it, it only counts the refreshes the interface asks for.
#pragma once

namespace core
{
class PlayerManager;
}
namespace logic
{
class EntityInfo;
}
namespace menuui
{
class WindowManager;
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
namespace systems
{
class ReplaySystem;
}

namespace gameui
{

class StatusLine
{
public:
    StatusLine(menuui::WindowManager&, state::EntityManager&, const staticmodel::Mod&, logic::EntityInfo&,
        systems::ReplaySystem&, core::PlayerManager&)
    {
    }
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    void update() { ++updates_; }
    void setLocalPlayer(orders::PossibleOrders* player) { localPlayer_ = player; }
    orders::PossibleOrders* getLocalPlayer() const { return localPlayer_; }
    // How often the text was asked to be refreshed.
    int getUpdateCount() const { return updates_; }

private:
    orders::PossibleOrders* localPlayer_ = nullptr;
    int updates_ = 0;
};

} // namespace gameui
