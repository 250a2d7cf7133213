/*
 * Gives window code small helpers that look up controls, swap pictures, draw text boxes and scroll
 * by wheel. Picture setters first ask the widget's sprite-frame cache for the name, and load only
 * a frame that is there. The wheel calls form a chain: scrollListByWheel passes to
 * scrollViewByWheel, which tests the pointer and leaves the movement to scrollContentByWheel.
 */
#include "t2d/engineutils/WidgetUtils.h"

#include "engine/DrawNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/WidgetResources.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace t2d::utils
{

using engine::ui::TextureResType;

engine::Node* findNodeByName(engine::Node* root, const std::string& name)
{
    return root ? root->findDescendantByName(name) : nullptr;
}

void logMissingControl(const std::string& owner, const std::string& name)
{
    logger_log(3, "In %s, missing control '%s'", owner.c_str(), name.c_str());
}

void logWrongTypeControl(const std::string& owner, const std::string& name)
{
    logger_log(3, "In %s, wrong type control '%s'", owner.c_str(), name.c_str());
}

namespace
{
bool inCache(const engine::ui::Widget& widget, const std::string& name)
{
    return widget.getResources().getSpriteFrames().getSpriteFrameByName(name) != nullptr;
}
} // namespace

bool trySetButtonImages(engine::ui::Widget* widget, const std::string& name, bool alsoPressed)
{
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    if (!button)
        return true;
    // Tested before either load, so an unknown name leaves both the normal and the pressed picture
    // as they were.
    if (!inCache(*button, name))
        return false;
    button->loadTextureNormal(name, TextureResType::PLIST);
    if (alsoPressed)
        button->loadTexturePressed(name, TextureResType::PLIST);
    return true;
}

void setButtonImages(engine::ui::Widget* button, const std::string& name, bool alsoPressed)
{
    // A widget that is no button yields true here, so only a name missing from the cache is
    // logged.
    if (!trySetButtonImages(button, name, alsoPressed))
        logger_log(3, "Missing button image: '%s'", name.c_str());
}

void setButtonImage(engine::ui::Widget* button, const std::string& name)
{
    setButtonImages(button, name, false);
}

void setButtonDisabledImage(engine::ui::Widget* widget, const std::string& name)
{
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    if (!button)
        return;
    if (!inCache(*button, name)) {
        logger_log(3, "Missing button image: '%s'", name.c_str());
        return;
    }
    button->loadTextureDisabled(name, TextureResType::PLIST);
}

// A widget of another class gives false without a log line, unlike an unknown name. For a known
// name the result is that of loadTexture.
bool setImageViewImage(engine::ui::Widget* widget, const std::string& name)
{
    auto* image = dynamic_cast<engine::ui::ImageView*>(widget);
    if (!image)
        return false;
    if (!inCache(*image, name)) {
        logger_log(3, "Missing ImageView image: '%s'", name.c_str());
        return false;
    }
    return image->loadTexture(name, TextureResType::PLIST);
}

void setMinimalCapInsets(engine::ui::ImageView* image)
{
    if (image)
        image->setCapInsets(engine::Rect(image->getCapInsets().origin, engine::Size(2, 2)));
}

void setMinimalCapInsets(engine::ui::Layout* layout)
{
    if (layout)
        layout->setBackGroundImageCapInsets(
            engine::Rect(layout->getBackGroundImageCapInsets().origin, engine::Size(2, 2)));
}

void drawTextBackground(engine::Node* label, engine::DrawNode* canvas)
{
    if (!label || !canvas)
        return;
    const engine::Vec2 p = label->getPosition();
    const engine::Size s = label->getContentSize();
    // A label 31 high at y = 100 gets pad 2 and a box height of 35. Half is rounded down to 17, so
    // the box runs from 83 to 118: the odd unit goes on top, and whole positions and heights give
    // whole edges.
    const float pad = std::ceil(s.height / 30.0f);
    const float height = s.height + 2 * pad;
    const float half = std::floor(height / 2);
    canvas->drawSolidRect(engine::Vec2(p.x - pad, p.y - half),
        engine::Vec2(p.x + s.width + pad, p.y - half + height), engine::Color4F(0, 0, 0, 0.5f));
}

bool isPointInNode(engine::Node* node, const engine::Vec2& worldPoint)
{
    if (!node)
        return false;
    // The anchor point is the origin of this conversion, so the box starts there and not at the
    // node's lower left corner.
    const engine::Vec2 origin = node->convertToWorldSpaceAR(engine::Vec2::ZERO);
    return engine::Rect(origin, node->getContentSize()).containsPoint(worldPoint);
}

void refreshLayouts(engine::Node* node)
{
    if (!node)
        return;
    // A copy that holds references: a re-layout that adds or removes children can neither upset
    // the loop nor free a child still to be visited.
    const std::vector<engine::RefPtr<engine::Node>> children = node->getChildren();
    for (const auto& child : children)
        if (dynamic_cast<engine::ui::Widget*>(child.get()))
            if (auto* component = dynamic_cast<engine::ui::LayoutComponent*>(
                    child->getComponent(engine::ui::LayoutComponent::NAME)))
                component->refreshLayout();
}

bool scrollContentByWheel(engine::ui::ScrollView* view, engine::ui::Slider* slider, float delta)
{
    if (!view || delta == 0)
        return false;
    const float viewHeight = view->getContentSize().height;
    const float innerHeight = view->getInnerContainerSize().height;
    // Past this test range is below zero, which the clamp needs for its bounds and the division
    // below for its divisor.
    if (!(innerHeight > viewHeight))
        return false;
    const float range = viewHeight - innerHeight;
    const float y = std::clamp(view->getInnerContainerPosition().y + delta, range, 0.0f);
    // The inner container's y runs from range (content at its top, 0 percent) to 0 (its end, 100
    // percent). With a view of 300 and content of 500, range is -200; from y = -200 a delta of 50
    // leads to -150, which is 25 percent.
    const float percent = 100.0f - 100.0f * y / range;
    view->scrollToPercentVertical(percent, 0, false);
    // The slider takes whole numbers, so the fraction is cut off: 33.3 becomes 33.
    if (slider)
        slider->setPercent(static_cast<int>(percent));
    return true;
}

bool scrollViewByWheel(
    engine::ui::Widget* view, engine::ui::Slider* slider, const engine::Vec2& worldPoint, float delta)
{
    if (delta == 0 || !view || !view->getParent())
        return false;
    engine::Node* parent = view->getParent();
    // The boundaries are given in the parent's space, so the parent converts them; a view without
    // a parent was turned away above.
    const engine::Vec2 lowerLeft
        = parent->convertToWorldSpace(engine::Vec2(view->getLeftBoundary(), view->getBottomBoundary()));
    const engine::Vec2 upperRight
        = parent->convertToWorldSpace(engine::Vec2(view->getRightBoundary(), view->getTopBoundary()));
    if (worldPoint.x < lowerLeft.x || worldPoint.x > upperRight.x || worldPoint.y < lowerLeft.y
        || worldPoint.y > upperRight.y)
        return false;
    // A widget that is no scroll view becomes null in the cast, and scrollContentByWheel answers
    // false for it.
    return scrollContentByWheel(dynamic_cast<engine::ui::ScrollView*>(view), slider, delta);
}

bool scrollListByWheel(engine::ui::Widget* view, const engine::Vec2& worldPoint, float delta)
{
    return scrollViewByWheel(view, nullptr, worldPoint, delta);
}

} // namespace t2d::utils
