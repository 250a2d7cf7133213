// The owner of every model's art: one ModelResources per base texture, made on first
// request and kept for the whole run, so that all entities drawn with a model share it
// and a ModelDraw component can hold it by pointer. Keeps the texture memory of loaded
// action animations within a budget by freeing the ones used least recently.
#pragma once

#include "art/ModelResources.h"
#include "engine/Clock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace scripting
{
class EventManager;
}
namespace staticmodel
{
class ModelSpecManager;
}

namespace art
{

class ModelResourceManager
{
public:
    // Texture memory kept by freeResources: tight before loads and under memory
    // pressure, loose after every eighth completed action.
    static constexpr int64_t kTightBudget = 16 * 1024 * 1024;
    static constexpr int64_t kLooseBudget = 256 * 1024 * 1024;

    // clock: the milliseconds of last use (the steady clock when null).
    ModelResourceManager(FrameAnimationManager& animations, ArtInfo& artInfo, scripting::EventManager& events,
        const engine::SteadyClock* clock = nullptr);
    ModelResourceManager(const ModelResourceManager&) = delete;
    ModelResourceManager& operator=(const ModelResourceManager&) = delete;
    ~ModelResourceManager();

    // The resources of the specification's base texture, the same pointer on every request.
    ModelResources* getModelResources(const staticmodel::ModelSpec& spec);
    // The look numbered pick of the model's family: the model's name with its
    // trailing digits replaced by pick; null when the mod has no such model.
    const ModelResources* getVariant(
        const ModelResources& model, uint32_t pick, staticmodel::ModelSpecManager& specs);
    // Frees the action animations used least recently beyond the budget; standing
    // frames are kept.
    void freeResources(bool tight);
    // Every eighth ActionCompleted runs the loose budget.
    void onActionCompleted();

private:
    FrameAnimationManager& animations_;
    ArtInfo& artInfo_;
    scripting::EventManager& events_;
    engine::SystemSteadyClock systemClock_;
    const engine::SteadyClock& clock_;
    std::unordered_map<std::string, std::unique_ptr<ModelResources>> resources_;
    int actionsCompleted_ = 0;
};

} // namespace art
