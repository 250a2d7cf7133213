/*
 * Counts direction reversals of the mouse wheel and of pinches and, at the fifth, swaps the
 * picture's contents for a scrolling text of the log history. Both inputs go through
 * countReversal, which calls showSystemInfo; that sets infoView_, and from then on the wheel
 * scrolls the text. Touches on the view arrive in touchCallback, which queues closeAfterTap on the
 * timer for one frame later. The closed_ flag, set by onClose, makes such a queued close do
 * nothing once the window has gone.
 */
#include "wincontrollers/AboutController.h"

#include "engine/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/LogHistory.h"
#include "t2d/utils/VersionNumber.h"

#include <algorithm>

namespace wincontrollers
{

AboutController::AboutController(engine::ui::Widget* root, const staticmodel::Mod& mod,
    scripting::CommandManager& commands, menuui::WindowManager& windows, scripting::Timer& timer)
    : root_(root)
    , mod_(mod)
    , commands_(commands)
    , windows_(windows)
    , timer_(timer)
{
    if (auto* label = t2d::utils::findOptionalControl<engine::ui::Text>(root_, "versionLabel"))
        label->setString(versionText(t2d::utils::VersionNumber::appVersionString()));
}

AboutController::~AboutController() = default;

std::string AboutController::versionText(const std::string& version)
{
    return version.empty() ? std::string("Linux") : "Linux v" + version;
}

// Walks back from the end counting line breaks and stops just after the one that precedes the
// wanted lines. For "a\nb\nc" and 2 lines, the break at index 3 is the first and the one at index
// 1 the second, so start stays at 2 and "b\nc" is returned. With fewer breaks start reaches 0 and
// the whole text comes back.
std::string AboutController::newestLines(const std::string& text, size_t maxLines)
{
    if (maxLines == 0)
        return {};
    size_t start = text.size();
    for (size_t kept = 0; start > 0; --start) {
        if (text[start - 1] == '\n' && ++kept == maxLines)
            break;
    }
    return text.substr(start);
}

// The first movement only sets lastDelta_, so six alternating movements make five reversals. Wheel
// and pinch share lastDelta_, so a reversal may span the two.
void AboutController::countReversal(float amount)
{
    // A zero amount has no direction; storing it would erase the last one and lose the next
    // reversal.
    if (amount == 0.0f || directionChanges_ < 0)
        return;
    if ((amount > 0.0f && lastDelta_ < 0.0f) || (amount < 0.0f && lastDelta_ > 0.0f))
        ++directionChanges_;
    lastDelta_ = amount;
    if (directionChanges_ == REVERSALS_TO_SHOW) {
        // Set before the view is built, so the count stays off even if showSystemInfo finds no
        // picture and returns early.
        directionChanges_ = -1;
        showSystemInfo();
    }
}

bool AboutController::onMouseScroll(const engine::Vec2&, const engine::Vec2& delta)
{
    // Counted before the view is looked at: the movement that completes the fifth reversal opens
    // the view and goes on to scroll it.
    countReversal(delta.y);
    if (!infoView_ || delta.y == 0.0f)
        return false;
    const float viewHeight = infoView_->getContentSize().height;
    const float innerHeight = infoView_->getInnerContainerSize().height;
    // Text that fits needs no scrolling. This also keeps the lower bound of the clamp below its
    // upper bound 0, as std::clamp requires: a view of 300 over a text of 500 may move between
    // -200 and 0.
    if (viewHeight >= innerHeight)
        return false;
    const engine::Vec2 position = infoView_->getInnerContainerPosition();
    infoView_->setInnerContainerPosition(
        engine::Vec2(position.x, std::clamp(position.y + delta.y, viewHeight - innerHeight, 0.0f)));
    return true;
}

void AboutController::onPinch(const engine::Vec2&, float scale)
{
    // A scale of 1 means no change, so 1.1 counts as a positive movement and 0.9 as a negative
    // one.
    countReversal(scale - 1.0f);
}

void AboutController::showSystemInfo()
{
    // Run before the history is read, so that what it logs is part of the text shown.
    commands_.run("sysInfo();");
    const t2d::utils::LogHistory* history = t2d::utils::getLogHistory();
    engine::RefPtr<engine::ui::Text> label = engine::ui::Text::create(
        root_->getResources(), "", mod_.getGeneralUIFont(), static_cast<float>(mod_.getGeneralUIFontSize()));
    // A text taller than the largest picture a label makes would be cut at its oldest
    // end, and the newest lines are the ones wanted: keep only as many as fit.
    label->setString("0");
    const int lineHeight = label->getLabel() ? label->getLabel()->getLineHeight() : 0;
    const std::string text = history ? history->getText() : std::string();
    // A line height of 0 would divide by zero, so the text is then used uncut.
    label->setString(
        lineHeight > 0 ? newestLines(text, static_cast<size_t>(engine::Label::MAX_SIDE / lineHeight)) : text);

    // The first image among the root's direct children is taken as the picture. When there is none
    // the window stays as it was.
    engine::ui::ImageView* picture = nullptr;
    for (const engine::RefPtr<engine::Node>& child : root_->getChildren()) {
        picture = dynamic_cast<engine::ui::ImageView*>(child.get());
        if (picture)
            break;
    }
    if (!picture)
        return;
    for (const engine::RefPtr<engine::Node>& child : root_->getChildren())
        if (child.get() != picture)
            child->setVisible(false);
    // Done before the view is added, or the view would be hidden with the rest.
    for (const engine::RefPtr<engine::Node>& child : picture->getChildren())
        child->setVisible(false);

    engine::RefPtr<engine::ui::ScrollView> view = engine::ui::ScrollView::create(root_->getResources());
    view->setAnchorPoint(engine::Vec2(0, 0));
    view->setPosition(INFO_MARGIN_X, INFO_MARGIN_Y);
    view->setDirection(engine::ui::ScrollView::Direction::BOTH);
    const engine::Size area = picture->getContentSize();
    // A picture of 600 by 400 gives a view of 480 by 280, and one under 120 gives 0 rather than a
    // negative size.
    view->setContentSize(
        engine::Size(std::max(0.0f, area.width - INFO_SHRINK), std::max(0.0f, area.height - INFO_SHRINK)));
    picture->addChild(view.get());
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(0, 0);
    view->getInnerContainer()->addChild(label.get());
    const engine::Size labelSize = label->getContentSize();
    // The inner area is never lower than the view. It has to be sized before the jump to the
    // bottom, where the newest lines are.
    view->setInnerContainerSize(
        engine::Size(labelSize.width, std::max(labelSize.height, view->getContentSize().height)));
    view->jumpToBottom();
    view->setTouchEnabled(true);
    view->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        touchCallback(sender, type);
    });
    // A plain pointer: the picture's list of children keeps the view alive after the local
    // reference ends.
    infoView_ = view.get();
}

void AboutController::touchCallback(engine::Ref*, engine::ui::Widget::TouchEventType type)
{
    switch (type) {
    case engine::ui::Widget::TouchEventType::BEGAN:
        tapMoved_ = false;
        break;
    case engine::ui::Widget::TouchEventType::MOVED:
        tapMoved_ = true;
        break;
    case engine::ui::Widget::TouchEventType::ENDED:
        // The close waits for the next frame, out of the touch's dispatch; a window
        // closed meanwhile takes the timer with it.
        if (!tapMoved_)
            addFrameCallback(timer_, 1, [this] { closeAfterTap(); });
        break;
    case engine::ui::Widget::TouchEventType::CANCELED:
        break;
    }
}

void AboutController::closeAfterTap()
{
    // Two quick taps can queue two closes. The call below names no window, so a late one could
    // otherwise reach a different window.
    if (closed_)
        return;
    // Closing hands this controller over for deletion: nothing of it is used afterwards. As
    // the last window it leads to the start menu.
    windows_.closeCurrentWindow();
}

} // namespace wincontrollers
