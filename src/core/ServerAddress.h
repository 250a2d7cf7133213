// Where the multiplayer client sends its requests, and with them the player's
// password: a build-time address that only the --server-url launch option
// (https only) replaces. Deliberately not a setting, so no script command can
// redirect it.
#pragma once

#include <string>

namespace core
{

class LaunchOptions;

// The built-in base address: https, port 5000, path "/api/".
std::string getDefaultServerBaseUrl();
// The launch option's address when one was given, else the built-in one.
std::string getServerBaseUrl(const LaunchOptions& options);

} // namespace core
