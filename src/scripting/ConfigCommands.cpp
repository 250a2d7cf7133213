// The settings' script commands: core::Config's registration with the command manager, defined
// beside the commands so that the settings, which every floor reads, include nothing of the scripts.
#include "core/Config.h"
#include "scripting/CommandManager.h"

#include <string>

namespace core
{

void Config::releaseCommandManager()
{
    if (commands_)
        commands_->removeCommands(this);
    commands_ = nullptr;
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
    // The settings are the player's: scenario scripts must not rewrite them.
    commands.setPlayerOnly("set");
    commands.setPlayerOnly("toggleSetting");
}

} // namespace core
