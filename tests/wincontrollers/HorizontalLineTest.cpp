/*
 * Checks a horizontal line that is drawn by stretching a named sprite found in a window tree. Each
 * test builds its own small tree in memory, wraps a node of it by name, then reads the sprite's
 * texture rect, bounding box and position to see what placing, hiding or cloning did. Wrapping
 * comes before any check of scale, because it sets the sprite's scale.
 */
#include "wincontrollers/HorizontalLine.h"

#include "art/Frames.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

namespace
{

// A window tree with a line sprite "line" (texture 16 pixels high, so 8 points at
// content scale 2) inside a panel.
struct LineWindow {
    LineWindow()
    {
        root->addChild(panel.get());
        line->setName("line");
        panel->addChild(line.get(), 3);
        other->setName("notASprite");
        panel->addChild(other.get());
    }

    // Declaration order matters from here: each loader is built from the ones above it, and the
    // sprite below needs its texture first. The folder need not exist, as the texture is made from
    // bytes in memory.
    engine::FileUtils files { "/nonexistent/" };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    art::Frames frames { spriteFrames, 2.0f, 1.0f };
    engine::RefPtr<engine::Node> root = engine::Node::create();
    engine::RefPtr<engine::Node> panel = engine::Node::create();
    engine::RefPtr<engine::Texture2D> texture
        = engine::Texture2D::create(engine::Image(4, 16, std::vector<uint8_t>(4 * 16 * 4, 255)));
    engine::RefPtr<engine::Sprite> line = engine::Sprite::createWithTexture(texture.get());
    engine::RefPtr<engine::Node> other = engine::Node::create();
};

} // namespace

TEST(HorizontalLine, AMissingSpriteMakesEveryOperationDoNothing)
{
    LineWindow window;
    // One name matches no node, the other matches a node of the wrong type. Both must end in a
    // null sprite.
    for (const char* name : { "absent", "notASprite" }) {
        wincontrollers::HorizontalLine missing(window.root.get(), name, window.frames);
        EXPECT_EQ(missing.getSprite(), nullptr) << name;
        missing.place(engine::Vec2(10, 20), engine::Size(300, 0));
        missing.setVisible(false);
        std::unique_ptr<wincontrollers::HorizontalLine> copy = missing.clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getSprite(), nullptr) << name;
    }
    // The two are the line and the plain node from the fixture, so cloning a missing line attached
    // no sprite.
    EXPECT_EQ(window.panel->getChildren().size(), 2u) << "nothing was added";
    EXPECT_TRUE(window.line->isVisible());
}

TEST(HorizontalLine, PlacesStretchesAndKeepsTheFramesScale)
{
    LineWindow window;
    wincontrollers::HorizontalLine line(window.root.get(), "line", window.frames);
    // The sprite is a grandchild of the root, so the lookup has to go below direct children.
    ASSERT_EQ(line.getSprite(), window.line.get());
    EXPECT_EQ(window.line->getScaleX(), 2.0f);
    EXPECT_EQ(window.line->getScaleY(), 2.0f);

    // The height of 0 is not applied: the rect checked below stays 8 high.
    line.place(engine::Vec2(0, 40), engine::Size(300, 0));
    const engine::Rect& rect = window.line->getTextureRect();
    EXPECT_EQ(rect.origin.x, 0.0f);
    EXPECT_EQ(rect.origin.y, 0.0f);
    // Drawn 300 wide in its parent: the rect is in the sprite's units, before its scale.
    EXPECT_EQ(rect.size.width, 150.0f);
    EXPECT_EQ(window.line->getBoundingBox().size.width, 300.0f);
    EXPECT_EQ(rect.size.height, 8.0f) << "16 pixels at content scale 2";
    EXPECT_EQ(window.line->getPosition().y, 40.0f);
    EXPECT_EQ(window.line->getScaleX(), 2.0f);

    line.setVisible(false);
    EXPECT_FALSE(window.line->isVisible());
}

TEST(HorizontalLine, AClonePutsAFurtherLineBesideTheFirst)
{
    LineWindow window;
    wincontrollers::HorizontalLine line(window.root.get(), "line", window.frames);
    // Set after wrapping, which would otherwise change the scale. Unequal factors show that the
    // clone copies the sprite's present scale on each axis.
    window.line->setScale(1.5f, 0.5f);
    window.line->setAnchorPoint(engine::Vec2(0, 0.5f));
    window.line->setColor(engine::Color3B(140, 165, 200));
    line.place(engine::Vec2(0, 40), engine::Size(300, 0));

    std::unique_ptr<wincontrollers::HorizontalLine> copy = line.clone();
    ASSERT_NE(copy->getSprite(), nullptr);
    EXPECT_NE(copy->getSprite(), window.line.get());
    EXPECT_EQ(copy->getSprite()->getParent(), window.panel.get());
    EXPECT_EQ(copy->getSprite()->getTexture(), window.texture.get());
    EXPECT_EQ(copy->getSprite()->getScaleX(), 1.5f);
    EXPECT_EQ(copy->getSprite()->getScaleY(), 0.5f);
    // Drawn like the first: from the same anchor, in the same colour and layer.
    EXPECT_EQ(copy->getSprite()->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(copy->getSprite()->getColor(), engine::Color3B(140, 165, 200));
    EXPECT_EQ(copy->getSprite()->getLocalZOrder(), 3);

    copy->place(engine::Vec2(0, 80), engine::Size(120, 0));
    // At scale 1.5 a width of 120 needs a rect 80 wide. With the left anchor the box starts at x
    // 0; a centred one would start at -60.
    EXPECT_FLOAT_EQ(copy->getSprite()->getBoundingBox().size.width, 120.0f);
    EXPECT_FLOAT_EQ(copy->getSprite()->getBoundingBox().origin.x, 0.0f);
    EXPECT_EQ(window.line->getPosition().y, 40.0f) << "the first line stays where it was";
    EXPECT_FLOAT_EQ(window.line->getBoundingBox().size.width, 300.0f);
}
