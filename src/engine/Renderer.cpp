#include "engine/Renderer.h"

namespace engine
{

bool BlendFunc::isFactor(uint32_t value)
{
    return value == ZERO || value == ONE || (value >= SRC_COLOR && value <= ONE_MINUS_DST_COLOR);
}

} // namespace engine
