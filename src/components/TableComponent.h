// The bases of a component type whose copy is a plain copy and whose equality
// is its field table's (T::kFields), as most types are, or none. T names its
// type (T::kType) and declares its table.
#pragma once

#include "components/Component.h"
#include "components/FieldTable.h"

#include <memory>

namespace components
{

template <class T> class TableComponent : public Component
{
public:
    ComponentType type() const override { return T::kType; }
    std::unique_ptr<Component> clone() const override
    {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    bool equals(const Component& other) const override
    {
        return T::kFields.equal(static_cast<const T&>(*this), static_cast<const T&>(other));
    }

protected:
    TableComponent() = default;
    TableComponent(const TableComponent&) = default;
    TableComponent& operator=(const TableComponent&) = default;
};

// A type written in every saved state, whatever its blueprint holds: it never
// equals another, though its table's equality (T::kFields.equal) still
// compares every saved field.
template <class T> class AlwaysWrittenComponent : public TableComponent<T>
{
public:
    bool equals(const Component&) const override { return false; }

protected:
    AlwaysWrittenComponent() = default;
    AlwaysWrittenComponent(const AlwaysWrittenComponent&) = default;
    AlwaysWrittenComponent& operator=(const AlwaysWrittenComponent&) = default;
};

} // namespace components
