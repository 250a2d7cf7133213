#include "core/Config.h"

#include "core/LaunchOptions.h"
#include "core/LaunchOptionsParser.h"
#include "engine/FileUtils.h"
#include "scripting/CommandManager.h"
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
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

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
    { "music-enabled", "1", Form::Bool },
    { "sound-enabled", "1", Form::Bool },
    { "confirm-end-turn-enabled", "0", Form::Bool },
    { "full-screen", "1", Form::Bool },
    { "screen-res", "1280x800", Form::ScreenSize },
    { "combat-analysis-enabled", "1", Form::Bool },
    { "combat-analysis-show-text", "1", Form::Bool },
    { "no-fog", "0", Form::Bool },
    { "auto-start-next-scenario", "0", Form::Bool },
    { "auto-load-test", "0", Form::Bool },
    { "last-loaded-scenario", "", Form::Text },
    { "invert-scroll-x", "0", Form::Bool },
    { "invert-scroll-y", "0", Form::Bool },
    { "scroll-sensitivity-x", "40", Form::Float },
    { "scroll-sensitivity-y", "40", Form::Float },
    { "unlock-all-scenarios", "0", Form::Bool },
    { "mouse-wheel-zoom", "1", Form::Bool },
    { "show-event-log", "1", Form::Bool },
    { "texture-res", "high", Form::TextureRes },
    { "last-run-version", "-1", Form::Text },
    { "disable-loss-smoothing", "0", Form::Bool },
    { "show-terrain-view", "1", Form::Bool },
    { "game-speed", "2", Form::GameSpeed },
    { "symbol-view", "1", Form::Bool },
    { "detailed-view-threshold", "1", Form::Int },
};

// Read once when the file is loaded and never written back.
const char* const kOldTextureKey = "force-hd";

const Default* findDefault(const std::string& key)
{
    for (const Default& d : kDefaults)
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
        return "a size such as 1280x800";
    case Form::TextureRes:
        return "high, standard or auto";
    case Form::Text:
        return "a text";
    }
    return "";
}

bool alwaysOff(const std::string& key)
{
    return key == "no-fog" || key == "auto-start-next-scenario";
}

} // namespace

Config::Config(const LaunchOptions& options)
    : path_(t2d::utils::getLibraryDirectory() + "config.json")
{
    load();
    if (!options.screenRes().empty())
        values_["screen-res"] = options.screenRes();
    if (options.fullScreen() == 2)
        values_["full-screen"] = "0";
    else if (options.fullScreen() == 1)
        values_["full-screen"] = "1";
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

void Config::releaseCommandManager()
{
    if (commands_)
        commands_->removeCommands(this);
    commands_ = nullptr;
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
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(data->data(), data->size());
    if (doc.HasParseError()) {
        logger_log(
            3, "Config: Error parsing '%s': %u", shown.c_str(), static_cast<unsigned>(doc.GetParseError()));
        return;
    }
    if (!doc.IsObject()) {
        logger_log(3, "Config: '%s' holds no JSON object; the defaults apply", shown.c_str());
        return;
    }
    for (const auto& member : doc.GetObject()) {
        if (!member.value.IsString())
            continue;
        std::string key(member.name.GetString(), member.name.GetStringLength());
        std::string value(member.value.GetString(), member.value.GetStringLength());
        if (key == kOldTextureKey) {
            if (!values_.count("texture-res")) {
                bool high = false;
                try {
                    high = std::stoi(value) == 1;
                } catch (const std::exception&) {
                }
                values_["texture-res"] = high ? "high" : "auto";
            }
            continue;
        }
        values_[key] = std::move(value);
    }
}

void Config::setCommandManager(scripting::CommandManager& commands)
{
    if (commands_)
        return;
    commands_ = &commands;
    commands.addCommand(
        "set", [this](const std::string& key, const std::string& value) { setFromCommand(key, value); },
        setHelpText_, this);
    commands.addCommand(
        "toggleSetting", [this](const std::string& key) { toggleFromCommand(key); }, std::string(), this);
}

// Scripts of mods, layouts and key bindings run these, so they may change only
// the settings the player can change, and only to values those settings take.
void Config::setFromCommand(const std::string& key, const std::string& value)
{
    const Default* d = findDefault(key);
    if (!d) {
        logger_log(3, "Config: set: no setting named '%s'", key.c_str());
        return;
    }
    if (!isValueOfForm(d->form, value)) {
        logger_log(
            3, "Config: set: '%s' takes %s, not '%s'", key.c_str(), describeForm(d->form), value.c_str());
        return;
    }
    setString(key, value);
}

void Config::toggleFromCommand(const std::string& key)
{
    const Default* d = findDefault(key);
    if (!d) {
        logger_log(3, "Config: toggleSetting: no setting named '%s'", key.c_str());
        return;
    }
    if (d->form != Form::Bool) {
        logger_log(3, "Config: toggleSetting: '%s' is not an on/off setting", key.c_str());
        return;
    }
    setBool(key, !getBool(key));
}

std::string Config::getString(const std::string& key) const
{
    auto found = values_.find(key);
    return found == values_.end() ? std::string() : found->second;
}

void Config::resetUnparsable(
    const std::string& key, const std::string& value, const char* error, const char* reset)
{
    logger_log(3, "Can't parse value '%s' ==> '%s': %s", key.c_str(), value.c_str(), error);
    values_[key] = reset;
}

bool Config::getBool(const std::string& key)
{
    auto found = values_.find(key);
    if (found == values_.end())
        return false;
    int number = 0;
    try {
        number = std::stoi(found->second);
    } catch (const std::exception& e) {
        resetUnparsable(key, std::string(found->second), e.what(), "0");
        return false;
    }
    return number == 1 && !alwaysOff(key);
}

int Config::getInt(const std::string& key)
{
    auto found = values_.find(key);
    if (found == values_.end())
        return 0;
    try {
        return std::stoi(found->second);
    } catch (const std::exception& e) {
        resetUnparsable(key, std::string(found->second), e.what(), "0");
        return 0;
    }
}

float Config::getFloat(const std::string& key)
{
    auto found = values_.find(key);
    if (found == values_.end())
        return 0.0f;
    try {
        return std::stof(found->second);
    } catch (const std::exception& e) {
        resetUnparsable(key, std::string(found->second), e.what(), "0.0");
        return 0.0f;
    }
}

void Config::setString(const std::string& key, const std::string& value)
{
    values_[key] = value;
    notify(key);
}

void Config::setBool(const std::string& key, bool value)
{
    const char* text = value ? "1" : "0";
    auto found = values_.find(key);
    if (found != values_.end() && found->second == text)
        return;
    values_[key] = text;
    notify(key);
}

void Config::setInt(const std::string& key, int value)
{
    values_[key] = std::to_string(value);
    notify(key);
}

void Config::setFloat(const std::string& key, float value)
{
    values_[key] = std::to_string(value);
    notify(key);
}

void Config::toggle(const std::string& key)
{
    setBool(key, !getBool(key));
}

void Config::resetToDefault(const std::string& key)
{
    auto found = values_.find(key);
    if (const Default* d = findDefault(key)) {
        if (found != values_.end() && found->second == d->value)
            return;
        values_[key] = d->value;
        notify(key);
    } else if (found != values_.end()) {
        values_.erase(found);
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

    std::string directory = t2d::utils::getLibraryDirectory();
    bool written = (t2d::utils::isDirectory(directory) || engine::FileUtils::createDirectory(directory))
        && t2d::utils::writeFileAtomically(path_, buffer.GetString(), buffer.GetSize());
    if (!written)
        logger_log(3, "Config: can't save the settings to '%s'; they stay in memory until the next change",
            path_.c_str());
    return written;
}

} // namespace core
