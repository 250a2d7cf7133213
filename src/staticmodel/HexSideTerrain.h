// One hex-side terrain of the mod (roads, walls, streams ...): how it is drawn,
// what cover it gives and how it acts on movement. The constructor corrects a
// draw mode or interpenetration type that does not suit the terrain's fixed effect.
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <string>

namespace staticmodel
{

class InterpenetrationType;

class HexSideTerrain
{
public:
    struct Values {
        std::string displayName;
        const InterpenetrationType* interpenetrationType = nullptr;
        HexSideTerrainDrawMode drawMode = HexSideTerrainDrawMode::Overlay64;
        // The mod had an entry for it; only then are corrections logged.
        bool defined = false;
        bool lowLayer = false;
        TerrainEndsMovement hexTerrainEffect = TerrainEndsMovement::None;
        TerrainCover softCover = TerrainCover::None;
        TerrainCover hardCover = TerrainCover::None;
        TerrainCover hexTerrainSoftCover = TerrainCover::None;
        TerrainCover hexTerrainHardCover = TerrainCover::None;
    };

    HexSideTerrain(HexSideTerrainType type, Values values);

    // The effect every side terrain of that type has.
    static HexSideTerrainEffectType effectOf(HexSideTerrainType type);

    // The type's name in lower case.
    const std::string& getName() const { return name_; }
    const std::string& getDisplayName() const { return values_.displayName; }
    const InterpenetrationType* getInterpenetrationType() const { return values_.interpenetrationType; }
    HexSideTerrainType getType() const { return type_; }
    HexSideTerrainEffectType getEffectType() const { return effectType_; }
    HexSideTerrainDrawMode getDrawMode() const { return values_.drawMode; }
    bool isDefined() const { return values_.defined; }
    bool isLowLayer() const { return values_.lowLayer; }
    TerrainEndsMovement getHexTerrainEffect() const { return values_.hexTerrainEffect; }
    TerrainCover getSoftCover() const { return values_.softCover; }
    TerrainCover getHardCover() const { return values_.hardCover; }
    TerrainCover getHexTerrainSoftCover() const { return values_.hexTerrainSoftCover; }
    TerrainCover getHexTerrainHardCover() const { return values_.hexTerrainHardCover; }

private:
    void checkDrawMode();

    std::string name_;
    HexSideTerrainType type_;
    HexSideTerrainEffectType effectType_;
    Values values_;
};

} // namespace staticmodel
