/*
 * Reads a local file and turns it into a length header and a compressed stream. The checksum,
 * content and size getters all go through prepare(), which does the work on the first call and
 * never repeats it, even after a failure. encode() is the part that needs no object.
 */
#include "net/OutboundFile.h"

#include "t2d/utils/Compression.h"
#include "t2d/utils/Files.h"

#include <xxhash.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace net
{

namespace
{

constexpr int kOutboundEmptyStreamRoom = 16;

} // namespace

OutboundFile::OutboundFile(
    std::string relativePath, std::string localRelativePath, std::string lastChangedTime)
    : relativePath_(std::move(relativePath))
    , localRelativePath_(std::move(localRelativePath))
    , lastChangedTime_(std::move(lastChangedTime))
{
}

std::string OutboundFile::getLocalPath() const
{
    return t2d::utils::getLibraryDirectory() + localRelativePath_;
}

uint64_t OutboundFile::getChecksum()
{
    prepare();
    return checksum_;
}

const char* OutboundFile::getContent()
{
    prepare();
    return contentSize_ > 0 ? content_.data() : nullptr;
}

int64_t OutboundFile::getContentSize()
{
    prepare();
    return contentSize_;
}

bool OutboundFile::encode(const char* data, size_t size, std::vector<char>& out, uint64_t& checksum)
{
    out.clear();
    // Taken over the uncompressed bytes before the size checks, so a failed call still leaves a
    // checksum behind; prepare() sets it back to 0 for that reason.
    checksum = size > 0 ? XXH64(data, size, 0) : 0;
    if (size > static_cast<size_t>(UINT32_MAX) || size > static_cast<size_t>(INT_MAX))
        return false;
    const int length = static_cast<int>(size);
    const int bound = t2d::utils::compressBufferBound(length);
    if (bound <= 0)
        return false;
    // The bound counts no block for an empty input, whose stream still takes 8 bytes.
    const int capacity = std::max(bound, kOutboundEmptyStreamRoom);
    out.resize(static_cast<size_t>(capacity) + 4);
    const uint32_t count = static_cast<uint32_t>(size);
    // Lowest byte first: a length of 300 (0x12C) is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
    const int compressed = t2d::utils::compressBuffer(data, length, out.data() + 4, capacity);
    if (compressed < 0) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(compressed) + 4);
    return true;
}

void OutboundFile::prepare()
{
    if (contentSize_ >= 0)
        return;
    contentSize_ = 0;
    // A file that cannot be read prepares nothing: sent as empty, it would replace the
    // server's copy, and then every other install's.
    const std::optional<std::vector<char>> bytes = t2d::utils::readBinaryFile(getLocalPath());
    if (!bytes)
        return;
    if (!encode(bytes->data(), bytes->size(), content_, checksum_)) {
        checksum_ = 0;
        return;
    }
    // Never 0 here, since the 4 length bytes count: an empty file gives 4 + 8 = 12, which tells it
    // apart from an unreadable one.
    contentSize_ = static_cast<int64_t>(content_.size());
}

} // namespace net
