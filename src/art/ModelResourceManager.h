// The owner of every model's art: one ModelResources per model specification,
// made on first request and kept for the whole run, so that all entities drawn
// with a model share it and a ModelDraw component can hold it by pointer.
#pragma once

#include "art/ModelResources.h"

#include <map>
#include <memory>
#include <string>

namespace scripting
{
class EventManager;
}

namespace art
{

class ModelResourceManager
{
public:
    ModelResourceManager(
        FrameAnimationManager& animations, ArtInfo& artInfo, scripting::EventManager& events);
    ModelResourceManager(const ModelResourceManager&) = delete;
    ModelResourceManager& operator=(const ModelResourceManager&) = delete;
    ~ModelResourceManager();

    // The resources of the specification, the same pointer on every request.
    ModelResources* getModelResources(const staticmodel::ModelSpec& spec);

private:
    FrameAnimationManager& animations_;
    ArtInfo& artInfo_;
    // Freeing animations on ActionCompleted arrives with the drawing of models.
    [[maybe_unused]] scripting::EventManager& events_;
    // Keyed by the specification's name; no two specifications share a base texture.
    std::map<std::string, std::unique_ptr<ModelResources>> resources_;
};

} // namespace art
