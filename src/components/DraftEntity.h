// The components of one entity object while it is read: one owned slot per
// component type. The entity factory fills it; whoever set it (state builder,
// blueprint manager, replay reader, entity-group reader) empties it afterwards.
#pragma once

#include "components/Component.h"

#include <array>
#include <memory>

namespace components
{

struct DraftEntity {
    std::array<std::unique_ptr<Component>, kComponentTypeCount> slots;

    std::unique_ptr<Component>& operator[](ComponentType type) { return slots[typeIndex(type)]; }
    const std::unique_ptr<Component>& operator[](ComponentType type) const { return slots[typeIndex(type)]; }
    void clear()
    {
        for (auto& slot : slots)
            slot.reset();
    }
    bool empty() const
    {
        for (const auto& slot : slots)
            if (slot)
                return false;
        return true;
    }
};

} // namespace components
