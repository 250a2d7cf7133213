// The HUD button that selects the viewing side's units off the map in turn; not drawn
// yet, so it knows of no unit off the map. It keeps its controls and switches its
// highlight for the status line.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"

#include <cstdint>

namespace logic
{
class CombatInfo;
class EntityInfo;
} // namespace logic
namespace orders
{
class PossibleOrders;
}
namespace scripting
{
class CommandManager;
class EventManager;
} // namespace scripting
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel

namespace wincontrollers
{
class TooltipCollection;
}

namespace gameui
{

class PulseValue;

class SelectOffMapButton
{
public:
    SelectOffMapButton(state::EntityManager&, scripting::CommandManager&, logic::EntityInfo&,
        logic::CombatInfo&, scripting::EventManager&, const staticmodel::Mod&, PulseValue&)
    {
    }
    SelectOffMapButton(const SelectOffMapButton&) = delete;
    SelectOffMapButton& operator=(const SelectOffMapButton&) = delete;

    // The off-map unit after the entity; -1 for none.
    int32_t nextOffMapEntity(int32_t) const { return -1; }
    void refresh(int32_t) { }
    void setWorld(const staticmodel::World*) { }
    void setPossibleOrders(orders::PossibleOrders*) { }
    // Either control may be missing.
    void setControls(
        engine::ui::Button* button, engine::Sprite* highlight, wincontrollers::TooltipCollection*)
    {
        button_ = engine::RefPtr<engine::ui::Button>(button);
        highlight_ = engine::RefPtr<engine::Sprite>(highlight);
        setHighlighted(highlighted_);
    }
    void setHighlighted(bool highlighted)
    {
        highlighted_ = highlighted;
        if (highlight_)
            highlight_->setVisible(highlighted);
    }
    bool isHighlighted() const { return highlighted_; }
    void unload()
    {
        button_ = nullptr;
        highlight_ = nullptr;
        highlighted_ = false;
    }
    void updatePulse() { }

private:
    engine::RefPtr<engine::ui::Button> button_;
    engine::RefPtr<engine::Sprite> highlight_;
    bool highlighted_ = false;
};

} // namespace gameui
