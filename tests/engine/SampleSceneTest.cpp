#include "support/SampleScene.h"
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"
#include "support/RecordingRenderer.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

TEST(SampleScene, BuildsHeadlessWithTheSheetsFramesAndMetrics)
{
    Application app(createHeadlessBackend());
    ASSERT_TRUE(app.createView(ViewOptions { "test", SAMPLE_WIDTH, SAMPLE_HEIGHT }));
    app.getView()->setDesignResolutionSize(SAMPLE_WIDTH, SAMPLE_HEIGHT, ResolutionPolicy::ShowAll);
    SampleResources res;
    SampleScene scene;
    ASSERT_TRUE(buildSampleScene(res, scene)) << "the build makes art/ and fonts/";
    RecordingRenderer renderer;
    app.getDirector().setRenderer(&renderer);
    app.getDirector().runWithScene(scene.scene);
    app.getDirector().startAnimation();
    app.getDirector().mainLoop();

    // Whole tiles of the generated sheet, and a trimmed tank frame stored turned.
    EXPECT_EQ(scene.tiles[0]->getContentSize(), Size(64, 56));
    EXPECT_FALSE(scene.tiles[0]->isTextureRectRotated());
    EXPECT_TRUE(scene.tankStoredTurned->isTextureRectRotated());
    EXPECT_EQ(scene.tankStoredTurned->getContentSize(), Size(48, 48));
    const Size turned = scene.tankStoredTurned->getTextureRect().size;
    EXPECT_GT(turned.height, turned.width);
    EXPECT_EQ(scene.tiles[0]->getTexture(), scene.tiles[14]->getTexture());

    // Outlined text: one pixel of outline on each side of the line; fixed width kept.
    const Label& title = *scene.title;
    EXPECT_EQ(title.getStringNumLines(), 1);
    EXPECT_GT(title.getLineHeight(), 20);
    EXPECT_EQ(title.getContentSize().height, float(title.getLineHeight() + 2));
    EXPECT_EQ(title.getContentSize().width, float(title.getLineWidths()[0] + 2));
    EXPECT_EQ(scene.rightAligned->getContentSize().width, 64.0f);

    // Draw order: the terrain (global z -10) first, back rows before front rows; then
    // the tanks, the masks, the box, the lines and the labels in local z-order.
    const auto& draws = renderer.draws;
    ASSERT_EQ(draws.size(), 15u + 2 + 2 + 2 + 2);
    for (size_t i = 0; i < 15; ++i)
        EXPECT_EQ(draws[i].texture, scene.tiles[0]->getTexture()) << i;
    EXPECT_GT(draws[0].vertices[0].position.y, draws[14].vertices[0].position.y);
    EXPECT_EQ(draws[15].texture, scene.tank->getTexture());
    EXPECT_EQ(draws[17].programState, scene.maskState.get());
    EXPECT_EQ(draws[18].programState, scene.maskState.get());
    EXPECT_FALSE(draws[19].lines);
    EXPECT_TRUE(draws[20].lines);
    EXPECT_EQ(draws[20].vertices.size(), 14u);
    EXPECT_EQ(draws[21].vertices.size(), 4u);
    // The mask sprites carry their node colours as vertex colours.
    EXPECT_EQ(draws[17].vertices[0].color, Color4B(255, 220, 0, 255));
    EXPECT_EQ(draws[18].vertices[0].color, Color4B(0, 255, 255, 255));
    app.getDirector().setRenderer(nullptr);
}
