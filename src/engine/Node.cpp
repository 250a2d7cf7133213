/*
 * Maintains the node tree, its enter and exit walks, and the transforms, colours and components of
 * each node. Adding a child links it first and then enters it if the parent is running; removing
 * runs the exit first and unlinks afterwards. Callbacks may change the tree in between, so the
 * walks work on copies of the child list and check parent and running state again before each
 * step. Sorting and local matrices are lazy: setters only raise a dirty flag, and the next reader
 * does the work. World matrices, displayed opacity and displayed colour are not cached but worked
 * out by climbing the parent chain.
 */
#include "engine/Node.h"

#include "engine/Component.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine
{

namespace
{
float toRadians(float degrees)
{
    return degrees * static_cast<float>(std::numbers::pi) / 180.0f;
}
} // namespace

RefPtr<Node> Node::create()
{
    return RefPtr<Node>(new Node());
}

Node::Node() = default;

// Components and children may outlive the node when others hold references, so their raw back
// pointers are cleared here. No exit or remove callbacks run at this point.
Node::~Node()
{
    if (listenerDispatcher_)
        listenerDispatcher_->removeEventListenersForTarget(this);
    for (auto& component : components_)
        component->owner_ = nullptr;
    for (auto& child : children_)
        child->parent_ = nullptr;
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child)
{
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder)
{
    addChildImpl(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    // A child that already has a parent is about to be refused, so its tag is left alone. The tag
    // is set before the add so that enter callbacks already see it.
    if (child && !child->parent_)
        child->tag_ = tag;
    addChildImpl(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (child && !child->parent_)
        child->name_ = name;
    addChildImpl(child, localZOrder);
}

void Node::addChildImpl(Node* child, int localZOrder)
{
    if (!child) {
        logger_log(4, "Node: addChild with no child");
        return;
    }
    if (child->parent_) {
        logger_log(4, "Node: addChild of '%s', which already has a parent", child->name_.c_str());
        return;
    }
    // The walk starts at this node, so adding a node to itself is caught as well as adding an
    // ancestor.
    for (Node* n = this; n; n = n->parent_)
        if (n == child) {
            logger_log(4, "Node: addChild of '%s' would make a cycle", child->name_.c_str());
            return;
        }
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // The counter belongs to the parent, as arrival is only compared between siblings.
    child->orderOfArrival_ = nextArrival_++;
    child->transformDirty_ = true;
    children_.emplace_back(child);
    childrenDirty_ = true;
    // Comes last, so enter callbacks find the child fully linked. Under a parent that is not
    // running, the child waits for the parent's own onEnter.
    if (running_)
        child->onEnter();
}

void Node::removeChild(Node* child, bool)
{
    if (!child || child->parent_ != this)
        return;
    // From the back: owners tear down what they added in reverse, which makes each
    // removal from a layer of thousands of sprites cost nothing.
    for (size_t i = children_.size(); i-- > 0;)
        if (children_[i].get() == child) {
            detachChild(i);
            return;
        }
}

void Node::detachChild(size_t index)
{
    // Keeps the child alive through its exit callbacks and the erase, even if the list held the
    // last reference.
    RefPtr<Node> child = children_[index];
    if (child->running_)
        child->onExit();
    // The exit callbacks may have moved things around: find the child again.
    auto it = std::find(children_.rbegin(), children_.rend(), child);
    // An exit callback may already have removed the child or moved it to another parent; then
    // nothing is left to do here.
    if (it == children_.rend() || child->parent_ != this)
        return;
    child->parent_ = nullptr;
    // Turns the reverse iterator into a forward one to the same element: for the last of three
    // children, next(it).base() is index 2. Erasing keeps the others in order, so no new sort is
    // needed.
    children_.erase(std::next(it).base());
}

// If the parent held the last reference, this node is destroyed during the call, so the caller
// must not use it afterwards.
void Node::removeFromParent()
{
    if (parent_)
        parent_->removeChild(this);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren()
{
    // Works in passes over a copy: all running children exit while their siblings are still
    // attached, then they are unlinked, then erased together. A new child added by an exit
    // callback is not in the copy and stays.
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        if (child->running_ && child->parent_ == this)
            child->onExit();
    for (auto& child : children)
        if (child->parent_ == this)
            child->parent_ = nullptr;
    std::erase_if(children_, [](const RefPtr<Node>& c) { return c->parent_ == nullptr; });
}

// Returns the live list, so adding or removing children while iterating over it invalidates the
// iterators; copy it first if callbacks may run.
const std::vector<RefPtr<Node>>& Node::getChildren()
{
    sortAllChildren();
    return children_;
}

void Node::sortAllChildren()
{
    if (!childrenDirty_)
        return;
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

Node* Node::getChildByName(const std::string& name)
{
    // Sorting first makes the answer for duplicate names follow child order: the lowest local z
    // wins, then the earliest arrival.
    sortAllChildren();
    for (auto& child : children_)
        if (child->name_ == name)
            return child.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag)
{
    sortAllChildren();
    for (auto& child : children_)
        if (child->tag_ == tag)
            return child.get();
    return nullptr;
}

Node* Node::findDescendantByName(const std::string& name)
{
    sortAllChildren();
    for (auto& child : children_) {
        if (child->name_ == name)
            return child.get();
        if (Node* found = child->findDescendantByName(name))
            return found;
    }
    return nullptr;
}

Scene* Node::getScene()
{
    Node* root = this;
    while (root->parent_)
        root = root->parent_;
    // Null when the root is not a scene, as in a tree that has not been attached to one.
    return dynamic_cast<Scene*>(root);
}

// ---------------------------------------------------------------- order

void Node::setLocalZOrder(int z)
{
    // Setting the same value must not count as a new arrival, or the node would move behind its
    // equals. A real change does: with A and B both at 0, setting A to 1 and back to 0 leaves it
    // after B.
    if (z == localZOrder_)
        return;
    localZOrder_ = z;
    if (parent_) {
        orderOfArrival_ = parent_->nextArrival_++;
        parent_->childrenDirty_ = true;
    }
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& position)
{
    position_ = position;
    // Only this node's own matrix goes stale. Descendants need no flag, since their world matrices
    // are rebuilt from the parent chain on each request.
    transformDirty_ = true;
}

void Node::setPositionZ(float z)
{
    positionZ_ = z;
    transformDirty_ = true;
}

void Node::setPosition3D(const Vec3& position)
{
    position_ = position.xy();
    positionZ_ = position.z;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const
{
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size)
{
    contentSize_ = size;
    // The anchor offset is a fraction of the size, so a resize shifts the matrix even when the
    // position stays the same.
    transformDirty_ = true;
}

void Node::setScale(float scaleX, float scaleY)
{
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setRotation(float degrees)
{
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setSkewX(float degrees)
{
    skewX_ = degrees;
    transformDirty_ = true;
}

void Node::setSkewY(float degrees)
{
    skewY_ = degrees;
    transformDirty_ = true;
}

void Node::setAdditionalTransform(const Mat4& transform)
{
    additionalTransform_ = transform;
    hasAdditionalTransform_ = true;
    transformDirty_ = true;
}

void Node::setAdditionalTransform(const Mat4* transform)
{
    if (transform) {
        setAdditionalTransform(*transform);
        return;
    }
    hasAdditionalTransform_ = false;
    additionalTransform_ = Mat4::IDENTITY;
    transformDirty_ = true;
}

// Rebuilds the cached matrix only after a change. The result is a reference to that cache, so copy
// it to keep a value across later setter calls. Code that changes an input of the matrix must mark
// it dirty.
const Mat4& Node::getNodeToParentTransform() const
{
    if (!transformDirty_)
        return transform_;
    Mat4 t = Mat4::createTranslation(position_.x, position_.y, positionZ_);
    // Negated because node rotation is clockwise while createRotationZ turns counter-clockwise.
    if (rotation_ != 0.0f)
        t.rotateZ(-toRadians(rotation_));
    if (scaleX_ != 1.0f || scaleY_ != 1.0f)
        t.scale(scaleX_, scaleY_, 1.0f);
    if (skewX_ != 0.0f || skewY_ != 0.0f) {
        Mat4 skew;
        // m[4] adds a share of y to x and m[1] a share of x to y: with skew X at 45 degrees, (0,
        // 10) becomes (10, 10).
        skew.m[4] = std::tan(toRadians(skewX_));
        skew.m[1] = std::tan(toRadians(skewY_));
        t.multiply(skew);
    }
    // Moves the anchor to the origin before scaling and turning, so it is the pivot and lands on
    // the position. With size 100x40, anchor (0.5, 0.5), scale 2 and position (200, 100), the
    // corner (0, 0) goes to (-50, -20), then (-100, -40), then (100, 60).
    Vec2 anchor = getAnchorPointInPoints();
    if (anchor != Vec2::ZERO)
        t.translate(-anchor.x, -anchor.y, 0.0f);
    if (hasAdditionalTransform_)
        t.multiply(additionalTransform_);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

Mat4 Node::getNodeToWorldTransform() const
{
    Mat4 t = getNodeToParentTransform();
    // Each parent multiplies on the left, so a point passes through the nearest transform first
    // and the root's last.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

// Subtracts the anchor after the conversion, whereas convertToWorldSpaceAR adds it before; this
// makes the two mirror each other.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const
{
    return transformRect(Rect(Vec2::ZERO, contentSize_), getNodeToParentTransform());
}

// ---------------------------------------------------------------- appearance

uint8_t Node::getDisplayedOpacity() const
{
    // A node's cascade flag governs what it passes down, not what it receives, and the climb stops
    // at the first ancestor that does not pass its opacity on. Division truncates: 128 under a
    // cascading 128 gives 16384 / 255 = 64. The value never exceeds 255, so the final cast loses
    // nothing.
    unsigned value = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_)
        value = value * p->opacity_ / 255;
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const
{
    // Works per channel like the opacity, but follows the separate colour flag; a white ancestor
    // changes nothing.
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

void Node::setCameraMask(unsigned short mask, bool applyChildren)
{
    // The mask is written to the current descendants once, not inherited: children added later
    // keep their own.
    cameraMask_ = mask;
    if (applyChildren)
        for (auto& child : children_)
            child->setCameraMask(mask, true);
}

// ---------------------------------------------------------------- components

bool Node::addComponent(const RefPtr<Component>& component)
{
    if (!component)
        return false;
    if (component->owner_) {
        logger_log(3, "Node: component '%s' already belongs to a node", component->getName().c_str());
        return false;
    }
    if (getComponent(component->getName())) {
        logger_log(3, "Node: '%s' already has a component '%s'", name_.c_str(), component->getName().c_str());
        return false;
    }
    // The owner and the list entry are in place before onAdd, so the component can already reach
    // its node and be found by name.
    component->owner_ = this;
    components_.push_back(component);
    component->onAdd();
    return true;
}

Component* Node::getComponent(const std::string& name) const
{
    for (auto& component : components_)
        if (component->getName() == name)
            return component.get();
    return nullptr;
}

bool Node::removeComponent(const std::string& name)
{
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->getName() == name) {
            // The reference keeps the component alive through onRemove, which still sees its
            // owner. Erasing by value rather than by index stays correct if onRemove changed the
            // list.
            RefPtr<Component> component = components_[i];
            component->onRemove();
            component->owner_ = nullptr;
            std::erase(components_, component);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- life

void Node::onEnter()
{
    // Set before the callback, so a child added there enters at once through addChildImpl, and the
    // loop below then skips it. An override must call this base method, or the node never counts
    // as running and its children do not enter.
    running_ = true;
    if (onEnterCallback_)
        onEnterCallback_();
    sortAllChildren();
    std::vector<RefPtr<Node>> children = children_;
    // Checking running_ on each turn stops the walk once a callback has taken this node out of the
    // running tree.
    for (auto& child : children)
        if (child->parent_ == this && !child->running_ && running_)
            child->onEnter();
}

void Node::onExit()
{
    // Cleared first, so a child added by the exit callback is not entered. The node's callback
    // runs before its children exit, the same parent-first order as on entering.
    running_ = false;
    if (onExitCallback_)
        onExitCallback_();
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this && child->running_)
            child->onExit();
}

// Draws nothing by default, so a plain node can serve purely as a group with a transform.
void Node::draw(Renderer&, const DrawItem&) { }

} // namespace engine
