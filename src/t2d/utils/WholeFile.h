// Reading a file whole with one open, fstat and read, and saying why nothing
// was read, for callers that word their own messages.
#pragma once

#include <cstddef>
#include <string>

namespace t2d::utils
{

// How reading a file whole ended.
enum class FileRead {
    Read,
    // Missing, or not to be opened.
    Unopened,
    Directory,
    // A FIFO, a device or a socket.
    NotRegular,
    TooLarge,
    // Past maxSize while it was read.
    Grew,
    // Spelled inside a data folder, but leading out of it (logged when found).
    OutsideRoot,
    Failed,
};
// As readRegularFile, into out, logging nothing: out holds the file's bytes on
// Read, the size fstat gave on TooLarge and nothing otherwise.
FileRead readWholeFile(const std::string& path, size_t maxSize, std::string& out);
// Logs what readRegularFile logs for the result (NotRegular, TooLarge, Grew);
// detail is the size that TooLarge names.
void logUnread(const std::string& path, size_t maxSize, FileRead result, const std::string& detail);

} // namespace t2d::utils
