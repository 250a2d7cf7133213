// The cache of frame animations that model resources load their action
// animations into. For now it only keeps the art information it reads from;
// the animations arrive with the drawing of models.
#pragma once

namespace art
{

class ArtInfo;

class FrameAnimationManager
{
public:
    explicit FrameAnimationManager(ArtInfo& artInfo)
        : artInfo_(artInfo)
    {
    }
    FrameAnimationManager(const FrameAnimationManager&) = delete;
    FrameAnimationManager& operator=(const FrameAnimationManager&) = delete;

    ArtInfo& getArtInfo() const { return artInfo_; }

private:
    ArtInfo& artInfo_;
};

} // namespace art
