/*
 * Gives a close-combat modifier its type name by using its number with the list of names.
 */
#include "gamerules/tables/NapoleonicCloseModifier.h"

#include "t2d/utils/EnumNames.h"

namespace gamerules
{

std::string NapoleonicCloseModifier::getTypeName() const
{
    return t2d::utils::enumValueName(
        kNapoleonicCloseModifierTypeNames, static_cast<long long>(getType()), "NapoleonicCloseModifierType");
}

} // namespace gamerules
