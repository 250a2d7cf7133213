// What binding a window's layout collects per window: the tooltip text of each node
// that has one, the Text controls re-wrapped when a script changes their text, and
// the nodes that take the width of their scroll view. The pointer routing shows the
// tooltips; the window manager uses the two lists.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine
{
class Node;
}

namespace wincontrollers
{

class TooltipCollection
{
public:
    explicit TooltipCollection(engine::Node* root)
        : root_(root)
    {
    }

    engine::Node* getRoot() const { return root_; }

    // Sets or replaces the node's tooltip.
    void setTooltip(engine::Node* node, const std::string& text) { tooltips_[node] = text; }
    // Empty when the node has none.
    std::string getTooltip(engine::Node* node) const;
    size_t getTooltipCount() const { return tooltips_.size(); }

    void addDynamicMultiline(engine::Node* node) { dynamicMultiline_.push_back(node); }
    bool isDynamicMultiline(const engine::Node* node) const;
    void addUseScrollViewWidth(engine::Node* node) { useScrollViewWidth_.push_back(node); }
    // In the order they were added.
    const std::vector<engine::Node*>& getUseScrollViewWidthNodes() const { return useScrollViewWidth_; }

private:
    // The nodes belong to the window's tree, which outlives the collection. Looked up by
    // node only, never walked, so their order does not matter.
    engine::Node* root_;
    std::map<const engine::Node*, std::string> tooltips_;
    std::vector<engine::Node*> dynamicMultiline_;
    std::vector<engine::Node*> useScrollViewWidth_;
};

} // namespace wincontrollers
