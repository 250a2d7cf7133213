/*
 * Keeps an ordered list of widgets beside the inner container's children and computes their
 * positions from it. Items enter through addChildImpl or insertCustomItem, which attach the widget
 * to the inner container before listing it, and each change ends in refreshView. Before the list
 * is read, syncItems drops entries whose parent is no longer the inner container, so the container
 * decides what is an item and the list decides the order.
 */
#include "engine/ui/ListView.h"

#include "engine/ui/NodeCloning.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace engine::ui
{

ListView::ListView(WidgetResources& resources)
    : ScrollView(resources)
{
}

RefPtr<ListView> ListView::create(WidgetResources& resources)
{
    return RefPtr<ListView>(new ListView(resources));
}

void ListView::addChildImpl(Node* child, int localZOrder)
{
    auto* item = dynamic_cast<Widget*>(child);
    if (!item) {
        logger_log(3, "ListView: '%s' takes only widgets as items", getName().c_str());
        return;
    }
    if (item->getParent()) {
        logger_log(4, "ListView: item '%s' already has a parent", item->getName().c_str());
        return;
    }
    // Attached before it is listed: refreshView starts with syncItems, which would throw out an
    // item that is not yet in the inner container.
    ScrollView::addChildImpl(item, localZOrder);
    items_.emplace_back(item);
    refreshView();
}

void ListView::pushBackCustomItem(Widget* item)
{
    if (item)
        addChild(item, item->getLocalZOrder());
}

// Bypasses this class's addChildImpl, which would append the item at the end. A null item or one
// that already has a parent is ignored without a log line.
void ListView::insertCustomItem(Widget* item, ssize_t index)
{
    if (!item || item->getParent())
        return;
    RefPtr<Widget> keep(item);
    ScrollView::addChildImpl(item, item->getLocalZOrder());
    syncItems();
    // Clamped after syncItems, so the bounds count only live items: with 3 items, index 9 becomes
    // 3 (append) and -1 becomes 0.
    const auto at = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(items_.size()));
    items_.insert(items_.begin() + at, keep);
    refreshView();
}

void ListView::removeItem(ssize_t index)
{
    Widget* item = getItem(index);
    if (item)
        removeChild(item, true);
}

void ListView::removeLastItem()
{
    removeItem(static_cast<ssize_t>(items_.size()) - 1);
}

void ListView::removeAllItems()
{
    syncItems();
    // The copy keeps the items alive while they are detached. Calling ScrollView's removeChild
    // directly avoids a new layout for each item; one refresh follows at the end.
    const std::vector<RefPtr<Widget>> items = items_;
    items_.clear();
    for (const RefPtr<Widget>& item : items)
        ScrollView::removeChild(item.get(), true);
    refreshView();
}

void ListView::removeChild(Node* child, bool cleanup)
{
    // Holds a reference because the container may own the last one, and the child must outlive its
    // removal. The entry in items_ goes away in the syncItems call inside refreshView.
    RefPtr<Node> keep(child);
    ScrollView::removeChild(child, cleanup);
    refreshView();
}

Widget* ListView::getItem(ssize_t index) const
{
    const_cast<ListView*>(this)->syncItems();
    if (index < 0 || index >= static_cast<ssize_t>(items_.size()))
        return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

// The returned vector is refilled by each syncItems call, so callers should not hold its iterators
// across other calls on the list.
const std::vector<Widget*>& ListView::getItems() const
{
    const_cast<ListView*>(this)->syncItems();
    return itemPointers_;
}

ssize_t ListView::getIndex(Widget* item) const
{
    const_cast<ListView*>(this)->syncItems();
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return static_cast<ssize_t>(i);
    return -1;
}

void ListView::syncItems()
{
    // Items taken out of the container behind the list's back are no items any more.
    std::erase_if(
        items_, [this](const RefPtr<Widget>& item) { return item->getParent() != getInnerContainer(); });
    itemPointers_.clear();
    for (const RefPtr<Widget>& item : items_)
        itemPointers_.push_back(item.get());
}

void ListView::setItemsMargin(float margin)
{
    margin_ = margin;
    refreshView();
}

void ListView::setGravity(Gravity gravity)
{
    gravity_ = gravity;
    refreshView();
}

// Measures the items, sizes the inner container, then places the items along it. In a view 300
// high, three items of 100 with a margin of 10 need 320: the first has its lower edge at 220, the
// next at 110, the last at 0. Directions other than HORIZONTAL are laid out as a column.
void ListView::refreshView()
{
    // Resizing the container or moving items can call back into this method; the flag turns such
    // nested calls into no-ops.
    if (refreshing_)
        return;
    refreshing_ = true;
    syncItems();
    const bool vertical = getDirection() != Direction::HORIZONTAL;
    const Size view = getContentSize();
    float length = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Size s = items_[i]->getContentSize();
        length += (vertical ? s.height * items_[i]->getScaleY() : s.width * items_[i]->getScaleX())
            + (i > 0 ? margin_ : 0.0f);
    }
    // Taken before the resize, as it depends on the old height. With the container at y = -20 and
    // 320 high the top is 300; growing to 430 then gives y = 300 - 430 = -130.
    const float topBefore = getInnerContainerPosition().y + getInnerContainerSize().height;
    Layout* inner = getInnerContainer();
    const Size innerSize = vertical ? Size(view.width, std::max(length, view.height))
                                    : Size(std::max(length, view.width), view.height);
    inner->setContentSize(innerSize);
    float cursor = vertical ? innerSize.height : 0.0f;
    for (const RefPtr<Widget>& item : items_) {
        const Size s(item->getContentSize().width * item->getScaleX(),
            item->getContentSize().height * item->getScaleY());
        // A gravity meant for the other direction falls through to the last branch, left or
        // bottom. The default CENTER_HORIZONTAL therefore lines a horizontal list up along the
        // bottom.
        const Vec2 a = item->getAnchorPoint();
        Vec2 p;
        if (vertical) {
            cursor -= s.height;
            p.y = cursor + a.y * s.height;
            if (gravity_ == Gravity::RIGHT)
                p.x = innerSize.width - (1.0f - a.x) * s.width;
            else if (gravity_ == Gravity::CENTER_HORIZONTAL)
                p.x = (innerSize.width - s.width) * 0.5f + a.x * s.width;
            else
                p.x = a.x * s.width;
            cursor -= margin_;
        } else {
            p.x = cursor + a.x * s.width;
            if (gravity_ == Gravity::TOP)
                p.y = innerSize.height - (1.0f - a.y) * s.height;
            else if (gravity_ == Gravity::CENTER_VERTICAL)
                p.y = (innerSize.height - s.height) * 0.5f + a.y * s.height;
            else
                p.y = a.y * s.height;
            cursor += s.width + margin_;
        }
        item->setPosition(p);
    }
    // The content's top stays where it was in the view.
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, topBefore - innerSize.height));
    refreshing_ = false;
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    refreshView();
}

// Finds the requested point of the item in container coordinates and moves the container until it
// meets the requested point of the view. With a view 300 high, an item from 220 to 320 and both y
// fractions 1, y becomes 300 - 320 = -20, which puts the item's top at the view's top. The result
// is still clamped, so items near the ends may not reach the requested spot.
void ListView::jumpToItem(ssize_t index, const Vec2& positionRatio, const Vec2& itemAnchor)
{
    Widget* item = getItem(index);
    if (!item)
        return;
    const Size view = getContentSize();
    const Size s(
        item->getContentSize().width * item->getScaleX(), item->getContentSize().height * item->getScaleY());
    const Vec2 corner(item->getPositionX() - item->getAnchorPoint().x * s.width,
        item->getPositionY() - item->getAnchorPoint().y * s.height);
    const Vec2 point = corner + Vec2(itemAnchor.x * s.width, itemAnchor.y * s.height);
    Vec2 position = getInnerContainerPosition();
    if (getDirection() != Direction::HORIZONTAL)
        position.y = positionRatio.y * view.height - point.y;
    if (getDirection() != Direction::VERTICAL)
        position.x = positionRatio.x * view.width - point.x;
    setInnerContainerPosition(position);
}

RefPtr<Widget> ListView::createCloneInstance() const
{
    return create(getResources());
}

void ListView::copySpecialProperties(const Widget& model)
{
    ScrollView::copySpecialProperties(model);
    if (const auto* list = dynamic_cast<const ListView*>(&model)) {
        margin_ = list->margin_;
        gravity_ = list->gravity_;
    }
}

// Replaces ScrollView's version instead of extending it, since running both would copy the items
// twice. The copies go through pushBackCustomItem so that they are listed in the model's order.
void ListView::copyClonedChildren(const Widget& model)
{
    const auto* list = dynamic_cast<const ListView*>(&model);
    if (!list)
        return;
    for (Widget* item : list->getItems())
        if (RefPtr<Widget> copy = item->clone())
            pushBackCustomItem(copy.get());
}

} // namespace engine::ui
