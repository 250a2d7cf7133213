// How long the model animations of a unit last and when their shot or blow lands,
// read from the models' art catalogue entries only (frame counts and rates, the
// model specification's attack frames), never from loaded sheets or a window. The
// simulation hands it to the rules, so a headless game or replay waits for shots and
// blows exactly as a windowed one; the model drawing system answers through it too.
#pragma once

#include "logic/AnimationTimings.h"

#include <cstdint>

namespace state
{
class EntityManager;
}

namespace art
{

class ModelAnimationTimings final : public logic::AnimationTimings
{
public:
    explicit ModelAnimationTimings(const state::EntityManager& entities);
    ModelAnimationTimings(const ModelAnimationTimings&) = delete;
    ModelAnimationTimings& operator=(const ModelAnimationTimings&) = delete;
    ~ModelAnimationTimings() = default;

    // The longest duration of the action over the models of the entity and of every
    // entity its ChildLinks name; 0 when none has it.
    float getAnimationDuration(uint32_t entity, int32_t action) const;
    // For the attack actions. Shooting: the entity's own model, else the longest of its
    // attached children's, the event time being its firing frame. Melee: the models of
    // the entity and of every linked child, the event time being when the last of their
    // blows lands. Other actions: as shooting, with an event time of 0.
    float getAnimationDuration(uint32_t entity, int32_t action, float& eventTime) const override;
    // The catalogue's count, so the same whether or not the frames were loaded.
    int getStandingFrameCount(uint32_t entity) const override;

private:
    const state::EntityManager& entities_;
};

} // namespace art
