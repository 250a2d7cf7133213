// One side's losses meter in the HUD: how much of the side's force is lost and where its
// loss limit lies. The collection owns the meters and feeds them; straight bars and curved
// arcs draw the two values each in their own way.
#pragma once

#include "engine/Types.h"

namespace staticmodel
{
class SideSpec;
}

namespace gameui
{

class LossesMeter
{
public:
    LossesMeter() = default;
    LossesMeter(const LossesMeter&) = delete;
    LossesMeter& operator=(const LossesMeter&) = delete;

    virtual void setColour(const engine::Color3B& colour) = 0;
    // level: the lost fraction 0..1; limit: the side's loss limit as a fraction, negative for none.
    virtual void setLevels(float level, float limit) = 0;
    virtual void setSideSpec(const staticmodel::SideSpec& spec) = 0;
    virtual ~LossesMeter() = default;
};

} // namespace gameui
