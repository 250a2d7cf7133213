// One line of the weapon table: the controls that describe a weapon (or the close-combat
// weapon) and the columns of its range and strength. The controls belong to the table's
// node tree; the row only points at them. Used by FullWeaponsView.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::ui
{
class ImageView;
class Text;
} // namespace engine::ui

namespace gameui
{

struct FullWeaponRow {
    engine::ui::ImageView* weaponIcon = nullptr;
    engine::ui::Text* weaponName = nullptr;
    engine::ui::ImageView* rangeIcon = nullptr;
    engine::ui::ImageView* strengthIcon = nullptr;
    engine::ui::ImageView* strengthVsSoftIcon = nullptr;
    engine::ui::ImageView* armourPiercingIcon = nullptr;
    // The second set shows an indirect-fire twin folded into this row.
    engine::ui::ImageView* secondRangeIcon = nullptr;
    engine::ui::ImageView* secondStrengthIcon = nullptr;
    engine::ui::ImageView* secondArmourPiercingIcon = nullptr;
    engine::ui::ImageView* statusIcon = nullptr;
    engine::ui::Text* armourPiercingValue = nullptr;
    engine::ui::Text* secondArmourPiercingValue = nullptr;
    engine::ui::Text* strengthVsSoftValue = nullptr;
    std::vector<engine::ui::Text*> rangeTexts;
    std::vector<engine::ui::Text*> strengthTexts;
    engine::ui::ImageView* frame = nullptr;
    float width = 0.0f;
    int32_t columnCount = 0;
    // How far packing moved the row to the right of another one.
    float shift = 0.0f;
    // -1: the close-combat row, or a row not in use.
    int32_t weaponIndex = -1;
};

} // namespace gameui
