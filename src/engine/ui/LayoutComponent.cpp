/*
 * Works out a node's size and then its position from the parent's content size, using margins,
 * percentages and stretch flags stored beforehand. The setters only record values, so nothing
 * moves until refreshLayout runs, directly or through doLayout on the parent. A size change
 * travels down the tree: a plain node's children are refreshed from here, while a widget is left
 * to refresh its own.
 */
#include "engine/ui/LayoutComponent.h"

#include "engine/Node.h"
#include "engine/ui/Widget.h"

#include <algorithm>

namespace engine::ui
{

LayoutComponent::LayoutComponent()
    : Component(NAME)
{
}

RefPtr<LayoutComponent> LayoutComponent::create()
{
    return RefPtr<LayoutComponent>(new LayoutComponent());
}

LayoutComponent* LayoutComponent::bindLayoutComponent(Node& node)
{
    if (auto* existing = dynamic_cast<LayoutComponent*>(node.getComponent(NAME)))
        return existing;
    // Clears the name first, so that a component of another type registered under it does not
    // stand beside the new one.
    node.removeComponent(NAME);
    RefPtr<LayoutComponent> component = create();
    node.addComponent(component);
    return component.get();
}

// Size comes before position because the edge formulas need the final width and height. Both ways
// of sizing stop at zero: in a parent 100 wide, stretching between margins of 60 and 60 gives 0,
// not -20.
void LayoutComponent::refreshLayout()
{
    Node* owner = getOwner();
    Node* parent = owner ? owner->getParent() : nullptr;
    if (!parent)
        return;
    const Size area = parent->getContentSize();
    const Size before = owner->getContentSize();
    Size size = before;
    if (stretchWidth_)
        size.width = std::max(0.0f, area.width - leftMargin_ - rightMargin_);
    else if (percentWidthEnabled_)
        size.width = std::max(0.0f, area.width * percentSize_.x);
    if (stretchHeight_)
        size.height = std::max(0.0f, area.height - topMargin_ - bottomMargin_);
    else if (percentHeightEnabled_)
        size.height = std::max(0.0f, area.height * percentSize_.y);
    if (size != before) {
        owner->setContentSize(size);
        // Widgets lay their children out when their size changes; plain nodes do not.
        if (!dynamic_cast<Widget*>(owner))
            doLayout(owner);
    }

    // Read back from the owner and scaled, so that the margins are measured to the edges of the
    // node as it is drawn.
    const Size actual = owner->getContentSize();
    const float w = actual.width * owner->getScaleX();
    const float h = actual.height * owner->getScaleY();
    const Vec2 anchor = owner->getAnchorPoint();
    Vec2 position = owner->getPosition();
    switch (horizontalEdge_) {
    case HorizontalEdge::Left:
        position.x = leftMargin_ + anchor.x * w;
        break;
    case HorizontalEdge::Right:
        // The position is that of the anchor point, not of the edge: with a parent 400 wide, a
        // margin of 20, w = 100 and anchor 0.5, x is 400 - 20 - 50 = 330.
        position.x = area.width - rightMargin_ - (1.0f - anchor.x) * w;
        break;
    case HorizontalEdge::Center:
        // The percentage puts the anchor itself on the fraction. Without it the anchor is
        // compensated: a parent 400 wide, w = 100 and anchor 0 give 200 - 50 = 150, so the node
        // spans 150 to 250.
        position.x
            = percentXEnabled_ ? area.width * positionPercent_.x : area.width * 0.5f - (0.5f - anchor.x) * w;
        break;
    case HorizontalEdge::None:
        if (percentXEnabled_)
            position.x = area.width * positionPercent_.x;
        break;
    }
    switch (verticalEdge_) {
    case VerticalEdge::Bottom:
        position.y = bottomMargin_ + anchor.y * h;
        break;
    case VerticalEdge::Top:
        position.y = area.height - topMargin_ - (1.0f - anchor.y) * h;
        break;
    case VerticalEdge::Center:
        position.y = percentYEnabled_ ? area.height * positionPercent_.y
                                      : area.height * 0.5f - (0.5f - anchor.y) * h;
        break;
    case VerticalEdge::None:
        if (percentYEnabled_)
            position.y = area.height * positionPercent_.y;
        break;
    }
    if (position != owner->getPosition())
        owner->setPosition(position);
}

RefPtr<Component> LayoutComponent::clone() const
{
    // A setting added to the class must be copied here too, or clones fall back to its default.
    RefPtr<LayoutComponent> copy = create();
    copy->horizontalEdge_ = horizontalEdge_;
    copy->verticalEdge_ = verticalEdge_;
    copy->percentXEnabled_ = percentXEnabled_;
    copy->percentYEnabled_ = percentYEnabled_;
    copy->positionPercent_ = positionPercent_;
    copy->percentWidthEnabled_ = percentWidthEnabled_;
    copy->percentHeightEnabled_ = percentHeightEnabled_;
    copy->percentSize_ = percentSize_;
    copy->leftMargin_ = leftMargin_;
    copy->rightMargin_ = rightMargin_;
    copy->topMargin_ = topMargin_;
    copy->bottomMargin_ = bottomMargin_;
    copy->stretchWidth_ = stretchWidth_;
    copy->stretchHeight_ = stretchHeight_;
    return copy;
}

void doLayout(Node* node)
{
    if (!node)
        return;
    // A copy: laying a child out may reorder nothing, but callbacks could.
    const std::vector<RefPtr<Node>> children = node->getChildren();
    for (const RefPtr<Node>& child : children)
        if (auto* component = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::NAME)))
            component->refreshLayout();
}

} // namespace engine::ui
