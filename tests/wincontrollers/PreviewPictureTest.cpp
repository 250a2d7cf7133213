// The preview of the scenario windows: a frame of a preview sheet, loaded on demand,
// shown at the art's scale; a name that leads out of the art folders or a missing
// frame hides the picture with a warning.
#include "wincontrollers/PreviewPicture.h"

#include "art/Frames.h"
#include "engine/Sprite.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/UiResources.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(PreviewPicture, ShowsAFrameOfItsSheetAndRefusesNamesOutsideTheArt)
{
    struct Case {
        std::string name;
        bool shows;
        std::string warning;
    };
    const Case cases[] = {
        { "previews/outpost.png", true, "" },
        { "previews/no-such-map.png", false, "Test: Missing preview 'previews/no-such-map.png'" },
        { "../previews/outpost.png", false, "Test: refused preview name '../previews/outpost.png'" },
        { "/previews/outpost.png", false, "Test: refused preview name '/previews/outpost.png'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::UiResources ui;
        art::Frames frames(ui.frames, 2.0f, 1.0f);
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create();
        sprite->setVisible(!c.shows);
        testsupport::LogCapture log;
        EXPECT_EQ(wincontrollers::showPreviewPicture(frames, *sprite, c.name, nullptr, "Test"), c.shows);
        EXPECT_EQ(sprite->isVisible(), c.shows);
        if (c.shows) {
            EXPECT_GT(sprite->getContentSize().width, 0.0f);
            EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.0f);
            EXPECT_TRUE(log.empty());
        } else {
            EXPECT_TRUE(log.contains(c.warning));
        }
    }
}

} // namespace
