// The round-trip properties over many generated values of every weapon,
// defence, hit-point, inventory, script, place, movement, AI, plan,
// behaviour-tree, side, turn, scoring and status component, in every form it
// reads: a value read, written and
// read again equals itself, and a component equals its blueprint's exactly when
// both write the same text, so a saved game reloads as the running game was.
#include "support/ComponentRoundTrip.h"
#include "support/SameSavedBits.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using components::ComponentType;
using testsupport::WrittenWhen;

namespace
{

// One key of a generated object and the values it may take.
struct KeyChoice {
    // Both key and values are pasted into the JSON as they stand, except that the key gets its
    // quotes added. A string value must therefore bring its own escaped quotes, while numbers,
    // flags and arrays are written bare.
    const char* key;
    std::vector<const char*> values;
};
using Keys = std::vector<KeyChoice>;

// Makes random JSON text from tables of keys. All draws come from one engine in sequence, so a
// key, value or table row added anywhere changes every value generated after it.
class Generator
{
public:
    // Each key is present or not, with one of its values; keys in a shuffled order.
    std::string members(const Keys& keys)
    {
        // A key is kept with a chance of one half, so an object can come out empty or with every
        // key. A key appears at most once as long as its table lists it once, and its value list
        // must not be empty, since the draw takes a remainder by its size.
        std::vector<std::string> chosen;
        for (const KeyChoice& choice : keys)
            if (rng_() % 2)
                chosen.push_back(
                    std::string("\"") + choice.key + "\":" + choice.values[rng_() % choice.values.size()]);
        // The order is shuffled so that a reader which depends on one key coming before another is
        // caught.
        std::shuffle(chosen.begin(), chosen.end(), rng_);
        std::string text;
        for (const std::string& member : chosen)
            text += (text.empty() ? "" : ",") + member;
        // The members are returned without braces, so a caller can join them with others before
        // closing the object.
        return text;
    }
    std::string object(const Keys& keys) { return "{" + members(keys) + "}"; }
    // Gives 0 to n - 1. n must be above zero, as a remainder by zero is undefined.
    unsigned below(unsigned n) { return rng_() % n; }
    const char* pick(const std::vector<const char*>& values) { return values[below(values.size())]; }
    // An array of up to most elements, each one of values.
    std::string array(unsigned most, const std::vector<const char*>& values)
    {
        std::string text = "[";
        // The length is drawn once, in the loop's initialiser, and runs from 0 to most inclusive:
        // with most 3, below(4) gives 0, 1, 2 or 3 elements.
        for (unsigned i = 0, n = below(most + 1); i < n; ++i)
            text += std::string(i ? "," : "") + pick(values);
        return text + "]";
    }

private:
    // The fixed seed makes a failure repeatable. The engine's numbers are set by the C++ standard
    // but the way std::shuffle uses them is not, so another standard library may generate other
    // values.
    std::mt19937 rng_ { 20240611 };
};

// Keys of a single link. Some keys take the same kind of value in several spellings, such as true
// and 1, because the text written back need not be the text read.
const Keys kLinkKeys = {
    { "w", { "\"rifle\"", "\"tank-gun\"" } },
    { "f", { "true", "false" } },
    { "masm", { "1", "0.5" } },
    { "sfo", { "0", "0.25" } },
    { "as", { "6.2831855", "5.5", "2" } },
    { "rd", { "0", "1e-8" } },
    { "swf", { "true", "false" } },
    { "g", { "0", "1", "-1", "1.5" } },
    { "rf", { "0", "2", "-1" } },
    { "s", { "0", "1", "true" } },
    { "o", { "true", "false", "1" } },
    { "li", { "0", "3" } },
    { "m", { "[0]", "[0,2]", "[1]" } },
};

// Keys of the component as a whole, which stand beside the links and not inside them. The list
// [1,3] also comes as [3,1], so the order of its elements is put to the test.
const Keys kRangedComponentKeys = {
    { "bs", { "0", "2" } },
    { "has", { "6.2831855", "5" } },
    { "gc", { "1", "2", "0" } },
    { "tg", { "true" } },
    { "ogpt", { "true", "false" } },
    { "fawog", { "true", "false" } },
    { "at", { "[]", "[1,3]", "[3,1]" } },
    { "ta", { "-1", "0", "-5" } },
    { "flt", { "true", "false" } },
};

// Builds a weapon with one to three links. A single link has its keys directly in the component's
// object, as in {"w":"rifle","bs":2}; two or three go into an array, as in
// {"l":[{"f":true},{}],"bs":2}.
std::string rangedWeapon(Generator& generate)
{
    std::string component = generate.members(kRangedComponentKeys);
    unsigned links = 1 + generate.below(3);
    std::string weapons;
    if (links == 1)
        weapons = generate.members(kLinkKeys);
    else {
        // Each link keeps its braces here even when no key was drawn, so an element may be {} and
        // the array still has as many elements as there are links.
        weapons = "\"l\":[";
        for (unsigned i = 0; i < links; ++i)
            weapons += (i ? "," : "") + generate.object(kLinkKeys);
        weapons += "]";
    }
    // Only a single link can end up with no text, when none of its keys were drawn. It then gets a
    // weapon name, which also keeps the comma in the line below from following an opening brace.
    if (weapons.empty())
        weapons = "\"w\":\"rifle\"";
    return "{" + weapons + (component.empty() ? "" : "," + component) + "}";
}

// One row of the table: a type, the keys its object form may have, and how its writing is checked.
// Rows may leave out the last two members and take their defaults.
struct TypeKeys {
    ComponentType type;
    Keys keys;
    // Different suits a component that is written only where it differs from its blueprint; rows
    // whose component is written whatever the blueprint holds must say Always, or the check on
    // writing fails.
    WrittenWhen writtenWhen = WrittenWhen::Different;
    // A member every value carries.
    const char* required = "";
};

const std::vector<const char*> kFlags = { "true", "false", "1", "0" };
// 4294967295 is the largest 32-bit unsigned value, so a count read or written as signed would not
// come back the same.
const std::vector<const char*> kCounts = { "0", "2", "4294967295" };
// The empty string is among them, so a name that is present but empty is tried as well as one left
// out.
const std::vector<const char*> kNames = { "\"flag\"", "\"\"", "\"north\"" };

// The object forms, one row for each type. Values include negatives, zeros and numbers beyond the
// usual few, so that whatever a reader makes of them must be stable once written. Side is the row
// with a required member, and Vision and Obstruction have further forms in otherForms.
const std::vector<TypeKeys> kObjectTypes = {
    { ComponentType::HitPoints,
        { { "c", { "0", "1", "-1", "4" } }, { "f", { "0", "4" } }, { "m", { "-1", "-2", "3" } },
            { "zoc", { "0", "1", "true", "false" } } } },
    { ComponentType::TankDefence,
        { { "a", { "true", "false" } }, { "tr", { "true", "false" } }, { "fr", { "0", "5", "2.5" } },
            { "fl", { "0", "3" } }, { "afa", { "\"None\"", "\"Ranged\"", "\"Close\"", "\"All\"" } } } },
    { ComponentType::NapoleonicDefence,
        { { "tt", { "\"Infantry\"", "\"Lancers\"" } }, { "f", { "\"Line\"", "\"Square\"", "\"Vehicle\"" } },
            { "tr", { "true", "false" } }, { "tc", { "true", "false" } },
            { "afa", { "\"None\"", "\"Close\"", "\"All\"" } } } },
    { ComponentType::SpaceDefence,
        { { "a", { "true", "false" } }, { "tr", { "true", "false" } },
            { "uhp", { "true", "false", "1", "0" } }, { "sh", { "true", "1", "0" } },
            { "r", { "true", "false" } }, { "ot", { "true", "false" } }, { "d", { "true", "false" } },
            { "oaa", { "true", "false" } }, { "fr", { "0", "1.5", "3" } }, { "fl", { "0", "1.5" } },
            { "re", { "0", "3" } }, { "frh", { "0", "1.5" } }, { "flh", { "0", "3" } },
            { "reh", { "0", "1.5" } }, { "t", { "0", "-2", "4" } }, { "is", { "0", "-2", "4" } },
            { "ah", { "\"None\"", "\"ERA\"", "\"APS\"" } } } },
    { ComponentType::AncientDefence,
        { { "tt", { "\"None\"", "\"Beast\"", "\"LightInfantry\"" } }, { "a", { "\"None\"", "\"Heavy\"" } },
            { "p", { "\"None\"", "\"Pike\"" } }, { "f", { "\"None\"", "\"Very\"" } },
            { "fan", { "0", "1", "2", "5" } }, { "tr", { "true", "false" } },
            { "tc", { "true", "false" } } } },
    { ComponentType::ElectronicWarfare, { { "e", { "1", "0", "-3" } } } },
    { ComponentType::AirSupport,
        { { "f", { "\"Dedicated\"", "\"Sporadic\"", "1", "7" } }, { "rc", { "0", "3", "-2" } },
            { "da", { "0", "1" } } } },
    { ComponentType::Inventory,
        { { "a", { "{}", R"({"rifle":6})", R"({"rifle":0})", R"({"rifle":6,"shell":-1})" } },
            { "b", { "1", R"({"a":{"x":1}})" } } } },
    { ComponentType::CloseWeapon,
        { { "w", { "\"bayonet\"" } }, { "a", { "true", "false" } }, { "ws", { "0", "4" } },
            { "st", { "1", "0", "-1", "3" } }, { "at", { "1", "2" } } } },
    { ComponentType::Projectile,
        { { "a", { "0", "1" } }, { "ia", { "0", "2" } }, { "t", { "0", "3" } },
            { "w", { "\"tank-gun\"", "\"none\"" } }, { "anim", { "true", "0", "1" } },
            { "f", { "\"shell\"", "\"\"" } }, { "s", { "true", "false" } }, { "wi", { "0", "2", "7" } },
            { "na", { "true", "false", "1" } }, { "aa", { "true", "0" } } },
        WrittenWhen::Always },
    { ComponentType::Side,
        { { "iuc", { "0", "10", "-1" } }, { "iuvp", { "0", "50" } }, { "lc", { "0", "2" } },
            { "lvp", { "0", "-8" } }, { "suc", { "0", "1" } }, { "suvp", { "0", "3" } },
            { "euvp", { "0", "4", "-3" } }, { "ahvp", { "0", "-2", "5" } }, { "lll", { "0", "12.5", "-1" } },
            { "sc", { "0", "0.5", "-0.25", "1e-9" } }, { "s", { "true", "false" } },
            { "aid", { "\"Casual\"", "\"Standard\"", "\"Hard\"" } },
            { "h", { "\"Unset\"", "\"North\"", "\"South\"" } }, { "al", { "\"axis\"", "\"\"" } },
            { "dn", { "\"Blue Army\"" } }, { "vis", { "\"AA==\"", "\"DQA=\"" } } },
        WrittenWhen::Always, "\"code\":\"blue\"" },
    { ComponentType::Allegiance,
        { { "s", { "0", "3", "\"none\"", "4294967295" } },
            { "n", { "\"Blue Army\"", "\"Red Army\"", "\"Nobody\"" } }, { "i", kFlags }, { "iic", kFlags },
            { "c", { "true", "1" } } } },
    { ComponentType::TurnCounter,
        { { "gt", { "0", "3", "-2" } }, { "si", { "0", "7" } }, { "dnc", { "0", "3", "-1" } },
            { "ds", { "0", "1", "-1" } }, { "sr", { "5", "80", "-3" } }, { "ps", { "0", "1" } },
            { "fs", { "0", "1", "4294967295" } }, { "wi", { "0", "4294967295" } },
            { "st", { "0", "1", "2", "5" } }, { "dls", { "true", "false", "1" } },
            { "d", { "true", "1", "-1", "0" } }, { "c", { "1", "0" } },
            { "rp", { "0", "0.25", "3", "-0.5" } }, { "cc", { "0", "1" } },
            { "at", { "0", "0.1666666716337204", "2.5" } } },
        WrittenWhen::Always },
    { ComponentType::VictoryPoints,
        { { "v", { "0", "3", "-2.5", "1.25" } }, { "mv", { "0", "1.5" } }, { "mc", { "0", "2" } },
            { "ap", { "0", "25", "0.5" } } } },
    { ComponentType::ControlPoint,
        { { "bmn", kNames }, { "bsdn", kNames }, { "btlsdn", kNames }, { "nwv", { "true", "false" } },
            { "cbt", { "true", "false" } } },
        WrittenWhen::Always },
    { ComponentType::Objective, { { "s", { "0", "1", "3", "9" } }, { "t", { "\"\"", "\"Hold\"" } } },
        WrittenWhen::Always },
    { ComponentType::ActionPoints,
        { { "s", kCounts }, { "p", kCounts }, { "i", kCounts }, { "l", kCounts }, { "sp", kCounts },
            { "spt", kCounts } } },
    { ComponentType::MoralePoints, { { "c", { "0", "3" } }, { "f", { "0", "3" } } } },
    { ComponentType::ScenarioPoints, { { "v", { "0", "7" } } } },
    { ComponentType::CoreForce, { { "p", kNames } } },
    { ComponentType::Deployment,
        { { "c", { "0", "3" } }, { "t", { "0", "2147483647", "4294967295" } }, { "md", kFlags },
            { "d", kFlags }, { "ap", kNames }, { "aa", kNames }, { "ra", { "-1", "0", "50", "-5" } } } },
    { ComponentType::Quality,
        { { "q", { "0", "\"Veteran\"", "4" } }, { "l", { "true", "false", "1", "2" } },
            { "cv", { "0", "4", "-1" } } } },
    { ComponentType::ScriptUI,
        { { "ui",
              { "{}", R"({"w":{"c":{"text":"a"}}})", R"({"w":{"c":{"visible":"1","text":"b"},"d":{}}})" } },
            { "var", { "{}", R"({"s":{"n":"1"}})", R"({"s":{"n":"1","m":"x"},"t":{}})" } } },
        WrittenWhen::Always },
    { ComponentType::Move,
        { { "v", { "[1,2,3]", "[0.5]", "[]", "[-2,0.1,7]" } }, { "a", { "[1,2,3]", "[0,-0.25]", "[]" } },
            // Two-decimal maxima whose first quotient lies one float step
            // from the quotient of its own written form.
            { "ms", { "10", "0.1", "3", "1.66666666666667", "0.33", "799.97", "83.17" } },
            { "ma", { "4", "7.5", "0", "0.51", "162.55" } } } },
    { ComponentType::Mobility,
        { { "m", { "\"No\"", "\"Normal\"", "\"Charge\"" } }, { "re", { "\"No\"", "\"Completed\"" } },
            { "a", { "1", "2.5", "0" } }, { "sa", { "0", "-1", "0.25", "1e-8" } },
            { "rc", { "0.99", "0.5" } }, { "prc", { "0.99", "0" } },
            { "al", { "true", "false", "1", "0.5" } }, { "fie", { "true", "1", "0" } },
            { "ma", { "\"Land\"", "\"Air\"", "\"Sea\"" } }, { "fm", { "1", "0" } }, { "fmr", { "1", "2" } },
            { "mr", { "-1", "3", "2.7", "-0.5" } }, { "rpu", { "true", "false" } }, { "aac", { "true" } },
            { "da", { "0", "3", "-1", "2.5" } }, { "aa", { "true", "false" } },
            { "fwom", { "true", "false" } } } },
    { ComponentType::Obstruction,
        { { "it", { "\"infantry\"", "\"\"", "\"vehicle\"" } },
            { "fe", { "\"Standard\"", "\"Column\"", "\"OpenOrder\"" } },
            { "fee", { "\"Standard\"", "\"Column\"" } }, { "l", { "true", "false", "1", "0" } },
            { "no", { "0", "63", "-1", "5" } }, { "lt", { "true", "false" } }, { "ro", { "true", "false" } },
            { "em", { "\"None\"", "\"OnEnter\"", "\"OnEnterAndLeave\"" } } } },
    { ComponentType::Vision,
        { { "r", { "0", "3", "-1" } }, { "er", { "-1", "0", "7", "-3" } },
            { "o", { "true", "false", "1", "0" } } } },
    { ComponentType::Cover,
        { { "s", { "\"None\"", "\"Partial\"", "1", "2", "7" } }, { "h", { "\"Full\"", "0", "2" } },
            { "ch", { "true", "false", "0", "1", "2" } }, { "x", { "3", "0.5" } } } },
    { ComponentType::AI,
        { { "s", { "\"Default\"", "\"Fanatical\"", "0", "3" } }, { "da", { "\"ridge\"", "\"\"" } },
            { "aa", { "\"village\"", "\"\"" } }, { "dp", { "true", "false" } } } },
    { ComponentType::Plan,
        { { "a", { "0", "2", "5" } },
            { "p", { "[]", R"([{"t":1,"h":2}])", R"([{"h":-1,"t":3},{"t":3,"h":4}])", "[{}]" } } } },
};

// The forms that are no object of keys: arrays, scalars and short forms.
std::vector<std::string> otherForms(Generator& generate, ComponentType type)
{
    // 0.1 has no exact binary form and 1e-3 uses an exponent, so the written text can differ from
    // the text read while the value has to stay the same.
    const std::vector<const char*> numbers = { "0", "1", "-2", "0.1", "2.5", "1e-3", "300" };
    std::vector<std::string> values;
    for (int i = 0; i < 100; ++i) {
        switch (type) {
        case ComponentType::Position:
            // Up to three elements, so arrays that are short or empty are read too.
            values.push_back(generate.array(3, numbers));
            break;
        case ComponentType::Facing:
            values.push_back(generate.array(2, numbers));
            break;
        // A bare number, with no array or object around it.
        case ComponentType::Camera:
            values.push_back(generate.pick(numbers));
            break;
        case ComponentType::SightBlock:
        case ComponentType::Bridge:
            // 2147483647 is the largest 32-bit signed value.
            values.push_back(generate.pick({ "0", "1", "5", "2147483647" }));
            break;
        case ComponentType::Vision:
            // The short form of a type that also has a row in kObjectTypes, so both ways of
            // reading it are covered.
            values.push_back(generate.pick({ "0", "3", "-1", "12" }));
            break;
        case ComponentType::Obstruction:
            values.push_back(generate.pick({ "\"infantry\"", "\"\"", "\"vehicle\"", "\"woods\"" }));
            break;
        case ComponentType::BehaviourTree:
            // A tree is always named.
            values.push_back(std::string(R"({"t":"ground-unit")")
                + (generate.below(2) ? R"(,"po":true})" : R"(,"po":false})"));
            break;
        default:
            // A type without a case gets an empty list, and checkProperties passes on an empty
            // list without checking anything. A type added to the caller's list therefore needs a
            // case here too.
            break;
        }
    }
    return values;
}

// Checks the properties on values, each against itself, against its own
// written text, and against the next value as its blueprint; and that what is
// read back from the written text is what was written, bit for bit.
void checkProperties(state::EntityFactory& factory, ComponentType type,
    const std::vector<std::string>& values, WrittenWhen writtenWhen)
{
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string& value = values[i];
        // A failed ASSERT returns from this function only, so the remaining values of the type are
        // skipped while the test goes on to the next type.
        ASSERT_TRUE(testsupport::roundTrips(factory, type, value, writtenWhen));
        auto component = testsupport::readComponent(factory, type, value);
        std::string written = testsupport::writeComponent(factory, *component);
        // The second read starts from the component's own text and not from the generated one,
        // which is how a reloaded game would get it.
        auto readBack = testsupport::readComponent(factory, type, written);
        ASSERT_NE(readBack, nullptr) << written;
        // Only a definite false fails. An empty optional compares unequal to one holding false, so
        // a pair for which the comparison has no answer is let through.
        ASSERT_NE(testsupport::sameSavedBits(*component, *readBack), std::optional<bool>(false))
            << value << " reads back from " << written << " as another value";
        // Three blueprints are tried: the same text, the same value in its written spelling, and
        // the neighbouring value, which usually differs. The remainder wraps the last value round
        // to the first, so with 150 values number 149 is paired with number 0.
        for (const std::string& blueprint : { value, written, values[(i + 1) % values.size()] })
            ASSERT_TRUE(
                testsupport::writtenExactlyWhenDifferent(factory, type, value, blueprint, writtenWhen));
    }
}

} // namespace

TEST(ComponentRoundTrip, HoldsForGeneratedValuesOfEveryType)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    // One generator serves the whole test, so the order of the sections below is part of what
    // determines the values.
    Generator generate;
    for (const TypeKeys& type : kObjectTypes) {
        std::vector<std::string> values;
        for (int i = 0; i < 150; ++i) {
            std::string members = generate.members(type.keys);
            std::string required = type.required;
            // The comma goes in only when there is text on both sides. With the required code and
            // no members the result is {"code":"blue"}, with no required text it is the members
            // alone in braces, and with neither it is {}.
            values.push_back(
                "{" + required + (required.empty() || members.empty() ? "" : ",") + members + "}");
        }
        // Adds the type's name to any failure reported until the end of this pass of the loop,
        // since the helper's own messages need not say which type was being checked.
        SCOPED_TRACE(components::componentTypeName(type.type));
        checkProperties(sample.entityFactory, type.type, values, type.writtenWhen);
    }
    std::vector<std::string> ranged;
    // Ranged weapons are built apart from the table because their links nest, which a flat list of
    // keys cannot express; they get twice as many values as a table row.
    for (int i = 0; i < 300; ++i)
        ranged.push_back(rangedWeapon(generate));
    checkProperties(sample.entityFactory, ComponentType::RangedWeapon, ranged, WrittenWhen::Different);
    // Vision and Obstruction come round a second time here, now in their short forms. Each type
    // listed must have a case in otherForms.
    for (ComponentType type : { ComponentType::Position, ComponentType::Facing, ComponentType::Camera,
             ComponentType::SightBlock, ComponentType::Bridge, ComponentType::Vision,
             ComponentType::Obstruction, ComponentType::BehaviourTree }) {
        SCOPED_TRACE(components::componentTypeName(type));
        // The behaviour tree is the one type in this list that is written whatever its blueprint
        // holds; the others are left out when they equal it.
        checkProperties(sample.entityFactory, type, otherForms(generate, type),
            type == ComponentType::BehaviourTree ? WrittenWhen::Always : WrittenWhen::Different);
    }

    std::vector<std::string> buffs;
    for (int i = 0; i < 150; ++i) {
        std::string list;
        // The length, 0 to 3, is drawn once before the loop counts down. Each entry may itself be
        // {} when neither of its keys is drawn.
        for (unsigned n = generate.below(4); n > 0; --n)
            list += (list.empty() ? "" : ",")
                + generate.object({ { "t", { "0", "4", "6" } }, { "v", { "0", "2" } } });
        // With no entries this is [], so an empty list is checked like any other value.
        buffs.push_back("[" + list + "]");
    }
    checkProperties(sample.entityFactory, ComponentType::Buff, buffs, WrittenWhen::Different);
}
