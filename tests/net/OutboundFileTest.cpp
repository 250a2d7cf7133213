// The transfer form a synced file leaves in: 4 bytes of length, little-endian, then one zlib
// stream; the checksum of the plain bytes; read once; nothing prepared for a file that cannot
// be read.
#include "net/OutboundFile.h"

#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <xxhash.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Each test works in a temporary home of its own, and the Library is the "tessel" folder under it
// because XDG_DATA_HOME points there. The tests give the second constructor argument relative to
// that Library.
class SyncedFileOutbound : public testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(home.path() / "tessel" / "p" / "armies"); }
    std::filesystem::path library() const { return home.path() / "tessel"; }

    testsupport::TempDir home;
    // Declared after home because its initializer reads home.str(); members are initialized in the
    // order they are declared.
    testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
};

// Copies the transfer form out, or gives an empty vector when the content is null or the size is
// not positive. A caller that indexes the result must know that something was prepared.
std::vector<unsigned char> outboundBytes(net::OutboundFile& file)
{
    const char* content = file.getContent();
    const int64_t size = file.getContentSize();
    return content && size > 0 ? std::vector<unsigned char>(content, content + size)
                               : std::vector<unsigned char>();
}

} // namespace

TEST_F(SyncedFileOutbound, TransferFormOfFiles)
{
    struct Case {
        const char* why;
        std::string text;
    };
    const std::string large(200000, 'x');
    // The length 5 is given because the text begins with a zero byte; built from the literal
    // alone, the string would end there and be empty.
    for (const Case& c : { Case { "empty", "" }, Case { "small", "{\"name\":\"North\"}" },
             Case { "bytes of every value", std::string("\0\1\2\xff\xfe", 5) }, Case { "200 KB", large } }) {
        testsupport::writeFile(library() / "p" / "armies" / "a.json", c.text);
        net::OutboundFile file("armies/a.json", "p/armies/a.json", "2026-03-05T14:07:09Z");
        EXPECT_EQ(file.getLocalPath(), (library() / "p" / "armies" / "a.json").string()) << c.why;
        // XXH64 of no bytes with seed 0 is not 0, so the 0 of an empty file is a rule of its own
        // and has to be expected separately.
        EXPECT_EQ(file.getChecksum(), c.text.empty() ? 0u : XXH64(c.text.data(), c.text.size(), 0)) << c.why;
        const std::vector<unsigned char> bytes = outboundBytes(file);
        // Fatal, because the lines below read bytes[0] to bytes[3] and subtract 4 from an unsigned
        // size.
        ASSERT_GT(bytes.size(), 4u) << c.why;
        // For the 200000 byte case the four bytes are 0x40, 0x0D, 0x03 and 0x00: 64 + 3328 +
        // 196608 = 200000.
        const uint32_t length
            = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        EXPECT_EQ(length, c.text.size()) << c.why;
        // zlib itself reads the rest back, to the last byte.
        std::vector<unsigned char> plain(c.text.size() + 1);
        // The buffer is one byte larger than the text, so a stream holding one byte too many shows
        // as a wrong length, and the empty case still has a buffer.
        uLongf plainLength = static_cast<uLongf>(plain.size());
        // uncompress2 replaces this with the number of input bytes it used, so bytes left over
        // after the stream show up in the comparison below.
        uLong consumed = static_cast<uLong>(bytes.size() - 4);
        ASSERT_EQ(uncompress2(plain.data(), &plainLength, bytes.data() + 4, &consumed), Z_OK) << c.why;
        EXPECT_EQ(consumed, bytes.size() - 4) << c.why;
        EXPECT_EQ(std::string(plain.begin(), plain.begin() + static_cast<long>(plainLength)), c.text)
            << c.why;
        EXPECT_EQ(file.getRelativePath(), "armies/a.json");
        EXPECT_EQ(file.getLastChangedTime(), "2026-03-05T14:07:09Z");
    }
}

TEST_F(SyncedFileOutbound, AnEmptyFileIsZeroLengthAndTheEmptyStream)
{
    testsupport::writeFile(library() / "p" / "armies" / "e.json", "");
    net::OutboundFile file("armies/e.json", "p/armies/e.json", "");
    EXPECT_EQ(file.getChecksum(), 0u);
    // Length 0, then zlib's stream of no bytes at the default level.
    EXPECT_EQ(outboundBytes(file),
        (std::vector<unsigned char> { 0, 0, 0, 0, 0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01 }));
}

TEST_F(SyncedFileOutbound, PreparedOnceAndNothingForAnUnreadableFile)
{
    const auto path = library() / "p" / "armies" / "a.json";
    testsupport::writeFile(path, "first");
    net::OutboundFile file("armies/a.json", "p/armies/a.json", "");
    const uint64_t checksum = file.getChecksum();
    testsupport::writeFile(path, "second, longer");
    EXPECT_EQ(file.getChecksum(), checksum) << "read once, at the first question";
    // The low length byte is 5 for "first"; a second read of the file would give 14 for "second,
    // longer".
    EXPECT_EQ(outboundBytes(file)[0], 5u);

    // Missing, or a folder: nothing to send (an empty upload would replace the server's copy).
    std::filesystem::create_directories(library() / "p" / "armies" / "dir.json");
    for (const char* name : { "missing.json", "dir.json" }) {
        net::OutboundFile unreadable(std::string("armies/") + name, std::string("p/armies/") + name, "");
        EXPECT_EQ(unreadable.getContentSize(), 0) << name;
        EXPECT_EQ(unreadable.getContent(), nullptr) << name;
        // An empty file has checksum 0 as well, so the null content and the size 0 are what tell
        // an unreadable file from an empty one.
        EXPECT_EQ(unreadable.getChecksum(), 0u) << name;
    }
}
