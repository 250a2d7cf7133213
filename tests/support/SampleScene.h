// The small scene the engine's picture tests draw: terrain tiles of the generated sample
// sheet in a hex pattern, a turned tank with an extra transform, outlined labels, lines
// and two sprites with the game's mask program. Built the same way headless and on GL, so the two
// runs can be compared.
#pragma once

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/Label.h"
#include "engine/ProgramState.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/TestSupport.h"
#include "t2d/engineutils/ShaderManager.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace testsupport
{

constexpr int SAMPLE_WIDTH = 320;
constexpr int SAMPLE_HEIGHT = 240;
inline const char* const SAMPLE_TERRAIN_SHEET = "core-ingame-5551-green/core-ingame-5551-green.plist";
inline const char* const SAMPLE_TANK_SHEET = "tank/tank_move-0.plist";
inline const char* const SAMPLE_FONT = "fonts/DejaVuSans.ttf";

// The engine's resources, looked up in the build folder as the game does beside its
// executable (art/sd first, then the folder itself for fonts/).
struct SampleResources {
    engine::FileUtils files { binaryDir().string() };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache frames { files, textures };
    engine::FontCache fonts { files };
    t2d::utils::ShaderManager shaders;

    SampleResources() { files.setSearchPaths({ "art/sd/", "art/" }); }
};

struct SampleScene {
    engine::RefPtr<engine::Scene> scene;
    std::vector<engine::RefPtr<engine::Sprite>> tiles;
    engine::RefPtr<engine::Sprite> tank;
    engine::RefPtr<engine::Sprite> tankStoredTurned;
    engine::RefPtr<engine::Label> title;
    engine::RefPtr<engine::Label> rightAligned;
    engine::RefPtr<engine::DrawNode> lines;
    engine::RefPtr<engine::ProgramState> maskState;
    std::vector<engine::RefPtr<engine::Sprite>> masks;
};

// A 32 x 32 mask whose red channel falls off from the centre (coverage for the program).
inline engine::Image sampleMaskImage()
{
    std::vector<uint8_t> rgba(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            const int d2 = dx * dx + dy * dy;
            const uint8_t r = d2 >= 225 ? 0 : static_cast<uint8_t>(255 - d2 * 255 / 225);
            uint8_t* p = &rgba[static_cast<size_t>(y * 32 + x) * 4];
            p[0] = r;
            p[1] = 0;
            p[2] = 0;
            p[3] = 255;
        }
    return engine::Image(32, 32, std::move(rgba));
}

// Builds the scene; false when a resource is missing (the art is made by the build).
inline bool buildSampleScene(SampleResources& res, SampleScene& out)
{
    using namespace engine;
    if (!res.frames.addSpriteFramesWithFile(SAMPLE_TERRAIN_SHEET)
        || !res.frames.addSpriteFramesWithFile(SAMPLE_TANK_SHEET))
        return false;
    out.scene = Scene::create();

    // Terrain: three rows of five hexes; odd rows lie half a tile to the left, rows
    // three quarters of a tile apart. Behind everything through the global z-order.
    const char* names[3] = { "open01.png", "open63.png", "water63.png" };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            SpriteFrame* frame = res.frames.getSpriteFrameByName(
                std::string("core-ingame-5551-green/") + names[(row + col) % 3]);
            if (!frame)
                return false;
            RefPtr<Sprite> tile = Sprite::createWithSpriteFrame(frame);
            tile->setPosition(40.0f + 64.0f * col - 32.0f * (row % 2), 60.0f + 42.0f * row);
            tile->setGlobalZOrder(-10);
            // Rows further up lie further back.
            out.scene->addChild(tile, -row);
            out.tiles.push_back(tile);
        }

    // A tank turned by the node and squashed by an extra transform about its anchor.
    SpriteFrame* tankFrame = res.frames.getSpriteFrameByName("tank_move-0/0001.png");
    SpriteFrame* turnedFrame = res.frames.getSpriteFrameByName("tank_move-0/0002.png");
    if (!tankFrame || !turnedFrame)
        return false;
    out.tank = Sprite::createWithSpriteFrame(tankFrame);
    out.tank->setPosition(250, 150);
    out.tank->setRotation(20);
    out.tank->setScale(1.5f);
    const Vec2 anchor = out.tank->getAnchorPointInPoints();
    Mat4 extra;
    extra.translate(anchor.x, anchor.y, 0);
    extra.scale(1.0f, 0.6f, 1.0f);
    extra.rotateZ(0.5f);
    extra.translate(-anchor.x, -anchor.y, 0);
    out.tank->setAdditionalTransform(extra);
    out.scene->addChild(out.tank, 5);
    // A frame stored turned in its sheet, drawn upright.
    out.tankStoredTurned = Sprite::createWithSpriteFrame(turnedFrame);
    out.tankStoredTurned->setPosition(180, 150);
    out.scene->addChild(out.tankStoredTurned, 5);

    // Lines: the outline of one hex and a cross, half-transparent black; a dark box
    // behind the title.
    out.lines = DrawNode::create();
    const Vec2 c(136, 102);
    const Vec2 hex[6] = { { 0, 28 }, { 32, 14 }, { 32, -14 }, { 0, -28 }, { -32, -14 }, { -32, 14 } };
    for (int k = 0; k < 6; ++k)
        out.lines->drawLine(c + hex[k], c + hex[(k + 1) % 6], Color4F(0, 0, 0, 0.5f));
    out.lines->drawLine(Vec2(10, 10), Vec2(310, 230), Color4F(1, 0, 0, 1));
    out.lines->drawSolidRect(Vec2(6, 200), Vec2(150, 232), Color4F(0, 0, 0, 0.5f));
    out.scene->addChild(out.lines, 8);

    out.title = Label::createWithTTF(res.fonts, "Tessel 1944", SAMPLE_FONT, 20);
    if (!out.title)
        return false;
    out.title->enableOutline(Color4B(0, 0, 0, 255), 1);
    out.title->setTextColor(Color4B(255, 230, 120, 255));
    out.title->setPosition(10, 204);
    out.scene->addChild(out.title, 10);
    out.rightAligned = Label::createWithTTF(
        res.fonts, "12", SAMPLE_FONT, 14, Size(64, 0), TextHAlignment::RIGHT, TextVAlignment::TOP);
    if (!out.rightAligned)
        return false;
    out.rightAligned->enableOutline(Color4B(0, 0, 0, 255), 1);
    out.rightAligned->setPosition(8, 150);
    out.scene->addChild(out.rightAligned, 10);

    // Two sprites sharing one program state: a mask tinted by their colours.
    out.maskState = ProgramState::create(res.shaders.getProgram(t2d::utils::ShaderManager::COLOR));
    const float opacity = 0.9f;
    out.maskState->setUniform(out.maskState->getUniformLocation("u_opacity"), &opacity, sizeof(opacity));
    Texture2D* mask = res.textures.addImage(sampleMaskImage(), "sample-mask");
    for (int i = 0; i < 2; ++i) {
        RefPtr<Sprite> sprite = Sprite::createWithTexture(mask);
        sprite->setProgramState(out.maskState);
        sprite->setColor(i == 0 ? Color3B(255, 220, 0) : Color3B(0, 255, 255));
        sprite->setPosition(270.0f + 28.0f * i, 60);
        sprite->setScale(1.5f);
        out.scene->addChild(sprite, 6);
        out.masks.push_back(sprite);
    }
    return true;
}

// What both backends must agree on: frames, sizes, orders, visibility, label metrics.
inline std::string describeSampleScene(const SampleScene& s)
{
    std::string text;
    const auto sprite = [&](const char* what, const engine::Sprite& sp) {
        const engine::Rect r = sp.getTextureRect();
        text
            += fmt::format("{} rect {},{},{},{} rotated {} size {}x{} z {}/{} visible {}\n", what, r.origin.x,
                r.origin.y, r.size.width, r.size.height, sp.isTextureRectRotated(), sp.getContentSize().width,
                sp.getContentSize().height, sp.getLocalZOrder(), sp.getGlobalZOrder(), sp.isVisible());
    };
    for (const auto& tile : s.tiles)
        sprite("tile", *tile);
    sprite("tank", *s.tank);
    sprite("turned", *s.tankStoredTurned);
    for (const auto& m : s.masks)
        sprite("mask", *m);
    for (const engine::Label* label : { s.title.get(), s.rightAligned.get() }) {
        text += fmt::format("label '{}' size {}x{} lines {} height {} widths", label->getString(),
            label->getContentSize().width, label->getContentSize().height, label->getStringNumLines(),
            label->getLineHeight());
        for (int w : label->getLineWidths())
            text += fmt::format(" {}", w);
        text += "\n";
    }
    text += fmt::format(
        "lines {} triangles {}\n", s.lines->getLineVertices().size(), s.lines->getTriangleVertices().size());
    return text;
}

} // namespace testsupport
