#include "gamerules/tables/AncientCloseModifier.h"

#include "staticmodel/EnumNames.h"

namespace gamerules
{

std::string AncientCloseModifier::getTypeName() const
{
    return staticmodel::enumValueName(
        kAncientCloseModifierTypeNames, static_cast<long long>(getType()), "AncientCloseModifierType");
}

} // namespace gamerules
