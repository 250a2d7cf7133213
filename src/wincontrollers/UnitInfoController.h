// The unit-information window ("unit-info"): what a kind of unit is, from its named
// blueprint: name with its side, help picture, movement, armour and defence, the
// effectiveness of its ranged weapon by range, and its help text, in one vertical scroll
// view. The in-game interface opens it on a unit of the map (paging then walks the kinds
// on the map); the force builder opens it on a bare blueprint.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace art
{
class Frames;
}
namespace components
{
class Blueprint;
class MobilityComponent;
} // namespace components
namespace engine::ui
{
class ScrollView;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
} // namespace logic
namespace scripting
{
class CommandManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class BlueprintHelp;
class Mod;
class SideSpec;
} // namespace staticmodel

namespace wincontrollers
{

class HelpUnitImages;
class SideBlueprintList;

class UnitInfoController : public menuui::WindowController
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // A weapon table longer than this is cut, with a warning: one row is cloned per range,
    // and a weapon file may name a range of millions.
    static constexpr int32_t kMaxWeaponRows = 100;

    // The help texts may be absent: the units' own help then serves.
    UnitInfoController(const art::Frames& frames, engine::ui::Widget* root, state::EntityManager& entities,
        const logic::CombatInfo& combatInfo, const logic::EntityInfo& entityInfo,
        scripting::CommandManager& commands, const staticmodel::Mod& mod,
        staticmodel::BlueprintHelp* blueprintHelp, HelpUnitImages& helpImages);
    ~UnitInfoController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void onClose() override { }
    // Scrolls the content when it is taller than the view; false otherwise.
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    // A unit of the map; -1 (none) is reported.
    void showEntity(int32_t entity);
    // A kind of unit without a unit (the force builder): no paging, no weapon table.
    void showBlueprint(const components::Blueprint* blueprint, const staticmodel::SideSpec* side);
    // Fills the window; an entity without allegiance, side or blueprint, a missing
    // blueprint, or one without a named blueprint is reported and leaves it as it was.
    void showUnit(uint32_t entity, const components::Blueprint* blueprint, const staticmodel::SideSpec* side);
    // The previous (next) kind of unit on the map, wrapping round.
    void showPreviousUnit();
    void showNextUnit();

    uint32_t getShownEntity() const { return shownEntity_; }
    // The weapon-table controls cloned by the last show.
    size_t getAddedRowCount() const { return addedRows_.size(); }

private:
    // Fills the weapon part; bottom: the content's lowest y so far, moved down past it.
    void showWeapons(uint32_t entity, float& bottom, const components::MobilityComponent* mobility);
    void removeAddedRows();
    void fitScrollView(float bottom);

    const art::Frames& frames_;
    engine::RefPtr<engine::ui::Widget> root_;
    state::EntityManager& entities_;
    const logic::CombatInfo& combatInfo_;
    const logic::EntityInfo& entityInfo_;
    scripting::CommandManager& commands_;
    staticmodel::BlueprintHelp* blueprintHelp_;
    HelpUnitImages& helpImages_;
    float helpImageScale_;
    engine::ui::ScrollView* scrollView_ = nullptr;
    std::unique_ptr<SideBlueprintList> pagingList_;
    uint32_t shownEntity_ = kNone;
    std::vector<engine::RefPtr<engine::Node>> addedRows_;
    bool hasWeaponRows_ = true;
};

} // namespace wincontrollers
