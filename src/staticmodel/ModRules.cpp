/*
 * Defines the special members of ModRules where the table and list types are complete: the header
 * only forward-declares them, and unique_ptr needs the full type to delete what it owns.
 */
#include "staticmodel/ModRules.h"

#include "gamerules/tables/AncientCloseModifiers.h"
#include "gamerules/tables/LeadershipModifiers.h"
#include "gamerules/tables/NapoleonicCloseModifiers.h"
#include "gamerules/tables/NapoleonicMoraleModifiers.h"
#include "gamerules/tables/NapoleonicRangedModifiers.h"
#include "gamerules/tables/TankModifiers.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/NapoleonicTroopList.h"

namespace staticmodel
{

ModRules::ModRules() = default;
ModRules::~ModRules() = default;
// A move leaves the source's tables null, while its numbers and flags keep their values.
ModRules::ModRules(ModRules&&) noexcept = default;
ModRules& ModRules::operator=(ModRules&&) noexcept = default;

} // namespace staticmodel
