// Entity groups over the sample mod's blueprints: kinds and points of the sample
// groups, an entity's own points, refusals of the builder and of the list, and names
// that would lead out of the groups' folder.
#include "armies/EntityGroup.h"
#include "armies/EntityGroupBuilder.h"
#include "armies/EntityGroupList.h"

#include "components/QualityComponent.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "t2d/utils/NestedJsonReader.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using armies::EntityGroup;

namespace
{

class EntityGroupTest : public testing::Test
{
protected:
    // A list over a folder of the test's own, with the sample mod's blueprints.
    armies::EntityGroupList& ownList()
    {
        if (!own)
            own = std::make_unique<armies::EntityGroupList>(sample.blueprints, builder, folder.str() + "/");
        return *own;
    }
    void writeGroup(const std::string& name, const std::string& text)
    {
        testsupport::writeFile(folder.path() / "data" / "entitygroups" / (name + ".json"), text);
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    armies::EntityGroupBuilder builder { sample.entityFactory };
    testsupport::TempDir folder;
    std::unique_ptr<armies::EntityGroupList> own;
};

std::vector<std::pair<std::string, int32_t>> kindsOf(const EntityGroup& group)
{
    std::vector<std::pair<std::string, int32_t>> kinds;
    for (int32_t i = 0; i < group.getKindCount(); ++i)
        kinds.emplace_back(group.getKind(i).blueprintName, group.getKindCountAt(i));
    return kinds;
}

} // namespace

TEST_F(EntityGroupTest, SampleGroupsGiveKindsEntitiesAndPoints)
{
    armies::EntityGroupList& groups = sample.graph.entityGroupList;
    const EntityGroup* platoon = groups.get("rifle-platoon");
    ASSERT_NE(platoon, nullptr);
    EXPECT_EQ(platoon->getName(), "rifle-platoon");
    EXPECT_EQ(platoon->getEntityCount(), 3);
    EXPECT_EQ(kindsOf(*platoon),
        (std::vector<std::pair<std::string, int32_t>> { { "rifle-squad", 2 }, { "truck", 1 } }));
    // Two squads of 20 (from the infantry base) and a truck of 10.
    EXPECT_EQ(platoon->getTotal(), 50.0f);
    EXPECT_EQ(platoon->getEntity(2).blueprintName, "truck");
    ASSERT_NE(platoon->getEntity(0).slots, nullptr);
    // Kept: a second request reads nothing.
    EXPECT_EQ(groups.get("rifle-platoon"), platoon);

    // Out of range: no entity, and the first kind.
    for (int32_t index : { -1, 3 }) {
        EXPECT_EQ(platoon->getEntity(index).slots, nullptr) << index;
        EXPECT_EQ(platoon->getEntity(index).blueprintName, "") << index;
    }
    EXPECT_EQ(platoon->getKind(-1).blueprintName, "rifle-squad");
    EXPECT_EQ(platoon->getKindCountAt(2), 2);

    // A tank varied from its blueprint keeps its own Quality in the draft.
    const EntityGroup* tanks = groups.get("tank-platoon");
    ASSERT_NE(tanks, nullptr);
    EXPECT_EQ(tanks->getTotal(), 120.0f);
    const auto& quality = (*tanks->getEntity(1).slots)[components::ComponentType::Quality];
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(static_cast<const components::QualityComponent&>(*quality).quality,
        components::TroopQuality::Veteran);
    EXPECT_EQ((*tanks->getEntity(0).slots)[components::ComponentType::Quality], nullptr);

    ASSERT_NE(groups.get("artillery-battery"), nullptr);
    EXPECT_EQ(groups.get("artillery-battery")->getTotal(), 40.0f);
}

TEST_F(EntityGroupTest, AnEntitysOwnPointsCountWhateverItsBlueprintSays)
{
    const EntityGroup* scouts = sample.graph.entityGroupList.get("scout-team");
    ASSERT_NE(scouts, nullptr);
    // The rifle squad's blueprint says 20.
    EXPECT_EQ(scouts->getTotal(), 7.0f);

    writeGroup("mixed", R"({"entities": [{"blueprint": "truck", "VictoryPoints": {"ap": 2.5}},
        {"blueprint": "truck"}, {"blueprint": "truck", "VictoryPoints": {"v": 4}}]})");
    const EntityGroup* mixed = ownList().get("mixed");
    ASSERT_NE(mixed, nullptr);
    // An own component without "ap" counts 0, not the blueprint's.
    EXPECT_EQ(mixed->getTotal(), 12.5f);
    EXPECT_EQ(kindsOf(*mixed), (std::vector<std::pair<std::string, int32_t>> { { "truck", 3 } }));
}

TEST_F(EntityGroupTest, EmptyGroupsAndMissingBlueprints)
{
    writeGroup("empty", R"({"entities": []})");
    fs::copy_file(testsupport::fixturePath("armies/group-missing-blueprint.json"),
        folder.path() / "data" / "entitygroups" / "missing-blueprint.json");

    const EntityGroup* empty = ownList().get("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getEntityCount(), 0);
    EXPECT_EQ(empty->getKindCount(), 0);
    EXPECT_EQ(empty->getTotal(), 0.0f);
    EXPECT_EQ(empty->getKind(0).blueprintName, "");

    testsupport::LogCapture log;
    const EntityGroup* missing = ownList().get("missing-blueprint");
    ASSERT_NE(missing, nullptr);
    // The missing blueprint costs nothing, and its entity stays.
    EXPECT_EQ(missing->getEntityCount(), 2);
    EXPECT_EQ(missing->getEntity(1).blueprintName, "no-such-blueprint");
    EXPECT_EQ(missing->getTotal(), 20.0f);
    EXPECT_TRUE(log.contains("no-such-blueprint")) << "the missing blueprint is warned about";
}

TEST_F(EntityGroupTest, AFailedGroupIsReportedOnceAndRefusedAfterwards)
{
    writeGroup("extra-member", R"({"entities": [{"blueprint": "truck"}], "title": "x"})");
    {
        testsupport::LogCapture log;
        EXPECT_EQ(ownList().get("extra-member"), nullptr);
        EXPECT_TRUE(log.contains("Did not expect String 'title' in state TopLevel"));
        EXPECT_TRUE(log.contains("Reading EntityGroup 'extra-member' failed"));
        EXPECT_TRUE(ownList().hasFailed("extra-member"));
    }
    // Mended on disk, it is still refused, and without reading the file again.
    writeGroup("extra-member", R"({"entities": [{"blueprint": "truck"}]})");
    testsupport::LogCapture log;
    EXPECT_EQ(ownList().get("extra-member"), nullptr);
    EXPECT_TRUE(log.empty());

    // The builder was reset: the next group reads cleanly.
    writeGroup("good", R"({"entities": [{"blueprint": "truck"}]})");
    ASSERT_NE(ownList().get("good"), nullptr);
    EXPECT_EQ(ownList().get("good")->getEntityCount(), 1);
    EXPECT_EQ(builder.getState(), armies::EntityGroupBuilder::Before);

    // A missing file fails the same way.
    EXPECT_EQ(ownList().get("absent"), nullptr);
    EXPECT_TRUE(ownList().hasFailed("absent"));
}

TEST_F(EntityGroupTest, TheBuilderRefusesEverythingButEntities)
{
    struct Case {
        const char* text;
        bool reads;
        // What the refusal says; the number of entities of a text that reads.
        const char* error;
        int entities;
    };
    for (const Case& c : {
             // A second "entities" adds to the same group.
             Case { R"({"entities": [], "entities": [{"blueprint": "truck"}]})", true, "", 1 },
             Case { R"({})", true, "", 0 },
             Case { R"([])", false, "Did not expect StartArray in state 0, last key 0", 0 },
             Case { R"({"entities": {}})", false, "Did not expect StartObject in state 1", 0 },
             Case { R"({"other": []})", false, "Did not expect String 'other' in state TopLevel", 0 },
             Case {
                 R"({"entities": "rifles"})", false, "Did not expect String 'rifles' in state TopLevel", 0 },
             Case { R"({"entities": [7]})", false, "Did not expect Uint in state 2", 0 },
             Case { R"({"entities": [[]]})", false, "Did not expect StartArray in state 2, last key 0", 0 },
             Case { R"({"entities": ["truck"]})", false, "Did not expect String in state 2", 0 },
             Case { R"({"entities": null})", false, "Did not expect Null here.", 0 },
             Case { R"({"entities": [-1]})", false, "Did not expect Int here.", 0 },
             Case { R"("entities")", false, "Did not expect String in state 0", 0 },
             // Refused inside an entity: the factory's own message.
             Case { R"({"entities": [{"blueprint": "truck", "NoSuchType": 1}]})", false, "NoSuchType", 0 },
             // Cut off inside an entity.
             Case { R"({"entities": [{"blueprint": "truck"})", false, "", 0 },
         }) {
        testsupport::LogCapture log;
        builder.setName("case");
        t2d::utils::NestedJsonReader reader;
        const bool read = reader.read(t2d::utils::DataSource(c.text, "case"), &builder);
        std::unique_ptr<EntityGroup> group = builder.take();
        builder.reset();
        EXPECT_EQ(read, c.reads) << c.text;
        if (c.reads) {
            ASSERT_NE(group, nullptr) << c.text;
            EXPECT_EQ(group->getName(), "case");
            EXPECT_EQ(group->getEntityCount(), c.entities) << c.text;
        } else if (*c.error) {
            EXPECT_TRUE(log.contains(c.error)) << c.text;
        }
        // Whatever happened, the entity factory holds no draft of the builder's.
        EXPECT_EQ(sample.entityFactory.getDraftEntity(), nullptr) << c.text;
    }
}

TEST_F(EntityGroupTest, NamesLeadingOutOfTheFolderAreRefusedUnread)
{
    // A readable group where the name would lead.
    testsupport::writeFile(folder.path() / "data" / "blueprints" / "truck.json", R"({"entities": []})");
    testsupport::writeFile(folder.path() / "x.json", R"({"entities": []})");
    writeGroup("nested/inner", R"({"entities": [{"blueprint": "truck"}]})");
    for (const char* name :
        { "../blueprints/truck", "../../x", "/etc/x", "nested//inner", "nested/./inner", "" }) {
        testsupport::LogCapture log;
        EXPECT_EQ(ownList().get(name), nullptr) << name;
        EXPECT_TRUE(ownList().hasFailed(name)) << name;
        EXPECT_TRUE(log.contains("not a plain relative path")) << name;
    }
    // Folders inside the groups' own are fine.
    ASSERT_NE(ownList().get("nested/inner"), nullptr);
}
