// The HUD panel that describes the terrain of a hex; not drawn yet.
#pragma once

#include <cstdint>

namespace art
{
class Frames;
}
namespace core
{
class Config;
}
namespace staticmodel
{
class BlueprintHelp;
class Mod;
} // namespace staticmodel

namespace gameui
{

class TerrainView
{
public:
    TerrainView(bool, core::Config&, bool, const staticmodel::Mod&, staticmodel::BlueprintHelp&, art::Frames&)
    {
    }
    TerrainView(const TerrainView&) = delete;
    TerrainView& operator=(const TerrainView&) = delete;

    void showHex(int32_t) { }
    void reset() { }
};

} // namespace gameui
