#include "core/Config.h"

#include "core/LaunchOptions.h"
#include "core/LaunchOptionsParser.h"
#include "core/SettingsKeys.h"
#include "engine/FileUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <utility>

namespace core
{

namespace
{

// What a setting holds; the commands accept only values of the key's form.
enum class Form { Bool, Int, Float, Text, ScreenSize, TextureRes, GameSpeed };

struct Default {
    const char* key;
    const char* value;
    Form form;
};

constexpr Default kDefaults[] = {
    { SETTING_MUSIC_ENABLED, "1", Form::Bool },
    { SETTING_SOUND_ENABLED, "1", Form::Bool },
    { SETTING_CONFIRM_END_TURN_ENABLED, "0", Form::Bool },
    { SETTING_FULL_SCREEN, "1", Form::Bool },
    { SETTING_SCREEN_RES, "1280x800", Form::ScreenSize },
    { SETTING_COMBAT_ANALYSIS_ENABLED, "1", Form::Bool },
    { SETTING_COMBAT_ANALYSIS_SHOW_TEXT, "1", Form::Bool },
    { SETTING_NO_FOG, "0", Form::Bool },
    { SETTING_AUTO_START_NEXT_SCENARIO, "0", Form::Bool },
    { SETTING_AUTO_LOAD_TEST, "0", Form::Bool },
    { SETTING_LAST_LOADED_SCENARIO, "", Form::Text },
    { SETTING_INVERT_SCROLL_X, "0", Form::Bool },
    { SETTING_INVERT_SCROLL_Y, "0", Form::Bool },
    { SETTING_SCROLL_SENSITIVITY_X, "40", Form::Float },
    { SETTING_SCROLL_SENSITIVITY_Y, "40", Form::Float },
    { SETTING_UNLOCK_ALL_SCENARIOS, "0", Form::Bool },
    { SETTING_MOUSE_WHEEL_ZOOM, "1", Form::Bool },
    { SETTING_SHOW_EVENT_LOG, "1", Form::Bool },
    { SETTING_TEXTURE_RES, "high", Form::TextureRes },
    { SETTING_LAST_RUN_VERSION, "-1", Form::Text },
    { SETTING_DISABLE_LOSS_SMOOTHING, "0", Form::Bool },
    { SETTING_SHOW_TERRAIN_VIEW, "1", Form::Bool },
    { SETTING_GAME_SPEED, "2", Form::GameSpeed },
    { SETTING_SYMBOL_VIEW, "1", Form::Bool },
    { SETTING_DETAILED_VIEW_THRESHOLD, "1", Form::Int },
};

// Switches other parts of the game read without a stored default: absent (off) and
// unwritten until set, but the commands still hold them to their form.
constexpr Default kSwitchesWithoutDefault[] = {
    { SETTING_AUTO_MAP_CAPTURE, "0", Form::Bool },
    { SETTING_SHOW_FPS, "0", Form::Bool },
};

// Read once when the file is loaded and never written back.
const char* const kOldTextureKey = SETTING_FORCE_HD;

// Keys without a default that the game writes; any other key in the file is
// most likely a typo of the player's and is reported.
constexpr const char* kKeysWithoutDefault[] = { SETTING_USERNAME, SETTING_ARMIES_RECENT_SAVES,
    SETTING_LATEST_ID, SETTING_POPUP_ID, SETTING_LEGACY_SCORES_KEY };
constexpr const char* kKeyPrefixes[] = { SETTING_BIND_INGAME_PREFIX, SETTING_BIND_INGAME_ALTERNATE_PREFIX };

const Default* findDefault(const std::string& key)
{
    for (const Default& d : kDefaults)
        if (key == d.key)
            return &d;
    return nullptr;
}

// The form a command must keep to: a default's, or a switch's without one.
const Default* findForm(const std::string& key)
{
    if (const Default* d = findDefault(key))
        return d;
    for (const Default& d : kSwitchesWithoutDefault)
        if (key == d.key)
            return &d;
    return nullptr;
}

bool parseWholeInt(const std::string& text, int& out)
{
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end && !text.empty();
}

bool isValueOfForm(Form form, const std::string& value)
{
    int number = 0;
    switch (form) {
    case Form::Bool:
        return value == "0" || value == "1";
    case Form::Int:
        return parseWholeInt(value, number);
    case Form::GameSpeed:
        return parseWholeInt(value, number) && number >= 0 && number <= 3;
    case Form::Float: {
        if (value.empty() || value[0] == ' ' || value[0] == '\t')
            return false;
        char* end = nullptr;
        errno = 0;
        float f = std::strtof(value.c_str(), &end);
        return end == value.c_str() + value.size() && errno != ERANGE && std::isfinite(f);
    }
    case Form::ScreenSize:
        return LaunchOptionsParser::isValidScreenSize(value);
    case Form::TextureRes:
        return value == "high" || value == "standard" || value == "auto";
    case Form::Text:
        return true;
    }
    return false;
}

const char* describeForm(Form form)
{
    switch (form) {
    case Form::Bool:
        return "0 or 1";
    case Form::Int:
        return "a whole number";
    case Form::GameSpeed:
        return "a whole number from 0 to 3";
    case Form::Float:
        return "a number";
    case Form::ScreenSize:
        return "a size of at least 480x320 such as 1280x800";
    case Form::TextureRes:
        return "high, standard or auto";
    case Form::Text:
        return "a text";
    }
    return "";
}

bool alwaysOff(const std::string& key)
{
    return key == SETTING_NO_FOG || key == SETTING_AUTO_START_NEXT_SCENARIO;
}

bool isKnownKey(const std::string& key)
{
    if (findForm(key) || key == kOldTextureKey)
        return true;
    for (const char* known : kKeysWithoutDefault)
        if (key == known)
            return true;
    for (const char* prefix : kKeyPrefixes)
        if (t2d::utils::startsWith(key, prefix))
            return true;
    return false;
}

const char* jsonTypeName(const rapidjson::Value& value)
{
    if (value.IsBool())
        return "true or false";
    if (value.IsNumber())
        return "a number";
    if (value.IsNull())
        return "null";
    if (value.IsArray())
        return "a list";
    return "an object";
}

} // namespace

Config::Config(const LaunchOptions& options)
    : path_(t2d::utils::getLibraryDirectory() + "config.json")
{
    load();
    // The launch options hold for this run only: they are read before the stored
    // values and never saved, so the file keeps what the player chose.
    if (!options.screenRes().empty())
        overrides_[SETTING_SCREEN_RES] = options.screenRes();
    if (options.fullScreen() == 2)
        overrides_[SETTING_FULL_SCREEN] = "0";
    else if (options.fullScreen() == 1)
        overrides_[SETTING_FULL_SCREEN] = "1";
    for (const Default& d : kDefaults)
        values_.try_emplace(d.key, d.value);

    setHelpText_ = "set(key, value)\n available keys:\n";
    for (const Default& d : kDefaults)
        setHelpText_ += std::string("  ") + d.key + "\n";
}

Config::~Config()
{
    releaseCommandManager();
}

void Config::load()
{
    std::error_code error;
    if (!std::filesystem::exists(path_, error))
        return;
    std::string shown = t2d::utils::stripLibraryDirectory(path_);
    std::optional<std::vector<char>> data = t2d::utils::readBinaryFile(path_);
    if (!data) {
        logger_log(3, "Config: can't read '%s'; the defaults apply", shown.c_str());
        return;
    }
    const std::string text(data->data(), data->size());
    fileText_ = text;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        int line = 0, column = 0;
        t2d::utils::getLineAndColumn(text.data(), text.size(), doc.GetErrorOffset(), line, column);
        logger_log(3, "Config: Error parsing '%s' at line %d, column %d: %s", shown.c_str(), line, column,
            rapidjson::GetParseError_En(doc.GetParseError()));
        keepUnreadable(text);
        return;
    }
    if (!doc.IsObject()) {
        logger_log(3, "Config: '%s' holds no JSON object; the defaults apply", shown.c_str());
        keepUnreadable(text);
        return;
    }
    for (const auto& member : std::as_const(doc).GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        if (!member.value.IsString()) {
            logger_log(3, "Config: '%s': '%s' holds %s, not a text in quotes; it is ignored", shown.c_str(),
                key.c_str(), jsonTypeName(member.value));
            continue;
        }
        if (!isKnownKey(key))
            logger_log(3, "Config: '%s': unknown setting '%s' (kept as it is)", shown.c_str(), key.c_str());
        std::string value(member.value.GetString(), member.value.GetStringLength());
        if (key == kOldTextureKey) {
            if (!values_.count(SETTING_TEXTURE_RES)) {
                bool high = false;
                try {
                    high = std::stoi(value) == 1;
                } catch (const std::exception&) {
                }
                values_[SETTING_TEXTURE_RES] = high ? "high" : "auto";
            }
            continue;
        }
        values_[key] = std::move(value);
    }
}

void Config::keepUnreadable(const std::string& text)
{
    // The next save replaces the file with the defaults; the player's hand-edited
    // values stay readable beside it.
    const std::string kept = path_ + ".bad";
    if (t2d::utils::writeFileAtomically(kept, text))
        logger_log(3, "Config: the unreadable settings are kept as '%s'; the defaults apply",
            t2d::utils::stripLibraryDirectory(kept).c_str());
    else
        logger_log(3, "Config: can't keep the unreadable settings as '%s'", kept.c_str());
}

// A setting with a default takes only values of its form, so a script cannot
// leave one the game cannot read; any other key is stored as text (the console
// sets keys such as "username" that have no default).
void Config::setFromCommand(const std::string& key, const std::string& value)
{
    // The whole file is rewritten on every change and refused at start when too large: one huge value
    // would cost the player every setting.
    if (key.empty() || key.size() > kMaxCommandKeyBytes || value.size() > kMaxCommandValueBytes) {
        logger_log(3, "Config: set: refused a key of %zu bytes or a value of %zu bytes (at most %zu and %zu)",
            key.size(), value.size(), kMaxCommandKeyBytes, kMaxCommandValueBytes);
        return;
    }
    // A value of the wrong form ("fast" for a number) is refused with a warning rather than stored:
    // stored, it would read as 0 from then on (a game speed of 0) and be saved in the player's file.
    const Default* d = findForm(key);
    if (d && !isValueOfForm(d->form, value)) {
        logger_log(
            3, "Config: set: '%s' takes %s, not '%s'", key.c_str(), describeForm(d->form), value.c_str());
        return;
    }
    setString(key, value);
}

void Config::toggleFromCommand(const std::string& key)
{
    if (key.empty() || key.size() > kMaxCommandKeyBytes) {
        logger_log(3, "Config: toggleSetting: refused a key of %zu bytes (at most %zu)", key.size(),
            kMaxCommandKeyBytes);
        return;
    }
    const Default* d = findForm(key);
    if (d && d->form != Form::Bool) {
        logger_log(3, "Config: toggleSetting: '%s' is not an on/off setting", key.c_str());
        return;
    }
    setBool(key, !getBool(key));
}

const std::string* Config::find(const std::string& key) const
{
    auto overridden = overrides_.find(key);
    if (overridden != overrides_.end())
        return &overridden->second;
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

void Config::overrideForRun(const std::string& key, const std::string& value)
{
    const std::string before = getString(key);
    overrides_[key] = value;
    if (before != value)
        notify(key);
}

void Config::store(const std::string& key, std::string value)
{
    // A change made during the run is the player's choice: it replaces the
    // launch option's value for the rest of the run and is saved.
    overrides_.erase(key);
    values_[key] = std::move(value);
}

std::string Config::getString(const std::string& key) const
{
    const std::string* value = find(key);
    return value ? *value : std::string();
}

void Config::resetUnparsable(
    const std::string& key, const std::string& value, const char* error, const char* reset)
{
    logger_log(3, "Can't parse value '%s' ==> '%s': %s", key.c_str(), value.c_str(), error);
    store(key, reset);
}

bool Config::getBool(const std::string& key)
{
    const std::string* value = find(key);
    if (!value)
        return false;
    int number = 0;
    try {
        number = std::stoi(*value);
    } catch (const std::exception& e) {
        resetUnparsable(key, std::string(*value), e.what(), "0");
        return false;
    }
    return number == 1 && !alwaysOff(key);
}

int Config::getInt(const std::string& key)
{
    const std::string* value = find(key);
    if (!value)
        return 0;
    try {
        return std::stoi(*value);
    } catch (const std::exception& e) {
        resetUnparsable(key, std::string(*value), e.what(), "0");
        return 0;
    }
}

float Config::getFloat(const std::string& key)
{
    const std::string* value = find(key);
    if (!value)
        return 0.0f;
    try {
        return std::stof(*value);
    } catch (const std::exception& e) {
        resetUnparsable(key, std::string(*value), e.what(), "0.0");
        return 0.0f;
    }
}

void Config::setString(const std::string& key, const std::string& value)
{
    store(key, value);
    notify(key);
}

void Config::setBool(const std::string& key, bool value)
{
    const char* text = value ? "1" : "0";
    const std::string* current = find(key);
    if (current && *current == text)
        return;
    store(key, text);
    notify(key);
}

void Config::setInt(const std::string& key, int value)
{
    store(key, std::to_string(value));
    notify(key);
}

void Config::setFloat(const std::string& key, float value)
{
    store(key, std::to_string(value));
    notify(key);
}

void Config::toggle(const std::string& key)
{
    setBool(key, !getBool(key));
}

void Config::resetToDefault(const std::string& key)
{
    const std::string* current = find(key);
    if (const Default* d = findDefault(key)) {
        if (current && *current == d->value)
            return;
        store(key, d->value);
        notify(key);
    } else if (current) {
        overrides_.erase(key);
        values_.erase(key);
        notify(key);
    }
}

void Config::addListener(const std::string& key, Listener listener)
{
    listeners_[key].push_back({ nextListenerId_++, std::move(listener) });
}

void Config::removeListener(const std::string& key, const void* owner)
{
    auto found = listeners_.find(key);
    if (found == listeners_.end())
        return;
    std::vector<Registered>& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->listener.owner == owner) {
            list.erase(it);
            return;
        }
    }
}

void Config::notify(const std::string& key)
{
    save();
    auto found = listeners_.find(key);
    if (found == listeners_.end())
        return;
    // A listener may add or remove listeners, its own included: each one is
    // looked up again before its call, so a removed one is never called and
    // the callable that runs is a copy that outlives its removal.
    std::vector<uint64_t> ids;
    for (const Registered& r : found->second)
        ids.push_back(r.id);
    for (uint64_t id : ids) {
        auto list = listeners_.find(key);
        if (list == listeners_.end())
            return;
        for (const Registered& r : list->second) {
            if (r.id == id) {
                std::function<void(std::string_view)> callback = r.listener.callback;
                if (callback)
                    callback(key);
                break;
            }
        }
    }
}

void Config::getKeysWithPrefix(const std::string& prefix, std::vector<std::string>& out) const
{
    for (auto it = values_.lower_bound(prefix); it != values_.end(); ++it) {
        if (!t2d::utils::startsWith(it->first, prefix))
            break;
        out.push_back(it->first);
    }
}

bool Config::save()
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    // The map keeps its keys in byte order, the order the file is written in.
    for (const auto& [key, value] : values_) {
        if (key == kOldTextureKey)
            continue;
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();

    // Setting a value the file already holds (each start sets the last scenario
    // again) would only wait for the disk.
    const std::string_view text(buffer.GetString(), buffer.GetSize());
    if (!saveFailed_ && fileText_ && *fileText_ == text)
        return true;
    std::string directory = t2d::utils::getLibraryDirectory();
    std::string error = "can't create its folder";
    bool written = (t2d::utils::isDirectory(directory) || engine::FileUtils::createDirectory(directory))
        && t2d::utils::writeFileAtomically(path_, buffer.GetString(), buffer.GetSize(), &error);
    if (written) {
        fileText_ = std::string(text);
        if (saveFailed_)
            logger_log(2, "Config: the settings are saved again to '%s'", path_.c_str());
        saveFailed_ = false;
        return true;
    }
    // A full disk fails every change: the player is told once, until a save succeeds.
    logger_log(saveFailed_ ? 1 : 3,
        "Config: can't save the settings to '%s' (%s); the file keeps its earlier values and the "
        "changes stay in memory until a save succeeds",
        path_.c_str(), error.c_str());
    saveFailed_ = true;
    return false;
}

} // namespace core
