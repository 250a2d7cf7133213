// One weapon card of the Space-era unit panel: the weapon's name, an out-of-range overlay
// and one stat row per entry of the mod's "weaponStatTypes" whose "weaponStats<i>" row the
// layout has. Shows a ranged weapon (the weapon cards' tabs) or the unit's close weapon
// (the melee card). Built by SpaceWeaponStatViewGroup and SpaceStatViews.
#pragma once

#include "engine/Math.h"
#include "gameui/ValueBar.h"

#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class Node;
namespace ui
{
class ImageView;
class Text;
} // namespace ui
} // namespace engine
namespace logic
{
struct WeaponRef;
}
namespace staticmodel
{
class CloseWeaponSpec;
class Mod;
} // namespace staticmodel
namespace menuui
{
class TooltipCollection;
}

namespace gameui
{

class WeaponStatsPanel
{
public:
    // Bars have five segments; a close panel keeps only the rows marked "close". The title
    // is "textWeapon<index>Title" ("textWeaponClose<index>Title" for a close panel).
    WeaponStatsPanel(const staticmodel::Mod& mod, engine::Node* root, art::Frames& frames, int index,
        bool capitals, bool close, menuui::TooltipCollection& tooltips);

    // A close panel, a weapon without a spec or without a default attack empties the card.
    void showRangedWeapon(const logic::WeaponRef& weapon);
    // A ranged panel or no spec empties the card. The overlay shows exactly when outOfRange.
    void showCloseWeapon(const staticmodel::CloseWeaponSpec* spec, int userStrength, bool outOfRange);
    void hide();
    engine::Vec2 getPosition() const;

    const std::vector<ValueBar>& getRows() const { return rows_; }
    engine::ui::Text* getTitle() const { return title_; }
    engine::ui::ImageView* getOutOfRangeOverlay() const { return outOfRangeOverlay_; }
    engine::Node* getRoot() const { return root_; }

    static constexpr float kBarMaximum = 5.0f;

private:
    float scaled(float value, const char* key) const;
    void showRangedRow(ValueBar& row, const logic::WeaponRef& weapon);

    const staticmodel::Mod& mod_;
    engine::ui::Text* title_ = nullptr;
    bool capitals_;
    bool close_;
    engine::ui::ImageView* outOfRangeOverlay_ = nullptr;
    engine::Node* root_;
    menuui::TooltipCollection& tooltips_;
    std::vector<ValueBar> rows_;
};

} // namespace gameui
