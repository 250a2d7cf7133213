// The player of input scripts: runs a script's steps frame by frame through a driver, which
// hands the input to the game (the headless game's platform input, or SDL events in a window's
// queue), and answers the scripts' conditions and targets from what the HUD and the map show.
#pragma once

#include "engine/KeyCode.h"
#include "engine/Math.h"
#include "support/InputScript.h"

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
