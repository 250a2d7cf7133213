#include "net/InboundFile.h"

#include "engine/FileUtils.h"
#include "t2d/utils/Compression.h"
#include "t2d/utils/DateUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <xxhash.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace net
{

namespace
{

// The path stays below the Library directory whatever the caller was given, and names no
// control character.
bool inboundPathIsSafe(const std::string& path)
{
    if (!engine::FileUtils::isPlainRelativePath(path))
        return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

} // namespace

InboundFile::InboundFile(
    std::string localRelativePath, const char* data, size_t size, const SyncedFileInfo& listed)
    : localRelativePath_(std::move(localRelativePath))
{
    receive(data, size, listed);
}

void InboundFile::receive(const char* data, size_t size, const SyncedFileInfo& listed)
{
    if (!data || size <= 4) {
        logger_log(3, "InboundFile: compressed length only %zu", data ? size : static_cast<size_t>(0));
        return;
    }
    const unsigned char* header = reinterpret_cast<const unsigned char*>(data);
    const uint32_t length = static_cast<uint32_t>(header[0]) | (static_cast<uint32_t>(header[1]) << 8)
        | (static_cast<uint32_t>(header[2]) << 16) | (static_cast<uint32_t>(header[3]) << 24);
    if (length > kMaxUncompressedLength) {
        logger_log(3, "Inbound uncompressed size too large: %u", length);
        return;
    }
    const size_t compressedSize = size - 4;
    if (compressedSize > static_cast<size_t>(INT32_MAX)) {
        logger_log(3, "InboundFile: Expected uncompressed length %u, got %i", length, -1);
        return;
    }
    // One byte more than the file, so an empty file still has a buffer to inflate into.
    std::vector<char> bytes(static_cast<size_t>(length) + 1);
    const int inflated = t2d::utils::uncompressBuffer(
        data + 4, static_cast<int>(compressedSize), bytes.data(), static_cast<int>(length));
    if (inflated < 0 || static_cast<uint32_t>(inflated) != length) {
        logger_log(3, "InboundFile: Expected uncompressed length %u, got %i", length, inflated);
        return;
    }
    const uint64_t checksum = length > 0 ? XXH64(bytes.data(), length, 0) : 0;
    if (checksum != listed.checksum) {
        logger_log(3, "InboundFile: after downloading %s, checksum was %llu, but expected %llu",
            localRelativePath_.c_str(), static_cast<unsigned long long>(checksum),
            static_cast<unsigned long long>(listed.checksum));
        return;
    }
    if (!inboundPathIsSafe(localRelativePath_)) {
        logger_log(3, "InboundFile: refused path '%s'", localRelativePath_.c_str());
        return;
    }
    // Written beside the old file and renamed over it: a failed write leaves the old one, and a
    // symbolic link in its place is replaced, never written through.
    const std::string path = t2d::utils::getLibraryDirectory() + localRelativePath_;
    std::string error;
    if (!t2d::utils::writeFileAtomically(path, bytes.data(), length, &error)) {
        logger_log(3, "InboundFile: can't write %s: %s", localRelativePath_.c_str(), error.c_str());
        return;
    }
    // The server's time, so the next pass finds the file unchanged.
    const int64_t time = t2d::utils::parseIsoDateTime(listed.lastChangedTime);
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(time);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        // The content is in place, but with the time of now it would be sent back next pass.
        logger_log(
            3, "InboundFile: can't set the time of %s: %s", localRelativePath_.c_str(), std::strerror(errno));
        return;
    }
    valid_ = true;
}

} // namespace net
