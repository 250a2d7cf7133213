/*
 * Turns the generator's state into decimal text and back, refusing text that would put it outside
 * its range.
 */
#include "gamerules/Die.h"

#include <charconv>

namespace gamerules
{

std::string Die::getStateText() const
{
    return std::to_string(state_);
}

bool Die::setStateText(std::string_view text)
{
    size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos)
        return false;
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // Parsing into 64 bits lets 4294967297 be refused here, where the 32-bit cast would make it 1.
    if (error != std::errc() || value < 1 || value > kMaxState)
        return false;
    state_ = static_cast<uint32_t>(value);
    return true;
}

} // namespace gamerules
