// Reads a setting for a settings window without changing it: a stored value that is not
// of its kind is logged with the settings file and shown as the setting's default, and it
// stays stored until the player picks another value, so opening a window rewrites nothing.
#pragma once

#include <string>

namespace core
{
class Config;
}

namespace wincontrollers
{

class StoredSetting
{
public:
    // An absent value gives the fallback silently. An on/off setting is true exactly when
    // its value is the whole number 1.
    static bool readBool(const core::Config& config, const std::string& key, bool fallback);
    static int readInt(const core::Config& config, const std::string& key, int fallback);
    static float readFloat(const core::Config& config, const std::string& key, float fallback);

    // Splits "<width>x<height>" with both positive whole numbers; false otherwise.
    static bool parseSize(const std::string& text, int& width, int& height);
};

} // namespace wincontrollers
