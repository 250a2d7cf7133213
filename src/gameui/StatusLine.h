// The HUD's status line, the text "selectedEntityName" of "map-overlay": the selected
// unit's name, or whose turn it is and what to do. While updating it also switches the
// highlights of the end-turn and off-map buttons. Lives as long as the in-game UI.
#pragma once

#include <optional>
#include <string>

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

class EndTurnButton;
class SelectOffMapButton;

class StatusLine
{
public:
    static constexpr const char* kWindow = "map-overlay";
    static constexpr const char* kControl = "selectedEntityName";
    static constexpr const char* kBackground = "selectedEntityNameBackground";

    StatusLine(menuui::WindowManager& windows, state::EntityManager& entities, const staticmodel::Mod& mod,
        logic::EntityInfo& entityInfo, systems::ReplaySystem& replay, core::PlayerManager& players);
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // Neither setter redraws the text.
    void setButtons(EndTurnButton* endTurn, SelectOffMapButton* offMap);
    void setLocalPlayer(orders::PossibleOrders* player) { localPlayer_ = player; }
    orders::PossibleOrders* getLocalPlayer() const { return localPlayer_; }
    EndTurnButton* getEndTurnButton() const { return endTurnButton_; }

    // Recomputes the text and sets it; nothing when the HUD is not open.
    void update();
    // The text update sets now (switching the buttons' highlights on the way); none when
    // the line stays as it is.
    std::optional<std::string> composeText();
    void setNameBackgroundVisible(bool visible);

    // How often the text was asked to be refreshed.
    int getUpdateCount() const { return updates_; }

    // Byte by byte: ASCII lower-case letters become capitals, every other byte stays.
    static std::string toCapitals(std::string text);

private:
    menuui::WindowManager& windows_;
    state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    logic::EntityInfo& entityInfo_;
    systems::ReplaySystem& replay_;
    core::PlayerManager& players_;
    EndTurnButton* endTurnButton_ = nullptr;
    SelectOffMapButton* offMapButton_ = nullptr;
    orders::PossibleOrders* localPlayer_ = nullptr;
    std::string lastName_;
    int updates_ = 0;
};

} // namespace gameui
