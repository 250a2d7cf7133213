// The process-wide logger: the one logging call of the system and its set-up.
#pragma once

#include <cstdio>

int logger_initConsoleLogger(FILE* output);
int logger_initFileLogger(const char* filename, long maxFileSize, unsigned char maxBackupFiles);
void logger_setLevel(unsigned level);
void logger_log(unsigned level, const char* format, ...) __attribute__((format(printf, 2, 3)));
