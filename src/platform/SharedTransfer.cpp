/*
 * Holds a transport's handle and a list that only grows, so an index stays valid once returned.
 */
#include "platform/SharedTransfer.h"

namespace wrappers
{

SharedTransfer::SharedTransfer(std::unique_ptr<Handle> handle)
    : handle_(std::move(handle))
{
}

const std::vector<std::string>* SharedTransfer::getHeaderList(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= headerLists_.size())
        return nullptr;
    // Valid until the next addHeaderList, whose push_back may move the lists.
    return &headerLists_[static_cast<size_t>(index)];
}

uint32_t SharedTransfer::addHeaderList(std::vector<std::string> lines)
{
    headerLists_.push_back(std::move(lines));
    return static_cast<uint32_t>(headerLists_.size() - 1);
}

} // namespace wrappers
