/*
 * Builds a close-combat modifier from its type, amount and texts, and looks up the type's name on
 * request.
 */
#include "gamerules/NapoleonicCloseModifier.h"

#include "staticmodel/EnumNames.h"

namespace gamerules
{

// The texts come by value and are moved into place.
NapoleonicCloseModifier::NapoleonicCloseModifier(
    NapoleonicCloseModifierType type, int amount, std::string description, std::string icon)
    : type_(type)
    , amount_(amount)
    , description_(std::move(description))
    , icon_(std::move(icon))
{
}

std::string NapoleonicCloseModifier::getTypeName() const
{
    return staticmodel::enumValueName(
        kNapoleonicCloseModifierTypeNames, static_cast<long long>(type_), "NapoleonicCloseModifierType");
}

} // namespace gamerules
