#include "core/ServerAddress.h"

#include "BuildInfo.h"
#include "core/LaunchOptions.h"

namespace core
{

std::string getDefaultServerBaseUrl()
{
    return std::string("https://") + TESSEL_GAME_SERVER_HOST + ":5000/api/";
}

std::string getServerBaseUrl(const LaunchOptions& options)
{
    // The launch-option parser accepts only https:// addresses.
    return options.serverUrl().empty() ? getDefaultServerBaseUrl() : options.serverUrl();
}

} // namespace core
