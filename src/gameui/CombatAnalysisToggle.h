// The HUD button that switches the combat analysis on and off: its picture follows
// "combat-analysis-enabled" and each change is announced. The setting itself is
// changed by the button's command or the key binding.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Button.h"

#include <set>
#include <string>

namespace core
{
class Config;
}

namespace gameui
{

class NotificationView;

class CombatAnalysisToggle
{
public:
    static constexpr const char* kImageOn = "core-ingame/combatinfo-icon-on.png";
    static constexpr const char* kImageOff = "core-ingame/combatinfo-icon.png";

    CombatAnalysisToggle(core::Config& config, engine::ui::Button& button, NotificationView& notificationView);
    ~CombatAnalysisToggle();
    CombatAnalysisToggle(const CombatAnalysisToggle&) = delete;
    CombatAnalysisToggle& operator=(const CombatAnalysisToggle&) = delete;

    void updateImage();

    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame/core-ingame.plist");
    }

private:
    void onEnabledChanged();

    core::Config& config_;
    engine::RefPtr<engine::ui::Button> button_;
    NotificationView& notificationView_;
};

} // namespace gameui
