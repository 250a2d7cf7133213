// The relative-layout component ("__ui_layout") that window layouts put on nodes: it
// places and sizes its node inside the parent's content size by edges and margins,
// by percentages of the parent, or by stretching between two margins, and does it
// again whenever the parent's size changes (a resized window, a re-layout call).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine
{
class Node;
}

namespace engine::ui
{

class LayoutComponent : public Component
{
public:
    static constexpr const char* NAME = "__ui_layout";

    // Which parent edge the node keeps its margin to; None and Center use the percent
    // position when it is on (Center without it centres the node).
    enum class HorizontalEdge { None, Left, Right, Center };
    enum class VerticalEdge { None, Bottom, Top, Center };

    static RefPtr<LayoutComponent> create();
    // The node's component, attaching a new one when it has none.
    static LayoutComponent* bindLayoutComponent(Node& node);

    void setHorizontalEdge(HorizontalEdge edge) { horizontalEdge_ = edge; }
    HorizontalEdge getHorizontalEdge() const { return horizontalEdge_; }
    void setVerticalEdge(VerticalEdge edge) { verticalEdge_ = edge; }
    VerticalEdge getVerticalEdge() const { return verticalEdge_; }

    // Position as a fraction of the parent's size (0..1), per axis.
    void setPositionPercentXEnabled(bool enabled) { percentXEnabled_ = enabled; }
    void setPositionPercentYEnabled(bool enabled) { percentYEnabled_ = enabled; }
    bool isPositionPercentXEnabled() const { return percentXEnabled_; }
    bool isPositionPercentYEnabled() const { return percentYEnabled_; }
    void setPositionPercentX(float percent) { positionPercent_.x = percent; }
    void setPositionPercentY(float percent) { positionPercent_.y = percent; }
    const Vec2& getPositionPercent() const { return positionPercent_; }

    // Size as a fraction of the parent's size (0..1), per axis.
    void setPercentWidthEnabled(bool enabled) { percentWidthEnabled_ = enabled; }
    void setPercentHeightEnabled(bool enabled) { percentHeightEnabled_ = enabled; }
    bool isPercentWidthEnabled() const { return percentWidthEnabled_; }
    bool isPercentHeightEnabled() const { return percentHeightEnabled_; }
    void setPercentWidth(float percent) { percentSize_.x = percent; }
    void setPercentHeight(float percent) { percentSize_.y = percent; }
    const Vec2& getPercentSize() const { return percentSize_; }

    // Distances to the parent's edges, in points.
    void setLeftMargin(float margin) { leftMargin_ = margin; }
    void setRightMargin(float margin) { rightMargin_ = margin; }
    void setTopMargin(float margin) { topMargin_ = margin; }
    void setBottomMargin(float margin) { bottomMargin_ = margin; }
    float getLeftMargin() const { return leftMargin_; }
    float getRightMargin() const { return rightMargin_; }
    float getTopMargin() const { return topMargin_; }
    float getBottomMargin() const { return bottomMargin_; }

    // Stretched: as wide (high) as the parent less both margins; wins over the percentage.
    void setStretchWidthEnabled(bool enabled) { stretchWidth_ = enabled; }
    void setStretchHeightEnabled(bool enabled) { stretchHeight_ = enabled; }
    bool isStretchWidthEnabled() const { return stretchWidth_; }
    bool isStretchHeightEnabled() const { return stretchHeight_; }

    // Sizes and places the owner in its parent now; nothing without owner or parent.
    void refreshLayout();

    RefPtr<Component> clone() const override;

private:
    LayoutComponent();

    HorizontalEdge horizontalEdge_ = HorizontalEdge::None;
    VerticalEdge verticalEdge_ = VerticalEdge::None;
    bool percentXEnabled_ = false;
    bool percentYEnabled_ = false;
    Vec2 positionPercent_;
    bool percentWidthEnabled_ = false;
    bool percentHeightEnabled_ = false;
    Vec2 percentSize_;
    float leftMargin_ = 0, rightMargin_ = 0, topMargin_ = 0, bottomMargin_ = 0;
    bool stretchWidth_ = false;
    bool stretchHeight_ = false;
};

// The re-layout call: refreshes the layout component of every direct child of `node`
// that has one (children whose size changes pass it on to their own children).
void doLayout(Node* node);

} // namespace engine::ui
