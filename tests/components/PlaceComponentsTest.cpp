// Position, facing, movement, mobility, obstruction, sight blocks, vision,
// cover, bridges and cameras: what each value reads and writes back as, its
// short forms, what is refused and with which message, and the values that
// once did not survive a saved game.
#include "components/CoverComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/TextBuffer.h"
#include "components/VisionComponent.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "support/ComponentRoundTrip.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <bit>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <rapidjson/writer.h>
#include <string>

using components::ComponentType;
using testsupport::expectRefused;
using testsupport::expectWrittenAs;
using testsupport::readComponentAs;

namespace
{

// Takes the place of the message in two refusal rows: a Bool for Vision's "r" and a text for
// Mobility's "a".
const char* const kSilentPlaceComponents = testsupport::kRefusedSilently;

using PlaceComponentsTest = testsupport::SampleFactoriesTest;

} // namespace

TEST_F(PlaceComponentsTest, PositionAndFacing)
{
    // Elements are stored as floats and written as doubles, so whole numbers gain ".0" and 0.1
    // comes out as 0.10000000149011612, the float nearest to it. That longer text reads back to
    // the same float.
    expectWrittenAs(factory, ComponentType::Position,
        {
            { "[1,2,3]", "[1.0,2.0,3.0]" },
            { "[0.5,-2,3e2]", "[0.5,-2.0,300.0]" },
            { "[0.1,0,0]", "[0.10000000149011612,0.0,0.0]" },
            // Missing elements are 0, not what an earlier value left behind.
            { "[7]", "[7.0,0.0,0.0]" },
            { "[]", "[0.0,0.0,0.0]" },
        });
    // Facing follows the same array rules with two elements instead of three, so [-0.5] is filled
    // up with one 0.
    expectWrittenAs(factory, ComponentType::Facing,
        {
            { "[0,1]", "[0.0,1.0]" },
            { "[-0.5]", "[-0.5,0.0]" },
        });
    // A surplus element is refused, never written past the end of the buffer.
    expectRefused(factory, ComponentType::Position,
        {
            { "[1,2,3,4]", "Position: More than 3 numbers in 'Position'" },
            { "[1,[2]]", "Position: Did not expect StartArray here." },
            { "[1e39,0,0]", "Position: Value out of range for 'Position': 1e+39" },
            { "[true]", "Position: Did not expect Bool here." },
            { "5", "Position: Did not expect Uint here." },
            { "{}", "Position: Did not expect StartObject here." },
        },
        "[4,5,6]");
    // The limit belongs to the component: a third number is fine for Position and one too many
    // here. In the rows above, 1e39 parses as a double but lies beyond the largest float, about
    // 3.4e38, and is refused before it could turn into infinity.
    expectRefused(factory, ComponentType::Facing,
        {
            { "[1,2,3]", "Facing: More than 2 numbers in 'Facing'" },
            { "\"north\"", "Facing: Did not expect String here." },
        },
        "[1,0]");

    // 1.5, -2 and 0.25 have exact float forms, so the fields can be compared without a tolerance.
    // Three different values also show that the elements land in x, y and z in that order.
    auto position = readComponentAs<components::PositionComponent>(factory, "[1.5,-2,0.25]");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->x, 1.5f);
    EXPECT_EQ(position->y, -2.0f);
    EXPECT_EQ(position->z, 0.25f);
}

TEST_F(PlaceComponentsTest, SightBlockBridgeAndCamera)
{
    // Both types are a bare non-negative integer under the same rules, and only the name in their
    // messages differs.
    for (ComponentType type : { ComponentType::SightBlock, ComponentType::Bridge }) {
        const std::string name = components::componentTypeName(type);
        expectWrittenAs(factory, type, { { "0", "0" }, { "3", "3" }, { "2147483647", "2147483647" } });
        // 2.0 is refused although it is whole, because it arrives as a double. 3000000000 fits an
        // unsigned 32-bit number but not a signed one, where it would wrap to -1294967296. The
        // pointer from c_str() belongs to a temporary string that lives until this whole statement
        // ends, so it holds during the call and must not be kept beyond it.
        expectRefused(factory, type,
            {
                { "-1", "Did not expect Int here." },
                { "2.0", "Did not expect Double here." },
                // Above the field's range: it would come back negative.
                { "3000000000", (name + ": Value out of range for '" + name + "': 3000000000").c_str() },
                { "{}", "Did not expect StartObject here." },
            },
            "4");
    }
    // Camera is a float, so unlike the two types above it takes negative numbers and fractions,
    // and an integer such as 2 is written back as 2.0.
    expectWrittenAs(factory, ComponentType::Camera,
        { { "2", "2.0" }, { "-1", "-1.0" }, { "0.1", "0.10000000149011612" }, { "6.5", "6.5" } });
    expectRefused(factory, ComponentType::Camera,
        {
            { "1e39", "Camera: Value out of range for 'Camera': 1e+39" },
            { "\"x\"", "Camera: Did not expect String here." },
            { "[1]", "Camera: Did not expect StartArray here." },
        },
        "3");
}

TEST_F(PlaceComponentsTest, Vision)
{
    // "r" is always written and is 1 when not given. "er" is left out only at -1, its value for
    // none, so 0 and -5 both appear in the text. For "o" the number 1 means true and 2 means
    // false, and false is not written.
    expectWrittenAs(factory, ComponentType::Vision,
        {
            // The short form: the range alone, with no extended range.
            { "3", R"({"r":3})" },
            { "-2", R"({"r":-2})" },
            { "{}", R"({"r":1})" },
            { R"({"o":true,"er":8,"r":5})", R"({"r":5,"er":8,"o":true})" },
            { R"({"o":1})", R"({"r":1,"o":true})" },
            { R"({"o":2})", R"({"r":1})" },
            { R"({"er":0})", R"({"r":1,"er":0})" },
            { R"({"er":-1})", R"({"r":1})" },
            // Any extended range but "none" is written, so it reads back as it was.
            { R"({"er":-5})", R"({"r":1,"er":-5})" },
        });
    // The bare 3000000000 is reported under 'r' because the short form is the range itself. It
    // goes through the same range check as the keyed form.
    expectRefused(factory, ComponentType::Vision,
        {
            { R"({"x":1})", "Vision: Invalid value 'x'" },
            { R"({"r":"3"})", "Vision: Did not expect a string here" },
            { R"({"r":true})", kSilentPlaceComponents },
            { R"({"r":1.5})", "Vision: Did not expect Double here." },
            { R"({"er":3000000000})", "Vision: Value out of range for 'er': 3000000000" },
            { "3000000000", "Vision: Value out of range for 'r': 3000000000" },
            { "\"far\"", "Vision: Did not expect String here." },
        },
        R"({"r":2})");

    // Looks at the fields behind the short form: the number sets the range, and the other two keep
    // their defaults.
    auto vision = readComponentAs<components::VisionComponent>(factory, "3");
    ASSERT_NE(vision, nullptr);
    EXPECT_EQ(vision->range, 3);
    EXPECT_EQ(vision->extendedRange, -1);
    EXPECT_FALSE(vision->observer);
}

TEST_F(PlaceComponentsTest, Cover)
{
    // Level names are written as numbers, Partial as 1 and Full as 2, and both levels are always
    // written. In {"ch":"yes","h":1} the key "ch" is still waiting when "h" arrives, so "h" is
    // passed over as one more text and the 1 goes to "ch". That is why the result has "ch":true
    // and "h":0.
    expectWrittenAs(factory, ComponentType::Cover,
        {
            { R"({"s":"Partial"})", R"({"s":1,"h":0})" },
            { R"({"s":1})", R"({"s":1,"h":0})" },
            { R"({"h":"Full","ch":true})", R"({"s":0,"h":2,"ch":true})" },
            { R"({"ch":1})", R"({"s":0,"h":0,"ch":true})" },
            { R"({"ch":2})", R"({"s":0,"h":0})" },
            // A number beyond the names is kept as it is.
            { R"({"s":7})", R"({"s":7,"h":0})" },
            // Unknown keys and numbers without a key are passed over.
            { R"({"x":3,"s":2})", R"({"s":2,"h":0})" },
            // A flag for a level, or a text for "ch", leaves the key waiting for its value.
            { R"({"s":true})", R"({"s":0,"h":0})" },
            { R"({"ch":"yes","h":1})", R"({"s":0,"h":0,"ch":true})" },
        });
    // Numbers for a level have to arrive as unsigned, so -1 and 1.5 are refused while 7 in the
    // table above is kept. A stray number without a key is passed over inside an object, but a
    // bare number in place of the object is not.
    expectRefused(factory, ComponentType::Cover,
        {
            { R"({"s":"COUNT"})", "Cover: Invalid value in CoverComponent: 'COUNT'" },
            // After a flag the next text is still taken for the level's name.
            { R"({"s":true,"h":1})", "Cover: Invalid value in CoverComponent: 'h'" },
            { R"({"s":-1})", "Cover: Did not expect Int here." },
            { R"({"h":1.5})", "Cover: Did not expect Double here." },
            { R"({"x":{}})", "Cover: Did not expect StartObject here." },
            { "1", "Cover: Did not expect Uint here." },
        },
        R"({"s":"Full"})");
    // The name and the number are two spellings of one level, so this pair covers the case of
    // equal values.
    EXPECT_TRUE(testsupport::writtenExactlyWhenDifferent(
        factory, ComponentType::Cover, R"({"s":"Partial"})", R"({"s":1})"));
}

TEST_F(PlaceComponentsTest, MoveExchangesItsMaximaInGroundUnits)
{
    // The sample mod's physics ground scale is 50.
    ASSERT_EQ(sample.mod.getPhysicsGroundScale(), 50.0f);
    // The text holds ground units and the component holds them divided by the ground scale:
    // "ms":10 is stored as 10 / 50 = 0.2 and multiplied back to 10.0 on writing. All four keys are
    // written even when they were not given, and missing vector elements are 0.
    expectWrittenAs(factory, ComponentType::Move,
        {
            { R"({"ms":10,"ma":4})", R"({"a":[0.0,0.0,0.0],"v":[0.0,0.0,0.0],"ms":10.0,"ma":4.0})" },
            { R"({"v":[1,2,3],"a":[0.5],"ms":2.5,"ma":5})",
                R"({"a":[0.5,0.0,0.0],"v":[1.0,2.0,3.0],"ms":2.5,"ma":5.0})" },
        });
    // Vectors are checked for length and nesting in the same way as Position, but the message
    // names the key, 'v', since one component has several arrays.
    expectRefused(factory, ComponentType::Move,
        {
            { R"({"x":1})", "Move: MoveComponent unrecognised key x" },
            // A text value is taken as a key.
            { R"({"v":"fast"})", "Move: MoveComponent unrecognised key fast" },
            { R"({"v":[1,2,3,4]})", "Move: More than 3 numbers in 'v'" },
            { R"({"v":[[1]]})", "Move: Did not expect StartArray here." },
            { R"({"v":1})", "Move: Did not expect Uint here." },
            { R"({"ms":1e39})", "Move: Value out of range for 'ms': 1e+39" },
            { R"({"ms":true})", "Move: Did not expect Bool here." },
            { "[1,2,3]", "Move: Did not expect StartArray here." },
        },
        R"({"ms":1})");

    auto move = readComponentAs<components::MoveComponent>(factory, R"({"ms":10})");
    ASSERT_NE(move, nullptr);
    // 10 / 50. The comparison is exact, so the reader has to arrive at the very float that the
    // literal 0.2f gives.
    EXPECT_EQ(move->maxSpeed, 0.2f);
    EXPECT_EQ(move->maxAcceleration, 4.0f / 50.0f) << "the default";
    auto defaults = readComponentAs<components::MoveComponent>(factory, "{}");
    ASSERT_NE(defaults, nullptr);
    // The default is divided in double and narrowed to float once. Dividing two floats instead
    // could round differently in the last bit, and this comparison has no tolerance to hide that.
    EXPECT_EQ(defaults->maxSpeed, static_cast<float>(1.66666666666667 / 50.0));
    EXPECT_TRUE(testsupport::roundTrips(factory, ComponentType::Move, "{}"));
}

// Division by the scale on reading and multiplication on writing both round, so the two need not
// cancel. This test pins both ends: the reloaded bits and the exact text.
TEST_F(PlaceComponentsTest, MoveMaximaReloadToTheSameBitsAndAreWrittenAsBefore)
{
    // Every two-decimal speed from 700.00 to 899.99 (799.97 among them): the
    // value read from the written text is the one that was written, and the
    // text is the product of the plain quotient, as it always was.
    const float groundScale = sample.mod.getPhysicsGroundScale();
    // Counts in whole hundredths, 20000 of them, so that no rounding error builds up in the loop
    // variable as it would when adding 0.01.
    for (int hundredths = 70000; hundredths < 90000; ++hundredths) {
        // 79997 gives "799.97". The padding matters for a value like 70005, which has to become
        // "700.05" and not "700.5".
        const std::string text = fmt::format("{}.{:02}", hundredths / 100, hundredths % 100);
        auto move = readComponentAs<components::MoveComponent>(factory, R"({"ma":)" + text + "}");
        ASSERT_NE(move, nullptr) << text;
        state::TextBuffer buffer;
        state::JsonWriter plain(buffer);
        // Repeats the expected arithmetic in its exact order: divide in double, narrow to float,
        // multiply as float, then write as double. The cast sits around the quotient and not
        // around the product; moving it would change the last digits for some speeds.
        plain.Double(static_cast<float>(hundredths / 100.0 / groundScale) * groundScale);
        const std::string written = testsupport::writeComponent(factory, *move);
        // The closing brace is part of the search, so the whole number has to match and not just
        // its first digits. It also relies on "ma" being the last key written. ASSERT ends the
        // test at the first bad speed instead of reporting thousands.
        ASSERT_NE(written.find(std::string(R"("ma":)") + buffer.GetString() + "}"), std::string::npos)
            << text << " is written as " << written;
        auto again = readComponentAs<components::MoveComponent>(factory, written);
        ASSERT_NE(again, nullptr) << written;
        // Compares bit patterns, so a difference of one float step shows up as two integers that
        // differ by 1.
        ASSERT_EQ(
            std::bit_cast<uint32_t>(again->maxAcceleration), std::bit_cast<uint32_t>(move->maxAcceleration))
            << text << " reloads from " << written << " one step off";
    }
}

TEST_F(PlaceComponentsTest, Mobility)
{
    // "m", "a" and "ma" are always written. Fractions given for "da" and "mr" are cut toward zero:
    // 2.5 becomes 2, 2.7 becomes 2 and -3.9 becomes -3. "al" differs, since 0.99999994 comes out
    // as 1. For an Air entity the presence of "da" decides: with "da":0 the air defaults are not
    // applied, so "aa" stays off as well.
    expectWrittenAs(factory, ComponentType::Mobility,
        {
            { "{}", R"({"m":"No","a":1.0,"ma":"Land"})" },
            // An Air entity without "da" gets the air defaults.
            { R"({"ma":"Air"})", R"({"m":"No","a":1.0,"ma":"Air","da":5,"aa":true})" },
            // An Air entity's da is always written: left out, a reload would give the defaults.
            { R"({"ma":"Air","da":0})", R"({"m":"No","a":1.0,"ma":"Air","da":0})" },
            { R"({"ma":"Sea","da":2.5})", R"({"m":"No","a":1.0,"ma":"Sea","da":2})" },
            { R"({"m":"Force","re":"InProgress","a":3,"rc":0.5,"prc":0.99,"al":true,"fie":1,"fm":1,"fmr":1.0,)"
              R"("mr":2.7,"rpu":true,"aac":true,"aa":true,"fwom":true})",
                R"({"m":"Force","a":3.0,"ma":"Land","re":"InProgress","rc":0.5,"al":1,"fie":1,"fm":1,"fmr":1,)"
                R"("mr":2,"rpu":true,"aac":true,"aa":true,"fwom":true})" },
            { R"({"al":0.99999994,"fie":2,"mr":-3.9})", R"({"m":"No","a":1.0,"ma":"Land","al":1,"mr":-3})" },
            // Values that were once left out and came back as the default.
            { R"({"sa":-1})", R"({"m":"No","a":1.0,"sa":-1.0,"ma":"Land"})" },
            { R"({"sa":1e-8})", R"({"m":"No","a":1.0,"sa":9.99999993922529e-9,"ma":"Land"})" },
            { R"({"da":-2})", R"({"m":"No","a":1.0,"ma":"Land","da":-2})" },
        });
    // The flags do not share one form: "fm" takes a number and refuses a Bool, while "rpu" takes a
    // Bool and refuses a number. COUNT is refused for both enums, and 1e10 is refused for "mr"
    // because it does not fit a 32-bit integer.
    expectRefused(factory, ComponentType::Mobility,
        {
            { R"({"fm":true})", "Mobility: Did not expect Boolean" },
            { R"({"m":"COUNT"})", "Mobility: Unrecognised movedThisTurn value COUNT" },
            { R"({"ma":"COUNT"})", "Mobility: Unrecognised movementAbility value COUNT" },
            { R"({"re":"Done"})", "Mobility: Unrecognised routedOrEvaded value Done" },
            { R"({"x":1})", "Mobility: Unrecognised key x" },
            { R"({"rpu":1})", "Mobility: Did not expect number" },
            { R"({"a":"1"})", kSilentPlaceComponents },
            { R"({"mr":1e10})", "Mobility: Value out of range for 'mr': 10000000000" },
            { R"({"a":1e39})", "Mobility: Value out of range for 'a': 1e+39" },
            { "1", "Mobility: Did not expect Uint here." },
        },
        R"({"a":2})");

    // The ability is a pointer to the sample mod's own object and not a copy, so the address is
    // what gets compared.
    auto air = readComponentAs<components::MobilityComponent>(factory, R"({"ma":"Air"})");
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->movementAbility, &sample.airMovement);
    EXPECT_EQ(air->da, 5);
    EXPECT_TRUE(air->aa);
    // Without "ma" the ability is Land, and "da" and "aa" stay at 0 and false, which shows that
    // the 5 and true above come from the Air ability.
    auto land = readComponentAs<components::MobilityComponent>(factory, "{}");
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->movementAbility, &sample.landMovement);
    EXPECT_EQ(land->da, 0);
    EXPECT_FALSE(land->aa);
    auto marched = readComponentAs<components::MobilityComponent>(factory, R"({"fm":1})");
    ASSERT_NE(marched, nullptr);
    EXPECT_TRUE(marched->forceMarched);
    // The ability is compared by pointer: Land and Sea differ.
    EXPECT_TRUE(
        testsupport::writtenExactlyWhenDifferent(factory, ComponentType::Mobility, R"({"ma":"Sea"})", "{}"));
}

TEST_F(PlaceComponentsTest, Obstruction)
{
    // A bare name is the short form of "it", which is always written. "l" is a shorthand that sets
    // "no" to 63 and is itself not written back. "no" keeps the low eight bits of its number: 300
    // - 256 = 44, and -1 becomes 255.
    expectWrittenAs(factory, ComponentType::Obstruction,
        {
            { "\"infantry\"", R"({"it":"infantry"})" },
            // No type at all: accepted, and written with an empty name.
            { "\"\"", R"({"it":""})" },
            { R"({"it":"vehicle","l":true})", R"({"it":"vehicle","no":63})" },
            { R"({"l":1})", R"({"it":"","no":63})" },
            { R"({"l":2})", R"({"it":""})" },
            { R"({"no":-1})", R"({"it":"","no":255})" },
            { R"({"no":300})", R"({"it":"","no":44})" },
            { R"({"fe":"Column","fee":"Column"})", R"({"it":"","fe":"Column","fee":"Column"})" },
            { R"({"ro":true,"lt":true,"em":"OnEnterAndLeave","fe":"Square"})",
                R"({"it":"","fe":"Square","em":"OnEnterAndLeave","lt":true,"ro":true})" },
        });
    // An unknown type is refused in the short form and in the keyed form with the same message,
    // while the empty name in the table above is accepted as no type. "lt" takes a Bool only,
    // unlike "l", where the number 1 counts as true.
    expectRefused(factory, ComponentType::Obstruction,
        {
            { "\"tank\"", "Obstruction: Unrecognised InterpenetrationType 'tank'" },
            { R"({"it":"tank"})", "Obstruction: Unrecognised InterpenetrationType 'tank'" },
            { R"({"x":1})", "Obstruction: Unrecognised string 'x'" },
            { R"({"fe":"Wedge"})", "Obstruction: Unrecognised MorphTo 'Wedge'" },
            { R"({"em":"Always"})", "Obstruction: Unrecognised EndsMovement 'Always'" },
            { R"({"fe":true})", "Obstruction: Did not expect Bool here" },
            { R"({"lt":-1})", "Obstruction: Did not expect Int here" },
            { R"({"lt":1})", "Obstruction: Did not expect Uint here" },
            { R"({"no":{}})", "Obstruction: Did not expect StartObject; already in object" },
            { R"({"no":1.5})", "Obstruction: Did not expect Double here." },
            { "5", "Obstruction: Did not expect Uint here" },
        },
        "\"vehicle\"");

    auto obstruction = readComponentAs<components::ObstructionComponent>(factory, "\"infantry\"");
    ASSERT_NE(obstruction, nullptr);
    // The type has to be the same one that the mod's list returns for this name.
    EXPECT_EQ(obstruction->interpenetrationType, sample.mod.getInterpenetrationTypeList().get("infantry"));
    // The shorthand and the spelled-out number lead to the same stored value, so the two texts
    // have to count as equal.
    EXPECT_TRUE(testsupport::writtenExactlyWhenDifferent(
        factory, ComponentType::Obstruction, R"({"l":true})", R"({"no":63})"));
}
