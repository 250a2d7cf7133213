// The three programs on a real GL context (offscreen): each compiles and computes the
// colour its users rely on.
#include "t2d/engineutils/ShaderManager.h"

#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/ProgramState.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/backend/gl/GLRenderer.h"
#include "engine/backend/window/WindowBackend.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using t2d::utils::ShaderManager;

namespace
{

constexpr int kSize = 64;

// A kSize square picture: `top` in the upper half of its rows, `bottom` in the lower.
Image halves(Color4B top, Color4B bottom)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Color4B c = y < kSize / 2 ? top : bottom;
            rgba.insert(rgba.end(), { c.r, c.g, c.b, c.a });
        }
    return Image(kSize, kSize, std::move(rgba));
}

class ShaderManagerGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto owned = std::make_unique<WindowBackend>();
        backend = owned.get();
        app = std::make_unique<Application>(std::move(owned));
        ASSERT_TRUE(app->createView(ViewOptions { "shaders", kSize, kSize }));
        app->getView()->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::ShowAll);
        scene = Scene::create();
        app->getDirector().runWithScene(scene);
        app->getDirector().startAnimation();
    }

    // One sprite over the whole view, drawn with the program state.
    void draw(Texture2D* texture, ProgramState* state)
    {
        scene->removeAllChildren();
        RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(kSize / 2.0f, kSize / 2.0f);
        sprite->setProgramState(state);
        scene->addChild(sprite);
        app->getDirector().mainLoop();
    }

    // The whole view drawn with the renderer's leaving out of what cannot show on or off.
    std::vector<uint8_t> frameLeavingOut(bool leaveOut)
    {
        GLRenderer& renderer = *backend->getGLRenderer();
        renderer.setLeaveOutUnseen(leaveOut);
        app->getDirector().mainLoop();
        return renderer.readPixels(0, 0, kSize, kSize);
    }

    // The pixel of picture row `row` (from the top) in the middle column.
    std::vector<uint8_t> pixelOfRow(int row) const
    {
        return backend->getGLRenderer()->readPixels(kSize / 2, kSize - 1 - row, 1, 1);
    }

    template <typename T> static void set(ProgramState& state, const char* name, const T& value)
    {
        ASSERT_TRUE(state.setUniform(state.getUniformLocation(name), &value, sizeof(value))) << name;
    }

    FileUtils files { testsupport::binaryDir().string() };
    TextureCache textures { files };
    ShaderManager shaders;
    WindowBackend* backend = nullptr;
    std::unique_ptr<Application> app;
    RefPtr<Scene> scene;
};

} // namespace

TEST_F(ShaderManagerGLTest, ColorTintsTheMaskByTheVertexColour)
{
    Texture2D* mask = textures.addImage(halves(Color4B(200, 0, 0, 255), Color4B(0, 90, 90, 255)), "mask");
    RefPtr<ProgramState> state = ProgramState::create(shaders.getProgram(ShaderManager::COLOR));
    set(*state, "u_opacity", 0.5f);
    draw(mask, state);
    // Over black: white times the coverage 200/255 times the opacity; no coverage below.
    EXPECT_EQ(pixelOfRow(10), (std::vector<uint8_t> { 100, 100, 100, 255 }));
    EXPECT_EQ(pixelOfRow(50), (std::vector<uint8_t> { 0, 0, 0, 255 }));
}

TEST_F(ShaderManagerGLTest, ColorDrawsEvenInsidesUnsampledAsSampledAndInOrder)
{
    // Squares with a rim round an even coverage of 90: the renderer draws their insides with
    // the program's even variant after the rest of the batch, cutting the batch where a
    // later square's rim crosses an earlier one's inside.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool inside = x >= 8 && x < 56 && y >= 8 && y < 56;
            const bool rim = inside && (x == 8 || y == 8 || x == 55 || y == 55);
            rgba.insert(rgba.end(), { static_cast<uint8_t>(rim ? 255 : inside ? 90 : 0), 0, 0, 255 });
        }
    Texture2D* mask = textures.addImage(Image(kSize, kSize, std::move(rgba)), "rimmed");
    RefPtr<ProgramState> state = ProgramState::create(shaders.getProgram(ShaderManager::COLOR));
    set(*state, "u_opacity", 0.8f);
    scene->removeAllChildren();
    const std::pair<Vec2, Color3B> squares[] = { { Vec2(20, 24), Color3B(0, 255, 0) },
        { Vec2(41, 37), Color3B(255, 0, 0) }, { Vec2(30, 50), Color3B(40, 80, 255) } };
    for (const auto& [at, colour] : squares) {
        RefPtr<Sprite> sprite = Sprite::createWithTexture(mask);
        sprite->setPosition(at);
        sprite->setColor(colour);
        sprite->setProgramState(state);
        scene->addChild(sprite);
    }
    GLRenderer& renderer = *backend->getGLRenderer();
    const auto frame = [this](bool leaveOut) { return frameLeavingOut(leaveOut); };
    const std::vector<uint8_t> whole = frame(false);
    EXPECT_EQ(renderer.getDrawCallCount(), 1u);
    const std::vector<uint8_t> split = frame(true);
    EXPECT_GT(renderer.getDrawCallCount(), 2u) << "the insides went unsampled, the batch cut where they meet";
    ASSERT_EQ(split.size(), whole.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differing += split[i] != whole[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

TEST_F(ShaderManagerGLTest, ColorTakesOneColourFlatOnlyWhereTheDrawingHasOne)
{
    // A rimmed mask drawn as a sprite (one colour: its trimmed pieces go to the program's
    // one-colour variant) and as the same quad shaded corner by corner, in one program
    // state and overlapping: the shaded one must stay smooth, outside the variant's batch.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool inside = x >= 4 && x < 60 && y >= 4 && y < 60;
            const bool rim = inside && (x < 10 || y < 10 || x >= 54 || y >= 54);
            rgba.insert(rgba.end(), { static_cast<uint8_t>(rim ? 120 + x * 2 : inside ? 90 : 0), 0, 0, 255 });
        }
    Texture2D* mask = textures.addImage(Image(kSize, kSize, std::move(rgba)), "shadedRim");
    RefPtr<ProgramState> state = ProgramState::create(shaders.getProgram(ShaderManager::COLOR));
    set(*state, "u_opacity", 0.9f);
    const Color4B corners[4] = { Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255),
        Color4B(255, 255, 0, 255) };
    struct Case {
        const char* what;
        Vec2 flat, shaded;
        float scale;
    };
    for (const Case& c : { Case { "texel for pixel", { 24, 30 }, { 38, 33 }, 1.0f },
             Case { "enlarged, off the pixels", { 20.5f, 28.25f }, { 40.5f, 36 }, 1.3f },
             Case { "shaded first", { 44, 40 }, { 22, 26 }, 1.0f } }) {
        scene->removeAllChildren();
        RefPtr<Sprite> flat = Sprite::createWithTexture(mask);
        flat->setPosition(c.flat);
        flat->setScale(c.scale);
        flat->setColor(Color3B(200, 230, 255));
        flat->setProgramState(state.get());
        RefPtr<Sprite> shaded = Sprite::createWithTexture(mask);
        std::vector<Vertex> quad(4);
        for (int i = 0; i < 4; ++i) {
            const float u = static_cast<float>(i % 2), v = static_cast<float>(i / 2);
            quad[static_cast<size_t>(i)]
                = Vertex { Vec3(u * kSize, v * kSize, 0.0f), corners[i], Vec2(u, 1.0f - v) };
        }
        shaded->setTriangles(quad, std::vector<uint16_t>(QUAD_INDICES, QUAD_INDICES + 6));
        shaded->setPosition(c.shaded);
        shaded->setScale(c.scale);
        shaded->setProgramState(state.get());
        const bool shadedFirst = c.shaded.x < c.flat.x;
        scene->addChild(shadedFirst ? shaded : flat);
        scene->addChild(shadedFirst ? flat : shaded);
        const auto frame = [this](bool leaveOut) { return frameLeavingOut(leaveOut); };
        const std::vector<uint8_t> whole = frame(false);
        const std::vector<uint8_t> split = frame(true);
        ASSERT_EQ(split.size(), whole.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differing += split[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << c.what;
        // The shaded quad shows smooth: reddish by its red corner, greenish by its green one
        // (the flat sprite's tint gives neither).
        bool reddish = false, greenish = false;
        for (size_t i = 0; i < whole.size(); i += 4) {
            reddish = reddish || whole[i] > whole[i + 1] + 40;
            greenish = greenish || whole[i + 1] > whole[i] + 40;
        }
        EXPECT_TRUE(reddish && greenish) << c.what;
    }
    GLRenderer& renderer = *backend->getGLRenderer();
    renderer.setLeaveOutUnseen(true);
}

TEST_F(ShaderManagerGLTest, ColorNormalMovesTheMaskByTheHeight)
{
    Texture2D* mask = textures.addImage(halves(Color4B(0, 0, 0, 255), Color4B(255, 0, 0, 255)), "mask");
    Texture2D* height = textures.addImage(halves(Color4B(255, 0, 0, 255), Color4B(255, 0, 0, 255)), "height");
    RefPtr<ProgramState> state = ProgramState::create(shaders.getProgram(ShaderManager::COLOR_NORMAL));
    ASSERT_TRUE(state->setTexture(state->getUniformLocation("u_tex1"), 1, height));
    set(*state, "u_opacity", 1.0f);
    const float scale[2] = { 1, 1 };
    set(*state, "u_heightTextureScale", scale);
    const float offset[2] = { 0, 0 };
    set(*state, "u_heightOffset", offset);
    set(*state, "u_minimumY", 0.0f);

    set(*state, "u_heightScale", 0.0f);
    draw(mask, state);
    EXPECT_EQ(pixelOfRow(20)[0], 0);
    EXPECT_EQ(pixelOfRow(40)[0], 255);

    // Full height lifts the mask a quarter of the picture: row 20 shows row 36.
    set(*state, "u_heightScale", 0.25f);
    draw(mask, state);
    EXPECT_EQ(pixelOfRow(8)[0], 0);
    EXPECT_EQ(pixelOfRow(20)[0], 255);
}

TEST_F(ShaderManagerGLTest, ColorNormalDrawsEvenAndEmptyCellsAsSampledAtTheHeightsBound)
{
    // A mask empty above row 24 and an even 200 from it, with a band of 90 across rows 52
    // and 53; full height on the left half, none on the right. The renderer may leave out or
    // draw unsampled only the cells whose every reachable texel agrees: a cell judged
    // without the height's reach shows here as wrong rows in the left half.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t red = y < 24 ? 0 : y == 52 || y == 53 ? 90 : 200;
            rgba.insert(rgba.end(), { red, 0, 0, 255 });
        }
    Texture2D* mask = textures.addImage(Image(kSize, kSize, std::move(rgba)), "stepped");
    std::vector<uint8_t> heights;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            heights.insert(heights.end(), { static_cast<uint8_t>(x < kSize / 2 ? 255 : 0), 0, 0, 255 });
    Texture2D* height = textures.addImage(Image(kSize, kSize, std::move(heights)), "halfHigh");
    RefPtr<ProgramState> state = ProgramState::create(shaders.getProgram(ShaderManager::COLOR_NORMAL));
    ASSERT_TRUE(state->setTexture(state->getUniformLocation("u_tex1"), 1, height));
    set(*state, "u_opacity", 0.75f);
    const float scale[2] = { 1, 1 };
    set(*state, "u_heightTextureScale", scale);
    const float offset[2] = { 0, 0 };
    set(*state, "u_heightOffset", offset);
    set(*state, "u_minimumY", 0.0f);
    GLRenderer& renderer = *backend->getGLRenderer();
    const auto frame = [&](bool leaveOut) {
        renderer.setLeaveOutUnseen(leaveOut);
        scene->removeAllChildren();
        RefPtr<Sprite> sprite = Sprite::createWithTexture(mask);
        sprite->setPosition(kSize / 2.0f, kSize / 2.0f);
        sprite->setColor(Color3B(255, 255, 255));
        sprite->setProgramState(state);
        scene->addChild(sprite);
        app->getDirector().mainLoop();
        return renderer.readPixels(0, 0, kSize, kSize);
    };
    // 12 texels down, up, and a fraction past a whole texel (the reach rounds outward).
    for (const float shift : { 12.0f, -12.0f, 9.25f }) {
        set(*state, "u_heightScale", shift / kSize);
        const std::vector<uint8_t> whole = frame(false);
        EXPECT_EQ(renderer.getDrawCallCount(), 1u);
        const std::vector<uint8_t> split = frame(true);
        EXPECT_EQ(renderer.getDrawCallCount(), 2u) << shift << ": even cells drawn unsampled after the rest";
        ASSERT_EQ(split.size(), whole.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differing += split[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << shift;
        // The picture is the moved mask: on the left, row 16 (from the top) shows row 28 when
        // read 12 down, and row 30 shows row 18 (empty) when read 12 up.
        const auto redAt = [&](int row, int column) {
            return whole[static_cast<size_t>(((kSize - 1 - row) * kSize + column) * 4)];
        };
        if (shift == 12.0f) {
            EXPECT_EQ(redAt(16, 8), 150) << "moved down";
        }
        if (shift == -12.0f) {
            EXPECT_EQ(redAt(30, 8), 0) << "moved up";
        }
        EXPECT_EQ(redAt(16, kSize - 8), 0) << shift << ": no height on the right";
        EXPECT_EQ(redAt(30, kSize - 8), 150) << shift;
    }
    renderer.setLeaveOutUnseen(true);
}

TEST_F(ShaderManagerGLTest, CameraClearBrightensThePicture)
{
    Texture2D* picture
        = textures.addImage(halves(Color4B(100, 50, 20, 255), Color4B(250, 0, 0, 255)), "picture");
    RefPtr<ProgramState> state = ProgramState::create(shaders.getProgram(ShaderManager::CAMERA_CLEAR));
    draw(picture, state);
    EXPECT_EQ(pixelOfRow(10), (std::vector<uint8_t> { 120, 60, 24, 255 }));
    // Brighter than white stays white.
    EXPECT_EQ(pixelOfRow(50), (std::vector<uint8_t> { 255, 0, 0, 255 }));
}
