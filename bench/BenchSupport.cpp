// Every allocation of the benchmark process is counted, so a benchmark can tell what
// its timed loop allocated.
#include "BenchSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<size_t> allocations { 0 };

} // namespace

[[gnu::noinline]] void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
// Kept out of line, so the compiler never sees a free of what the counting new returned.
[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

size_t benchsupport::allocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}
