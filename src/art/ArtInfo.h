// The mod's art information (frame counts, durations and sheets of the model
// animations). The model resources and specifications hold a reference to it;
// its contents arrive with the drawing of models, which nothing needs yet.
#pragma once

namespace art
{

class ArtInfo
{
public:
    ArtInfo() = default;
    ArtInfo(const ArtInfo&) = delete;
    ArtInfo& operator=(const ArtInfo&) = delete;
};

} // namespace art
