// Where the trees of the woods hexes stand: WorldRepresentationBuilder's tree
// placement, apart from the tiles it builds in WorldRepresentationBuilder.cpp.
#include "staticview/WorldRepresentationBuilder.h"

#include "art/Frames.h"
#include "art/catalogue/Substitutions.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"
#include "t2d/utils/PresentationRandom.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace staticview
{

float WorldRepresentationBuilder::treeSpacing(int n)
{
    // Crowded hexes pack their trees closer.
    static constexpr float kSpacing[10]
        = { 0.325f, 0.325f, 0.325f, 0.325f, 0.325f, 0.28f, 0.25f, 0.22f, 0.21f, 0.19f };
    return n > 9 ? 0.16f : kSpacing[std::max(n, 0)];
}

void WorldRepresentationBuilder::placeTrees(SpriteList& otherSprites, const staticmodel::World& world,
    const art::Substitutions& substitutions, TreeLayoutTable& lightWoods, TreeLayoutTable& mediumWoods,
    TreeLayoutTable& denseWoods) const
{
    using staticmodel::SecondaryHexTerrainType;
    struct Group {
        std::vector<engine::SpriteFrame*> frames;
        std::vector<t2d::utils::InternedString> names;
    };
    engine::SpriteFrameCache& cache = frames_.getSpriteFrameCache();
    const auto fill = [&](Group& group, const std::string& prefix) {
        for (int k = 0;; ++k) {
            const std::string name = substitutions.substitute(prefix + std::to_string(k) + ".png");
            engine::SpriteFrame* frame = cache.getSpriteFrameByName(name);
            if (!frame)
                return;
            group.frames.push_back(frame);
            group.names.push_back(t2d::utils::internString(name));
        }
    };
    Group groups[4];
    for (int letter = 0; letter < 4; ++letter)
        fill(groups[letter], fmt::format("{}tree-{}", k4444, static_cast<char>('a' + letter)));
    if (groups[0].frames.empty())
        fill(groups[0], fmt::format("{}tree", k4444));

    const auto isWoods = [](SecondaryHexTerrainType type) {
        return type == SecondaryHexTerrainType::LightWoods || type == SecondaryHexTerrainType::DenseWoods
            || type == SecondaryHexTerrainType::MediumWoods;
    };
    const int32_t hexCount = world.getHexCount();
    if (groups[0].frames.empty()) {
        for (int32_t k = 0; k < hexCount; ++k)
            if (isWoods(world.getHex(k)->getSecondaryTerrainType())) {
                logger_log(3, "This scenario has trees, but there are no tree frames.");
                break;
            }
        return;
    }

    const staticmodel::HexGrid& grid = world.getGrid();
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const float projection = mod_.getHeightProjection();
    // The trees placed so far, per hex: every try looks at its hex and the six around it.
    std::vector<std::vector<engine::Vec2>> positions(static_cast<size_t>(hexCount));
    t2d::utils::PresentationRandom& random = t2d::utils::presentationRandom();

    for (int32_t k = 0; k < hexCount; ++k) {
        const staticmodel::Hex& hex = *world.getHex(k);
        const SecondaryHexTerrainType type = hex.getSecondaryTerrainType();
        if (!isWoods(type))
            continue;
        const int variant = hex.getSecondaryTerrainVariant();
        TreeLayoutTable& table = type == SecondaryHexTerrainType::LightWoods ? lightWoods
            : type == SecondaryHexTerrainType::MediumWoods                   ? mediumWoods
                                                                             : denseWoods;
        std::unique_ptr<TreeLayout> layout;
        if (table.find(variant) == table.end())
            layout = std::make_unique<TreeLayout>();
        const Group* group = type == SecondaryHexTerrainType::LightWoods ? &groups[1]
            : type == SecondaryHexTerrainType::MediumWoods               ? &groups[3]
            : variant == 1                                               ? &groups[2]
                                                                         : &groups[0];
        if (group->frames.empty())
            group = &groups[0];
        const engine::Vec2 c = hex.getPosition();
        const int n = hex.getSecondaryTerrain().getNumTrees(variant);
        if (n < 1)
            continue;
        const float m = treeSpacing(n);
        const float lo = 1.05f * m;
        const float hi = 1.7f * m;
        const auto sameWoods = [&](int d) {
            const staticmodel::Hex* neighbour = hex.getNeighbour(d);
            return neighbour && neighbour->getSecondaryTerrainType() == type;
        };
        const auto clear = [&](const engine::Vec2& p, int from, int to) {
            return staticmodel::distanceFromLine(grid.getHexCorner(from, k), grid.getHexCorner(to, k), p)
                >= TREE_EDGE_CLEARANCE;
        };

        // The trees placed so far in this hex and the six around it: every try looks at them.
        const std::vector<engine::Vec2>* near[7] = { &positions[static_cast<size_t>(k)] };
        int nearCount = 1;
        for (int d = 0; d < 6; ++d)
            if (const staticmodel::Hex* neighbour = hex.getNeighbour(d))
                near[nearCount++] = &positions[static_cast<size_t>(neighbour->getIndex())];

        for (int tree = 0; tree < n; ++tree) {
            engine::Vec2 p;
            for (int j = 0; j < TREE_TRIES; ++j) {
                const int r1 = random.next();
                const int r2 = random.next();
                p = engine::Vec2(c.x + static_cast<float>(r1 % 120 - 59) * 0.01f,
                    c.y + static_cast<float>(r2 % 120 - 59) * 0.01f);
                // A try fails on the first tree too close, or (in the first 200 tries) at
                // the awkward middle distance; the rest need not be measured.
                const bool avoidMiddle = j < 200;
                bool fails = false;
                for (int h = 0; h < nearCount && !fails; ++h)
                    for (const engine::Vec2& q : *near[h]) {
                        const float distance = p.distance(q);
                        if (distance < m || (avoidMiddle && distance > lo && distance < hi)) {
                            fails = true;
                            break;
                        }
                    }
                if (fails)
                    continue;
                if (grid.getHexIndexAt(p) != k)
                    continue;
                const engine::Vec2 v = p - c;
                const int y = staticmodel::facingFromVector(v);
                const int z = staticmodel::sideFromVector(v);
                bool accepted;
                if (sameWoods(y)) {
                    if (z == y) {
                        const int s = (y + 5) % 6;
                        accepted = sameWoods(s) || clear(p, s, y);
                    } else {
                        accepted = sameWoods((y + 1) % 6) || clear(p, (y + 1) % 6, (y + 2) % 6);
                    }
                } else {
                    accepted = clear(p, y, (y + 1) % 6);
                }
                if (accepted)
                    break;
                // After the last try the last candidate stands.
            }
            positions[static_cast<size_t>(k)].push_back(p);

            const size_t index = static_cast<size_t>(random.next()) % group->frames.size();
            engine::SpriteFrame* frame = group->frames[index];
            engine::RefPtr<engine::Sprite> sprite = frames_.createSpriteFromFrame(frame);
            const float h = staticmodel::getTerrainHeight(world.getHeightHelper(), true, p.x, p.y);
            sprite->setPosition(snapToFrame(scenePosition(spacing, projection, p, h), frame));
            upperLayer_.addChild(sprite.get(), 0);
            sprite->setLocalZOrder(static_cast<int>((p.y - h) * -spacing.y));
            otherSprites.push_back(sprite);
            if (layout) {
                layout->frameNames.push_back(group->names[index]);
                layout->offsets.push_back(p - c);
            }
        }
        if (layout)
            table[variant] = std::move(layout);
    }
}

} // namespace staticview
