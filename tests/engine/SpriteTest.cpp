#include "engine/Sprite.h"
#include "engine/DrawList.h"
#include "engine/Image.h"
#include "engine/SpriteFrame.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace
{

RefPtr<Texture2D> texture(int w, int h)
{
    return Texture2D::create(Image(w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 255)));
}

void expectNearSprite(const Vec2& a, const Vec2& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-6f) << what;
}

} // namespace

TEST(Sprite, PlacesTrimmedAndTurnedFramesInTheirUntrimmedArea)
{
    RefPtr<Texture2D> sheet = texture(100, 50);
    // 20 x 10 kept of a 30 x 20 picture, moved right 2 and down 3 from the centre.
    RefPtr<SpriteFrame> trimmed
        = SpriteFrame::create(sheet, Rect(10, 5, 20, 10), false, Vec2(2, -3), Size(30, 20));
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(trimmed);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(7, 2));
    const auto& q = sprite->getQuad();
    EXPECT_EQ(q[0].position, Vec3(7, 2, 0));
    EXPECT_EQ(q[3].position, Vec3(27, 12, 0));
    expectNearSprite(q[0].texCoord, Vec2(0.1f, 0.3f), "bottom left");
    expectNearSprite(q[3].texCoord, Vec2(0.3f, 0.1f), "top right");

    // Stored turned a quarter clockwise: a 20 x 10 picture covers 10 x 20 texels, and
    // its top left corner lies at the region's top right.
    RefPtr<SpriteFrame> turned
        = SpriteFrame::create(sheet, Rect(40, 0, 20, 10), true, Vec2::ZERO, Size(20, 10));
    sprite->setSpriteFrame(turned);
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    expectNearSprite(sprite->getQuad()[2].texCoord, Vec2(0.5f, 0.0f), "top left");
    expectNearSprite(sprite->getQuad()[1].texCoord, Vec2(0.4f, 0.4f), "bottom right");
    expectNearSprite(sprite->getQuad()[0].texCoord, Vec2(0.4f, 0.0f), "bottom left");

    // A cropped bar: the rect shrinks, the untrimmed size stays.
    sprite->setTexture(sheet);
    sprite->setTextureRect(Rect(0, 0, 25, 10), false, Size(50, 10));
    EXPECT_EQ(sprite->getContentSize(), Size(50, 10));
    EXPECT_EQ(sprite->getQuad()[1].position, Vec3(37.5f, 0, 0));
}

TEST(Sprite, DrawsItsQuadOrMeshTintedAndTransformed)
{
    RefPtr<Texture2D> sheet = texture(8, 8);
    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(sheet);
    sprite->setPosition(100, 50);
    sprite->setColor(Color3B(255, 0, 0));
    sprite->setOpacity(128);
    root->addChild(sprite);
    RefPtr<Sprite> empty = Sprite::create();
    root->addChild(empty);

    DrawList list;
    list.build(*root);
    testsupport::RecordingRenderer renderer;
    for (const DrawItem& item : list.getItems())
        item.node->draw(renderer, item);
    ASSERT_EQ(renderer.draws.size(), 1u) << "an empty sprite draws nothing";
    EXPECT_EQ(renderer.draws[0].vertices[0].position, Vec3(96, 46, 0));
    EXPECT_EQ(renderer.draws[0].vertices[0].color, Color4B(255, 0, 0, 128));

    // A fan of two triangles with its own colours, tinted by the node.
    std::vector<Vertex> fan = { { Vec3(0, 0, 0), Color4B(255, 255, 255, 255), Vec2(0.5f, 0.5f) },
        { Vec3(10, 0, 0), Color4B(0, 255, 0, 255), Vec2(1, 0.5f) },
        { Vec3(10, 10, 0), Color4B(0, 0, 255, 255), Vec2(1, 0) },
        { Vec3(0, 10, 0), Color4B(255, 255, 255, 0), Vec2(0.5f, 0) } };
    sprite->setTriangles(fan, { 0, 1, 2, 0, 2, 3 });
    ASSERT_TRUE(sprite->hasTriangles());
    sprite->setTriangles(fan, { 0, 1, 9 }); // refused: index beyond the vertices
    renderer.draws.clear();
    list.build(*root);
    for (const DrawItem& item : list.getItems())
        item.node->draw(renderer, item);
    ASSERT_EQ(renderer.draws.size(), 1u);
    const auto& d = renderer.draws[0];
    EXPECT_EQ(d.indices, (std::vector<uint16_t> { 0, 1, 2, 0, 2, 3 }));
    EXPECT_EQ(d.vertices[0].color, Color4B(255, 0, 0, 128));
    EXPECT_EQ(d.vertices[1].color, Color4B(0, 0, 0, 128));
    EXPECT_EQ(d.vertices[3].color, Color4B(255, 0, 0, 0));
    // Anchor in the middle of the 8 x 8 content: node space (0, 0) lands at (96, 46).
    EXPECT_EQ(d.vertices[2].position, Vec3(106, 56, 0));
}
