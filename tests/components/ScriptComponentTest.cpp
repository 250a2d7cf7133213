// The script's saved state: control texts and visibility, trigger variables,
// the refusals, the one-entity rule, and a value that stays in step with its
// JSON whatever it holds.
#include "components/ScriptComponent.h"
#include "components/TableComponentFactories.h"
#include "state/EntityManager.h"
#include "support/ComponentRoundTrip.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "systems/SystemManager.h"

#include <gtest/gtest.h>

using components::ComponentType;
using components::ScriptComponent;
using components::ScriptUIProperty;
using testsupport::WrittenWhen;

namespace
{

class ScriptComponentTest : public testing::Test
{
protected:
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    state::EntityFactory& factory = sample.entityFactory;
};

} // namespace

TEST_F(ScriptComponentTest, ReadsAndWritesControlsAndVariables)
{
    testsupport::expectWrittenAs(factory, ComponentType::ScriptUI,
        {
            { R"({"ui": {"objectives": {"c": {"text": "a", "visible": "1"}}}, "var": {"t1": {"count": "3"}}})",
                R"({"ui":{"objectives":{"c":{"text":"a","visible":"1"}}},"var":{"t1":{"count":"3"}}})" },
            // The first value of a variable wins, the last text of a property.
            { R"({"var": {"t1": {"count": "3", "count": "4"}}})", R"({"ui":{},"var":{"t1":{"count":"3"}}})" },
            { R"({"ui": {"w": {"c": {"text": "a", "text": "b"}}}})",
                R"({"ui":{"w":{"c":{"text":"b"}}},"var":{}})" },
            { R"({"ui": {"w": {"c": {"colour": "red"}}}})", R"({"ui":{"w":{"c":{}}},"var":{}})" },
            { "{}", R"({"ui":{},"var":{}})" },
            // Windows, controls and scopes are written in name order.
            { R"({"var": {"b": {"y": "2", "x": "1"}, "a": {}}, "ui": {"w2": {}, "w1": {"d": {}, "c": {}}}})",
                R"({"ui":{"w1":{"c":{},"d":{}},"w2":{}},"var":{"a":{},"b":{"x":"1","y":"2"}}})" },
        },
        WrittenWhen::Always);

    auto script = testsupport::readComponentAs<ScriptComponent>(
        factory, R"({"ui": {"objectives": {"c": {"visible": "1"}}}, "var": {"t1": {"count": "3"}}})");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->controls["objectives"]["c"][ScriptUIProperty::Visible], "1");
    EXPECT_EQ(script->variables["t1"]["count"], "3");
    EXPECT_FALSE(script->equals(*script->clone()));
}

TEST_F(ScriptComponentTest, Refusals)
{
    testsupport::expectRefused(factory, ComponentType::ScriptUI,
        {
            { R"({"ui": {"w": {"c": {"visible": true}}}})", "ScriptUI: Did not expect Bool here." },
            { R"("ui")", "ScriptUI: Did not expect a string while in start state." },
            { R"({"x": {}})", "ScriptUI: Did not expect 'x' in TopLevel state." },
            { R"({"ui": []})", "ScriptUI: Did not expect StartArray here." },
            { R"({"var": {"s": {"n": 1}}})", "ScriptUI: Did not expect Uint here." },
        },
        R"({"var": {"s": {"n": "1"}}})");
}

TEST_F(ScriptComponentTest, ObjectsWhereNoneBelongEndWithinTheValue)
{
    // Objects in the place of texts change nothing in the state, and the value
    // still ends at its own closing brace: the next component of the entity reads.
    components::DraftEntity draft;
    ASSERT_TRUE(testsupport::readEntity(factory, draft,
        R"({"ScriptUI": {"ui": {"w": {"c": {"colour": {"r": {}}, "visible": "1"}}}, "var": {"s": {"n": {}}}},)"
        R"("HitPoints": {"c": 2}})"));
    ASSERT_NE(draft[ComponentType::ScriptUI], nullptr);
    ASSERT_NE(draft[ComponentType::HitPoints], nullptr);
    EXPECT_EQ(testsupport::writeComponent(factory, *draft[ComponentType::ScriptUI]),
        R"({"ui":{"w":{"c":{"visible":"1"}}},"var":{"s":{}}})");

    // A text in place of a window's object is dropped with the window's name; the
    // window stays, and the value still ends at its brace.
    components::DraftEntity window;
    ASSERT_TRUE(testsupport::readEntity(factory, window,
        R"({"ScriptUI": {"ui": {"w": "x", "v": {"c": {}}}}, "HitPoints": {"c": 2}})"));
    ASSERT_NE(window[ComponentType::ScriptUI], nullptr);
    ASSERT_NE(window[ComponentType::HitPoints], nullptr);
    EXPECT_EQ(testsupport::writeComponent(factory, *window[ComponentType::ScriptUI]),
        R"({"ui":{"v":{"c":{}},"w":{}},"var":{}})");

    // So does a value whose map is a text, which changes nothing.
    components::DraftEntity textual;
    ASSERT_TRUE(
        testsupport::readEntity(factory, textual, R"({"ScriptUI": {"ui": "w"}, "HitPoints": {"c": 2}})"));
    ASSERT_NE(textual[ComponentType::ScriptUI], nullptr);
    ASSERT_NE(textual[ComponentType::HitPoints], nullptr);
    EXPECT_EQ(
        testsupport::writeComponent(factory, *textual[ComponentType::ScriptUI]), R"({"ui":{},"var":{}})");
}

TEST_F(ScriptComponentTest, UnknownPropertiesAreNotWritten)
{
    ScriptComponent script;
    script.controls["w"]["c"][static_cast<ScriptUIProperty>(7)] = "x";
    script.controls["w"]["c"][ScriptUIProperty::Text] = "t";
    testsupport::LogCapture log;
    EXPECT_EQ(testsupport::writeComponent(factory, script), R"({"ui":{"w":{"c":{"text":"t"}}},"var":{}})");
    EXPECT_TRUE(log.contains("Unknown ScriptUI property 7"));
}

TEST_F(ScriptComponentTest, OneEntityOfAStateHoldsIt)
{
    systems::SystemManager systemManager;
    state::EntityManager entities(systemManager, factory);
    systemManager.setEntityManager(entities);
    ASSERT_NE(factory.getFactory(ComponentType::ScriptUI), nullptr);
    EXPECT_TRUE(factory.getFactory(ComponentType::ScriptUI)->unique());
    for (int count = 1; count <= 2; ++count) {
        uint32_t id = entities.allocateEntityId(false);
        entities.addComponent(std::make_unique<ScriptComponent>(), id);
        testsupport::LogCapture log;
        EXPECT_EQ(factory.validateComponentType(entities, ComponentType::ScriptUI), count == 1) << count;
    }
}
