#include "engine/DrawNode.h"
#include "engine/DrawList.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(DrawNode, DrawsLinesAndSolidRectanglesUntilCleared)
{
    RefPtr<DrawNode> node = DrawNode::create();
    EXPECT_EQ(node->getLineWidth(), 1.0f);
    node->setPosition(10, 20);
    node->setOpacity(128);
    node->drawLine(Vec2(0, 0), Vec2(5, 5), Color4F(0, 0, 0, 0.125f));
    node->drawSolidRect(Vec2(1, 2), Vec2(11, 12), Color4F(0, 0, 0, 0.5f));

    DrawList list;
    list.build(*node);
    testsupport::RecordingRenderer renderer;
    node->draw(renderer, list.getItems()[0]);
    ASSERT_EQ(renderer.draws.size(), 2u);
    const auto& rect = renderer.draws[0];
    EXPECT_FALSE(rect.lines);
    EXPECT_EQ(rect.texture, nullptr);
    EXPECT_EQ(rect.vertices.size(), 4u);
    EXPECT_EQ(rect.indices.size(), 6u);
    EXPECT_EQ(rect.vertices[0].position, Vec3(11, 22, 0));
    EXPECT_EQ(rect.vertices[3].position, Vec3(21, 32, 0));
    // Colours: 0.5 alpha is 127; the node's half opacity halves it again.
    EXPECT_EQ(rect.vertices[0].color, Color4B(0, 0, 0, 63));
    const auto& line = renderer.draws[1];
    EXPECT_TRUE(line.lines);
    EXPECT_EQ(line.vertices[1].position, Vec3(15, 25, 0));
    EXPECT_EQ(line.vertices[1].color.a, 15);

    node->clear();
    renderer.draws.clear();
    node->draw(renderer, list.getItems()[0]);
    EXPECT_TRUE(renderer.draws.empty());
}
