// A scrolling panel: its children live in an inner container, at least as large as the
// view, that moves inside the view's clipped rectangle. Offsets: the container's
// lower left corner in the view; vertically from (view height - container height) at
// the top of the content to 0 at its bottom. Dragging a finger across the view (or
// across a row inside it) scrolls it; moves asked for in code happen at once.
#pragma once

#include "engine/ui/Layout.h"

namespace engine::ui
{

class ScrollView : public Layout
{
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static RefPtr<ScrollView> create(WidgetResources& resources);

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    Layout* getInnerContainer() const { return inner_.get(); }
    // Grown to the view's size where smaller; the top of the content stays in view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return inner_->getContentSize(); }
    // Clamped to the scrolling range.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const { return inner_->getPosition(); }

    // The duration and attenuation are accepted for callers of timed scrolls; every
    // move happens at once.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    // 0 is the top (left) of the content, 100 its bottom (right).
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void jumpToTop() { scrollToTop(0, false); }
    void jumpToBottom() { scrollToBottom(0, false); }
    void jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
    void jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }
    // Where the view stands, as the percentages above (0 when nothing scrolls).
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;

    void onTouchMoved(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    explicit ScrollView(WidgetResources& resources);
    void addChildImpl(Node* child, int localZOrder) override;
    void onSizeChanged() override;
    RefPtr<Widget> createCloneInstance() const override;
    void copySpecialProperties(const Widget& model) override;
    void copyClonedChildren(const Widget& model) override;
    // Moves the content by a finger's movement, along the allowed directions.
    void scrollBy(const Vec2& delta);

private:
    RefPtr<Layout> inner_;
    Direction direction_ = Direction::VERTICAL;
    bool dragging_ = false;
};

} // namespace engine::ui
