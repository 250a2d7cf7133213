/*
 * Keeps a button's picture in step with the combat analysis setting by listening to the config,
 * and announces each change it hears of.
 */
#include "gameui/CombatAnalysisToggle.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "gameui/NotificationView.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

namespace gameui
{

CombatAnalysisToggle::CombatAnalysisToggle(
    core::Config& config, engine::ui::Button& button, NotificationView& notificationView)
    : config_(config)
    , button_(&button)
    , notificationView_(notificationView)
{
    updateImage();
    // The lambda captures this, so the destructor has to remove the listener, with this as its
    // key, before the object goes.
    config_.addListener(core::SETTING_COMBAT_ANALYSIS_ENABLED, { this, [this](std::string_view) { onEnabledChanged(); } });
}

CombatAnalysisToggle::~CombatAnalysisToggle()
{
    config_.removeListener(core::SETTING_COMBAT_ANALYSIS_ENABLED, this);
}

// The constructor calls this directly, so the first picture does not depend on a change arriving.
void CombatAnalysisToggle::updateImage()
{
    const char* name = config_.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED) ? kImageOn : kImageOff;
    if (!t2d::utils::trySetButtonImages(button_.get(), name, false))
        logger_log(3, "Missing combat analysis toggle image: '%s'", name);
}

void CombatAnalysisToggle::onEnabledChanged()
{
    notificationView_.notify(NotificationView::kClearLog);
    notificationView_.notify(t2d::utils::translate(config_.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED)
            ? "Combat Analysis is now on."
            : "Combat Analysis is now off."));
    updateImage();
}

} // namespace gameui
