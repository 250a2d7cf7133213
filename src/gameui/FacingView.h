// The choice of a unit's facing after a move or on a turn button; not drawn yet, so no
// choice is ever open.
#pragma once

#include "engine/Math.h"

#include <set>
#include <string>
#include <vector>

#include <cstdint>

namespace orders
{
class PossibleOrders;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace art
{
class Frames;
}
namespace engine
{
class Node;
}
namespace logic
{
class CombatInfo;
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

class InGameUI;

class FacingView
{
public:
    FacingView(state::EntityManager&, art::Frames&, engine::Node&, engine::Node&, const staticmodel::Mod&,
        scripting::CommandManager&, logic::CombatInfo&)
    {
    }
    FacingView(const FacingView&) = delete;
    FacingView& operator=(const FacingView&) = delete;

    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame-4444/core-ingame-4444.plist");
    }

    void setInGameUI(InGameUI* ui) { inGameUI_ = ui; }
    InGameUI* getInGameUI() const { return inGameUI_; }
    void hideAll() { }
    // Whether the player is choosing a facing now.
    bool isChoosing() const { return false; }
    // -1 closes the choice.
    void beginChoice(int32_t entity) { choices_.push_back(entity); }
    void refreshTurnButtons() { }
    void setPossibleOrders(orders::PossibleOrders*, const staticmodel::World*) { }
    void unload() { }
    void findHudButtons(engine::Node*) { }

    // Minimal form until the choice is drawn: no tap or drag is taken, and every
    // beginChoice is kept, oldest first.
    bool handleTap(engine::Vec2) { return false; }
    void trackDrag(engine::Vec2) { }
    const std::vector<int32_t>& getChoices() const { return choices_; }

private:
    InGameUI* inGameUI_ = nullptr;
    std::vector<int32_t> choices_;
};

} // namespace gameui
