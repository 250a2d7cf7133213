// Pictures of what the model drawing system draws on the crossroads: the sample units,
// a row per model (truck, tank with its turret, rifle squad, reconnaissance aircraft
// with its shadow) and a column each for standing, walking, firing and dying; and the
// control points' flags before and after one is taken.
#include "DrawSystemScene.h"

#include "components/AllegianceComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "engine/Application.h"
#include "engine/Scene.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "support/OffscreenWindow.h"
#include "support/PictureCompare.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

constexpr int WIDTH = 480;
constexpr int HEIGHT = 360;

// An offscreen window over a grass-coloured ground that shows the scene's model layer.
struct Window : testsupport::OffscreenWindow {
    Window()
        : OffscreenWindow(WIDTH, HEIGHT, engine::Color4F(0.55f, 0.62f, 0.45f, 1.0f))
    {
    }
    // Shows the layer with the layer point `middle` in the middle of the window.
    void show(engine::Node& layer, engine::Vec2 middle)
    {
        scene = engine::Scene::create();
        engine::RefPtr<engine::Node> root = engine::Node::create();
        scene->addChild(root);
        root->addChild(&layer);
        root->setPosition(
            engine::Vec2(static_cast<float>(WIDTH) * 0.5f, static_cast<float>(HEIGHT) * 0.5f) - middle);
        director().runWithScene(scene);
        director().startAnimation();
    }
    // Draws a frame and compares it with the checked-in picture.
    void expectPicture(const std::string& name, engine::Image* drawn = nullptr)
    {
        director().mainLoop();
        engine::Image frame;
        ASSERT_TRUE(director().captureFrame(frame));
        if (drawn)
            *drawn = frame;
        const std::string actualPath = (binaryDir() / (name + "-actual.png")).string();
        ASSERT_TRUE(director().saveFrameToPng(actualPath));
        engine::Image expected;
        ASSERT_TRUE(expected.initWithImageFile(fixturePath("draw/" + name + ".png").string()))
            << "compare " << actualPath << " by eye before checking it in as tests/fixtures/draw/" << name
            << ".png";
        const PictureDifference d = comparePictures(frame, expected);
        EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
        EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
    }

    engine::RefPtr<engine::Scene> scene;
};

} // namespace

TEST(DrawSystemPicture, SampleUnitsStandingWalkingFiringAndDying)
{
    Window window;
    ASSERT_TRUE(window.opened);

    drawtest::DrawScene s;
    const engine::Vec2 base(2.0f, 10.0f);
    enum Column { Standing, Walking, Firing, Dying };
    uint32_t id = 500;
    auto place = [&](const char* model, int row, int column, float height) {
        const engine::Vec2 at
            = base + engine::Vec2(1.2f * static_cast<float>(column), -1.4f * static_cast<float>(row));
        EXPECT_NE(s.sim.getWorld()->getHexAt(at), nullptr) << model << " " << column;
        const uint32_t entity = s.add(id++, s.sample(model), at, engine::Vec2(0.8660254f, 0.5f), height);
        if (height > 0) {
            auto mobility = std::make_unique<components::MobilityComponent>();
            mobility->setMovementAbility(&s.sim.airMovement, s.sim.airMovement.getKind());
            s.sim.entityManager.addComponent(std::move(mobility), entity);
            s.system.ensureShadow(entity);
        }
        switch (column) {
        case Walking:
            s.setVelocity(entity, engine::Vec3(0.8660254f, 0.5f, 0));
            s.draw(entity).drawState.setDistanceMoved(0.2f);
            break;
        case Firing:
            s.system.setActionState(entity, { 3, 0.05f, 1 });
            break;
        case Dying: {
            auto remnant = std::make_unique<components::RemnantComponent>();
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
    window.show(*s.layer, engine::Vec2(0.5f * (lowX + highX), 0.5f * (lowY + highY)));
    window.expectPicture("sample-units");
}

namespace
{

// Pixels of the picture in a flag's colour: a white cloth, or blue well above the other channels.
int flagPixels(const engine::Image& picture, bool blue)
{
    const auto& data = picture.getData();
    int count = 0;
    for (size_t i = 0; i + 3 < data.size(); i += 4) {
        const int r = data[i], g = data[i + 1], b = data[i + 2];
        count += blue ? (b > r + 90 && b > g + 60) : (r > 200 && g > 200 && b > 190);
    }
    return count;
}

} // namespace

// Two of the crossroads' control points show their flags: white while nobody holds a
// point, the holder's colour once a unit takes it.
TEST(DrawSystemPicture, ControlPointFlagsTakeTheColourOfTheirCaptor)
{
    Window window;
    ASSERT_TRUE(window.opened);
    drawtest::DrawScene s;
    constexpr uint32_t kPoint = 30; // neutral until someone stands on it
    constexpr uint32_t kOther = 31; // neutral
    constexpr uint32_t kSquad = 10; // blue, and drawn by no model of its own
    s.step();
    s.step();
    for (uint32_t point : { kPoint, kOther }) {
        engine::Sprite* sprite = s.sprite(point);
        ASSERT_NE(sprite, nullptr) << point;
        EXPECT_NE(sprite->getSpriteFrame(), nullptr) << point;
        EXPECT_TRUE(sprite->isVisible()) << point;
    }
    // The two points side by side in the middle of the window.
    window.show(*s.layer, (s.sprite(kPoint)->getPosition() + s.sprite(kOther)->getPosition()) * 0.5f);
    engine::Image before;
    window.expectPicture("control-point-flags", &before);

    const auto* position = s.sim.entityManager.get<components::PositionComponent>(kPoint);
    const int32_t from = s.sim.positionInfo.getHexIndex(kSquad);
    auto* squad = s.sim.entityManager.get<components::PositionComponent>(kSquad);
    squad->x = position->x;
    squad->y = position->y;
    s.sim.positionInfo.invalidate();
    s.sim.eventManager.raise(scripting::EventArgsUII(
        scripting::EventId::ChangeHexes, kSquad, from, s.sim.positionInfo.getHexIndex(kPoint)));
    ASSERT_EQ(s.sim.entityManager.get<components::AllegianceComponent>(kPoint)->side, 0u);
    s.step();
    engine::Image after;
    window.expectPicture("control-point-flags-captured", &after);
    EXPECT_EQ(flagPixels(before, true), 0) << "no blue flag before";
    EXPECT_GT(flagPixels(after, true), 20) << "the taken point flies blue";
    const int white = flagPixels(before, false);
    EXPECT_GT(white, 40) << "two white flags";
    EXPECT_NEAR(flagPixels(after, false), white / 2, white / 8) << "one of them stays white";
}
