// The multiplayer password of each user name, kept in the desktop's keychain under
// the service "TesselMultiplayer". Holds nothing itself; the multiplayer session and
// the log-in windows share the one the composition root builds.
#pragma once

#include <string>

namespace t2d::utils
{

class PasswordStore
{
public:
    static constexpr const char* SERVICE = "TesselMultiplayer";

    PasswordStore() = default;
    PasswordStore(const PasswordStore&) = delete;
    PasswordStore& operator=(const PasswordStore&) = delete;

    // Replaces the account's stored password. Where the keychain cannot take it, it
    // is not kept anywhere else (the player then logs in by hand).
    void setPassword(const std::string& account, const std::string& password);
    // Empty when none is stored or the keychain cannot be read.
    std::string getPassword(const std::string& account) const;
};

} // namespace t2d::utils
