/*
 * Draws a fog cell's two offsets from the presentation random source and scales them to hex-grid
 * units.
 */
#include "gameui/AnimatedFogCell.h"

#include "t2d/utils/PresentationRandom.h"

namespace gameui
{

namespace
{

float jitterOf(int32_t r)
{
    // A remainder of 0 gives -0.15, 5000 gives 0 and 9999 just under 0.15.
    return static_cast<float>(r % 10000) * 0.3f * 0.0001f - 0.15f;
}

} // namespace

void AnimatedFogCell::freshJitter()
{
    jitterX = jitterOf(t2d::utils::presentationRandom().next());
    jitterY = jitterOf(t2d::utils::presentationRandom().next());
}

} // namespace gameui
