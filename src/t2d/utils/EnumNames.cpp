/*
 * Finds a name by a linear scan, where the first of any duplicates wins, and turns a value back
 * into its name by a range-checked index.
 */
#include "t2d/utils/EnumNames.h"

namespace t2d::utils
{

int findEnumName(std::span<const char* const> names, std::string_view text)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (text == names[i])
            return static_cast<int>(i);
    return -1;
}

std::string enumValueName(std::span<const char* const> names, long long value, const char* enumName)
{
    if (value >= 0 && static_cast<unsigned long long>(value) < names.size())
        return names[static_cast<size_t>(value)];
    // With three names, 3 gives "COUNT", while 4 and -1 fall through.
    if (value >= 0 && static_cast<unsigned long long>(value) == names.size())
        return "COUNT";
    return std::string("[Unknown ") + enumName + "]";
}

} // namespace t2d::utils
