#include "art/ModelResources.h"

#include "staticmodel/ModelSpec.h"

namespace art
{

ModelResources::ModelResources(
    const staticmodel::ModelSpec& spec, FrameAnimationManager& animations, ArtInfo& artInfo)
    : spec_(spec)
    , animations_(animations)
    , artInfo_(artInfo)
{
}

const std::string& ModelResources::getName() const
{
    return spec_.getName();
}

} // namespace art
