// The unit-information window ("unit-info"): the name of a unit with its side, its help
// picture and its help text. The HUD's "selectedUnitInfo" and the force lists open it on
// a unit of the map.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "wincontrollers/WindowController.h"

#include <cstdint>

namespace gameui
{
class HelpUnitImages;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class BlueprintHelp;
}

namespace wincontrollers
{

class UnitInfoController : public WindowController
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // The help texts may be absent: the unit's own help then serves.
    UnitInfoController(engine::ui::Widget* root, state::EntityManager& entities,
        gameui::HelpUnitImages& helpImages, staticmodel::BlueprintHelp* blueprintHelp);

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void onClose() override { }

    // Fills the window for the entity; -1, or an entity without allegiance, side or
    // blueprint, is reported and leaves the window as it was.
    void showEntity(int32_t entity);
    uint32_t getShownEntity() const { return shownEntity_; }

private:
    engine::RefPtr<engine::ui::Widget> root_;
    state::EntityManager& entities_;
    gameui::HelpUnitImages& helpImages_;
    staticmodel::BlueprintHelp* blueprintHelp_;
    uint32_t shownEntity_ = kNone;
};

} // namespace wincontrollers
