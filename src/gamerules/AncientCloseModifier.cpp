/*
 * Keeps the fixed values of one ancient modifier record and finds its type's name by position in
 * the header's name table.
 */
#include "gamerules/AncientCloseModifier.h"

#include "staticmodel/EnumNames.h"

namespace gamerules
{

AncientCloseModifier::AncientCloseModifier(
    AncientCloseModifierType type, int amount, std::string description, std::string icon)
    : type_(type)
    , amount_(amount)
    , description_(std::move(description))
    , icon_(std::move(icon))
{
}

std::string AncientCloseModifier::getTypeName() const
{
    // The enumerator's number is the index, so Levy, number 15, reads entry 15.
    return staticmodel::enumValueName(
        kAncientCloseModifierTypeNames, static_cast<long long>(type_), "AncientCloseModifierType");
}

} // namespace gamerules
