// A game played through its input alone: a small script of waits, key presses, wheel notches,
// drags, clicks and checks, parsed here; InputScriptRunner feeds it to the game frame by frame.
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
// offered a target); "control NAME" (the centre of a control of the HUD window "map-overlay");
// "button WINDOW NAME" (the centre of a control of any open window).
//
// Conditions: own-turn (the player's side plays and nothing moves), own-unit-in-view (a unit of
// the player's shows on the window, clear of the HUD), computer-turn,
// computer-turn-over (only after "wait until": the player's side plays again in a later game
// turn than when the wait began), idle (no unit acting, no order waiting), turn N,
// window-open NAME, window-closed NAME, top NAME (the newest open window), shown CONTROL (a HUD control and
// its parents visible), offered target, offered move, selected BLUEPRINT|none, status "TEXT" (the HUD's
// status line), setting NAME (a true setting); "not" before any of them turns it round.
#pragma once

#include "engine/KeyCode.h"
#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{

struct InputCondition {
    enum class Kind {
        OwnTurn,
        OwnUnitInView,
        ComputerTurn,
        ComputerTurnOver,
        Idle,
        Turn,
        WindowOpen,
        WindowClosed,
        Top,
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
    enum class Kind {
        Pixel,
        OwnUnit,
        MoveNearestEnemy,
        MoveNearestFlag,
        FirstTarget,
        Control,
        WindowControl
    };
    Kind kind = Kind::Pixel;
    engine::Vec2 pixel;
    std::string name;
    // WindowControl: the open window the control lies in.
    std::string window;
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

} // namespace testsupport
