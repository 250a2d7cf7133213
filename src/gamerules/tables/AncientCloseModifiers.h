// The ancient close-combat modifiers of the mod ("ancientclosemodifiers" of
// "data/mod.json"): one record per AncientCloseModifierType, built once with the mod.
#pragma once

#include "gamerules/tables/AncientCloseModifier.h"

#include <rapidjson/fwd.h>
#include <vector>

namespace gamerules
{

class AncientCloseModifiers
{
public:
    // value: the "ancientclosemodifiers" value, or null when the mod has none. A
    // member that is an object must hold "amount", "description" and "icon", else ModDataError.
    explicit AncientCloseModifiers(const rapidjson::Value* value);

    // The first record for a type outside the table.
    const AncientCloseModifier& get(int32_t type) const;

private:
    std::vector<AncientCloseModifier> modifiers_;
};

} // namespace gamerules
