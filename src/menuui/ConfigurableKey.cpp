/*
 * Fills in the two forms of a binding; the fields a form does not set keep the header's defaults.
 */
#include "menuui/ConfigurableKey.h"

#include <utility>

namespace menuui
{

ConfigurableKey::ConfigurableKey(int defaultKey, std::string command, std::string description)
    : defaultKey(defaultKey)
    , command(std::move(command))
    , description(std::move(description))
{
}

// command stays empty, as a held key runs nothing.
ConfigurableKey::ConfigurableKey(
    int defaultKey, int defaultAlternateKey, int heldKeyId, std::string description)
    : defaultKey(defaultKey)
    , defaultAlternateKey(defaultAlternateKey)
    , description(std::move(description))
    , heldKeyId(heldKeyId)
{
}

} // namespace menuui
