// A game played through its input alone: a small script of waits, key presses, wheel notches,
// drags, clicks and checks, and a runner that feeds it to the game frame by frame through a
// driver (the headless game's platform input, or SDL events pushed into a window's queue).
//
// The script language, one step a line; "#" starts a comment, words are split at blanks and
// "double quotes" keep blanks in one word. Points are window pixels (x right, y down).
//
//   wait N                         run N frames
//   wait until CONDITION [within N]  run frames until the condition holds (at most N, 3600
//                                  by default); the test stops when it never does
//   key NAME                       press and release a key: Space, Enter, Escape, Backspace,
//                                  Left, Right, Up, Down, a-z, 0-9
//   key NAME until CONDITION [within N]  press it (every 10 frames) until the condition
//                                  holds, at most N times (10 by default)
//   hold NAME N                    hold a key down for N frames (the map pans while "d" is held)
//   wheel N [at X Y]               N wheel notches (> 0: turned away from the player) with the
//                                  pointer at the point (the window's centre by default)
//   drag X Y to X Y                press, move in four steps, release
//   click TARGET                   the pointer to the target, a press and a release
//   longpress TARGET               the same, held for 40 frames
//   check CONDITION                the test stops when the condition does not hold
//   if CONDITION / else / end      steps run only when the condition holds (or does not)
//
// Targets are what a player points at: "X Y" (a window pixel); "unit BLUEPRINT [N]" (the
// player's own unit of that blueprint standing on the map where no HUD control covers it, the
// Nth by ascending id, the first by default); "move nearest-enemy" (of the hexes marked for
// the selected unit's moves, the one nearest an enemy unit the player sees, or with none in
// sight, nearest a flag the enemy holds); "move nearest-flag" (the marked move hex nearest a
// flag the player does not hold); "target first" (the first hex on which the selected unit is
// offered a target); "control NAME" (the centre of a control of the HUD window "map-overlay").
//
// Conditions: own-turn (the player's side plays and nothing moves), computer-turn,
// computer-turn-over (only after "wait until": the player's side plays again in a later game
// turn than when the wait began), idle (no unit acting, no order waiting), turn N,
// window-open NAME, window-closed NAME, shown CONTROL (a HUD control and its parents visible),
// offered target, offered move, selected BLUEPRINT|none, status "TEXT" (the HUD's status line),
// setting NAME (a true setting); "not" before any of them turns it round.
#pragma once

#include "engine/KeyCode.h"
#include "engine/Math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app
{
struct GameObjects;
}
namespace engine
{
class Application;
}

namespace testsupport
{

struct InputCondition {
    enum class Kind {
        OwnTurn,
        ComputerTurn,
        ComputerTurnOver,
        Idle,
        Turn,
        WindowOpen,
        WindowClosed,
        Shown,
        OfferedTarget,
        OfferedMove,
        Selected,
        Status,
        Setting,
    };
    Kind kind = Kind::Idle;
    std::string argument;
    int number = 0;
    bool negated = false;
};

struct InputTarget {
    enum class Kind { Pixel, OwnUnit, MoveNearestEnemy, MoveNearestFlag, FirstTarget, Control };
    Kind kind = Kind::Pixel;
    engine::Vec2 pixel;
    std::string name;
    // Of the units that fit, the one counted (from 1).
    int ordinal = 1;
};

struct InputStep {
    enum class Op {
        Wait,
        WaitUntil,
        Key,
        KeyUntil,
        Hold,
        Wheel,
        Drag,
        Click,
        LongPress,
        Check,
        If,
        Else,
        End
    };
    Op op = Op::Wait;
    int line = 0;
    int count = 0;
    engine::KeyCode key = engine::KeyCode::KEY_NONE;
    std::string keyName;
    InputTarget from;
    InputTarget to;
    bool hasPoint = false;
    InputCondition condition;
    // If: the step after its Else (or its End); Else: its End.
    size_t jump = 0;
};

struct InputScript {
    std::vector<InputStep> steps;
    // "<line>: <what>" for the first line that does not parse; empty when all did.
    std::string error;
    int errorLine = 0;

    static InputScript parse(const std::string& text);
    static InputScript parseFile(const std::string& path);
    // The key of a name the scripts use; KEY_NONE for none.
    static engine::KeyCode keyNamed(const std::string& name);
};

// What the runner drives: one frame of the game, and input in window pixels.
class InputDriver
{
public:
    virtual ~InputDriver() = default;
    virtual void frame() = 0;
    virtual void mouseMove(engine::Vec2 windowPixel) = 0;
    virtual void mouseDown(engine::Vec2 windowPixel) = 0;
    virtual void mouseUp(engine::Vec2 windowPixel) = 0;
    virtual void wheel(int notches) = 0;
    virtual void keyDown(engine::KeyCode key) = 0;
    virtual void keyUp(engine::KeyCode key) = 0;
    virtual app::GameObjects& game() = 0;
    virtual engine::Application& application() = 0;
};

class InputScriptRunner
{
public:
    explicit InputScriptRunner(InputDriver& driver)
        : driver_(driver)
    {
    }

    // Runs the steps in order; false at the first that fails, with failure() saying where and why.
    bool run(const InputScript& script);
    const std::string& failure() const { return failure_; }
    // One line per step run: the line number and what it did or picked.
    const std::vector<std::string>& transcript() const { return transcript_; }
    // Called after every step that ran, with its line (a test may take pictures there).
    void setAfterStep(std::function<void(const InputStep&)> afterStep) { afterStep_ = std::move(afterStep); }

    // The window pixel (y down) of a design point (y up), rounded as a window reports it.
    engine::Vec2 windowPixel(engine::Vec2 design);
    // The window pixel at which a hex's centre shows; false when it is off the window or
    // under a HUD control that takes the tap.
    bool hexPixel(int32_t hex, engine::Vec2& pixel);
    bool coveredByHud(engine::Vec2 design);
    bool holds(const InputCondition& condition, int baselineTurn);
    // The window pixel a target names now; false (with the reason in picked) when there is none.
    bool pickTarget(const InputTarget& target, engine::Vec2& pixel, std::string& picked);
    int gameTurn();
    std::string statusText();

private:
    bool step(const InputStep& step, size_t& next);
    bool fail(const InputStep& step, const std::string& why);
    void frames(int count);

    InputDriver& driver_;
    std::string failure_;
    std::vector<std::string> transcript_;
    std::function<void(const InputStep&)> afterStep_;
};

} // namespace testsupport
