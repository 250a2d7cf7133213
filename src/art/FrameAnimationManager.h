// Loads frame animations on demand by name and keeps them, the failures too, until the
// model resources' budget frees them. Only names the art catalogue lists with at least
// one frame are ever loaded.
#pragma once

#include "art/FrameAnimation.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace art
{

class ArtInfo;

class FrameAnimationManager
{
public:
    FrameAnimationManager(ArtInfo& artInfo, engine::FileUtils& files, engine::SpriteFrameCache& spriteFrames,
        engine::TextureCache& textures);
    FrameAnimationManager(const FrameAnimationManager&) = delete;
    FrameAnimationManager& operator=(const FrameAnimationManager&) = delete;
    ~FrameAnimationManager();

    ArtInfo& getArtInfo() const { return artInfo_; }
    // The animation, or null when it is not listed or its sheet holds no frame; a null
    // result is remembered until freeAnimation.
    FrameAnimation* getAnimation(const std::string& name);
    // Adds the sheet of a listed animation that was never asked for, for loading ahead.
    void collectMissing(std::set<std::string>& sheets, const std::string& name) const;
    // Forgets the animation (a remembered failure too), freeing its sheet and texture.
    void freeAnimation(const std::string& name);
    bool isCached(const std::string& name) const { return cache_.count(name) != 0; }

private:
    ArtInfo& artInfo_;
    SheetCaches caches_;
    std::unordered_map<std::string, std::unique_ptr<FrameAnimation>> cache_;
};

} // namespace art
