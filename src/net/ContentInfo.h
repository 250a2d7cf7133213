// The description of the installed content that the game server keeps for multiplayer games, and
// the content-hash list of the running content that goes to the server as a new content version.
// The two developer operations that write the description out have no effect on this platform.
#pragma once

#include <memory>
#include <string>

namespace net
{

class ContentHash;

class ContentInfo
{
public:
    // The content beside the executable.
    ContentInfo();
    // The content below another folder that holds "data/" (ending with "/"): tests and tools.
    explicit ContentInfo(std::string root);
    ~ContentInfo();
    ContentInfo(const ContentInfo&) = delete;
    ContentInfo& operator=(const ContentInfo&) = delete;

    // Both leave everything as it is.
    void generateContentInfo() { }
    void generateForceBuilderInfo() { }

    // The list over all content, built on the first call and kept for the run.
    ContentHash& getContentHashes();

private:
    std::string root_;
    std::unique_ptr<ContentHash> contentHashes_;
};

} // namespace net
