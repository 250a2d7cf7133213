// Pixel-exact (nearest) textures drawn a texel to a pixel lose their empty cells like
// filtered ones (drawn any other way they stay whole): however the text is placed, the
// picture is the one drawn with every quad whole, to the last bit.
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "support/OffscreenWindow.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

// Each placement is drawn twice from the same scene, once with every quad whole and once with
// unseen cells left out, and the two read-backs are compared byte for byte. The picture without
// trimming is the reference, so no stored image is needed.
TEST(NearestTrim, TextDrawnTexelForPixelKeepsItsPictureToTheBit)
{
    constexpr int kSize = 96;
    testsupport::OffscreenWindow window(kSize, kSize, Color4F(0.2f, 0.3f, 0.4f, 1.0f));
    ASSERT_TRUE(window.opened);
    // Glyph-like strokes of varied colour and alpha with empty cells between them.
    constexpr int W = 40, H = 24;
    std::vector<uint8_t> rgba(W * H * 4, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // For x from 0 to 39 this gives upright bars at columns 0-2, 13-15, 26-28 and 39 on
            // rows 3 to 19, a crossbar on row 10 up to column 29, and thin diagonals. The pixels
            // between them keep alpha 0 from the vector's fill.
            const bool stroke = (x % 13 < 3 && y > 2 && y < 20) || (y == 10 && x < 30) || (x + y) % 17 == 0;
            if (!stroke)
                continue;
            uint8_t* p = &rgba[static_cast<size_t>((y * W + x) * 4)];
            // The ramps stay inside a byte: red ends at 40 + 39 * 5 = 235 and green at 250 - 23 *
            // 7 = 89, so the casts never wrap.
            p[0] = static_cast<uint8_t>(40 + x * 5);
            p[1] = static_cast<uint8_t>(250 - y * 7);
            p[2] = 90;
            // Odd columns are opaque and even ones half transparent, so a pixel blended twice or
            // not at all would show in the comparison.
            p[3] = static_cast<uint8_t>(x % 2 ? 255 : 128);
        }
    RefPtr<Texture2D> text = Texture2D::create(Image(W, H, std::move(rgba)), PixelFormat::RGBA8888, "text");
    text->setAliasTexParameters();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(text.get());
    scene->addChild(sprite);
    window.director().runWithScene(scene);
    window.director().startAnimation();
    GLRenderer& renderer = window.renderer();

    struct Placement {
        const char* what;
        Vec2 position;
        float scale, rotation;
    };
    for (const Placement& p : { Placement { "texel for pixel", { 30, 40 }, 1.0f, 0.0f },
             Placement { "texel for pixel, turned", { 50, 50 }, 1.0f, 90.0f },
             Placement { "half a pixel off", { 30.5f, 40 }, 1.0f, 0.0f },
             Placement { "a third of a pixel off", { 30, 40.33f }, 1.0f, 0.0f },
             Placement { "enlarged", { 48, 48 }, 1.5f, 0.0f },
             Placement { "shrunk", { 48, 48 }, 0.7f, 0.0f } }) {
        sprite->setPosition(p.position);
        sprite->setScale(p.scale);
        sprite->setRotation(p.rotation);
        // The pixels are read straight after the draw, with no present in between, so they belong
        // to the frame just made with this setting.
        const auto frame = [&](bool leaveOut) {
            renderer.setLeaveOutUnseen(leaveOut);
            window.director().mainLoop();
            return renderer.readPixels(0, 0, kSize, kSize);
        };
        const std::vector<uint8_t> whole = frame(false);
        const std::vector<uint8_t> trimmed = frame(true);
        ASSERT_EQ(whole.size(), trimmed.size());
        size_t differing = 0, drawn = 0;
        for (size_t i = 0; i < whole.size(); i += 4) {
            differing += std::equal(&whole[i], &whole[i] + 4, &trimmed[i]) ? 0 : 1;
            // The blue of the first pixel read, a corner that the text does not reach in these
            // placements, stands for the background.
            drawn += whole[i + 2] != whole[2] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << p.what;
        // Two empty pictures would also be equal, so more than 100 pixels must differ from the
        // background for the match to count.
        EXPECT_GT(drawn, 100u) << p.what << ": the text shows";
    }
    renderer.setLeaveOutUnseen(true);
}
