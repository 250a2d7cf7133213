// ChildLinks, ParentLink and Morphable: what each reads, writes and refuses.
#include "components/ChildLinksComponent.h"
#include "components/LinkAndPresentationBench.h"
#include "components/MorphableComponent.h"
#include "components/ParentLinkComponent.h"
#include "engine/Math.h"
#include "support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>

using components::ChildLink;
using components::ChildLinksComponent;
using components::ComponentType;
using components::MorphableComponent;
using components::MorphLock;
using components::MorphType;
using components::ParentLinkComponent;
using testsupport::LogCapture;

namespace
{

// The id that "none" reads as, and also the id of a link whose text gives no "e". The writer puts
// it out as the plain number 4294967295 and not as the word, so a saved link without an entity is
// read back as a number.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// GoogleTest builds a new fixture for each test, so tests do not share a bench. Within one test
// the same bench serves all table rows, so state left in it by one row could disturb the next; the
// refusal test below checks for that.
class LinkComponentsTest : public testing::Test
{
protected:
    testsupport::LinkAndPresentationBench bench;
};

} // namespace

TEST_F(LinkComponentsTest, ChildLinksReadsLinksInOrderAndWritesEveryLinkKey)
{
    // The first link leaves out "p", "a" and "f" to show their defaults: true, -1 and (0, 1). The
    // second uses the word form of the id and turns "p" off.
    auto links = bench.read<ChildLinksComponent>(R"({"l":[{"e":12},{"e":"none","p":false}]})");
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->links.size(), 2u);
    EXPECT_EQ(links->links[0].entity, 12u);
    EXPECT_TRUE(links->links[0].permanent);
    EXPECT_EQ(links->links[0].a, -1);
    EXPECT_EQ(links->links[0].f, engine::Vec2(0, 1));
    EXPECT_EQ(links->links[1].entity, kNone);
    EXPECT_FALSE(links->links[1].permanent);
    // All four link keys are written even at their defaults, in a fixed order, whereas the
    // component's own keys are left out while they are unset.
    EXPECT_EQ(bench.write(*links),
        R"({"l":[{"e":12,"p":true,"a":-1,"f":[0.0,1.0]},{"e":4294967295,"p":false,"a":-1,"f":[0.0,1.0]}]})");

    struct Case {
        const char* json;
        const char* written;
    };
    // Input may take any accepted form; the output is the normal form. For {"tr":1,"lmou":2,...}
    // the writer gives "tr":true and no "lmou", because 2 read as false and false is not written.
    // An "lc" of 4294967295 is dropped too: it is the value "lc" has when no key sets it, so the
    // reload still compares equal.
    for (const Case& c : {
             // The list is written even when it is empty or absent from the input.
             Case { R"({"l":[]})", R"({"l":[]})" },
             Case { R"({})", R"({"l":[]})" },
             // Every element of "f" after the first replaces y.
             Case { R"({"l":[{"f":[2,3,4],"a":1}]})",
                 R"({"l":[{"e":4294967295,"p":true,"a":1,"f":[2.0,4.0]}]})" },
             Case { R"({"l":[{"f":[-0.5,0.25],"a":-3}]})",
                 R"({"l":[{"e":4294967295,"p":true,"a":-3,"f":[-0.5,0.25]}]})" },
             // "tr" and "lmou" take 1 as true and any other number as false.
             Case { R"({"tr":1,"lmou":2,"cv":true,"do":true,"lc":7,"leader":9})",
                 R"({"l":[],"tr":true,"lc":7,"cv":true,"do":true,"leader":9})" },
             Case { R"({"tr":true,"lmou":true,"lc":4294967295})", R"({"l":[],"tr":true,"lmou":true})" },
             // Unknown keys with text values, and arrays under other keys, are passed over.
             Case { R"({"x":"y","tr":[true],"l":[{"zz":"q","e":3}]})",
                 R"({"l":[{"e":3,"p":true,"a":-1,"f":[0.0,1.0]}],"tr":true})" },
             // A text in the list is a key, and the component's keys may stand in a link object.
             Case { R"({"l":["tr",true,{"e":3,"cv":true}]})",
                 R"({"l":[{"e":3,"p":true,"a":-1,"f":[0.0,1.0]}],"tr":true,"cv":true})" },
             // A text that names no entity is passed over; "e" still awaits its value.
             Case { R"({"l":[{"e":"x","e":4}]})", R"({"l":[{"e":4,"p":true,"a":-1,"f":[0.0,1.0]}]})" },
             // A name that is not there gives no layout or specification.
             Case { R"({"fl":"no-such-formation","trs":"no-such-spec"})", R"({"l":[]})" },
             Case { R"({"fl":"tank-turret","trs":"truck"})", R"({"l":[],"fl":"tank-turret","trs":"truck"})" },
         }) {
        // Holds the log for one row. A row such as "no-such-formation" is read successfully, and
        // what gets logged on the way is not checked here.
        LogCapture quiet;
        auto read = bench.read<ChildLinksComponent>(c.json);
        ASSERT_NE(read, nullptr) << c.json;
        std::string written = bench.write(*read);
        EXPECT_EQ(written, c.written) << c.json;
        // The second read shows that nothing was lost in writing, and the second write that the
        // normal form is stable: {} becomes {"l":[]}, which has to come out as {"l":[]} again.
        auto again = bench.read<ChildLinksComponent>(written);
        ASSERT_NE(again, nullptr) << written;
        EXPECT_TRUE(again->equals(*read)) << written;
        EXPECT_EQ(bench.write(*again), written);
    }

    // The table compares text only; this checks that the names resolve to the same layout and
    // specification that the bench's own lookups give. Two failed lookups would compare equal as
    // well, but the last row of the table rules that out, since both names were written back
    // there.
    auto resolved = bench.read<ChildLinksComponent>(R"({"fl":"tank-turret","trs":"truck"})");
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->formationLayout, bench.layouts.layoutByName("tank-turret"));
    EXPECT_EQ(resolved->transporterSpec, bench.transporterSpecs.get("truck"));
}

// The number after "state" tells which key was waiting for its value: 0 for none, 2 for "e", 3 for
// "p", 4 for "a", 5 for "f", 9 for "lc" and 10 for "cv". Renumbering the reader's states therefore
// changes these messages, and the rows have to follow.
TEST_F(LinkComponentsTest, ChildLinksRefusals)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // RapidJSON hands numbers over by kind: 5 arrives as unsigned, -1 as signed and 1.5 as double.
    // "e" takes the first kind only, "a" takes the first two, so the message names the kind as
    // well as the state. 2147483648 is 2^31, one more than a signed 32-bit index can hold.
    for (const Case& c : {
             // Unknown keys are passed over, so the number lands with no key awaited.
             Case { R"({"x":1})", "ChildLinks: Did not expect a uint in state 0" },
             Case { R"({"l":[{"e":true}]})", "ChildLinks: Did not expect a bool in state 2" },
             Case { R"({"l":[5]})", "ChildLinks: Did not expect a uint in state 0" },
             Case { R"({"lc":false})", "ChildLinks: Did not expect a bool in state 9" },
             Case { R"({"l":[{"e":-1}]})", "ChildLinks: Did not expect an int in state 2" },
             Case { R"({"l":[{"p":1}]})", "ChildLinks: Did not expect a uint in state 3" },
             Case { R"({"cv":1})", "ChildLinks: Did not expect a uint in state 10" },
             Case { R"({"l":[{"a":1.5}]})", "ChildLinks: Did not expect a double in state 4" },
             Case { R"({"lc":0.5})", "ChildLinks: Did not expect a double in state 9" },
             // "f" takes its numbers only inside its array.
             Case { R"({"l":[{"f":3}]})", "ChildLinks: Did not expect a uint in state 5" },
             // The link keys fill the last link: with no link object open there is none.
             Case { R"({"e":5,"l":[{"e":1}]})", "ChildLinks: Link key 'e' outside a link object" },
             Case { R"({"l":[],"p":true})", "ChildLinks: Link key 'p' outside a link object" },
             Case { R"({"l":[{"e":1}],"f":[1,2]})", "ChildLinks: Link key 'f' outside a link object" },
             Case { R"({"a":1})", "ChildLinks: Link key 'a' outside a link object" },
             // A figure index beyond the signed range would be written back negative.
             Case { R"({"l":[{"a":2147483648}]})", "ChildLinks: Figure index 2147483648 is out of range" },
             // A float that would be infinite cannot be written back.
             Case { R"({"l":[{"f":[1e39,0]}]})", "ChildLinks: Facing 1e+39 is out of range" },
             // Objects other than links, and link lists inside links, are refused.
             Case { R"({"fl":{"x":1}})", "ChildLinks: Did not expect StartObject here." },
             Case { R"({"l":[{"l":[]}]})", "ChildLinks: Did not expect StartArray here." },
             Case { R"({"l":[{"f":[[1]]}]})", "ChildLinks: Did not expect StartArray here." },
             Case { R"([])", "ChildLinks: Did not expect StartArray here." },
             Case { R"("none")", "ChildLinks: Did not expect String here." },
             Case { R"(3)", "ChildLinks: Did not expect Uint here." },
         }) {
        // Has to exist before the read, or the message would be missed. A new capture per row also
        // keeps a message logged by an earlier row from satisfying this one.
        LogCapture log;
        EXPECT_EQ(bench.read(ComponentType::ChildLinks, c.json), nullptr) << c.json;
        EXPECT_TRUE(log.contains(c.message)) << c.json;
        // The next value starts afresh.
        auto next = bench.read<ChildLinksComponent>(R"({"l":[{"e":1}]})");
        ASSERT_NE(next, nullptr) << c.json;
        // A link kept from the refused text would make this 2: {"l":[{"p":1}]} fails after its
        // link object was opened, so the reader has already begun a list by then.
        EXPECT_EQ(next->links.size(), 1u) << c.json;
    }
}

TEST_F(LinkComponentsTest, ChildLinksEqualityCoversEveryWrittenField)
{
    const ChildLinksComponent base;
    // Applies one change to a default component and compares it with an untouched one, in both
    // directions so that a one-sided comparison would show. The parameter is generic because some
    // of the changes capture the bench and others capture nothing.
    const auto differs = [&](auto change) {
        ChildLinksComponent other;
        change(other);
        EXPECT_FALSE(other.equals(base));
        EXPECT_FALSE(base.equals(other));
        // Ties equality to the writer: a field that equality sees but the text omits would be lost
        // on saving.
        EXPECT_NE(bench.write(other), bench.write(base));
        // Compares the clone with the changed component and not with the base, so a clone that
        // dropped the changed field would fail here.
        EXPECT_TRUE(other.clone()->equals(other));
    };
    // The new link holds nothing but defaults, so this shows that the length of the list counts by
    // itself.
    differs([](ChildLinksComponent& c) { c.links.push_back(ChildLink {}); });
    differs([&](ChildLinksComponent& c) { c.formationLayout = bench.layouts.layoutByName("tank-turret"); });
    differs([](ChildLinksComponent& c) { c.transporter = true; });
    differs([](ChildLinksComponent& c) { c.lmou = true; });
    differs([](ChildLinksComponent& c) { c.cv = true; });
    differs([](ChildLinksComponent& c) { c.lc = 3; });
    differs([](ChildLinksComponent& c) { c.doorOpen = true; });
    // Both are written, so a saved game must not lose them.
    differs([](ChildLinksComponent& c) { c.leader = 5; });
    differs([&](ChildLinksComponent& c) { c.transporterSpec = bench.transporterSpecs.get("truck"); });

    ChildLinksComponent a;
    // Braces fill the link in the order entity, a, f, permanent. The values are picked against the
    // changes below: 4 becomes 5, 0 becomes 1, 0.5 becomes 0.25 and false becomes true. A starting
    // value equal to its replacement would make that change a no-op and fail the test.
    a.links.push_back(ChildLink { 4, 0, { 0.5f, 0.5f }, false });
    ChildLinksComponent b = a;
    EXPECT_TRUE(a.equals(b));
    // The unary plus turns a lambda without captures into a plain function pointer. Each lambda
    // has a type of its own, so without the plus the braced list would have no common element type
    // and the loop would not compile.
    for (auto change : { +[](ChildLink& l) { l.entity = 5; }, +[](ChildLink& l) { l.a = 1; },
             +[](ChildLink& l) { l.f.x = 0.25f; }, +[](ChildLink& l) { l.f.y = 0.25f; },
             +[](ChildLink& l) { l.permanent = true; } }) {
        ChildLinksComponent c = a;
        change(c.links[0]);
        EXPECT_FALSE(c.equals(a)) << bench.write(c);
    }
}

// Ordinary float comparison holds -0.0f and 0.0f to be equal, although their texts differ.
// Comparing facings with == would thus call two components equal that are saved differently.
TEST_F(LinkComponentsTest, ChildLinksFacingsCompareAsTheyAreWritten)
{
    // A facing of -0 is written as such and reloads to the same bits, so it is
    // not the facing of +0.
    auto negative = bench.read<ChildLinksComponent>(R"({"l":[{"f":[-0.0,1]}]})");
    // The integer 0 arrives as an unsigned number and becomes +0, while -0.0 is a double that
    // carries its sign.
    auto positive = bench.read<ChildLinksComponent>(R"({"l":[{"f":[0,1]}]})");
    ASSERT_NE(negative, nullptr);
    ASSERT_NE(positive, nullptr);
    EXPECT_NE(bench.write(*negative), bench.write(*positive));
    EXPECT_FALSE(negative->equals(*positive));
    EXPECT_FALSE(positive->equals(*negative));
    auto again = bench.read<ChildLinksComponent>(bench.write(*negative));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->equals(*negative));
    // The sign bit is read directly because comparing x with 0 would pass for either zero.
    EXPECT_TRUE(std::signbit(again->links[0].f.x));
}

// The component is a bare number with no object around it, so the text read and the text written
// are the same characters.
TEST_F(LinkComponentsTest, ParentLinkIsTheParentsId)
{
    for (const char* json : { "0", "42", "4294967295" }) {
        auto link = bench.read<ParentLinkComponent>(json);
        ASSERT_NE(link, nullptr) << json;
        EXPECT_EQ(bench.write(*link), json);
        EXPECT_EQ(std::to_string(link->parent), json);
    }
    // 4294967296 is 2^32, one past the largest 32-bit id, and 1.0 is refused although it is whole
    // because it arrives as a double. The rows fail on different kinds of value, so only the
    // common start of the message is compared.
    for (const char* json : { "-1", "\"none\"", "{}", "1.0", "4294967296" }) {
        LogCapture log;
        EXPECT_EQ(bench.read(ComponentType::ParentLink, json), nullptr) << json;
        EXPECT_TRUE(log.contains("ParentLink: Did not expect")) << json;
    }
    ParentLinkComponent a;
    ParentLinkComponent b;
    b.parent = 1;
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(b.clone()->equals(b));
}

// "m" is a short form of the type: true reads as Mount and false as Dismount, and both are written
// back under "mt". "ps" true, "dv" false and "ml" "Never" are the defaults and are left out of the
// text.
TEST_F(LinkComponentsTest, MorphableReadsEveryKeyAndWritesKindsDoneInOrder)
{
    struct Case {
        const char* json;
        MorphType type;
        const char* written;
    };
    for (const Case& c : {
             Case { R"({"b":"x"})", MorphType::Formation, R"({"b":"x","mt":"Formation"})" },
             Case { R"({"b":"x","m":true})", MorphType::Mount, R"({"b":"x","mt":"Mount"})" },
             Case { R"({"b":"x","m":false})", MorphType::Dismount, R"({"b":"x","mt":"Dismount"})" },
             Case { R"({"mt":"Move","b":"x","ps":false,"dv":true,"ml":"OnTurnEnd"})", MorphType::Move,
                 R"({"b":"x","mt":"Move","ps":false,"dv":true,"ml":"OnTurnEnd"})" },
             // The set is written in ascending order, one "mtd" key per kind.
             Case { R"({"b":"x","mtd":"Move","mtd":"Formation","mtd":"Move","ml":"Never","ps":true})",
                 MorphType::Formation, R"({"b":"x","mt":"Formation","mtd":"Formation","mtd":"Move"})" },
             Case { R"({"b":"","mt":"Scripting","ml":"Locked"})", MorphType::Scripting,
                 R"({"b":"","mt":"Scripting","ml":"Locked"})" },
         }) {
        auto morphable = bench.read<MorphableComponent>(c.json);
        ASSERT_NE(morphable, nullptr) << c.json;
        EXPECT_EQ(morphable->morphType, c.type) << c.json;
        std::string written = bench.write(*morphable);
        EXPECT_EQ(written, c.written) << c.json;
        auto again = bench.read<MorphableComponent>(written);
        ASSERT_NE(again, nullptr) << written;
        EXPECT_TRUE(again->equals(*morphable)) << written;
    }
    // MergeUnmerge and Scripting among the kinds done do not count as having morphed this turn.
    // Adding Dismount to the same set does, so the answer depends on which kinds are in the set
    // and not on its being non-empty.
    auto done = bench.read<MorphableComponent>(R"({"b":"x","mtd":"MergeUnmerge","mtd":"Scripting"})");
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->hasMorphedThisTurn());
    done->morphTypesDone.insert(MorphType::Dismount);
    EXPECT_TRUE(done->hasMorphedThisTurn());
}

TEST_F(LinkComponentsTest, MorphableRefusals)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // Names have to match exactly, case included, and COUNT is refused although the enum has a
    // name for it. A missing "b" is refused, while the empty "b" in the test above is accepted.
    // For the unknown key "q" the row looks for RapidJSON's general text for a handler that
    // stopped the parse.
    for (const Case& c : {
             Case { R"({"b":"x","mt":"COUNT"})", "Morphable: Unrecognised morph type 'COUNT'" },
             Case { R"({"b":"x","mtd":"move"})", "Morphable: Unrecognised morph type 'move'" },
             Case { R"({"b":"x","ml":"Always"})", "Morphable: Unrecognised morph lock 'Always'" },
             Case { R"({"b":"x","ml":"COUNT"})", "Morphable: Unrecognised morph lock 'COUNT'" },
             Case { R"({"b":"x","ps":"no"})", "Morphable: Did not expect string" },
             Case { R"({"b":"x","m":"Mount"})", "Morphable: Did not expect string" },
             Case { R"({"b":true})", "Morphable: Did not expect bool" },
             Case { R"({"mt":"Move"})", "Morphable: Missing blueprint" },
             Case { R"({"b":"x","mt":2})", "Morphable: Did not expect Uint here." },
             Case { R"({"b":"x","q":"y"})", "Terminate parsing due to Handler error." },
             Case { R"("x")", "Morphable: Did not expect String here." },
         }) {
        LogCapture log;
        EXPECT_EQ(bench.read(ComponentType::Morphable, c.json), nullptr) << c.json;
        EXPECT_TRUE(log.contains(c.message)) << c.json;
    }
}

TEST_F(LinkComponentsTest, MorphableEqualityAndNames)
{
    MorphableComponent a;
    a.blueprint = t2d::utils::internString("x");
    MorphableComponent b = a;
    // This field takes no part in equality, so a and b stay equal. A comparison could not tell
    // whether clone() copies it, which is why the copy is cast and the field read directly.
    b.lastMorphWasMove = true;
    EXPECT_TRUE(a.equals(b));
    auto copy = b.clone();
    EXPECT_TRUE(static_cast<MorphableComponent&>(*copy).lastMorphWasMove);
    // Every change moves one field away from the value it has in a, so a comparison that skipped
    // that field would be caught by its own entry.
    for (auto change : { +[](MorphableComponent& m) { m.blueprint = t2d::utils::internString("y"); },
             +[](MorphableComponent& m) { m.morphType = MorphType::Move; },
             +[](MorphableComponent& m) { m.ps = false; }, +[](MorphableComponent& m) { m.dv = true; },
             +[](MorphableComponent& m) { m.morphTypesDone.insert(MorphType::Mount); },
             +[](MorphableComponent& m) { m.morphLock = MorphLock::Locked; } }) {
        MorphableComponent c = a;
        change(c);
        EXPECT_FALSE(c.equals(a)) << bench.write(c);
    }
    EXPECT_EQ(components::morphTypeName(MorphType::COUNT), "COUNT");
    // Values with no entry in the name table give a fixed placeholder, while COUNT itself still
    // has a name.
    EXPECT_EQ(components::morphTypeName(static_cast<MorphType>(7)), "[Unknown MorphType]");
    EXPECT_EQ(components::morphLockName(static_cast<MorphLock>(4)), "[Unknown MorphLock]");

    // A kind past the table is logged and left out rather than written unreadably.
    b.morphTypesDone = { MorphType::Move, static_cast<MorphType>(6) };
    // Captures from before the write, since it is the writer that reports the unusable kind.
    LogCapture log;
    // Move survives although 6 was dropped beside it. b still has lastMorphWasMove set, and the
    // text shows that no key is written for it.
    EXPECT_EQ(bench.write(b), R"({"b":"x","mt":"Formation","mtd":"Move"})");
    EXPECT_TRUE(log.contains("Encountered invalid mtd: 6"));
}
