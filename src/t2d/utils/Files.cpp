#include "t2d/utils/Files.h"

#include "t2d/utils/JsonErrors.h"
#include "t2d/utils/WholeFile.h"

#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace t2d::utils
{

namespace
{

std::string stripPrefix(const std::string& path, const std::string& prefix)
{
    return startsWith(path, prefix) ? path.substr(prefix.size()) : path;
}

bool writeAll(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string getLibraryDirectory()
{
    // XDG_DATA_HOME counts only when absolute, as the base-directory rules say.
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* entry = ::getpwuid(::getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        base = std::string(home ? home : "") + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/tessel/";
}

namespace
{

std::string readExecutableDirectory()
{
    char buffer[1024];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return "/";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "/";
    return path.substr(0, slash) + "/";
}

} // namespace

std::string getExecutableDirectory()
{
    // The running executable does not move: one system call per process, not one
    // per path built (every load builds several).
    static const std::string directory = readExecutableDirectory();
    return directory;
}

std::string stripLibraryDirectory(const std::string& path)
{
    return stripPrefix(path, getLibraryDirectory());
}

std::string stripExecutableDirectory(const std::string& path)
{
    return stripPrefix(path, getExecutableDirectory());
}

std::string getDirectory(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        logger_log(3, "Invalid path '%s'", path.c_str());
        return path;
    }
    return path.substr(0, slash + 1);
}

std::string removeFirstPathComponent(const std::string& path)
{
    size_t slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string getBaseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::vector<DirectoryEntry> listDirectory(const std::string& dir)
{
    std::vector<DirectoryEntry> entries;
    DIR* handle = ::opendir(dir.c_str());
    if (!handle)
        return entries;
    while (dirent* entry = ::readdir(handle)) {
        std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        struct stat status;
        bool isDir = ::lstat((dir + "/" + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        entries.push_back({ name, isDir });
    }
    ::closedir(handle);
    return entries;
}

std::vector<std::string> listJsonFileNames(const std::string& dir)
{
    const std::string extension = ".json";
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : listDirectory(dir))
        if (!entry.isDirectory && entry.name.size() > extension.size() && endsWith(entry.name, extension))
            names.push_back(entry.name.substr(0, entry.name.size() - extension.size()));
    return names;
}

std::vector<std::string> listFilesBelow(
    const std::string& root, const std::string& suffix, std::vector<std::string>* refused)
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code error;
    const fs::path base = fs::canonical(root, error);
    if (error)
        return found;
    for (auto it
         = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        std::error_code ignored;
        if (!endsWith(path, suffix) || !it->is_regular_file(ignored))
            continue;
        if (it->is_symlink(ignored)) {
            const fs::path target = fs::canonical(it->path(), ignored);
            const auto [end, unused] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
            if (ignored || end != base.end()) {
                logger_log(
                    3, "Files: refused '%s': a symlink that leads out of '%s'", path.c_str(), root.c_str());
                if (refused)
                    refused->push_back(path);
                continue;
            }
        }
        found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool isDirectory(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int64_t getFileSize(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_size) : 0;
}

int64_t getModificationTime(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_mtime) : 0;
}

bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name.find("..") == std::string::npos
        && name.find('/') == std::string::npos && name.find('\\') == std::string::npos
        && name.find('\0') == std::string::npos;
}

bool checkPlainFileName(const std::string& owner, const std::string& name)
{
    if (isPlainFileName(name))
        return true;
    logger_log(3, "%s: refused the name '%s': not a plain file name", owner.c_str(), name.c_str());
    return false;
}

int makeDirectory(const std::string& path)
{
    return ::mkdir(path.c_str(), 0775);
}

bool removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

int renameFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str());
}

std::string readTextFile(const std::string& path)
{
    std::string text;
    const FileRead result = readWholeFile(path, kMaxDataFileSize, text);
    if (result == FileRead::Read)
        return text;
    logUnread(path, kMaxDataFileSize, result, text);
    return {};
}

std::optional<std::vector<char>> readBinaryFile(const std::string& path)
{
    return readRegularFile(path, kMaxDataFileSize);
}

bool isRegularFile(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

namespace
{

// Reads the open regular file of size bytes whole into data, never past maxSize + 1
// bytes: the file may grow while it is read. The common case costs one read: a
// read that stops at the size fstat gave is taken as the end, so no second one
// is spent on finding it. False when a read fails.
template <class Buffer> bool readOpenFile(int fd, size_t size, size_t maxSize, Buffer& data)
{
    data.resize(std::min(maxSize + 1, size + 1));
    size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            if (data.size() >= maxSize + 1)
                break;
            data.resize(std::min(maxSize + 1, std::max<size_t>(data.size() * 2, 4096)));
        }
        const size_t wanted = data.size() - used;
        const ssize_t n = ::read(fd, data.data() + used, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < wanted && used == size)
            break;
    }
    data.resize(used);
    return true;
}

} // namespace

namespace
{

// A folder of read-only data: as callers spell it, and as it resolves.
struct DataRoot {
    std::string spelled;
    std::string resolved;
};

std::mutex dataRootsMutex;
std::vector<DataRoot> dataRoots;
bool executableRootsAdded = false;

std::string withSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string absoluteSpelling(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer))
        return path;
    return withSlash(buffer) + path;
}

// With the lock held.
void addDataRootLocked(const std::string& dir)
{
    const std::string spelled = withSlash(absoluteSpelling(dir));
    char* resolved = ::realpath(spelled.c_str(), nullptr);
    if (!resolved)
        return;
    const std::string real = withSlash(resolved);
    std::free(resolved);
    for (const DataRoot& root : dataRoots)
        if (root.spelled == spelled)
            return;
    dataRoots.push_back({ spelled, real });
}

// Where the open file really is: its name through /proc, else the path resolved.
std::string resolvedOpenFile(int fd, const std::string& path)
{
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n > 0 && static_cast<size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(n));
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string real = resolved;
    std::free(resolved);
    return real;
}

// A file found inside a data folder through a path: the same path opening the
// very same file again needs no second look through /proc. A load opens the same
// few files each time. The change time tells a file from a later one that was
// given the number of a deleted one.
struct FoundInside {
    std::string spelled;
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed {};

    bool sameFile(const struct stat& status) const
    {
        return inode == status.st_ino && device == status.st_dev && changed.tv_sec == status.st_ctim.tv_sec
            && changed.tv_nsec == status.st_ctim.tv_nsec;
    }
};
// With the data roots' lock held; a ring of the last ones found.
constexpr size_t kFoundInside = 16;
std::array<FoundInside, kFoundInside> foundInside;
size_t nextFoundInside = 0;

// False, logged, when the path is spelled inside a data folder but the file opened lies outside it
// (a symlink or "..", planted in a mod, leading to /etc/passwd or another user's files). status:
// the open file's.
bool isOpenFileInsideItsRoot(int fd, const std::string& path, const struct stat& status)
{
    const std::string spelled = absoluteSpelling(path);
    std::string spelledRoot;
    std::vector<std::string> resolvedRoots;
    {
        std::lock_guard<std::mutex> lock(dataRootsMutex);
        if (!executableRootsAdded) {
            executableRootsAdded = true;
            addDataRootLocked(getExecutableDirectory() + "data/");
            addDataRootLocked(getExecutableDirectory() + "art/");
        }
        for (const DataRoot& root : dataRoots)
            if (spelled.compare(0, root.spelled.size(), root.spelled) == 0) {
                spelledRoot = root.spelled;
                break;
            }
        if (spelledRoot.empty())
            return true;
        for (const FoundInside& found : foundInside)
            if (found.sameFile(status) && found.spelled == spelled)
                return true;
        for (const DataRoot& root : dataRoots)
            resolvedRoots.push_back(root.resolved);
    }
    // Inside a data folder, its own or another (a mod made of links to the sample mod's files).
    const std::string real = resolvedOpenFile(fd, path);
    for (const std::string& root : resolvedRoots)
        if (!real.empty() && real.compare(0, root.size(), root) == 0) {
            std::lock_guard<std::mutex> lock(dataRootsMutex);
            foundInside[nextFoundInside] = { spelled, status.st_dev, status.st_ino, status.st_ctim };
            nextFoundInside = (nextFoundInside + 1) % kFoundInside;
            return true;
        }
    logger_log(
        3, "Files: refused '%s': it leads out of the data folder '%s'", path.c_str(), spelledRoot.c_str());
    return false;
}

} // namespace

void addDataRoot(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(dataRootsMutex);
    addDataRootLocked(dir);
}

FileRead readWholeFile(const std::string& path, size_t maxSize, std::string& out)
{
    out.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return FileRead::Unopened;
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return FileRead::Failed;
    }
    if (!isOpenFileInsideItsRoot(fd, path, status)) {
        ::close(fd);
        return FileRead::OutsideRoot;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return S_ISDIR(status.st_mode) ? FileRead::Directory : FileRead::NotRegular;
    }
    if (status.st_size < 0 || static_cast<uint64_t>(status.st_size) > maxSize) {
        ::close(fd);
        out = std::to_string(static_cast<long long>(status.st_size));
        return FileRead::TooLarge;
    }
    const bool read = readOpenFile(fd, static_cast<size_t>(status.st_size), maxSize, out);
    ::close(fd);
    if (!read) {
        out.clear();
        return FileRead::Failed;
    }
    if (out.size() > maxSize) {
        out.clear();
        return FileRead::Grew;
    }
    return FileRead::Read;
}

void logUnread(const std::string& path, size_t maxSize, FileRead result, const std::string& detail)
{
    // Directories are looked at by mistake often enough; only a special file is news.
    if (result == FileRead::NotRegular)
        logger_log(3, "Files: refused '%s': not a regular file", path.c_str());
    else if (result == FileRead::TooLarge)
        logger_log(3, "Files: refused '%s': %s bytes, more than the %zu allowed", path.c_str(),
            detail.c_str(), maxSize);
    else if (result == FileRead::Grew)
        logger_log(3, "Files: refused '%s': it grew past the %zu bytes allowed", path.c_str(), maxSize);
}

std::optional<std::vector<char>> readRegularFile(const std::string& path, size_t maxSize)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    if (!isOpenFileInsideItsRoot(fd, path, status)) {
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        if (!S_ISDIR(status.st_mode))
            logUnread(path, maxSize, FileRead::NotRegular, {});
        ::close(fd);
        return std::nullopt;
    }
    if (status.st_size < 0 || static_cast<uint64_t>(status.st_size) > maxSize) {
        logUnread(path, maxSize, FileRead::TooLarge, std::to_string(static_cast<long long>(status.st_size)));
        ::close(fd);
        return std::nullopt;
    }
    std::vector<char> data;
    const bool read = readOpenFile(fd, static_cast<size_t>(status.st_size), maxSize, data);
    ::close(fd);
    if (!read)
        return std::nullopt;
    if (data.size() > maxSize) {
        logUnread(path, maxSize, FileRead::Grew, {});
        return std::nullopt;
    }
    return data;
}

bool isStaleTemporaryName(const std::string& name)
{
    const std::string prefix = ".tmp-";
    if (name.size() != prefix.size() + 6 || !startsWith(name, prefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

size_t removeStaleTemporaries(const std::string& dir)
{
    const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    DIR* handle = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!handle)
        return 0;
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(handle)) {
        const std::string name = entry->d_name;
        struct stat status;
        if (isStaleTemporaryName(name) && ::lstat((folder + name).c_str(), &status) == 0
            && S_ISREG(status.st_mode))
            stale.push_back(name);
    }
    ::closedir(handle);
    size_t removed = 0;
    for (const std::string& name : stale)
        if (::unlink((folder + name).c_str()) == 0)
            ++removed;
    if (removed > 0)
        logger_log(
            2, "Files: removed %zu temporary files left in '%s' by an earlier run", removed, folder.c_str());
    return removed;
}

namespace
{

// The files whose last write failed for want of space: an autosave after every action would
// otherwise repeat the same warning until the disk has room again.
std::mutex fullDiskMutex;
std::set<std::string> fullDiskFiles;

// True when the failure should be logged: any failure but a full disk, and a full disk the first
// time for that file.
bool firstFullDiskFailure(const std::string& path, int failure)
{
    if (failure != ENOSPC && failure != EDQUOT && failure != EFBIG)
        return true;
    std::lock_guard<std::mutex> lock(fullDiskMutex);
    return fullDiskFiles.insert(path).second;
}

void forgetFullDiskFailure(const std::string& path)
{
    std::lock_guard<std::mutex> lock(fullDiskMutex);
    if (!fullDiskFiles.empty())
        fullDiskFiles.erase(path);
}

} // namespace

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error)
{
    // Past a file-size limit the write must fail and be reported, not end the process.
    static const bool fileSizeSignalIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)fileSizeSignalIgnored;
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // Hidden, so a temporary file left by a crash never shows in a listing; created
    // exclusively (never through a planted symlink). removeStaleTemporaries knows the pattern.
    std::string temporary = dir + ".tmp-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = std::string("can't create a temporary file beside it: ") + std::strerror(errno);
        else
            logger_log(
                3, "Files: can't create a temporary file for '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const char* failedStep = nullptr;
    if (::fchmod(fd, 0644) != 0)
        failedStep = "set the permissions of";
    else if (!writeAll(fd, static_cast<const char*>(data), size))
        failedStep = "write";
    else if (::fsync(fd) != 0)
        failedStep = "flush";
    int savedErrno = errno;
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "close";
        savedErrno = errno;
    }
    if (!failedStep && std::rename(temporary.c_str(), path.c_str()) != 0) {
        failedStep = "replace";
        savedErrno = errno;
    }
    if (failedStep) {
        ::unlink(temporary.c_str());
        if (error)
            *error = std::string("can't ") + failedStep + " it: " + std::strerror(savedErrno);
        else if (firstFullDiskFailure(path, savedErrno))
            logger_log(3, "Files: can't %s '%s': %s", failedStep, path.c_str(), std::strerror(savedErrno));
        return false;
    }
    forgetFullDiskFailure(path);
    // The rename itself reaches the disk only with the folder.
    const int folder = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& text)
{
    return writeFileAtomically(path, text.data(), text.size());
}

bool parseJsonFile(rapidjson::Document& doc, const std::string& path, const std::string& owner)
{
    if (path.empty()) {
        logger_log(3, "%s: cannot find '%s'", owner.c_str(), path.c_str());
        return false;
    }
    std::string text = readTextFile(path);
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        // An error at the very end (an unclosed object) names the last line, not line 1; a trailing
        // or missing comma names the comma's place, not the next value's.
        const JsonErrorPlace error = describeJsonError(text, doc.GetParseError(), doc.GetErrorOffset());
        logger_log(3, "%s: Error parsing '%s' at line %d, col %d: %s", owner.c_str(),
            stripExecutableDirectory(path).c_str(), error.line, error.column, error.message.c_str());
        return false;
    }
    return true;
}

} // namespace t2d::utils
