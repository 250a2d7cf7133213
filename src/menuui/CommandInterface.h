// The developer console: the top half of the window lists the newest lines of the log
// history, coloured by level, above a command line the player types on the keyboard and runs
// with Enter. Tab completes command names. The grave key (or ctrl with "y") shows it through the
// global key map; while shown its own key map takes every key, so no window or global
// shortcut fires. The composition root builds one; the window manager updates it each frame
// and offers it the wheel before any window. It runs only what the player types, never
// commands from data.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/TextInput.h"
#include "engine/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace core
{
class Config;
}
namespace engine
{
class Director;
class DrawNode;
class FontCache;
class Label;
class Node;
} // namespace engine
namespace scripting
{
class CommandManager;
class ScriptMethodFactory;
} // namespace scripting
namespace t2d::utils
{
class KeyDescriptions;
class LogHistory;
} // namespace t2d::utils

namespace menuui
{

class KeyHandler;
class KeyMap;

class CommandInterface : public engine::TextInputDelegate
{
public:
    // Rows in a monospaced face, so columns written by completion line up.
    static constexpr const char* kFontFile = "fonts/DejaVuSansMono.ttf";
    // A longer history line shows only its first bytes (whole characters).
    static constexpr size_t kMaxRowBytes = 256;
    // How far the rows scroll to the left, in points.
    static constexpr float kMaxHorizontalScroll = 2000.0f;
    // Completion lists its candidates in columns this wide at most.
    static constexpr int kColumnsWidth = 80;

    static constexpr engine::Color4B kErrorColour { 255, 127, 127, 255 };
    static constexpr engine::Color4B kWarningColour { 255, 195, 63, 255 };
    static constexpr engine::Color4B kInfoColour { 255, 255, 255, 255 };
    static constexpr engine::Color4B kDebugColour { 204, 204, 204, 255 };

    // Every reference must outlive the console. Hides the layer and registers
    // "showCommandInterface", "hideCommandInterface" and "verbose".
    CommandInterface(engine::Node& layer, scripting::ScriptMethodFactory& factory,
        scripting::CommandManager& commands, KeyHandler& keyHandler, core::Config& settings,
        const t2d::utils::KeyDescriptions& keyDescriptions, t2d::utils::LogHistory& history,
        engine::Director& director, engine::FontCache& fonts);
    ~CommandInterface() override;
    CommandInterface(const CommandInterface&) = delete;
    CommandInterface& operator=(const CommandInterface&) = delete;

    // Lays the console over the top half of the visible area, attaches it to the text input
    // and gives the key handler the console key map. The text of the key that opened it,
    // arriving in the same frame, is not typed. Nothing when shown.
    void show();
    // Detaches, hides, empties the command line and clears the console key map; nothing when
    // hidden.
    void hide();
    // Shows every log level, or info and above again; back to the first column and the
    // newest rows.
    void toggleVerbose();

    // Once a frame: redraws the rows when the history changed, then forgets the skip of the
    // opening key's text.
    void update();
    // The wheel (design units, y up; one step of the wheel per unit of delta): used only while
    // shown and over the console's band. One step scrolls one row.
    bool handleMouseScroll(const engine::Vec2& pointer, const engine::Vec2& delta);

    // Enter: runs the command line once; a line that does not parse is logged and the console
    // stays open.
    void runInputLine();
    // Tab: the command name the line begins with, as far as the candidates agree; when they
    // agree no further, the candidates go to the history in columns.
    void complete();
    // Up: the line run before the one recalled last.
    void recallPreviousLine();

    // Text input: typed text is appended; tab completes; control characters and the arrow
    // keys' private-use characters are dropped.
    void insertText(const std::string& text) override;
    // Removes the last whole character.
    void deleteBackward() override;
    const std::string& getContentText() override { return inputLine_; }

    bool isShown() const { return shown_; }
    bool isVerbose() const { return allLevels_; }
    const std::string& getInputLine() const { return inputLine_; }
    int getRowCount() const { return rowCount_; }
    float getLineHeight() const { return lineHeight_; }
    float getBandTop() const { return bandTop_; }
    float getBandHeight() const { return bandHeight_; }
    int getFirstRowOffset() const { return firstRowOffset_; }
    float getHorizontalOffset() const { return horizontalOffset_; }
    // The labels made so far for the rows (hidden ones included) and the command line's.
    const std::vector<engine::RefPtr<engine::Label>>& getLineLabels() const { return lineLabels_; }
    engine::Label* getInputLabel() const { return inputLabel_.get(); }
    KeyMap& getKeyMap() const { return *keyMap_; }

    // The colour a history line of the level is drawn in.
    static engine::Color4B colourForLevel(int level);
    // The text cut to at most maxBytes without splitting a UTF-8 character.
    static std::string cutAtCharacter(const std::string& text, size_t maxBytes);

private:
    void layOut();
    void showInputLine();
    void drawRows();

    engine::Node& layer_;
    scripting::CommandManager& commands_;
    KeyHandler& keyHandler_;
    t2d::utils::LogHistory& history_;
    engine::Director& director_;
    engine::FontCache& fonts_;
    std::unique_ptr<KeyMap> keyMap_;

    bool shown_ = false;
    bool skipNextText_ = false;
    engine::RefPtr<engine::DrawNode> background_;
    engine::RefPtr<engine::Label> inputLabel_;
    std::string inputLine_;
    std::vector<engine::RefPtr<engine::Label>> lineLabels_;
    int lastDrawnChangeCount_ = -1;
    int rowCount_ = 0;
    float fontSize_ = 0.0f;
    float lineHeight_ = 0.0f;
    float bandTop_ = 0.0f;
    float bandHeight_ = 0.0f;
    float horizontalOffset_ = 0.0f;
    float verticalOffset_ = 0.0f;
    int firstRowOffset_ = 0;
    bool allLevels_ = false;
    // The lines run, oldest first, and how far up has stepped back through them.
    std::vector<std::string> previousLines_;
    size_t recalled_ = 0;
};

} // namespace menuui
