/*
 * Stores and looks up passwords with libsecret's synchronous calls, which block the calling thread
 * until the service answers. Both functions pass the same schema and attribute names, so a lookup
 * finds what a store wrote.
 */
#include "platform/Keychain.h"

#include "t2d/utils/logger.h"

#include <libsecret/secret.h>

namespace platform
{

namespace
{

// Items are told apart by the two attributes alone, so other tools (secret-tool)
// find them under the same service and account.
const SecretSchema* passwordSchema()
{
    // Built once, on first use. Zero-initialising matters: the first attribute without a name ends
    // the schema's list.
    static const SecretSchema schema = [] {
        SecretSchema s {};
        s.name = "org.tessel.Password";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0].name = "service";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "account";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

} // namespace

bool keychainSetPassword(const std::string& service, const std::string& account, const std::string& password)
{
    GError* error = nullptr;
    const std::string label = service + ": " + account;
    // The attributes are name and value pairs closed by a null; without it the call would read
    // past its arguments.
    const gboolean stored = secret_password_store_sync(passwordSchema(), SECRET_COLLECTION_DEFAULT,
        label.c_str(), password.c_str(), nullptr, &error, "service", service.c_str(), "account",
        account.c_str(), nullptr);
    if (!stored) {
        logger_log(2, "Keychain: no Secret Service took the password, so it is not stored (%s)",
            error ? error->message : "no reason given");
        if (error)
            g_error_free(error);
        return false;
    }
    return true;
}

std::string keychainGetPassword(const std::string& service, const std::string& account)
{
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(
        passwordSchema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(), nullptr);
    if (error) {
        logger_log(2, "Keychain: no Secret Service to read the password from (%s)", error->message);
        g_error_free(error);
    }
    // Null without an error means that no item matched; the caller gets the same empty text as
    // after an error.
    if (!found)
        return {};
    // Copied first, because libsecret's own buffer must go back through secret_password_free.
    std::string password = found;
    secret_password_free(found);
    return password;
}

} // namespace platform
