// Reads and writes AI: {"s": stance (name or number), "da": area, "aa": area,
// "dp": flag}, as its field table says; a component of defaults is written as {}.
#pragma once

#include "components/AIComponent.h"
#include "components/TableComponentFactory.h"

namespace components
{

class AIComponentFactory : public TableComponentFactory<AIComponent>
{
public:
    // Kept for the computer player's checks; reading does not use it.
    void setWorld(const staticmodel::World& world) override;
    void clearWorld() override;

private:
    const staticmodel::World* world_ = nullptr;
};

} // namespace components
