// The HUD buttons that join a leader to a unit of its hex (button 0: a unit, button 1: an
// artillery unit) and, once joined, unjoin it again (button 0).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace engine
{
class Node;
namespace ui
{
class Button;
}
} // namespace engine
namespace logic
{
class PositionInfo;
}
namespace orders
{
class Order;
class PossibleOrders;
} // namespace orders
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}
namespace menuui
{
class TooltipCollection;
}

namespace gameui
{

class JoinButtons
{
public:
    static constexpr int32_t kNone = -1;
    static constexpr int32_t kJoinMode = 0;
    static constexpr int32_t kUnjoinMode = 1;
    static constexpr const char* kJoinImage = "core-ingame/button-join.png";
    static constexpr const char* kJoinPressedImage = "core-ingame/button-join-pressed.png";
    static constexpr const char* kJoinArtilleryImage = "core-ingame/button-join-art.png";
    static constexpr const char* kJoinArtilleryPressedImage = "core-ingame/button-join-art-pressed.png";
    static constexpr const char* kUnjoinImage = "core-ingame/button-unjoin.png";
    static constexpr const char* kUnjoinPressedImage = "core-ingame/button-unjoin-pressed.png";

    // Finds "unitJoinButton0" and "unitJoinButton1" under the HUD's root; tooltips may be null.
    JoinButtons(const staticmodel::Mod& mod, state::EntityManager& entities, engine::Node* hudRoot,
        logic::PositionInfo& positions, menuui::TooltipCollection* tooltips);
    JoinButtons(const JoinButtons&) = delete;
    JoinButtons& operator=(const JoinButtons&) = delete;

    void setPossibleOrders(orders::PossibleOrders* player) { player_ = player; }
    void hideAll();
    // Forgets the buttons and the offers: the HUD they belong to goes.
    void unload();
    // The buttons follow the selection (-1: none).
    void refresh(int32_t entity);
    int32_t getMode() const { return mode_; }
    // Issues the join offered for the kind: 0 with a unit, any other with an artillery unit.
    void join(int32_t kind);
    // Issues the selection's unjoin, when offered.
    void unjoin();

    engine::ui::Button* getButton(int index) const { return buttons_[static_cast<size_t>(index)]; }
    int32_t getEntity() const { return entity_; }

private:
    bool isOwn(uint32_t entity) const;
    bool isLeader(uint32_t entity) const;
    bool hasParent(uint32_t entity) const;
    void setImages(engine::ui::Button* button, const char* normal, const char* pressed, const char* tooltip);
    void issue(const std::shared_ptr<orders::Order>& order);

    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    menuui::TooltipCollection* tooltips_;
    std::array<engine::ui::Button*, 2> buttons_ {};
    orders::PossibleOrders* player_ = nullptr;
    int32_t mode_ = kJoinMode;
    int32_t entity_ = kNone;
};

} // namespace gameui
