// The hex highlights on crossroads and hill-112: the selected unit's options coloured and
// framed by kind in the sample mod and its variants, pooled sprites, the blinking written
// into every program state, height shading on slopes and the flat fallbacks.
#include "gameui/HexHighlightLayer.h"

#include "MapOverlayScene.h"
#include "components/PositionComponent.h"
#include "engine/FileUtils.h"
#include "engine/Program.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "logic/PositionInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/FaceOrder.h"
#include "orders/JoinOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/RallyOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexHighlightColours.h"
#include "staticmodel/Mod.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using gameui::HexHighlightLayer;
using HighlightOffer = std::shared_ptr<orders::PossibleOrder>;

// The cost is kept in the order and the two flags in the offer around it. The test needs them
// apart, because the frame of a move follows the cost in a mod with action points and the flag in
// one without.
HighlightOffer highlightMove(int32_t hex, bool strategic, bool noFire, uint32_t cost)
{
    return std::make_shared<orders::PossibleMove>(
        std::make_shared<orders::MoveOrder>(1, static_cast<uint32_t>(hex), cost), strategic, noFire, 0);
}

// An effect of 0 leaves the hex unmarked, and a target outside the arc gets the warning colour and
// is drawn last.
HighlightOffer highlightRanged(uint32_t target, float effect, bool outsideArc)
{
    return std::make_shared<orders::PossibleRangedAttack>(
        std::make_shared<orders::RangedAttackOrder>(1, 1, target, 0, nullptr), effect, 0.0f, outsideArc);
}

HighlightOffer plainPossible(std::shared_ptr<orders::Order> order)
{
    return std::make_shared<orders::PossibleOrder>(std::move(order));
}

// The layer is built from the base scene's overlay, pulse, shaders and frames. Base classes are
// constructed first and destroyed last, so these exist for as long as the layer does.
struct HighlightLayerScene : testsupport::MapOverlayScene {
    explicit HighlightLayerScene(const std::string& patch = "", const std::string& scenario = "crossroads")
        : MapOverlayScene(patch, scenario)
        , layer(*overlay, sim.mod, shaders, pulse, frames, sim.positionInfo)
    {
        layer.setWorld(sim.getWorld());
    }
    engine::SpriteFrame* frame(const char* name)
    {
        return headless.spriteFrames().getSpriteFrameByName(name);
    }
    engine::Color3B colour(staticmodel::HexHighlightColour c) const
    {
        return sim.mod.getHexHighlightColours().getColour(static_cast<int32_t>(c));
    }
    // A unit of the scenario that stands on a hex past the first fifty, and that hex.
    std::pair<uint32_t, int32_t> unitOnHex()
    {
        for (const auto& [id, c] : sim.entityManager.getComponents(components::ComponentType::Position)) {
            (void)c;
            const int32_t hex = sim.positionInfo.getHexIndex(id);
            // Hexes below 50 are left to the table's fixed entries, 3 to 16, and to the extra hex
            // 20, so the unit's hex cannot collide with them. The next index must exist too,
            // because the test places a charge there.
            if (hex >= 50 && hex + 1 < sim.getWorld()->getHexCount() && sim.entityManager.getBlueprint(id))
                return { id, hex };
        }
        // The index -1 fails the caller's check for at least 50, so a scenario without a suitable
        // unit stops the test instead of running it on a wrong hex.
        return { 0, -1 };
    }

    HexHighlightLayer layer;
};

// What one possible-order table shows: (hex, colour, frame) in drawing order.
struct Shown {
    int32_t hex;
    engine::Color3B colour;
    const char* frame;
};

void expectShown(HighlightLayerScene& s, const std::vector<Shown>& expected, const char* variant)
{
    const auto& shown = s.layer.getHighlights();
    // The sizes must agree before the loop indexes both lists. A failed assertion leaves this
    // helper only, and the calling test goes on.
    ASSERT_EQ(shown.size(), expected.size()) << variant;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i].hex, expected[i].hex) << variant << " #" << i;
        EXPECT_EQ(shown[i].colour, expected[i].colour) << variant << " hex " << expected[i].hex;
        // Frames are compared as pointers: both sides should be the one object that the cache
        // holds for the name.
        EXPECT_EQ(shown[i].frame, s.frame(expected[i].frame)) << variant << " hex " << expected[i].hex;
        // The record and the sprite are checked separately, since a right colour in the list does
        // not prove that the sprite was given it.
        EXPECT_EQ(shown[i].sprite->getColor(), expected[i].colour) << variant << " hex " << expected[i].hex;
        EXPECT_TRUE(shown[i].sprite->isVisible()) << variant;
    }
}

} // namespace

TEST(HexHighlightLayer, PossibleOrdersTakeTheirColourAndFrameByKindAndOnlyAHexsFirstEntryDecides)
{
    using C = staticmodel::HexHighlightColour;
    const char* plain = HexHighlightLayer::kPlainFrame;
    const char* noShoot = HexHighlightLayer::kNoShootFrame;
    const char* charge = HexHighlightLayer::kChargeFrame;
    // One row per mod patch. It holds just the three results that differ between the mods;
    // everything else in the expected list is common to them.
    struct Variant {
        const char* patch;
        // The frame of a move that ends the unit's fire, of a charge beside its target, and
        // the colour of such a move.
        const char* noFireFrame;
        const char* chargeFrame;
        C noFireColour;
    };
    // The sample counts action points, so a move's frame comes from its cost, and the art
    // has no cost frames: every move shows the plain frame. Without action points the flag
    // decides; the Modern era marks such a move strategic and draws charges with their own frame.
    for (const Variant& v : { Variant { "", plain, plain, C::HexHighlightMove },
             Variant { "fog/mod-without-action-points.json", noShoot, plain, C::HexHighlightMove },
             Variant { "mods/era-modern.json", plain, charge, C::HexHighlightMoveStrategic } }) {
        HighlightLayerScene s(v.patch);
        const auto [unit, unitHex] = s.unitOnHex();
        ASSERT_GE(unitHex, 50);
        // The hex after the unit's own, used as the place from which the charge reaches its
        // target.
        const int32_t free = unitHex + 1;
        HexHighlightLayer::OrderTable table;
        // Hex 3 gets a move first and then a melee. If the melee counted as well, hex 3 would
        // stand at the head of the attack marks, before hex 7.
        table.emplace(3, highlightMove(3, false, false, 0));
        // Only the first entry of a hex decides.
        table.emplace(3, plainPossible(std::make_shared<orders::MeleeOrder>(1, unit)));
        // This move ends the unit's fire and costs 1. It is the entry whose look changes with the
        // mod: plain in the sample, the no-shoot frame without action points, and the strategic
        // colour in the modern era.
        table.emplace(4, highlightMove(4, false, true, 1));
        table.emplace(5, highlightMove(5, true, false, 2));
        // Two charges at the same unit. This one ends beside the target and takes the mod's charge
        // colour; the next has the target's own hex as its end and is marked as an attack.
        table.emplace(free,
            std::make_shared<orders::PossibleCharge>(
                std::make_shared<orders::ChargeOrder>(1, free, unitHex, unit), 1.0f, 1.0f, false));
        table.emplace(unitHex,
            std::make_shared<orders::PossibleCharge>(
                std::make_shared<orders::ChargeOrder>(1, unitHex, unitHex, unit), 1.0f, 1.0f, false));
        table.emplace(7, highlightRanged(unit, 0.5f, false));
        table.emplace(8, highlightRanged(unit, 0.0f, false));
        table.emplace(9, highlightRanged(unit, 0.5f, true));
        table.emplace(10, plainPossible(std::make_shared<orders::MeleeOrder>(1, unit)));
        table.emplace(11, plainPossible(std::make_shared<orders::AttackHexOrder>(1, 11, nullptr, false)));
        table.emplace(12, plainPossible(std::make_shared<orders::LoadOrder>(1, 2)));
        table.emplace(13, plainPossible(std::make_shared<orders::JoinOrder>(1, 2)));
        table.emplace(14, plainPossible(std::make_shared<orders::RallyOrder>(2, 1)));
        table.emplace(15, plainPossible(std::make_shared<orders::DeploymentOrder>(1, 15, 0)));
        // A facing order produces no mark, so hex 16 is missing from the expected list.
        table.emplace(16, plainPossible(std::make_shared<orders::FaceOrder>(1, 0.0f)));
        // Outside the world: skipped.
        table.emplace(s.world().getHexCount() + 5, highlightMove(0, false, false, 0));
        // The extra attack hexes are marked in addition to the table. Hex 3 therefore appears
        // twice in the result, once as a move and once as an attack.
        s.layer.highlightPossibleOrders(table, { 3, 20 });

        // Immediate marks in the table's order (ascending hexes), then the attacks, the hex
        // attacks, the extra attack hexes and the attacks out of arc.
        std::vector<Shown> expected = { { 3, s.colour(C::HexHighlightMove), plain },
            { 4, s.colour(v.noFireColour), v.noFireFrame },
            { 5, s.colour(C::HexHighlightMoveStrategic), plain },
            { 12, s.colour(C::HexHighlightMove), noShoot }, { 13, s.colour(C::HexHighlightMove), noShoot },
            { 14, s.colour(C::HexHighlightMove), noShoot }, { 15, s.colour(C::HexHighlightMove), noShoot } };
        // The unit's hex is at least 50, so this one is at least 51 and comes after hex 15 in the
        // ascending order of the immediate marks.
        expected.push_back({ free, s.sim.mod.getHexHighlightColourCharge(), v.chargeFrame });
        // Ranged attacks, melee and the charge onto the target's hex form one group in hex order,
        // whatever kind of order each came from. Hex 9 is not among them because its target is out
        // of arc.
        std::vector<int32_t> attacks = { 7, 10, unitHex };
        std::sort(attacks.begin(), attacks.end());
        for (int32_t hex : attacks)
            expected.push_back({ hex, s.colour(C::HexHighlightAttack), plain });
        expected.push_back({ 11, s.colour(C::HexHighlightAttackHex), plain });
        expected.push_back({ 3, s.colour(C::HexHighlightAttack), plain });
        expected.push_back({ 20, s.colour(C::HexHighlightAttack), plain });
        expected.push_back({ 9, s.colour(C::HexHighlightAttackWarnOutOfArc), plain });
        expectShown(s, expected, v.patch);
        EXPECT_EQ(s.layer.getHighlightedHexes().count(8), 0u) << "an attack of no effect marks nothing";
    }
}

TEST(HexHighlightLayer, PoolsKeepTheSpritesAndOnlyAWorldGetsHighlights)
{
    HighlightLayerScene s;
    HexHighlightLayer::OrderTable table;
    for (int32_t hex = 0; hex < 30; ++hex)
        table.emplace(hex, highlightMove(hex, false, false, 0));
    s.layer.highlightPossibleOrders(table, {});
    const size_t made = s.layer.getSpriteCount();
    const size_t children = s.overlay->getChildrenCount();
    EXPECT_EQ(made, 30u);
    // The second call puts the 30 sprites back and takes them out again. Both the layer's count
    // and the node's children stay the same, so no sprite is made or attached anew.
    s.layer.highlightPossibleOrders(table, {});
    EXPECT_EQ(s.layer.getSpriteCount(), made) << "a second table of the same size makes no sprite";
    EXPECT_EQ(s.overlay->getChildrenCount(), children);

    // A plain set replaces everything and keeps the colour it is given.
    s.layer.highlightHexes({ 2, 1 }, HexHighlightLayer::kPlanStyle);
    EXPECT_EQ(s.layer.getHighlightedHexes(), (std::set<int32_t> { 1, 2 }));
    EXPECT_EQ(s.layer.getHighlights()[0].hex, 1);
    EXPECT_EQ(s.layer.getHighlights()[0].colour, s.colour(staticmodel::HexHighlightColour::HexHighlightMove));
    EXPECT_EQ(s.layer.getPooledCount(), 28u);
    size_t visible = 0;
    // Pooled sprites stay children of the overlay, so the number of children says nothing about
    // what is drawn; visibility does.
    for (const auto& child : s.overlay->getChildren())
        visible += child->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 2u) << "hidden sprites wait in the pool";

    // The three sets are drawn in the order they are passed, so the highlights at places 1 and 2
    // belong to hexes 6 and 7.
    s.layer.highlightSectors({ 5 }, { 6 }, { 7 });
    ASSERT_EQ(s.layer.getHighlights().size(), 3u);
    EXPECT_EQ(s.layer.getHighlights()[1].colour,
        s.colour(staticmodel::HexHighlightColour::HexHighlightSectorFlank));
    EXPECT_EQ(
        s.layer.getHighlights()[2].colour, s.colour(staticmodel::HexHighlightColour::HexHighlightSectorRear));

    s.layer.highlightHexes({});
    EXPECT_TRUE(s.layer.getHighlights().empty()) << "an empty set only clears";
    // Valid indices run from 0 to the hex count minus 1, so these two are the nearest values
    // outside at either end.
    s.layer.highlightHexes({ -1, s.world().getHexCount() });
    EXPECT_TRUE(s.layer.getHighlights().empty()) << "hexes outside the world are skipped";

    // Something has to be shown before unloading, or the empty list afterwards would prove
    // nothing.
    s.layer.highlightHexes({ 1 });
    s.layer.unload();
    EXPECT_TRUE(s.layer.getHighlights().empty());
    // Both ways of asking for highlights are tried after the unload, with hexes that were valid in
    // the world before it.
    s.layer.highlightHexes({ 1 });
    s.layer.highlightPossibleOrders(table, {});
    EXPECT_TRUE(s.layer.getHighlights().empty()) << "nothing without a world";
}

TEST(HexHighlightLayer, HexesWithALowerNeighbourAreDrawnALevelLowerWithTheirHeightFrame)
{
    HighlightLayerScene s("", "hill-112");
    ASSERT_TRUE(s.layer.hasHeightTexture());
    const staticmodel::Mod& mod = s.sim.mod;
    const float hill = mod.getHillHeight();
    const float factor = mod.getHeightProjection();
    const engine::Vec2 spacing = mod.getHexSpacing();
    // With a hill height of 0 every highlight would be flat and the slope checks below would not
    // run.
    ASSERT_GT(hill, 0.0f);
    std::set<int32_t> all;
    for (int32_t hex = 0; hex < s.world().getHexCount(); ++hex)
        all.insert(hex);
    s.layer.highlightHexes(all, 0);
    ASSERT_EQ(s.layer.getHighlights().size(), all.size());
    int shaded = 0;
    for (const auto& h : s.layer.getHighlights()) {
        const staticmodel::Hex& hex = *s.world().getHex(h.hex);
        const bool lower = hex.hasLowerNeighbour();
        EXPECT_EQ(h.heightShaded, lower) << h.hex;
        // The lift of a hex is its level times the hill height, less one level if it has a lower
        // neighbour. A hex on level 1 beside level 0 gets 1 - 1 = 0 hill heights and is drawn at
        // the foot of the slope, from where the height frame bends it upwards.
        const float lift = hill * static_cast<float>(hex.getElevation()) - (lower ? hill : 0.0f);
        // The projected lift is added in hex units, before the spacing is applied, and the result
        // is rounded once. Adding an already rounded lift could be off by one.
        EXPECT_EQ(h.sprite->getPosition(),
            engine::Vec2(std::nearbyint(spacing.x * hex.getPosition().x),
                std::nearbyint(spacing.y * (hex.getPosition().y + lift * factor))))
            << h.hex;
        if (!lower) {
            EXPECT_EQ(h.sprite->getProgramState(), s.layer.getSharedProgramState())
                << "flat sprites share a state";
            continue;
        }
        ++shaded;
        // The uniforms that bend the mask over this hex's slope.
        const engine::ProgramState& state = *h.sprite->getProgramState();
        // Height frame, offsets and slope scale differ between hexes, so a sprite on a slope
        // cannot use the shared state without changing the flat ones.
        EXPECT_NE(&state, s.layer.getSharedProgramState());
        // The height frame is chosen by the mask of the neighbours that are not lower, so hexes
        // with the same surroundings use the same frame.
        engine::SpriteFrame* heightFrame
            = s.frame(gameui::HeightShading::heightFrameName(hex.getNotLowerMask()).c_str());
        ASSERT_NE(heightFrame, nullptr);
        engine::SpriteFrame* mask = s.frame(HexHighlightLayer::kPlainFrame);
        const float aw = static_cast<float>(mask->getTexture()->getPixelsWide());
        const float ah = static_cast<float>(mask->getTexture()->getPixelsHigh());
        const float hw = static_cast<float>(heightFrame->getTexture()->getPixelsWide());
        const float hh = static_cast<float>(heightFrame->getTexture()->getPixelsHigh());
        const engine::Rect f = mask->getRectInPixels();
        const engine::Rect r = heightFrame->getRectInPixels();
        struct Uniform {
            const char* name;
            std::vector<float> value;
        };
        // The values relate the mask's texture to the height texture. The offset centres the mask
        // in the height frame: a mask 80 wide in a frame 100 wide starts (100 - 80) / 2 = 10
        // pixels in. The slope scale is one level's rise as a fraction of the mask texture's
        // height, and the minimum lies one pixel inside the height frame's edge.
        for (const Uniform& u : { Uniform { "u_heightTextureScale", { aw / hw, ah / hh } },
                 Uniform { "u_heightOffset",
                     { (r.origin.x + (r.size.width - f.size.width) / 2) / hw - f.origin.x / aw,
                         (r.origin.y + (r.size.height - f.size.height) / 2) / hh - f.origin.y / ah } },
                 Uniform { "u_heightScale", { hill * spacing.y * factor / ah } },
                 Uniform { "u_minimumY", { (r.origin.y + 1) / hh } } }) {
            const std::vector<float> value = testsupport::MapOverlayScene::uniform(state, u.name);
            // The lengths must match before the values are compared one by one, because some
            // uniforms have two components and others one.
            ASSERT_EQ(value.size(), u.value.size()) << u.name;
            for (size_t i = 0; i < value.size(); ++i)
                EXPECT_FLOAT_EQ(value[i], u.value[i]) << u.name << " of hex " << h.hex;
        }
        const auto& textures = state.getTextures();
        ASSERT_EQ(textures.count(1), 1u);
        EXPECT_EQ(textures.at(1).texture.get(), heightFrame->getTexture()) << "the height texture on slot 1";
    }
    EXPECT_EQ(shaded, 3) << "the three hexes of the hill";
    EXPECT_EQ(gameui::HeightShading::heightFrameName(0), "core-ingame-alpha-height/height00.png")
        << "a peak, all six neighbours lower";

    // Every highlight blinks with the pulse.
    s.pulse.value = 0.55f;
    s.layer.update();
    EXPECT_EQ(s.layer.getOpacityTargetCount(), 3u);
    EXPECT_EQ(testsupport::MapOverlayScene::uniform(*s.layer.getSharedProgramState(), "u_opacity"),
        std::vector<float> { 0.55f });
    // The shared state covers the flat sprites, but those on slopes have states of their own. One
    // that was left out would stand still while its neighbours blink.
    for (const auto& h : s.layer.getHighlights())
        EXPECT_EQ(testsupport::MapOverlayScene::uniform(*h.sprite->getProgramState(), "u_opacity"),
            std::vector<float> { 0.55f })
            << h.hex;
}

TEST(HexHighlightLayer, WithoutHillsOrWithoutTheHeightTextureEveryHighlightIsFlatOnItsOwnLevel)
{
    // The hill height 0 of a mod.
    {
        // The same scenario has slopes in the sample mod. Here the patch sets the hill height to
        // 0, and no highlight is shaded although the map still has its levels.
        HighlightLayerScene s("overlays/flat-hills.json", "hill-112");
        s.layer.highlightHexes({ 66, 77, 78 });
        ASSERT_EQ(s.layer.getHighlights().size(), 3u);
        for (const auto& h : s.layer.getHighlights())
            EXPECT_FALSE(h.heightShaded) << h.hex;
    }
    // The height texture missing from the art: logged once, and the game goes on.
    testsupport::TempDir art;
    // The height sheet comes without its picture, so its frames are known but have no texture to
    // load. The plain highlight art is complete and still draws.
    for (const char* file :
        { "core-ingame-alpha.plist", "core-ingame-alpha.png", "core-ingame-alpha-height.plist" })
        std::filesystem::copy_file(testsupport::binaryDir() / "art" / "sd" / file, art.path() / file);
    testsupport::MapOverlayScene s("", "hill-112");
    engine::FileUtils files { art.str() + "/" };
    // Limiting the search to the temporary folder keeps the picture from being found in the usual
    // art folder.
    files.setSearchPaths({ art.str() + "/" });
    engine::TextureCache textures { files };
    engine::SpriteFrameCache sheets { files, textures };
    EXPECT_TRUE(sheets.addSpriteFramesWithFile("core-ingame-alpha.plist"));
    art::Frames frames { sheets, 1.0f, 1.0f };
    testsupport::LogCapture log;
    HexHighlightLayer layer(*s.overlay, s.sim.mod, s.shaders, s.pulse, frames, s.sim.positionInfo);
    EXPECT_FALSE(layer.hasHeightTexture());
    EXPECT_TRUE(log.contains("core-ingame-alpha-height.png"));
    layer.setWorld(s.sim.getWorld());
    // Counted after the constructor has reported the missing picture, so the comparison at the end
    // shows that highlighting hexes adds no further message.
    const size_t lines = log.lines().size();
    layer.highlightHexes({ 66, 77, 78 });
    ASSERT_EQ(layer.getHighlights().size(), 3u);
    for (const auto& h : layer.getHighlights()) {
        EXPECT_FALSE(h.heightShaded);
        const staticmodel::Hex& hex = *s.world().getHex(h.hex);
        // Without shading the hex is not lowered by a level, because nothing would bend the mark
        // back up the slope. It lies flat at the hex's full height.
        EXPECT_EQ(h.sprite->getPosition(), layer.getShading().place(hex, false)) << "on its own level";
    }
    EXPECT_EQ(log.lines().size(), lines) << "logged once";
}
