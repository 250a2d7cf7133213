// The art of one model: what the ModelDraw component of every entity drawn
// with that model points to. Made and owned by ModelResourceManager; the
// action animations are loaded into it when they are first drawn.
#pragma once

#include <string>

namespace staticmodel
{
class ModelSpec;
}

namespace art
{

class ArtInfo;
class FrameAnimationManager;

class ModelResources
{
public:
    ModelResources(const staticmodel::ModelSpec& spec, FrameAnimationManager& animations, ArtInfo& artInfo);
    ModelResources(const ModelResources&) = delete;
    ModelResources& operator=(const ModelResources&) = delete;

    // The model specification's name: what a ModelDraw component writes as "s".
    const std::string& getName() const;
    const staticmodel::ModelSpec& getModelSpec() const { return spec_; }

private:
    const staticmodel::ModelSpec& spec_;
    [[maybe_unused]] FrameAnimationManager& animations_;
    [[maybe_unused]] ArtInfo& artInfo_;
};

} // namespace art
