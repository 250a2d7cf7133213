// Pictures of the crossroads in the symbol view: the units' symbols with their labels,
// and the same map with the stats overlay and the artillery's plan shown.
#include "SymbolScene.h"

#include "components/BuffComponent.h"
#include "components/QualityComponent.h"
#include "engine/Application.h"
#include "engine/Scene.h"
#include "support/OffscreenWindow.h"
#include "support/PictureCompare.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace testsupport;

namespace
{

constexpr int WIDTH = 640;
constexpr int HEIGHT = 400;

// Draws the layers through one root that brings the map's units into the window, then
// compares the frame with the checked-in picture.
void comparePicture(engine::Application& app, symboltest::SymbolScene& s,
    const std::vector<engine::Node*>& layers, const std::string& name)
{
    // The box starts inside out, so the first symbol found sets all four limits. With no symbol
    // drawn lowX stays above highX and the check below fails.
    float lowX = 1e9f, lowY = 1e9f, highX = -1e9f, highY = -1e9f;
    for (uint32_t id = 0; id < 100; ++id) {
        const drawing::UnitSymbol* symbol = s.symbol(id);
        // Only on-map symbols with a visible background count; units drawn off the map would pull
        // the centre away from the crossroads.
        const engine::Sprite* background = symbol ? symbol->sprite(drawing::UnitSymbol::Background) : nullptr;
        if (!background || !background->isVisible() || symbol->getLayer() != s.onMap.get())
            continue;
        lowX = std::min(lowX, background->getPosition().x);
        highX = std::max(highX, background->getPosition().x);
        lowY = std::min(lowY, background->getPosition().y);
        highY = std::max(highY, background->getPosition().y);
    }
    ASSERT_LT(lowX, highX) << "symbols were drawn";
    const float scale = 0.5f;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Node> root = engine::Node::create();
    scene->addChild(root);
    for (engine::Node* layer : layers)
        root->addChild(layer);
    root->setScale(scale);
    // The middle of the symbols, once scaled, is moved to the middle of the window. For lowX 200
    // and highX 1000 the middle 600 scales to 300, root goes to x = 320 - 300 = 20, and the middle
    // lands at 20 + 300 = 320.
    root->setPosition(engine::Vec2(static_cast<float>(WIDTH) * 0.5f - scale * 0.5f * (lowX + highX),
        static_cast<float>(HEIGHT) * 0.5f - scale * 0.5f * (lowY + highY)));

    app.getDirector().runWithScene(scene);
    app.getDirector().startAnimation();
    app.getDirector().mainLoop();
    engine::Image frame;
    ASSERT_TRUE(app.getDirector().captureFrame(frame));
    const std::string actualPath = (binaryDir() / (name + "-actual.png")).string();
    // The frame is saved before the fixture is read, so a missing or differing picture still
    // leaves a file to look at.
    ASSERT_TRUE(app.getDirector().saveFrameToPng(actualPath));
    engine::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(fixturePath("draw/" + name + ".png").string()))
        << "compare " << actualPath << " by eye before checking it in as tests/fixtures/draw/" << name
        << ".png";
    const PictureDifference d = comparePictures(frame, expected);
    // The two limits catch different changes: the mean a slight one over the whole picture, the
    // share a strong one in a few places. Of 640 x 400 = 256000 pixels, a share of 0.005 is 1280.
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
    for (engine::Node* layer : layers)
        layer->removeFromParent();
}

// The symbols drawn over a grass-coloured ground.
struct Window : testsupport::OffscreenWindow {
    Window()
        : OffscreenWindow(WIDTH, HEIGHT, engine::Color4F(0.55f, 0.62f, 0.45f, 1.0f))
    {
    }
};

} // namespace

TEST(SymbolViewPicture, CrossroadsInTheSymbolView)
{
    // The window is declared before the scene and so destroyed after it: the scene's nodes and
    // sprites are gone before the window closes.
    Window window;
    ASSERT_TRUE(window.opened);
    symboltest::SymbolScene s;
    s.turnableUnit();
    for (int i = 0; i < 3; ++i)
        s.step();
    comparePicture(*window.app, s, { s.onMap.get() }, "crossroads-symbols");
}

TEST(SymbolViewPicture, StatsOverlayWithAPlanShown)
{
    Window window;
    ASSERT_TRUE(window.opened);
    symboltest::PlanScene s;
    ASSERT_NE(s.player, nullptr);
    // A few marks worth seeing: a veteran, a suppressed and immobilised squad, a plan of three turns.
    auto quality = std::make_unique<components::QualityComponent>();
    quality->quality = components::TroopQuality::Veteran;
    s.sim.entityManager.addComponent(std::move(quality), 11);
    auto buffs = std::make_unique<components::BuffComponent>();
    buffs->addBuff(static_cast<int32_t>(components::BuffType::Suppressed), 1);
    buffs->addBuff(static_cast<int32_t>(components::BuffType::Immobilised), 1);
    s.sim.entityManager.addComponent(std::move(buffs), 12);
    // The entries are written straight in, as setPlan() reaches only the empty hexes. Turns 6 and
    // 7 share the hex of unit 21 and turn 8 takes that of unit 20, so one hex has to show two
    // turns.
    s.plan().entries = { { 6, s.sim.positionInfo.getHexIndex(21) }, { 7, s.sim.positionInfo.getHexIndex(21) },
        { 8, s.sim.positionInfo.getHexIndex(20) } };
    s.plans.showPlan(true, symboltest::kArtillery);
    for (int i = 0; i < 3; ++i)
        s.frame();
    comparePicture(
        *window.app, s, { s.onMap.get(), s.statsLayer.get(), s.planLayer.get() }, "stats-and-plan");
}
