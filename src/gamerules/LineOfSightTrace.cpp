/*
 * Keeps the track in visiting order: begin restarts it with the start hex, and each visit appends
 * and returns true once the target turns up.
 */
#include "gamerules/LineOfSightTrace.h"

namespace gamerules
{

LineOfSightRule* LineOfSightTrace::begin(int32_t from, uint32_t, int32_t to, uint32_t)
{
    from_ = from;
    to_ = to;
    hexes_.clear();
    hexes_.push_back(from);
    return nullptr;
}

bool LineOfSightTrace::visitHex(int32_t hex)
{
    hexes_.push_back(hex);
    return hex == to_;
}

bool LineOfSightTrace::visitHexPair(int32_t a, int32_t b)
{
    hexes_.push_back(a);
    hexes_.push_back(b);
    return a == to_ || b == to_;
}

} // namespace gamerules
