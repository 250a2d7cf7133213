// The HUD button that rallies units round the selected leader: shown for a leader, and
// drawn pressed while the hexes it can rally are marked.
#pragma once

#include <cstdint>

namespace engine
{
class Node;
namespace ui
{
class Button;
}
} // namespace engine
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

class RallyButton
{
public:
    static constexpr int32_t kNone = -1;
    static constexpr const char* kImage = "core-ingame/button-rally.png";
    static constexpr const char* kPressedImage = "core-ingame/button-rally-pressed.png";

    // Finds "rallyButton" under the HUD's root (a layout may leave it out) and hides it.
    RallyButton(const staticmodel::Mod& mod, state::EntityManager& entities, engine::Node* hudRoot);
    RallyButton(const RallyButton&) = delete;
    RallyButton& operator=(const RallyButton&) = delete;

    void setPossibleOrders(orders::PossibleOrders* player) { player_ = player; }
    void refresh(int32_t entity);
    // Pressed while the rally hexes are marked.
    void setPressed(bool pressed);
    void forgetButton() { button_ = nullptr; }

    engine::ui::Button* getButton() const { return button_; }
    orders::PossibleOrders* getPossibleOrders() const { return player_; }

private:
    state::EntityManager& entities_;
    engine::ui::Button* button_ = nullptr;
    orders::PossibleOrders* player_ = nullptr;
};

} // namespace gameui
