#include "engine/DrawList.h"

#include <algorithm>

namespace engine
{

void DrawList::build(Node& root)
{
    used_ = 0;
    RefPtr<Node> keep(&root);
    visit(root, Mat4::IDENTITY, 255, Color3B::WHITE, false, false);
    // Items past the used count belong to the previous frame: drop their references but
    // keep the storage for the next frame.
    for (size_t i = used_; i < items_.size(); ++i)
        items_[i].node.reset();
    items_.resize(used_);
}

void DrawList::clear()
{
    items_.clear();
    pass_.clear();
    used_ = 0;
}

void DrawList::visit(Node& node, const Mat4& parentTransform, uint8_t parentOpacity, Color3B parentColor,
    bool parentCascadesOpacity, bool parentCascadesColor)
{
    if (!node.isVisible())
        return;
    node.sortAllChildren();

    const uint8_t opacity = parentCascadesOpacity
        ? static_cast<uint8_t>(static_cast<unsigned>(node.getOpacity()) * parentOpacity / 255)
        : node.getOpacity();
    Color3B color = node.getColor();
    if (parentCascadesColor)
        color = Color3B(static_cast<uint8_t>(color.r * parentColor.r / 255),
            static_cast<uint8_t>(color.g * parentColor.g / 255),
            static_cast<uint8_t>(color.b * parentColor.b / 255));

    // Children of negative local z-order come before the node, the others after it.
    const auto& children = node.children_;
    size_t i = 0;
    Mat4 transform = parentTransform * node.getNodeToParentTransform();
    const bool cascadeOpacity = node.isCascadeOpacityEnabled();
    const bool cascadeColor = node.isCascadeColorEnabled();
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visit(*children[i], transform, opacity, color, cascadeOpacity, cascadeColor);

    if (used_ == items_.size())
        items_.emplace_back();
    DrawItem& item = items_[used_++];
    item.node = RefPtr<Node>(&node);
    item.transform = transform;
    item.globalZOrder = node.getGlobalZOrder();
    item.displayedOpacity = opacity;
    item.displayedColor = color;
    item.cameraMask = node.getCameraMask();

    for (; i < children.size(); ++i)
        visit(*children[i], transform, opacity, color, cascadeOpacity, cascadeColor);
}

const std::vector<const DrawItem*>& DrawList::passFor(unsigned short flag)
{
    pass_.clear();
    bool sameZ = true;
    for (const DrawItem& item : items_)
        if (item.cameraMask & flag) {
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
