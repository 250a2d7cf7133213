/*
 * Moves a touch, keeping its start fixed and its previous location one call behind.
 */
#include "engine/Event.h"

namespace engine
{

void Touch::setTouchInfo(int id, const Vec2& location)
{
    id_ = id;
    if (!started_) {
        start_ = location;
        previous_ = location;
        started_ = true;
    } else {
        previous_ = location_;
    }
    location_ = location;
}

} // namespace engine
