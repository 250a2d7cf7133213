// Declares a fuzz target. Built with libFuzzer (scripts/fuzz) it becomes the
// fuzzer's entry point; in the normal test build it is registered, and the test
// FuzzCorpus.Replay feeds it every file of tests/fuzz/corpus/<name>/.
#pragma once

#include "t2d/utils/logger.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fuzzsupport
{
using Target = int (*)(const uint8_t* data, size_t size);
std::map<std::string, Target>& targets();
inline bool registerTarget(const char* name, Target target)
{
    targets()[name] = target;
    return true;
}

// Rejections are expected while fuzzing: keeps them off the console for one
// run of a target, and gives the libFuzzer build the console logger the test
// main would have set up.
// Runs build, taking the exception a rejected input is reported with as a normal outcome.
template <typename Rejection, typename Build> void attempt(Build&& build)
{
    try {
        build();
    } catch (const Rejection&) {
    }
}

// A fresh folder under /tmp for the files one fuzzing process rewrites per input,
// with its "data/" folder made; removed when the process ends. The root ends with "/".
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name)
    {
        std::string pattern = "/tmp/tessel-" + name + "-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        root_ = made ? std::string(made) + "/" : std::string("/nonexistent-tessel-fuzz-root/");
        std::error_code error;
        std::filesystem::create_directories(root_ + "data", error);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

// The settings are read from the Library folder: keeps a fuzzing process's
// out of the real home (the test main does the same for the tests). Once per process.
inline void isolateDataHome()
{
#ifdef TESSEL_LIBFUZZER
    static const bool isolated = [] {
        char folder[] = "/tmp/tessel-fuzz-XXXXXX";
        return mkdtemp(folder) && setenv("XDG_DATA_HOME", folder, 1) == 0;
    }();
    (void)isolated;
#endif
}

class QuietLog
{
public:
    QuietLog()
        : level_(logger_getLevel())
    {
#ifdef TESSEL_LIBFUZZER
        static const bool ready = logger_initConsoleLogger(stderr) == 1;
        (void)ready;
#endif
        logger_setLevel(6);
    }
    ~QuietLog()
    {
        logger_setLevel(level_);
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    unsigned level_;
};
} // namespace fuzzsupport

#ifdef TESSEL_LIBFUZZER
// Undefined behaviour is a finding like a crash: without the halt the fuzzing build prints
// the report and carries on, and the run ends as if clean. Options given in UBSAN_OPTIONS
// (the suppressions) still apply.
#define TESSEL_FUZZ_TARGET(name)                                                                             \
    extern "C" const char* __ubsan_default_options()                                                         \
    {                                                                                                        \
        return "halt_on_error=1";                                                                            \
    }                                                                                                        \
    static int name##Fuzz(const uint8_t* data, size_t size);                                                 \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                  \
    {                                                                                                        \
        return name##Fuzz(data, size);                                                                       \
    }                                                                                                        \
    static int name##Fuzz(const uint8_t* data, size_t size)
#else
#define TESSEL_FUZZ_TARGET(name)                                                                             \
    static int name##Fuzz(const uint8_t* data, size_t size);                                                 \
    [[maybe_unused]] static const bool name##Registered = fuzzsupport::registerTarget(#name, &name##Fuzz);   \
    static int name##Fuzz(const uint8_t* data, size_t size)
#endif
