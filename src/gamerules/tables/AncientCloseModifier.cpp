/*
 * Finds the printable name of a modifier's type by using its number in the name table.
 */
#include "gamerules/tables/AncientCloseModifier.h"

#include "t2d/utils/EnumNames.h"

namespace gamerules
{

std::string AncientCloseModifier::getTypeName() const
{
    return t2d::utils::enumValueName(
        kAncientCloseModifierTypeNames, static_cast<long long>(getType()), "AncientCloseModifierType");
}

} // namespace gamerules
