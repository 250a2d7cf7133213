/*
 * Runs a text console drawn into one layer: commands open and close it, show() claims the text
 * input and the console key map, and hide() gives both back. Typed text arrives through
 * insertText() and deleteBackward(), keys through keyMap_, and both change inputLine_, which
 * showInputLine() copies to its label. The rows are redrawn only when the history's change count
 * differs from lastDrawnChangeCount_, so code that changes what they show sets that field to -1.
 * layOut() must come before any drawing, as it sets the font size, line height and row count.
 */
#include "menuui/CommandInterface.h"

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/KeyCode.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "scripting/CommandManager.h"
#include "t2d/utils/LogHistory.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace menuui
{

namespace
{

// The band's text size follows the window's height within these bounds.
constexpr float kMinConsoleFontSize = 10.0f;
constexpr float kMaxConsoleFontSize = 24.0f;
// A window 1080 high gives 1080 / 50 = 21.6, rounded to 22; one 400 high gives 8, raised to the
// minimum of 10.
constexpr float kConsoleFontSizeDivisor = 50.0f;
constexpr float kConsoleLeftMargin = 6.0f;
const engine::Color4F kConsoleBackground(0.0f, 0.0f, 0.0f, 0.8f);

// The wheel arrives in steps; the scroll takes a quarter of its delta in points, so a step
// counts four line heights and moves one row.
constexpr float kConsolePointsPerStepInLines = 4.0f;

bool isConsoleContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The platform keyboard's arrow keys arrive as U+F700 to U+F703 (EF 9C 80 to EF 9C 83).
bool isConsoleArrowCharacter(const std::string& text, size_t at)
{
    // The casts matter where char is signed: the byte 0xEF would then be negative and match
    // nothing.
    return at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xEF
        && static_cast<unsigned char>(text[at + 1]) == 0x9C && static_cast<unsigned char>(text[at + 2]) >= 0x80
        && static_cast<unsigned char>(text[at + 2]) <= 0x83;
}

} // namespace

CommandInterface::CommandInterface(engine::Node& layer, scripting::ScriptMethodFactory& factory,
    scripting::CommandManager& commands, KeyHandler& keyHandler, core::Config& settings,
    const t2d::utils::KeyDescriptions& keyDescriptions, t2d::utils::LogHistory& history,
    engine::Director& director, engine::FontCache& fonts)
    : layer_(layer)
    , commands_(commands)
    , keyHandler_(keyHandler)
    , history_(history)
    , director_(director)
    , fonts_(fonts)
    , keyMap_(std::make_unique<KeyMap>(factory, commands, std::string(), std::string(), settings, nullptr,
          keyDescriptions))
{
    layer_.setVisible(false);
    commands_.addCommand(
        "showCommandInterface", [this] { show(); }, {}, this);
    commands_.addCommand(
        "hideCommandInterface", [this] { hide(); }, {}, this);
    commands_.addCommand(
        "verbose", [this] { toggleVerbose(); }, {}, this);

    for (engine::KeyCode enter : { engine::KeyCode::KEY_ENTER, engine::KeyCode::KEY_KP_ENTER })
        keyMap_->addFunction(static_cast<int>(enter), [this] { runInputLine(); });
    keyMap_->addFunction(static_cast<int>(engine::KeyCode::KEY_TAB), [this] { complete(); });
    keyMap_->addFunction(static_cast<int>(engine::KeyCode::KEY_UP_ARROW), [this] { recallPreviousLine(); });
    keyMap_->addFunction(static_cast<int>(engine::KeyCode::KEY_ESCAPE), [this] { hide(); });
    keyMap_->addFunction(static_cast<int>(engine::KeyCode::KEY_GRAVE), [this] { hide(); });
    keyMap_->setTextHandler([this](const std::string& text) { insertText(text); });
}

CommandInterface::~CommandInterface()
{
    // The registered commands capture this, so they must go before the object does.
    commands_.removeCommands(this);
    // Another delegate or key map may have taken the place since; only the console's own is
    // withdrawn.
    if (director_.getTextInput().getAttachedDelegate() == this)
        director_.getTextInput().detachWithIME(this);
    if (keyHandler_.getConsoleKeyMap() == keyMap_.get())
        keyHandler_.setConsoleKeyMap(nullptr);
}

void CommandInterface::show()
{
    if (shown_)
        return;
    // Measured at each opening, so a window resized since the last one gets a fitting band.
    // Without the font there is no label, and the console stays closed with nothing attached.
    layOut();
    if (!inputLabel_)
        return;
    layer_.setVisible(true);
    director_.getTextInput().attachWithIME(this);
    keyHandler_.setConsoleKeyMap(keyMap_.get());
    // The key that opened the console may still type its character in this frame.
    skipNextText_ = true;
    // Set before drawRows(), which does nothing while the console is hidden; the -1 makes it draw
    // even if the history has not changed since the last time.
    shown_ = true;
    lastDrawnChangeCount_ = -1;
    showInputLine();
    drawRows();
}

void CommandInterface::hide()
{
    if (!shown_)
        return;
    director_.getTextInput().detachWithIME(this);
    layer_.setVisible(false);
    inputLine_.clear();
    showInputLine();
    // Escape reaches hide() from within this very map; keyMap_ still owns it, so the call in
    // progress can finish.
    keyHandler_.setConsoleKeyMap(nullptr);
    shown_ = false;
}

void CommandInterface::toggleVerbose()
{
    allLevels_ = !allLevels_;
    horizontalOffset_ = 0.0f;
    verticalOffset_ = 0.0f;
    lastDrawnChangeCount_ = -1;
}

void CommandInterface::layOut()
{
    const engine::Size size = director_.getVisibleSize();
    const engine::Vec2 origin = director_.getVisibleOrigin();
    const float fontSize = std::clamp(
        std::round(size.height / kConsoleFontSizeDivisor), kMinConsoleFontSize, kMaxConsoleFontSize);
    // Labels keep the size they were made with, so a new size discards them all; drawRows() makes
    // the rows again as it needs them.
    if (!inputLabel_ || fontSize != fontSize_) {
        for (const engine::RefPtr<engine::Label>& label : lineLabels_)
            label->removeFromParentAndCleanup(true);
        lineLabels_.clear();
        if (inputLabel_)
            inputLabel_->removeFromParentAndCleanup(true);
        inputLabel_ = engine::Label::createWithTTF(fonts_, "> ", kFontFile, fontSize);
        if (!inputLabel_) {
            logger_log(3, "CommandInterface: can't show the console without the font %s", kFontFile);
            return;
        }
        inputLabel_->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        layer_.addChild(inputLabel_.get(), 1);
        fontSize_ = fontSize;
    }
    lineHeight_ = static_cast<float>(inputLabel_->getLineHeight());
    // Keeps the divisions by the line height, here and in the scroll, away from zero.
    if (lineHeight_ <= 0.0f)
        lineHeight_ = fontSize_;
    bandTop_ = origin.y + size.height;
    // With a window 1080 high and a line height of 26, the band is 540 and the rows get 540 - 39 =
    // 501, so 19 fit.
    bandHeight_ = std::round(size.height / 2.0f);
    const float bandBottom = bandTop_ - bandHeight_;
    // The command line takes the band's lowest line and a little room above it.
    rowCount_ = std::max(0, static_cast<int>(std::floor((bandHeight_ - 1.5f * lineHeight_) / lineHeight_)));

    if (!background_) {
        background_ = engine::DrawNode::create();
        layer_.addChild(background_.get(), -1);
    }
    // The background is translucent, so without clearing, each opening would draw another
    // rectangle over the last and darken it.
    background_->clear();
    background_->drawSolidRect(
        engine::Vec2(origin.x, bandBottom), engine::Vec2(origin.x + size.width, bandTop_), kConsoleBackground);
    inputLabel_->setPosition(
        origin.x + kConsoleLeftMargin, std::round(bandBottom + 0.25f * lineHeight_));
}

void CommandInterface::showInputLine()
{
    if (inputLabel_)
        inputLabel_->setString("> " + inputLine_);
}

void CommandInterface::update()
{
    drawRows();
    // If no text came with the opening key, the flag must not swallow what is typed in a later
    // frame.
    skipNextText_ = false;
}

void CommandInterface::drawRows()
{
    if (!shown_ || !inputLabel_)
        return;
    const int changeCount = history_.getChangeCount();
    if (changeCount == lastDrawnChangeCount_)
        return;
    lastDrawnChangeCount_ = changeCount;
    const int n = static_cast<int>(history_.getLineCount(allLevels_));
    const int shownRows = std::min(rowCount_, n);
    while (static_cast<int>(lineLabels_.size()) < shownRows) {
        engine::RefPtr<engine::Label> label = engine::Label::createWithTTF(fonts_, "", kFontFile, fontSize_);
        if (!label)
            return;
        label->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        layer_.addChild(label.get());
        lineLabels_.push_back(label);
    }
    // With 20 rows, 50 lines skip the oldest 30 and none are missing; 5 lines leave 15 rows
    // missing, which pushes the text down to sit just above the command line.
    const int skipped = std::max(0, n - rowCount_);
    const int missing = std::max(0, rowCount_ - n);
    const float x = director_.getVisibleOrigin().x + kConsoleLeftMargin + std::round(horizontalOffset_);
    for (int i = 0; i < shownRows; ++i) {
        const int index = i + skipped + firstRowOffset_;
        const t2d::utils::LogHistory::Line line = index >= 0 && index < n
            ? history_.getLine(static_cast<size_t>(index), allLevels_)
            : t2d::utils::LogHistory::Line {};
        engine::Label& label = *lineLabels_[static_cast<size_t>(i)];
        label.setString(cutAtCharacter(line.text, kMaxRowBytes));
        label.setTextColor(colourForLevel(line.level));
        label.setPosition(x, bandTop_ - lineHeight_ * static_cast<float>(i + 1 + missing));
        label.setVisible(true);
    }
    for (size_t i = static_cast<size_t>(shownRows); i < lineLabels_.size(); ++i)
        lineLabels_[i]->setVisible(false);
}

bool CommandInterface::handleMouseScroll(const engine::Vec2& pointer, const engine::Vec2& delta)
{
    if (!shown_ || !(pointer.y > bandTop_ - bandHeight_))
        return false;
    // Turned away from the player the wheel shows older lines; turned right, text further right.
    const float step = kConsolePointsPerStepInLines * lineHeight_;
    const float deltaX = -delta.x * step;
    // With a line height of 20, a delta.y of 1 gives a deltaY of -80 and moves verticalOffset_ by
    // -20, which rounds to one row older.
    const float deltaY = -delta.y * step;
    const float oldHorizontal = horizontalOffset_;
    horizontalOffset_ += deltaX / 4.0f;
    verticalOffset_ += deltaY / 4.0f;
    // From the first column, a mostly vertical turn must not let the text drift sideways; once
    // scrolled sideways, both directions count.
    if (oldHorizontal == 0.0f && std::fabs(deltaY) > std::fabs(deltaX))
        horizontalOffset_ = 0.0f;
    horizontalOffset_ = std::clamp(horizontalOffset_, -kMaxHorizontalScroll, 0.0f);

    const int n = static_cast<int>(history_.getLineCount(allLevels_));
    int rowOffset = firstRowOffset_;
    if (n > rowCount_ && lineHeight_ > 0.0f) {
        // Fractions stay in verticalOffset_, so small turns add up to a row. Past either end the
        // offset is set to the end itself, or the way back would first have to undo the excess.
        rowOffset = static_cast<int>(std::lround(verticalOffset_ / lineHeight_));
        if (rowOffset > 0) {
            rowOffset = 0;
            verticalOffset_ = 0.0f;
        } else if (rowOffset < rowCount_ - n) {
            rowOffset = rowCount_ - n;
            verticalOffset_ = lineHeight_ * static_cast<float>(rowCount_ - n);
        }
    }
    if (rowOffset != firstRowOffset_ || std::fabs(horizontalOffset_ - oldHorizontal) > 0.5f) {
        firstRowOffset_ = rowOffset;
        lastDrawnChangeCount_ = -1;
    }
    return true;
}

void CommandInterface::runInputLine()
{
    if (inputLine_.empty())
        return;
    // Taken first: the command may hide the console, which empties the line.
    const std::string line = inputLine_;
    inputLine_.clear();
    showInputLine();
    history_.addText("> " + line);
    previousLines_.push_back(line);
    // One past the newest, so the next Up brings back the line just run, even if it fails.
    recalled_ = previousLines_.size();
    std::string error;
    if (!commands_.run(line, &error))
        logger_log(3, "CommandInterface: can't run \"%s\": %s", line.c_str(), error.c_str());
}

void CommandInterface::complete()
{
    if (!shown_)
        return;
    std::vector<std::string> candidates = commands_.getCommandNamesStartingWith(inputLine_);
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                         [](const std::string& name) {
                             return name == "showCommandInterface" || name == "hideCommandInterface";
                         }),
        candidates.end());
    if (candidates.empty())
        return;
    if (candidates.size() == 1) {
        inputLine_ = candidates.front();
        showInputLine();
        return;
    }
    std::sort(candidates.begin(), candidates.end());
    const std::string& first = candidates.front();
    // Where the first candidate stops agreeing with some other (a shorter one ends there).
    size_t agreed = first.size();
    for (size_t i = 1; i < candidates.size(); ++i) {
        const std::string& other = candidates[i];
        // Every candidate begins with the line, so comparing starts after it. From "zo", zoomIn
        // and zoomOut agree on 4 characters and the line becomes "zoom"; the next Tab gets no
        // further and lists both.
        size_t at = inputLine_.size();
        while (at < first.size() && at < other.size() && first[at] == other[at])
            ++at;
        agreed = std::min(agreed, at);
    }
    if (agreed > inputLine_.size()) {
        inputLine_ = first.substr(0, agreed);
        showInputLine();
    } else {
        history_.addText(t2d::utils::formatColumns(candidates, kColumnsWidth));
    }
}

void CommandInterface::recallPreviousLine()
{
    if (previousLines_.empty())
        return;
    // After running a and then b, Up gives b, then a, and then stays at a, the oldest.
    if (recalled_ > 0)
        --recalled_;
    inputLine_ = previousLines_[recalled_];
    showInputLine();
}

void CommandInterface::insertText(const std::string& text)
{
    if (skipNextText_) {
        skipNextText_ = false;
        return;
    }
    if (text == "\t") {
        complete();
        return;
    }
    std::string kept;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isConsoleArrowCharacter(text, i)) {
            i += 2;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        // Enter and Tab arrive as keys; other control characters have no place in a line.
        if (byte < 0x20 || byte == 0x7F)
            continue;
        // Bytes from 0x80 up pass the control test, so UTF-8 text beyond ASCII stays whole.
        kept += text[i];
    }
    if (kept.empty())
        return;
    inputLine_ += kept;
    showInputLine();
}

void CommandInterface::deleteBackward()
{
    if (inputLine_.empty())
        return;
    // A whole character: its continuation bytes and its lead byte, so no broken sequence
    // is left for the label to draw.
    size_t start = inputLine_.size() - 1;
    // For a two-byte character, lead steps back from the second byte to the first, and both are
    // erased. A UTF-8 character has at most four bytes, which bounds the walk; with no lead byte
    // found, only the last byte goes.
    size_t lead = start;
    while (lead > 0 && inputLine_.size() - lead < 4 && isConsoleContinuationByte(inputLine_[lead]))
        --lead;
    if (lead < start && static_cast<unsigned char>(inputLine_[lead]) >= 0xC0)
        start = lead;
    inputLine_.erase(start);
    showInputLine();
}

engine::Color4B CommandInterface::colourForLevel(int level)
{
    if (level >= 4)
        return kErrorColour;
    if (level == 3)
        return kWarningColour;
    if (level == 2)
        return kInfoColour;
    return kDebugColour;
}

std::string CommandInterface::cutAtCharacter(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // With maxBytes 256 and a two-byte character at 255 and 256, the cut falls back to 255 and the
    // result is one byte short of the limit.
    size_t cut = maxBytes;
    // The byte at the cut starts the first character left out; continuation bytes there
    // belong to a character the cut would split.
    while (cut > 0 && isConsoleContinuationByte(text[cut]))
        --cut;
    return text.substr(0, cut);
}

} // namespace menuui
