// What scenario commands ask of the in-game interface; the interface implements it, so
// the scripts reach the screen without knowing it (and run headless without one).
#pragma once

namespace scripting
{

class InGameUIHooks
{
public:
    // Draws the player's eye to the end-turn button.
    virtual void promptEndTurn() = 0;

protected:
    ~InGameUIHooks() = default;
};

} // namespace scripting
