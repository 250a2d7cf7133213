// The notification view: display times, the order messages leave in, refused repeats,
// line cutting at the control's width, the queue before a control exists, and the words
// that fit on no line.
#include "gameui/NotificationView.h"

#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

class NotificationViewTest : public testing::Test
{
protected:
    // A text control of a fixed width, as the HUD layout gives "textNotify".
    engine::RefPtr<engine::ui::Text> control(float width)
    {
        engine::RefPtr<engine::ui::Text> text = engine::ui::Text::create(widgets);
        text->ignoreContentAdaptWithSize(false);
        text->setContentSize(engine::Size(width, 40));
        return text;
    }

    engine::FileUtils files { testsupport::binaryDir().string() };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    engine::FontCache fonts { files };
    engine::ui::WidgetResources widgets { files, textures, spriteFrames, fonts };
    gameui::NotificationView view;
};

} // namespace

TEST_F(NotificationViewTest, AMessageStaysForItsWordsAndThenGoes)
{
    auto text = control(400);
    view.setTextControl(text.get());
    view.notify("Combat Analysis is now on.");
    ASSERT_EQ(view.getLines().size(), 1u);
    EXPECT_NEAR(view.getLines().front().expiry, 4.8f, 1e-5f);
    EXPECT_EQ(text->getString(), "Combat Analysis is now on.\n");
    view.update(4.7f);
    EXPECT_EQ(text->getString(), "Combat Analysis is now on.\n");
    view.update(0.2f);
    EXPECT_EQ(text->getString(), "");
    EXPECT_TRUE(view.getLines().empty());

    struct Case {
        const char* message;
        int words;
    };
    // Tabs and line feeds separate words; a carriage return is part of one.
    for (const Case& c : { Case { "", 0 }, Case { "  \t\n", 0 }, Case { "one", 1 }, Case { "a\tb\nc d", 4 },
             Case { "a\rb", 1 }, Case { " lead  and trail ", 3 } })
        EXPECT_EQ(gameui::NotificationView::countWords(c.message), c.words) << c.message;
}

TEST_F(NotificationViewTest, MessagesShowAtOnceNewestOnTopAndLeaveInTheOrderTheyCame)
{
    auto text = control(400);
    view.setTextControl(text.get());
    view.notifyFor("first", 2.0f);
    view.notifyFor("second", 2.0f);
    EXPECT_EQ(text->getString(), "second\nfirst\n");
    view.update(1.0f);
    view.update(1.05f);
    EXPECT_EQ(text->getString(), "second\n");
    view.update(1.9f);
    EXPECT_EQ(text->getString(), "second\n");
    view.update(0.1f);
    EXPECT_EQ(text->getString(), "");
}

TEST_F(NotificationViewTest, ARepeatWithinAMomentIsShownOnce)
{
    auto text = control(400);
    view.setTextControl(text.get());
    view.notifyFor("Hold", 5.0f);
    view.update(0.1f);
    view.notifyFor("Hold", 5.0f);
    EXPECT_EQ(text->getString(), "Hold\n");
    view.update(0.1f);
    view.notifyFor("Hold", 5.0f);
    EXPECT_EQ(text->getString(), "Hold\nHold\n");
}

TEST_F(NotificationViewTest, LinesAreCutToTheControlsWidth)
{
    struct Case {
        float width;
        const char* message;
        const char* shown;
    };
    for (const Case& c : {
             // 19 bytes: 95 is below 100.
             Case { 100, "aaaa bbbb cccc dddd", "aaaa bbbb cccc dddd\n" },
             // 20 bytes: 100 is not below 100.
             Case { 100, "aaaa bbbb cccc ddddd", "aaaa bbbb cccc\nddddd\n" },
             // Doubled spaces keep their empty word.
             Case { 100, "aaaa  bbbb", "aaaa  bbbb\n" },
             // A word too long for any line takes one of its own, and the cutting ends.
             Case { 100, "aa 0123456789012345678901234567890123456789 bb",
                 "aa\n0123456789012345678901234567890123456789\nbb\n" },
             // A control without width: one word a line.
             Case { 0, "one two", "one\ntwo\n" },
         }) {
        gameui::NotificationView fresh;
        auto text = control(c.width);
        fresh.setTextControl(text.get());
        fresh.notifyFor(c.message, 1.0f);
        EXPECT_EQ(text->getString(), c.shown) << c.message;
    }
}

TEST_F(NotificationViewTest, SpecialTextsAndMessagesBeforeTheControl)
{
    // Before a control exists every message waits, "clearLog" and "." too.
    view.notifyFor("one", 3.0f);
    view.notify("two words");
    view.notify(".");
    EXPECT_EQ(view.getQueued().size(), 3u);
    auto text = control(400);
    view.setTextControl(text.get());
    EXPECT_TRUE(view.getQueued().empty());
    EXPECT_EQ(text->getString(), "two words\none\n");
    // Each keeps its own time, after those already shown.
    EXPECT_NEAR(view.getLines().back().expiry, 3.0f, 1e-5f);
    EXPECT_NEAR(view.getLines().front().expiry, 3.0f + 3.0f, 1e-5f);

    // "." changes nothing; a text is shown as written, never read as a format.
    view.notify(".");
    EXPECT_EQ(text->getString(), "two words\none\n");
    view.notify("%s%n");
    EXPECT_EQ(text->getString(), "%s%n\ntwo words\none\n");
    view.notify("clearLog");
    EXPECT_EQ(text->getString(), "");
    EXPECT_TRUE(view.getLines().empty());

    // Detached, lines freeze and new messages wait; a scenario load clears the lines only.
    view.notify("kept");
    view.setTextControl(nullptr);
    view.update(100.0f);
    EXPECT_EQ(view.getLines().size(), 1u);
    view.notify("later");
    view.clear();
    EXPECT_TRUE(view.getLines().empty());
    EXPECT_EQ(view.getQueued().size(), 1u);
}
