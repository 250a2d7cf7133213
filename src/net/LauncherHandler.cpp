#include "net/LauncherHandler.h"

#include "scripting/CommandManager.h"

namespace net
{

LauncherHandler::LauncherHandler(scripting::CommandManager& commands)
    : commands_(commands)
{
}

bool LauncherHandler::exitIfLaunchedExternally()
{
    if (!launchedExternally_)
        return false;
    commands_.run("exit();");
    return true;
}

} // namespace net
