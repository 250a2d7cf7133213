/*
 * Gives the code of the held function by its variant index, so table order matters.
 */
#include "scripting/Query.h"

namespace scripting
{

const char* Query::getCode() const
{
    static const char* const kCodes[] = { "", "u", "f", "s", "su", "us", "ss", "uu" };
    static_assert(std::variant_size_v<Function> == std::size(kCodes));
    return kCodes[function_.index()];
}

} // namespace scripting
