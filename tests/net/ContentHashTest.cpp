// Content hashes over the fixture tree tests/fixtures/content-hash (no server): the all-content
// list and its blob against the golden bytes made apart by the tree's golden.py, one scenario's
// closure, the blob reader on cut and corrupt blobs, the stored version file, and comparisons.
#include "net/ContentHash.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "t2d/utils/Compression.h"
#include "t2d/utils/VersionNumber.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace
{

// The closing slash matters: callers join a relative path straight onto the result, and the
// library is given the same string as its root.
std::string contentHashRoot()
{
    return testsupport::fixturePath("content-hash").string() + "/";
}

// Names are kept in list order with duplicates left in, so comparing with a literal vector checks
// the order of entries as well as their presence.
std::vector<std::string> contentHashNames(const net::ContentHash& list)
{
    std::vector<std::string> names;
    for (const net::ContentHash::Entry& entry : list.entries())
        names.push_back(entry.name);
    return names;
}

// Hashes the raw bytes of one fixture file directly with xxHash and seed 0, without going through
// ContentHash, so the expected values do not depend on the class under test. The path is relative
// to the fixture root and so starts with "data/".
uint64_t contentHashOfFile(const std::string& relative)
{
    const std::string bytes = testsupport::readFile(contentHashRoot() + relative);
    return XXH64(bytes.data(), bytes.size(), 0);
}

// Writes the low bytes of the value, least significant first, whatever the byte order of the
// machine: 23 written in 4 bytes gives 17 00 00 00 in hex. The count must not pass 8, the width of
// the value.
void contentHashPut(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// A blob made by hand: header fields as given (the real ones when -1), the names' text
// compressed, then the hashes.
std::string contentHashBlob(const std::vector<net::ContentHash::Entry>& entries, int64_t textLength = -1,
    int64_t compressedLength = -1, const std::string& extraText = "")
{
    // Each name ends in a line break, the last one too. The three entries of the corrupt-blob test
    // give 9 + 7 + 7 = 23 bytes of text.
    std::string text;
    for (const net::ContentHash::Entry& entry : entries)
        text += entry.name + "\n";
    // Goes in after the last line break and has no hash of its own. It is part of the compressed
    // text, so the real text length in the header counts it: "tail" makes 23 into 27.
    text += extraText;
    // The compressor needs room for its worst case, so the buffer starts at that bound and is cut
    // to the length really written. Without the cut the filler zeros would stand between the names
    // and the hashes.
    std::string packed(
        static_cast<size_t>(t2d::utils::compressBufferBound(static_cast<int>(text.size()))), '\0');
    const int length = t2d::utils::compressBuffer(
        text.data(), static_cast<int>(text.size()), packed.data(), static_cast<int>(packed.size()));
    packed.resize(static_cast<size_t>(length));
    std::string blob;
    // Two fields of 4 bytes make an 8-byte header. Zero counts as a given value, since only
    // negative numbers ask for the real length, which lets a test write a header that claims
    // nothing follows.
    contentHashPut(blob, textLength < 0 ? text.size() : static_cast<uint64_t>(textLength), 4);
    contentHashPut(blob, compressedLength < 0 ? packed.size() : static_cast<uint64_t>(compressedLength), 4);
    // The whole stream goes in even when the header was given another length, so a test can make
    // the header disagree with the data behind it.
    blob += packed;
    // Hashes follow in the order of the names, 8 bytes each, and no count is written. Three
    // entries end the blob with 24 bytes of hashes.
    for (const net::ContentHash::Entry& entry : entries)
        contentHashPut(blob, entry.hash, 8);
    return blob;
}

// The size is passed along because a blob holds zero bytes and cannot be read as a C string. The
// checksum is optional; a null pointer asks for none.
net::ContentHash contentHashRead(const std::string& blob, uint64_t* checksum = nullptr)
{
    return net::ContentHash(blob.data(), blob.size(), checksum);
}

} // namespace

TEST(ContentHash, AllContentIsWalkedInByteOrderAndMatchesTheGoldenBlob)
{
    net::ContentHash all = net::ContentHash::allContent(contentHashRoot());
    // Subfolders first, then the folder's own ".json" and ".script" files; notes.txt is no content.
    EXPECT_EQ(contentHashNames(all),
        (std::vector<std::string> { "behaviours/ground.json", "blueprints/units/old/c.json",
            "blueprints/units/a.json", "b.json", "blueprints/variants/v-only.json", "blueprints/scout.json",
            "tank.json", "turret.json", "scenarios/x/main.script", "state.json", "world.json",
            "static-item-specs/house.json", "weapons/gun.json", "knife.json", "mg.json" }));
    // Entry 3 is stored as plain "b.json" because it follows "blueprints/units/a.json" in the same
    // folder. Its hash must still be that of the file in blueprints/units, which shows that the
    // shortened name did not change which file was read.
    EXPECT_EQ(all.entries()[3].hash, contentHashOfFile("data/blueprints/units/b.json"));

    size_t length = 0;
    uint64_t checksum = 0;
    // Length and checksum are both outputs. The blob has to be taken with its length, as it may
    // hold zero bytes.
    const char* blob = all.serialise(length, checksum);
    ASSERT_NE(blob, nullptr);
    const std::string golden = testsupport::readFile(contentHashRoot() + "all-content.bin");
    EXPECT_EQ(std::string(blob, length), golden) << "rerun golden.py after changing the tree";
    // The checksum covers the full blob, header and compressed names included, not just the
    // hashes.
    EXPECT_EQ(checksum, XXH64(golden.data(), golden.size(), 0));
    size_t again = 0;
    uint64_t againChecksum = 0;
    // Both sides are char pointers, so the addresses are compared, not the text. A second blob
    // with equal bytes in another buffer would fail here.
    EXPECT_EQ(all.serialise(again, againChecksum), blob) << "the blob is made once and kept";

    // Read back, the blob gives the same list and its checksum.
    uint64_t readChecksum = 0;
    const net::ContentHash read = contentHashRead(golden, &readChecksum);
    EXPECT_EQ(read.entries(), all.entries());
    EXPECT_EQ(readChecksum, checksum);

    // A tree without content folders gives an empty list, whose blob still reads as one.
    testsupport::TempDir empty;
    net::ContentHash none = net::ContentHash::allContent(empty.str() + "/");
    EXPECT_TRUE(none.entries().empty());
}

TEST(ContentHash, TheScenarioClosureFollowsWhatItsFilesName)
{
    // Has to exist before the closure is built, since the warnings checked further down are logged
    // during that call.
    testsupport::LogCapture log;
    const net::ContentHash scenario
        = net::ContentHash::scenario(contentHashRoot(), "data/scenarios/x/state.json");
    // World, script, static items; blueprints of entities and spawnables, a variants-only one,
    // weapons through "rw" "l" and "RangedWeapon" "w", "cw", behaviours, morphs and children.
    // "missing" names no file; unsafe names are skipped.
    EXPECT_EQ(contentHashNames(scenario),
        (std::vector<std::string> { "data/behaviours/ground.json", "data/blueprints/scout.json",
            "data/blueprints/tank.json", "data/blueprints/turret.json", "data/blueprints/units/a.json",
            "data/blueprints/units/b.json", "data/blueprints/variants/v-only.json",
            "data/scenarios/x/main.script", "data/scenarios/x/state.json", "data/scenarios/x/world.json",
            "data/static-item-specs/house.json", "data/weapons/gun.json", "data/weapons/knife.json",
            "data/weapons/mg.json" }));
    // Unlike the all-content list, the closure gives each entry its full path from the root, so a
    // name can be handed back to the file hasher as it stands.
    for (const net::ContentHash::Entry& entry : scenario.entries())
        EXPECT_EQ(entry.hash, contentHashOfFile(entry.name)) << entry.name;
    // Two kinds of unsafe name are covered, one that climbs out with ".." and one that is
    // absolute. Each warning gives the file that holds the name.
    EXPECT_TRUE(log.contains("ContentHash: unsafe name '../../outside' in 'data/blueprints/scout.json'"));
    EXPECT_TRUE(log.contains("ContentHash: unsafe name '/etc/passwd' in 'data/scenarios/x/state.json'"));

    // A state that does not parse is listed alone; a missing one too, hashed as empty input.
    testsupport::TempDir tree;
    std::filesystem::create_directories(tree.path() / "data/scenarios/bad");
    // The JSON stops after the key's colon, so the file exists and can be hashed but names no
    // other file to follow.
    testsupport::writeFile(tree.path() / "data/scenarios/bad/state.json", "{\"world\": ");
    const net::ContentHash bad
        = net::ContentHash::scenario(tree.str() + "/", "data/scenarios/bad/state.json");
    EXPECT_EQ(contentHashNames(bad), (std::vector<std::string> { "data/scenarios/bad/state.json" }));
    // The folder "none" is not created, so there is nothing to open. The state still gets its
    // entry, with the hash of zero bytes, instead of leaving the list empty.
    const net::ContentHash missing
        = net::ContentHash::scenario(tree.str() + "/", "data/scenarios/none/state.json");
    ASSERT_EQ(missing.entries().size(), 1u);
    EXPECT_EQ(missing.entries()[0].hash, XXH64("", 0, 0));
}

TEST(ContentHash, CutOrCorruptBlobsGiveShortOrEmptyLists)
{
    const std::vector<net::ContentHash::Entry> three { { "a/x.json", 1 }, { "y.json", 2 }, { "z.json", 3 } };
    const std::string good = contentHashBlob(three);
    std::string badStream = good;
    // Byte 10 is the third byte after the 8-byte header, inside the compressed names. Both lengths
    // stay valid, so the fault shows when the stream is uncompressed. XOR with a value other than
    // zero is sure to change the byte.
    badStream[10] = static_cast<char>(badStream[10] ^ 0x55);
    struct Case {
        const char* what;
        std::string blob;
        size_t entries;
        bool warned;
    };
    // A warning is expected just where the header passes but the stream fails: the broken bytes,
    // and a header that promises 40 bytes of text for a stream that holds 23. Other bad headers
    // and cuts give an empty list silently. Cutting 4 of the 24 hash bytes leaves 20, which is two
    // whole hashes, so two names survive.
    for (const Case& c : {
             Case { "the whole blob", good, 3, false },
             Case { "eight bytes", good.substr(0, 8), 0, false },
             Case { "a name text of length 0", contentHashBlob(three, 0), 0, false },
             Case { "a name text past the limit", contentHashBlob(three, 0x100000), 0, false },
             Case { "a compressed length of 1048576", contentHashBlob(three, -1, 1048576), 0, false },
             Case { "a compressed length of 0", contentHashBlob(three, -1, 0), 0, false },
             Case { "cut inside the compressed names", good.substr(0, 12), 0, false },
             Case { "a broken stream", badStream, 0, true },
             Case { "a name text longer than the stream's", contentHashBlob(three, 40), 0, true },
             Case { "one hash cut off", good.substr(0, good.size() - 8), 2, false },
             Case { "half a hash cut off", good.substr(0, good.size() - 4), 2, false },
             Case { "no hash", good.substr(0, good.size() - 24), 0, false },
             Case { "text after the last line", contentHashBlob(three, -1, -1, "tail"), 3, false },
         }) {
        // A new capture for each case keeps the warning of one blob from counting for the next.
        testsupport::LogCapture log;
        // The 7 marks an untouched checksum. A blob of 8 bytes or fewer must leave it alone, while
        // a longer one sets it even if the list comes out empty, as with the blob cut to 12 bytes.
        uint64_t checksum = 7;
        const net::ContentHash read = contentHashRead(c.blob, &checksum);
        EXPECT_EQ(read.entries().size(), c.entries) << c.what;
        EXPECT_EQ(log.contains("Failed to uncompress hashes"), c.warned) << c.what;
        EXPECT_EQ(checksum, c.blob.size() <= 8 ? 7u : XXH64(c.blob.data(), c.blob.size(), 0)) << c.what;
        // A short list must be the front of the full one, each name still paired with its own
        // hash.
        for (size_t i = 0; i < read.entries().size(); ++i)
            EXPECT_EQ(read.entries()[i], three[i]) << c.what;
    }
}

TEST(ContentHash, TheStoredVersionFileIsReadFromTheLibrary)
{
    const t2d::utils::VersionNumber version(4, 5, 6);
    const std::filesystem::path file = testsupport::dataHome() / "tessel" / "versions" / "v4.5.6.bin";
    EXPECT_EQ(net::ContentHash::versionFilePath(version), file.string());
    uint64_t checksum = 9;
    std::error_code error;
    // Clears a file that an earlier run may have left, so that the first load really finds none.
    // The overload with an error code reports failure without throwing.
    std::filesystem::remove(file, error);
    EXPECT_EQ(net::ContentHash::loadVersion(version, checksum), nullptr);
    std::filesystem::create_directories(file.parent_path());
    testsupport::writeFile(file, "");
    EXPECT_EQ(net::ContentHash::loadVersion(version, checksum), nullptr) << "an empty file is none";
    const std::string golden = testsupport::readFile(contentHashRoot() + "all-content.bin");
    testsupport::writeFile(file, golden);
    // The caller owns the loaded list; null stands for no usable file, which the two loads before
    // this one have shown for an absent and an empty file.
    const std::unique_ptr<net::ContentHash> stored = net::ContentHash::loadVersion(version, checksum);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->entries().size(), 15u);
    EXPECT_EQ(checksum, XXH64(golden.data(), golden.size(), 0));
    // The file is taken away again so that later tests using the same data home do not find a
    // stored version 4.5.6.
    std::filesystem::remove(file, error);
}

TEST(ContentHash, ComparisonLooksUpFolderRunsAndReportsExtras)
{
    const net::ContentHash local
        = net::ContentHash::scenario(contentHashRoot(), "data/scenarios/x/state.json");
    const std::string golden = testsupport::readFile(contentHashRoot() + "all-content.bin");
    // Filled beforehand to show that a comparison empties the caller's list first instead of
    // adding to it.
    std::vector<std::string> differences { "left over" };
    EXPECT_TRUE(net::ContentHash::compare(local, contentHashRead(golden), differences));
    EXPECT_TRUE(differences.empty());

    // The true hashes serve to build wrong ones: adding 1 or flipping the lowest bit is certain to
    // give a different value.
    const uint64_t state = contentHashOfFile("data/scenarios/x/state.json");
    const uint64_t world = contentHashOfFile("data/scenarios/x/world.json");
    // The stored entries of the golden list, with changes.
    auto storedWith = [&](const std::function<void(std::vector<net::ContentHash::Entry>&)>& change) {
        // Works on a copy of the golden entries, then packs and reads them again, so the
        // comparison gets a list that came through the blob reader, as a stored one would.
        std::vector<net::ContentHash::Entry> entries = contentHashRead(golden).entries();
        change(entries);
        return contentHashRead(contentHashBlob(entries));
    };
    // Matches the name as stored, so a file inside a folder's run is found by its bare name. The
    // name must be in the list, since the result is used without a check, and the first match is
    // taken.
    auto find = [](std::vector<net::ContentHash::Entry>& entries,
                    const std::string& name) -> net::ContentHash::Entry& {
        return *std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<net::ContentHash::Entry>&)> change;
        std::vector<std::string> differences;
    };
    // A changed hash is reported by the stored name, such as "world.json", while a file the stored
    // list lacks is reported as "extra " and its full local path. The last entry is "mg.json" in
    // the weapons run, so dropping it gives "extra data/weapons/mg.json". Changes to files outside
    // the closure report nothing.
    for (const Case& c : {
             Case { "a world of another hash, stored by file name under its folder's run",
                 [&](auto& e) { find(e, "world.json").hash = world + 1; }, { "world.json" } },
             Case { "a state of another hash", [&](auto& e) { find(e, "state.json").hash = state ^ 1; },
                 { "state.json" } },
             Case { "a weapon the version lacks",
                 [&](auto& e) { e.erase(e.begin() + static_cast<long>(e.size()) - 1); },
                 { "extra data/weapons/mg.json" } },
             Case { "a stored file the scenario does not use",
                 [&](auto& e) { find(e, "blueprints/units/old/c.json").hash = 5; }, {} },
             Case { "a stored list without the scenarios",
                 [&](auto& e) {
                     // The two bare names have to go together with "scenarios/x/main.script", the
                     // entry that carries the folder for the run.
                     e.erase(std::remove_if(e.begin(), e.end(),
                                 [](const auto& x) {
                                     return x.name == "scenarios/x/main.script" || x.name == "state.json"
                                         || x.name == "world.json";
                                 }),
                         e.end());
                 },
                 { "extra data/scenarios/x/main.script", "extra data/scenarios/x/state.json",
                     "extra data/scenarios/x/world.json" } },
         }) {
        // The result must be true exactly when no difference is listed. One vector serves all the
        // cases, so each call also has to drop what the case before it left.
        EXPECT_EQ(net::ContentHash::compare(local, storedWith(c.change), differences), c.differences.empty())
            << c.what;
        EXPECT_EQ(differences, c.differences) << c.what;
    }
    // A version file that read as nothing: every used file is extra.
    EXPECT_FALSE(net::ContentHash::compare(local, contentHashRead("garbage, not a blob"), differences));
    // That is 14 here: the 15 files of the tree less "blueprints/units/old/c.json", which the
    // scenario does not use.
    EXPECT_EQ(differences.size(), local.entries().size());
}
