// A hook on the process-wide logger for tools that judge what a load logged, with or without showing
// it: apart from logger.h, which nearly every file includes.
#pragma once

// Hands every message, of any level, once formatted, to observer (null: none), on the logging thread
// and before the outputs.
using LoggerObserver = void (*)(unsigned level, const char* message, void* user);
void logger_setObserver(LoggerObserver observer, void* user);
