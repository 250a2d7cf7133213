/*
 * Decorates hex sides with randomly varied pieces that ignore what lies next to them. The
 * constructor only counts the variations; drawSide builds a name from the side's letter and a
 * random number and looks the frame up again at each draw, so the sprite frame cache must outlive
 * this object.
 */
#include "staticview/EdgeNonJoiningTiles.h"

#include "engine/SpriteFrameCache.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/World.h"
#include "t2d/utils/PresentationRandom.h"
#include "t2d/utils/logger.h"

#include <string>

namespace staticview
{

EdgeNonJoiningTiles::EdgeNonJoiningTiles(const staticmodel::HexSideTerrain& record,
    const staticmodel::Mod& /*mod*/, engine::SpriteFrameCache& spriteFrames)
    : record_(record)
    , spriteFrames_(spriteFrames)
{
    // Counting stops at the first gap and looks at letter a only: with a-0, a-1 and a-3 the count
    // is 2.
    while (findFrame(record_.getName() + "-a-" + std::to_string(count_) + ".png"))
        ++count_;
    if (count_ == 0)
        logger_log(3, "No variations for EdgeNonJoining terrain %s", record_.getName().c_str());
}

engine::SpriteFrame* EdgeNonJoiningTiles::findFrame(const std::string& leaf) const
{
    if (engine::SpriteFrame* frame = spriteFrames_.getSpriteFrameByName("core-ingame-4444-green/" + leaf))
        return frame;
    return spriteFrames_.getSpriteFrameByName("core-ingame-4444/" + leaf);
}

void EdgeNonJoiningTiles::drawSide(int side, int32_t hexIndex, const DrawTarget& target) const
{
    // The zero count must be caught here, before it becomes the divisor of the remainder below.
    if (count_ == 0 || side < 0 || side > 2)
        return;
    const int variation = t2d::utils::presentationRandom().next() % count_;
    const std::string leaf
        = record_.getName() + "-" + static_cast<char>('a' + side) + "-" + std::to_string(variation) + ".png";
    engine::SpriteFrame* frame = findFrame(leaf);
    if (!frame)
        return;
    const engine::Vec3 midpoint = target.world.getGrid().getEdgeMidpoint(side, hexIndex);
    placePiece(target, frame, engine::Vec2(midpoint.x, midpoint.y));
}

} // namespace staticview
