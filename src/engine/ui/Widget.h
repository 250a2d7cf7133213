// The base of the interface controls: a node with touch handling (began, moved, ended,
// cancelled, reported to one callback), enabled and touch flags, a size that either
// follows the control's picture or text ("content adapt") or is set by hand, boundary
// queries, deep cloning, and the layout component re-applied when its size changes.
//
// Touches: a touch-enabled widget listens while it runs in the running scene, with
// scene-graph priority, and takes a touch that begins inside it (visible, enabled, not
// clipped away by a scroll view) so the map below never sees it. It is "highlighted"
// while the finger stays inside; lifting it inside reports ENDED, outside CANCELED.
// Each event also goes up to the enclosing widgets (interceptTouchEvent), so that a
// list can scroll when a drag starts on one of its rows.
#pragma once

#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/ui/ImageRenderer.h"

#include <functional>

namespace engine
{
class EventDispatcher;
}

namespace engine::ui
{

class WidgetResources;

class Widget : public Node
{
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TextureResType = ui::TextureResType;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static RefPtr<Widget> create(WidgetResources& resources);
    ~Widget() override;

    WidgetResources& getResources() const { return *resources_; }

    // ---- Touch
    // A disabled widget takes no touches and shows its disabled look.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default: a touch the widget takes reaches no listener after it.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // On by default: touch events go up to the enclosing widgets as well.
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // Replaces the touch callback (an empty one removes it).
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    bool hasTouchEventListener() const { return static_cast<bool>(touchCallback_); }
    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    // Where the last touch that ended on the widget was lifted (world space).
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    // True when the world point lies in the content rectangle (edges included).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // True when a clipping ancestor (a scroll view) hides the world point.
    bool isClippedAway(const Vec2& worldPoint) const;
    // The widget and all its ancestors are visible.
    bool isVisibleInTree() const;

    // The listener's entry points; tests may call them with touches of their own.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant's touch event on its way up; passed on to the enclosing widget.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // An enclosing widget took the touch over (a drag that scrolls a list): the widget
    // stays unhighlighted and its touch ends as CANCELED.
    void cancelTouchByParent();

    // ---- Size
    // While on, the content size is the natural size of the picture or text and sizes
    // set by hand are remembered for when it is switched off.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    // The size last set by hand (or adapted while ignoring).
    const Size& getCustomSize() const { return customSize_; }
    // The picture's or text's own size (the content size for a plain widget).
    virtual Size getVirtualRendererSize() const { return getContentSize(); }

    // Edges of the widget's box in the parent's space (scale included).
    float getLeftBoundary() const;
    float getRightBoundary() const;
    float getBottomBoundary() const;
    float getTopBoundary() const;

    // ---- Cloning: the widget with its properties, components and children, deeply.
    // Touch callbacks are copied too; listeners of the original are not.
    RefPtr<Widget> clone() const;

    void onEnter() override;
    void onExit() override;

protected:
    explicit Widget(WidgetResources& resources);

    virtual RefPtr<Widget> createCloneInstance() const;
    // Copies what the subclass adds; each override calls its base first.
    virtual void copySpecialProperties(const Widget& model);
    virtual void copyClonedChildren(const Widget& model);
    // The content size changed: renderers follow and children are laid out again.
    virtual void onSizeChanged();
    virtual void onPressStateChanged() { }
    virtual void onEnabledChanged() { }
    // Applies the natural size when content adapt is ignored (after a new picture or text).
    void updateContentSizeWithRendererSize();
    // Loads one of the widget's pictures; then, when `adaptSize`, the natural size.
    bool loadPicture(
        ImageRenderer& picture, const std::string& name, TextureResType type, bool adaptSize = true);
    void setContentSizeDirect(const Size& size);
    // The tint of renderers drawn for `item`.
    static Color4B tintOf(const DrawItem& item);

private:
    void copyProperties(const Widget& model);
    void registerListener();
    void unregisterListener();
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    void report(TouchEventType type);

    WidgetResources* resources_;
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool highlighted_ = false;
    bool touchTakenByParent_ = false;
    bool ignoreSize_ = false;
    Size customSize_;
    TouchCallback touchCallback_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    EventDispatcher* dispatcher_ = nullptr;
    Vec2 touchBeganPosition_;
    Vec2 touchEndPosition_;
};

} // namespace engine::ui
