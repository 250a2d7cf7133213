// One sound of the definitions file "sounds.json" ("name", "looping", "gain"), and the
// reader of that file's list. The sound manager reads the file once at start-up.
#pragma once

#include <map>
#include <rapidjson/fwd.h>
#include <string>

namespace sound
{

struct SoundDefinition {
    // The sound's key, and the base name of its sample file (name + ".pcm").
    std::string name;
    bool looping = false;
    float gain = 1.0f;
};

// Adds each element of the document's "sounds" array to definitions, in order. An element
// without a name, or with a name that is no plain file name, is skipped with a warning;
// a name already defined keeps its first definition and is reported once per duplicate.
// "looping" and "gain" that are absent take false and 1; ones of the wrong type or a
// gain that is negative or not finite are reported and take the same values. filePath
// names the file in the messages.
void readSoundDefinitions(const rapidjson::Value& document, const std::string& filePath,
    std::map<std::string, SoundDefinition>& definitions);

} // namespace sound
