/*
 * Builds small node trees by hand and checks how they order, find, own and place their children.
 * Most of these tests need no director: the enter and exit test calls the scene's own callbacks
 * directly, and the geometry tests read converted points straight from the nodes. Names identify
 * the nodes wherever order matters, and raw pointers are compared wherever identity matters.
 * Reference counts are asserted exactly, so an extra or lost retain in parent handling shows up
 * here.
 */
#include "engine/Node.h"
#include "engine/Component.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{

RefPtr<Node> named(const std::string& name)
{
    RefPtr<Node> node = Node::create();
    node->setName(name);
    return node;
}

// Reads the names in stored order, so one vector comparison checks order, number and identity of
// the children together.
std::vector<std::string> childNames(Node& node)
{
    std::vector<std::string> names;
    for (auto& child : node.getChildren())
        names.push_back(child->getName());
    return names;
}

// The tolerance absorbs float error from rotation and matrix inversion; the label tells which
// table row failed, since the rows share one loop.
void expectNearNode(const Vec2& actual, const Vec2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

} // namespace

TEST(Node, KeepsChildrenByLocalZThenArrival)
{
    RefPtr<Node> parent = Node::create();
    parent->addChild(named("a"), 1);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 1);
    parent->addChild(named("d"), 0);
    // Sorted by z: b at -1, d at 0, then a and c, which tie at 1 and stay in the order they were
    // added.
    EXPECT_EQ(childNames(*parent), (std::vector<std::string> { "b", "d", "a", "c" }));

    // Setting the same order changes nothing; a new order makes the child the latest arrival.
    parent->getChildByName("a")->setLocalZOrder(1);
    EXPECT_EQ(childNames(*parent), (std::vector<std::string> { "b", "d", "a", "c" }));
    // Going to 0 puts a behind d, which was there first; going back to 1 puts it behind c. The
    // detour is what changes the order, because setting 1 on a node already at 1 does nothing.
    parent->getChildByName("a")->setLocalZOrder(0);
    parent->getChildByName("a")->setLocalZOrder(1);
    EXPECT_EQ(childNames(*parent), (std::vector<std::string> { "b", "d", "c", "a" }));
}

TEST(Node, FindsNamesAmongChildrenAndDepthFirstAmongDescendants)
{
    RefPtr<Node> root = named("root");
    RefPtr<Node> panel = named("panel");
    // Both nodes are called "icon", so the pointer comparisons below show which one a search
    // found. This one lies under panel and inner, the other directly under root.
    RefPtr<Node> deep = named("icon");
    RefPtr<Node> later = named("icon");
    root->addChild(panel);
    panel->addChild(named("inner"));
    panel->getChildByName("inner")->addChild(deep);
    root->addChild(later);
    root->setTag(3);
    later->setTag(7);

    EXPECT_EQ(root->getChildByName("icon"), later.get()); // direct children only
    EXPECT_EQ(root->getChildByName("inner"), nullptr);
    EXPECT_EQ(root->findDescendantByName("icon"), deep.get()); // the first subtree is searched first
    EXPECT_EQ(panel->findDescendantByName("icon"), deep.get());
    // The search begins with the children, so a node never finds itself by its own name.
    EXPECT_EQ(root->findDescendantByName("root"), nullptr);
    EXPECT_EQ(root->getChildByTag(7), later.get());
}

TEST(Node, RefusesASecondParentAndCycles)
{
    RefPtr<Node> a = named("a");
    RefPtr<Node> b = named("b");
    RefPtr<Node> c = named("c");
    a->addChild(b);
    b->addChild(c);
    c->addChild(a); // would make a cycle
    a->addChild(a);
    // Frees c from b, so the empty b below shows that the removal worked despite the refused calls
    // before it.
    c->removeFromParent();
    a->addChild(b); // b already has a parent
    // A null parent shows that neither c nor a itself was accepted as the parent of a. The count
    // of one shows that adding b again made no second entry.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST(Node, ParentKeepsChildAliveAndRetainKeepsItAcrossARemoval)
{
    RefPtr<Node> oldParent = Node::create();
    RefPtr<Node> newParent = Node::create();
    // A plain pointer on purpose: once the block ends, the parent's reference is all that keeps
    // the node alive.
    Node* child;
    {
        RefPtr<Node> made = Node::create();
        child = made.get();
        oldParent->addChild(made);
        // One reference is held by the local RefPtr and one by the parent; leaving the block drops
        // the first.
        EXPECT_EQ(child->getReferenceCount(), 2u);
    }
    EXPECT_EQ(child->getReferenceCount(), 1u);

    // Moving it with a plain pointer: retain, remove, add, release.
    child->retain();
    // The count goes from 1 to 2 with the retain and back to 1 here. Without the retain, the
    // removal would drop the last reference and child would dangle before it could be added again.
    child->removeFromParent();
    EXPECT_EQ(child->getReferenceCount(), 1u);
    newParent->addChild(child);
    // Adding raised the count to 2, so this gives back the temporary reference and leaves the new
    // parent as sole owner.
    child->release();
    EXPECT_EQ(child->getParent(), newParent.get());
    EXPECT_EQ(child->getReferenceCount(), 1u);
}

TEST(Node, EntersAndExitsWithTheRunningTreeAndSurvivesCallbacksThatRemoveNodes)
{
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> layer = named("layer");
    RefPtr<Node> first = named("first");
    RefPtr<Node> second = named("second");
    layer->addChild(first);
    layer->addChild(second);
    scene->addChild(layer);

    std::vector<std::string> log;
    first->setOnEnterCallback([&] { log.push_back("enter first"); });
    second->setOnEnterCallback([&] { log.push_back("enter second"); });
    // The first child's exit takes its sibling and itself out of the tree.
    first->setOnExitCallback([&] {
        log.push_back("exit first");
        // Changes the child list while the layer is still telling its children to exit. The walk
        // must cope with a list that shrinks under it, and second must still get its exit exactly
        // once, as the log shows.
        second->removeFromParent();
        first->removeFromParent();
    });
    second->setOnExitCallback([&] { log.push_back("exit second"); });

    scene->onEnter();
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(first->getScene(), scene.get());
    scene->onExit();
    EXPECT_EQ(log, (std::vector<std::string> { "enter first", "enter second", "exit first", "exit second" }));
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(second->isRunning());

    // Adding to a running tree enters at once; removing exits at once.
    scene->onEnter();
    // The layer is running again through its scene although it has no children left, so the new
    // child enters inside this call.
    layer->addChild(second);
    EXPECT_TRUE(second->isRunning());
    layer->removeAllChildren();
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(second->getParent(), nullptr);
}

TEST(Node, ConvertsBetweenWorldAndNodeSpace)
{
    // Each row is checked in both directions, so nodePoint and worldPoint must map onto each other
    // exactly, and no scale may be zero.
    struct Case {
        const char* what;
        Vec2 position;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        bool extraHalfHeight; // extra transform scale(1, 0.5) about the anchor
        Vec2 nodePoint;
        Vec2 worldPoint;
    };
    // The parent sits at (100, 50) with scale 2; the child has content size 40 x 20.
    const Case cases[] = {
        { "plain", { 10, 20 }, { 0, 0 }, 1, 1, 0, false, { 0, 0 }, { 120, 90 } },
        { "anchor", { 10, 20 }, { 0.5f, 0.5f }, 1, 1, 0, false, { 20, 10 }, { 120, 90 } },
        { "anchor corner", { 10, 20 }, { 0.5f, 0.5f }, 1, 1, 0, false, { 0, 0 }, { 80, 70 } },
        { "scale", { 10, 20 }, { 0, 0 }, 2, 3, 0, false, { 1, 1 }, { 124, 96 } },
        // 90 degrees clockwise: the node's +x points down the screen.
        { "rotation", { 10, 20 }, { 0, 0 }, 1, 1, 90, false, { 5, 0 }, { 120, 80 } },
        { "rotation about anchor", { 10, 20 }, { 0.5f, 0.5f }, 1, 1, 90, false, { 20, 0 }, { 100, 90 } },
        { "extra transform", { 10, 20 }, { 0.5f, 0.5f }, 1, 1, 0, true, { 20, 20 }, { 120, 100 } },
        { "extra then rotation", { 10, 20 }, { 0.5f, 0.5f }, 1, 1, 90, true, { 40, 10 }, { 120, 50 } },
    };
    for (const Case& c : cases) {
        RefPtr<Node> parent = Node::create();
        parent->setPosition(100, 50);
        parent->setScale(2);
        RefPtr<Node> node = Node::create();
        node->setContentSize(Size(40, 20));
        // A node point is taken relative to the anchor, scaled, rotated, then moved to the
        // position. For "anchor corner", (0, 0) is (-20, -10) from the anchor, giving (-10, 10) in
        // the parent and (100 - 20, 50 + 20) = (80, 70) in the world.
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        if (c.extraHalfHeight) {
            // Read after size and anchor are set, because it depends on both: half of 40 x 20
            // gives (20, 10).
            Vec2 a = node->getAnchorPointInPoints();
            Mat4 extra;
            // The last call acts on a point first: move the anchor to the origin, halve the
            // height, move back. So (20, 20) becomes (20, 15). In the row with rotation, (40, 10)
            // lies level with the anchor and is untouched by the halving; rotating first would put
            // it at y 70 instead of 50.
            extra.translate(a.x, a.y, 0);
            extra.scale(1, 0.5f, 1);
            extra.translate(-a.x, -a.y, 0);
            node->setAdditionalTransform(extra);
        }
        parent->addChild(node);
        expectNearNode(node->convertToWorldSpace(c.nodePoint), c.worldPoint, c.what);
        expectNearNode(node->convertToNodeSpace(c.worldPoint), c.nodePoint, c.what);
        // The AR form measures from the anchor, not the lower left corner: the "anchor corner" row
        // gives (-20, -10).
        expectNearNode(
            node->convertToNodeSpaceAR(c.worldPoint), c.nodePoint - node->getAnchorPointInPoints(), c.what);
    }
}

TEST(Node, BoundingBoxIsTheContentInParentSpace)
{
    RefPtr<Node> node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    node->setScale(2, 1);
    // The width doubles to 80 about the centre at (100, 100), so the box starts at 100 - 40 = 60
    // and 100 - 10 = 90.
    EXPECT_EQ(node->getBoundingBox(), Rect(60, 90, 80, 20));
    node->setRotation(90);
    // A quarter turn swaps the sides: 20 wide and 80 high about the same centre, so x runs from 90
    // to 110 and y from 60 to 140.
    Rect turned = node->getBoundingBox();
    EXPECT_NEAR(turned.getMinX(), 90, 1e-3f);
    EXPECT_NEAR(turned.getMaxY(), 140, 1e-3f);
    node->setAdditionalTransform(nullptr);
    node->setVisible(false); // visibility does not change geometry
    EXPECT_NEAR(node->getBoundingBox().size.width, 20, 1e-3f);
}

TEST(Node, CascadesOpacityAndColourOnlyFromParentsThatPassThemOn)
{
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    // Switched on after the values were set, so enabling it must refresh the child's displayed
    // values at once.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 * 128 / 255 is about 64.25, stored as 64. The child's own colour is white, so the
    // parent's colour comes through unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST(Node, SetsCameraMaskOnTheWholeSubtreeOrOnlyItself)
{
    RefPtr<Node> root = Node::create();
    RefPtr<Node> child = Node::create();
    RefPtr<Node> grandChild = Node::create();
    root->addChild(child);
    child->addChild(grandChild);
    EXPECT_EQ(grandChild->getCameraMask(), 1);
    root->setCameraMask(2);
    EXPECT_EQ(grandChild->getCameraMask(), 2);
    // With false the mask stays on this node, and the child keeps the 2 from the call before.
    root->setCameraMask(4, false);
    EXPECT_EQ(root->getCameraMask(), 4);
    EXPECT_EQ(child->getCameraMask(), 2);
}

TEST(Node, HoldsComponentsByName)
{
    RefPtr<Node> node = Node::create();
    EXPECT_TRUE(node->addComponent(ExtensionData::create("tooltip(\"Hello\");")));
    EXPECT_FALSE(node->addComponent(ExtensionData::create("other"))); // one per name
    // The node owns the component and this pointer does not, so it is used only before the removal
    // below.
    auto* data = dynamic_cast<ExtensionData*>(node->getComponent("ComExtensionData"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getCustomProperty(), "tooltip(\"Hello\");");
    EXPECT_EQ(data->getOwner(), node.get());

    // A clone takes the property but not the owner, so it can be attached to another node.
    RefPtr<Component> copy = data->clone();
    EXPECT_EQ(static_cast<ExtensionData&>(*copy).getCustomProperty(), "tooltip(\"Hello\");");
    EXPECT_EQ(copy->getOwner(), nullptr);

    EXPECT_TRUE(node->removeComponent("ComExtensionData"));
    EXPECT_EQ(node->getComponent("ComExtensionData"), nullptr);
    EXPECT_FALSE(node->removeComponent("ComExtensionData"));
}
