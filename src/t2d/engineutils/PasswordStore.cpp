/*
 * Passes each call straight to the platform keychain under one fixed service name, with the
 * account telling entries apart.
 */
#include "t2d/engineutils/PasswordStore.h"

#include "platform/Keychain.h"

namespace t2d::utils
{

void PasswordStore::setPassword(const std::string& account, const std::string& password)
{
    platform::keychainSetPassword(SERVICE, account, password);
}

std::string PasswordStore::getPassword(const std::string& account) const
{
    return platform::keychainGetPassword(SERVICE, account);
}

} // namespace t2d::utils
