#include "engine/Ref.h"

#include "t2d/utils/logger.h"

namespace engine
{

void Ref::release()
{
    if (referenceCount_ == 0) {
        // A release without a matching retain: deleting now would free the object twice.
        logger_log(4, "Ref: release of an object that holds no reference");
        return;
    }
    if (--referenceCount_ == 0)
        delete this;
}

} // namespace engine
