// Builds a scenario's world from the text of its "world.json". Made once by the
// composition root and handed to the state builder, which calls it on each load.
#pragma once

#include <memory>
#include <string>

namespace staticmodel
{

class Mod;
class StaticItemSpecManager;
class World;

class WorldBuilder
{
public:
    WorldBuilder(const Mod& mod, StaticItemSpecManager& staticItems);
    WorldBuilder(const WorldBuilder&) = delete;
    WorldBuilder& operator=(const WorldBuilder&) = delete;

    // text: the whole file, zero-terminated; fileName names it in messages. Null,
    // after logging why, when the text does not parse, has no map or is refused.
    std::unique_ptr<World> build(const char* text, const std::string& fileName) const;

private:
    const Mod& mod_;
    StaticItemSpecManager& staticItems_;
};

} // namespace staticmodel
