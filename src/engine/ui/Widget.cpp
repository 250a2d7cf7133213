/*
 * Gives controls their touch handling, content size and cloning. Touches arrive through a listener
 * registered with the scene's event dispatcher while the widget is running and touch-enabled. An
 * accepted touch goes first to the nearest widget ancestor through interceptTouchEvent and then to
 * the widget's own callback, so a parent can take it over before the callback hears of it. Size
 * changes end in onSizeChanged, which lays out the children and informs a surrounding list.
 */
#include "engine/ui/Widget.h"

#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/ListView.h"
#include "engine/ui/NodeCloning.h"

namespace engine::ui
{

Widget::Widget(WidgetResources& resources)
    : resources_(&resources)
{
    setCascadeOpacityEnabled(true);
}

Widget::~Widget()
{
    unregisterListener();
}

RefPtr<Widget> Widget::create(WidgetResources& resources)
{
    return RefPtr<Widget>(new Widget(resources));
}

// ---------------------------------------------------------------- touch

void Widget::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // Set directly, not through setHighlighted, so that subclasses get one notice,
    // onEnabledChanged, and no separate press change.
    if (!enabled)
        highlighted_ = false;
    onEnabledChanged();
}

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    // A widget that is not running yet registers in onEnter instead.
    if (enabled && isRunning())
        registerListener();
    else if (!enabled)
        unregisterListener();
}

void Widget::setSwallowTouches(bool swallow)
{
    swallowTouches_ = swallow;
    // registerListener copies the flag into the listener, so an existing one has to be told of the
    // change.
    if (listener_)
        listener_->setSwallowTouches(swallow);
}

void Widget::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

void Widget::onEnter()
{
    Node::onEnter();
    if (touchEnabled_)
        registerListener();
}

void Widget::onExit()
{
    unregisterListener();
    highlighted_ = false;
    Node::onExit();
}

void Widget::registerListener()
{
    // Both onEnter and setTouchEnabled may ask; a second listener would deliver each touch twice.
    if (listener_)
        return;
    Scene* scene = getScene();
    Director* director = scene ? scene->getDirector() : nullptr;
    if (!director)
        return;
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallowTouches_);
    // The handlers hold a bare pointer to the widget, so the listener has to leave the dispatcher
    // before the widget goes; onExit and the destructor see to that.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    // Remembered only if the dispatcher accepts it; otherwise listener_ stays null and a later
    // call can try again.
    if (director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this)) {
        listener_ = listener;
        dispatcher_ = &director->getEventDispatcher();
    }
}

void Widget::unregisterListener()
{
    // Uses the remembered dispatcher, so removal does not depend on still reaching the director
    // through the scene.
    if (listener_ && dispatcher_)
        dispatcher_->removeEventListener(listener_.get());
    listener_.reset();
    dispatcher_ = nullptr;
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(Vec2::ZERO, getContentSize()).containsPoint(local);
}

bool Widget::isClippedAway(const Vec2& worldPoint) const
{
    // Tests each clipping ancestor in that ancestor's own coordinates. A row scrolled out of its
    // view can still pass hitTest but fails here, so it takes no touches where it cannot be seen.
    for (const Node* p = getParent(); p; p = p->getParent())
        if (p->isClippingChildren()
            && !Rect(Vec2::ZERO, p->getContentSize()).containsPoint(p->convertToNodeSpace(worldPoint)))
            return true;
    return false;
}

bool Widget::isVisibleInTree() const
{
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    if (!touch || !touchEnabled_ || !enabled_ || !isVisibleInTree())
        return false;
    const Vec2 location = touch->getLocation();
    if (!hitTest(location) || isClippedAway(location))
        return false;
    // Handlers called below may release the last other reference to the widget.
    RefPtr<Widget> keep(this);
    touchBeganPosition_ = location;
    // Left over from an earlier touch that a parent took; without the reset this one could not be
    // highlighted while it moves.
    touchTakenByParent_ = false;
    // Highlighted before the ancestors are told, so that a cancelTouchByParent from them is not
    // undone.
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    report(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    if (!touch)
        return;
    RefPtr<Widget> keep(this);
    // A finger that returns to the widget highlights it again, unless a parent has taken the
    // touch.
    setHighlighted(
        !touchTakenByParent_ && hitTest(touch->getLocation()) && !isClippedAway(touch->getLocation()));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    RefPtr<Widget> keep(this);
    if (touch)
        touchEndPosition_ = touch->getLocation();
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // Read after the ancestors were told: one that calls cancelTouchByParent at this point still
    // turns the ending into CANCELED.
    const bool inside = highlighted_;
    setHighlighted(false);
    report(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    RefPtr<Widget> keep(this);
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    report(TouchEventType::CANCELED);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    if (!propagateTouchEvents_)
        return;
    // Passes the event on to the next widget ancestor with the original sender, skipping plain
    // nodes. An override decides for itself whether the event goes further.
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* widget = dynamic_cast<Widget*>(p)) {
            widget->interceptTouchEvent(type, sender, touch);
            return;
        }
}

void Widget::cancelTouchByParent()
{
    // Stays set until the next onTouchBegan; clearing the highlight alone would not last, as the
    // next move inside would bring it back.
    touchTakenByParent_ = true;
    setHighlighted(false);
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch)
{
    if (!propagateTouchEvents_)
        return;
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* widget = dynamic_cast<Widget*>(p)) {
            // Only the nearest widget ancestor is called here; its interceptTouchEvent carries the
            // event further up.
            widget->interceptTouchEvent(type, this, touch);
            return;
        }
}

void Widget::report(TouchEventType type)
{
    if (!touchCallback_)
        return;
    // A copy: the callback may replace itself or close the window holding the widget.
    TouchCallback callback = touchCallback_;
    callback(this, type);
}

// ---------------------------------------------------------------- size

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    if (ignore == ignoreSize_)
        return;
    ignoreSize_ = ignore;
    // customSize_ is the last size given to setContentSize, including measured ones set while
    // ignoring, so switching off without a new size keeps the last measure.
    setContentSize(ignore ? getVirtualRendererSize() : customSize_);
}

void Widget::setContentSize(const Size& size)
{
    customSize_ = size;
    // While ignoring, the requested size is stored but the measured one is applied.
    setContentSizeDirect(ignoreSize_ ? getVirtualRendererSize() : size);
}

void Widget::setContentSizeDirect(const Size& size)
{
    // Stopping at an equal size also ends the chain when a layout run by onSizeChanged sets the
    // same size again.
    if (size == getContentSize())
        return;
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::updateContentSizeWithRendererSize()
{
    if (ignoreSize_)
        setContentSize(getVirtualRendererSize());
}

bool Widget::loadPicture(ImageRenderer& picture, const std::string& name, TextureResType type, bool adaptSize)
{
    if (!picture.load(*resources_, name, type))
        return false;
    // For pictures that define the control's size; the others pass false.
    if (adaptSize)
        updateContentSizeWithRendererSize();
    return true;
}

void Widget::onSizeChanged()
{
    // Overrides that replace this method need to call it, or children and lists keep their old
    // placement.
    doLayout(this);
    // An item of a list: the list places its items again.
    if (Node* container = getParent())
        if (auto* list = dynamic_cast<ListView*>(container->getParent()))
            if (container == list->getInnerContainer())
                list->onItemSizeChanged();
}

float Widget::getLeftBoundary() const
{
    // Position 100, anchor 0.5, width 40 and scale 2 give a left edge of 60 and a right edge of
    // 140.
    return getPositionX() - getAnchorPoint().x * getContentSize().width * getScaleX();
}

float Widget::getRightBoundary() const
{
    return getLeftBoundary() + getContentSize().width * getScaleX();
}

float Widget::getBottomBoundary() const
{
    return getPositionY() - getAnchorPoint().y * getContentSize().height * getScaleY();
}

float Widget::getTopBoundary() const
{
    return getBottomBoundary() + getContentSize().height * getScaleY();
}

Color4B Widget::tintOf(const DrawItem& item)
{
    return Color4B(item.displayedColor, item.displayedOpacity);
}

// ---------------------------------------------------------------- cloning

RefPtr<Widget> Widget::clone() const
{
    // The virtual call supplies an object of the subclass. Properties are copied before children,
    // so the children join a parent that already has its size and settings.
    RefPtr<Widget> copy = createCloneInstance();
    copy->copyProperties(*this);
    copy->copyClonedChildren(*this);
    return copy;
}

RefPtr<Widget> Widget::createCloneInstance() const
{
    return create(*resources_);
}

void Widget::copyProperties(const Widget& model)
{
    copyNodeProperties(model, *this);
    enabled_ = model.enabled_;
    touchEnabled_ = model.touchEnabled_;
    swallowTouches_ = model.swallowTouches_;
    propagateTouchEvents_ = model.propagateTouchEvents_;
    // The clone shares the model's callback, which receives the clone as its sender.
    touchCallback_ = model.touchCallback_;
    copySpecialProperties(model);
    // The size last: it depends on the pictures and texts just copied.
    ignoreSize_ = model.ignoreSize_;
    customSize_ = model.customSize_;
    // Takes the model's size as it stands, bypassing the measuring in Widget::setContentSize.
    // onSizeChanged is then called by hand, and so runs even if the size did not change.
    Node::setContentSize(model.getContentSize());
    onSizeChanged();
}

void Widget::copySpecialProperties(const Widget&) { }

void Widget::copyClonedChildren(const Widget& model)
{
    const std::vector<RefPtr<Node>> children = const_cast<Widget&>(model).getChildren();
    // A child for which cloneNode returns null is left out; the others keep their local z order.
    for (const RefPtr<Node>& child : children)
        if (RefPtr<Node> copy = cloneNode(*child))
            addChild(copy, copy->getLocalZOrder());
}

} // namespace engine::ui
