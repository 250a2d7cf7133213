// The test window drawn offscreen by the GL renderer: pictures of sheet frames whole and
// nine-sliced, texts, a clipped list of cloned rows with a highlight, a check box, a
// slider, a text field and a button built in code from the default button images.
#include "engine/backend/window/WindowBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "support/PictureCompare.h"
#include "support/UiResources.h"
#include "t2d/engineutils/SelectableList.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

// Loads the layout, fills it in through the same helpers that find and clone its controls, adds
// one button made in code, and compares a single drawn frame with a stored picture.
TEST(TestWindow, DrawsTheExpectedPictureOffscreen)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto owned = std::make_unique<WindowBackend>();
    WindowBackend& backend = *owned;
    Application app(std::move(owned));
    ASSERT_TRUE(app.createView(ViewOptions { "tessel test", WINDOW_WIDTH, WINDOW_HEIGHT }));
    app.getView()->setDesignResolutionSize(WINDOW_WIDTH, WINDOW_HEIGHT, ResolutionPolicy::ShowAll);
    UiResources res;
    RefPtr<Node> root = res.loader.loadFile(testLayoutPath());
    ASSERT_TRUE(root) << "the build makes art/ and fonts/";
    // The loader can return a tree and still have noted problems on the way, so a non-null root
    // alone does not show that everything loaded.
    ASSERT_TRUE(res.loader.getProblems().empty());

    t2d::utils::SelectableList list(root, "listRows", "rowTemplate", "selectedBackground");
    ASSERT_TRUE(list.isValid());
    // Indices 0 to 8 get the texts Row 1 to Row 9, so the selection of index 1 below highlights
    // the row that reads Row 2.
    for (int i = 0; i < 9; ++i)
        if (auto* text = t2d::utils::findOptionalControl<ui::Text>(list.getItem(i), "rowText"))
            text->setString(fmt::format("Row {}", i + 1));
    list.setSelection(1);
    t2d::utils::findOptionalControl<ui::TextField>(root, "nameField")->setString("Ney");

    RefPtr<ui::Button> back = ui::Button::create(
        res.widgets, "Default/Button_Disable.png", "Default/Button_Press.png", "Default/Button_Normal.png");
    back->setTitleText("Back");
    back->setTitleColor(Color3B::BLACK);
    // With the anchor at zero, the position (420, 16) is the button's lower left corner and not
    // its centre.
    back->setAnchorPoint(Vec2::ZERO);
    back->setPosition(420, 16);
    root->addChild(back);

    RefPtr<Scene> scene = Scene::create();
    scene->addChild(root);
    app.getDirector().runWithScene(scene);
    app.getDirector().startAnimation();
    app.getDirector().mainLoop();

    const std::string actualPath = (binaryDir() / "test-window-actual.png").string();
    // Saved ahead of the checks on the stored picture, so that the file named in their messages
    // exists when they fail.
    ASSERT_TRUE(app.getDirector().saveFrameToPng(actualPath));
    Image frame;
    ASSERT_TRUE(app.getDirector().captureFrame(frame));
    Image expected;
    ASSERT_TRUE(expected.initWithImageFile(fixturePath("layouts/test-window.png").string()))
        << "compare " << actualPath
        << " by eye before checking it in as tests/fixtures/layouts/test-window.png";
    // The match need not be exact: the mean difference must stay below 1, and fewer than 5 pixels
    // in 1000 may be far off.
    const PictureDifference d = comparePictures(frame, expected);
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
    (void)backend;
}
