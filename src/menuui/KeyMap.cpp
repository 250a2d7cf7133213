/*
 * Turns a key and its modifiers into one integer code and looks it up in callbacks, then parsed
 * commands, then texts still to be parsed. A text moves to the parsed table on its first press, so
 * a code normally sits in only one of those two. Bindings of configurable keys come from the
 * settings first, and defaults fill what the settings leave open. Keys with a held-key id go to
 * tables of their own, which handleKey does not consult; callers poll them through the getters.
 */
#include "menuui/KeyMap.h"

#include "core/Config.h"
#include "menuui/ConfigurableKeys.h"
#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethod.h"
#include "scripting/ScriptMethodFactory.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/KeyDescriptions.h"
#include "t2d/utils/logger.h"

#include <set>
#include <vector>

namespace menuui
{

KeyMap::KeyMap(scripting::ScriptMethodFactory& factory, scripting::CommandManager& commands,
    std::string prefix, std::string alternatePrefix, core::Config& settings,
    const ConfigurableKeys* configurableKeys, const t2d::utils::KeyDescriptions& keyDescriptions)
    : factory_(factory)
    , commands_(commands)
    , settings_(settings)
    , keyDescriptions_(keyDescriptions)
    , prefix_(std::move(prefix))
    , alternatePrefix_(std::move(alternatePrefix))
    , configurableKeys_(configurableKeys)
{
    loadConfigurableKeys(false);
    loadConfigurableKeys(true);
}

KeyMap::~KeyMap() = default;

bool KeyMap::handleKey(int key, bool ctrl, bool command, bool shift)
{
    // The flags lie above the key codes, so the sum stays unique while codes are below 4096: key
    // 47 with ctrl and shift gives 47 + 4096 + 16384 = 20527.
    const int code = key + (ctrl ? kCtrl : 0) + (command ? kCommand : 0) + (shift ? kShift : 0);
    if (const auto callback = callbacks_.find(code); callback != callbacks_.end()) {
        const std::shared_ptr<const std::function<void()>> running = callback->second;
        (*running)();
        return false;
    }
    std::shared_ptr<const Steps> steps;
    if (const auto parsed = parsedShortcuts_.find(code); parsed != parsedShortcuts_.end()) {
        steps = parsed->second;
    } else {
        const auto text = shortcutTexts_.find(code);
        if (text == shortcutTexts_.end())
            return false;
        std::string error;
        Steps list = factory_.parse(text->second, error);
        // The text goes whether or not it parsed. After a failure the code is in no table, so
        // later presses return false without another message.
        shortcutTexts_.erase(text);
        if (!error.empty()) {
            logger_log(3, "Can't parse keyboard shortcut: %s", error.c_str());
            return false;
        }
        steps = std::make_shared<const Steps>(std::move(list));
        parsedShortcuts_[code] = steps;
    }
    const scripting::EvaluationContext context;
    commands_.executeAll(*steps, context);
    return true;
}

void KeyMap::addShortcut(int code, const std::string& commandText)
{
    // handleKey looks at the parsed table before the texts, so a parse left here would keep
    // running the old commands.
    parsedShortcuts_.erase(code);
    shortcutTexts_[code] = commandText;
}

void KeyMap::addFunction(int code, std::function<void()> callback)
{
    callbacks_[code] = std::make_shared<const std::function<void()>>(std::move(callback));
}

void KeyMap::handleText(const std::string& text)
{
    if (textHandler_)
        textHandler_(text);
}

// Bindings made with addShortcut and addFunction are lost too and have to be added again by their
// owner; the text handler stays.
void KeyMap::reload()
{
    shortcutTexts_.clear();
    parsedShortcuts_.clear();
    callbacks_.clear();
    heldKeys_.clear();
    alternateHeldKeys_.clear();
    loadConfigurableKeys(false);
    loadConfigurableKeys(true);
}

// Fills the texts but leaves the parsed table alone, where an old parse would win over a new text;
// reload therefore clears that table first.
void KeyMap::loadConfigurableKeys(bool alternate)
{
    if (!configurableKeys_)
        return;
    const std::string& prefix = alternate ? alternatePrefix_ : prefix_;
    std::map<int, int>& held = alternate ? alternateHeldKeys_ : heldKeys_;
    std::set<std::string> configured;
    if (!prefix.empty()) {
        std::vector<std::string> settingsKeys;
        settings_.getKeysWithPrefix(prefix, settingsKeys);
        for (const std::string& settingsKey : settingsKeys) {
            const std::string description = settingsKey.substr(prefix.size());
            const ConfigurableKey* key = configurableKeys_->findByDescription(description);
            if (!key) {
                logger_log(3,
                    "No configurable key for description '%s' (the setting '%s' in '%s' is ignored)",
                    description.c_str(), settingsKey.c_str(),
                    t2d::utils::stripLibraryDirectory(settings_.getPath()).c_str());
                continue;
            }
            // A value left empty (by hand) stores no binding: the default stays, as the keyboard
            // settings show it.
            if (settings_.getString(settingsKey).empty())
                continue;
            // A value that names no key gives code 0. It still counts as configured below, so the
            // default does not come back for that key.
            const int code = readBinding(settingsKey, 0, true);
            if (key->heldKeyId != 0)
                held[key->heldKeyId] = code;
            else
                shortcutTexts_[code] = key->command;
            configured.insert(description);
        }
    }
    // Defaults never displace a binding made from the settings or by an earlier pass. If the
    // settings put one command on code 30 and another command defaults to 30, the first keeps it
    // and the second gets no entry from this pass.
    for (const ConfigurableKey& key : *configurableKeys_) {
        if (configured.count(key.description))
            continue;
        const int code = alternate ? key.defaultAlternateKey : key.defaultKey;
        if (key.heldKeyId != 0)
            held[key.heldKeyId] = code;
        else
            // The first binding in list order keeps a code two defaults share.
            shortcutTexts_.emplace(code, key.command);
    }
}

int KeyMap::getHeldKey(int heldKeyId) const
{
    const auto found = heldKeys_.find(heldKeyId);
    return found == heldKeys_.end() ? -1 : found->second;
}

int KeyMap::getAlternateHeldKey(int heldKeyId) const
{
    const auto found = alternateHeldKeys_.find(heldKeyId);
    return found == alternateHeldKeys_.end() ? -1 : found->second;
}

// Asks the settings and not the loaded tables, so a changed setting shows here even before reload
// has made it take effect.
int KeyMap::getBoundKey(const ConfigurableKey* key, bool alternate) const
{
    if (!key)
        return 0;
    return readBinding((alternate ? alternatePrefix_ : prefix_) + key->description,
        alternate ? key->defaultAlternateKey : key->defaultKey, false);
}

int KeyMap::readBinding(const std::string& settingsKey, int fallback, bool report) const
{
    const std::string value = settings_.getString(settingsKey);
    if (value.empty())
        return fallback;
    const int code = keyDescriptions_.getBindingCode(value);
    // The name that stands for code 0 is a valid way to store no key, so it is not reported.
    if (code == 0 && report && value != t2d::utils::KeyDescriptions::getKeyName(0))
        logger_log(3, "KeyMap: '%s': the setting '%s' holds '%s', which names no key; it binds nothing",
            t2d::utils::stripLibraryDirectory(settings_.getPath()).c_str(), settingsKey.c_str(),
            value.c_str());
    return code;
}

} // namespace menuui
