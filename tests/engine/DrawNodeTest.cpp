/*
 * Checks the geometry a DrawNode collects and what it hands to the renderer. Shapes are stored in
 * node coordinates with their own colours; draw then applies the position and opacity held in the
 * node's draw list item. A recording renderer keeps the resulting calls for comparison.
 */
#include "engine/DrawNode.h"
#include "engine/DrawList.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    // Solid shapes are drawn before lines, whatever the order of the calls that added them.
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
    // Both steps round down: 0.125 * 255 gives 31, then 31 * 128 / 255 gives 15.
    EXPECT_EQ(line.vertices[1].color.a, 15);

    node->clear();
    renderer.draws.clear();
    // The old list item still serves, since the shapes live in the node and not in the item.
    node->draw(renderer, list.getItems()[0]);
    EXPECT_TRUE(renderer.draws.empty());
}

TEST(DrawNode, DrawsAWideRectangleBorderAsFourStripsCentredOnTheEdges)
{
    RefPtr<DrawNode> node = DrawNode::create();
    // Corners given in any order give the same border.
    node->drawRect(Vec2(30, 25), Vec2(10, 5), Color4F(1, 0, 0, 1), 4.0f);
    EXPECT_TRUE(node->getLineVertices().empty());
    const auto& v = node->getTriangleVertices();
    ASSERT_EQ(v.size(), 16u);
    // Bottom, top, left and right strips: (min x, min y) and (max x, max y) of each.
    const Vec2 expected[4][2] = { { Vec2(8, 3), Vec2(32, 7) }, { Vec2(8, 23), Vec2(32, 27) },
        { Vec2(8, 7), Vec2(12, 23) }, { Vec2(28, 7), Vec2(32, 23) } };
    // Half the width, 2, falls on either side of each edge, so the outer box is (8, 3) to (32,
    // 27). The side strips run only from y = 7 to 23, between the horizontal ones, so no corner is
    // covered twice.
    for (int s = 0; s < 4; ++s) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int i = 0; i < 4; ++i) {
            const Vec3& p = v[static_cast<size_t>(s * 4 + i)].position;
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        EXPECT_EQ(Vec2(x0, y0), expected[s][0]) << s;
        EXPECT_EQ(Vec2(x1, y1), expected[s][1]) << s;
        EXPECT_EQ(v[static_cast<size_t>(s * 4)].color, Color4B(255, 0, 0, 255));
    }
    // A border of no width draws nothing.
    node->clear();
    node->drawRect(Vec2(0, 0), Vec2(5, 5), Color4F(1, 0, 0, 1), 0.0f);
    EXPECT_TRUE(node->getTriangleVertices().empty());
}
