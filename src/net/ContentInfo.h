// The description of the installed content that the game server keeps for multiplayer games. The two
// developer operations that write it out have no effect on this platform.
#pragma once

namespace net
{

class ContentInfo
{
public:
    ContentInfo() = default;
    ContentInfo(const ContentInfo&) = delete;
    ContentInfo& operator=(const ContentInfo&) = delete;

    // Both leave everything as it is.
    void generateContentInfo() { }
    void generateForceBuilderInfo() { }
};

} // namespace net
