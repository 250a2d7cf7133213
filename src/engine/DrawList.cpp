/*
 * Flattens a node tree into a reused array of draw items, then picks from it what one camera
 * draws. build() has to come before passFor(), whose result points into that array and so holds
 * only until the next build() or clear(). Transform, opacity, colour and clipping flow down the
 * recursion in one Inherited per node.
 */
#include "engine/DrawList.h"

#include <algorithm>

namespace engine
{

namespace
{
Rect intersection(const Rect& a, const Rect& b)
{
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that do not overlap give a size of zero, not a negative one, and clips nested
    // inside stay empty too.
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}
} // namespace

void DrawList::build(Node& root)
{
    used_ = 0;
    RefPtr<Node> keep(&root);
    // Both cascade flags start false, so the root shows its own opacity and colour unscaled.
    visit(root, Inherited { Mat4::IDENTITY, 255, Color3B::WHITE, false, false, false, Rect::ZERO });
    // Items past the used count belong to the previous frame: drop their references but
    // keep the storage for the next frame.
    for (size_t i = used_; i < items_.size(); ++i)
        items_[i].node.reset();
    // passFor() reads the whole vector, so its size must equal the used count.
    items_.resize(used_);
}

void DrawList::clear()
{
    items_.clear();
    pass_.clear();
    used_ = 0;
}

void DrawList::visit(Node& node, const Inherited& parent)
{
    if (!node.isVisible())
        return;
    // The loops below split the children at the first one that is not negative, which needs them
    // sorted.
    node.sortAllChildren();

    Inherited mine;
    // Opacity 128 under a cascading parent at 128 gives 128 * 128 / 255 = 64.
    mine.opacity = parent.cascadeOpacity
        ? static_cast<uint8_t>(static_cast<unsigned>(node.getOpacity()) * parent.opacity / 255)
        : node.getOpacity();
    mine.color = node.getColor();
    if (parent.cascadeColor)
        mine.color = Color3B(static_cast<uint8_t>(mine.color.r * parent.color.r / 255),
            static_cast<uint8_t>(mine.color.g * parent.color.g / 255),
            static_cast<uint8_t>(mine.color.b * parent.color.b / 255));
    mine.transform = parent.transform * node.getNodeToParentTransform();
    mine.cascadeOpacity = node.isCascadeOpacityEnabled();
    mine.cascadeColor = node.isCascadeColorEnabled();
    mine.clipped = parent.clipped;
    mine.clipRect = parent.clipRect;
    if (node.isClippingChildren()) {
        const Rect own = transformRect(Rect(Vec2::ZERO, node.getContentSize()), mine.transform);
        mine.clipRect = parent.clipped ? intersection(parent.clipRect, own) : own;
        mine.clipped = true;
    }

    // Children of negative local z-order come before the node, the others after it.
    const auto& children = node.children_;
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visit(*children[i], mine);

    if (used_ == items_.size())
        items_.emplace_back();
    // Taken only after the negative children have their slots. The reference must not be used past
    // the recursion below, which may reallocate the vector.
    DrawItem& item = items_[used_++];
    item.node = RefPtr<Node>(&node);
    item.transform = mine.transform;
    item.globalZOrder = node.getGlobalZOrder();
    item.displayedOpacity = mine.opacity;
    item.displayedColor = mine.color;
    item.cameraMask = node.getCameraMask();
    // A clipping node draws itself whole; only its descendants are clipped.
    item.clipped = parent.clipped;
    item.clipRect = parent.clipRect;

    for (; i < children.size(); ++i)
        visit(*children[i], mine);
}

const std::vector<const DrawItem*>& DrawList::passFor(unsigned short flag)
{
    pass_.clear();
    bool sameZ = true;
    for (const DrawItem& item : items_)
        if (item.cameraMask & flag) {
            // Comparing with the first item is enough to tell whether all are equal; if so, tree
            // order is already draw order and the sort is skipped.
            if (!pass_.empty() && item.globalZOrder != pass_.front()->globalZOrder)
                sameZ = false;
            pass_.push_back(&item);
        }
    if (!sameZ)
        std::stable_sort(pass_.begin(), pass_.end(),
            [](const DrawItem* a, const DrawItem* b) { return a->globalZOrder < b->globalZOrder; });
    return pass_;
}

} // namespace engine
