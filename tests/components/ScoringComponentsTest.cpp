// Victory and control points, objectives, action, morale and scenario points,
// core forces, deployment and buffs: what each value reads and writes back
// as, what is refused and with which message, the art names of a control
// point, and the buff operations with the event a removal raises.
#include "components/ActionPointsComponent.h"
#include "components/BuffComponent.h"
#include "components/ControlPointComponent.h"
#include "components/CoreForceComponent.h"
#include "components/DeploymentComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/ScenarioPointsComponent.h"
#include "components/VictoryPointsComponent.h"
#include "events/EventData.h"
#include "support/ComponentRoundTrip.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using components::ComponentType;
using testsupport::expectRefused;
using testsupport::expectWrittenAs;
using testsupport::readComponentAs;
using testsupport::WrittenWhen;

namespace
{

// GoogleTest builds a new fixture for each test, so neither factory state nor event subscriptions
// carry over from one test to the next.
class ScoringComponentsTest : public testing::Test
{
protected:
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    // Bound to a member of sample, so sample has to stay declared before it: members are
    // initialised in the order of their declaration.
    state::EntityFactory& factory = sample.entityFactory;
};

} // namespace

TEST_F(ScoringComponentsTest, VictoryPoints)
{
    // Each pair holds an input and the text expected back. The output keeps one key order whatever
    // order the input had, the float fields gain a decimal point ("3" becomes 3.0), and "ap"
    // appears only in the row that sets it.
    expectWrittenAs(factory, ComponentType::VictoryPoints,
        {
            { "3", R"({"v":3.0,"mv":0.0,"mc":0})" },
            { "3.5", R"({"v":3.5,"mv":0.0,"mc":0})" },
            { R"({"v":-2.0})", R"({"v":-2.0,"mv":0.0,"mc":0})" },
            { R"({"ap":25,"mc":2,"mv":1.5,"v":4})", R"({"v":4.0,"mv":1.5,"mc":2,"ap":25.0})" },
            // Unknown keys are passed over with their values, however nested.
            { R"({"x":{"v":9,"y":[1,{"z":"mc"}]},"v":1,"w":"v"})", R"({"v":1.0,"mv":0.0,"mc":0})" },
        });
    // The form of a number matters as well as its size. A negative whole number such as -2 arrives
    // as Int and is refused, while -2.0 is accepted above. The value 1e39 is beyond the largest
    // float, about 3.4e38, and the message names the key, or the component when the number stands
    // alone.
    expectRefused(factory, ComponentType::VictoryPoints,
        {
            { R"({"v":-2})", "VictoryPoints: Did not expect Int here." },
            { R"({"mc":2.0})", "VictoryPoints: Unrecognised itemKey on receiving Double" },
            { R"({"v":"x"})", "VictoryPoints: itemKey was not none on receiving String" },
            { R"({"v":1e39})", "VictoryPoints: Value out of range for 'v': 1e+39" },
            { "1e39", "VictoryPoints: Value out of range for 'VictoryPoints': 1e+39" },
            { "-3", "VictoryPoints: Did not expect Int here." },
            { R"("x")", "VictoryPoints: Did not expect String here." },
        },
        "1");
    auto points = readComponentAs<components::VictoryPointsComponent>(factory, "3.5");
    ASSERT_NE(points, nullptr);
    // A bare number sets the value alone, and the merged fields stay at zero.
    EXPECT_EQ(points->value, 3.5f);
    EXPECT_EQ(points->mergedValue, 0.0f);
    EXPECT_EQ(points->mergedCount, 0u);
    for (const char* other : { R"({"mv":1})", R"({"mc":1})", R"({"ap":1})", "2" })
        EXPECT_TRUE(
            testsupport::writtenExactlyWhenDifferent(factory, ComponentType::VictoryPoints, other, "1"));
}

TEST_F(ScoringComponentsTest, ControlPoint)
{
    // False flags are left out, so an input with only "nwv" false and an empty "bsdn" comes back
    // with just the latter. An empty name that was given is kept as empty text, which makes it
    // distinct from a name that was not given.
    expectWrittenAs(factory, ComponentType::ControlPoint,
        {
            { "{}", "{}" },
            { R"({"cbt":true,"nwv":true,"btlsdn":"flag-top","bsdn":"flag","bmn":"flagpole"})",
                R"({"bmn":"flagpole","bsdn":"flag","btlsdn":"flag-top","nwv":true,"cbt":true})" },
            { R"({"nwv":false,"bsdn":""})", R"({"bsdn":""})" },
        },
        WrittenWhen::Always);
    // An unknown key, a text for a flag and a flag for a name are refused without a message, hence
    // the marker in place of the text. Only the number for "bmn" is expected to log one.
    expectRefused(factory, ComponentType::ControlPoint,
        {
            { R"({"x":"y"})", testsupport::kRefusedSilently },
            { R"({"nwv":"yes"})", testsupport::kRefusedSilently },
            { R"({"bmn":true})", testsupport::kRefusedSilently },
            { R"({"bmn":1})", "ControlPoint: Did not expect Uint here." },
        },
        R"({"bmn":"flagpole"})");

    // The three base names differ, so each getter below shows which one it reads.
    auto point = readComponentAs<components::ControlPointComponent>(
        factory, R"({"bmn":"flagpole","bsdn":"flag","btlsdn":"flag-top"})");
    ASSERT_NE(point, nullptr);
    const staticmodel::SideSpec* red = sample.sides.get("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(point->getModelName(red), "flagpole-red");
    EXPECT_EQ(point->getImageName(red), "flag-red.png");
    EXPECT_EQ(point->getTopLayerImageName(red), "flag-top-red.png");
    EXPECT_EQ(point->getModelName(nullptr), "flagpole");
    EXPECT_EQ(point->getImageName(nullptr), "flag.png");
    // No base name is set, so neither the side suffix nor the ".png" ending may appear on its own:
    // the result is empty, not "-red" or ".png".
    components::ControlPointComponent bare;
    EXPECT_EQ(bare.getModelName(red), "") << "a name that is not set gives nothing";
    EXPECT_EQ(bare.getTopLayerImageName(nullptr), "");
}

TEST_F(ScoringComponentsTest, Objective)
{
    // Both keys are written even when they hold defaults. In the third row the text "t" is the
    // value of "x" and must not be taken for a key, and the "t" nested in "y" must not reach the
    // component. In the last row the state is still pending when "t" arrives, so "x" is lost as
    // well and the text stays empty.
    expectWrittenAs(factory, ComponentType::Objective,
        {
            { "{}", R"({"s":0,"t":""})" },
            { R"({"t":"Take the bridge","s":1})", R"({"s":1,"t":"Take the bridge"})" },
            // Other keys are passed over with their values; a number is kept only for the state.
            { R"({"x":"t","s":3,"y":{"t":"no"},"t":5})", R"({"s":3,"t":""})" },
            // A text for the state is passed over and the state still awaits its number.
            { R"({"s":"Attained","t":"x"})", R"({"s":0,"t":""})" },
        },
        WrittenWhen::Always);
    // The bare 1 is refused although the same number is a good state inside the object: a number
    // counts only after its key.
    expectRefused(factory, ComponentType::Objective,
        {
            { R"({"s":true})", "Objective: Did not expect Bool here." },
            { R"({"s":-1})", "Objective: Did not expect Int here." },
            { "1", "Objective: Did not expect Uint here." },
        },
        R"({"s":2,"t":"Hold"})");
    EXPECT_EQ(components::objectiveStateName(components::ObjectiveState::Info), "Info");
    // States up to 3 are read above, and 4 is the COUNT enumerator, which has a name of its own.
    EXPECT_EQ(components::objectiveStateName(static_cast<components::ObjectiveState>(4)), "COUNT");
}

TEST_F(ScoringComponentsTest, ActionPoints)
{
    // The limit on "p" is not shared: 4294967295 becomes 0 there but comes back unchanged from "l"
    // in the same object.
    expectWrittenAs(factory, ComponentType::ActionPoints,
        {
            { "{}", R"({"s":0,"p":0,"i":0,"l":0,"sp":0,"spt":0})" },
            { R"({"spt":6,"sp":5,"l":4,"i":3,"p":2,"s":1})", R"({"s":1,"p":2,"i":3,"l":4,"sp":5,"spt":6})" },
            // All ones in "p" reads as no points; other fields keep every unsigned number.
            { R"({"p":4294967295,"l":4294967295})", R"({"s":0,"p":0,"i":0,"l":4294967295,"sp":0,"spt":0})" },
        });
    // A negative "p" is refused in text, although the points in memory can be -1, as the next
    // check shows.
    expectRefused(factory, ComponentType::ActionPoints,
        {
            { R"({"p":"x"})", "ActionPoints: Did not expect String here" },
            { R"({"x":1})", "ActionPoints: Unrecognised String 'x'" },
            { R"({"p":-1})", "ActionPoints: Did not expect Int here." },
            { R"({"p":true})", "ActionPoints: Did not expect Bool here." },
        },
        R"({"p":3})");
    components::ActionPointsComponent spent;
    // Has the same 32 bits as the 4294967295 read above. Writing it as 0 keeps the saved text
    // readable, since "p":-1 would be refused on loading.
    spent.points = -1;
    EXPECT_EQ(testsupport::writeComponent(factory, spent), R"({"s":0,"p":0,"i":0,"l":0,"sp":0,"spt":0})");
    // Each value moves one field away from the all-zero component that "{}" gives, so a comparison
    // that skipped that field would be noticed.
    for (const char* other : { R"({"s":1})", R"({"i":1})", R"({"l":1})", R"({"sp":1})", R"({"spt":1})" })
        EXPECT_TRUE(
            testsupport::writtenExactlyWhenDifferent(factory, ComponentType::ActionPoints, other, "{}"));
}

TEST_F(ScoringComponentsTest, MoraleAndScenarioPoints)
{
    // In the third row "c" is still waiting when "f" arrives, and the new key does not replace it.
    // The 2 therefore lands in "c", and "f" keeps its 0.
    expectWrittenAs(factory, ComponentType::MoralePoints,
        {
            { "{}", R"({"c":0,"f":0})" },
            { R"({"f":3,"c":2})", R"({"c":2,"f":3})" },
            // A text is passed over and the key still awaits its number.
            { R"({"c":"x","f":2})", R"({"c":2,"f":0})" },
            // The order block survives a save and load; a clear one is not written.
            { R"({"c":1,"f":1,"r":true})", R"({"c":1,"f":1,"r":true})" },
            { R"({"c":1,"f":1,"r":false})", R"({"c":1,"f":1})" },
        });
    expectRefused(factory, ComponentType::MoralePoints,
        {
            { R"({"x":1})", "MoralePoints: Unrecognised key 'x'" },
            { R"({"c":-1})", "MoralePoints: Did not expect Int here." },
        },
        R"({"c":1,"f":1})");
    components::MoralePointsComponent rallied;
    rallied.rallied = true;
    EXPECT_FALSE(rallied.equals(components::MoralePointsComponent())) << "the order block is saved";
    // The clone is a temporary that lives until the end of the full expression, long enough for
    // the flag to be read through the reference.
    EXPECT_TRUE(static_cast<components::MoralePointsComponent&>(*rallied.clone()).rallied);

    // The key is not matched by name: the 7 under "x" is stored and written back under "v". An
    // object is still required, as the bare 7 is refused below.
    expectWrittenAs(factory, ComponentType::ScenarioPoints,
        {
            { R"({"v":7})", R"({"v":7})" },
            { R"({"x":7})", R"({"v":7})" },
            { "{}", R"({"v":0})" },
        });
    expectRefused(factory, ComponentType::ScenarioPoints,
        {
            { R"({"v":-7})", "ScenarioPoints: Did not expect Int here." },
            { "7", "ScenarioPoints: Did not expect Uint here." },
        },
        R"({"v":1})");
}

TEST_F(ScoringComponentsTest, CoreForce)
{
    expectWrittenAs(factory, ComponentType::CoreForce,
        {
            { R"({"p":"First Armoured"})", R"({"p":"First Armoured"})" },
            // No name is written as the empty text, which reads back as no name.
            { "{}", R"({"p":""})" },
            { R"({"p":""})", R"({"p":""})" },
        });
    auto none = readComponentAs<components::CoreForceComponent>(factory, R"({"p":""})");
    ASSERT_NE(none, nullptr);
    // Equality has to treat the empty text as no name; otherwise a default component would differ
    // from its own saved form.
    EXPECT_TRUE(none->equals(components::CoreForceComponent()));
    expectRefused(factory, ComponentType::CoreForce,
        {
            { R"({"q":"x"})", "CoreForce: Unrecognised string 'q'" },
            { R"({"p":{}})", "CoreForce: Did not expect StartObject; already in object" },
            { R"({"p":1})", "CoreForce: Did not expect Uint here." },
        },
        R"({"p":"Reserve"})");

    // A bare text is no core force, and the entity's other components still read.
    components::DraftEntity draft;
    // The read as a whole succeeds here. The bare text only leaves the CoreForce slot empty, so
    // callers have to check the slot and not just the result of the read.
    ASSERT_TRUE(testsupport::readEntity(factory, draft, R"({"CoreForce":"x","ScenarioPoints":{"v":2}})"));
    EXPECT_EQ(draft[ComponentType::CoreForce], nullptr);
    ASSERT_NE(draft[ComponentType::ScenarioPoints], nullptr);
}

TEST_F(ScoringComponentsTest, Deployment)
{
    // The first four keys are written in every row, while "ap", "aa" and "ra" appear only when
    // they hold something other than their defaults. For "d" the number 1 means true, but 2 reads
    // as false. "ra" of 0 is a real value and is kept, since its default is -1.
    expectWrittenAs(factory, ComponentType::Deployment,
        {
            { "{}", R"({"c":0,"t":0,"md":false,"d":false})" },
            { R"({"ra":0,"aa":"north","ap":"Entry","d":1,"md":true,"t":2147483647,"c":3})",
                R"({"c":3,"t":2147483647,"md":true,"d":true,"ap":"Entry","aa":"north","ra":0})" },
            // "ra" -1 is the default and is left out; other negative chances are written.
            { R"({"ra":-1})", R"({"c":0,"t":0,"md":false,"d":false})" },
            { R"({"ra":-5,"d":2})", R"({"c":0,"t":0,"md":false,"d":false,"ra":-5})" },
            // Empty names are no names.
            { R"({"ap":"","aa":""})", R"({"c":0,"t":0,"md":false,"d":false})" },
            { R"({"t":4294967295})", R"({"c":0,"t":4294967295,"md":false,"d":false})" },
        });
    auto none = readComponentAs<components::DeploymentComponent>(factory, R"({"ap":""})");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->equals(components::DeploymentComponent()));
    // "ra" is signed, so 3000000000 is above its limit of 2147483647, while "t" takes numbers up
    // to 4294967295.
    expectRefused(factory, ComponentType::Deployment,
        {
            { R"({"c":"x"})", "Deployment: Did not expect String here" },
            { R"({"x":1})", "Deployment: Unrecognised String 'x'" },
            { R"({"ap":1})", "Deployment: Did not expect Uint here" },
            { R"({"c":-1})", "Deployment: Did not expect Int here." },
            { R"({"c":true})", "Deployment: Did not expect a bool here" },
            { R"({"ra":3000000000})", "Deployment: Value out of range for 'ra': 3000000000" },
        },
        R"({"c":1})");
    // Covers all seven keys, one at a time, against the default component, so each of them has to
    // count as a difference.
    for (const char* other : { R"({"c":1})", R"({"t":1})", R"({"md":true})", R"({"d":true})", R"({"ra":5})",
             R"({"ap":"a"})", R"({"aa":"a"})" })
        EXPECT_TRUE(
            testsupport::writtenExactlyWhenDifferent(factory, ComponentType::Deployment, other, "{}"));
}

TEST_F(ScoringComponentsTest, BuffLists)
{
    // A buff without "v" gets 0, and "t" is written before "v" whatever the input order. The list
    // itself keeps its order.
    expectWrittenAs(factory, ComponentType::Buff,
        {
            { "[]", "[]" },
            { R"([{"v":2,"t":4},{"t":0}])", R"([{"t":4,"v":2},{"t":0,"v":0}])" },
            // A number where no key awaits one is passed over.
            { R"([1,{"t":3,"v":1}])", R"([{"t":3,"v":1}])" },
        });
    // The value must be a single array of flat objects: an inner array, an object in place of the
    // list and an object as a field's value are each refused.
    expectRefused(factory, ComponentType::Buff,
        {
            { "[[]]", "Buff: Did not expect StartArray here" },
            { "{}", "Buff: Did not expect StartObject here" },
            { R"([{"t":{}}])", "Buff: Did not expect StartObject here" },
            { R"([{"t":"x"}])", "Buff: Did not expect String here" },
            { R"([{"x":1}])", "Buff: Unrecognised key 'x'" },
            { R"([{"v":-1}])", "Buff: Did not expect Int here." },
            { R"([{"v":3000000000}])", "Buff: Value out of range for 'v': 3000000000" },
            { "2", "Buff: Did not expect Uint here." },
        },
        R"([{"t":1,"v":1}])");

    // Results are dereferenced below without a null check, so only pass it lists that are known to
    // read.
    auto read
        = [this](const char* value) { return readComponentAs<components::BuffComponent>(factory, value); };
    EXPECT_TRUE(read(R"([{"t":4,"v":0}])")->equals(*read(R"([{"t":4,"v":0}])")));
    EXPECT_FALSE(read(R"([{"t":4,"v":0}])")->equals(*read(R"([{"t":3,"v":0}])")));
    EXPECT_FALSE(read(R"([{"t":4,"v":0}])")->equals(*read(R"([{"t":4,"v":1}])")));
    // Order is part of equality: the same two buffs the other way round make a different list. The
    // next check shows that a repeated buff counts too.
    EXPECT_FALSE(read(R"([{"t":4},{"t":3}])")->equals(*read(R"([{"t":3},{"t":4}])")));
    EXPECT_FALSE(read(R"([{"t":4}])")->equals(*read(R"([{"t":4},{"t":4}])")));
    EXPECT_EQ(components::buffTypeName(components::BuffType::Encamped), "Encamped");
    EXPECT_EQ(components::buffTypeName(static_cast<components::BuffType>(8)), "[Unknown BuffType]");
}

TEST_F(ScoringComponentsTest, AddingAndRemovingBuffs)
{
    std::vector<std::pair<unsigned, unsigned>> removed;
    // The fixture's address identifies the subscriber and must be passed again to unsubscribe. The
    // handler holds a reference to the local vector, while the event source belongs to the fixture
    // and outlives the test body.
    sample.events.subscribe(scripting::EventId::BuffRemoved, this,
        [&removed](unsigned entity, unsigned type) { removed.emplace_back(entity, type); });
    components::BuffComponent buffs;
    // The arguments are the buff type, then the entity. The event reports them the other way
    // round, entity first.
    EXPECT_FALSE(buffs.removeBuff(4, 7, sample.events)) << "an empty list";
    EXPECT_TRUE(buffs.addBuff(4, 2));
    EXPECT_TRUE(buffs.addBuff(1, 0));
    // A second buff of the same type is refused and does not update the first, so the list below
    // still shows value 2, not 9.
    EXPECT_FALSE(buffs.addBuff(4, 9)) << "already there";
    EXPECT_TRUE(buffs.hasBuff(4));
    EXPECT_FALSE(buffs.hasBuff(5));
    EXPECT_EQ(buffs.getBuffs(), (std::vector<components::Buff> { { 4, 2 }, { 1, 0 } }));
    EXPECT_FALSE(buffs.removeBuff(5, 7, sample.events)) << "no buff of that type";
    // The two failed removals must not raise an event, or listeners would hear of buffs that were
    // never there.
    EXPECT_TRUE(removed.empty());

    EXPECT_TRUE(buffs.removeBuff(4, 7, sample.events));
    EXPECT_EQ(buffs.getBuffs(), (std::vector<components::Buff> { { 1, 0 } }));
    // Removing type 4 from entity 7 arrives as the pair 7, 4.
    EXPECT_EQ(removed, (std::vector<std::pair<unsigned, unsigned>> { { 7, 4 } }));

    // A list read with two buffs of one type loses the last of them first.
    auto twice
        = readComponentAs<components::BuffComponent>(factory, R"([{"t":2,"v":1},{"t":3},{"t":2,"v":5}])");
    ASSERT_NE(twice, nullptr);
    // addBuff refuses a duplicate type, but reading does not, so this list can only come from
    // text. The call removes one entry, the one with value 5, and the earlier entry with value 1
    // remains.
    EXPECT_TRUE(twice->removeBuff(2, 9, sample.events));
    EXPECT_EQ(twice->getBuffs(), (std::vector<components::Buff> { { 2, 1 }, { 3, 0 } }));
    // The event from the first removal is still in the vector, so only the newest entry is
    // compared.
    EXPECT_EQ(removed.back(), (std::pair<unsigned, unsigned> { 9, 2 }));
    // Ends the subscription before the captured vector goes out of scope.
    sample.events.unsubscribe(scripting::EventId::BuffRemoved, this);
}
