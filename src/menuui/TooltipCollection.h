// What binding a window's layout collects per window: the tooltip text of each node
// that has one, the Text controls re-wrapped when a script changes their text, and
// the nodes that take the width of their scroll view. The pointer routing shows the
// tooltips in the window's "toolTipText" label over its "toolTipBackground".
#pragma once

#include "engine/Types.h"

#include <string>
#include <utility>
#include <vector>

namespace engine
{
class Node;
namespace ui
{
class ImageView;
class Text;
} // namespace ui
} // namespace engine

namespace menuui
{

class TooltipCollection
{
public:
    // The result of one hover test.
    enum HoverState {
        // No tooltip under the pointer.
        NONE = 0,
        // The node under the pointer has the text the label already shows.
        SAME = 1,
        // The label was just given a new text.
        CHANGED = 2,
    };

    // Looks up the label and the background anywhere under the root (either may be
    // missing); clears the label and hides the background.
    explicit TooltipCollection(engine::Node* root);

    engine::Node* getRoot() const { return root_; }

    // Sets or replaces the node's tooltip; a null node is ignored.
    void setTooltip(engine::Node* node, const std::string& text);
    // Empty when the node has none.
    std::string getTooltip(engine::Node* node) const;
    size_t getTooltipCount() const { return entries_.size(); }

    void addDynamicMultiline(engine::Node* node) { dynamicMultiline_.push_back(node); }
    bool isDynamicMultiline(const engine::Node* node) const;
    void addUseScrollViewWidth(engine::Node* node) { useScrollViewWidth_.push_back(node); }
    // In the order they were added.
    const std::vector<engine::Node*>& getUseScrollViewWidthNodes() const { return useScrollViewWidth_; }

    // The pointer is over the node: puts the node's tooltip into the label and updates
    // the state; a node without a tooltip leaves it as it was.
    void hover(engine::Node* node, HoverState& state);
    // Shows the hover test's result at the pointer (root space): nothing under the
    // pointer clears the label; a new text places it centred on the pointer, one label
    // height below it, inside the root; the same text leaves it where it first appeared.
    void show(HoverState state, const engine::Vec2& pointer);

    engine::ui::Text* getLabel() const { return label_; }
    engine::ui::ImageView* getBackground() const { return background_; }

private:
    // The nodes belong to the window's tree, which outlives the collection.
    engine::Node* root_;
    // In the order they were set; one entry per node.
    std::vector<std::pair<engine::Node*, std::string>> entries_;
    std::vector<engine::Node*> dynamicMultiline_;
    std::vector<engine::Node*> useScrollViewWidth_;
    engine::ui::Text* label_ = nullptr;
    engine::ui::ImageView* background_ = nullptr;
};

} // namespace menuui
