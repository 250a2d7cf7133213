// A picture of the sample units as the model drawing system draws them on the
// crossroads: a row per model (truck, tank with its turret, rifle squad, reconnaissance
// aircraft with its shadow) and a column each for standing, walking, firing and dying.
#include "DrawSystemScene.h"

#include "components/MobilityComponent.h"
#include "components/RemnantComponent.h"
#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/backend/window/WindowBackend.h"
#include "support/PictureCompare.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

// Used for both the window and the design resolution, so the scene is drawn unscaled. The stored
// picture depends on this size and has to be made anew if it changes.
constexpr int WIDTH = 480;
constexpr int HEIGHT = 360;

} // namespace

TEST(DrawSystemPicture, SampleUnitsStandingWalkingFiringAndDying)
{
    // The final 0 keeps a driver already set in the environment. It has to be set before the
    // backend starts SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto owned = std::make_unique<engine::WindowBackend>();
    // Ownership moves to the application below, so this reference is the way to reach the renderer
    // afterwards; it lives as long as app.
    engine::WindowBackend& backend = *owned;
    engine::Application app(std::move(owned));
    ASSERT_TRUE(app.createView(engine::ViewOptions { "tessel test", WIDTH, HEIGHT }));
    app.getView()->setDesignResolutionSize(WIDTH, HEIGHT, engine::ResolutionPolicy::ShowAll);
    backend.getGLRenderer()->setClearColor(engine::Color4F(0.55f, 0.62f, 0.45f, 1.0f));

    drawtest::DrawScene s;
    const engine::Vec2 base(2.0f, 10.0f);
    enum Column { Standing, Walking, Firing, Dying };
    uint32_t id = 500;
    auto place = [&](const char* model, int row, int column, float height) {
        // Columns go right by 1.2 and rows down by 1.4: row 2, column 3 is at (5.6, 7.2), and row
        // -1 lies above the base at y = 11.4.
        const engine::Vec2 at
            = base + engine::Vec2(1.2f * static_cast<float>(column), -1.4f * static_cast<float>(row));
        EXPECT_NE(s.sim.getWorld()->getHexAt(at), nullptr) << model << " " << column;
        const uint32_t entity = s.add(id++, s.sample(model), at, engine::Vec2(0.8660254f, 0.5f), height);
        // A height above zero marks an aircraft here. It gets its air movement before the shadow
        // is asked for; the ability is only pointed to and belongs to the scene.
        if (height > 0) {
            auto mobility = std::make_unique<components::MobilityComponent>();
            mobility->movementAbility = &s.sim.airMovement;
            s.sim.entityManager.addComponent(std::move(mobility), entity);
            s.system.ensureShadow(entity);
        }
        switch (column) {
        case Walking:
            // The same direction as the facing, 30 degrees from the x axis, so the model walks the
            // way it looks.
            s.setVelocity(entity, engine::Vec3(0.8660254f, 0.5f, 0));
            s.draw(entity).drawState.setDistanceMoved(0.2f);
            break;
        case Firing:
            s.system.setActionState(entity, { 3, 0.05f, 1 });
            break;
        case Dying: {
            auto remnant = std::make_unique<components::RemnantComponent>();
            // Counted back from the model's own destruction time, so models with different times
            // are all caught 0.2 before it: a time of 2.0 would give 1.8.
            remnant->timer = s.draw(entity).model->getModelSpec().getDestructionTime() - 0.2f;
            s.sim.entityManager.addComponent(std::move(remnant), entity);
            break;
        }
        default:
            break;
        }
        return entity;
    };
    for (int column = Standing; column <= Dying; ++column) {
        place("truck", 0, column, 0);
        const uint32_t hull = place("medium-tank", 1, column, 0);
        const uint32_t turret = place("medium-tank-turret", 1, column, 0);
        // Hull and turret are separate entities on one spot, each given the column's action, and
        // joined only once both exist.
        s.link(hull, turret);
        place("rifle-squad", 2, column, 0);
        place("recon-aircraft", -1, column, 1.5f);
    }
    // Flying models start their walk in the first update and show it from the next;
    // a model without the firing action drops it first.
    for (int i = 0; i < 3; ++i)
        s.step();

    // Bring the drawn units to the middle of the window.
    float lowX = 1e9f, lowY = 1e9f, highX = -1e9f, highY = -1e9f;
    // The ids run without a gap: five models in four columns make 500 to 519, and id is one past
    // the last. The bounds take in sprite positions, not their sizes.
    for (uint32_t e = 500; e < id; ++e) {
        engine::Sprite* sprite = s.sprite(e);
        ASSERT_NE(sprite, nullptr) << e;
        ASSERT_NE(sprite->getSpriteFrame(), nullptr) << e;
        EXPECT_TRUE(sprite->isVisible()) << e;
        lowX = std::min(lowX, sprite->getPosition().x);
        highX = std::max(highX, sprite->getPosition().x);
        lowY = std::min(lowY, sprite->getPosition().y);
        highY = std::max(highY, sprite->getPosition().y);
    }
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Node> root = engine::Node::create();
    scene->addChild(root);
    root->addChild(s.layer);
    // Shifts the middle of the bounds to the middle of the window: with x from 100 to 300 the
    // offset is 240 - 200 = 40, and the sprites span 140 to 340.
    root->setPosition(engine::Vec2(static_cast<float>(WIDTH) * 0.5f - 0.5f * (lowX + highX),
        static_cast<float>(HEIGHT) * 0.5f - 0.5f * (lowY + highY)));

    app.getDirector().runWithScene(scene);
    app.getDirector().startAnimation();
    // One pass of the loop draws the frame, so it has to come before the capture.
    app.getDirector().mainLoop();
    engine::Image frame;
    ASSERT_TRUE(app.getDirector().captureFrame(frame));
    const std::string actualPath = (binaryDir() / "draw-system-units-actual.png").string();
    // Saved before the expected picture is read, so a missing or differing one still leaves a file
    // to look at.
    ASSERT_TRUE(app.getDirector().saveFrameToPng(actualPath));
    engine::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(fixturePath("draw/sample-units.png").string()))
        << "compare " << actualPath
        << " by eye before checking it in as tests/fixtures/draw/sample-units.png";
    const PictureDifference d = comparePictures(frame, expected);
    // Two limits, since a few badly wrong pixels hardly move the mean; a share of 0.005 of 480 x
    // 360 pixels is 864.
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
}
