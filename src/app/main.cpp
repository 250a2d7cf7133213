// Process entry of the desktop build.
#include "t2d/utils/logger.h"

int main()
{
    logger_initConsoleLogger(nullptr);
    logger_log(2, "tessel: the game cannot be played yet; this build only starts and exits.");
    return 0;
}
