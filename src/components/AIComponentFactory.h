// Reads and writes AI: {"s": stance (name or number), "da": area, "aa": area,
// "dp": flag}; a component of defaults is written as {}.
#pragma once

#include "components/AIComponent.h"
#include "components/ObjectComponentFactory.h"

namespace components
{

enum class AIKey { None, S, Da, Aa, Dp };

class AIComponentFactory : public ObjectComponentFactory<AIComponent, AIKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;
    // Kept for the computer player's checks; reading does not use it.
    void setWorld(const staticmodel::World& world) override;
    void clearWorld() override;

    bool Bool(bool value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    const staticmodel::World* world_ = nullptr;
};

} // namespace components
