// One table of keyboard shortcuts: a key code with its modifiers mapped to a command text, to
// its parsed commands or to a callback. The in-game key map also holds the player's bindings of
// the configurable keys, read from the settings under its two prefixes. The key handler offers
// each key press to the key maps in turn; a key map says whether it handled the key.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace core
{
class Config;
}
namespace scripting
{
class CommandManager;
class ScriptMethodFactory;
struct ScriptStep;
} // namespace scripting
namespace t2d::utils
{
class KeyDescriptions;
}

namespace menuui
{

class ConfigurableKey;
class ConfigurableKeys;

class KeyMap
{
public:
    // Added to a key code while ctrl, command or shift is held.
    static constexpr int kCtrl = 4096;
    static constexpr int kCommand = 8192;
    static constexpr int kShift = 16384;

    // The settings, the factory, the command manager, the configurable keys (when given) and
    // the key names must outlive the key map. Loads the configurable bindings, primary first.
    KeyMap(scripting::ScriptMethodFactory& factory, scripting::CommandManager& commands, std::string prefix,
        std::string alternatePrefix, core::Config& settings, const ConfigurableKeys* configurableKeys,
        const t2d::utils::KeyDescriptions& keyDescriptions);
    ~KeyMap();
    KeyMap(const KeyMap&) = delete;
    KeyMap& operator=(const KeyMap&) = delete;

    // A bound callback runs and the key counts as not handled, so the next key map still sees
    // it; bound commands run and the key counts as handled. A command text is parsed on its first
    // press; one that does not parse is reported once and dropped.
    bool handleKey(int key, bool ctrl, bool command, bool shift);
    // Binds the command text to the code (key plus modifier flags), replacing an earlier text or
    // its parse.
    void addShortcut(int code, const std::string& commandText);
    void addFunction(int code, std::function<void()> callback);
    // Typed text for the key map's owner (the console); nothing when no handler is set.
    void handleText(const std::string& text);
    void setTextHandler(std::function<void(const std::string&)> handler)
    {
        textHandler_ = std::move(handler);
    }

    // Forgets every binding, then loads the configurable ones again from the settings.
    void reload();
    // Reads the bindings under the primary or the alternate prefix; settings that name no
    // configurable key or no key are reported with the settings file. The configurable keys the
    // settings leave alone get their defaults.
    void loadConfigurableKeys(bool alternate);

    const std::string& getPrefix() const { return prefix_; }
    const std::string& getAlternatePrefix() const { return alternatePrefix_; }
    // The key code of a held-key id (1 to 4: pan up, down, left, right), -1 when it has none.
    int getHeldKey(int heldKeyId) const;
    int getAlternateHeldKey(int heldKeyId) const;
    // The code the binding has now: what the settings hold, else its default; 0 for null.
    int getBoundKey(const ConfigurableKey* key, bool alternate) const;

private:
    using Steps = std::vector<scripting::ScriptStep>;

    // The code a stored binding stands for, or the fallback when nothing is stored.
    int readBinding(const std::string& settingsKey, int fallback, bool report) const;

    // Shared so that a command or callback that rebinds or reloads this key map while it runs
    // does not free what is running.
    std::map<int, std::string> shortcutTexts_;
    std::map<int, std::shared_ptr<const Steps>> parsedShortcuts_;
    std::map<int, std::shared_ptr<const std::function<void()>>> callbacks_;
    std::map<int, int> heldKeys_;
    std::map<int, int> alternateHeldKeys_;
    scripting::ScriptMethodFactory& factory_;
    scripting::CommandManager& commands_;
    core::Config& settings_;
    const t2d::utils::KeyDescriptions& keyDescriptions_;
    std::string prefix_;
    std::string alternatePrefix_;
    const ConfigurableKeys* configurableKeys_;
    std::function<void(const std::string&)> textHandler_;
};

} // namespace menuui
