/*
 * Builds the fixed list of bindings for a mod's era and finds one by its description. The order of
 * the emplace_back calls is the order in which begin(), end() and the index operator give them
 * out, so moving a line moves the binding in the list. Nothing here changes the list after
 * construction.
 */
#include "menuui/ConfigurableKeys.h"

#include "engine/KeyCode.h"
#include "staticmodel/Mod.h"

namespace menuui
{

namespace
{

int keyOf(engine::KeyCode code)
{
    return static_cast<int>(code);
}

} // namespace

ConfigurableKeys::ConfigurableKeys(const staticmodel::Mod& mod)
    : ConfigurableKeys(mod.getEra())
{
}

ConfigurableKeys::ConfigurableKeys(staticmodel::Era era)
{
    using engine::KeyCode;
    // Units of the future eras turn to a facing of their own; the older eras' players ask
    // about the selected unit instead.
    const bool facingEra = era == staticmodel::Era::Space || era == staticmodel::Era::Modern;
    keys_.emplace_back(keyOf(KeyCode::KEY_ENTER), "endTurn();", "End Turn");
    keys_.emplace_back(keyOf(KeyCode::KEY_ESCAPE), "showMainMenu();", "Menu");
    keys_.emplace_back(keyOf(KeyCode::KEY_SPACE), "selectNextEntity();", "Select Next Unit");
    keys_.emplace_back(keyOf(KeyCode::KEY_E), "combatConfirm();", "Confirm Combat");
    keys_.emplace_back(keyOf(KeyCode::KEY_BACKSPACE), "cancel();", "Cancel");
    keys_.emplace_back(
        keyOf(KeyCode::KEY_C), "toggleSetting(\"combat-analysis-enabled\");", "Toggle Combat Analysis");
    // The older eras get 14 bindings, 13 shared ones and this; Space and Modern get 15, the 13 and
    // the two facing keys at the end.
    if (!facingEra)
        keys_.emplace_back(keyOf(KeyCode::KEY_I), "selectedUnitInfo();", "Selected Unit Info");
    keys_.emplace_back(keyOf(KeyCode::KEY_F), "changeFormation();", "Mount/Dismount");
    // The third argument is the pan direction: left is 3 and down is 2, so the ids do not follow
    // the list's order.
    keys_.emplace_back(keyOf(KeyCode::KEY_W), keyOf(KeyCode::KEY_UP_ARROW), 1, "Pan Up");
    keys_.emplace_back(keyOf(KeyCode::KEY_A), keyOf(KeyCode::KEY_LEFT_ARROW), 3, "Pan Left");
    keys_.emplace_back(keyOf(KeyCode::KEY_S), keyOf(KeyCode::KEY_DOWN_ARROW), 2, "Pan Down");
    keys_.emplace_back(keyOf(KeyCode::KEY_D), keyOf(KeyCode::KEY_RIGHT_ARROW), 4, "Pan Right");
    keys_.emplace_back(keyOf(KeyCode::KEY_EQUAL), "zoomIn();", "Zoom In");
    keys_.emplace_back(keyOf(KeyCode::KEY_MINUS), "zoomOut();", "Zoom Out");
    if (facingEra) {
        keys_.emplace_back(keyOf(KeyCode::KEY_COMMA), "faceSnapping(-60.0);", "Face Anti-Clockwise");
        keys_.emplace_back(keyOf(KeyCode::KEY_PERIOD), "faceSnapping(60.0);", "Face Clockwise");
    }
}

const ConfigurableKey* ConfigurableKeys::findByDescription(const std::string& description) const
{
    // By reference, as the address returned must be that of the element in keys_, not of a copy.
    for (const ConfigurableKey& key : keys_)
        if (key.description == description)
            return &key;
    return nullptr;
}

} // namespace menuui
