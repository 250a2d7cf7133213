// The process-wide logger: the one logging call of the system, its console and
// file outputs and the rotation of the log file. Any thread may call logger_log.
#pragma once

#include <cstddef>
#include <cstdio>

// Size of the buffer getBackupFileName writes to: a file name of up to 255
// characters plus "." and a backup index.
constexpr size_t LOGGER_BACKUP_NAME_SIZE = 260;

// Writes lines to standard output (output null) or standard error. Returns 1.
int logger_initConsoleLogger(FILE* output);
// Appends lines to the named file, rotating it once it reaches maxFileSize bytes
// (0 or less: 1 MiB) through maxBackupFiles numbered backups. Returns 0 when the
// file cannot be opened or the name is null or 256 characters or longer.
int logger_initFileLogger(const char* filename, long maxFileSize, unsigned char maxBackupFiles);
// Closes the log file and stops the file output (the console output stays).
void logger_closeFileLogger();
// Stops the console output (the file output stays).
void logger_closeConsoleLogger();
void logger_setLevel(unsigned level);
unsigned logger_getLevel();
// "trace", "debug", "info", "warning", "error", "fatal"; empty above 5.
const char* logger_getLevelName(unsigned level);
void logger_log(unsigned level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The log file's name with ".<index>" appended (index 0: the name itself);
// out holds LOGGER_BACKUP_NAME_SIZE characters.
void getBackupFileName(unsigned char index, char* out);
// Size in bytes, 0 when the file cannot be examined.
long logger_getFileSize(const char* path);
bool logger_fileExists(const char* path);
