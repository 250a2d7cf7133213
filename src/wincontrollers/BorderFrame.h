// An eight-piece border that a controller lays around a rectangle it computes at run
// time (a selection frame). The pieces are the layout's ImageViews named the base name
// followed by a digit: 0 top-left corner, 1 top edge, 2 top-right corner, 3 left edge,
// 4 right edge, 5 bottom-left corner, 6 bottom edge, 7 bottom-right corner. Corner sizes
// and edge thicknesses all follow piece 0. A frame that misses a piece is inert. The
// layout owns the pieces.
#pragma once

#include "engine/Math.h"

#include <array>
#include <memory>
#include <string>

namespace engine
{
class Node;
namespace ui
{
class ImageView;
}
} // namespace engine

namespace wincontrollers
{

class BorderFrame
{
public:
    static constexpr int kPieceCount = 8;

    // Looks the pieces up anywhere under the root; the first missing one is logged.
    BorderFrame(engine::Node* root, const std::string& baseName);

    bool isComplete() const { return complete_; }
    // Null when the frame is not complete.
    engine::ui::ImageView* getPiece(int index) const;

    void setVisible(bool visible);
    // The frame of the rectangle with this bottom-left corner and size (y up). A rectangle
    // smaller than two corners gets edges of no length rather than negative ones.
    void place(const engine::Vec2& origin, const engine::Size& size);
    // The frame just outside the rectangle with this bottom-left corner and size.
    void fitAround(const engine::Vec2& innerOrigin, const engine::Size& innerSize);
    // The same for the rectangle between two opposite corners, in either order.
    void fitAround(const engine::Vec2& innerCorner, const engine::Vec2& otherCorner);
    // Moves the pieces under another parent.
    void addTo(engine::Node* node);
    // A second frame of cloned pieces beside these (under piece 0's parent); empty and
    // not complete when this one is not complete.
    std::unique_ptr<BorderFrame> clone() const;

private:
    BorderFrame() = default;

    bool complete_ = false;
    std::array<engine::ui::ImageView*, kPieceCount> pieces_ {};
};

} // namespace wincontrollers
