// The controller of the HUD window "map-overlay": it keeps the layout's root, hands the
// in-game key map to the key handler while the HUD is on top, and passes the wheel and
// the layout's changes on to the in-game UI through its hooks. The two flags say which device variant of the
// layout was loaded.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

namespace wincontrollers
{

class HudHooks;

class MapOverlayController : public menuui::WindowController
{
public:
    // The key map may be null (a HUD without key bindings).
    MapOverlayController(
        engine::ui::Widget* root, menuui::KeyMap* keyMap, bool phoneLayout, bool tabletLayout, HudHooks& hud);
    ~MapOverlayController() override = default;

    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;
    engine::ui::Widget* getRootNode() override { return root_.get(); }
    menuui::KeyMap* getKeyMap() override { return keyMap_; }
    void onWidgetResized(engine::ui::Text* control, float oldHeight, float newHeight) override;
    void onWidgetLayoutChanged(engine::Node* node) override;

    bool isPhoneLayout() const { return phoneLayout_; }
    bool isTabletLayout() const { return tabletLayout_; }
    HudHooks& getHud() const { return hud_; }

private:
    engine::RefPtr<engine::ui::Widget> root_;
    menuui::KeyMap* keyMap_;
    bool phoneLayout_;
    bool tabletLayout_;
    HudHooks& hud_;
};

} // namespace wincontrollers
