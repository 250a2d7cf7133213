// The Napoleonic close-combat modifiers of the mod ("napoleonicclosemodifiers" of
// "data/mod.json"): one record per NapoleonicCloseModifierType, and the
// modifier a general's leadership gives at a distance.
#pragma once

#include "gamerules/tables/NapoleonicCloseModifier.h"

#include <rapidjson/fwd.h>
#include <vector>

namespace gamerules
{

class NapoleonicCloseModifiers
{
public:
    // value: the "napoleonicclosemodifiers" value, or null when the mod has none.
    // A member that is an object must hold "amount" and "description", else ModDataError.
    explicit NapoleonicCloseModifiers(const rapidjson::Value* value);

    // The first record (Uphill) for a type outside the table.
    const NapoleonicCloseModifier& get(int32_t type) const;
    // The modifier of a general of that leadership at that distance in hexes, or null.
    const NapoleonicCloseModifier* getLeadershipModifier(uint32_t leadership, uint32_t distance) const;

private:
    std::vector<NapoleonicCloseModifier> modifiers_;
};

} // namespace gamerules
