#include "t2d/utils/logger.h"

#include <cstdarg>

// Minimal console logger; replaced by the full logger with files and history.
namespace {
FILE* consoleStream = nullptr;
unsigned minimumLevel = 2;
}

int logger_initConsoleLogger(FILE* output)
{
    consoleStream = output ? output : stdout;
    return 1;
}

int logger_initFileLogger(const char*, long, unsigned char)
{
    return 0;
}

void logger_setLevel(unsigned level)
{
    minimumLevel = level;
}

void logger_log(unsigned level, const char* format, ...)
{
    if (level < minimumLevel || !consoleStream)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(consoleStream, format, args);
    va_end(args);
    std::fputc('\n', consoleStream);
}
