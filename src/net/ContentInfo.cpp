#include "net/ContentInfo.h"

#include "net/ContentHash.h"
#include "t2d/utils/Files.h"

namespace net
{

ContentInfo::ContentInfo()
    : ContentInfo(t2d::utils::getExecutableDirectory())
{
}

ContentInfo::ContentInfo(std::string root)
    : root_(std::move(root))
{
}

ContentInfo::~ContentInfo() = default;

ContentHash& ContentInfo::getContentHashes()
{
    // Every content file is read once per run: the blob sent to the server stays the same.
    if (!contentHashes_)
        contentHashes_ = std::make_unique<ContentHash>(ContentHash::allContent(root_));
    return *contentHashes_;
}

} // namespace net
