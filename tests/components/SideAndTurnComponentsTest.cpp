// Sides, allegiances and the turn counter: what each value reads and writes
// back as, what is refused and with which message, the fog-of-war bits of a
// side, and the checks after a state load, including what an open network
// challenge overrides.
#include "components/AllegianceComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "net/Challenge.h"
#include "state/EntityManager.h"
#include "support/ComponentRoundTrip.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "support/WorldTestMod.h"
#include "systems/SystemManager.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using components::ComponentType;
using testsupport::expectRefused;
using testsupport::expectWrittenAs;
using testsupport::readComponentAs;
using testsupport::WrittenWhen;

namespace
{

// The start of what a side holding only a code writes, left without its closing brace so that a
// row can add "vis" and close the object. The keys "euvp", "ahvp", "s", "sc", "al" and "h" are
// absent because they are written only when set to something other than their default.
const char* const kBlueDefaults
    = R"({"iuc":0,"iuvp":0,"lc":0,"lvp":0,"suc":0,"suvp":0,"code":"blue","aid":"Standard","lll":0.0)";

// Holds one set of sample factories, one entity manager and, for the tests that ask for it, a
// world. A test that never calls useWorld reads its sides without a world, which changes what
// "vis" turns into.
class SideAndTurnTest : public testing::Test
{
protected:
    // A world of columns x rows hexes, handed to every factory.
    void useWorld(int columns, int rows)
    {
        // The ASSERT below leaves only this helper when it fails, not the test that called it. The
        // pointer owns the world, so a second call destroys the world built before.
        world_ = worlds_.build(testsupport::worldJson(columns, rows, [](int, int) { return ""; }));
        ASSERT_NE(world_, nullptr);
        factory.setWorld(*world_);
    }
    std::vector<bool> visibilityOf(const std::string& value)
    {
        // A failed read is reported with EXPECT and gives an empty list, because ASSERT can't be
        // used in a function that returns a value.
        auto side = readComponentAs<components::SideComponent>(factory, value);
        EXPECT_NE(side, nullptr) << value;
        return side ? side->visibility : std::vector<bool> {};
    }
    std::string written(const components::Component& component)
    {
        return testsupport::writeComponent(factory, component);
    }

    // Members are built in the order they are declared: factory refers into sample, and entities
    // takes both systems and factory, so these lines can't be reordered freely.
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    state::EntityFactory& factory = sample.entityFactory;
    systems::SystemManager systems;
    state::EntityManager entities { systems, factory };

private:
    testsupport::WorldTestMod worlds_;
    std::unique_ptr<staticmodel::World> world_;
};

} // namespace

TEST_F(SideAndTurnTest, SideReadsAndWritesEveryKey)
{
    // Each row is the text read and the text expected back. The keys come out in one fixed order
    // whatever order they were read in, as the second row shows by starting with "vis" and ending
    // with "iuc". The first row's expected text is a temporary string, which lives until this
    // whole call has ended, so its c_str() stays valid for the helper.
    expectWrittenAs(factory, ComponentType::Side,
        {
            // Without a world the fog-of-war memory is passed over: an empty
            // list, written as the base64 text of one zero byte.
            { R"({"code":"blue","vis":"DQA="})", (std::string(kBlueDefaults) + R"(,"vis":"AA=="})").c_str() },
            { R"({"vis":"AQ==","dn":"Red Army","al":"axis","h":"North","aid":"Hard","code":"red","s":true,)"
              R"("sc":0.5,"lll":12.5,"ahvp":-2,"euvp":4,"suvp":3,"suc":1,"lvp":8,"lc":2,"iuvp":50,"iuc":10})",
                R"({"iuc":10,"iuvp":50,"lc":2,"lvp":8,"suc":1,"suvp":3,"euvp":4,"ahvp":-2,"code":"red",)"
                R"("aid":"Hard","lll":12.5,"s":true,"sc":0.5,"al":"axis","h":"North","vis":"AA=="})" },
            // Negative exited points and any score but 0 are written, so they read back.
            { R"({"code":"blue","euvp":-3,"sc":-0.25,"lll":3})",
                R"({"iuc":0,"iuvp":0,"lc":0,"lvp":0,"suc":0,"suvp":0,"euvp":-3,"code":"blue","aid":"Standard",)"
                R"("lll":3.0,"sc":-0.25,"vis":"AA=="})" },
            { R"({"code":"blue","sc":0,"s":false,"h":"Unset","lll":-1})",
                R"({"iuc":0,"iuvp":0,"lc":0,"lvp":0,"suc":0,"suvp":0,"code":"blue","aid":"Standard",)"
                R"("lll":-1.0,"vis":"AA=="})" },
        },
        WrittenWhen::Always);

    // Checks the members themselves, since a wrong mapping used both for reading and for writing
    // would still give the right text back.
    auto side
        = readComponentAs<components::SideComponent>(factory, R"({"code":"red","aid":"Casual","h":"South"})");
    ASSERT_NE(side, nullptr);
    // Compares pointers: the side refers to the entry of the sample's catalogue and doesn't carry
    // its own copy.
    EXPECT_EQ(side->sideSpec, sample.sides.get("red"));
    EXPECT_EQ(side->aiDifficulty, components::AIDifficulty::Casual);
    EXPECT_EQ(side->homeEdge, components::HomeEdge::South);
    // equals answers false even for the object itself. That is what makes the rows above come out
    // under WrittenWhen::Always.
    EXPECT_FALSE(side->equals(*side)) << "a side is written in every saved state";
    // A number without a name gives a placeholder text, so the name function can be called on a
    // value cast from an integer.
    EXPECT_EQ(
        components::aiDifficultyName(static_cast<components::AIDifficulty>(4)), "[Unknown AIDifficulty]");
}

TEST_F(SideAndTurnTest, SideRefusals)
{
    testsupport::LogCapture log;
    // Two rows turn on number ranges: 3000000000 is above 2147483647, the largest signed 32-bit
    // value, and 1e39 is above the largest float, about 3.4e38. Both messages name the key and the
    // value. A fraction for a whole-number key, such as 1.5 for "lc", is refused here, whereas the
    // turn counter passes it over.
    expectRefused(factory, ComponentType::Side,
        {
            { R"({"code":"blue","x":1})", "Side: Unrecognised key 'x'" },
            // A code the sample data has no side file for.
            { R"({"code":"orange"})", "Side: Can't load side 'orange'" },
            { R"({"iuc":1})", "Side: Missing key 'code'" },
            { R"({"code":"blue","lc":true})", "Side: Unrecognised itemKey on receiving Bool" },
            { R"({"code":"blue","aid":"Expert"})", testsupport::kRefusedSilently },
            { R"({"code":"blue","aid":"COUNT"})", testsupport::kRefusedSilently },
            { R"({"code":"blue","h":"East"})", testsupport::kRefusedSilently },
            { R"({"code":"blue","s":"yes"})", testsupport::kRefusedSilently },
            { R"({"code":"blue","lc":1.5})", testsupport::kRefusedSilently },
            // A number for a text key is passed over and the key still awaits
            // its text: the next key becomes the alliance, its value a key.
            { R"({"al":3,"code":"blue"})", "Side: Unrecognised key 'blue'" },
            { R"({"code":"blue","lc":3000000000})", "Side: Value out of range for 'lc': 3000000000" },
            { R"({"code":"blue","sc":1e39})", "Side: Value out of range for 'sc': 1e+39" },
            { R"("blue")", "Side: Did not expect String here." },
        },
        R"({"code":"red"})");
}

TEST_F(SideAndTurnTest, VisibilityIsOneBitPerHexInWorldOrder)
{
    // Six hexes, so all the entries fit in the low six bits of the first byte.
    useWorld(3, 2);
    // Entries 0, 2 and 3: the bits of 0x0D, then the zero byte that always follows.
    EXPECT_EQ(visibilityOf(R"({"code":"blue","vis":"DQA="})"),
        (std::vector<bool> { true, false, true, true, false, false }));
    // Reads the side again because visibilityOf gives back only the list, and here the side itself
    // has to be written. The text found must be "DQA=", the bytes 0D 00, so the byte after the
    // packed bits is checked as well.
    auto side = readComponentAs<components::SideComponent>(factory, R"({"code":"blue","vis":"DQA="})");
    ASSERT_NE(side, nullptr);
    EXPECT_NE(written(*side).find(R"("vis":"DQA=")"), std::string::npos) << written(*side);

    // A "vis" text and the six entries it must give in the world of 3 x 2 hexes.
    struct Case {
        const char* vis;
        std::vector<bool> entries;
    };
    // Only whole decoded bytes count. "DQ" holds 12 bits and gives the one byte 0x0D, whose eight
    // bits cover the six hexes. A lone "D" holds six bits, which make no byte, so it yields no
    // entries and falls under the rule for too few bits, although six bits would match the number
    // of hexes.
    for (const Case& c : {
             // Decoding stops at the first "=" or character outside the alphabet.
             Case { "DQ==AAAA", { true, false, true, true, false, false } },
             Case { "DQ!////", { true, false, true, true, false, false } },
             // More bits than hexes: the first six count.
             Case { "////", { true, true, true, true, true, true } },
             // Fewer bits than hexes: the list is replaced by one false entry per hex.
             Case { "D", { false, false, false, false, false, false } },
             Case { "", { false, false, false, false, false, false } },
         })
        EXPECT_EQ(visibilityOf(std::string(R"({"code":"blue","vis":")") + c.vis + "\"}"), c.entries) << c.vis;
    // Without "vis" the side gets a list of the world's size.
    EXPECT_EQ(visibilityOf(R"({"code":"blue"})").size(), 6u);

    // The ninth entry goes to bit 0 of the second byte.
    useWorld(3, 3);
    // Built by hand instead of read, so that the written text depends on the packing alone.
    components::SideComponent nine;
    // The code has to be there for the round trip below, as a side without "code" is refused when
    // read.
    nine.sideSpec = sample.sides.get("blue");
    nine.visibility.assign(9, false);
    // Entry 8 lands in byte 8 / 8 = 1 at bit 8 % 8 = 0. The bytes are then 00 01 and the closing
    // 00, which is "AAEA" in base64.
    nine.visibility[8] = true;
    EXPECT_NE(written(nine).find(R"("vis":"AAEA")"), std::string::npos) << written(nine);
    EXPECT_TRUE(testsupport::roundTrips(factory, ComponentType::Side, written(nine), WrittenWhen::Always));
    // Reading needs the same nine-hex world that is in use here: with another number of hexes the
    // list would be cut or replaced.
    EXPECT_EQ(visibilityOf(written(nine)), nine.visibility);
    // world_ is declared after sample and so is destroyed before it. Clearing it here means the
    // factory no longer has a world by then.
    factory.clearWorld();
}

TEST_F(SideAndTurnTest, AllegianceForms)
{
    // A bare number or "none" is short for an object with only "s", and both come back in the
    // object form. "none" becomes 4294967295, the largest unsigned 32-bit value. "c" is accepted
    // but not written back, a nation name that matches nothing is dropped without a refusal, and 2
    // for "i" doesn't count as true. "iic" is written as 1 and "i" as true, whichever form was
    // read.
    expectWrittenAs(factory, ComponentType::Allegiance,
        {
            { "3", R"({"s":3})" },
            { R"("none")", R"({"s":4294967295})" },
            { R"({"s":"none"})", R"({"s":4294967295})" },
            { R"({"s":1,"iic":1})", R"({"s":1,"iic":1})" },
            { R"({"s":1,"iic":true})", R"({"s":1,"iic":1})" },
            { R"({"c":true,"i":true,"n":"Blue Army","s":2})", R"({"s":2,"n":"Blue Army","i":true})" },
            { R"({"i":2,"iic":0,"c":7,"n":"Nobody"})", R"({"s":0})" },
            // An unknown key is passed over; the text after it is read where a key belongs.
            { R"({"x":"y","s":1})", R"({"s":1})" },
        });
    // The number's type decides: a value that isn't negative arrives as Uint and can be a side,
    // while -1 arrives as Int and is refused. A side given as text must be "none", in the short
    // form and under "s" alike.
    expectRefused(factory, ComponentType::Allegiance,
        {
            { R"("blue")", "Allegiance: Invalid value in AllegianceComponent: blue" },
            { R"({"s":"blue"})", "Allegiance: Invalid value in AllegianceComponent: blue" },
            { R"({"s":true})", "Allegiance: Did not expect Bool here" },
            { R"({"n":1})", "Allegiance: Did not expect Uint here" },
            { R"({"x":5})", "Allegiance: Did not expect Uint here" },
            { R"({"i":"yes"})", "Allegiance: Did not expect String here." },
            { R"({"s":{}})", "Allegiance: Did not expect StartObject here." },
            { "-1", "Allegiance: Did not expect Int here." },
        },
        "2");

    // The short form sets the side only; both flags keep their default of false.
    auto neutral = readComponentAs<components::AllegianceComponent>(factory, R"("none")");
    ASSERT_NE(neutral, nullptr);
    EXPECT_EQ(neutral->side, components::kNoSide);
    EXPECT_FALSE(neutral->uncounted);
    EXPECT_FALSE(neutral->inInitialCount);
    auto blue = readComponentAs<components::AllegianceComponent>(factory, R"({"n":"Blue Army"})");
    ASSERT_NE(blue, nullptr);
    // The nation is looked up by its display name, "Blue Army", and resolves to the catalogue
    // entry whose code is "blue".
    EXPECT_EQ(blue->nation, sample.sides.get("blue"));
    // Each value differs from the plain side 0 in a single key, so a comparison that left out one
    // of the four would fail on that row.
    for (const char* other : { R"({"n":"Red Army"})", R"({"i":true})", R"({"iic":1})", R"({"s":1})" })
        EXPECT_TRUE(testsupport::writtenExactlyWhenDifferent(factory, ComponentType::Allegiance, other, "0"));
}

TEST_F(SideAndTurnTest, TurnCounterReadsAndWritesEveryKey)
{
    // "fs" starts at 4294967295, which stands for not yet read, and "ps" fills it in only while
    // nothing else has. With "fs":0 read before "ps":1 it stays 0. The sight range has an upper
    // limit but no lower one, as -2 is kept. "c":2 and "d":-1 leave those flags out of the text,
    // while "dls":1 counts as true.
    expectWrittenAs(factory, ComponentType::TurnCounter,
        {
            { "{}", R"({"gt":0,"ps":0,"st":0,"wi":0,"sr":5,"dnc":1,"si":0,"fs":4294967295})" },
            // The sight range is lowered to 50.
            { R"({"sr":80})", R"({"gt":0,"ps":0,"st":0,"wi":0,"sr":50,"dnc":1,"si":0,"fs":4294967295})" },
            // The first side follows the phasing side until it is read itself.
            { R"({"ps":1})", R"({"gt":0,"ps":1,"st":0,"wi":0,"sr":5,"dnc":1,"si":0,"fs":1})" },
            { R"({"fs":0,"ps":1})", R"({"gt":0,"ps":1,"st":0,"wi":0,"sr":5,"dnc":1,"si":0,"fs":0})" },
            { R"({"rp":0.25,"c":1,"d":1,"dls":true,"st":2,"wi":4294967295,"fs":0,"ps":1,"sr":-2,"ds":1,"dnc":3,)"
              R"("si":7,"gt":3})",
                R"({"gt":3,"ps":1,"st":2,"wi":4294967295,"sr":-2,"dls":true,"c":1,"dnc":3,"rp":0.25,"si":7,"d":1,)"
                R"("ds":1,"fs":0})" },
            { R"({"d":-1,"dls":1,"c":2,"gt":-4,"ds":-1,"dnc":-1})",
                R"({"gt":-4,"ps":0,"st":0,"wi":0,"sr":5,"dls":true,"dnc":-1,"si":0,"ds":-1,"fs":4294967295})" },
            // A fraction is passed over for every key but the reserves.
            { R"({"gt":1.5,"rp":3})",
                R"({"gt":0,"ps":0,"st":0,"wi":0,"sr":5,"dnc":1,"rp":3.0,"si":0,"fs":4294967295})" },
            // Negative reserves and stages beyond the table are written so that they read back.
            { R"({"rp":-0.5,"st":7})",
                R"({"gt":0,"ps":0,"st":7,"wi":0,"sr":5,"dnc":1,"rp":-0.5,"si":0,"fs":4294967295})" },
            // A completion still due and the running action's time: written only while not 0.
            { R"({"at":0.5,"cc":1})",
                R"({"gt":0,"ps":0,"st":0,"wi":0,"sr":5,"dnc":1,"si":0,"fs":4294967295,"cc":1,"at":0.5})" },
            { R"({"cc":0,"at":0})",
                R"({"gt":0,"ps":0,"st":0,"wi":0,"sr":5,"dnc":1,"si":0,"fs":4294967295})" },
            { R"({"at":1.1666666269302369})",
                R"({"gt":0,"ps":0,"st":0,"wi":0,"sr":5,"dnc":1,"si":0,"fs":4294967295,"at":1.1666666269302369})" },
        },
        WrittenWhen::Always);
    // The limits depend on the key: "gt" and "cc" refuse 3000000000 as too large for a signed
    // 32-bit value, whereas "wi" accepts 4294967295 in the rows above. "ps" takes no negative
    // number. "at" is held to the range of a float too, so 1e39 is refused although a double could
    // hold it.
    expectRefused(factory, ComponentType::TurnCounter,
        {
            { R"({"x":1})", "TurnCounter: unrecognised key 'x'" },
            { R"({"gt":true})", testsupport::kRefusedSilently },
            { R"({"ps":-1})", testsupport::kRefusedSilently },
            { R"({"c":true})", testsupport::kRefusedSilently },
            { R"({"gt":3000000000})", "TurnCounter: Value out of range for 'gt': 3000000000" },
            { R"({"rp":1e39})", "TurnCounter: Value out of range for 'rp': 1e+39" },
            { R"({"at":1e39})", "TurnCounter: Value out of range for 'at': 1e+39" },
            { R"({"cc":3000000000})", "TurnCounter: Value out of range for 'cc': 3000000000" },
            { R"({"gt":{}})", "TurnCounter: Did not expect StartObject here." },
            { "5", "TurnCounter: Did not expect Uint here." },
        },
        R"({"gt":2})");

    auto counter = readComponentAs<components::TurnCounterComponent>(factory, R"({"gt":2,"st":1,"dnc":3})");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->stage, components::TurnCounterStage::Playing);
    EXPECT_EQ(counter->dayNightCycle, components::DayNightCycle::Night);
    // These two sets have no key in the JSON, so a clone is the only way shown here in which they
    // pass from one counter to another.
    counter->activeEntities = { 9, 4 };
    counter->entitiesToDeactivate = { 4 };
    auto copy = counter->clone();
    // clone hands back the base type, so the cast is needed to reach the counter's members. The
    // reference is valid only as long as copy lives.
    const auto& copied = static_cast<const components::TurnCounterComponent&>(*copy);
    EXPECT_EQ(copied.activeEntities, (std::set<uint32_t> { 4, 9 }));
    EXPECT_EQ(copied.entitiesToDeactivate, (std::set<uint32_t> { 4 }));
    EXPECT_EQ(copied.gameTurn, 2);
    // Both texts agree although the sets are filled, and the clone's sets were compared member by
    // member above because the text couldn't reveal a loss.
    EXPECT_EQ(written(copied), written(*counter)) << "the entity sets are never written";
    EXPECT_EQ(components::turnCounterStageName(components::TurnCounterStage::Over), "Over");
    EXPECT_EQ(components::turnCounterStageName(static_cast<components::TurnCounterStage>(9)),
        "[Unknown TurnCounterStage]");
}

TEST_F(SideAndTurnTest, AGameCompleteOnTheServerIsOver)
{
    // The challenge has to be known to the client before a counter is read, because the stage is
    // overridden during reading and not in a later check.
    auto challenge = std::make_shared<net::Challenge>();
    challenge->setStage(net::ServerChallengeStage::Complete);
    sample.client.setCurrentChallenge(challenge);
    // The value read, the stage it must end with, and whether the override must be logged.
    struct Case {
        const char* value;
        components::TurnCounterStage stage;
        bool overridden;
    };
    // The override hangs on the key "st" being read. "st":0 turns into Over, but a value without
    // "st" keeps its default Pregame even though that is the same stage. "st":2 is Over already,
    // so nothing is overridden and nothing is logged.
    for (const Case& c : {
             Case { R"({"st":1})", components::TurnCounterStage::Over, true },
             Case { R"({"st":0})", components::TurnCounterStage::Over, true },
             Case { R"({"st":2})", components::TurnCounterStage::Over, false },
             Case { R"({"gt":4})", components::TurnCounterStage::Pregame, false },
         }) {
        // A new capture for each row, so that a message from an earlier row can't be found in a
        // later one.
        testsupport::LogCapture log;
        auto counter = readComponentAs<components::TurnCounterComponent>(factory, c.value);
        ASSERT_NE(counter, nullptr) << c.value;
        EXPECT_EQ(counter->stage, c.stage) << c.value;
        EXPECT_EQ(log.contains("This game appears to have been externally resigned."), c.overridden)
            << c.value;
    }
    // The challenge is changed in place and not handed to the client again; the next read must see
    // the new stage. A game still being played leaves the stage as it was read.
    challenge->setStage(net::ServerChallengeStage::Playing);
    auto playing = readComponentAs<components::TurnCounterComponent>(factory, R"({"st":1})");
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->stage, components::TurnCounterStage::Playing);
    sample.client.setCurrentChallenge(nullptr);
}

TEST_F(SideAndTurnTest, SidesThatResignedOnTheServerSurrender)
{
    // The entity ids double as the side numbers that the participants name further down. Only side
    // 2 starts out surrendered.
    for (uint32_t id : { 0u, 1u, 2u }) {
        ASSERT_TRUE(entities.createEntity(id, state::SpawnType::ScenarioStart));
        auto side = std::make_unique<components::SideComponent>();
        side->surrendered = id == 2;
        entities.addComponent(std::move(side), id);
    }
    auto sideOf = [this](uint32_t id) { return entities.get<components::SideComponent>(id); };

    // Outside a network game nothing changes.
    EXPECT_TRUE(factory.validateComponentType(entities, ComponentType::Side));
    // The check above ran with no challenge set, so this proves that the later surrender of side 1
    // comes from the challenge.
    EXPECT_FALSE(sideOf(1)->surrendered);

    // Each participant is a name, a side number and whether that player has resigned. Side 0 is
    // listed twice, first with "ann", who has not resigned, then with "bob", who has. The first
    // entry counts, so side 0 must not surrender.
    auto challenge = std::make_shared<net::Challenge>();
    // The first participant of a side decides.
    challenge->setParticipants(
        { { "ann", 0, false }, { "bob", 1, true }, { "bob", 0, true }, { "cy", 2, true } });
    sample.client.setCurrentChallenge(challenge);
    testsupport::LogCapture log;
    // Validation changes the components it checks: it sets surrendered on side 1 and still
    // succeeds, since an override is not an error.
    EXPECT_TRUE(factory.validateComponentType(entities, ComponentType::Side));
    sample.client.setCurrentChallenge(nullptr);
    EXPECT_FALSE(sideOf(0)->surrendered);
    EXPECT_TRUE(sideOf(1)->surrendered);
    EXPECT_TRUE(sideOf(2)->surrendered);
    EXPECT_TRUE(log.contains("Side 1 had not resigned in state, but has resigned according to the network "
                             "challenge. Overriding state."));
    // Side 2 resigned on the server and in the state alike. There is nothing to override, so no
    // message may appear for it.
    EXPECT_FALSE(log.contains("Side 2 had not resigned")) << "already surrendered";
    EXPECT_FALSE(log.contains("Side 0 had not resigned"));
}

TEST_F(SideAndTurnTest, TheOneTurnCounterNamesAnExistingSide)
{
    // One capture serves the whole test. That works because the messages differ in their number or
    // text: "have 0" from the first check can't be taken for "have 2" from the last.
    testsupport::LogCapture log;
    EXPECT_FALSE(factory.validateComponentType(entities, ComponentType::TurnCounter));
    EXPECT_TRUE(log.contains("Need exactly one \"TurnCounter\", but have 0"));

    ASSERT_TRUE(entities.createEntity(1, state::SpawnType::ScenarioStart));
    entities.addComponent(std::make_unique<components::SideComponent>(), 1);
    ASSERT_TRUE(entities.createEntity(0x80000000, state::SpawnType::GameLoad));
    auto counter = std::make_unique<components::TurnCounterComponent>();
    // The phasing side is the id of an entity that has a Side component, here entity 1 created
    // above.
    counter->phasingSide = 1;
    entities.addComponent(std::move(counter), 0x80000000);
    EXPECT_TRUE(factory.validateComponentType(entities, ComponentType::TurnCounter));

    // No entity 0 was created, so the same counter now names a side that isn't there. 0 is also
    // the default phasing side, which means a counter left untouched would fail here as well.
    entities.get<components::TurnCounterComponent>(0x80000000)->phasingSide = 0;
    EXPECT_FALSE(factory.validateComponentType(entities, ComponentType::TurnCounter));
    EXPECT_TRUE(log.contains("Phasing side 0 does not exist"));

    // A second turn counter fails before the phasing side is looked at.
    ASSERT_TRUE(entities.createEntity(0x80000001, state::SpawnType::GameLoad));
    // The first counter still names the missing side 0, so the check would fail either way. Only
    // the message about the count shows which rule came first.
    entities.addComponent(std::make_unique<components::TurnCounterComponent>(), 0x80000001);
    EXPECT_FALSE(factory.validateComponentType(entities, ComponentType::TurnCounter));
    EXPECT_TRUE(log.contains("Need exactly one \"TurnCounter\", but have 2"));
}

TEST_F(SideAndTurnTest, ATinyScoreSurvivesASave)
{
    // A score is left out only when it is exactly 0. Something this small would also be lost if it
    // were written with a few fixed decimals, as it would then read back as 0.
    auto side = readComponentAs<components::SideComponent>(factory, R"({"code":"blue","sc":1e-9})");
    ASSERT_NE(side, nullptr);
    auto again = readComponentAs<components::SideComponent>(factory, written(*side));
    ASSERT_NE(again, nullptr) << written(*side);
    // An exact comparison on purpose: the written digits must lead back to the same float.
    EXPECT_EQ(again->score, 1e-9f);
}

TEST_F(SideAndTurnTest, TheSampleScenariosSidesAndTurnCountersRead)
{
    // The scenario files key the components by their type names, as every state does.
    struct Case {
        // The path below the source directory, and how many sides the scenario must have.
        const char* state;
        size_t sides;
    };
    for (const Case& c : { Case { "data/scenarios/crossroads/state.json", 2 },
             Case { "data/data-packs/basic/scenarios/meeting-engagement/farmland/state.json", 2 } }) {
        rapidjson::Document document;
        document.Parse(testsupport::readFile(testsupport::sourceDir() / c.state).c_str());
        // A missing or malformed file leaves the document without an object, and the test stops
        // here before "entities" is looked up.
        ASSERT_TRUE(document.IsObject()) << c.state;
        size_t sides = 0;
        size_t counters = 0;
        for (const auto& entity : document["entities"].GetArray()) {
            // Entries of the list that aren't objects are passed over, because HasMember may be
            // called on objects only.
            if (!entity.IsObject())
                continue;
            // Turns a parsed part back into JSON text, as the component readers take text. The
            // scenario's components thereby go through the same reading as the values in the other
            // tests.
            auto text = [](const rapidjson::Value& value) {
                rapidjson::StringBuffer buffer;
                rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                value.Accept(writer);
                return std::string(buffer.GetString());
            };
            if (entity.HasMember("Side")) {
                auto side = readComponentAs<components::SideComponent>(factory, text(entity["Side"]));
                ASSERT_NE(side, nullptr) << c.state;
                EXPECT_NE(side->sideSpec, nullptr);
                EXPECT_FALSE(side->alliance.empty());
                ++sides;
            }
            if (entity.HasMember("TurnCounter")) {
                auto counter
                    = readComponentAs<components::TurnCounterComponent>(factory, text(entity["TurnCounter"]));
                ASSERT_NE(counter, nullptr) << c.state;
                EXPECT_EQ(counter->gameTurn, 1);
                // Holds whether the scenario gives "fs" itself or leaves it to follow a phasing
                // side of 0. The unset value 4294967295 would fail.
                EXPECT_EQ(counter->firstSide, 0u);
                ++counters;
            }
        }
        // Counting guards against a loop that checks nothing: with the key "Side" misspelt in a
        // file, none of the checks above would run.
        EXPECT_EQ(sides, c.sides) << c.state;
        EXPECT_EQ(counters, 1u) << c.state;
    }
}

TEST_F(SideAndTurnTest, ASideWithoutCodeIsNotKept)
{
    // "Allegiance" comes first in the text and is complete before the side fails. The draft keeps
    // it although the entity as a whole is refused, so a caller must go by the returned value and
    // not by what the draft holds.
    components::DraftEntity draft;
    testsupport::LogCapture log;
    EXPECT_FALSE(testsupport::readEntity(factory, draft, R"({"Allegiance":1,"Side":{"iuc":3}})"));
    EXPECT_TRUE(log.contains("Side: Missing key 'code'"));
    EXPECT_EQ(draft[ComponentType::Side], nullptr);
    EXPECT_NE(draft[ComponentType::Allegiance], nullptr);
}
