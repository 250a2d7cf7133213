// A transfer handle that consecutive requests reuse, so they share its open connection, with
// the header lists prepared for it once. Made by wrappers::WHttpClient::createSharedTransfer,
// which owns it; after set-up only the client's worker touches it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wrappers
{

class SharedTransfer
{
public:
    // What the transport keeps for the handle (the connection, its built header lists).
    class Handle
    {
    public:
        virtual ~Handle() = default;
    };

    explicit SharedTransfer(std::unique_ptr<Handle> handle);
    SharedTransfer(const SharedTransfer&) = delete;
    SharedTransfer& operator=(const SharedTransfer&) = delete;

    // The transport's part; null for a transport that keeps nothing.
    Handle* getHandle() const { return handle_.get(); }
    const std::vector<std::vector<std::string>>& getHeaderLists() const { return headerLists_; }
    // The lines of the list at index; null when the index is negative or past the end.
    const std::vector<std::string>* getHeaderList(int32_t index) const;
    // Keeps the lines of a list the transport has prepared and returns its index.
    uint32_t addHeaderList(std::vector<std::string> lines);

private:
    std::unique_ptr<Handle> handle_;
    std::vector<std::vector<std::string>> headerLists_;
};

} // namespace wrappers
