// An army catalogue over a data folder of the test's own, with the sample mod's
// sides and blueprints, a Library of its own and a player named "tester". Entity
// groups "p3" .. "p12" are one truck worth that many points each, so fixture
// specifications under tests/fixtures/armies/ can name their points.
#pragma once

#include "armies/ArmySpecList.h"
#include "armies/EntityGroupBuilder.h"
#include "armies/EntityGroupList.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "net/PlayerContent.h"
#include "support/SampleModFactories.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace testsupport
{

class ArmyCatalogue
{
public:
    ArmyCatalogue()
    {
        settings.setString("username", "tester");
        playerContent = std::make_unique<net::PlayerContent>(settings);
        for (int points = 3; points <= 12; ++points)
            writeData("entitygroups/p" + std::to_string(points) + ".json",
                R"({"entities": [{"blueprint": "truck", "VictoryPoints": {"ap": )" + std::to_string(points)
                    + "}}]}");
        groups = std::make_unique<armies::EntityGroupList>(sample.blueprints, builder, root());
        list = std::make_unique<armies::ArmySpecList>(*groups, sample.sides, *playerContent, root());
    }

    std::string root() const { return folder.str() + "/"; }
    void writeData(const std::string& path, const std::string& text)
    {
        writeFile(folder.path() / "data" / path, text);
    }
    // The fixture armies/<fixture> as the specification of the code.
    const armies::ArmySpec* fixtureSpec(const std::string& fixture, const std::string& code)
    {
        writeData("armyspecs/" + code + ".json", readFile(fixturePath("armies/" + fixture)));
        return list->getSpec(code);
    }
    std::filesystem::path savedArmies() const
    {
        return std::filesystem::path(playerContent->getPlayerDirectory()) / "armies";
    }
    // The fixture armies/<fixture> as the saved army of the name.
    void saveFixtureArmy(const std::string& fixture, const std::string& name)
    {
        writeFile(savedArmies() / (name + ".json"), readFile(fixturePath("armies/" + fixture)));
    }

    TempDir home;
    ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
    core::LaunchOptions options;
    core::Config settings { options };
    std::unique_ptr<net::PlayerContent> playerContent;
    SampleModFactories sample { binaryDir().string() + "/" };
    armies::EntityGroupBuilder builder { sample.entityFactory };
    TempDir folder;
    std::unique_ptr<armies::EntityGroupList> groups;
    std::unique_ptr<armies::ArmySpecList> list;
};

} // namespace testsupport
