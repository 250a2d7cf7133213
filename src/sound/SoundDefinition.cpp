/*
 * Reads the list of sounds from a parsed JSON document into a map keyed by sound name. Each
 * element has its name settled first, since the name decides whether the element counts at all.
 * Its optional settings come after that, and a bad one falls back to a default without losing the
 * sound.
 */
#include "sound/SoundDefinition.h"

#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <rapidjson/document.h>

namespace sound
{

namespace
{

bool readLooping(const rapidjson::Value& element, const std::string& filePath, const std::string& name)
{
    auto looping = element.FindMember("looping");
    if (looping == element.MemberEnd())
        return false;
    // Only true and false count; a number such as 1 goes on to the warning and gives false.
    if (looping->value.IsBool())
        return looping->value.GetBool();
    logger_log(3, "In '%s': sound '%s' has a 'looping' that is not true or false; it does not loop",
        filePath.c_str(), name.c_str());
    return false;
}

float readGain(const rapidjson::Value& element, const std::string& filePath, const std::string& name)
{
    auto gain = element.FindMember("gain");
    if (gain == element.MemberEnd())
        return 1.0f;
    // Whole numbers pass too. A text, -0.5 or 2000000 returns nothing here and falls through to
    // the warning.
    if (gain->value.IsNumber()) {
        const double value = gain->value.GetDouble();
        // OpenAL refuses a negative gain, and one too large for a float would be infinite.
        if (std::isfinite(value) && value >= 0.0 && value <= 1.0e6)
            return static_cast<float>(value);
    }
    logger_log(3, "In '%s': sound '%s' has a 'gain' that is no number from 0 up; it plays at gain 1",
        filePath.c_str(), name.c_str());
    return 1.0f;
}

} // namespace

void readSoundDefinitions(const rapidjson::Value& document, const std::string& filePath,
    std::map<std::string, SoundDefinition>& definitions)
{
    if (!document.IsObject())
        return;
    auto sounds = document.FindMember("sounds");
    if (sounds == document.MemberEnd() || !sounds->value.IsArray())
        return;
    for (const rapidjson::Value& element : sounds->value.GetArray()) {
        std::string name;
        // The name stays empty for an element that is no object, has no name or has one that is
        // not a text, so the single test below covers these cases and the empty name.
        if (element.IsObject()) {
            auto member = element.FindMember("name");
            if (member != element.MemberEnd() && member->value.IsString())
                name.assign(member->value.GetString(), member->value.GetStringLength());
        }
        if (name.empty()) {
            logger_log(3, "Invalid sound element: no name.");
            continue;
        }
        // The name becomes the sample file's name in the sounds folder.
        if (!t2d::utils::checkPlainFileName("SoundManager", name))
            continue;
        if (definitions.count(name) != 0) {
            logger_log(3, "In '%s': Duplicate sound name '%s'", filePath.c_str(), name.c_str());
            continue;
        }
        SoundDefinition definition;
        definition.name = name;
        definition.looping = readLooping(element, filePath, name);
        definition.gain = readGain(element, filePath, name);
        // The key is taken from name, not from definition.name, because the definition is moved
        // away in the same call.
        definitions.emplace(name, std::move(definition));
    }
}

} // namespace sound
