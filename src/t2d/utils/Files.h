// Where the system's files lie and how they are read and written: the Library
// directory and the executable's directory, path texts, file-system calls,
// whole-file reads, atomic rewrites, JSON files and numbered sprite sheets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace t2d::utils
{

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
};

// Settings, logs, saved games: $XDG_DATA_HOME/tessel/ (or ~/.local/share/tessel/), ending with "/".
std::string getLibraryDirectory();
// The running executable's directory, ending with "/" ("/" when it cannot be had).
std::string getExecutableDirectory();
// The path without the leading root, for shorter messages.
std::string stripLibraryDirectory(const std::string& path);
std::string stripExecutableDirectory(const std::string& path);

// a/b/c.json -> a/b/ (a path without "/" is logged and returned unchanged).
std::string getDirectory(const std::string& path);
// a/b/c -> b/c
std::string removeFirstPathComponent(const std::string& path);
// a/b/c.json -> c, x.tar.gz -> x.tar
std::string getBaseName(const std::string& path);

// True for a name that may be joined to a folder as one file name: not empty, no
// "/", backslash or NUL, no "..". Names from saved games, the network and data files
// must pass it before they reach a path.
bool isPlainFileName(const std::string& name);
// isPlainFileName, logging a warning that names the owner when the name is refused.
bool checkPlainFileName(const std::string& owner, const std::string& name);

// Entries without ".", ".." and hidden names; empty when the directory cannot be opened.
std::vector<DirectoryEntry> listDirectory(const std::string& dir);
// The names of the JSON files of a directory, each without ".json", in listing order:
// entries that are no directories and end with ".json" after at least one character.
std::vector<std::string> listJsonFileNames(const std::string& dir);
// The regular files below root (at any depth) whose names end with suffix, as full
// paths in name order. Directory symlinks are not followed, so links that loop cannot
// trap the walk; a file reached through a symlink that leads out of root is left out
// with a warning and added to refused when given.
std::vector<std::string> listFilesBelow(
    const std::string& root, const std::string& suffix, std::vector<std::string>* refused = nullptr);
bool isDirectory(const std::string& path);
int64_t getFileSize(const std::string& path);
int64_t getModificationTime(const std::string& path);
// 0 on success, as mkdir.
int makeDirectory(const std::string& path);
bool removeFile(const std::string& path);
// 0 on success, as rename.
int renameFile(const std::string& from, const std::string& to);

// The largest file readBinaryFile and readTextFile read: data files, textures, fonts.
constexpr size_t kMaxDataFileSize = 64u * 1024u * 1024u;

// The one way files from data or the Library are read: opened without waiting (a FIFO
// or a device never blocks the reader), then read only when it is a regular file of
// at most maxSize bytes. Nothing (logged for a special file or one too large) otherwise.
// A path spelled inside a data folder (see addDataRoot) must open a file inside it: one
// that a symlink or ".." leads out of is refused with a message.
std::optional<std::vector<char>> readRegularFile(const std::string& path, size_t maxSize);
// Adds a folder of read-only data whose files must stay inside it (a mod's "data/").
// The executable's "data/" and "art/" are always such folders.
void addDataRoot(const std::string& dir);
// True when the path names a regular file (after symlinks).
bool isRegularFile(const std::string& path);
// Empty when the file cannot be read.
std::string readTextFile(const std::string& path);
// The file's bytes (empty for an empty file); nothing when it cannot be read.
std::optional<std::vector<char>> readBinaryFile(const std::string& path);

// Writes the bytes to a temporary file beside path (".tmp-" and six letters or digits)
// and renames it over path, then flushes the folder, so a reader never sees half a file
// and a failed write leaves the old one intact. Logs and returns false when any step
// fails, a file-size limit included (the process ignores SIGXFSZ from the first call).
// With error given, a failure is not logged: *error says which step failed and why, for
// a caller that tells the user in one message of its own.
bool writeFileAtomically(
    const std::string& path, const void* data, size_t size, std::string* error = nullptr);
bool writeFileAtomically(const std::string& path, const std::string& text);
// Removes the temporary files a killed writeFileAtomically left in the folder (regular
// files of its pattern only); how many were removed.
size_t removeStaleTemporaries(const std::string& dir);

// Reads and parses a JSON file; owner names the caller in the messages.
bool parseJsonFile(rapidjson::Document& doc, const std::string& path, const std::string& owner);
} // namespace t2d::utils
