// Declares a fuzz target. Built with libFuzzer (scripts/fuzz) it becomes the
// fuzzer's entry point; in the normal test build it is registered, and the test
// FuzzCorpus.Replay feeds it every file of tests/fuzz/corpus/<name>/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fuzzsupport {
using Target = int (*)(const uint8_t* data, size_t size);
std::map<std::string, Target>& targets();
inline bool registerTarget(const char* name, Target target)
{
    targets()[name] = target;
    return true;
}
} // namespace fuzzsupport

#ifdef TESSEL_LIBFUZZER
#define TESSEL_FUZZ_TARGET(name)                                                          \
    static int name##Fuzz(const uint8_t* data, size_t size);                             \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)              \
    {                                                                                     \
        return name##Fuzz(data, size);                                                    \
    }                                                                                     \
    static int name##Fuzz(const uint8_t* data, size_t size)
#else
#define TESSEL_FUZZ_TARGET(name)                                                          \
    static int name##Fuzz(const uint8_t* data, size_t size);                             \
    [[maybe_unused]] static const bool name##Registered =                                \
        fuzzsupport::registerTarget(#name, &name##Fuzz);                                  \
    static int name##Fuzz(const uint8_t* data, size_t size)
#endif
