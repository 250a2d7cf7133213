// The markers under units that have no hex of their own: units that can still act, or
// targets of the selected unit. Until they are drawn this keeps the marked entities.
#pragma once

#include <cstdint>
#include <set>

namespace gameui
{

class HexMarkers
{
public:
    // Minimal form: targets marks the selected unit's targets rather than units that can act.
    void showEntities(const std::set<uint32_t>& entities, bool targets)
    {
        entities_ = entities;
        targets_ = targets;
    }
    void hideAll() { entities_.clear(); }
    const std::set<uint32_t>& getEntities() const { return entities_; }
    bool showsTargets() const { return targets_; }

private:
    std::set<uint32_t> entities_;
    bool targets_ = false;
};

} // namespace gameui
