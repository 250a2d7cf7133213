// The art of one model: what the ModelDraw component of every entity drawn with that
// model points to. Made and owned by ModelResourceManager; the standing frames and the
// action animations are loaded when they are first drawn.
#pragma once

#include "art/ModelActionAnimation.h"

#include <array>
#include <memory>
#include <set>
#include <string>

namespace staticmodel
{
class ModelSpec;
}

namespace art
{

class ArtInfo;
class FrameAnimation;
class FrameAnimationManager;

class ModelResources
{
public:
    ModelResources(const staticmodel::ModelSpec& spec, FrameAnimationManager& animations, ArtInfo& artInfo,
        const engine::SteadyClock& clock);
    ModelResources(const ModelResources&) = delete;
    ModelResources& operator=(const ModelResources&) = delete;
    ~ModelResources();

    // The model specification's name: what a ModelDraw component writes as "s".
    const std::string& getName() const;
    const staticmodel::ModelSpec& getModelSpec() const { return spec_; }
    // "<base>_standing/": one frame per direction. Null when missing (warned once).
    FrameAnimation* getStandingFrames();
    // The standing frames as the art catalogue counts them (the model's turn steps);
    // the same with or without the art loaded.
    int getStandingFrameCount() const;
    // Null when the model has no such action.
    ModelActionAnimation* getActionAnimation(int action);
    // The standing frames' sheet when it is not loaded yet; actions load when drawn.
    void collectSpriteSheets(std::set<std::string>& sheets) const;
    void collectUsage(std::map<std::string, int64_t>& usage) const;
    void dropFreed(const std::set<std::string>& freed);

private:
    std::string standingFramesName() const;

    const staticmodel::ModelSpec& spec_;
    FrameAnimationManager& animations_;
    ArtInfo& artInfo_;
    const engine::SteadyClock& clock_;
    std::array<std::unique_ptr<ModelActionAnimation>, 8> actions_;
    FrameAnimation* standingFrames_ = nullptr;
    bool standingFramesWarned_ = false;
};

} // namespace art
