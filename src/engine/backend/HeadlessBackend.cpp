#include "engine/backend/HeadlessBackend.h"

#include "t2d/utils/logger.h"

namespace engine
{

bool HeadlessBackend::openView(const ViewOptions& options)
{
    if (options.width <= 0 || options.height <= 0) {
        logger_log(3, "HeadlessBackend: cannot open a view of %dx%d", options.width, options.height);
        return false;
    }
    frameSize_ = Size(static_cast<float>(options.width), static_cast<float>(options.height));
    return true;
}

std::unique_ptr<Backend> createHeadlessBackend()
{
    return std::make_unique<HeadlessBackend>();
}

} // namespace engine
