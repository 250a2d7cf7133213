// Where components live. A state load makes thousands of small components that
// all go when the state goes; taking each from the heap and giving each back
// costs more than reading it. While a pool is current (the state builder makes
// the store's pool current for the entities of a state), new components come
// from its blocks one after the other; freeing one only counts it off.
//
// Every component carries one word in front of it naming the pool it came
// from (none for the heap), so a component can always be freed, wherever it
// came from and whoever frees it. A pool whose owner lets go while some of its
// components still live stays until the last of them is freed.
#pragma once

#include <cstddef>
#include <vector>

namespace components
{

class ComponentPool
{
public:
    ComponentPool();
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    // The component allocation of the whole program: from the current pool,
    // else from the heap.
    static void* allocate(std::size_t size);
    static void deallocate(void* component, std::size_t size);

    // The pool new components come from on this thread (none: the heap); the
    // pool that was current before.
    static ComponentPool* makeCurrent(ComponentPool* pool);
    static ComponentPool* current();
    // The pool a component came from; null for the heap.
    static const ComponentPool* poolOf(const void* component);

    // Components taken from this pool and not yet freed.
    std::size_t live() const { return live_; }
    // When nothing lives in it: the blocks are kept and filled again from the
    // start, so the next state does not ask the heap for them again. False,
    // changing nothing, while components still live.
    bool recycle();
    // The owner lets go: the pool is freed now, or with its last component.
    void drop();

private:
    ~ComponentPool();
    void* take(std::size_t size);
    void give(void* component, std::size_t size);
    void nextBlock(std::size_t need);

    struct Block {
        char* start;
        std::size_t size;
    };
    std::vector<Block> blocks_;
    // The block being filled and the next free byte in it.
    std::size_t block_ = 0;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t live_ = 0;
    bool dropped_ = false;
};

} // namespace components
