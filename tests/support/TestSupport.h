// Helpers shared by the tests: paths into the source tree and scratch folders.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The repository's root and the build folder the tests were built in.
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();
// tests/fixtures/<name>
std::filesystem::path fixturePath(const std::string& name);
// The folder XDG_DATA_HOME points at for this test process (fresh, removed at exit).
std::filesystem::path dataHome();

// A fresh, empty folder removed when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

// Runs a shell command and returns its exit status; its standard output goes to *output when given.
int runCommand(const std::string& command, std::string* output = nullptr);

} // namespace testsupport
