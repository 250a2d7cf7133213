// The HUD toggle that switches the moves offered to the selected unit to those that board a
// transport. It is on only while such a move is possible and goes off with another selection
// or new offers.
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
namespace scripting
{
class CommandManager;
}
namespace state
{
class EntityManager;
}

namespace gameui
{

class LoadIntoTransportButton
{
public:
    static constexpr int32_t kNone = -1;
    // The kind of a move that boards a transport.
    static constexpr uint32_t kBoardingMove = 2;

    // Finds "loadIntoTransportButton" under the HUD's root and hides it.
    LoadIntoTransportButton(
        state::EntityManager& entities, scripting::CommandManager& commands, engine::Node* hudRoot);
    LoadIntoTransportButton(const LoadIntoTransportButton&) = delete;
    LoadIntoTransportButton& operator=(const LoadIntoTransportButton&) = delete;

    // New offers end the toggle.
    void setPossibleOrders(orders::PossibleOrders* player);
    // The button follows the selection (-1: none).
    void setEntity(int32_t entity);
    void toggle();
    bool isActive() const { return active_; }

    engine::ui::Button* getButton() const { return button_; }

private:
    bool boardingPossible() const;

    orders::PossibleOrders* player_ = nullptr;
    engine::ui::Button* button_ = nullptr;
    int32_t entity_ = kNone;
    bool active_ = false;
};

} // namespace gameui
