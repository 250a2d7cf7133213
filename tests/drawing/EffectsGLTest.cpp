// A picture of the effects on the sample art: a tank driving east trails exhaust smoke,
// a rifle squad ahead of it is hit (the hit animation and a red "-2" rising over it), a
// shot beside a second squad misses, and the tank's order cost floats over it.
#include "DrawSystemScene.h"

#include "art/ParticleSystemManager.h"
#include "art/SpriteParticleManager.h"
#include "components/EmittersComponent.h"
#include "components/HitPointsComponent.h"
#include "drawing/EmitterSystem.h"
#include "drawing/FloatingItemSystem.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/Scene.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/FakeOrder.h"
#include "support/OffscreenWindow.h"
#include "support/PictureCompare.h"
#include "t2d/utils/PresentationRandom.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

constexpr int WIDTH = 400;
constexpr int HEIGHT = 300;

} // namespace

// The test runs in two halves. The first steps the simulation and raises events with nothing on
// screen, then checks the counts of live effects. The second hangs the filled layers in a scene,
// renders one frame and compares it with a stored picture. A failed ASSERT ends the test at once,
// so wrong counts are reported before any rendering.
TEST(EffectsPicture, TrailHitMissAndFloatingTexts)
{
    testsupport::OffscreenWindow window(WIDTH, HEIGHT, engine::Color4F(0.55f, 0.62f, 0.45f, 1.0f));
    ASSERT_TRUE(window.opened);
    // A fixed seed makes the draws from this generator repeat from run to run, which a pixel
    // comparison depends on. It is set before any effect is built or stepped.
    t2d::utils::presentationRandom().setSeed(7);

    drawtest::DrawScene s;
    app::SimulationObjects& sim = s.sim;
    engine::RefPtr<engine::Node> particleLayer = engine::Node::create();
    engine::RefPtr<engine::Node> floatingLayer = engine::Node::create();
    // The fonts lie in the build folder, as beside the game's executable.
    engine::FileUtils fontFiles(binaryDir().string() + "/");
    engine::FontCache fonts(fontFiles);
    // Each object here is handed the ones declared above it, and locals are destroyed in reverse
    // order, so the managers outlive the systems that use them.
    art::SpriteParticleManager sprites(
        sim.mod, *particleLayer, s.frames, sim.frameAnimations, s.headless.files());
    art::ParticleSystemManager particles(
        *s.layer, sim.entityManager, sprites, s.headless.files(), s.headless.textures());
    drawing::EmitterSystem effects(sim.mod, sim.entityManager, *s.layer, particles, sim.eventManager,
        sim.weaponSpecs, sim.playerManager, sim.frameAnimations, s.frames);
    drawing::FloatingItemSystem floating(
        sim.mod, sim.entityManager, sim.eventManager, *floatingLayer, s.frames, fonts);

    const engine::Vec2 start(2.0f, 10.0f);
    const uint32_t hull = s.add(500, s.sample("medium-tank"), start, engine::Vec2(1.0f, 0.0f));
    const uint32_t turret = s.add(501, s.sample("medium-tank-turret"), start, engine::Vec2(1.0f, 0.0f));
    s.link(hull, turret);
    auto emitters = std::make_unique<components::EmittersComponent>();
    components::Emitter exhaust;
    exhaust.file = t2d::utils::internString("exhaust-smoke.json");
    exhaust.offset = engine::Vec3(0.0f, -0.3f, 0.1f);
    // This activation ties the smoke to movement, which is why the hull is also given a velocity
    // below.
    exhaust.activation = components::EmitterActivation::Moving;
    emitters->emitters.push_back(exhaust);
    sim.entityManager.addComponent(std::move(emitters), hull);
    s.setVelocity(hull, engine::Vec3(0.36f, 0.0f, 0.0f));

    const engine::Vec2 squadAt = start + engine::Vec2(3.2f, 0.6f);
    const uint32_t squad = s.add(510, s.sample("rifle-squad"), squadAt, engine::Vec2(-1.0f, 0.0f));
    const uint32_t other
        = s.add(511, s.sample("rifle-squad"), start + engine::Vec2(2.6f, -1.2f), engine::Vec2(-1.0f, 0.0f));
    auto points = std::make_unique<components::HitPointsComponent>();
    points->current = 2;
    sim.entityManager.addComponent(std::move(points), squad);

    // The scene advances first, then both effect systems advance by the same time step.
    auto step = [&] {
        s.step();
        effects.update(false, drawtest::DrawScene::kStep);
        floating.update(false, drawtest::DrawScene::kStep);
    };
    for (int i = 0; i < 16; ++i) {
        step();
        // Hull and turret get the same shift, so they stay together. Over 16 passes this adds 0.96
        // to x. The shift follows the step, so the last one is first seen by the steps after the
        // events.
        for (uint32_t id : { hull, turret })
            s.sim.entityManager.get<components::PositionComponent>(id)->x += 0.06f;
    }
    // The texts and the hit start only after the trail has been laid, so they are just five steps
    // old in the picture.
    floating.showOrderCost(testorders::FakeOrder(orders::OrderType::Move, hull, 2));
    const float groundZ = s.ground(squadAt);
    sim.eventManager.raise(scripting::EventArgsHit(
        scripting::EventId::Hit, hull, squad, "tank-gun", 0, 1, 0, squadAt.x, squadAt.y, groundZ, 1, -2));
    sim.eventManager.raise(scripting::EventArgsUUUS(scripting::EventId::Miss, hull, other, 0, "tank-gun"));
    for (int i = 0; i < 5; ++i)
        step();

    // The sprite count is only a lower bound, while the animations and floating items must match
    // exactly.
    ASSERT_GE(sprites.getLiveCount(), 6u);
    ASSERT_EQ(effects.getPlayingAnimations().size(), 2u);
    ASSERT_EQ(floating.getActiveItems().size(), 3u);

    // Bring the drawn units to the middle of the window.
    float lowX = 1e9f, lowY = 1e9f, highX = -1e9f, highY = -1e9f;
    // The limits start inverted, so the first sprite sets all four. They enclose sprite positions,
    // not sprite sizes.
    for (uint32_t e : { hull, squad, other }) {
        engine::Sprite* sprite = s.sprite(e);
        ASSERT_NE(sprite, nullptr) << e;
        lowX = std::min(lowX, sprite->getPosition().x);
        highX = std::max(highX, sprite->getPosition().x);
        lowY = std::min(lowY, sprite->getPosition().y);
        highY = std::max(highY, sprite->getPosition().y);
    }
    // The hull has left its starting point by now, so the box is widened to take in where the
    // trail began.
    lowX = std::min(lowX, s.sim.mod.getHexSpacing().x * start.x);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Node> root = engine::Node::create();
    scene->addChild(root);
    root->addChild(particleLayer);
    root->addChild(s.layer);
    root->addChild(floatingLayer);
    // This moves the middle of the box to the middle of the window. With lowX 300 and highX 500
    // the shift is 200 - 400 = -200, which brings x 400 to 200.
    root->setPosition(engine::Vec2(static_cast<float>(WIDTH) * 0.5f - 0.5f * (lowX + highX),
        static_cast<float>(HEIGHT) * 0.5f - 0.5f * (lowY + highY)));

    window.director().runWithScene(scene);
    window.director().startAnimation();
    window.director().mainLoop();
    engine::Image frame;
    ASSERT_TRUE(window.director().captureFrame(frame));
    const std::string actualPath = (binaryDir() / "effects-actual.png").string();
    // The frame is saved before the expected picture is loaded, so there is a file to look at even
    // when the fixture is absent.
    ASSERT_TRUE(window.director().saveFrameToPng(actualPath));
    engine::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(fixturePath("draw/effects.png").string()))
        << "compare " << actualPath << " by eye before checking it in as tests/fixtures/draw/effects.png";
    const PictureDifference d = comparePictures(frame, expected);
    // Both limits use EXPECT, so one run reports both. For scale, 0.005 of a 400 by 300 picture is
    // 600 pixels.
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
}
