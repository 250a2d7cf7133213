// The Space era's panel of the selected unit: its picture, a faction panel, a column of
// unit stat rows as the mod's "unitStatTypes" configures, one weapon card per weapon group
// and a melee card for the close weapon. Offers "weaponTab" and "weaponGroup" to the
// layout's buttons; a choice made here becomes the weapon the hub's attacks use. Built
// by the HUD set-up in the Space era and shown on every selection.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/ImageView.h"
#include "gameui/ValueBar.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class Node;
class Sprite;
namespace ui
{
class Button;
class ImageView;
} // namespace ui
} // namespace engine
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
namespace staticmodel
{
class InterpenetrationTypeList;
class Mod;
class RangedWeaponSpec;
} // namespace staticmodel
namespace menuui
{
class TooltipCollection;
}
namespace wincontrollers
{
class HelpUnitImages;
}

namespace gameui
{

class InGameUI;
class SpaceWeaponStatViewGroup;
class WeaponStatsPanel;

class SpaceStatViews
{
public:
    static constexpr int32_t kNone = -1;
    static constexpr float kUnitBarMaximum = 8.0f;

    // Finds the controls under the HUD's root and registers the two commands; without the
    // card "weapon0" (or "weapon1" when each group has its own card) the object keeps only
    // what it found before and registers nothing.
    SpaceStatViews(const staticmodel::Mod& mod, engine::Node& hudRoot, state::EntityManager& entities,
        art::Frames& frames, logic::CombatInfo& combatInfo, scripting::CommandManager& commands, InGameUI& ui,
        menuui::TooltipCollection& tooltips, bool phoneLayout, bool tabletLayout,
        wincontrollers::HelpUnitImages& helpImages);
    ~SpaceStatViews();
    SpaceStatViews(const SpaceStatViews&) = delete;
    SpaceStatViews& operator=(const SpaceStatViews&) = delete;

    // Refreshes everything for the entity (-1: everything off). Ignored while a tab choice
    // is being passed to the hub, which shows the panel again from inside it.
    void show(int32_t entity, int32_t chosenGroup, const staticmodel::RangedWeaponSpec* chosenWeapon,
        bool outOfRange);
    void clear();
    // The unit rows; a unit without space defence, blueprint, allegiance or side is
    // reported and leaves them as they were.
    void showUnitStats(uint32_t entity, bool charge);
    void setActionButtons(int32_t chosen, int32_t enabledCount);
    void setMeleeIcon(bool chosen);
    // "weaponTab": a card's tab; the group after the last card is the melee card.
    void selectWeaponTab(int32_t group, int32_t tab);
    // "weaponGroup": a weapon group, or the melee card past the last group.
    void selectWeaponGroup(int32_t index);
    void selectMelee();

    bool isMeleeChosen() const { return meleeChosen_; }
    bool isGroupMode() const { return groupMode_; }
    int32_t getEntity() const { return entity_; }
    bool hasCommands() const { return commandsRegistered_; }

    const std::vector<ValueBar>& getUnitRows() const { return unitRows_; }
    const std::vector<std::unique_ptr<SpaceWeaponStatViewGroup>>& getGroups() const { return groups_; }
    WeaponStatsPanel* getMeleePanel() const { return meleePanel_.get(); }
    engine::ui::ImageView* getMeleeCard() const { return meleeCard_; }
    engine::ui::Button* getMeleeTab() const { return meleeTab_; }
    engine::Sprite* getMeleeIcon() const { return meleeIcon_; }
    engine::Sprite* getUnitImage() const { return unitImage_; }
    engine::ui::ImageView* getUnitInfo() const { return unitInfo_; }
    engine::ui::ImageView* getFactionPanel() const { return factionPanel_; }
    engine::ui::ImageView* getUnitPanel() const { return unitPanel_; }
    const std::vector<engine::ui::Button*>& getActionButtons() const { return actionButtons_; }

private:
    bool acceptsCharge(uint32_t entity) const;
    void showWeaponCards(
        uint32_t entity, int32_t chosenGroup, const staticmodel::RangedWeaponSpec* chosenWeapon);
    void hideCards(size_t from);
    void showUnitRow(ValueBar& row, uint32_t entity, bool charge);
    float scaledUnitValue(float value, const char* key) const;

    const staticmodel::InterpenetrationTypeList& interpenetrationTypes_;
    state::EntityManager& entities_;
    logic::CombatInfo& combatInfo_;
    const staticmodel::Mod& mod_;
    std::vector<ValueBar> unitRows_;
    std::vector<std::unique_ptr<SpaceWeaponStatViewGroup>> groups_;
    bool capitals_;
    art::Frames& frames_;
    scripting::CommandManager& commands_;
    InGameUI& ui_;
    menuui::TooltipCollection& tooltips_;
    wincontrollers::HelpUnitImages& helpImages_;
    engine::Sprite* unitImage_ = nullptr;
    float unitImageScaleX_ = 1.0f;
    float unitImageScaleY_ = 1.0f;
    engine::ui::ImageView* unitInfo_ = nullptr;
    bool busy_ = false;
    std::unique_ptr<WeaponStatsPanel> meleePanel_;
    engine::ui::ImageView* meleeCard_ = nullptr;
    // Held so that the touch handler can be taken off even after the window closed.
    engine::RefPtr<engine::ui::ImageView> keptMeleeCard_;
    engine::ui::Button* meleeTab_ = nullptr;
    engine::Sprite* meleeIcon_ = nullptr;
    bool meleeUsed_ = false;
    engine::ui::ImageView* factionPanel_ = nullptr;
    bool meleeChosen_ = false;
    engine::ui::ImageView* unitPanel_ = nullptr;
    int32_t entity_ = kNone;
    std::vector<engine::ui::Button*> actionButtons_;
    bool groupMode_ = false;
    bool commandsRegistered_ = false;
};

} // namespace gameui
