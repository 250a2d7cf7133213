// The base of every component type: an entity's data of one kind. The entity
// store, blueprints and drafts own components; clone turns a blueprint's
// component into an entity's, equals lets the writer leave out what a
// blueprint already says.
#pragma once

#include "components/ComponentPool.h"
#include "components/ComponentType.h"

#include <cstddef>
#include <memory>

namespace components
{

// The saved fields of a component type (components/FieldTable.h).
template <class T> struct FieldTable;

class Component
{
public:
    virtual ~Component() = default;

    // Every component type comes from the component pool (components/ComponentPool.h).
    static void* operator new(std::size_t size) { return ComponentPool::allocate(size); }
    static void operator delete(void* component, std::size_t size)
    {
        ComponentPool::deallocate(component, size);
    }

    virtual ComponentType type() const = 0;
    // An independent copy with everything the component owns.
    virtual std::unique_ptr<Component> clone() const = 0;
    // Field-by-field equality; the caller guarantees that other has the same type.
    virtual bool equals(const Component& other) const = 0;

protected:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;
};

} // namespace components
