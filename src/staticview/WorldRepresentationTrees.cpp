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

namespace
{

// The least squared length whose square root reaches x: sqrt(d2) < x exactly when
// d2 < squareReaching(x), so a distance check needs no root (the root is correctly
// rounded and never falls as its argument grows).
float squareReaching(float x)
{
    float t = x * x;
    while (t > 0.0f && std::sqrt(std::nextafter(t, 0.0f)) >= x)
        t = std::nextafter(t, 0.0f);
    while (std::sqrt(t) < x)
        t = std::nextafter(t, HUGE_VALF);
    return t;
}

// The greatest squared length whose square root stays at or below x: sqrt(d2) > x
// exactly when d2 > squareWithin(x).
float squareWithin(float x)
{
    float t = x * x;
    while (std::sqrt(t) > x)
        t = std::nextafter(t, 0.0f);
    while (std::sqrt(std::nextafter(t, HUGE_VALF)) <= x)
        t = std::nextafter(t, HUGE_VALF);
    return t;
}

// Trees measured together, and the place of the padding that fills a block.
constexpr size_t kBlock = 8;
constexpr float kFarOff = 1.0e6f;

// A try's offset from the hex centre lies in [-0.59, 0.60] on both axes.
constexpr float kTryLow = -0.59f;
constexpr float kTryHigh = 0.60f;
// Whether a point at offset v from a hex centre lies in that hex: 1 surely, 0 surely
// not, -1 when it lies within a hair of an edge and the grid must say. The hex is the
// regular one whose sides lie HEX_HALF_WIDTH from the centre, two of them upright.
int surelyInHex(const engine::Vec2& v)
{
    // v (a spot less its hex centre) and these few steps err by less than 1e-5,
    // far inside the margins.
    constexpr float kInner = staticmodel::HEX_HALF_WIDTH - 0.001f;
    constexpr float kOuter = staticmodel::HEX_HALF_WIDTH + 0.001f;
    constexpr float kSin60 = 0.8660254f;
    const float upright = std::fabs(v.x);
    const float rising = std::fabs(0.5f * v.x + kSin60 * v.y);
    const float falling = std::fabs(-0.5f * v.x + kSin60 * v.y);
    const float furthest = std::max(upright, std::max(rising, falling));
    return furthest < kInner ? 1 : furthest > kOuter ? 0 : -1;
}

} // namespace

void WorldRepresentationBuilder::treeFacingAndSide(const engine::Vec2& v, int& facing, int& side)
{
    // Both come from a = atan2(-v.y, v.x): the facing is round(3a/pi + 1) and the side
    // round(3a/pi + 1.5), each taken modulo 6, so both are fixed within each 30-degree
    // sector of a. The angle's own rounding errs by less than 1e-6 radians, so a vector
    // further than 1e-4 radians from every sector edge gets the same answers.
    constexpr float kMargin2 = 1e-8f;
    // The sector edges of the upper half plane, 30 to 150 degrees; these few float steps
    // err by less than 1e-6 of v's length, far inside the margin.
    constexpr float kCos30 = 0.8660254f;
    const float x = v.x;
    const bool upper = v.y < 0.0f;
    const float up = std::fabs(v.y);
    // Above zero where (x, up) lies counterclockwise of the edge.
    const float edges[5] = { kCos30 * up - 0.5f * x, 0.5f * up - kCos30 * x, -x, -0.5f * up - kCos30 * x,
        -kCos30 * up - 0.5f * x };
    float nearest = up;
    int past = 0;
    for (const float edge : edges) {
        nearest = std::min(nearest, std::fabs(edge));
        past += edge > 0.0f;
    }
    const bool sure = nearest * nearest > kMargin2 * (x * x + up * up);
    if (!sure) {
        facing = staticmodel::facingFromVector(v);
        side = staticmodel::sideFromVector(v);
        return;
    }
    // a lies in (30 s, 30 (s + 1)) degrees, s in -6 .. 5.
    const int s = upper ? past : -past - 1;
    const int half = s >= 0 ? s / 2 : (s - 1) / 2;
    const auto wrap = [](int direction) { return (direction % 6 + 6) % 6; };
    facing = wrap(s % 2 == 0 ? half + 1 : half + 2);
    side = wrap(half + 2);
}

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
    // Of those, the ones a try of the current tree could come near enough to refuse it,
    // by axis and padded to whole blocks with trees too far off to matter.
    std::vector<float> reachX, reachY;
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
        // The same comparisons of the distance, made on its square.
        const float tooClose = squareReaching(m);
        const float middleFrom = squareWithin(lo);
        const float middleTo = squareReaching(hi);
        const auto sameWoods = [&](int d) {
            const staticmodel::Hex* neighbour = hex.getNeighbour(d);
            return neighbour && neighbour->getSecondaryTerrainType() == type;
        };
        engine::Vec2 corners[6];
        for (int d = 0; d < 6; ++d)
            corners[d] = grid.getHexCorner(d, k);
        const auto clear = [&](const engine::Vec2& p, int from, int to) {
            return staticmodel::distanceFromLine(corners[from], corners[to], p) >= TREE_EDGE_CLEARANCE;
        };

        // The trees placed so far in this hex and the six around it: every try looks at them.
        const std::vector<engine::Vec2>* near[7] = { &positions[static_cast<size_t>(k)] };
        int nearCount = 1;
        for (int d = 0; d < 6; ++d)
            if (const staticmodel::Hex* neighbour = hex.getNeighbour(d))
                near[nearCount++] = &positions[static_cast<size_t>(neighbour->getIndex())];
        // A tree further than hi (and a margin) from the square of tries refuses none.
        const float reachLimit = hi + 0.01f;

        for (int tree = 0; tree < n; ++tree) {
            reachX.clear();
            reachY.clear();
            for (int h = 0; h < nearCount; ++h)
                for (const engine::Vec2& q : *near[h]) {
                    const float gapX = std::max({ 0.0f, c.x + kTryLow - q.x, q.x - (c.x + kTryHigh) });
                    const float gapY = std::max({ 0.0f, c.y + kTryLow - q.y, q.y - (c.y + kTryHigh) });
                    if (gapX < reachLimit && gapY < reachLimit) {
                        reachX.push_back(q.x);
                        reachY.push_back(q.y);
                    }
                }
            while (reachX.size() % kBlock != 0) {
                reachX.push_back(kFarOff);
                reachY.push_back(kFarOff);
            }
            engine::Vec2 p;
            for (int j = 0; j < TREE_TRIES; ++j) {
                const int r1 = random.next();
                const int r2 = random.next();
                p = engine::Vec2(c.x + static_cast<float>(r1 % 120 - 59) * 0.01f,
                    c.y + static_cast<float>(r2 % 120 - 59) * 0.01f);
                // Every test below depends on the spot alone, so the cheapest go first.
                const engine::Vec2 v = p - c;
                const int inHex = surelyInHex(v);
                if (inHex == 0 || (inHex < 0 && grid.getHexIndexAt(p) != k))
                    continue;
                // A try fails on a tree too close, or (in the first 200 tries) at the
                // awkward middle distance. A block of trees at a time, without branches,
                // so the compiler measures them side by side.
                const float middleAbove = j < 200 ? middleFrom : HUGE_VALF;
                bool fails = false;
                for (size_t from = 0; from < reachX.size() && !fails; from += kBlock) {
                    const float* xs = reachX.data() + from;
                    const float* ys = reachY.data() + from;
                    int refused = 0;
                    for (size_t i = 0; i < kBlock; ++i) {
                        const float dx = p.x - xs[i];
                        const float dy = p.y - ys[i];
                        const float distance2 = dx * dx + dy * dy;
                        refused |= static_cast<int>(distance2 < tooClose)
                            | (static_cast<int>(distance2 > middleAbove)
                                & static_cast<int>(distance2 < middleTo));
                    }
                    fails = refused != 0;
                }
                if (fails)
                    continue;
                int y, z;
                treeFacingAndSide(v, y, z);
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
