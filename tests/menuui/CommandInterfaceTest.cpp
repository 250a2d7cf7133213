// The developer console: on its own over a history of the test's (rows, colours, cuts,
// completion, wheel, redraws), and in the game started headless on the start menu, driven
// only by keys and text fed to the platform input as the window backend feeds them.
#include "menuui/CommandInterface.h"

#include "app/AppDelegate.h"
#include "app/Session.h"
#include "app/GameObjects.h"
#include "app/SimulationObjects.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/Application.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/StartupTest.h"
#include "support/TestSupport.h"
#include "t2d/utils/KeyDescriptions.h"
#include "t2d/utils/LogHistory.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Checks the developer console by changing its history, input line or scroll offsets and then
// reading back its labels, offsets and command effects. The first fixture calls the console
// directly; the second starts the application and sends events through its input object. In both,
// the console must be shown before it takes text, and changed history reaches the rows at the next
// update or frame. While the console is shown, the key handler holds its key map and the
// director's text input holds it as delegate, so tests inspect those shared objects to prove that
// opening and closing are symmetrical.
constexpr float kConsoleTestWidth = 1280;
constexpr float kConsoleTestHeight = 800;

// A console over its own history, layer and commands in a headless application of 1280 x 800.
class CommandInterfaceTest : public testing::Test
{
protected:
    // The members, the console included, are built before this body runs, so the console exists
    // before the view does. Tests call show() after construction, when the view and its design
    // size are in place.
    CommandInterfaceTest()
    {
        application.createView(engine::ViewOptions { "test", 1280, 800 });
        // The design size equals the window size, so the scale is 1 and positions in the tests can
        // be read directly as points of an 800 high view.
        application.getView()->setDesignResolutionSize(
            kConsoleTestWidth, kConsoleTestHeight, engine::ResolutionPolicy::ShowAll);
        // The names overlap on purpose: "close" and "show" each begin several of them, which gives
        // completion both shared prefixes and single matches. The bodies are empty because these
        // commands matter by name, not by effect.
        for (const char* name : { "closeAllWindows", "closeCurrentWindow", "showWindow", "showWindowClosingOthers",
                 "showControl", "sysInfo" })
            commands.addCommand(name, [] {});
    }

    // The rows as "<text>|<r>,<g>,<b>|<y>", top first, visible ones only.
    std::vector<std::string> rows() const
    {
        // Hidden labels are skipped, so the size of the result is the number of rows on screen.
        std::vector<std::string> out;
        for (const engine::RefPtr<engine::Label>& label : console.getLineLabels())
            if (label->isVisible()) {
                const engine::Color4B c = label->getTextColor();
                // The cast drops the fraction of the position. row() does the same to the expected
                // value, so 784.5 becomes "784" on both sides and the strings compare equal.
                out.push_back(label->getString() + "|" + std::to_string(c.r) + "," + std::to_string(c.g) + ","
                    + std::to_string(c.b) + "|" + std::to_string(static_cast<int>(label->getPositionY())));
            }
        return out;
    }
    std::string row(const std::string& text, int r, int g, int b, float y) const
    {
        return text + "|" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "|"
            + std::to_string(static_cast<int>(y));
    }

    // The order of the members matters: the later ones hold references to the earlier ones, as
    // fonts to files and settings to options. The console takes the most of them, so it stands
    // last and is destroyed first.
    engine::Application application { engine::createHeadlessBackend() };
    engine::FileUtils files { testsupport::binaryDir().string() };
    engine::FontCache fonts { files };
    core::LaunchOptions options;
    core::Config settings { options };
    scripting::ScriptMethodFactory factory;
    scripting::CommandManager commands { factory };
    t2d::utils::KeyDescriptions keyNames;
    menuui::KeyHandler keys { application.getDirector().getEventDispatcher() };
    engine::RefPtr<engine::Node> layer = engine::Node::create();
    t2d::utils::LogHistory history { "" };
    menuui::CommandInterface console { *layer, factory, commands, keys, settings, keyNames, history,
        application.getDirector(), fonts };
};

TEST_F(CommandInterfaceTest, ShowsOverTheTopHalfAndHidesAgain)
{
    EXPECT_FALSE(layer->isVisible());
    // Hiding a console that is not shown still counts as a successful command and changes nothing.
    EXPECT_TRUE(commands.run("hideCommandInterface();"));
    EXPECT_FALSE(console.isShown());

    ASSERT_TRUE(commands.run("showCommandInterface();"));
    ASSERT_TRUE(console.isShown());
    EXPECT_TRUE(layer->isVisible());
    // Positions grow upwards, so the band runs from 800 at its top down to 400, half of the view.
    EXPECT_EQ(console.getBandTop(), 800.0f);
    EXPECT_EQ(console.getBandHeight(), 400.0f);
    ASSERT_GT(console.getLineHeight(), 10.0f);
    // The rows fill the band above the command line.
    EXPECT_EQ(console.getRowCount(),
        static_cast<int>((console.getBandHeight() - 1.5f * console.getLineHeight()) / console.getLineHeight()));
    // With a line height of 16 the formula gives (400 - 24) / 16 = 23.5, cut to 23 rows. More than
    // 10 rows means a line height of at most 32.
    EXPECT_GT(console.getRowCount(), 10);
    ASSERT_NE(console.getInputLabel(), nullptr);
    EXPECT_EQ(console.getInputLabel()->getString(), "> ");
    // The lowest row is at least 1.5 line heights above the band's bottom at 400, so a command
    // line less than one line height above it cannot overlap a row's position.
    EXPECT_LT(console.getInputLabel()->getPositionY(), 400.0f + console.getLineHeight());
    EXPECT_EQ(keys.getConsoleKeyMap(), &console.getKeyMap());
    EXPECT_EQ(application.getDirector().getTextInput().getAttachedDelegate(), &console);

    // The opening key's text of the same frame is not typed; later text is.
    console.insertText("`");
    console.insertText("ab");
    // "ab" came before the next update and was still kept, so what is dropped is the opening key's
    // own text and not everything typed in that frame.
    EXPECT_EQ(console.getInputLine(), "ab");
    console.update();
    console.insertText("c");
    EXPECT_EQ(console.getInputLine(), "abc");
    EXPECT_EQ(console.getInputLabel()->getString(), "> abc");

    ASSERT_TRUE(commands.run("hideCommandInterface();"));
    EXPECT_FALSE(console.isShown());
    EXPECT_FALSE(layer->isVisible());
    // Hiding throws away the unfinished line, so a reopened console starts empty. It also has to
    // give back the key map and the text input, or hidden keys would still be typed into it.
    EXPECT_EQ(console.getInputLine(), "");
    EXPECT_EQ(keys.getConsoleKeyMap(), nullptr);
    EXPECT_EQ(application.getDirector().getTextInput().getAttachedDelegate(), nullptr);
}

TEST_F(CommandInterfaceTest, RowsShowTheNewestLinesColouredByLevel)
{
    console.show();
    const float top = console.getBandTop();
    const float h = console.getLineHeight();
    const int rowCount = console.getRowCount();

    // Fewer lines than rows: the newest sits on the lowest row, the rest above it.
    history.add("broken", 4);
    // The second argument is the level: 4 gives "error", 3 "warning", 2 "info", 1 "debug" and 0
    // "trace". The console adds the level's name in front of the text and takes the colour from
    // it.
    history.add("odd", 3);
    history.add("fine", 2);
    history.add("detail", 1);
    console.update();
    // Three of the four lines show, as debug is left out by default. With 23 rows, 20 stay empty
    // above them and the lines sit at 21, 22 and 23 line heights below the band's top.
    const float missing = static_cast<float>(rowCount - 3);
    EXPECT_EQ(rows(),
        (std::vector<std::string> { row("error: broken", 255, 127, 127, top - h * (1 + missing)),
            row("warning: odd", 255, 195, 63, top - h * (2 + missing)),
            row("info: fine", 255, 255, 255, top - h * (3 + missing)) }));

    // "verbose" shows every level, trace and debug in grey.
    ASSERT_TRUE(commands.run("verbose();"));
    EXPECT_TRUE(console.isVerbose());
    history.add("deeper", 0);
    history.add("gone", 5);
    console.update();
    const std::vector<std::string> all = rows();
    // The earlier debug line comes back along with the two new ones: the history keeps hidden
    // levels, and the filter is applied when the rows are drawn.
    ASSERT_EQ(all.size(), 6u);
    // Six lines end on the lowest row, so index 3 is two rows above it: with 23 rows it is row 21,
    // and index 4 is row 22.
    EXPECT_EQ(all[3], row("debug: detail", 204, 204, 204, top - h * static_cast<float>(rowCount - 2)));
    EXPECT_EQ(all[4], row("trace: deeper", 204, 204, 204, top - h * static_cast<float>(rowCount - 1)));
    EXPECT_EQ(all[5].substr(0, all[5].find('|')), "fatal: gone");
    // Eleven characters are the length of "255,127,127", so the position behind it is left out of
    // the comparison. Fatal shares its colour with error.
    EXPECT_EQ(all[5].substr(all[5].find('|') + 1, 11), "255,127,127");
    ASSERT_TRUE(commands.run("verbose();"));
    EXPECT_FALSE(console.isVerbose());
    console.update();
    // Error, warning, info and fatal remain; debug and trace are filtered out again.
    EXPECT_EQ(rows().size(), 4u);

    // More lines than rows: the newest rowCount lines, from the band's top down.
    for (int i = 0; i < rowCount + 5; ++i)
        history.addText("line " + std::to_string(i));
    console.update();
    const std::vector<std::string> full = rows();
    ASSERT_EQ(full.size(), static_cast<size_t>(rowCount));
    EXPECT_EQ(full.front(), row("line 5", 255, 255, 255, top - h));
    EXPECT_EQ(full.back(), row("line " + std::to_string(rowCount + 4), 255, 255, 255, top - h * rowCount));
}

TEST_F(CommandInterfaceTest, RowsAndBackspaceKeepWholeCharacters)
{
    // "é" is two bytes, "€" three: a cut or a backspace inside one would leave a broken sequence.
    const std::string a255(255, 'a');
    struct Case {
        std::string text;
        std::string shown;
    };
    // The limit of 256 counts bytes. After 255 letters the two-byte character would end at byte
    // 257, so it is dropped whole; after 253 the three-byte one ends exactly at 256 and stays.
    // After 254 it would need 257, so the cut moves back to 254. A text under the limit comes back
    // unchanged.
    for (const Case& c : { Case { a255 + "\xC3\xA9", a255 }, Case { a255 + "a\xC3\xA9", a255 + "a" },
             Case { std::string(254, 'a') + "\xE2\x82\xAC" + "b", std::string(254, 'a') },
             Case { std::string(253, 'a') + "\xE2\x82\xAC" + "b", std::string(253, 'a') + "\xE2\x82\xAC" },
             Case { "short \xC3\xA9", "short \xC3\xA9" } })
        EXPECT_EQ(menuui::CommandInterface::cutAtCharacter(c.text, 256), c.shown) << c.text.size();

    console.show();
    history.addText(a255 + "\xC3\xA9" + " and more");
    console.update();
    ASSERT_FALSE(rows().empty());
    // Label 0 holds the oldest line on show, which is the single line here even though it is
    // placed on the lowest row.
    EXPECT_EQ(console.getLineLabels()[0]->getString(), a255);

    console.update();
    struct Typing {
        std::string typed;
        int backspaces;
        std::string left;
    };
    // One backspace removes a sequence of two, three or four bytes as a unit, and takes just the
    // last of two equal characters. The final case presses it three times on one letter: the extra
    // presses on an empty line do nothing.
    for (const Typing& t : { Typing { "\xC3\xA9", 1, "" }, Typing { "x\xE2\x82\xAC", 1, "x" },
             Typing { "ab\xF0\x9F\x98\x80", 1, "ab" }, Typing { "\xC3\xA9\xC3\xA9", 1, "\xC3\xA9" },
             Typing { "a", 3, "" } }) {
        console.insertText(t.typed);
        for (int i = 0; i < t.backspaces; ++i)
            console.deleteBackward();
        EXPECT_EQ(console.getInputLine(), t.left) << t.typed;
        EXPECT_EQ(console.getInputLabel()->getString(), "> " + t.left) << t.typed;
        // Typed text is added to the line, so what a case leaves behind must go before the next
        // one types.
        while (!console.getInputLine().empty())
            console.deleteBackward();
    }
    // The platform keyboard's arrows and control characters are not typed.
    console.insertText("a\xEF\x9C\x80"
                       "b\xEF\x9C\x83\n\r\x7F"
                       "c");
    // The literal above is split before "b" and "c" because both are hex digits and would
    // otherwise be read as part of the escape. The line feed in the text is dropped too and does
    // not run the line.
    EXPECT_EQ(console.getInputLine(), "abc");
}

TEST_F(CommandInterfaceTest, CompletionExtendsTheLineOrListsTheCandidates)
{
    console.show();
    // This ends the opening frame, in which the first text would be taken for the opening key's
    // and lost.
    console.update();
    struct Case {
        const char* typed;
        const char* completed;
        // True when complete() writes the candidates to the history, which happens when several
        // match and the line cannot grow any further.
        bool listed;
    };
    // "showW" grows to "showWindow", the part it shares with "showWindowClosingOthers"; a second
    // try from there cannot grow and lists both. "showC" reaches "showControl" because
    // "showCommandInterface" is left out, else it would stop at "showCo".
    for (const Case& c : {
             Case { "closeA", "closeAllWindows", false },
             // "closeAllWindows" and "closeCurrentWindow" agree up to "close".
             Case { "cl", "close", false },
             Case { "close", "close", true },
             // The console's own show and hide are never offered.
             Case { "showCom", "showCom", false },
             Case { "showC", "showControl", false },
             Case { "show", "show", true },
             Case { "showW", "showWindow", false },
             Case { "showWindow", "showWindow", true },
             Case { "nothingLikeThis", "nothingLikeThis", false },
             Case { "sy", "sysInfo", false },
         }) {
        while (!console.getInputLine().empty())
            console.deleteBackward();
        console.insertText(c.typed);
        const int before = history.getChangeCount();
        // Lines from this index on were added by the completion below, so older listings do not
        // enter the check.
        const size_t lines = history.getLineCount(false);
        console.complete();
        EXPECT_EQ(console.getInputLine(), c.completed) << c.typed;
        // Extending the line, or finding no match, must leave the history as it was.
        EXPECT_EQ(history.getChangeCount() != before, c.listed) << c.typed;
        if (c.listed) {
            // The candidates in columns of at most 80 characters.
            std::string listed;
            for (size_t i = lines; i < history.getLineCount(false); ++i) {
                const std::string text = history.getLine(i, false).text;
                EXPECT_LE(text.size(), 80u) << text;
                listed += text + "\n";
            }
            EXPECT_NE(listed.find(c.completed), std::string::npos) << listed;
            EXPECT_EQ(listed.find("CommandInterface"), std::string::npos) << listed;
        }
    }
    // A tab typed as text completes too.
    while (!console.getInputLine().empty())
        console.deleteBackward();
    console.insertText("closeA");
    console.insertText("\t");
    EXPECT_EQ(console.getInputLine(), "closeAllWindows");
}

TEST_F(CommandInterfaceTest, TheWheelScrollsOnlyTheShownConsoleOverItsBand)
{
    // A line height above 10 allows at most 38 rows in the band, so 100 lines leave plenty to
    // scroll through.
    for (int i = 0; i < 100; ++i)
        history.addText("line " + std::to_string(i));
    const engine::Vec2 overBand(640, 700);
    const engine::Vec2 belowBand(640, 100);
    // The return value tells whether the console used the turn. False leaves it to others.
    EXPECT_FALSE(console.handleMouseScroll(overBand, engine::Vec2(0, 1)));

    console.show();
    console.update();
    const int rowCount = console.getRowCount();
    EXPECT_FALSE(console.handleMouseScroll(belowBand, engine::Vec2(0, 1)));
    EXPECT_EQ(console.getFirstRowOffset(), 0);

    // Turned away from the player: one step, one row back; the rows follow at the next frame.
    EXPECT_TRUE(console.handleMouseScroll(overBand, engine::Vec2(0, 1)));
    // Offset 0 means the newest line is on the lowest row; negative values count the rows scrolled
    // back.
    EXPECT_EQ(console.getFirstRowOffset(), -1);
    console.update();
    EXPECT_EQ(console.getLineLabels()[static_cast<size_t>(rowCount - 1)]->getString(), "line 98");
    EXPECT_TRUE(console.handleMouseScroll(overBand, engine::Vec2(0, 3)));
    EXPECT_EQ(console.getFirstRowOffset(), -4);
    // Towards the player past the newest line: held at the newest.
    EXPECT_TRUE(console.handleMouseScroll(overBand, engine::Vec2(0, -10)));
    // The sum would be -4 + 10 = 6, which is cut to 0.
    EXPECT_EQ(console.getFirstRowOffset(), 0);
    // Far back: held at the oldest line kept.
    const int kept = static_cast<int>(history.getLineCount(false));
    EXPECT_TRUE(console.handleMouseScroll(overBand, engine::Vec2(0, 1000)));
    // With 23 rows and 100 lines the limit is -77: the lowest row then shows index 22 and the top
    // one index 0, so no row runs empty.
    EXPECT_EQ(console.getFirstRowOffset(), rowCount - kept);
    console.update();
    EXPECT_EQ(console.getLineLabels()[0]->getString(), history.getLine(0, false).text);

    // Sideways: to the right moves the text left, never past 0 nor 2000 points.
    EXPECT_EQ(console.getHorizontalOffset(), 0.0f);
    EXPECT_TRUE(console.handleMouseScroll(overBand, engine::Vec2(2, 0)));
    // One sideways step moves the text by one line height.
    EXPECT_EQ(console.getHorizontalOffset(), -2.0f * console.getLineHeight());
    console.update();
    // The text starts 6 points from the left edge, and the offset is added to that.
    EXPECT_EQ(console.getLineLabels()[0]->getPositionX(), 6.0f - 2.0f * console.getLineHeight());
    EXPECT_TRUE(console.handleMouseScroll(overBand, engine::Vec2(-5, 0)));
    // From -2 line heights, five steps back would give +3, which is held at 0 so that no gap opens
    // on the left.
    EXPECT_EQ(console.getHorizontalOffset(), 0.0f);
    EXPECT_TRUE(console.handleMouseScroll(overBand, engine::Vec2(10000, 0)));
    EXPECT_EQ(console.getHorizontalOffset(), -2000.0f);
    // "verbose" goes back to the first column.
    ASSERT_TRUE(commands.run("verbose();"));
    EXPECT_EQ(console.getHorizontalOffset(), 0.0f);

    console.hide();
    EXPECT_FALSE(console.handleMouseScroll(overBand, engine::Vec2(0, 1)));
}

TEST_F(CommandInterfaceTest, RowsAreRedrawnOnlyWhenTheHistoryChanged)
{
    history.addText("first");
    console.show();
    console.update();
    ASSERT_FALSE(console.getLineLabels().empty());
    // The reference stays valid over the updates below because the console reuses its labels.
    // Despite its name it stands for the first row on show, which becomes the older line once a
    // second one arrives.
    engine::Label& newest = *console.getLineLabels()[0];
    ASSERT_EQ(newest.getString(), "first");
    // A frame with the same change count leaves the rows alone.
    newest.setString("untouched");
    console.update();
    // The marker survives the update, which proves that the row was not written again.
    EXPECT_EQ(newest.getString(), "untouched");
    history.addText("second");
    console.update();
    // The new line changes the count, so the redraw writes over the marker as well.
    EXPECT_EQ(newest.getString(), "first");
    EXPECT_EQ(console.getLineLabels()[1]->getString(), "second");
}

TEST_F(CommandInterfaceTest, EnterRunsTheLineOnceAndUpRecallsEarlierLines)
{
    int runs = 0;
    commands.addCommand("countRun", [&runs] { ++runs; });
    console.show();
    console.update();
    // The key handler hands the console's keys to its key map alone.
    console.insertText("countRun();");
    keys.keyPressed(static_cast<int>(engine::KeyCode::KEY_ENTER));
    keys.keyReleased(static_cast<int>(engine::KeyCode::KEY_ENTER));
    // Pressing runs the line and releasing does not run it again.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(console.getInputLine(), "");
    // The line is echoed to the history behind the prompt. It is the last entry, as the counting
    // command logs nothing.
    EXPECT_EQ(history.getLine(history.getLineCount(false) - 1, false).text, "> countRun();");
    // Enter on an empty line runs nothing.
    console.runInputLine();
    EXPECT_EQ(runs, 1);

    console.insertText("sysInfo();");
    console.runInputLine();
    keys.keyPressed(static_cast<int>(engine::KeyCode::KEY_UP_ARROW));
    // Recall starts with the line run last. The empty line entered before is not in the list, as
    // the next step goes straight to "countRun();".
    EXPECT_EQ(console.getInputLine(), "sysInfo();");
    console.recallPreviousLine();
    EXPECT_EQ(console.getInputLine(), "countRun();");
    console.recallPreviousLine();
    // At the oldest line a further recall stays where it is.
    EXPECT_EQ(console.getInputLine(), "countRun();");
    console.runInputLine();
    EXPECT_EQ(runs, 2);

    // Escape and grave hide it; the key map is the key handler's no more.
    for (engine::KeyCode key : { engine::KeyCode::KEY_ESCAPE, engine::KeyCode::KEY_GRAVE }) {
        console.show();
        ASSERT_EQ(keys.getConsoleKeyMap(), &console.getKeyMap());
        keys.keyPressed(static_cast<int>(key));
        keys.keyReleased(static_cast<int>(key));
        EXPECT_FALSE(console.isShown()) << static_cast<int>(key);
        // The pointer must be gone as soon as the console hides, or the next key would still go to
        // its map.
        EXPECT_EQ(keys.getConsoleKeyMap(), nullptr);
    }
}

// The game started headless on the start menu; keys and text reach the console only through
// the platform input.
class CommandInterfaceOnStartMenu : public testsupport::StartupTest
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests can use game
        // and its parts without checking them again.
        ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
        application.getDirector().startAnimation();
        frame();
        game = delegate.getGame();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->commandInterface, nullptr);
        ASSERT_NE(t2d::utils::getLogHistory(), nullptr);
        ASSERT_TRUE(game->windowManager->isWindowOpen("start-menu"));
    }

    // The assertion leaves this helper alone: a failed frame marks the test as failed, but the
    // caller carries on.
    void frame() { ASSERT_TRUE(application.runFrame()); }
    engine::PlatformInput& input() { return application.getInput(); }
    void press(engine::KeyCode key)
    {
        input().handleKeyDown(key);
        input().handleKeyUp(key);
    }
    // A key as the window backend sends it with text input on: the key, then its text.
    void typeKey(engine::KeyCode key, const std::string& text)
    {
        // The text comes after the key press has been handled, so the text of a key that opens the
        // console meets a console that is already shown.
        input().handleKeyDown(key);
        input().handleTextInput(text);
        input().handleKeyUp(key);
    }
    void type(const std::string& text)
    {
        // Each byte becomes a text event of its own, so this suits ASCII; a longer UTF-8 sequence
        // would arrive in pieces.
        for (char c : text)
            input().handleTextInput(std::string(1, c));
    }
    std::string newestLines(size_t count) const
    {
        const t2d::utils::LogHistory& history = *t2d::utils::getLogHistory();
        std::string text;
        const size_t n = history.getLineCount(false);
        // The comparison guards the unsigned subtraction: with 2 lines and a count of 3 the loop
        // starts at 0 instead of wrapping round to a huge index.
        for (size_t i = n > count ? n - count : 0; i < n; ++i)
            text += history.getLine(i, false).text + "\n";
        return text;
    }
    menuui::CommandInterface& console() { return *game->commandInterface; }

    engine::Application application { engine::createHeadlessBackend() };
    app::AppDelegate delegate { options({ "--headless" }) };
    app::GameObjects* game = nullptr;
};

TEST_F(CommandInterfaceOnStartMenu, GraveOpensItATypedLineRunsAndEscapeClosesIt)
{
    typeKey(engine::KeyCode::KEY_GRAVE, "`");
    frame();
    ASSERT_TRUE(console().isShown());
    EXPECT_TRUE(game->consoleLayer->isVisible());
    EXPECT_EQ(console().getInputLine(), "");

    type(R"(set("game-speed","3");)");
    EXPECT_EQ(console().getInputLine(), R"(set("game-speed","3");)");
    // Enter brings a line feed as text as well. The key runs the line, and the text must not leave
    // anything in the emptied input.
    typeKey(engine::KeyCode::KEY_ENTER, "\n");
    frame();
    EXPECT_EQ(game->settings.getString("game-speed"), "3");
    // The setting has to be in the file by the end of this frame, not just in memory.
    const std::string saved = testsupport::readFile(home.path() / "tessel" / "config.json");
    EXPECT_NE(saved.find("\"game-speed\": \"3\""), std::string::npos) << saved;
    EXPECT_EQ(console().getInputLine(), "");

    // A line that does not parse is logged; the console stays open.
    type("set(\"game-speed\"");
    press(engine::KeyCode::KEY_ENTER);
    frame();
    EXPECT_TRUE(console().isShown());
    EXPECT_NE(newestLines(3).find("CommandInterface: can't run \"set(\"game-speed\"\""), std::string::npos)
        << newestLines(3);
    EXPECT_NE(newestLines(3).find("warning: CommandInterface"), std::string::npos) << newestLines(3);
    EXPECT_EQ(game->settings.getString("game-speed"), "3");
    // The console's rows show it.
    bool shown = false;
    // Visibility is tested too, so that text in a hidden label does not count as shown.
    for (const engine::RefPtr<engine::Label>& label : console().getLineLabels())
        shown = shown || (label->isVisible() && label->getString().find("can't run") != std::string::npos);
    EXPECT_TRUE(shown);

    press(engine::KeyCode::KEY_ESCAPE);
    frame();
    EXPECT_FALSE(console().isShown());
    EXPECT_FALSE(game->consoleLayer->isVisible());
    EXPECT_EQ(game->keyHandler->getConsoleKeyMap(), nullptr);
    // The same Escape must not go on to close the window below the console.
    EXPECT_TRUE(game->windowManager->isWindowOpen("start-menu"));

    // Ctrl with "y" opens it too, and types nothing.
    input().handleKeyDown(engine::KeyCode::KEY_LEFT_CTRL);
    // Ctrl stays down until after this key is released, so the press is seen as the combination.
    typeKey(engine::KeyCode::KEY_Y, "y");
    input().handleKeyUp(engine::KeyCode::KEY_LEFT_CTRL);
    frame();
    EXPECT_TRUE(console().isShown());
    EXPECT_EQ(console().getInputLine(), "");
    // The grave key closes what it opens, even when another combination opened it.
    typeKey(engine::KeyCode::KEY_GRAVE, "`");
    frame();
    EXPECT_FALSE(console().isShown());
}

TEST_F(CommandInterfaceOnStartMenu, WhileShownNoKeyReachesTheWindowOrGlobalMaps)
{
    scripting::CommandManager& commands = game->simulation->commandManager;
    int continued = 0;
    int cancelled = 0;
    int confirmed = 0;
    // The game's own command is removed first, so that running it afterwards does nothing but
    // count.
    commands.removeCommand("genericContinue");
    commands.addCommand("genericContinue", [&continued] { ++continued; });
    commands.removeCommand("genericCancel");
    commands.addCommand("genericCancel", [&cancelled] { ++cancelled; });
    commands.removeCommand("combatConfirm");
    commands.addCommand("combatConfirm", [&confirmed] { ++confirmed; });
    menuui::KeyHandler& keys = *game->keyHandler;
    // The map's key map on top, as while a game runs, with a pan key held.
    keys.setWindowKeyMap(game->inGameKeyMap.get());
    input().handleKeyDown(engine::KeyCode::KEY_W);
    // Id 1 is the held id of the "Pan Up" binding, whose default key is W.
    EXPECT_TRUE(keys.isConfigurableKeyDown(1));

    typeKey(engine::KeyCode::KEY_GRAVE, "`");
    frame();
    ASSERT_TRUE(console().isShown());
    // W is still down, but the console hides that from the map; otherwise the view would go on
    // panning while someone types.
    EXPECT_FALSE(keys.isConfigurableKeyDown(1));
    typeKey(engine::KeyCode::KEY_SPACE, " ");
    typeKey(engine::KeyCode::KEY_E, "e");
    frame();
    EXPECT_EQ(continued, 0);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(console().getInputLine(), " e");
    press(engine::KeyCode::KEY_ESCAPE);
    frame();
    EXPECT_FALSE(console().isShown());
    EXPECT_EQ(cancelled, 0);
    // W was not released in the meantime, so panning resumes as soon as the console is gone.
    EXPECT_TRUE(keys.isConfigurableKeyDown(1));

    // Hidden, the same keys reach the maps again.
    press(engine::KeyCode::KEY_E);
    EXPECT_EQ(confirmed, 1);
    input().handleKeyUp(engine::KeyCode::KEY_W);
    keys.setWindowKeyMap(nullptr);
    press(engine::KeyCode::KEY_SPACE);
    // With the in-game map taken away, Space gets through to the generic command.
    EXPECT_EQ(continued, 1);
}

TEST_F(CommandInterfaceOnStartMenu, TheWheelReachesTheWindowUnlessTheShownConsoleIsUnderThePointer)
{
    // Counts the wheel turns that went past the window manager (not used by console or window).
    int passed = 0;
    auto probe = engine::EventListenerMouse::create();
    probe->onMouseScroll = [&passed](engine::EventMouse*) { ++passed; };
    // The fixed priority places the probe behind the console and the window manager, so it sees
    // what they leave over.
    application.getDirector().getEventDispatcher().addEventListenerWithFixedPriority(probe, 100);
    for (int i = 0; i < 60; ++i)
        t2d::utils::getLogHistory()->addText("filler " + std::to_string(i));

    // Pointer positions count downwards from the top here, so y 100 lies in the console's upper
    // half and 700 below it. Direct calls to handleMouseScroll() count upwards instead.
    const engine::Vec2 upper(640, 100);
    const engine::Vec2 lower(640, 700);
    input().handleMouseMove(upper);
    input().handleMouseWheel(0, 1);
    EXPECT_EQ(passed, 1);

    typeKey(engine::KeyCode::KEY_GRAVE, "`");
    frame();
    ASSERT_TRUE(console().isShown());
    input().handleMouseWheel(0, 1);
    EXPECT_EQ(passed, 1);
    // The filler lines make this possible: with fewer lines than rows the offset would be held at
    // 0.
    EXPECT_EQ(console().getFirstRowOffset(), -1);
    input().handleMouseMove(lower);
    input().handleMouseWheel(0, 1);
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(console().getFirstRowOffset(), -1);

    // The probe writes to a local variable by reference, so it must go before the test returns.
    application.getDirector().getEventDispatcher().removeEventListener(probe.get());
}

} // namespace

namespace
{

TEST_F(CommandInterfaceOnStartMenu, ATypedStartGameLoadsCrossroadsWhileTheConsoleStaysOpen)
{
    typeKey(engine::KeyCode::KEY_GRAVE, "`");
    frame();
    ASSERT_TRUE(console().isShown());
    type(R"(startGame("data/scenarios/crossroads/state.json");)");
    press(engine::KeyCode::KEY_ENTER);
    // Loading takes many frames. The loop stops as soon as the game is loaded, and the limit of
    // 600 turns a load that hangs into a failure.
    for (int i = 0; i < 600 && !game->simulation->session.isGameLoaded(); ++i)
        frame();
    EXPECT_TRUE(game->simulation->session.isGameLoaded()) << newestLines(10);
    // The start message is looked for far back because the load may log many lines after it.
    EXPECT_NE(newestLines(60).find("Starting game: data/scenarios/crossroads/state.json"), std::string::npos)
        << newestLines(60);
    // The load ran under the open console, which still takes the keys.
    EXPECT_TRUE(console().isShown());
    EXPECT_EQ(game->keyHandler->getConsoleKeyMap(), &console().getKeyMap());
    press(engine::KeyCode::KEY_ESCAPE);
    frame();
    EXPECT_FALSE(console().isShown());
}

} // namespace
