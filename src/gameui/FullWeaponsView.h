// The weapon table of the HUD ("panelFullWeaponsView"), opened from the compact list's
// disclosure triangle: the selected unit's weapons with their strength against armour
// range by range, armour piercing and strength against soft targets. The best weapon comes
// first, an indirect-fire twin whose strength does not change with range shares the row of
// its direct-fire weapon, and two short rows share a line. Each rebuild hands the same
// weapons, in the same order, to the compact list.
#pragma once

#include "gameui/FullWeaponRow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Node;
}
namespace engine::ui
{
class ImageView;
class Text;
} // namespace engine::ui
namespace gamerules
{
class LimitedInformation;
}
namespace logic
{
class CombatInfo;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class RangedWeaponSpec;
}

namespace gameui
{

class UnitWeaponsPanel;

class FullWeaponsView
{
public:
    // Placed over the compact list when the window has one. A layout without the table,
    // its triangle or one of its row-0 controls leaves the table inert.
    FullWeaponsView(engine::Node& root, logic::CombatInfo& combatInfo, state::EntityManager& entities,
        UnitWeaponsPanel& compactPanel, const std::string& overlaySheet,
        gamerules::LimitedInformation& limitedInformation);
    FullWeaponsView(const FullWeaponsView&) = delete;
    FullWeaponsView& operator=(const FullWeaponsView&) = delete;
    ~FullWeaponsView();

    // Rebuilds the table (hidden) and the compact list for the entity (its id as the hub
    // keeps it); -1 only hides.
    void setEntity(int32_t entity);
    void setVisible(bool visible);
    void setPositionY(float y);

    bool isUsable() const { return usable_; }
    engine::ui::ImageView* getTable() const { return table_; }
    // Every row made so far; rows past the last rebuild's have weapon index -1 and are hidden.
    const std::vector<std::unique_ptr<FullWeaponRow>>& getRows() const { return rows_; }
    // The rows the last rebuild used.
    size_t getUsedRowCount() const { return usedRows_; }

    // A weapon's strength against armour: its default attack's at its smallest minimum
    // range, 0 without a default attack.
    static float armouredEffectiveness(const staticmodel::RangedWeaponSpec& weapon);

private:
    void addRow();
    void ensureColumn(FullWeaponRow& row, int32_t column);
    void moveRowBy(FullWeaponRow& row, float dx, float dy);
    void updateStatusIcon(uint32_t entity, const staticmodel::RangedWeaponSpec& weapon, FullWeaponRow& row);
    FullWeaponRow& rowAt(size_t index);
    void fillRangedRow(FullWeaponRow& row, uint32_t entity, const staticmodel::RangedWeaponSpec& weapon,
        const staticmodel::RangedWeaponSpec* twin);
    void layOut(size_t used, float totalWidth, int32_t packedFirst, int32_t packedSecond);

    UnitWeaponsPanel& compactPanel_;
    logic::CombatInfo& combatInfo_;
    state::EntityManager& entities_;
    const std::string overlaySheet_;
    gamerules::LimitedInformation& limitedInformation_;
    engine::ui::ImageView* table_ = nullptr;
    std::vector<std::unique_ptr<FullWeaponRow>> rows_;
    bool usable_ = false;
    float rowHeight_ = 0.0f;
    float topMargin_ = 0.0f;
    float iconDistance_ = 0.0f;
    float nameDistance_ = 0.0f;
    // Below row 0's icon.
    float rangeTextDistance_ = 0.0f;
    float strengthTextDistance_ = 0.0f;
    float rangeIconDistance_ = 0.0f;
    float strengthIconDistance_ = 0.0f;
    float armourPiercingIconDistance_ = 0.0f;
    float armourPiercingValueDistance_ = 0.0f;
    float statusDistance_ = 0.0f;
    float compactWidth_ = 0.0f;
    float twiceTopMargin_ = 0.0f;
    engine::ui::ImageView* disclosureTriangle_ = nullptr;
    size_t usedRows_ = 0;
};

} // namespace gameui
