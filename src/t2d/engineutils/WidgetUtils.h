// Helpers for the code behind windows: finding controls of a loaded layout by name,
// setting button and image pictures from sheet frames, drawing text backgrounds,
// hit tests, re-layout and scrolling lists with the mouse wheel. Every helper accepts
// missing widgets; missing controls and pictures are logged so layout faults show up,
// and the window keeps working.
#pragma once

#include "engine/Node.h"

#include <string>

namespace engine
{
class DrawNode;
namespace ui
{
class ImageView;
class Layout;
class ScrollView;
class Slider;
class Widget;
} // namespace ui
} // namespace engine

namespace t2d::utils
{

// The first descendant of root (root itself not tested) with that name, depth first:
// a child, then its own descendants, then the next child. Null for a null root.
engine::Node* findNodeByName(engine::Node* root, const std::string& name);

void logMissingControl(const std::string& owner, const std::string& name);
void logWrongTypeControl(const std::string& owner, const std::string& name);

// findNodeByName as a T; a missing node logs "In <owner>, missing control '<name>'", a
// node of another class "In <owner>, wrong type control '<name>'"; both give null.
template <typename T> T* findControl(engine::Node* root, const std::string& name, const std::string& owner)
{
    engine::Node* node = findNodeByName(root, name);
    if (!node) {
        logMissingControl(owner, name);
        return nullptr;
    }
    T* control = dynamic_cast<T*>(node);
    if (!control)
        logWrongTypeControl(owner, name);
    return control;
}

// The same for controls a layout may leave out: nothing is logged.
template <typename T> T* findOptionalControl(engine::Node* root, const std::string& name)
{
    return dynamic_cast<T*>(findNodeByName(root, name));
}

// Pictures are sprite-frame names looked up in the widget's sprite-frame cache. A
// widget that is not a button (or image view) counts as missing.
// A name not in the cache logs "Missing button image: '<name>'" and changes nothing;
// otherwise sets the normal picture and, when alsoPressed, the pressed one.
void setButtonImages(engine::ui::Widget* button, const std::string& name, bool alsoPressed);
void setButtonImage(engine::ui::Widget* button, const std::string& name);
void setButtonDisabledImage(engine::ui::Widget* button, const std::string& name);
// Silent: false only when the name is not in the cache (true for a missing button).
bool trySetButtonImages(engine::ui::Widget* button, const std::string& name, bool alsoPressed);
// False for a missing widget; a name not in the cache logs "Missing ImageView image:
// '<name>'" and gives false.
bool setImageViewImage(engine::ui::Widget* image, const std::string& name);
// Keeps the origin of the nine-slice cap insets and makes them 2 x 2.
void setMinimalCapInsets(engine::ui::ImageView* image);
void setMinimalCapInsets(engine::ui::Layout* layout);

// A half-transparent black box behind a one-line label positioned by its left edge at
// mid-height: padded by ceil(h / 30) around the label's content size.
void drawTextBackground(engine::Node* label, engine::DrawNode* canvas);
// The world point lies in the box from the node's anchor point (in world space) up and
// to the right by its content size, edges included; false for a null node.
bool isPointInNode(engine::Node* node, const engine::Vec2& worldPoint);
// Lays each direct child that is a widget with a layout component out again.
void refreshLayouts(engine::Node* node);

// Wheel scrolling: when the point lies over the view (its boundaries in world space)
// and the view is a scroll view whose content is taller than itself, moves the content
// by delta (positive: towards its end), clamped, at once; the slider follows with the
// whole percentage. False when nothing scrolled.
bool scrollViewByWheel(
    engine::ui::Widget* view, engine::ui::Slider* slider, const engine::Vec2& worldPoint, float delta);
bool scrollListByWheel(engine::ui::Widget* view, const engine::Vec2& worldPoint, float delta);
// The scrolling step of the two above, without the pointer test.
bool scrollContentByWheel(engine::ui::ScrollView* view, engine::ui::Slider* slider, float delta);

} // namespace t2d::utils
