// The desktop's Secret Service (through libsecret) as the keychain of one password
// per service and account. Passwords go only there: never to a file, the settings or
// the log. Where no Secret Service is reachable nothing is stored.
#pragma once

#include <string>

namespace platform
{

// Stores the password for the service and account, replacing an earlier one; false
// (logged at info, without the password) when no Secret Service takes it.
bool keychainSetPassword(const std::string& service, const std::string& account, const std::string& password);
// The password stored for the service and account; empty when there is none or the
// Secret Service cannot be reached.
std::string keychainGetPassword(const std::string& service, const std::string& account);

} // namespace platform
