// What every benchmark of the simulation shares.
#pragma once

#include "t2d/utils/logger.h"

#include <cstddef>
#include <cstdio>

namespace benchsupport
{

// Calls of the global operator new so far (array forms included), in the whole process.
size_t allocationCount();

// The mod logs what it misses (art); only errors matter while timing.
struct QuietLogger {
    QuietLogger()
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(4);
    }
};

} // namespace benchsupport
