// How an entity is drawn as an animated model: the model's art, whether it
// shows on hexes its viewer cannot see, and what the draw system keeps between
// frames.
#pragma once

#include "components/Component.h"
#include "components/FieldTable.h"
#include "engine/Math.h"

#include <cstdint>

namespace art
{
class ModelResources;
}

namespace components
{

// The draw system's own record between frames.
struct ModelDrawState {
    uint32_t first = 0;
    uint32_t second = 0;
    // Far off the map until first drawn.
    engine::Vec3 position { 3.4028235e38f, 0.0f, 0.0f };
    bool flag = false;
};

class ModelDrawComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::ModelDraw;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // model, visibleInFog, modelChanged and the draw state's flag (kFields).
    bool equals(const Component& other) const override;

    // s, vfow: what is saved; equality compares modelChanged and the draw
    // state's flag too.
    static const FieldTable<ModelDrawComponent> kFields;

    // Not owned; null when the entity has no model.
    const art::ModelResources* model = nullptr;
    // The draw system rebuilds the entity's sprite while it is set.
    bool modelChanged = true;
    ModelDrawState drawState;
    bool visibleInFog = false;
};

} // namespace components
