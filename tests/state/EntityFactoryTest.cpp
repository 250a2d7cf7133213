/*
 * Checks how entity JSON turns into components: the numbering and naming of component types first,
 * then the entity factory that looks up each key of an entity object. The fixture registers a
 * Position and a Quality factory, and the tests feed JSON objects through the factory into a draft
 * that the test itself owns. A key either names a registered type, whose component lands in the
 * draft, or is "blueprint", whose string is kept as a name beside it. Refusals and warnings are
 * checked through captured log text, so rewording a message breaks these tests.
 */
#include "components/ComponentType.h"
#include "components/TableComponentFactories.h"
#include "state/EntityFactory.h"
#include "support/LogCapture.h"
#include "support/TestComponents.h"

#include <gtest/gtest.h>

using components::ComponentType;
using components::DraftEntity;
using testsupport::PositionNumber;

TEST(ComponentType, NamesInTypeOrder)
{
    // Type numbers are spelled out, so inserting or reordering a type in the enum fails here.
    struct Case {
        uint32_t value;
        const char* name;
    };
    for (const Case& c : { Case { 0, "Position" }, Case { 15, "ScriptUI" }, Case { 23, "Quality" },
             Case { 26, "ChildLinks" }, Case { 47, "Plan" }, Case { 48, "COUNT" },
             Case { 49, "[Unknown ComponentType]" }, Case { 0xFFFFFFFF, "[Unknown ComponentType]" } }) {
        EXPECT_EQ(components::componentTypeName(static_cast<ComponentType>(c.value)), c.name) << c.value;
        ComponentType found;
        // Numbers from 48 up still yield a text, but that text must not look up as a type: "COUNT"
        // is refused just like the unknown marker.
        bool known = c.value < 48;
        EXPECT_EQ(components::findComponentType(c.name, found), known) << c.name;
        if (known) {
            // Read only after a successful look-up, since found starts uninitialised.
            EXPECT_EQ(static_cast<uint32_t>(found), c.value);
        }
    }
    ComponentType found;
    // Look-up is case-sensitive.
    EXPECT_FALSE(components::findComponentType("position", found));
    // Each type owns the bit of its number: Position is 0 and gives 1, Plan is 47 and gives 1 <<
    // 47.
    EXPECT_EQ(
        components::componentMask(ComponentType::Position, ComponentType::Plan), (uint64_t { 1 } << 47) | 1u);
}

namespace
{

class EntityFactoryTest : public testing::Test
{
protected:
    EntityFactoryTest()
    {
        factory.registerFactory(position);
        factory.registerFactory(quality);
    }

    // Declared ahead of the entity factory, which hands back the address of what was registered;
    // members die in reverse order, so these outlive it.
    testsupport::PositionNumberFactory position;
    components::QualityComponentFactory quality;
    state::EntityFactory factory;
};

} // namespace

TEST_F(EntityFactoryTest, ReadsComponentsIntoTheDraftAndKeepsTheLaterOfTwo)
{
    DraftEntity draft;
    testsupport::LogCapture log;
    // The repeated key is no failure: the read succeeds, logs a message, and the value 2 replaces
    // 1.
    ASSERT_TRUE(testsupport::readEntity(factory, draft, R"({"Position": 1, "Quality": 3, "Position": 2})"));
    EXPECT_TRUE(log.contains("EntityFactory: More than one Position component"));
    ASSERT_NE(draft[ComponentType::Position], nullptr);
    EXPECT_EQ(static_cast<PositionNumber&>(*draft[ComponentType::Position]).value, 2);
    EXPECT_NE(draft[ComponentType::Quality], nullptr);
    EXPECT_EQ(factory.blueprintName(), "");
    // After the read the factory no longer points at the caller's draft.
    EXPECT_EQ(factory.getDraftEntity(), nullptr);
}

TEST_F(EntityFactoryTest, OnlyABlueprintLeavesTheDraftEmpty)
{
    DraftEntity draft;
    ASSERT_TRUE(testsupport::readEntity(factory, draft, R"({"blueprint": "rifle-squad"})"));
    EXPECT_TRUE(draft.empty());
    EXPECT_EQ(factory.blueprintName(), "rifle-squad");
    // The next entity object starts without one.
    ASSERT_TRUE(testsupport::readEntity(factory, draft, R"({"Position": 0})"));
    // The name belongs to one entity object; kept over, it would give this entity the blueprint of
    // the one before.
    EXPECT_EQ(factory.blueprintName(), "");
}

TEST_F(EntityFactoryTest, RefusesKeysThatNameNoRegisteredType)
{
    struct Case {
        const char* json;
        const char* message;
    };
    for (const Case& c : {
             // Differs from a registered name only in its first letter's case.
             Case { R"({"position": 1})", "EntityFactory: Unrecognised factory code 'position'" },
             // A real type without a registered factory.
             Case { R"({"Facing": 1})", "EntityFactory: Unrecognised factory code 'Facing'" },
             Case { R"({"blueprint": 7})", "EntityFactory: Did not expect Uint here." },
         }) {
        // A fresh draft and log for each case, so an earlier case's message cannot satisfy this
        // one.
        DraftEntity draft;
        testsupport::LogCapture log;
        EXPECT_FALSE(testsupport::readEntity(factory, draft, c.json)) << c.json;
        EXPECT_TRUE(log.contains(c.message)) << c.json;
    }
}

TEST_F(EntityFactoryTest, AFailedComponentDetachesTheDraft)
{
    DraftEntity draft;
    // Attached by hand so that the pointer can be inspected once the read has failed. Position is
    // read first and Quality then fails on its value, which leaves a half-filled draft.
    factory.setDraftEntity(&draft);
    testsupport::EntityObjectReader root(factory);
    t2d::utils::NestedJsonReader reader;
    testsupport::LogCapture log;
    EXPECT_FALSE(
        reader.read(t2d::utils::DataSource(R"({"Position": 1, "Quality": {"q": true}})", "t"), &root));
    EXPECT_EQ(factory.getDraftEntity(), nullptr);
    // What was read before the failure stays for the owner to drop.
    EXPECT_NE(draft[ComponentType::Position], nullptr);

    DraftEntity other;
    factory.setDraftEntity(&draft);
    factory.setDraftEntity(&other);
    // Attaching over a draft that is still attached logs a message, yet the new one takes its
    // place.
    EXPECT_TRUE(log.contains("EntityFactory: Already had a DraftEntity."));
    EXPECT_EQ(factory.getDraftEntity(), &other);
    // Both drafts are locals while the factory belongs to the fixture, so it is detached before
    // they go.
    factory.setDraftEntity(nullptr);
}

TEST_F(EntityFactoryTest, RegistrationKeepsTheFirstFactoryOfAType)
{
    testsupport::PositionNumberFactory second;
    factory.registerFactory(second);
    // The second registration for Position is ignored, not swapped in.
    EXPECT_EQ(factory.getFactory(ComponentType::Position), &position);
    EXPECT_EQ(factory.getFactory(ComponentType::Facing), nullptr);
    // The float 0.1f widened to double is not 0.1, and the text shows all digits of that double. A
    // whole value keeps its ".0", as the next check shows.
    EXPECT_EQ(testsupport::writeComponent(factory, PositionNumber(0.1f)), "0.10000000149011612");
    EXPECT_EQ(testsupport::writeComponent(factory, PositionNumber(0)), "0.0");
}

TEST_F(EntityFactoryTest, KeysAlikeInLengthAndFirstLetterStillFindTheirOwnFactory)
{
    // Move, StaticDraw and SymbolDraw share their first letter or length with
    // one another and with unregistered names: a key found once must not stand
    // for the next key that merely resembles it.
    testsupport::NumberComponentFactory<ComponentType::Move> move;
    testsupport::NumberComponentFactory<ComponentType::StaticDraw> staticDraw;
    testsupport::NumberComponentFactory<ComponentType::SymbolDraw> symbolDraw;
    factory.registerFactory(move);
    factory.registerFactory(staticDraw);
    factory.registerFactory(symbolDraw);
    using Move = testsupport::NumberComponent<ComponentType::Move>;
    using StaticDraw = testsupport::NumberComponent<ComponentType::StaticDraw>;
    using SymbolDraw = testsupport::NumberComponent<ComponentType::SymbolDraw>;
    // Expected values stand by type, not by their order in the JSON: the second case reads
    // SymbolDraw 4 first, yet lists 6, 5, 4.
    struct Case {
        const char* json;
        double move;
        double staticDraw;
        double symbolDraw;
    };
    // The three orders change which key precedes which. StaticDraw and SymbolDraw both have ten
    // letters and start with S, so a match on length and first letter alone would confuse them.
    for (const Case& c : {
             Case { R"({"Move": 1, "StaticDraw": 2, "SymbolDraw": 3})", 1, 2, 3 },
             Case { R"({"SymbolDraw": 4, "StaticDraw": 5, "Move": 6})", 6, 5, 4 },
             Case { R"({"StaticDraw": 7, "SymbolDraw": 8, "Move": 9})", 9, 7, 8 },
         }) {
        DraftEntity draft;
        ASSERT_TRUE(testsupport::readEntity(factory, draft, c.json)) << c.json;
        ASSERT_NE(draft[ComponentType::Move], nullptr) << c.json;
        ASSERT_NE(draft[ComponentType::StaticDraw], nullptr) << c.json;
        ASSERT_NE(draft[ComponentType::SymbolDraw], nullptr) << c.json;
        EXPECT_EQ(static_cast<Move&>(*draft[ComponentType::Move]).value, c.move) << c.json;
        EXPECT_EQ(static_cast<StaticDraw&>(*draft[ComponentType::StaticDraw]).value, c.staticDraw) << c.json;
        EXPECT_EQ(static_cast<SymbolDraw&>(*draft[ComponentType::SymbolDraw]).value, c.symbolDraw) << c.json;
    }
    // Unregistered names like those just found are still refused.
    for (const char* json : { R"({"SightBlock": 1})", R"({"Selectable": 1})", R"({"Mova": 1})",
             R"({"SymbolDrav": 1})", R"({"": 1})" }) {
        DraftEntity draft;
        testsupport::LogCapture log;
        // SightBlock and Selectable also have ten letters and start with S, while Mova and
        // SymbolDrav differ from a registered name only in the last letter, so just a comparison
        // of the whole key refuses them. The empty key has no first letter to look at.
        EXPECT_FALSE(testsupport::readEntity(factory, draft, json)) << json;
        EXPECT_TRUE(log.contains("Unrecognised factory code")) << json;
    }
}
