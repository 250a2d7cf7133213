#include "art/ModelResourceManager.h"

#include "staticmodel/ModelSpec.h"

namespace art
{

ModelResourceManager::ModelResourceManager(
    FrameAnimationManager& animations, ArtInfo& artInfo, scripting::EventManager& events)
    : animations_(animations)
    , artInfo_(artInfo)
    , events_(events)
{
}

ModelResourceManager::~ModelResourceManager() = default;

ModelResources* ModelResourceManager::getModelResources(const staticmodel::ModelSpec& spec)
{
    std::unique_ptr<ModelResources>& slot = resources_[spec.getName()];
    if (!slot)
        slot = std::make_unique<ModelResources>(spec, animations_, artInfo_);
    return slot.get();
}

} // namespace art
