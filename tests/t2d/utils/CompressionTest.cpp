/*
 * Checks the compression helpers against zlib itself, the gzip program and published check values.
 * Buffer tests compress into storage sized by compressBufferBound, then unpack and compare; file
 * tests write a source in a temporary folder, compress it and read the result back. Helpers report
 * failure by -1 or false, so each kind of damage, short buffer or failed write is checked by its
 * return value.
 */
#include "t2d/utils/Compression.h"

#include "support/LogCapture.h"
#include "support/ResourceLimit.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

using namespace t2d::utils;

namespace
{

// The same seed gives the same bytes on each platform, since the output of std::mt19937 is fixed
// by the C++ standard. Random bytes hold no repeats worth coding, so they come close to the worst
// case for the bound.
std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

std::string gunzip(const std::string& path)
{
    std::string output;
    int status = testsupport::runCommand("gzip -dc '" + path + "'", &output);
    // A function that returns a value can't use ASSERT_EQ, so a failure is recorded here and the
    // caller still compares the output.
    EXPECT_EQ(status, 0) << "gzip -dc failed on " << path;
    return output;
}

} // namespace

// The values fit n + 6 + 5 for each started block of 16384 bytes: 16385 starts two blocks, so
// 16385 + 6 + 10 = 16401. A negative size, or a bound that would overflow int, gives -1.
TEST(Compression, Bound)
{
    struct Case {
        int n;
        int bound;
    };
    for (const Case& c : { Case { 0, 6 }, Case { 1, 12 }, Case { 16384, 16395 }, Case { 16385, 16401 },
             Case { -1, -1 }, Case { 2147483647, -1 } })
        EXPECT_EQ(compressBufferBound(c.n), c.bound) << c.n;
}

TEST(Compression, IncompressibleDataFitsTheBound)
{
    for (int size : { 16 * 1024, 1024 * 1024, 4 * 1024 * 1024, 16385, 100 }) {
        std::string data = randomBytes(static_cast<size_t>(size), static_cast<unsigned>(size));
        std::vector<char> packed(static_cast<size_t>(compressBufferBound(size)));
        int z = compressBuffer(data.data(), size, packed.data(), static_cast<int>(packed.size()));
        ASSERT_GT(z, 0) << size;
        EXPECT_LE(z, compressBufferBound(size));

        std::string back(static_cast<size_t>(size), '\0');
        EXPECT_EQ(uncompressBuffer(packed.data(), z, back.data(), size), size);
        EXPECT_TRUE(back == data) << size;
        // One byte too little room must fail rather than return a truncated result.
        EXPECT_EQ(uncompressBuffer(packed.data(), z, back.data(), size - 1), -1) << size;
    }
}

TEST(Compression, BrokenInputFails)
{
    std::string text(1000, 'a');
    std::vector<char> packed(static_cast<size_t>(compressBufferBound(1000)));
    int z = compressBuffer(text.data(), 1000, packed.data(), static_cast<int>(packed.size()));
    ASSERT_GT(z, 0);
    EXPECT_LT(z, 100);
    std::string out(1000, '\0');
    // The missing byte is the last of the checksum, so the stream is refused even though its data
    // is complete.
    EXPECT_EQ(uncompressBuffer(packed.data(), z - 1, out.data(), 1000), -1); // cut short
    packed[z / 2] ^= 0x55;
    EXPECT_EQ(uncompressBuffer(packed.data(), z, out.data(), 1000), -1); // corrupted
    EXPECT_EQ(uncompressBuffer("not zlib", 8, out.data(), 1000), -1);
    // The second XOR with the same value restores the byte, so the next check shows that the
    // damage alone caused the failure.
    packed[z / 2] ^= 0x55;
    ASSERT_EQ(uncompressBuffer(packed.data(), z, out.data(), 1000), 1000);
    // The index is in range: z is below 100 and the buffer holds 1000 + 6 + 5 = 1011 bytes.
    packed[z] = 0;
    EXPECT_EQ(uncompressBuffer(packed.data(), z + 1, out.data(), 1000), -1); // bytes after the stream
    // No data compresses to 8 bytes, more than its bound allows.
    EXPECT_EQ(compressBuffer("", 0, packed.data(), compressBufferBound(0)), -1);
    EXPECT_EQ(compressBuffer(text.data(), 1000, packed.data(), 10), -1);
}

TEST(Compression, Crc32)
{
    EXPECT_EQ(computeCrc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(computeCrc32("", 0), 0u);
    std::string data = randomBytes(5000, 7);
    EXPECT_EQ(computeCrc32(data.data(), 5000),
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

TEST(Compression, GzipFileIsReadBackByGzip)
{
    testsupport::TempDir tmp;
    for (const std::string& content :
        { std::string("{\"turn\": 1}\n"), randomBytes(300000, 3), std::string(70000, 'z') }) {
        std::string src = tmp.str() + "/gamelog.json";
        std::string dst = src + ".gz";
        testsupport::writeFile(src, content);
        ASSERT_TRUE(gzipFile(src, dst));
        std::string gz = testsupport::readFile(dst);
        // A gzip header: two magic bytes, method 8 (deflate), no flags, four zero bytes of time, 2
        // for strongest compression, 255 for an unknown system. The length is given because the
        // literal contains NULs.
        EXPECT_EQ(gz.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10));
        std::string back = gunzip(dst);
        EXPECT_EQ(back.size(), content.size());
        EXPECT_TRUE(back == content);
    }
}

TEST(Compression, GzipFileReportsFailures)
{
    testsupport::TempDir tmp;
    std::string src = tmp.str() + "/gamelog.json";
    std::string dst = src + ".gz";
    {
        testsupport::LogCapture log;
        testsupport::writeFile(src, "");
        EXPECT_FALSE(gzipFile(src, dst));
        EXPECT_FALSE(gzipFile(tmp.str() + "/missing.json", dst));
        EXPECT_TRUE(log.contains("warning: Can't compress"));
        EXPECT_FALSE(std::filesystem::exists(dst));
    }
    // A write that fails part way is a failure, and leaves the earlier file whole.
    testsupport::writeFile(src, randomBytes(50000, 9));
    testsupport::writeFile(dst, "earlier");
    // Set after both files are written, since the 50000-byte source would itself break the limit.
    // Random data can't shrink to 1000 bytes, so the compressed write must fail.
    testsupport::ResourceLimit limit(RLIMIT_FSIZE, 1000);
    ASSERT_TRUE(limit.ok());
    EXPECT_FALSE(gzipFile(src, dst));
    limit.restore();
    EXPECT_EQ(testsupport::readFile(dst), "earlier");
}
