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
    // The panel's top edge in the HUD: it sits below the event log.
    void setPanelY(float y) { panelY_ = y; }
    float getPanelY() const { return panelY_; }

private:
    float panelY_ = 0;
};

} // namespace gameui
