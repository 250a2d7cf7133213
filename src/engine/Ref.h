// Intrusive reference counting for engine objects (nodes, listeners, components and,
// later, textures and frames), and RefPtr, the smart pointer that holds one reference.
//
// Ownership rules of the engine layer:
// - A new object has no owner (count 0). `create()` functions return a RefPtr, which
//   holds the first reference; when the last reference goes, the object is deleted.
// - A parent holds one reference on each child, so a node lives while it is in a tree.
//   Code that keeps a plain pointer to a node in a tree relies on the tree keeping it.
// - `retain()` / `release()` add and drop a reference by hand, for code that keeps an
//   object alive across a cache purge or while it moves a node to another parent.
// - Counting is not thread-safe: engine objects belong to the main thread.
// Objects are heap-only: never create a Ref-derived object on the stack or as a member.
#pragma once

#include <cstddef>
#include <utility>

namespace engine
{

class Ref
{
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++referenceCount_; }
    // Drops one reference and deletes the object when none is left.
    void release();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    unsigned referenceCount_ = 0;
};

template <typename T> class RefPtr
{
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) { }
    // Takes a new reference on `object` (which may already have owners).
    explicit RefPtr(T* object)
        : object_(object)
    {
        if (object_)
            object_->retain();
    }
    RefPtr(const RefPtr& other)
        : RefPtr(other.object_)
    {
    }
    RefPtr(RefPtr&& other) noexcept
        : object_(std::exchange(other.object_, nullptr))
    {
    }
    template <typename U>
    RefPtr(const RefPtr<U>& other)
        : RefPtr(static_cast<T*>(other.get()))
    {
    }
    template <typename U>
    RefPtr(RefPtr<U>&& other) noexcept
        : object_(other.detach())
    {
    }
    ~RefPtr()
    {
        if (object_)
            object_->release();
    }

    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    operator T*() const { return object_; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }
    // Hands the reference over to the caller without releasing it.
    T* detach() { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

template <typename T, typename... Args> RefPtr<T> makeRef(Args&&... args)
{
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

} // namespace engine
