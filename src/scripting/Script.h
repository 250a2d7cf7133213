// A scenario's script as the event manager sees it: the trigger hook that
// receives every raised event after the typed subscribers. Until the script
// language is built a script is read from its file but holds no triggers; the
// parsed scenario script takes its place behind the same construction and hook.
#pragma once

#include <optional>
#include <string>

namespace replay
{
class GameLog;
}
namespace state
{
class EntityManager;
}

namespace scripting
{

class CommandManager;
class EventType;
class QueryManager;
struct EventData;

class Script
{
public:
    // A script without triggers.
    Script() = default;
    // Reads the script file at path; name stands for it in messages.
    Script(const std::string& path, CommandManager& commands, QueryManager& queries, state::EntityManager& entities,
        const std::string& name, replay::GameLog& gameLog);
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    virtual ~Script() = default;

    // The reason the script could not be read, or null when it was.
    const std::string* getParseError() const { return parseError_ ? &*parseError_ : nullptr; }
    const std::string& getName() const { return name_; }

    // Runs the script's triggers for the event; a script without triggers does nothing.
    virtual void handleEvent(const EventData& event, const EventType& type);

private:
    std::string name_;
    std::optional<std::string> parseError_;
};

} // namespace scripting
