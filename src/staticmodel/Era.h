// The era of warfare a mod plays in ("era" of "data/mod.json"); the rules, the
// combat views and the force builder choose their variants by it.
#pragma once

#include <array>
#include <cstdint>

namespace staticmodel
{

// COUNT can be named in the file; no era's rules support it.
enum class Era : int32_t { Ancient, Medieval, Renaissance, Napoleonic, ACW, WW2, Space, Modern, COUNT };
inline constexpr std::array<const char*, 9> kEraNames
    = { "Ancient", "Medieval", "Renaissance", "Napoleonic", "ACW", "WW2", "Space", "Modern", "COUNT" };

} // namespace staticmodel
