// What every benchmark of the simulation shares.
#pragma once

#include "t2d/utils/logger.h"

#include <cstdio>

namespace benchsupport
{

// The mod logs what it misses (art); only errors matter while timing.
struct QuietLogger {
    QuietLogger()
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(4);
    }
};

} // namespace benchsupport
