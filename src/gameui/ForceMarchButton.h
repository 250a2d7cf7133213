// The HUD button that force-marches the selected infantry: shown while the unit may still
// be driven beyond its allowance, drawn pressed once it has been.
#pragma once

#include <cstdint>

namespace engine
{
class Node;
namespace ui
{
class Button;
}
} // namespace engine
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace gameui
{

class ForceMarchButton
{
public:
    static constexpr int32_t kNone = -1;
    static constexpr const char* kImage = "core-ingame/button-force-march.png";
    static constexpr const char* kPressedImage = "core-ingame/button-force-march-pressed.png";

    // Finds "forceMarchButton" under the HUD's root (a layout may leave it out) and hides it.
    ForceMarchButton(const staticmodel::Mod& mod, state::EntityManager& entities, engine::Node* hudRoot);
    ForceMarchButton(const ForceMarchButton&) = delete;
    ForceMarchButton& operator=(const ForceMarchButton&) = delete;

    void refresh(int32_t entity);
    void forgetButton() { button_ = nullptr; }

    engine::ui::Button* getButton() const { return button_; }
    bool isPressedShown() const { return pressedShown_; }

private:
    // Whether the unit may be force-marched now, from its side's points and its state.
    bool offered(uint32_t entity) const;

    state::EntityManager& entities_;
    engine::ui::Button* button_ = nullptr;
    bool pressedShown_ = false;
};

} // namespace gameui
