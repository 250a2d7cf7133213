/*
 * Copies a node tree by choosing a method from each node's runtime type: widgets clone themselves,
 * while exact sprites and plain nodes are rebuilt here and their children cloned recursively. When
 * a node cannot be copied, its whole subtree is left out and the rest of the copy goes on.
 */
#include "engine/ui/NodeCloning.h"

#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"

#include <typeinfo>

namespace engine::ui
{

void copyNodeProperties(const Node& from, Node& to)
{
    to.setName(from.getName());
    to.setTag(from.getTag());
    to.setLocalZOrder(from.getLocalZOrder());
    to.setGlobalZOrder(from.getGlobalZOrder());
    to.setPosition(from.getPosition());
    to.setPositionZ(from.getPositionZ());
    to.setAnchorPoint(from.getAnchorPoint());
    // Calls Node's own version, so an override in the target's class, and any layout it would
    // start, does not run in the middle of copying.
    to.Node::setContentSize(from.getContentSize());
    to.setScale(from.getScaleX(), from.getScaleY());
    to.setRotation(from.getRotation());
    to.setSkewX(from.getSkewX());
    to.setSkewY(from.getSkewY());
    to.setVisible(from.isVisible());
    to.setOpacity(from.getOpacity());
    to.setCascadeOpacityEnabled(from.isCascadeOpacityEnabled());
    to.setColor(from.getColor());
    to.setCascadeColorEnabled(from.isCascadeColorEnabled());
    to.setCameraMask(from.getCameraMask(), false);
    for (const RefPtr<Component>& component : from.getComponents()) {
        // The target may already have a component of this name, for instance from its constructor;
        // it is removed so that the source's settings replace it. This happens even when the
        // source's component yields no clone.
        to.removeComponent(component->getName());
        if (RefPtr<Component> copy = component->clone())
            to.addComponent(copy);
    }
}

namespace
{
void cloneChildren(const Node& from, Node& to)
{
    const std::vector<RefPtr<Node>> children = const_cast<Node&>(from).getChildren();
    for (const RefPtr<Node>& child : children)
        if (RefPtr<Node> copy = cloneNode(*child))
            to.addChild(copy, copy->getLocalZOrder());
}
} // namespace

RefPtr<Node> cloneNode(const Node& node)
{
    if (const auto* widget = dynamic_cast<const Widget*>(&node))
        return widget->clone();
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        // The exact type is required, since a derived sprite copied as a plain Sprite would lose
        // its own state and behaviour.
        if (typeid(*sprite) != typeid(Sprite))
            return nullptr;
        RefPtr<Sprite> copy = Sprite::create();
        if (sprite->getSpriteFrame())
            copy->setSpriteFrame(sprite->getSpriteFrame());
        else if (sprite->getTexture())
            copy->setTexture(sprite->getTexture());
        // Comes after the frame or texture, so that the source's own rectangle, rotation and size
        // have the last word.
        copy->setTextureRect(
            sprite->getTextureRect(), sprite->isTextureRectRotated(), sprite->getContentSize());
        copy->setProgramState(sprite->getProgramState());
        copy->setBlendFunc(sprite->getBlendFunc());
        copyNodeProperties(node, *copy);
        cloneChildren(node, *copy);
        return copy;
    }
    if (typeid(node) != typeid(Node))
        return nullptr;
    RefPtr<Node> copy = Node::create();
    copyNodeProperties(node, *copy);
    cloneChildren(node, *copy);
    return copy;
}

} // namespace engine::ui
