// zlib buffers for saved games, transferred files and content-hash lists, and
// the gzip file writer for finished game logs.
#pragma once

#include <cstdint>
#include <string>

namespace t2d::utils
{

// The buffer size allowed for compressing n bytes: n + 5 * ceil(n / 16384) + 6;
// -1 when n is negative or the bound does not fit an int.
int compressBufferBound(int n);
// One zlib stream at the default level; the compressed length, or -1.
int compressBuffer(const void* src, int srcLength, void* dst, int dstCapacity);
// Inflates one complete zlib stream that fills src to its end; the uncompressed
// length, or -1 when the stream is broken, does not fit or has bytes after it
// (then counted in *trailingBytes when given; 0 otherwise).
int uncompressBuffer(
    const void* src, int srcLength, void* dst, int dstCapacity, int* trailingBytes = nullptr);
// Writes src as a gzip file at dst; logs and returns false on any failure.
bool gzipFile(const std::string& src, const std::string& dst);
// The CRC-32 of gzip and zlib.
uint32_t computeCrc32(const char* data, int length);

} // namespace t2d::utils
