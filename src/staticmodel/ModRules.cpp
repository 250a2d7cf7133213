#include "staticmodel/ModRules.h"

#include "gamerules/AncientCloseModifiers.h"
#include "gamerules/LeadershipModifiers.h"
#include "gamerules/NapoleonicCloseModifiers.h"
#include "gamerules/NapoleonicMoraleModifiers.h"
#include "gamerules/NapoleonicRangedModifiers.h"
#include "gamerules/TankModifiers.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/NapoleonicTroopList.h"

namespace staticmodel
{

ModRules::ModRules() = default;
ModRules::~ModRules() = default;
ModRules::ModRules(ModRules&&) noexcept = default;
ModRules& ModRules::operator=(ModRules&&) noexcept = default;

} // namespace staticmodel
