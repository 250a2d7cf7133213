/*
 * Turns a wheel delta into a clamped vertical position of the layout's scroll view; both controls
 * are looked up once at construction and either may be missing.
 */
#include "menuui/StandardWindowController.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>

namespace menuui
{

StandardWindowController::StandardWindowController(engine::ui::Widget* root)
    : root_(root)
    , mainScrollView_(t2d::utils::findOptionalControl<engine::ui::ScrollView>(root, "mainScrollView"))
    , mainSlider_(t2d::utils::findOptionalControl<engine::ui::Slider>(root, "mainSlider"))
{
    if (mainSlider_)
        mainSlider_->setVisible(false);
}

bool StandardWindowController::onMouseScroll(const engine::Vec2&, const engine::Vec2& delta)
{
    if (delta.y == 0 || !mainScrollView_)
        return false;
    const float viewHeight = mainScrollView_->getContentSize().height;
    const float innerHeight = mainScrollView_->getInnerContainerSize().height;
    // Also keeps lowest below zero, since the percentage divides by it.
    if (viewHeight >= innerHeight)
        return false;
    const float lowest = viewHeight - innerHeight;
    float y = mainScrollView_->getInnerContainerPosition().y + delta.y;
    y = std::min(std::max(y, lowest), 0.0f);
    // The percentage runs against the position: lowest gives 0 and position 0 gives 100. With a
    // view of 400 and content of 1000, lowest is -600 and y = -150 gives 75.
    const float percent = 100.0f - 100.0f * y / lowest;
    mainScrollView_->scrollToPercentVertical(percent, 0, false);
    return true;
}

} // namespace menuui
