// How an entity is drawn as an animated model: the model's art, whether it
// shows on hexes its viewer cannot see, and what the draw system keeps between
// frames.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"
#include "t2d/utils/Geometry.h"

#include <bit>
#include <cstdint>

namespace art
{
class ModelResources;
}
namespace staticmodel
{
class ModelSpec;
}

namespace components
{

// The draw system's own record between frames.
struct ModelDrawState {
    // The distance walked, which picks the walking frame, and the time into a
    // constant idle animation, both floats kept as their bits.
    uint32_t first = 0;
    uint32_t second = 0;
    // Far off the map until first drawn.
    t2d::utils::Vec3 position { 3.4028235e38f, 0.0f, 0.0f };
    // Hidden: a formation shows only some of its figures.
    bool flag = false;

    float distanceMoved() const { return std::bit_cast<float>(first); }
    void setDistanceMoved(float distance) { first = std::bit_cast<uint32_t>(distance); }
    float idleTime() const { return std::bit_cast<float>(second); }
    void setIdleTime(float time) { second = std::bit_cast<uint32_t>(time); }
    bool hasDrawPosition() const { return position.x != 3.4028235e38f; }
};

class ModelDrawComponent : public TableComponent<ModelDrawComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::ModelDraw;

    // equals: model, visibleInFog, modelChanged and the draw state's flag (kFields).
    // s, vfow: what is saved; equality compares modelChanged and the draw
    // state's flag too.
    static const FieldTable<ModelDrawComponent> kFields;

    // The model's specification; null without a model.
    const staticmodel::ModelSpec* getModelSpec() const;

    // Not owned; null when the entity has no model.
    const art::ModelResources* model = nullptr;
    // The draw system rebuilds the entity's sprite while it is set.
    bool modelChanged = true;
    ModelDrawState drawState;
    bool visibleInFog = false;
};

} // namespace components
