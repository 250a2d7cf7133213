// The drawn map of one loaded scenario, as the builder left it: the owner of every
// terrain, tree and static-item sprite on the map layers, the per-hex tile names the
// terrain panels show, the tree layouts of the woods, the animated static items, and
// for pre-rendered maps the background in place of all that. The session owns exactly
// one while a scenario is loaded; destroying it takes everything it made off the map.
#pragma once

#include "engine/DrawNode.h"
#include "staticview/AnimatedStatic.h"
#include "staticview/MapBackground.h"
#include "staticview/SpritePlacement.h"
#include "staticview/TreeLayout.h"
#include "t2d/utils/InternedString.h"

#include <memory>
#include <vector>

namespace staticview
{

class WorldRepresentation
{
public:
    using Names = std::vector<t2d::utils::InternedString>;

    // Everything a build without a background made.
    struct Contents {
        std::unique_ptr<SpriteList> groundSprites;
        std::unique_ptr<SpriteList> otherSprites;
        std::vector<AnimatedStatic> animatedStatics;
        Names groundTiles;
        Names overlayTiles;
        Names staticItemTiles;
        TreeLayoutTable lightWoodsLayouts;
        TreeLayoutTable mediumWoodsLayouts;
        TreeLayoutTable denseWoodsLayouts;
        std::unique_ptr<MapBackground> background;
        t2d::utils::InternedString defaultGroundTile;
        std::vector<engine::RefPtr<engine::DrawNode>> outlineNodes;
    };

    explicit WorldRepresentation(Contents contents);
    WorldRepresentation(const WorldRepresentation&) = delete;
    WorldRepresentation& operator=(const WorldRepresentation&) = delete;
    ~WorldRepresentation();

    // Null for an index outside the table or when there is none.
    engine::Sprite* getGroundSprite(int hexIndex) const;
    t2d::utils::InternedString getGroundTile(int hexIndex) const;
    t2d::utils::InternedString getOverlayTile(int hexIndex) const;
    t2d::utils::InternedString getStaticItemTile(int hexIndex) const;
    const TreeLayout* getLightWoodsLayout(int variant) const;
    const TreeLayout* getMediumWoodsLayout(int variant) const;
    const TreeLayout* getDenseWoodsLayout(int variant) const;
    // For positions off the map.
    t2d::utils::InternedString getDefaultGroundTile() const { return c_.defaultGroundTile; }
    bool hasMapTiles() const { return c_.background != nullptr; }
    // Replaces the background, freeing the previous one.
    void setMapBackground(std::unique_ptr<MapBackground> background);

    // Advances the animation clock of every animated static by a tenth of the step.
    void updateAnimatedStatics(float stepTime);

    const SpriteList* getGroundSprites() const { return c_.groundSprites.get(); }
    const SpriteList* getOtherSprites() const { return c_.otherSprites.get(); }
    const std::vector<AnimatedStatic>& getAnimatedStatics() const { return c_.animatedStatics; }
    const std::vector<engine::RefPtr<engine::DrawNode>>& getOutlineNodes() const { return c_.outlineNodes; }
    const MapBackground* getMapBackground() const { return c_.background.get(); }

private:
    Contents c_;
};

} // namespace staticview
