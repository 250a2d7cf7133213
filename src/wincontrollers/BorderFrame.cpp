/*
 * Lays eight border images found under a root around a rectangle given in their parent's
 * coordinates. Construction is all or nothing: one absent image empties the array, and showing,
 * placing and moving the frame then do nothing. Both fitAround overloads end in place, the
 * two-corner one by way of the other, so the arithmetic for the pieces stays in one method. The
 * frame keeps plain pointers, so it must not be used after the nodes are gone.
 */
#include "wincontrollers/BorderFrame.h"

#include "engine/Ref.h"
#include "engine/ui/ImageView.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace wincontrollers
{

BorderFrame::BorderFrame(engine::Node* root, const std::string& baseName)
    : complete_(true)
{
    for (int i = 0; i < kPieceCount; ++i) {
        const std::string name = baseName + static_cast<char>('0' + i);
        engine::ui::ImageView* piece = t2d::utils::findOptionalControl<engine::ui::ImageView>(root, name);
        if (!piece) {
            logger_log(3, "Missing ImageView: '%s'", name.c_str());
            complete_ = false;
            pieces_ = {};
            return;
        }
        // With the anchor at the lower left, the positions set in place are each piece's own
        // bottom-left corner.
        piece->setAnchorPoint(engine::Vec2(0, 0));
        pieces_[static_cast<size_t>(i)] = piece;
    }
}

engine::ui::ImageView* BorderFrame::getPiece(int index) const
{
    if (!complete_ || index < 0 || index >= kPieceCount)
        return nullptr;
    return pieces_[static_cast<size_t>(index)];
}

void BorderFrame::setVisible(bool visible)
{
    if (!complete_)
        return;
    for (engine::ui::ImageView* piece : pieces_)
        piece->setVisible(visible);
}

void BorderFrame::place(const engine::Vec2& origin, const engine::Size& size)
{
    if (!complete_)
        return;
    // Worked example: origin (10, 20), size 100 x 60 and corners of 8 x 8 give right 102, top 72,
    // edgeWidth 84 and edgeHeight 44, so the top edge runs from x 18 to 102 and meets the right
    // corner.
    const engine::Size corner = pieces_[0]->getContentSize();
    const float x = origin.x, y = origin.y;
    const float right = x + size.width - corner.width;
    const float top = y + size.height - corner.height;
    // Held at 0: the engine has no meaning for a negative size.
    const float edgeWidth = std::max(0.0f, size.width - 2 * corner.width);
    const float edgeHeight = std::max(0.0f, size.height - 2 * corner.height);
    pieces_[5]->setPosition(engine::Vec2(x, y));
    pieces_[7]->setPosition(engine::Vec2(right, y));
    pieces_[0]->setPosition(engine::Vec2(x, top));
    pieces_[2]->setPosition(engine::Vec2(right, top));
    pieces_[6]->setContentSize(engine::Size(edgeWidth, corner.height));
    pieces_[6]->setPosition(engine::Vec2(x + corner.width, y));
    pieces_[3]->setPosition(engine::Vec2(x, y + corner.height));
    pieces_[3]->setContentSize(engine::Size(corner.width, edgeHeight));
    pieces_[4]->setPosition(engine::Vec2(right, y + corner.height));
    pieces_[4]->setContentSize(engine::Size(corner.width, edgeHeight));
    pieces_[1]->setPosition(engine::Vec2(x + corner.width, top));
    pieces_[1]->setContentSize(engine::Size(edgeWidth, corner.height));
}

void BorderFrame::fitAround(const engine::Vec2& innerOrigin, const engine::Size& innerSize)
{
    if (!complete_)
        return;
    // The thicknesses are read before place resizes the edges. With edges of 8, an inner rectangle
    // at (50, 50) of 20 x 20 becomes an outer one at (42, 42) of 36 x 36.
    const float left = pieces_[3]->getContentSize().width;
    const float right = pieces_[4]->getContentSize().width;
    const float bottom = pieces_[6]->getContentSize().height;
    const float top = pieces_[1]->getContentSize().height;
    place(engine::Vec2(innerOrigin.x - left, innerOrigin.y - bottom),
        engine::Size(innerSize.width + left + right, innerSize.height + bottom + top));
}

void BorderFrame::fitAround(const engine::Vec2& innerCorner, const engine::Vec2& otherCorner)
{
    // Corners (30, 5) and (10, 25) give lower left (10, 5) and size 20 x 20, so the size is never
    // negative.
    const engine::Vec2 lowerLeft(
        std::min(innerCorner.x, otherCorner.x), std::min(innerCorner.y, otherCorner.y));
    fitAround(lowerLeft,
        engine::Size(std::max(innerCorner.x, otherCorner.x) - lowerLeft.x,
            std::max(innerCorner.y, otherCorner.y) - lowerLeft.y));
}

void BorderFrame::addTo(engine::Node* node)
{
    if (!complete_ || !node)
        return;
    for (engine::ui::ImageView* piece : pieces_) {
        // Held across the move: the old parent's reference goes first.
        const engine::RefPtr<engine::ui::ImageView> keep(piece);
        piece->removeFromParentAndCleanup(false);
        node->addChild(piece);
    }
}

std::unique_ptr<BorderFrame> BorderFrame::clone() const
{
    // The private constructor leaves the copy not complete, and complete_ is set only after the
    // eighth piece is stored, so an early return hands back an inert frame.
    std::unique_ptr<BorderFrame> copy(new BorderFrame());
    engine::Node* parent = complete_ ? pieces_[0]->getParent() : nullptr;
    if (!parent) {
        // Clones with nobody to hold them would be gone when this returns.
        if (complete_)
            logger_log(3, "BorderFrame: can't clone a frame that lies in no node");
        return copy;
    }
    for (size_t i = 0; i < pieces_.size(); ++i) {
        // The local reference keeps the clone alive until the parent holds it; the copy itself
        // stores only the plain pointer.
        const engine::RefPtr<engine::ui::Widget> cloned = pieces_[i]->clone();
        auto* piece = static_cast<engine::ui::ImageView*>(cloned.get());
        parent->addChild(piece);
        copy->pieces_[i] = piece;
    }
    copy->complete_ = true;
    return copy;
}

} // namespace wincontrollers
