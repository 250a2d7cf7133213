// The controller of the window "settings-keyboard": one row per configurable key binding
// with its primary and alternate key; touching a row and pressing a key binds it (with
// ctrl or command held too), freeing the key from any other binding and moving the old
// primary to the alternate. "resetShortcuts" restores every default. While the window is
// open it takes every key press, so no key map acts (Escape does not close it).
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"

#include <map>
#include <string>
#include <vector>

namespace core
{
class Config;
}
namespace engine::ui
{
class ListView;
class Slider;
class Text;
} // namespace engine::ui
namespace menuui
{
class ConfigurableKey;
class ConfigurableKeys;
class KeyHandler;
class KeyMap;
} // namespace menuui
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class Mod;
}
namespace t2d::utils
{
class KeyDescriptions;
}

namespace wincontrollers
{

class KeyboardSettingsController : public menuui::WindowController
{
public:
    // keyMap: the in-game key map, reloaded after each change.
    KeyboardSettingsController(engine::ui::Widget* root, scripting::CommandManager& commands,
        const staticmodel::Mod& mod, core::Config& config, menuui::KeyHandler& keyHandler,
        const t2d::utils::KeyDescriptions& keyDescriptions, menuui::KeyMap& keyMap,
        const menuui::ConfigurableKeys& configurableKeys);
    // Gives the keys back to the key maps.
    ~KeyboardSettingsController() override;

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    // Scrolls the list by the wheel, keeping the slider in step; false when nothing scrolls.
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;
    // Keeps the slider where a drag left the list.
    void update(float dt) override;

    void resetShortcuts();
    // A key pressed while the window is open: binds it to the row being edited, if any.
    void onKeyCaptured(int key, bool ctrl, bool command);
    // The text a binding shows and is stored as: "ctrl + ", "cmd + " and the key's name.
    std::string describeKey(int code) const;

    // The binding being edited, or null.
    const menuui::ConfigurableKey* getEditedKey() const { return editedKey_; }
    // The row of a description, or -1.
    int findRow(const std::string& description) const;

private:
    void buildRows();
    void refreshList();
    void onRowTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onSliderChanged();
    // The code a binding has now: the stored one (modifiers included), else its default.
    int currentCode(const menuui::ConfigurableKey& key, bool alternate) const;
    void clearKeyFromBindings(int code);
    std::string settingsKey(const menuui::ConfigurableKey& key, bool alternate) const;

    engine::RefPtr<engine::ui::Widget> root_;
    scripting::CommandManager& commands_;
    const staticmodel::Mod& mod_;
    core::Config& config_;
    menuui::KeyHandler& keyHandler_;
    const t2d::utils::KeyDescriptions& keyDescriptions_;
    menuui::KeyMap& keyMap_;
    const menuui::ConfigurableKeys& configurableKeys_;
    engine::ui::ListView* list_ = nullptr;
    engine::ui::Widget* typeKeyPanel_ = nullptr;
    engine::ui::Text* typeKeyText_ = nullptr;
    engine::ui::Slider* slider_ = nullptr;
    const menuui::ConfigurableKey* editedKey_ = nullptr;
    // One of each per row, in list order; empty without a list or a panel.
    std::vector<engine::ui::Text*> primaryTexts_;
    std::vector<engine::ui::Text*> alternateTexts_;
    std::map<std::string, int> rowByDescription_;
    bool capturing_ = false;
};

} // namespace wincontrollers
