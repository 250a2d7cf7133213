// The scene-graph node: a tree of reference-counted nodes with a 2D transform (plus a
// depth and an extra matrix), appearance, camera masks, names, tags and components.
// Everything the game draws or listens on is a node; scenes, cameras and (later)
// sprites, labels and widgets derive from it.
//
// Ownership: see Ref.h. A parent holds a reference on each child, so a node stays alive
// while it is in a tree; to move a node to another parent, retain it (or hold a RefPtr),
// remove it, add it to the new parent, then release it. Visits and enter/exit walks hold
// references on the nodes they walk, so a callback may remove nodes (itself included).
//
// Child order: children are kept sorted by local z-order, then by order of arrival
// (adding a child, or changing its local z-order, makes it the latest arrival). Every
// accessor sees that order. Draw order is global z-order first (stable), then the tree
// order in which a parent comes after its children of negative local z and before the rest.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class Component;
class EventDispatcher;
class Renderer;
class Scene;
struct DrawItem;

class Node : public Ref
{
public:
    static constexpr int INVALID_TAG = -1;

    static RefPtr<Node> create();
    ~Node() override;

    // ---- Tree
    // A child that already has a parent, the node itself or one of its ancestors is
    // refused with a logged error.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // `cleanup` is kept for callers written against the usual engine calls; nothing in
    // this engine needs releasing beyond the node's own reference.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren();

    Node* getParent() const { return parent_; }
    const std::vector<RefPtr<Node>>& getChildren();
    size_t getChildrenCount() const { return children_.size(); }
    // The first direct child with that name or tag, or null.
    Node* getChildByName(const std::string& name);
    Node* getChildByTag(int tag);
    // The first descendant (not the node itself) with that name, depth first: a child is
    // tested before its own children, and its whole subtree before its next sibling.
    Node* findDescendantByName(const std::string& name);
    // The scene at the root of this node's tree, or null.
    Scene* getScene();
    void sortAllChildren();

    // ---- Identity
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // ---- Order
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }

    // ---- Geometry
    void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Depth: a translation along z. It does not change the draw order.
    void setPositionZ(float z);
    float getPositionZ() const { return positionZ_; }
    void setPosition3D(const Vec3& position);
    Vec3 getPosition3D() const { return Vec3(position_, positionZ_); }

    // Anchor point as a fraction of the content size; (0, 0) is the lower left corner.
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    // The X scale (X and Y are usually equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees; positive turns clockwise on the screen.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Degrees; skew Y raises the right side (y += tan(skewY) * x), skew X shifts the top
    // to the right (x += tan(skewX) * y), both in the node's own space.
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }
    // A matrix applied in the node's own space before its transform (so a matrix built
    // about the anchor point in points turns and scales the node about its anchor).
    void setAdditionalTransform(const Mat4& transform);
    // Null removes the extra matrix.
    void setAdditionalTransform(const Mat4* transform);
    bool hasAdditionalTransform() const { return hasAdditionalTransform_; }

    // translate(position) * rotate * scale * skew * translate(-anchor in points) * extra.
    const Mat4& getNodeToParentTransform() const;
    Mat4 getParentToNodeTransform() const { return getNodeToParentTransform().getInversed(); }
    // Up to the root of the tree (the scene's space).
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node coordinates measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle (0, 0, content size) in the parent's space.
    Rect getBoundingBox() const;

    // ---- Appearance
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    // The opacity after the cascade of the ancestors that pass theirs on.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Cameras whose flag is in the mask draw this node and serve its touch listeners.
    void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return cameraMask_; }

    // ---- Components (at most one per name)
    bool addComponent(const RefPtr<Component>& component);
    Component* getComponent(const std::string& name) const;
    bool removeComponent(const std::string& name);
    const std::vector<RefPtr<Component>>& getComponents() const { return components_; }

    // ---- Life in the running scene
    // True from the node's enter (its tree became the running scene, or it was added to
    // a running tree) to its exit.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    void setOnEnterCallback(std::function<void()> callback) { onEnterCallback_ = std::move(callback); }
    void setOnExitCallback(std::function<void()> callback) { onExitCallback_ = std::move(callback); }

    // ---- Drawing hook: called once per camera pass that draws the node, in draw order.
    virtual void draw(Renderer& renderer, const DrawItem& item);
    // True when the node's descendants are drawn and touched only inside its content
    // rectangle (scroll views, clipping layouts).
    virtual bool isClippingChildren() const { return false; }

protected:
    Node();
    // Where addChild lands; containers that keep their children elsewhere override it.
    virtual void addChildImpl(Node* child, int localZOrder);
    void markTransformDirty() { transformDirty_ = true; }

private:
    friend class EventDispatcher;
    friend class DrawList;

    void detachChild(size_t index);

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool childrenDirty_ = false;
    uint64_t orderOfArrival_ = 0;
    uint64_t nextArrival_ = 0;

    std::string name_;
    int tag_ = INVALID_TAG;
    int localZOrder_ = 0;
    float globalZOrder_ = 0.0f;

    Vec2 position_;
    float positionZ_ = 0.0f;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    float skewX_ = 0.0f;
    float skewY_ = 0.0f;
    bool hasAdditionalTransform_ = false;
    Mat4 additionalTransform_;
    mutable Mat4 transform_;
    mutable bool transformDirty_ = true;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_ = Color3B::WHITE;
    bool cascadeColor_ = false;
    unsigned short cameraMask_ = 1;

    std::vector<RefPtr<Component>> components_;

    bool running_ = false;
    std::function<void()> onEnterCallback_;
    std::function<void()> onExitCallback_;

    // The dispatcher holding listeners attached to this node, so that a node that dies
    // takes its listeners with it.
    EventDispatcher* listenerDispatcher_ = nullptr;
};

} // namespace engine
