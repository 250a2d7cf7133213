// Force-builder settings as the server returns them (tests/fixtures/net/fbChallenge-*):
// what makes a reply incomplete, which forces a slot keeps, and refreshes.
#include "armies/ForceBuilderChallenge.h"

#include "armies/ArmySpec.h"
#include "support/ArmyCatalogue.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

// In a namespace of its own: the suite takes the class's name.
namespace forcebuildertest
{

// Feeds server replies, from JSON fixtures or inline text, to ForceBuilderChallenge::read and
// refresh, and checks the points, era, nations and forces that come out. The replies are read
// against the army specs of the sample catalogue, and forceValues flattens a kept force so that it
// compares with a plain list. A reply is incomplete when its points, era or a nation is missing or
// of the wrong type; a force that cannot be kept only empties its own slot. The last test covers a
// second read into used settings and refreshes that fail.
rapidjson::Document fbChallengeFixture(const std::string& name)
{
    rapidjson::Document doc;
    doc.Parse(testsupport::readFile(testsupport::fixturePath("net/fbChallenge-" + name + ".json")).c_str());
    EXPECT_FALSE(doc.HasParseError()) << name;
    return doc;
}

// Lists a force's states in index order. A slot without a force gives an empty list, so a
// comparison with expected values fails instead of following a null pointer.
std::vector<int32_t> forceValues(const ::ForceBuilderChallenge::Participant& participant)
{
    std::vector<int32_t> values;
    if (participant.choice)
        for (int32_t i = 0; i < participant.choice->getStateCount(); ++i)
            values.push_back(participant.choice->getState(i));
    return values;
}

class ForceBuilderChallenge : public testing::Test
{
protected:
    testsupport::ArmyCatalogue catalogue;
    // Bound to the catalogue's list, so catalogue has to be declared, and thereby built, before
    // it.
    armies::ArmySpecList& specs = catalogue.sample.graph.armySpecList;
};

TEST_F(ForceBuilderChallenge, ForcesKeptOnlyWhenTheyKeepToTheSettings)
{
    struct Case {
        const char* fixture;
        // What read returns. It stays true when just a force is dropped, as in the row with the
        // unknown spec.
        bool complete;
        bool slot0;
        bool slot1;
        // A part of the log to look for; an empty string demands that nothing at all was logged.
        const char* message;
    };
    for (const Case& c : {
             Case { "complete", true, true, true, "" },
             // Slot 0 is read whole, its force included, before slot 1 fails.
             Case {
                 "empty-slot-1-nation", false, true, false, "ForceBuilderChallenge: no 'nation' for side 1" },
             Case { "unknown-spec-in-slot-0", true, false, true, "No such spec 'ww2/unknown'" },
             Case { "slot-0-over-the-points", true, false, true,
                 "ForceBuilderChallenge: force of side 0 breaks the challenge's rules" },
             Case { "slot-1-of-another-era", true, true, false,
                 "ForceBuilderChallenge: force of side 1 breaks the challenge's rules" },
             Case { "slot-1-of-another-nation", true, true, false,
                 "ForceBuilderChallenge: force of side 1 breaks the challenge's rules" },
             Case { "slot-0-two-members-of-one-chain", true, false, true,
                 "ForceBuilderChallenge: force of side 0 breaks the challenge's rules" },
         }) {
        // A new capture for each row, so that a message from an earlier row can neither satisfy
        // nor spoil this one's check.
        testsupport::LogCapture log;
        ::ForceBuilderChallenge settings;
        EXPECT_EQ(settings.read(fbChallengeFixture(c.fixture), specs), c.complete) << c.fixture;
        // Points and era are expected from the reply with the empty nation too, so they have to be
        // stored although read returns false.
        EXPECT_EQ(settings.getPoints(), 200) << c.fixture;
        EXPECT_EQ(settings.getEra(), "ww2") << c.fixture;
        ASSERT_TRUE(settings.getParticipant(0)) << c.fixture;
        ASSERT_TRUE(settings.getParticipant(1)) << c.fixture;
        // Sides run from 0 to 1; an index just outside gives null.
        EXPECT_FALSE(settings.getParticipant(2));
        EXPECT_FALSE(settings.getParticipant(-1));
        EXPECT_EQ(settings.getParticipant(0)->nation, "blue") << c.fixture;
        EXPECT_EQ(settings.getParticipant(0)->choice != nullptr, c.slot0) << c.fixture;
        EXPECT_EQ(settings.getParticipant(1)->choice != nullptr, c.slot1) << c.fixture;
        EXPECT_TRUE(*c.message ? log.contains(c.message) : log.empty()) << c.fixture;
    }

    ::ForceBuilderChallenge settings;
    ASSERT_TRUE(settings.read(fbChallengeFixture("complete"), specs));
    const ::ForceBuilderChallenge::Participant& blue = *settings.getParticipant(0);
    ASSERT_TRUE(blue.choice);
    EXPECT_EQ(blue.choice->getName(), "Remote Choice");
    EXPECT_EQ(blue.choice->getSpec().getCode(), "ww2/blue-infantry");
    EXPECT_EQ(forceValues(blue), (std::vector<int32_t> { 1, 0, 0, 0, 1, 2 }));
    EXPECT_EQ(settings.getParticipant(1)->nation, "red");
    EXPECT_EQ(forceValues(*settings.getParticipant(1)), (std::vector<int32_t> { 1, 1, 0 }));
}

// Apart from the empty array, which is turned down without a message, each reply has one member
// missing or of the wrong type, so the message shows which check stopped it. A nation that is a
// number is reported like a missing one.
TEST_F(ForceBuilderChallenge, IncompleteReplies)
{
    struct Case {
        const char* json;
        const char* message;
    };
    for (const Case& c : {
             Case { R"([])", "" },
             Case { R"({"era": "ww2", "side0Nation": "blue", "side1Nation": "red"})",
                 "ForceBuilderChallenge: 'points' not found." },
             Case { R"({"points": 200, "side0Nation": "blue", "side1Nation": "red"})",
                 "ForceBuilderChallenge: 'era' not found." },
             Case { R"({"points": "200", "era": "ww2", "side0Nation": "blue", "side1Nation": "red"})",
                 "ForceBuilderChallenge: 'points' is no integer." },
             Case { R"({"points": 200, "era": 2, "side0Nation": "blue", "side1Nation": "red"})",
                 "ForceBuilderChallenge: 'era' is no string." },
             Case { R"({"points": 200, "era": "ww2", "side0Nation": 1, "side1Nation": "red"})",
                 "ForceBuilderChallenge: no 'nation' for side 0" },
         }) {
        testsupport::LogCapture log;
        rapidjson::Document doc;
        doc.Parse(c.json);
        ::ForceBuilderChallenge settings;
        EXPECT_FALSE(settings.read(doc, specs)) << c.json;
        EXPECT_TRUE(*c.message ? log.contains(c.message) : log.empty()) << c.json;
    }
}

TEST_F(ForceBuilderChallenge, Refreshes)
{
    // A fresh reply read into the same settings: each slot from its own members.
    ::ForceBuilderChallenge settings;
    ASSERT_TRUE(settings.read(fbChallengeFixture("slot-1-of-another-nation"), specs));
    ASSERT_FALSE(settings.getParticipant(1)->choice);
    rapidjson::Document swapped = fbChallengeFixture("complete");
    auto& allocator = swapped.GetAllocator();
    swapped["side0Nation"].SetString("red", allocator);
    swapped["side1Nation"].SetString("blue", allocator);
    // A deep copy taken first, since the next line overwrites side1ForceJSON. Assigning red
    // afterwards moves it, as rapidjson assignment does, and leaves red null; it is not needed
    // again.
    rapidjson::Value red(swapped["side1ForceJSON"], allocator);
    swapped["side1ForceJSON"] = rapidjson::Value(swapped["side0ForceJSON"], allocator);
    swapped["side0ForceJSON"] = red;
    swapped["points"] = 250;
    ASSERT_TRUE(settings.read(swapped, specs));
    EXPECT_EQ(settings.getPoints(), 250);
    EXPECT_EQ(settings.getParticipant(0)->nation, "red");
    EXPECT_EQ(forceValues(*settings.getParticipant(0)), (std::vector<int32_t> { 1, 1, 0 }));
    EXPECT_EQ(settings.getParticipant(1)->nation, "blue");
    EXPECT_EQ(forceValues(*settings.getParticipant(1)), (std::vector<int32_t> { 1, 0, 0, 0, 1, 2 }));

    // A failed refresh keeps what was held, whole; a first one that fails keeps none.
    std::unique_ptr<::ForceBuilderChallenge> held;
    EXPECT_FALSE(::ForceBuilderChallenge::refresh(held, fbChallengeFixture("empty-slot-1-nation"), specs));
    EXPECT_FALSE(held);
    ASSERT_TRUE(::ForceBuilderChallenge::refresh(held, swapped, specs));
    const ::ForceBuilderChallenge* before = held.get();
    // This reply fails only at side 1, after side 0 was read as blue. Reading straight into the
    // held object would therefore leave blue in slot 0, which the checks on red and its values
    // below would catch.
    EXPECT_FALSE(::ForceBuilderChallenge::refresh(held, fbChallengeFixture("empty-slot-1-nation"), specs));
    // The same address shows that the object was not exchanged; the values after it show that it
    // was not written over either.
    ASSERT_EQ(held.get(), before);
    EXPECT_EQ(held->getPoints(), 250);
    EXPECT_EQ(held->getParticipant(0)->nation, "red");
    EXPECT_EQ(forceValues(*held->getParticipant(0)), (std::vector<int32_t> { 1, 1, 0 }));
    EXPECT_EQ(held->getParticipant(1)->nation, "blue");
    EXPECT_EQ(forceValues(*held->getParticipant(1)), (std::vector<int32_t> { 1, 0, 0, 0, 1, 2 }));
    // A failure does not block later refreshes: a good reply replaces the swapped one, so side 0
    // is blue again.
    ASSERT_TRUE(::ForceBuilderChallenge::refresh(held, fbChallengeFixture("complete"), specs));
    EXPECT_EQ(held->getParticipant(0)->nation, "blue");
}

} // namespace forcebuildertest
