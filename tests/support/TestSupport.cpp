/*
 * Implements the file, folder and process helpers of the tests. Paths start from two build-time
 * constants, scratch folders live as long as their TempDir, and failures to create or write throw,
 * while runCommand() reports them as -1.
 */
#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace testsupport {

std::filesystem::path sourceDir()
{
    return TESSEL_SOURCE_DIR;
}

std::filesystem::path binaryDir()
{
    return TESSEL_BINARY_DIR;
}

std::filesystem::path fixturePath(const std::string& name)
{
    return sourceDir() / "tests" / "fixtures" / name;
}

std::filesystem::path dataHome()
{
    const char* home = std::getenv("XDG_DATA_HOME");
    // An unset variable gives an empty path; building a path from null would be undefined.
    return home ? std::filesystem::path(home) : std::filesystem::path();
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tessel-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    // A file that cannot be opened reads as an empty string.
    buffer << in.rdbuf();
    return buffer.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

int runCommand(const std::string& command, std::string* output)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n;
    // Output is drained even when unwanted, so the command cannot block on a full pipe.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (output)
            output->append(buffer, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
