#include "gamerules/tables/NapoleonicCloseModifier.h"

#include "staticmodel/EnumNames.h"

namespace gamerules
{

std::string NapoleonicCloseModifier::getTypeName() const
{
    return staticmodel::enumValueName(
        kNapoleonicCloseModifierTypeNames, static_cast<long long>(getType()), "NapoleonicCloseModifierType");
}

} // namespace gamerules
