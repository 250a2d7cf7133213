/*
 * Gives access to one model's standing frames and action animations, each looked up on first
 * request and then kept. Their names are built from the specification's base texture. Use times
 * and freeing pass through to the created actions only, so the standing frames stay outside the
 * memory budget.
 */
#include "art/ModelResources.h"

#include "art/catalogue/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "staticmodel/ModelSpec.h"
#include "t2d/utils/logger.h"

namespace art
{

// The header sizes actions_ with a literal 8 and an action is its index, so both must change
// together.
static_assert(staticmodel::kModelActionCount == 8);

ModelResources::ModelResources(const staticmodel::ModelSpec& spec, FrameAnimationManager& animations,
    ArtInfo& artInfo, const engine::SteadyClock& clock)
    : spec_(spec)
    , animations_(animations)
    , artInfo_(artInfo)
    , clock_(clock)
{
}

ModelResources::~ModelResources() = default;

const std::string& ModelResources::getName() const
{
    return spec_.getName();
}

std::string ModelResources::standingFramesName() const
{
    return spec_.getBaseTextureName() + "_standing/";
}

FrameAnimation* ModelResources::getStandingFrames()
{
    if (standingFrames_)
        return standingFrames_;
    const std::string name = standingFramesName();
    standingFrames_ = animations_.getAnimation(name);
    // A failed lookup is repeated on the next call, but the flag limits the log to one line.
    if (!standingFrames_ && !standingFramesWarned_) {
        standingFramesWarned_ = true;
        logger_log(3, "Missing standing frames for model spec %s (looked for '%s')", spec_.getName().c_str(),
            name.c_str());
    }
    return standingFrames_;
}

int ModelResources::getStandingFrameCount() const
{
    return artInfo_.getFrameCount(standingFramesName());
}

ModelActionAnimation* ModelResources::getActionAnimation(int action)
{
    const std::string& actionName = spec_.getActionName(action);
    if (actionName.empty())
        return nullptr;
    // Creating the entry only reads the catalogue. It is returned even if no facing was found,
    // with a count and duration of 0.
    std::unique_ptr<ModelActionAnimation>& slot = actions_[static_cast<size_t>(action)];
    if (!slot)
        slot = std::make_unique<ModelActionAnimation>(
            spec_.getBaseTextureName(), actionName, animations_, artInfo_, clock_);
    return slot.get();
}

void ModelResources::collectSpriteSheets(std::set<std::string>& sheets) const
{
    animations_.collectMissing(sheets, standingFramesName());
}

void ModelResources::collectUsage(std::map<std::string, int64_t>& usage) const
{
    for (const auto& action : actions_)
        if (action)
            action->collectUsage(usage);
}

void ModelResources::dropFreed(const std::set<std::string>& freed)
{
    for (const auto& action : actions_)
        if (action)
            action->dropFreed(freed);
}

} // namespace art
