// A static item of the scenery (a building, a tree, a wreck), from
// "data/static-item-specs/<name>.json": up to three drawn layers with their
// frames and animation delays, and the secondary terrain it gives its hex.
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>

namespace staticmodel
{

class StaticItemSpec
{
public:
    // root: the item file's document. Throws ModDataError for a key of the wrong type.
    StaticItemSpec(const rapidjson::Value& root, const std::string& name);

    const std::string& getName() const { return name_; }
    bool isTopAnimated() const { return topAnimated_; }
    bool isMidAnimated() const { return midAnimated_; }
    bool isBaseAnimated() const { return baseAnimated_; }
    int32_t getTopAnimationDelay() const { return topAnimationDelay_; }
    int32_t getMidAnimationDelay() const { return midAnimationDelay_; }
    int32_t getBaseAnimationDelay() const { return baseAnimationDelay_; }
    // Sprite frame names; empty for no layer.
    const std::string& getTopTileQualifiedName() const { return topTileQualifiedName_; }
    const std::string& getMidTileQualifiedName() const { return midTileQualifiedName_; }
    const std::string& getBaseTileQualifiedName() const { return baseTileQualifiedName_; }
    SecondaryHexTerrainType getSecondaryHexTerrainType() const { return secondaryHexTerrainType_; }

private:
    bool topAnimated_ = false;
    bool midAnimated_ = false;
    bool baseAnimated_ = false;
    int32_t topAnimationDelay_ = 0;
    int32_t midAnimationDelay_ = 0;
    int32_t baseAnimationDelay_ = 0;
    std::string name_;
    std::string topTileQualifiedName_;
    std::string midTileQualifiedName_;
    std::string baseTileQualifiedName_;
    SecondaryHexTerrainType secondaryHexTerrainType_ = SecondaryHexTerrainType::None;
};

} // namespace staticmodel
