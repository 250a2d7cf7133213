/*
 * Wraps zlib's one-call functions for buffers with int lengths, where -1 stands for refused
 * arguments or a failed run, and builds gzip files on top. gzipFile holds everything in memory: it
 * reads the source, sizes a buffer with compressBufferBound, fills it with compressBuffer and
 * replaces the zlib wrapping with a gzip one. The target is written last, so a failure before that
 * leaves it untouched.
 */
#include "t2d/utils/Compression.h"

#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace t2d::utils
{

namespace
{

void appendLittleEndian(std::vector<unsigned char>& out, uint32_t value)
{
    // Shifting gives the same order on every host: 0x01020304 is appended as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

} // namespace

int compressBufferBound(int n)
{
    if (n < 0)
        return -1;
    // Adds 5 bytes per started block of 16384 and a flat 6: 20000 bytes start two blocks and give
    // 20016. The sum is made in 64 bits, so a length near INT32_MAX ends in -1 and does not
    // overflow.
    int64_t bound = static_cast<int64_t>(n) + 5 * ((static_cast<int64_t>(n) + 16383) / 16384) + 6;
    return bound <= INT32_MAX ? static_cast<int>(bound) : -1;
}

int compressBuffer(const void* src, int srcLength, void* dst, int dstCapacity)
{
    if (srcLength < 0 || dstCapacity < 0 || (!src && srcLength > 0) || !dst)
        return -1;
    // Goes in as the room in dst and comes back as the bytes written.
    uLongf length = static_cast<uLongf>(dstCapacity);
    int result = compress(
        static_cast<Bytef*>(dst), &length, static_cast<const Bytef*>(src), static_cast<uLong>(srcLength));
    return result == Z_OK ? static_cast<int>(length) : -1;
}

int uncompressBuffer(const void* src, int srcLength, void* dst, int dstCapacity, int* trailingBytes)
{
    if (trailingBytes)
        *trailingBytes = 0;
    if (srcLength < 0 || dstCapacity < 0 || (!src && srcLength > 0) || !dst)
        return -1;
    uLongf length = static_cast<uLongf>(dstCapacity);
    // uncompress2 changes this from the bytes offered to the bytes it read, which is how leftovers
    // are noticed.
    uLong consumed = static_cast<uLong>(srcLength);
    int result = uncompress2(static_cast<Bytef*>(dst), &length, static_cast<const Bytef*>(src), &consumed);
    // Bytes after the end of the stream are no part of it: the data is refused.
    if (result == Z_OK && consumed < static_cast<uLong>(srcLength) && trailingBytes)
        *trailingBytes = static_cast<int>(static_cast<uLong>(srcLength) - consumed);
    // With 120 bytes given and a stream that ends after 100, the result is -1 and trailingBytes is
    // 20, which tells this case from damaged data, where it stays 0.
    if (result != Z_OK || consumed != static_cast<uLong>(srcLength))
        return -1;
    return static_cast<int>(length);
}

bool gzipFile(const std::string& src, const std::string& dst)
{
    std::optional<std::vector<char>> data = readBinaryFile(src);
    if (!data) {
        logger_log(3, "Can't compress '%s': it cannot be read", src.c_str());
        return false;
    }
    const size_t size = data->size();
    // A size beyond int becomes -1, which compressBufferBound hands on, so the one test below
    // catches it too.
    int n = size <= static_cast<size_t>(INT32_MAX) ? static_cast<int>(size) : -1;
    int bound = compressBufferBound(n);
    if (bound < 0) {
        logger_log(3, "Can't compress");
        return false;
    }
    std::vector<unsigned char> buffer(static_cast<size_t>(bound));
    int z = compressBuffer(data->data(), n, buffer.data(), bound);
    if (z < 0) {
        logger_log(3, "Can't compress");
        return false;
    }
    // The gzip header (deflate, no flags, time 0, extra flags 2, system 255),
    // the deflate data without zlib's 2-byte header and 4-byte trailer, then
    // the CRC-32 and the length of the original.
    std::vector<unsigned char> out = { 0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xFF };
    // With z = 50 this copies the 44 bytes from index 2 to 45.
    out.insert(out.end(), buffer.begin() + 2, buffer.begin() + z - 4);
    appendLittleEndian(out, computeCrc32(data->data(), n));
    appendLittleEndian(out, static_cast<uint32_t>(n));
    // A failed write is reported, and leaves no half-written file behind.
    return writeFileAtomically(dst, out.data(), out.size());
}

uint32_t computeCrc32(const char* data, int length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i) {
        // The cast stops a negative char from being sign-extended into the upper 24 bits.
        crc ^= static_cast<unsigned char>(data[i]);
        // One bit per turn: the subtraction gives all ones when the low bit is set and 0
        // otherwise, so the constant is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace t2d::utils
