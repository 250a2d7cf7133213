// One walk of a tree per frame: updates every visible node's world transform, displayed
// opacity and colour, and lists the nodes in draw order for each camera pass.
#pragma once

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Types.h"

#include <vector>

namespace engine
{

// What a camera pass needs to draw one node.
struct DrawItem {
    RefPtr<Node> node;
    Mat4 transform; // node space to world space
    float globalZOrder = 0.0f;
    uint8_t displayedOpacity = 255;
    Color3B displayedColor;
    unsigned short cameraMask = 1;
    // Set when a clipping ancestor limits the node to `clipRect` (world space).
    bool clipped = false;
    Rect clipRect;
};

class DrawList
{
public:
    // Walks the tree under `root` (the root included). Invisible nodes are skipped with
    // their subtrees; a node with a transform that cannot be inverted still draws.
    // The items are kept until the next build, holding a reference on their nodes, so a
    // draw call that removes nodes from the tree leaves the rest of the list valid.
    void build(Node& root);
    void clear();

    // All items in tree order (a parent after its children of negative local z-order and
    // before the others).
    const std::vector<DrawItem>& getItems() const { return items_; }
    // The items that a camera with `flag` draws, in draw order: global z-order ascending,
    // ties in tree order.
    const std::vector<const DrawItem*>& passFor(unsigned short flag);

private:
    struct Inherited {
        Mat4 transform;
        uint8_t opacity = 255;
        Color3B color;
        bool cascadeOpacity = false;
        bool cascadeColor = false;
        bool clipped = false;
        Rect clipRect;
    };
    void visit(Node& node, const Inherited& parent);

    std::vector<DrawItem> items_;
    std::vector<const DrawItem*> pass_;
    size_t used_ = 0;
};

} // namespace engine
