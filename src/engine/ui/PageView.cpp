/*
 * Turns the list into a pager by forcing each item to the view's size, which makes the scroll
 * offset a multiple of the view's width when a page is settled. The page index is not stored but
 * derived from that offset. When a touch ends, the index is computed and applied again, which
 * snaps the view to the nearest page.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace engine::ui
{

PageView::PageView(WidgetResources& resources)
    : ListView(resources)
{
    setDirection(Direction::HORIZONTAL);
    setGravity(Gravity::CENTER_VERTICAL);
}

RefPtr<PageView> PageView::create(WidgetResources& resources)
{
    return RefPtr<PageView>(new PageView(resources));
}

void PageView::refreshView()
{
    // Pages are resized first because the list's layout adds up their widths.
    const Size view = getContentSize();
    for (Widget* page : getItems())
        if (page->getContentSize() != view)
            page->setContentSize(view);
    ListView::refreshView();
}

ssize_t PageView::getCurrentPageIndex() const
{
    const auto count = static_cast<ssize_t>(getItems().size());
    const float width = getContentSize().width;
    if (count == 0)
        return -1;
    if (width <= 0)
        return 0;
    // The container moves left as pages advance, hence the minus: at width 300 and x = -460 the
    // ratio is 1.53, which rounds to page 2.
    const auto index = static_cast<ssize_t>(std::lround(-getInnerContainerPosition().x / width));
    return std::clamp<ssize_t>(index, 0, count - 1);
}

void PageView::setCurrentPageIndex(ssize_t index)
{
    if (index < 0 || index >= static_cast<ssize_t>(getItems().size()))
        return;
    jumpToItem(index, Vec2::ZERO, Vec2::ZERO);
}

void PageView::onTouchEnded(Touch* touch, Event* event)
{
    // The list handles the touch first, so the nearest page is judged from the final offset.
    ListView::onTouchEnded(touch, event);
    setCurrentPageIndex(getCurrentPageIndex());
}

void PageView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    ListView::interceptTouchEvent(type, sender, touch);
    if (type == TouchEventType::ENDED || type == TouchEventType::CANCELED)
        setCurrentPageIndex(getCurrentPageIndex());
}

RefPtr<Widget> PageView::createCloneInstance() const
{
    return create(getResources());
}

} // namespace engine::ui
