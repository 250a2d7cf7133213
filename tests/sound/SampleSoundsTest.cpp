// The sample mod's sounds: every sound its blueprints and weapons name is defined in the
// generated "art/sounds/sounds.json", and every defined sound loads.
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "platform/AudioDevice.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "sound/SoundManager.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <set>

namespace
{

void addNames(const rapidjson::Value& object, const char* key, std::set<std::string>& names)
{
    auto list = object.FindMember(key);
    if (list == object.MemberEnd() || !list->value.IsArray())
        return;
    for (const rapidjson::Value& name : list->value.GetArray())
        if (name.IsString())
            names.insert(name.GetString());
}

rapidjson::Document readJson(const std::filesystem::path& path)
{
    rapidjson::Document document;
    const std::string text = testsupport::readFile(path);
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << path;
    return document;
}

// The sound names of the mod's blueprints ("Sound" lists) and weapons.
std::set<std::string> namedByTheMod()
{
    std::set<std::string> names;
    const std::filesystem::path data = testsupport::sourceDir() / "data";
    for (const auto& entry : std::filesystem::directory_iterator(data / "blueprints")) {
        const rapidjson::Document blueprint = readJson(entry.path());
        if (!blueprint.IsObject() || !blueprint.HasMember("components"))
            continue;
        const rapidjson::Value& components = blueprint["components"];
        if (components.HasMember("Sound"))
            for (const char* key : { "move", "lturn", "dest", "t-hit" })
                addNames(components["Sound"], key, names);
    }
    for (const auto& entry : std::filesystem::directory_iterator(data / "weapons")) {
        const rapidjson::Document weapon = readJson(entry.path());
        for (const char* key : { "soundshoot", "soundhitsoft", "soundhitarmoured" })
            addNames(weapon, key, names);
    }
    return names;
}

} // namespace

TEST(SampleSounds, EverySoundTheModNamesIsDefinedAndEveryDefinedSoundLoads)
{
    core::LaunchOptions options;
    core::Config config(options);
    scripting::ScriptMethodFactory scriptMethods;
    scripting::CommandManager commands(scriptMethods);
    platform::AudioDevice device(platform::AudioDevice::Kind::Loopback);
    ASSERT_TRUE(device.isOpen());
    testsupport::LogCapture log;
    sound::SoundManager manager(config, commands, device, false, testsupport::binaryDir().string());

    const std::set<std::string> named = namedByTheMod();
    // The tank, its turret, the truck and the three weapons with sounds.
    EXPECT_GE(named.size(), 12u);
    for (const std::string& name : named)
        EXPECT_EQ(manager.getDefinitions().count(name), 1u) << name;
    // The interface's own sounds.
    for (const char* name : { "button-press", "victory", "defeat" })
        EXPECT_EQ(manager.getDefinitions().count(name), 1u) << name;
    for (const auto& [name, definition] : manager.getDefinitions()) {
        const sound::SoundBuffer* buffer = manager.getBuffer(name);
        ASSERT_NE(buffer, nullptr) << name;
        EXPECT_GT(buffer->size, 0) << name;
        EXPECT_EQ(buffer->looping, definition.looping) << name;
    }
    // Movement and turning sounds repeat until stopped.
    for (const char* name : { "tank-engine", "truck-engine", "turret-traverse" })
        EXPECT_TRUE(manager.getDefinitions().at(name).looping) << name;
    EXPECT_EQ(t2d::utils::getLogHistory()->getWarningCount(), 0);
    EXPECT_EQ(t2d::utils::getLogHistory()->getErrorCount(), 0);
}
