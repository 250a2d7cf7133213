// A downloaded synced file: refused when it is too short, states more than 1 MiB, does not
// inflate to exactly its stated length or has another checksum than the list gave, and then the
// file on disk stays as it was; an intact one is put in place (never through a symbolic link)
// with the listed time.
#include "net/InboundFile.h"

#include "net/OutboundFile.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <xxhash.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

// Points the Library at a temporary folder, so that a relative path such as p/armies/a.json ends
// up below home/tessel and no test touches the user's own data.
class SyncedFileInbound : public testing::Test
{
protected:
    // The folder has to exist beforehand, because an inbound file does not create missing folders.
    void SetUp() override { fs::create_directories(library() / "p" / "armies"); }
    fs::path library() const { return home.path() / "tessel"; }
    fs::path army() const { return library() / "p" / "armies" / "a.json"; }

    // Must stay declared before dataHome, which is built from its path. Members are destroyed in
    // reverse order, so the folder also outlives the setting that points to it.
    testsupport::TempDir home;
    testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
};

// The transfer form of text, with the length field as given.
std::string inboundBody(const std::string& text, uint32_t statedLength)
{
    // compressBound gives the largest size the stream can take. compress then sets size to the
    // length really used, and only that many bytes are copied into the body.
    std::vector<unsigned char> stream(compressBound(static_cast<uLong>(text.size())));
    uLongf size = static_cast<uLongf>(stream.size());
    compress(
        stream.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()));
    std::string body;
    // The length goes in front, lowest byte first: 16 becomes 10 00 00 00. It is a parameter of
    // its own so that a test can state a wrong one.
    for (int i = 0; i < 4; ++i)
        body += static_cast<char>((statedLength >> (8 * i)) & 0xFF);
    return body + std::string(stream.begin(), stream.begin() + static_cast<long>(size));
}

// The checksum as the list gives it. Empty text counts as 0, which needs its own case because
// XXH64 of no bytes with seed 0 is not 0.
uint64_t inboundChecksum(const std::string& text)
{
    return text.empty() ? 0 : XXH64(text.data(), text.size(), 0);
}

} // namespace

TEST_F(SyncedFileInbound, RefusedBodiesLeaveTheFileAsItWas)
{
    const std::string text = "{\"name\":\"North\"}";
    const net::SyncedFileInfo right { "2026-03-05T14:07:09Z", inboundChecksum(text) };
    struct Case {
        const char* why;
        std::string body;
        net::SyncedFileInfo listed;
        std::string message;
    };
    const std::string whole = inboundBody(text, static_cast<uint32_t>(text.size()));
    // The text has 16 bytes. Stating 20 inflates to 16 and is refused for the difference; stating
    // 10 leaves too little room, so inflating fails and gives -1. 1048577 is 1 MiB plus one byte.
    // The "no stream" body needs its explicit length of 9, since the zero bytes would end the
    // literal after the first character. In the last case the body is intact and only the listed
    // checksum is one too high.
    const Case cases[] = {
        { "empty", "", right, "InboundFile: compressed length only 0" },
        { "only the length", whole.substr(0, 4), right, "InboundFile: compressed length only 4" },
        { "over 1 MiB", inboundBody(text, 1048577), right, "Inbound uncompressed size too large: 1048577" },
        { "cut stream", whole.substr(0, whole.size() - 3), right,
            "InboundFile: Expected uncompressed length 16, got -1" },
        { "longer stated", inboundBody(text, 20), right,
            "InboundFile: Expected uncompressed length 20, got 16" },
        { "shorter stated", inboundBody(text, 10), right,
            "InboundFile: Expected uncompressed length 10, got -1" },
        { "bytes after the stream", whole + "xx", right,
            "InboundFile: Expected uncompressed length 16, got -1" },
        { "no stream", std::string("\x05\0\0\0hello", 9), right,
            "InboundFile: Expected uncompressed length 5, got -1" },
        { "other checksum", whole, { right.lastChangedTime, right.checksum + 1 },
            "InboundFile: after downloading p/armies/a.json, checksum was " + std::to_string(right.checksum)
                + ", but expected " + std::to_string(right.checksum + 1) },
    };
    for (const Case& c : cases) {
        // Written anew for each case, so that the check at the end speaks for this case alone.
        testsupport::writeFile(army(), "old");
        testsupport::LogCapture log;
        net::InboundFile file("p/armies/a.json", c.body.data(), c.body.size(), c.listed);
        EXPECT_FALSE(file.isValid()) << c.why;
        // The first captured line is added to the failure text; the test for an empty log keeps
        // that from reading past the end.
        EXPECT_TRUE(log.contains(c.message)) << c.why << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_EQ(testsupport::readFile(army()), "old") << c.why;
    }
}

TEST_F(SyncedFileInbound, AnIntactFileTakesTheListedTime)
{
    struct Case {
        const char* why;
        std::string text;
    };
    // The two ends of the allowed size: empty text, sent as length 0 with a short stream and
    // listed with checksum 0, and 1048576 bytes, the largest size accepted. One byte more is
    // refused in the test above.
    for (const Case& c : { Case { "small", "{\"name\":\"North\"}" }, Case { "empty", "" },
             Case { "exactly 1 MiB", std::string(1048576, 'q') } }) {
        testsupport::writeFile(army(), "old");
        const std::string body = inboundBody(c.text, static_cast<uint32_t>(c.text.size()));
        net::InboundFile file(
            "p/armies/a.json", body.data(), body.size(), { "2024-03-05T14:07:09Z", inboundChecksum(c.text) });
        EXPECT_TRUE(file.isValid()) << c.why;
        EXPECT_EQ(testsupport::readFile(army()), c.text) << c.why;
        struct stat status {
        };
        ASSERT_EQ(::stat(army().c_str(), &status), 0);
        // 1709647629 is 2024-03-05 14:07:09 in UTC: 19787 days of 86400 seconds plus 50829
        // seconds. Reading the listed time as local time would give another number wherever the
        // zone is not UTC.
        EXPECT_EQ(status.st_mtime, 1709647629) << c.why;
    }
    // What an outbound file sends arrives as it left.
    testsupport::writeFile(library() / "p" / "armies" / "b.json", "sent");
    // Uses the real sender instead of inboundBody, so that both classes have to agree on the
    // length field, the compression and the checksum.
    net::OutboundFile sent("armies/b.json", "p/armies/b.json", "");
    net::InboundFile received("p/armies/a.json", sent.getContent(),
        static_cast<size_t>(sent.getContentSize()), { "2024-03-05T14:07:09Z", sent.getChecksum() });
    EXPECT_TRUE(received.isValid());
    EXPECT_EQ(testsupport::readFile(army()), "sent");
}

TEST_F(SyncedFileInbound, NeverWritesThroughALinkNorOutsideTheLibrary)
{
    const std::string text = "{\"name\":\"North\"}";
    const std::string body = inboundBody(text, static_cast<uint32_t>(text.size()));
    const net::SyncedFileInfo listed { "2024-03-05T14:07:09Z", inboundChecksum(text) };

    // A link in the file's place is replaced by the file; its target is not touched.
    const fs::path outside = home.path() / "outside.json";
    testsupport::writeFile(outside, "keep");
    // The link can be made because no file is there yet: the fixture creates only the folder.
    fs::create_symlink(outside, army());
    EXPECT_TRUE(net::InboundFile("p/armies/a.json", body.data(), body.size(), listed).isValid());
    EXPECT_EQ(testsupport::readFile(outside), "keep");
    // is_symlink looks at the entry itself without following it, so this shows that the link is
    // gone and not just that its target can be read.
    EXPECT_FALSE(fs::is_symlink(army()));
    EXPECT_EQ(testsupport::readFile(army()), text);

    // A path that would leave the Library, or name a folder, is refused.
    for (const char* path : { "../outside.json", "p/../../outside.json", "/tmp/x.json", "p//a.json",
             "p/./a.json", "p/armies/" }) {
        testsupport::LogCapture log;
        // Body, time and checksum are right here, so the path is the only reason to refuse.
        EXPECT_FALSE(net::InboundFile(path, body.data(), body.size(), listed).isValid()) << path;
        EXPECT_TRUE(log.contains("InboundFile: refused path")) << path;
    }
    // "../outside.json" and "p/../../outside.json" both lead from the Library to this very file,
    // so a path let through would have changed it.
    EXPECT_EQ(testsupport::readFile(outside), "keep");
}

TEST_F(SyncedFileInbound, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    const std::string text = "{\"name\":\"North\"}";
    const std::string body = inboundBody(text, static_cast<uint32_t>(text.size()));
    const net::SyncedFileInfo listed { "2024-03-05T14:07:09Z", inboundChecksum(text) };
    // A folder where the file goes: the rename over it fails.
    fs::create_directories(army());
    // The file inside shows whether the folder survives: clearing it away to make room for the
    // download would lose this file.
    testsupport::writeFile(army() / "inside", "kept");
    {
        // In a block of its own, so that this capture ends before the next one begins.
        testsupport::LogCapture log;
        EXPECT_FALSE(net::InboundFile("p/armies/a.json", body.data(), body.size(), listed).isValid());
        // Only the fixed part is compared; the reason after the colon comes with the failure and
        // may differ.
        EXPECT_TRUE(log.contains("InboundFile: can't write p/armies/a.json: "));
    }
    EXPECT_EQ(testsupport::readFile(army() / "inside"), "kept");
    // The folder is gone: nothing written, no temporary left behind.
    testsupport::LogCapture log;
    EXPECT_FALSE(net::InboundFile("p/gone/a.json", body.data(), body.size(), listed).isValid());
    EXPECT_TRUE(log.contains("InboundFile: can't write p/gone/a.json: "));
    // The folder must not be created for the download, which also rules out a temporary file left
    // inside it.
    EXPECT_FALSE(fs::exists(library() / "p" / "gone"));
}
