// The base of every component type: an entity's data of one kind. The entity
// store, blueprints and drafts own components; clone turns a blueprint's
// component into an entity's, equals lets the writer leave out what a
// blueprint already says.
#pragma once

#include "components/ComponentType.h"

#include <memory>

namespace components
{

// The saved fields of a component type (components/FieldTable.h).
template <class T> struct FieldTable;

class Component
{
public:
    virtual ~Component() = default;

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
