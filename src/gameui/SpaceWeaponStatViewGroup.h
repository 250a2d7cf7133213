// One weapon card of the Space-era unit panel: a tab per weapon of one weapon group, with
// an icon telling primary or secondary, destroyed, fired and chosen, and the stats of the
// chosen tab's weapon. Owned and driven by SpaceStatViews; choosing a tab chooses that
// weapon for the attacks through the hub.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/ImageView.h"
#include "gameui/WeaponStatsPanel.h"
#include "logic/CombatInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class Sprite;
namespace ui
{
class Button;
class ImageView;
} // namespace ui
} // namespace engine
namespace staticmodel
{
class Mod;
class RangedWeaponSpec;
} // namespace staticmodel
namespace menuui
{
class TooltipCollection;
}

namespace gameui
{

class InGameUI;
class SpaceStatViews;

class SpaceWeaponStatViewGroup
{
public:
    struct Tab {
        engine::ui::Button* tab;
        engine::Sprite* icon;
    };

    // Finds the tabs "weapon<group>Tab<k>" (up to the first missing) and the overlay
    // "weaponDestroyedOverlay<group>" under the card. compactTabs: tabs 64 units high.
    SpaceWeaponStatViewGroup(const staticmodel::Mod& mod, engine::ui::ImageView& card, art::Frames& frames,
        int group, bool capitals, InGameUI& ui, SpaceStatViews& owner, menuui::TooltipCollection& tooltips,
        bool compactTabs, bool tabletLayout);
    // The card outlives this object: its touch handler goes.
    ~SpaceWeaponStatViewGroup();
    SpaceWeaponStatViewGroup(const SpaceWeaponStatViewGroup&) = delete;
    SpaceWeaponStatViewGroup& operator=(const SpaceWeaponStatViewGroup&) = delete;

    // Lays the tabs out over the card's width and fills them; the chosen weapon's tab
    // becomes current when it is among them, else the current one stays (clamped).
    void show(const std::vector<logic::WeaponRef>& weapons, bool shot, bool cardChosen,
        const staticmodel::RangedWeaponSpec* chosen);
    void hide();
    // Nothing for an index outside the weapons.
    void selectTab(int index);
    void deselect();
    bool hasWeapons() const;
    engine::Vec2 getPosition() const;

    int getGroup() const { return group_; }
    int getCurrentTab() const { return currentTab_; }
    const std::vector<logic::WeaponRef>& getWeapons() const { return weapons_; }
    const std::vector<Tab>& getTabs() const { return tabs_; }
    engine::ui::ImageView* getCard() const { return card_; }
    engine::ui::ImageView* getDestroyedOverlay() const { return destroyedOverlay_; }
    WeaponStatsPanel& getPanel() { return panel_; }
    const std::vector<std::unique_ptr<WeaponStatsPanel>>& getExtraPanels() const { return extraPanels_; }

private:
    // The tab's picture and icon; false when the tab picture is missing.
    bool dressTab(size_t k, bool selected);
    void setIcon(size_t k, const std::string& name);
    void showStats();
    void showDestroyedOverlay();

    InGameUI& ui_;
    art::Frames& frames_;
    SpaceStatViews& owner_;
    int group_;
    int currentTab_ = 0;
    WeaponStatsPanel panel_;
    std::vector<std::unique_ptr<WeaponStatsPanel>> extraPanels_;
    engine::ui::ImageView* card_ = nullptr;
    // The view the tabs lie on, also when the card is shared by every weapon of a group.
    engine::ui::ImageView& view_;
    // Held so that the touch handler can be taken off even after the window closed.
    engine::RefPtr<engine::ui::ImageView> keptView_;
    engine::ui::ImageView* destroyedOverlay_ = nullptr;
    std::vector<logic::WeaponRef> weapons_;
    std::vector<Tab> tabs_;
    bool shot_ = false;
    bool compactTabs_;
    // Kept beside the compact flag; the tabs' size does not depend on it.
    bool tabletLayout_;
    const staticmodel::Mod& mod_;
};

} // namespace gameui
