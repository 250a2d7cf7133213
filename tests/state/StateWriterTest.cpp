// Writing states and saved games: the ".bin" container as another zlib reader
// sees it, the lengths its reader refuses, writes that fail, and the text every
// device of a game writes alike.
#include "state/StateWriter.h"
#include "app/HeadlessSimulation.h"
#include "components/CameraComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "state/EntityManager.h"
#include "state/SavedGameContainer.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

namespace
{

const std::string kCrossroadsStateWriter = "data/scenarios/crossroads/state.json";

class StateWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            objects.loadFile(testsupport::binaryDir().string() + "/" + kCrossroadsStateWriter, kCrossroadsStateWriter, true));
    }

    // Callers pass a ".json" path in both forms. When compressed is set, the file lands beside it
    // with the ending ".bin", so a test that reads it back has to look there.
    bool write(const std::string& path, bool compressed)
    {
        return objects.writer().write(path, kCrossroadsStateWriter, "world.json", "main.script", compressed);
    }

    app::HeadlessSimulation objects { testsupport::binaryDir().string() + "/" };
    testsupport::TempDir dir;
};

// The container is four bytes of text length, lowest byte first, and then a zlib stream. Python
// checks both halves without any of the game's code, so a mistake shared by the game's writer and
// reader would still show.
TEST_F(StateWriterTest, APackedSavedGameIsReadByAnotherZlibReader)
{
    const std::string path = dir.str() + "/autosave.json";
    ASSERT_TRUE(write(path, true));
    // The packed form takes the place of the plain one, so nothing may appear under the ".json"
    // name.
    EXPECT_FALSE(std::filesystem::exists(path));
    const std::string bin = dir.str() + "/autosave.bin";
    ASSERT_TRUE(std::filesystem::exists(bin));
    std::string inflated;
    const std::string script
        = "import sys, zlib; d = open(sys.argv[1], 'rb').read(); t = zlib.decompress(d[4:]); "
          "assert int.from_bytes(d[:4], 'little') == len(t); sys.stdout.write(t.decode())";
    // The script stands in double quotes for the shell, so it uses single quotes inside. A wrong
    // length trips its assert and gives a non-zero exit code, and sys.stdout.write adds no newline
    // that would spoil the comparison below.
    ASSERT_EQ(testsupport::runCommand("python3 -c \"" + script + "\" " + bin, &inflated), 0);
    EXPECT_EQ(inflated, objects.writeText());
    // And the game's own reader loads it back to the same state.
    const std::string text = objects.writeText();
    // The load overwrites the state in objects, so the text to compare with has to be taken before
    // it.
    ASSERT_TRUE(objects.loadFile(bin, kCrossroadsStateWriter, false));
    EXPECT_EQ(objects.writeText(), text);
}

TEST_F(StateWriterTest, APlainWriteReplacesTheFileAndAFailedOneIsReported)
{
    const std::string path = dir.str() + "/save.json";
    // The old content is there so that the test sees a replacement and not merely a new file.
    testsupport::writeFile(path, "old");
    ASSERT_TRUE(write(path, false));
    EXPECT_EQ(testsupport::readFile(path), objects.writeText());
    testsupport::LogCapture log;
    // The folder does not exist, and the writer is expected to return false rather than create it,
    // in the plain and in the packed form.
    EXPECT_FALSE(write(dir.str() + "/no-such-folder/save.json", false));
    EXPECT_FALSE(write(dir.str() + "/no-such-folder/save.json", true));
}

// Each of the three values is tried in both forms, six rounds in all. A round saves a good file,
// puts in the bad value, checks that the save is refused and the good file untouched, and puts the
// old value back.
TEST_F(StateWriterTest, AStateHoldingANonFiniteNumberIsNotSaved)
{
    // Each held once in a field that is saved as a number: the text would lack the value ("sc":,) and
    // every later load would refuse the file.
    state::EntityManager& entities = objects.objects().entityManager;
    const auto& sides = entities.getComponents(components::ComponentType::Side);
    ASSERT_FALSE(sides.empty());
    const uint32_t side = sides.begin()->first;
    // The pointer to member lets one loop body poison different fields of the same component.
    struct Case {
        const char* name;
        float components::SideComponent::*field;
        float value;
    };
    const Case cases[] = {
        { "score inf", &components::SideComponent::score, std::numeric_limits<float>::infinity() },
        { "score -inf", &components::SideComponent::score, -std::numeric_limits<float>::infinity() },
        { "losses line NaN", &components::SideComponent::lossesLimitLine,
            std::numeric_limits<float>::quiet_NaN() },
    };
    const std::string path = dir.str() + "/save.json";
    for (const Case& c : cases) {
        for (bool compressed : { false, true }) {
            // Besides making the file that must survive, this shows that the round before restored
            // its field, since a value left behind would make this write fail.
            ASSERT_TRUE(write(path, compressed)) << c.name;
            const std::string kept = testsupport::readFile(compressed ? dir.str() + "/save.bin" : path);
            auto* component = entities.get<components::SideComponent>(side);
            ASSERT_TRUE(component);
            const float old = component->*c.field;
            component->*c.field = c.value;
            // Opened after the good write and anew in each round, so a message from an earlier
            // round can't satisfy the check below.
            testsupport::LogCapture log;
            EXPECT_FALSE(write(path, compressed)) << c.name;
            EXPECT_TRUE(log.contains("Can't save: the game holds a number that is not finite")) << c.name;
            // The good file stays, and no temporary is left beside it.
            EXPECT_EQ(testsupport::readFile(compressed ? dir.str() + "/save.bin" : path), kept) << c.name;
            // rfind with position 0 can match only at the start of the name, so it gives 0 exactly
            // for names that begin with ".tmp-".
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                EXPECT_NE(entry.path().filename().string().rfind(".tmp-", 0), 0u) << entry.path();
            // Starts as true, so the false expected below must come from the writer. The second
            // call finds it false and must set it to true, which shows that the flag is written
            // both ways.
            bool complete = true;
            objects.objects().stateWriter.writeText(kCrossroadsStateWriter, "", "", &complete);
            EXPECT_FALSE(complete) << c.name;
            component->*c.field = old;
            objects.objects().stateWriter.writeText(kCrossroadsStateWriter, "", "", &complete);
            EXPECT_TRUE(complete) << c.name;
        }
    }
}

// Two kinds of text are compared: the shared one, which has to be alike on all devices, and the
// saved one, which belongs to one player. Both are taken before the camera moves, as the
// yardsticks for what follows.
TEST_F(StateWriterTest, TheSharedTextLeavesOutWhereEachDeviceLooksAndASaveKeepsIt)
{
    const auto& cameras = objects.entities().getComponents(components::ComponentType::Camera);
    ASSERT_FALSE(cameras.empty());
    const uint32_t camera = cameras.begin()->first;
    const std::string shared = objects.writer().writeSharedText(kCrossroadsStateWriter, "", "");
    const std::string saved = objects.writeText();
    // The player looks around on this device only.
    auto* position = objects.entities().get<components::PositionComponent>(camera);
    ASSERT_NE(position, nullptr);
    position->x += 7.5f;
    position->y -= 2.0f;
    const float x = position->x;
    const float y = position->y;
    EXPECT_EQ(objects.writer().writeSharedText(kCrossroadsStateWriter, "", ""), shared);
    const std::string savedAfter = objects.writeText();
    EXPECT_NE(savedAfter, saved) << "a saved game keeps where its player looked";

    // Everything but the cameras' places is in the shared text: a unit moved changes it.
    auto* unit = objects.entities().get<components::PositionComponent>(10);
    ASSERT_NE(unit, nullptr);
    // savedAfter was written before this move, so the unit's shift does not reach the game loaded
    // below.
    unit->x += 3.0f;
    EXPECT_NE(objects.writer().writeSharedText(kCrossroadsStateWriter, "", ""), shared);
    unit->x -= 3.0f;

    // The player's own save brings his view back; the shared text read back is whole.
    app::HeadlessSimulation loaded(testsupport::binaryDir().string() + "/");
    // Loaded into a second simulation, so the camera's place can come only from the text and not
    // from what objects still holds.
    ASSERT_TRUE(loaded.loadText(savedAfter, "saved", kCrossroadsStateWriter,
        testsupport::binaryDir().string() + "/data/scenarios/crossroads/", false));
    const auto* back = loaded.entities().get<components::PositionComponent>(camera);
    ASSERT_NE(back, nullptr);
    // Compared exactly, so a float has to come through the text without losing any of its value.
    EXPECT_EQ(back->x, x);
    EXPECT_EQ(back->y, y);
    // The camera stands elsewhere than when shared was written, yet the text is the same, even
    // from a game that was loaded.
    EXPECT_EQ(loaded.writer().writeSharedText(kCrossroadsStateWriter, "", ""), shared);
    EXPECT_NE(loaded.entities().get<components::CameraComponent>(camera), nullptr);
}

TEST(SavedGameContainer, TheReaderRefusesLengthsItWouldNotHaveWritten)
{
    std::vector<uint8_t> packed;
    ASSERT_TRUE(state::packSavedGame("{\"a\":1}", packed));
    std::string text;
    ASSERT_TRUE(state::unpackSavedGame(packed.data(), packed.size(), text));
    EXPECT_EQ(text, "{\"a\":1}");

    // Changes the length alone and leaves the stream good, so a refusal can come only from the
    // length. Byte i gets bits 8*i to 8*i+7: 8 becomes 08 00 00 00, and 4194305, which is
    // 0x400001, becomes 01 00 40 00.
    auto withLength = [&packed](uint32_t length) {
        std::vector<uint8_t> copy = packed;
        for (size_t i = 0; i < 4; ++i)
            copy[i] = static_cast<uint8_t>(length >> (8 * i));
        return copy;
    };
    testsupport::LogCapture log;
    // The text is 7 characters long, so 6 and 8 miss it by one on either side.
    for (uint32_t length : { 0u, 6u, 8u, 4u * 1024u * 1024u + 1u, 0xFFFFFFFFu }) {
        const std::vector<uint8_t> bad = withLength(length);
        EXPECT_FALSE(state::unpackSavedGame(bad.data(), bad.size(), text)) << length;
        // In the first round text still holds the good text from above, so finding it empty shows
        // that a refusal clears it.
        EXPECT_TRUE(text.empty());
    }
    // Four bytes are the length and nothing else, with no stream behind it.
    EXPECT_FALSE(state::unpackSavedGame(packed.data(), 4, text));
    std::vector<uint8_t> broken = packed;
    // A zlib stream ends with a checksum of its text, so a flipped last byte leaves the data whole
    // but the check failing.
    broken.back() ^= 0xFF;
    EXPECT_FALSE(state::unpackSavedGame(broken.data(), broken.size(), text));
    // A text the reader would refuse is not written at all.
    EXPECT_FALSE(state::packSavedGame(std::string(state::kMaxSavedGameTextSize + 1, ' '), packed));
    // The writer's side of the length 0 refused above. The next line shows that the limit itself
    // is still allowed.
    EXPECT_FALSE(state::packSavedGame("", packed));
    EXPECT_TRUE(state::packSavedGame(std::string(state::kMaxSavedGameTextSize, ' '), packed));
}

TEST(SavedGameContainer, BytesAfterTheStreamAndOversizedFilesAreRefused)
{
    std::vector<uint8_t> packed;
    ASSERT_TRUE(state::packSavedGame("{\"a\":1}", packed));
    testsupport::TempDir dir;
    // Built from the byte range and not from a C string, so zero bytes are kept. It returns the
    // path, which lets a call stand inside readSavedGame.
    const auto writeBin = [&dir](const std::string& name, const std::vector<uint8_t>& bytes) {
        testsupport::writeFile(dir.path() / name, std::string(bytes.begin(), bytes.end()));
        return dir.str() + "/" + name;
    };
    std::string text;
    ASSERT_TRUE(state::readSavedGame(writeBin("good.bin", packed), text));
    EXPECT_EQ(text, "{\"a\":1}");

    std::vector<uint8_t> trailing = packed;
    trailing.push_back(0);
    testsupport::LogCapture log;
    EXPECT_FALSE(state::unpackSavedGame(trailing.data(), trailing.size(), text));
    EXPECT_FALSE(state::readSavedGame(writeBin("trailing.bin", trailing), text));
    EXPECT_TRUE(text.empty());
    // Said as what it is, not as a stream of the wrong length.
    EXPECT_TRUE(log.contains("1 bytes follow the end of the packed stream"));
    // Checked before the cases below can add messages of their own to the same log.
    EXPECT_FALSE(log.contains("does not inflate"));
    // A second stream behind the first is no part of the game either.
    std::vector<uint8_t> twice = packed;
    // Skips the second copy's four length bytes, so two whole streams stand back to back. The
    // length still fits the first, and a reader that stopped at its end would accept the file.
    twice.insert(twice.end(), packed.begin() + 4, packed.end());
    EXPECT_FALSE(state::readSavedGame(writeBin("twice.bin", twice), text));

    // Larger than the largest text packs to: refused before it is read.
    std::vector<uint8_t> huge = packed;
    // The zeros would be refused as trailing bytes in any case, so it is the message checked below
    // that shows the size was the reason.
    huge.resize(8u * 1024u * 1024u, 0);
    EXPECT_FALSE(state::readSavedGame(writeBin("huge.bin", huge), text));
    EXPECT_TRUE(log.contains("more than the"));
}

TEST(StateWriterPath, APackedStateGoesBesideThePathWithBin)
{
    EXPECT_EQ(state::StateWriter::compressedPath("/a/b/x.json"), "/a/b/x.bin");
    // The dot belongs to the folder, so ".bin" is added. Cutting at the last dot of the whole path
    // would give "/a/b.bin".
    EXPECT_EQ(state::StateWriter::compressedPath("/a/b.c/x"), "/a/b.c/x.bin");
}

} // namespace
