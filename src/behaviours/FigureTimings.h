// How long the animations of a unit's figures last and when their shot or blow lands,
// read from the figures of the units' blueprints only, never from the art, loaded sheets
// or a window. The simulation hands it to the rules, so a headless game or replay waits
// for shots and blows exactly as a windowed one, and new art changes no game; the model
// drawing system answers through it too, so what is drawn and what is waited for agree.
#pragma once

#include "logic/AnimationTimings.h"

#include <cstdint>

namespace state
{
class EntityManager;
}

namespace behaviours
{

class FigureTimings final : public logic::AnimationTimings
{
public:
    explicit FigureTimings(const state::EntityManager& entities);
    FigureTimings(const FigureTimings&) = delete;
    FigureTimings& operator=(const FigureTimings&) = delete;
    ~FigureTimings() = default;

    // The longest duration of the action over the figures of the entity and of every
    // entity its ChildLinks name; 0 when none has it.
    float getAnimationDuration(uint32_t entity, int32_t action) const;
    // For the attack actions. Shooting: the entity's own figure, else the longest of its
    // attached children's, the event time being its firing frame. Melee: the figures of
    // the entity and of every linked child, the event time being when the last of their
    // blows lands. Other actions: as shooting, with an event time of 0.
    float getAnimationDuration(uint32_t entity, int32_t action, float& eventTime) const override;
    // The figure's facings, so the same whether or not any art was loaded.
    int getStandingFrameCount(uint32_t entity) const override;

private:
    const state::EntityManager& entities_;
};

} // namespace behaviours
