// The compact weapon list of the HUD ("panelMiniWeaponsView"): one row per weapon of the
// selected unit with its help icon, its name and an ammunition status icon. The weapon
// table (FullWeaponsView) fills it each time it is rebuilt; the hub shows one of the two.
#pragma once

#include <cstdint>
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
class Widget;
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
class CloseWeaponSpec;
class RangedWeaponSpec;
} // namespace staticmodel

namespace gameui
{

class UnitWeaponsPanel
{
public:
    static constexpr const char* kHelpSheet = "help/help.plist";

    // A layout without the panel, its triangle or its row-0 controls leaves the list inert.
    UnitWeaponsPanel(engine::Node& root, logic::CombatInfo& combatInfo, state::EntityManager& entities,
        const std::string& overlaySheet, gamerules::LimitedInformation& limitedInformation);
    UnitWeaponsPanel(const UnitWeaponsPanel&) = delete;
    UnitWeaponsPanel& operator=(const UnitWeaponsPanel&) = delete;

    // The rows for these weapons, in order, and the close weapon last (none, or the
    // default melee, adds no row). Hidden when that leaves no row.
    void show(const std::vector<const staticmodel::RangedWeaponSpec*>& ranged,
        const staticmodel::CloseWeaponSpec* close, uint32_t entity);
    void setVisible(bool visible);
    void setPositionY(float y);

    bool isUsable() const { return usable_; }
    engine::ui::ImageView* getPanel() const { return panel_; }
    // The rows made so far (used or not), as (icon, name, status icon).
    struct Row {
        engine::ui::ImageView* icon;
        engine::ui::Text* name;
        engine::ui::ImageView* status;
    };
    const std::vector<Row>& getRows() const { return rows_; }

    // The ammunition icon of one weapon of the entity, shared with the table: hidden for
    // an entity whose details the viewer may not see or whose ammunition is not short.
    static void updateStatusIcon(const logic::CombatInfo& combatInfo,
        const gamerules::LimitedInformation& limitedInformation, const std::string& overlaySheet,
        uint32_t entity, const staticmodel::RangedWeaponSpec& weapon, engine::ui::ImageView* status);
    // The help icon of a weapon: hidden when it names none or the picture is missing.
    static void setHelpIcon(engine::ui::ImageView* icon, const std::string& helpIcon);
    // The weapon pictures' sheet, added to the widget's sprite-frame cache when missing.
    static void loadHelpSheet(engine::ui::Widget& widget);

private:
    void addRow();

    logic::CombatInfo& combatInfo_;
    state::EntityManager& entities_;
    gamerules::LimitedInformation& limitedInformation_;
    const std::string overlaySheet_;
    engine::ui::ImageView* panel_ = nullptr;
    std::vector<Row> rows_;
    bool usable_ = false;
    float rowHeight_ = 0.0f;
    float topMargin_ = 0.0f;
    float iconDistance_ = 0.0f;
    float nameDistance_ = 0.0f;
    float statusDistance_ = 0.0f;
    engine::ui::ImageView* disclosureTriangle_ = nullptr;
};

} // namespace gameui
