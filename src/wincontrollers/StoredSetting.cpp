/*
 * Turns stored text into typed values, keeping apart an absent value, which gives the fallback
 * silently, and a malformed one, which gives it with a log line. The readers take the config as
 * const and share one strict parser, which parseSize uses for its two halves as well.
 */
#include "wincontrollers/StoredSetting.h"

#include "core/Config.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <charconv>
#include <system_error>

namespace wincontrollers
{

namespace
{

// The whole text must be the number: "12" passes, while "12px", " 12" and "+12" fail, as does a
// value too large for T.
template <typename T> bool parseStoredSettingValue(const std::string& text, T& out)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end;
}

void reportStoredSettingValue(
    const core::Config& config, const std::string& key, const std::string& value, const char* kind)
{
    logger_log(3, "Settings: '%s': '%s' holds '%s', not %s; the window shows its default",
        t2d::utils::stripLibraryDirectory(config.getPath()).c_str(), key.c_str(), value.c_str(), kind);
}

} // namespace

bool StoredSetting::readBool(const core::Config& config, const std::string& key, bool fallback)
{
    const std::string value = config.getString(key);
    int number = 0;
    if (value.empty())
        return fallback;
    // "1" is true, "0" and "2" are false, and "true" is reported and gives the fallback.
    if (parseStoredSettingValue(value, number))
        return number == 1;
    reportStoredSettingValue(config, key, value, "an on/off value");
    return fallback;
}

int StoredSetting::readInt(const core::Config& config, const std::string& key, int fallback)
{
    const std::string value = config.getString(key);
    int number = 0;
    if (value.empty())
        return fallback;
    if (parseStoredSettingValue(value, number))
        return number;
    reportStoredSettingValue(config, key, value, "a whole number");
    return fallback;
}

float StoredSetting::readFloat(const core::Config& config, const std::string& key, float fallback)
{
    const std::string value = config.getString(key);
    float number = 0;
    if (value.empty())
        return fallback;
    if (parseStoredSettingValue(value, number))
        return number;
    reportStoredSettingValue(config, key, value, "a number");
    return fallback;
}

bool StoredSetting::parseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    // Parsed into locals, so a failure leaves the caller's values alone. "1280x720" gives 1280 and
    // 720; "800x600x2" fails because "600x2" is not a number.
    int w = 0, h = 0;
    if (!parseStoredSettingValue(text.substr(0, x), w) || !parseStoredSettingValue(text.substr(x + 1), h)
        || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

} // namespace wincontrollers
