// The user's settings: string keys with string values kept in "config.json" in
// the Library directory, with typed getters, listeners called after a change,
// and the script commands "set" and "toggleSetting". Built first at start-up
// and passed by reference to everything that reads settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scripting
{
class CommandManager;
}

namespace core
{

class LaunchOptions;

class Config
{
public:
    struct Listener {
        // Identifies the listening object, for removeListener.
        const void* owner = nullptr;
        std::function<void(std::string_view key)> callback;
    };

    // Reads "config.json" when it exists, takes the launch options' screen-size
    // and full-screen overrides for this run (never saved) and fills in the
    // defaults. Writes nothing. An unreadable file is reported with its line and
    // column and kept as "config.json.bad"; values that are not texts and
    // unknown keys are reported with their key.
    explicit Config(const LaunchOptions& options);
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // The longest key and value "set" stores: far more than any setting needs.
    static constexpr size_t kMaxCommandKeyBytes = 256;
    static constexpr size_t kMaxCommandValueBytes = 4096;

    // On the first call only: registers "set" and "toggleSetting", both the player's own (refused
    // from scenario triggers).
    void setCommandManager(scripting::CommandManager& commands);
    // Removes both commands and forgets the command manager, for a command manager
    // that goes before the settings do (at exit).
    void releaseCommandManager();

    // Empty for an absent key.
    std::string getString(const std::string& key) const;
    // The value read as a decimal integer equals 1; "no-fog" and
    // "auto-start-next-scenario" always read as false. A value that does not
    // parse is reported and reset to "0" (or "0.0" for getFloat) without saving.
    bool getBool(const std::string& key);
    int getInt(const std::string& key);
    float getFloat(const std::string& key);

    // Stores and notifies, also when the value is unchanged.
    void setString(const std::string& key, const std::string& value);
    // Stores "1" or "0" and notifies only when the value changes.
    void setBool(const std::string& key, bool value);
    // Stores the decimal text and notifies, always.
    void setInt(const std::string& key, int value);
    // Stores std::to_string's text (2.5 gives 2.500000) and notifies, always.
    void setFloat(const std::string& key, float value);
    void toggle(const std::string& key);
    // A key with a default gets it back (notifying when that changes the value);
    // a key without one is erased (notifying when it was stored).
    void resetToDefault(const std::string& key);

    // A value for this run only, never saved, as a launch option's override; notifies when
    // the value read changes. A later set ends it and stores the player's choice.
    void overrideForRun(const std::string& key, const std::string& value);

    // Listeners of a key are called after each change of it, in the order added.
    void addListener(const std::string& key, Listener listener);
    // Removes the first listener of that owner for the key.
    void removeListener(const std::string& key, const void* owner);
    // Appends every stored key that begins with the prefix, in byte order.
    void getKeysWithPrefix(const std::string& prefix, std::vector<std::string>& out) const;

    // Rewrites "config.json" (every stored key, sorted, pretty-printed; never a
    // launch option's override). A failure leaves the old file as it was, is reported
    // as an error once until a save succeeds again, and the values stay in memory for
    // the next save.
    bool save();
    // The last save failed: changes are held in memory only, and end with the run unless a later
    // save succeeds.
    bool hasUnsavedChanges() const { return saveFailed_; }
    const std::string& getPath() const { return path_; }
    // The "set" command's help text: the command and the keys that have defaults.
    const std::string& getSetHelpText() const { return setHelpText_; }

private:
    struct Registered {
        uint64_t id;
        Listener listener;
    };

    void load();
    void keepUnreadable(const std::string& text);
    // The launch option's value for this run, else the stored one; null when absent.
    const std::string* find(const std::string& key) const;
    // Stores a value the player or the game chose, ending a launch option's override.
    void store(const std::string& key, std::string value);
    void notify(const std::string& key);
    // Logs a value a typed getter could not read and resets it, without saving.
    void resetUnparsable(
        const std::string& key, const std::string& value, const char* error, const char* reset);
    // The commands' check: a key with a default takes only a value of its form.
    void setFromCommand(const std::string& key, const std::string& value);
    void toggleFromCommand(const std::string& key);

    std::string path_;
    // What the player chose: the values that are saved.
    std::map<std::string, std::string> values_;
    // Launch options for this run only, read before values_ and never saved.
    std::map<std::string, std::string> overrides_;
    std::map<std::string, std::vector<Registered>> listeners_;
    uint64_t nextListenerId_ = 1;
    scripting::CommandManager* commands_ = nullptr;
    std::string setHelpText_;
    // The last save failed and was reported.
    bool saveFailed_ = false;
    // The file's text as last read or written, when known: a save that would
    // write the same bytes again leaves the file alone.
    std::optional<std::string> fileText_;
};

} // namespace core
