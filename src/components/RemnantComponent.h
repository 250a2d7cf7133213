// The phase of a wreck left on the map, which the remnant system moves on at each
// turn start and removes the entity with, unless the remnant is permanent; and the
// clock its destruction and fade are drawn by.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"

#include <limits>

namespace components
{

class RemnantComponent : public TableComponent<RemnantComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Remnant;

    // equals: timer within 1.1920929e-7, permanent and side exactly (kFields).
    // c, s, sd: what is saved and compared.
    static const FieldTable<RemnantComponent> kFields;

    // Saved and compared, so only the rules change it: the destruction time from
    // the remnant's making to the next turn start, then the fade's start until the
    // turn start after, which removes it. Smoke counts the turns it still stays.
    float timer = 0.0f;
    // The remnant system leaves the timer alone.
    bool permanent = false;
    // The side whose unit left it, for the colours of its symbol; -1 for none. Not an
    // allegiance: no rule counts a remnant among a side's units, so whether a unit leaves
    // one (whether it is drawn with a symbol) changes no game.
    int32_t side = -1;

    // The animation's clock, which runs with the frames: it differs between the
    // devices of a network game and across a reload, so it is neither saved nor
    // compared. It starts over from the timer whenever the timer changes.
    float clock = 0.0f;
    float clockFrom = std::numeric_limits<float>::quiet_NaN();

    // What the drawing shows: the clock, or the timer until the clock runs from it.
    float shownTimer() const { return clockFrom == timer ? clock : timer; }
};

} // namespace components
