/*
 * Answers from the cache first and otherwise loads a listed name, storing the result even when it
 * is null. The null entries keep a failed name from being loaded again on the next request.
 */
#include "art/FrameAnimationManager.h"

#include "art/catalogue/ArtInfo.h"

namespace art
{

FrameAnimationManager::FrameAnimationManager(ArtInfo& artInfo, engine::FileUtils& files,
    engine::SpriteFrameCache& spriteFrames, engine::TextureCache& textures)
    : artInfo_(artInfo)
    , caches_ { files, spriteFrames, textures }
{
}

FrameAnimationManager::~FrameAnimationManager() = default;

FrameAnimation* FrameAnimationManager::getAnimation(const std::string& name)
{
    auto it = cache_.find(name);
    if (it != cache_.end())
        return it->second.get();
    std::unique_ptr<FrameAnimation> animation;
    if (artInfo_.getFrameCount(name) > 0) {
        animation = std::make_unique<FrameAnimation>(name, caches_);
        // A sheet without a matching frame is a failure: the object is destroyed and null is
        // stored in its place.
        if (animation->getFrameCount() == 0)
            animation.reset();
    }
    return cache_.emplace(name, std::move(animation)).first->second.get();
}

void FrameAnimationManager::collectMissing(std::set<std::string>& sheets, const std::string& name) const
{
    if (artInfo_.getFrameCount(name) > 0 && !cache_.count(name))
        FrameAnimation::addSpriteSheetPath(sheets, name);
}

void FrameAnimationManager::freeAnimation(const std::string& name)
{
    // Pointers got from getAnimation for this name are invalid afterwards, so playback using them
    // must have ended.
    cache_.erase(name);
}

} // namespace art
