#include "components/ComponentPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TESSEL_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSEL_POOL_SANITIZED 1
#endif
#endif

#ifdef TESSEL_POOL_SANITIZED
#include <sanitizer/asan_interface.h>
#endif

namespace components
{

namespace
{
// What operator new promises any object without a stricter alignment.
constexpr std::size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
// The word in front of every component: the pool it came from, or null.
constexpr std::size_t kTag = sizeof(ComponentPool*);
static_assert(kTag < kAlign && kAlign % kTag == 0);
constexpr std::size_t kFirstBlock = 8 * 1024;
// Blocks stay below the size the C library serves from fresh mappings, which
// it would give back and fault in again at every load.
constexpr std::size_t kLargestBlock = 64 * 1024;
// Anything larger than this goes to the heap, so a block wastes little at its end.
constexpr std::size_t kLargestSlot = kFirstBlock / 8;

thread_local ComponentPool* tCurrent = nullptr;

std::size_t slotSize(std::size_t size)
{
    return (size + kTag + kAlign - 1) & ~(kAlign - 1);
}

ComponentPool*& tagOf(void* component)
{
    return *reinterpret_cast<ComponentPool**>(static_cast<char*>(component) - kTag);
}

// The sanitizer is told which bytes no component owns, so a use after free is
// still caught although the pool never gives bytes back one by one.
void markUnused([[maybe_unused]] const void* at, [[maybe_unused]] std::size_t size)
{
#ifdef TESSEL_POOL_SANITIZED
    ASAN_POISON_MEMORY_REGION(at, size);
#endif
}

void markUsed([[maybe_unused]] const void* at, [[maybe_unused]] std::size_t size)
{
#ifdef TESSEL_POOL_SANITIZED
    ASAN_UNPOISON_MEMORY_REGION(at, size);
#endif
}
} // namespace

ComponentPool::ComponentPool() = default;

ComponentPool::~ComponentPool()
{
    for (const Block& block : blocks_) {
        markUsed(block.start, block.size);
        ::operator delete(block.start);
    }
}

void* ComponentPool::allocate(std::size_t size)
{
    if (ComponentPool* pool = tCurrent; pool && slotSize(size) <= kLargestSlot)
        return pool->take(size);
    // Aligned as operator new aligns, with the tag in the last word before it.
    char* raw = static_cast<char*>(::operator new(size + kAlign));
    char* component = raw + kAlign;
    tagOf(component) = nullptr;
    return component;
}

void ComponentPool::deallocate(void* component, std::size_t size)
{
    if (!component)
        return;
    if (ComponentPool* pool = tagOf(component))
        pool->give(component, size);
    else
        ::operator delete(static_cast<char*>(component) - kAlign);
}

ComponentPool* ComponentPool::makeCurrent(ComponentPool* pool)
{
    ComponentPool* before = tCurrent;
    tCurrent = pool;
    return before;
}

ComponentPool* ComponentPool::current()
{
    return tCurrent;
}

const ComponentPool* ComponentPool::poolOf(const void* component)
{
    return tagOf(const_cast<void*>(component));
}

void* ComponentPool::take(std::size_t size)
{
    const std::size_t slot = slotSize(size);
    if (static_cast<std::size_t>(end_ - next_) < slot)
        nextBlock(slot);
    char* at = next_;
    next_ += slot;
    markUsed(at, kTag + size);
    ++live_;
    char* component = at + kTag;
    tagOf(component) = this;
    return component;
}

void ComponentPool::give(void* component, std::size_t size)
{
    markUnused(static_cast<char*>(component) - kTag, kTag + size);
    --live_;
    if (dropped_ && live_ == 0)
        delete this;
}

void ComponentPool::nextBlock(std::size_t need)
{
    // Blocks kept from an earlier fill come first.
    if (next_ && block_ + 1 < blocks_.size())
        ++block_;
    else if (!next_ && !blocks_.empty())
        block_ = 0;
    else {
        std::size_t size = blocks_.empty() ? kFirstBlock : blocks_.back().size * 2;
        if (size > kLargestBlock)
            size = kLargestBlock;
        while (size < need + kTag)
            size *= 2;
        char* start = static_cast<char*>(::operator new(size));
        markUnused(start, size);
        blocks_.push_back({ start, size });
        block_ = blocks_.size() - 1;
    }
    // Every slot is a multiple of the alignment long and starts one tag before
    // an aligned address, so every component is aligned.
    next_ = blocks_[block_].start + (kAlign - kTag);
    end_ = blocks_[block_].start + blocks_[block_].size;
}

bool ComponentPool::recycle()
{
    if (live_ != 0)
        return false;
    for (const Block& block : blocks_)
        markUnused(block.start, block.size);
    block_ = 0;
    next_ = nullptr;
    end_ = nullptr;
    return true;
}

void ComponentPool::drop()
{
    // New components must never be taken from a pool on its way out.
    if (tCurrent == this)
        tCurrent = nullptr;
    dropped_ = true;
    if (live_ == 0)
        delete this;
}

} // namespace components
