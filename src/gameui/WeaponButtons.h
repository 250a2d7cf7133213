// The selected unit's weapons as a row of HUD buttons, with the chosen one marked: the
// ranged weapons of its attached children first, then its own, then its close weapon.
// Holds the choice the selection reads when it offers ranged attacks and melee; a unit
// with one weapon shows its name in a small info panel instead of a row.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace components
{
class RangedWeaponComponent;
}
namespace engine
{
class Node;
namespace ui
{
class Button;
class ImageView;
class Text;
} // namespace ui
} // namespace engine
namespace logic
{
class CombatInfo;
}
namespace orders
{
class PossibleOrders;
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
class CloseWeaponSpec;
class Mod;
class RangedWeaponSpec;
} // namespace staticmodel
namespace menuui
{
class TooltipCollection;
}

namespace gameui
{

class WeaponButtons
{
public:
    static constexpr int32_t kNone = -1;
    static constexpr uint32_t kNoOwner = 0xFFFFFFFFu;
    static constexpr const char* kOverlayName = "weaponOverlay";

    // Finds "weaponButton0", "weaponButton1", ... (up to the first missing), the
    // next-weapon button (hidden) and the info panel under the HUD's root; registers
    // "selectNextWeapon".
    WeaponButtons(const staticmodel::Mod& mod, state::EntityManager& entities, engine::Node& hudRoot,
        logic::CombatInfo& combatInfo, art::Frames& frames, menuui::TooltipCollection& tooltips,
        scripting::CommandManager& commands);
    ~WeaponButtons();
    WeaponButtons(const WeaponButtons&) = delete;
    WeaponButtons& operator=(const WeaponButtons&) = delete;

    // The viewing player's offers: only its own units list weapons. Nothing is redrawn.
    void setPossibleOrders(orders::PossibleOrders* player) { player_ = player; }
    // Rebuilds the list and the buttons; another entity starts at the first weapon.
    void setEntity(int32_t entity);
    // Clamped to the list.
    void selectWeapon(int32_t index);
    // Stops at the last weapon.
    void selectNextWeapon();
    // Keeps the chosen ranged weapon when it can reach a target, else takes the first
    // other ranged weapon that can.
    void selectWeaponWithTarget(const std::set<std::string>& names);

    const staticmodel::RangedWeaponSpec* getSelectedRangedWeapon() const;
    const staticmodel::CloseWeaponSpec* getSelectedCloseWeapon() const;
    components::RangedWeaponComponent* getSelectedWeaponComponent() const;
    int32_t getSelectedWeaponGroup() const;
    // The first index holding that owner's weapon; -1 when none.
    int32_t findWeapon(uint32_t owner, const staticmodel::RangedWeaponSpec* weapon) const;
    int32_t findCloseWeapon() const;
    int32_t findRangedWeapon() const;

    int32_t getEntity() const { return entity_; }
    int32_t getSelected() const { return selected_; }
    size_t getWeaponCount() const { return ranged_.size(); }
    const std::vector<engine::ui::Button*>& getButtons() const { return buttons_; }
    engine::ui::Button* getNextButton() const { return nextButton_; }

    // Dresses button index for one weapon: its picture (marked when chosen), the fired
    // overlay of the eras that show it, and the melee tooltip of action-point mods.
    void setupButton(size_t index, const std::string& imageName, const staticmodel::RangedWeaponSpec* ranged,
        const staticmodel::CloseWeaponSpec* close, bool fired, const std::string& displayName,
        bool isSelected);
    // Fills and shows (or hides) the info panel when the layout has it.
    void showWeaponInfo(const std::string& text, bool visible);

private:
    struct RangedSlot {
        uint32_t owner;
        const staticmodel::RangedWeaponSpec* spec;
    };
    bool inRange() const;
    void hideButtons(size_t from);

    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    logic::CombatInfo& combatInfo_;
    art::Frames& frames_;
    scripting::CommandManager& commands_;
    menuui::TooltipCollection& tooltips_;
    int32_t entity_ = kNone;
    int32_t selected_ = kNone;
    // One element per weapon in each: a slot has a ranged spec or a close spec.
    std::vector<RangedSlot> ranged_;
    std::vector<const staticmodel::CloseWeaponSpec*> close_;
    std::vector<engine::ui::Button*> buttons_;
    // What the layout gave each button, for the buttons that do not carry the melee text.
    std::vector<std::string> layoutTooltips_;
    engine::ui::Button* nextButton_ = nullptr;
    engine::ui::ImageView* infoBackground_ = nullptr;
    engine::ui::Text* infoLabel_ = nullptr;
    orders::PossibleOrders* player_ = nullptr;
};

} // namespace gameui
