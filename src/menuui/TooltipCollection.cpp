/*
 * Keeps tooltip texts by node and shows them through one shared label. A pointer move takes two
 * steps: hover writes the text of a node under the pointer into the label, then show places or
 * clears the label by the resulting state. The label's own text is the memory between moves that
 * tells SAME from CHANGED.
 */
#include "menuui/TooltipCollection.h"

#include "engine/Node.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>
#include <cmath>

namespace menuui
{

TooltipCollection::TooltipCollection(engine::Node* root)
    : root_(root)
{
    if (!root)
        return;
    label_ = t2d::utils::findOptionalControl<engine::ui::Text>(root, "toolTipText");
    background_ = t2d::utils::findOptionalControl<engine::ui::ImageView>(root, "toolTipBackground");
    if (label_)
        label_->setString("");
    if (background_)
        background_->setVisible(false);
}

void TooltipCollection::setTooltip(engine::Node* node, const std::string& text)
{
    if (!node)
        return;
    for (auto& [entryNode, entryText] : entries_)
        if (entryNode == node) {
            entryText = text;
            return;
        }
    entries_.emplace_back(node, text);
}

std::string TooltipCollection::getTooltip(engine::Node* node) const
{
    for (const auto& [entryNode, entryText] : entries_)
        if (entryNode == node)
            return entryText;
    return {};
}

bool TooltipCollection::isDynamicMultiline(const engine::Node* node) const
{
    return std::find(dynamicMultiline_.begin(), dynamicMultiline_.end(), node) != dynamicMultiline_.end();
}

void TooltipCollection::hover(engine::Node* node, HoverState& state)
{
    if (!label_)
        return;
    for (const auto& [entryNode, entryText] : entries_) {
        // An empty text counts as no tooltip: the state stays as the caller passed it, so setting
        // an empty text turns a node's tooltip off.
        if (entryNode != node || entryText.empty())
            continue;
        if (label_->getString() == entryText) {
            state = SAME;
        } else {
            label_->setString(entryText);
            state = CHANGED;
        }
        return;
    }
}

void TooltipCollection::show(HoverState state, const engine::Vec2& pointer)
{
    // Emptying the text also makes the next hover over the same node report CHANGED, so the
    // tooltip is placed afresh.
    if (state == NONE) {
        if (label_)
            label_->setString("");
        if (background_)
            background_->setVisible(false);
        return;
    }
    if (!label_)
        return;
    const engine::Size size = label_->getContentSize();
    if (state == CHANGED) {
        // With a root 1000 wide and a label 200 wide, a pointer at x = 980 gives 900, the right
        // limit; one at 30 gives 100, the left.
        const float width = root_ ? root_->getContentSize().width : 0.0f;
        // Halves to even, the default rounding mode.
        const float x = std::nearbyint(
            std::min(width - size.width / 2.0f, std::nearbyint(std::max(pointer.x, size.width / 2.0f))));
        // A pointer at y = 300 and a label 40 high give 260; the floor is half the height, here
        // 20.
        const float y = std::nearbyint(std::max(pointer.y - size.height, size.height / 2.0f));
        label_->setPosition(x, y);
    }
    if (background_) {
        background_->setVisible(true);
        // Stretched to the label, whatever the size of its picture.
        background_->ignoreContentAdaptWithSize(false);
        background_->setContentSize(engine::Size(size.width + 8.0f, size.height + 8.0f));
        background_->setPosition(label_->getPosition());
    }
}

} // namespace menuui
