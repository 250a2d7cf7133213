// A file downloaded from the game server's synced-file store, in the transfer form (length as 4
// bytes little-endian, then one zlib stream). The constructor checks it against what the
// server's list said of it (length within 1 MiB, exact inflate, checksum) and, when it is
// intact, puts it in place under the Library directory with the listed modification time, so
// the next sync pass sees it unchanged. A failure is logged with the file and the reason and
// leaves the file on disk as it was. Used by net::Client's download reply.
#pragma once

#include "net/SyncedFileInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace net
{

class InboundFile
{
public:
    // The largest file the transfer form may carry; it bounds a download's memory.
    static constexpr uint32_t kMaxUncompressedLength = 1048576;

    // localRelativePath: where the file goes under the Library directory; a relative path
    // without empty, "." or ".." components. data, size: the received body.
    InboundFile(std::string localRelativePath, const char* data, size_t size, const SyncedFileInfo& listed);

    // The file was received intact and written.
    bool isValid() const { return valid_; }
    const std::string& getLocalRelativePath() const { return localRelativePath_; }

private:
    void receive(const char* data, size_t size, const SyncedFileInfo& listed);

    std::string localRelativePath_;
    bool valid_ = false;
};

} // namespace net
