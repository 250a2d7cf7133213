// The spawnable templates: the first of two under one name stays, and a
// template is written with its base's name and only what it did not inherit.
#include "state/SpawnableManager.h"

#include "components/Blueprint.h"
#include "components/PositionComponent.h"
#include "components/TextBuffer.h"
#include "components/VictoryPointsComponent.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using components::Blueprint;
using components::ComponentType;

namespace
{

// Adds four templates to one manager, two under the same name and one null, then checks which are
// kept and how they are written as JSON. This helper builds them: each gets a Position, which the
// mask marks as inherited, and its own VictoryPoints, whose number tells the templates apart in
// the text. The order of the adds matters, since the first under a name stays.
std::unique_ptr<Blueprint> makeTemplate(const std::string& name, const Blueprint* base, float points)
{
    components::DraftEntity draft;
    draft[ComponentType::Position] = std::make_unique<components::PositionComponent>(1.0f, 2.0f, 0.0f);
    auto victory = std::make_unique<components::VictoryPointsComponent>();
    victory->value = points;
    draft[ComponentType::VictoryPoints] = std::move(victory);
    return std::make_unique<Blueprint>(name, false, base, std::move(draft), std::map<int, std::string> {},
        components::componentMask(ComponentType::Position));
}

} // namespace

TEST(SpawnableManager, KeepsTheFirstTemplateAndWritesWhatItDidNotInherit)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    // Declared before the manager so that it outlives the templates, which are given a plain
    // pointer to it.
    Blueprint base("base", true, nullptr, components::DraftEntity {}, {});
    state::SpawnableManager templates(sample.entityFactory);

    templates.add("reinforcement", makeTemplate("first", &base, 3));
    templates.add("reinforcement", makeTemplate("second", &base, 7));
    templates.add("alone", makeTemplate("alone", nullptr, 1));
    templates.add("nothing", nullptr);
    // Four adds leave two: the second reinforcement is dropped and a null template takes no place.
    EXPECT_EQ(templates.size(), 2u);
    ASSERT_NE(templates.get("reinforcement"), nullptr);
    EXPECT_EQ(templates.get("reinforcement")->getName(), "first");
    EXPECT_EQ(templates.get("nothing"), nullptr);

    state::TextBuffer buffer;
    state::JsonWriter writer(buffer);
    writer.StartObject();
    templates.write(writer);
    writer.EndObject();
    const std::string written = buffer.GetString();
    // Names in order; the inherited Position is left for the base to give back.
    EXPECT_EQ(written.rfind(R"({"alone":{"VictoryPoints":)", 0), 0u) << written;
    EXPECT_NE(written.find(R"(,"reinforcement":{"blueprint":"base","VictoryPoints":)"), std::string::npos)
        << written;
    // The template alone has no base, yet its Position is left out too: the mask decides, not the
    // base.
    EXPECT_EQ(written.find("Position"), std::string::npos) << written;
    // 3 belongs to the first reinforcement and 7 to the dropped one, so the digits show which was
    // written.
    EXPECT_NE(written.find('3'), std::string::npos) << written;
    EXPECT_EQ(written.find('7'), std::string::npos) << written;

    templates.clear();
    EXPECT_EQ(templates.size(), 0u);
    EXPECT_EQ(templates.get("alone"), nullptr);
}
