/*
 * Scrolls by moving an inner container behind a clipping view. Children added to the view go into
 * that container, and each scroll, jump or resize ends in setInnerContainerPosition, which keeps
 * the content covering the view. Touches on the view itself arrive at onTouchMoved, while touches
 * on widgets inside it arrive at interceptTouchEvent, and both feed scrollBy.
 */
#include "engine/ui/ScrollView.h"

#include "engine/ui/LayoutComponent.h"
#include "engine/ui/NodeCloning.h"

#include <algorithm>

namespace engine::ui
{

namespace
{
// How far a finger moves before a press on a row becomes a scroll.
constexpr float DRAG_THRESHOLD = 8.0f;
} // namespace

ScrollView::ScrollView(WidgetResources& resources)
    : Layout(resources)
    , inner_(Layout::create(resources))
{
    setClippingEnabled(true);
    setTouchEnabled(true);
    // Uses Node's version because this class's own addChildImpl forwards to inner_ and would try
    // to add the container to itself.
    Node::addChildImpl(inner_.get(), 0);
}

RefPtr<ScrollView> ScrollView::create(WidgetResources& resources)
{
    return RefPtr<ScrollView>(new ScrollView(resources));
}

void ScrollView::addChildImpl(Node* child, int localZOrder)
{
    inner_->addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    // Children live in the container, so they must be removed from there; anything else, such as
    // the container itself, is a direct child of the view.
    if (child && child->getParent() == inner_.get())
        inner_->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren()
{
    inner_->removeAllChildren();
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    const Size view = getContentSize();
    const Size old = inner_->getContentSize();
    // The container is never smaller than the view, whatever size is asked for.
    const Size grown(std::max(size.width, view.width), std::max(size.height, view.height));
    // Keep the distance from the view's top to the content's top.
    const float top = inner_->getPositionY() + old.height;
    inner_->setContentSize(grown);
    setInnerContainerPosition(Vec2(inner_->getPositionX(), top - grown.height));
}

// The allowed range on each axis runs from view minus content to 0: a view 300 high over content
// 500 high accepts y from -200 (top shown) to 0 (bottom shown). Content no larger than the view is
// pinned at 0.
void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    const Size view = getContentSize();
    const Size inner = inner_->getContentSize();
    const float minX = std::min(0.0f, view.width - inner.width);
    const float minY = std::min(0.0f, view.height - inner.height);
    inner_->setPosition(std::clamp(position.x, minX, 0.0f), std::clamp(position.y, minY, 0.0f));
}

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    if (inner_) {
        // Passing the current size only raises it to the new view size where needed; a container
        // larger than the view keeps its size when the view shrinks.
        setInnerContainerSize(inner_->getContentSize());
        // The content's own layout follows the container's size.
        doLayout(inner_.get());
    }
}

void ScrollView::scrollToTop(float, bool)
{
    setInnerContainerPosition(
        Vec2(inner_->getPositionX(), getContentSize().height - getInnerContainerSize().height));
}

void ScrollView::scrollToBottom(float, bool)
{
    setInnerContainerPosition(Vec2(inner_->getPositionX(), 0));
}

// 0 is the top and 100 the bottom, the reverse of the y axis: with minY = -200, 25 percent gives
// -200 * 0.75 = -150. getScrolledPercentVertical inverts this, 100 - 100 * 150 / 200 = 25.
void ScrollView::scrollToPercentVertical(float percent, float, bool)
{
    const float minY = getContentSize().height - getInnerContainerSize().height;
    setInnerContainerPosition(Vec2(inner_->getPositionX(), minY * (1.0f - percent / 100.0f)));
}

void ScrollView::scrollToPercentHorizontal(float percent, float, bool)
{
    const float minX = getContentSize().width - getInnerContainerSize().width;
    // No reversal here, because x = 0 already shows the left end: with minX = -200, 25 percent
    // gives -50.
    setInnerContainerPosition(Vec2(minX * percent / 100.0f, inner_->getPositionY()));
}

float ScrollView::getScrolledPercentVertical() const
{
    const float minY = getContentSize().height - getInnerContainerSize().height;
    // Content that fits the view has nothing to scroll and reports 0, which also avoids dividing
    // by zero.
    return minY < 0 ? 100.0f - 100.0f * inner_->getPositionY() / minY : 0.0f;
}

float ScrollView::getScrolledPercentHorizontal() const
{
    const float minX = getContentSize().width - getInnerContainerSize().width;
    return minX < 0 ? 100.0f * inner_->getPositionX() / minX : 0.0f;
}

// Drops the movement on axes the direction does not allow, so NONE blocks dragging altogether. The
// scrollTo methods do not pass through here and ignore the direction.
void ScrollView::scrollBy(const Vec2& delta)
{
    Vec2 step = delta;
    if (direction_ == Direction::VERTICAL || direction_ == Direction::NONE)
        step.x = 0;
    if (direction_ == Direction::HORIZONTAL || direction_ == Direction::NONE)
        step.y = 0;
    if (step != Vec2::ZERO)
        setInnerContainerPosition(inner_->getPosition() + step);
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    if (touch)
        scrollBy(touch->getDelta());
}

// Follows a touch that began on a widget inside the view and decides whether it is a press or a
// scroll. Nothing scrolls until the finger is more than DRAG_THRESHOLD from its start; from then
// on each move scrolls, even if the finger comes back. The event is passed on to Layout in either
// case.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    if (touch && isTouchEnabled() && isEnabled() && sender != this) {
        switch (type) {
        case TouchEventType::BEGAN:
            dragging_ = false;
            break;
        case TouchEventType::MOVED:
            if (!dragging_ && touch->getLocation().distance(touch->getStartLocation()) > DRAG_THRESHOLD) {
                dragging_ = true;
                // Sent once per drag, when it starts, because dragging_ is already set on later
                // moves.
                sender->cancelTouchByParent();
            }
            if (dragging_)
                scrollBy(touch->getDelta());
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            dragging_ = false;
            break;
        }
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

RefPtr<Widget> ScrollView::createCloneInstance() const
{
    return create(getResources());
}

void ScrollView::copySpecialProperties(const Widget& model)
{
    Layout::copySpecialProperties(model);
    if (const auto* view = dynamic_cast<const ScrollView*>(&model)) {
        direction_ = view->direction_;
        // Gives the new container the model's size and scroll position, along with its other node
        // properties; the children follow separately in copyClonedChildren.
        copyNodeProperties(*view->inner_, *inner_);
    }
}

void ScrollView::copyClonedChildren(const Widget& model)
{
    const auto* view = dynamic_cast<const ScrollView*>(&model);
    if (!view)
        return;
    const std::vector<RefPtr<Node>> children = view->inner_->getChildren();
    // Children that cloneNode cannot copy are skipped. The others go through addChild, which puts
    // them in this view's own container.
    for (const RefPtr<Node>& child : children)
        if (RefPtr<Node> copy = cloneNode(*child))
            addChild(copy, copy->getLocalZOrder());
}

} // namespace engine::ui
