// The HUD button that switches the combat analysis on and off. Not drawn yet: the layout's
// script on the button flips the setting; this keeps the button.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Button.h"

#include <set>
#include <string>

namespace gameui
{

class CombatAnalysisToggle
{
public:
    explicit CombatAnalysisToggle(engine::ui::Button& button)
        : button_(&button)
    {
    }
    CombatAnalysisToggle(const CombatAnalysisToggle&) = delete;
    CombatAnalysisToggle& operator=(const CombatAnalysisToggle&) = delete;

    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame/core-ingame.plist");
    }

private:
    engine::RefPtr<engine::ui::Button> button_;
};

} // namespace gameui
