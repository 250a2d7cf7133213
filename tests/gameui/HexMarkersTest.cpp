// The markers under entities on crossroads: placed at the exact positions in set order,
// coloured by the targets flag, sharing the highlights' program state, and none at all
// when the art lacks the highlight picture.
#include "gameui/HexMarkers.h"

#include "MapOverlayScene.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "engine/TextureCache.h"
#include "gameui/HexHighlightLayer.h"
#include "staticmodel/HexHighlightColours.h"
#include "staticmodel/Mod.h"
#include "support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>

// Checks a pool of marker sprites against a loaded scene. The first test gives one HexMarkers
// entity sets of changing size and walks the same set beside the sprite list, comparing each
// sprite in use with its entity's position component. The second test repeats the calls with an
// empty picture cache. The markers are built from the scene and, in the first test, from the
// layer's program state, so both must exist before them.
TEST(HexMarkers, MarkEntitiesWithAPositionInSetOrderAndHideTheRest)
{
    testsupport::MapOverlayScene s;
    gameui::HexHighlightLayer layer(*s.overlay, s.sim.mod, s.shaders, s.pulse, s.frames, s.sim.positionInfo);
    gameui::HexMarkers markers(
        *s.markers, s.sim.mod, s.frames, s.sim.entityManager, layer.getSharedProgramState());
    std::vector<uint32_t> units;
    // Entities without a blueprint are passed over. Three are enough, since the first case shows
    // them together and so fixes the size of the pool.
    for (const auto& [id, c] : s.sim.entityManager.getComponents(components::ComponentType::Position)) {
        (void)c;
        if (s.sim.entityManager.getBlueprint(id) && units.size() < 3)
            units.push_back(id);
    }
    ASSERT_EQ(units.size(), 3u);
    // Side 0's entity has no position: skipped without using a marker.
    ASSERT_EQ(s.sim.entityManager.peek<components::PositionComponent>(0), nullptr);
    const engine::Vec2 spacing = s.sim.mod.getHexSpacing();
    const auto colour = [&](staticmodel::HexHighlightColour c) {
        return s.sim.mod.getHexHighlightColours().getColour(static_cast<int32_t>(c));
    };
    struct Case {
        std::set<uint32_t> entities;
        bool targets;
        size_t shown;
    };
    // The largest set comes first, so the later cases meet spare sprites. In the second, std::set
    // puts 0 ahead of units[2]; 0 is skipped, so units[2] takes marker 0 while markers 1 and 2
    // must be hidden.
    for (const Case& c : { Case { { 0, units[0], units[1], units[2] }, false, 3 },
             Case { { units[2], 0 }, true, 1 }, Case { {}, false, 0 } }) {
        markers.showEntities(c.entities, c.targets);
        EXPECT_EQ(markers.getShownCount(), c.shown);
        ASSERT_EQ(markers.getMarkers().size(), 3u) << "made once, then reused";
        size_t i = 0;
        for (uint32_t id : c.entities) {
            const auto* position = s.sim.entityManager.peek<components::PositionComponent>(id);
            if (!position)
                continue;
            // The index advances for positioned entities only, so it ends at the first spare
            // sprite, where the loop below starts.
            const engine::Sprite& marker = *markers.getMarkers()[i++];
            const float y = std::nearbyint(spacing.y * position->y);
            EXPECT_TRUE(marker.isVisible());
            EXPECT_EQ(marker.getPosition(), engine::Vec2(std::nearbyint(spacing.x * position->x), y)) << id;
            // For a positive y the marker sorts just under things ordered by the same height: a y
            // of 120 gives 119.9, cut to 119.
            EXPECT_EQ(marker.getLocalZOrder(), static_cast<int>(y - 0.1f)) << id;
            EXPECT_EQ(marker.getColor(),
                colour(c.targets ? staticmodel::HexHighlightColour::HexHighlightAttack
                                 : staticmodel::HexHighlightColour::HexHighlightSelectable));
            EXPECT_EQ(marker.getProgramState(), layer.getSharedProgramState());
        }
        for (; i < markers.getMarkers().size(); ++i)
            EXPECT_FALSE(markers.getMarkers()[i]->isVisible()) << "left over " << i;
    }
    // The last case left the pool hidden, so one marker is shown first to give hideAll something
    // to hide.
    markers.showEntities({ units[0] }, false);
    markers.hideAll();
    EXPECT_FALSE(markers.getMarkers()[0]->isVisible());
}

TEST(HexMarkers, WithoutTheHighlightPictureNoMarkerIsEverMade)
{
    testsupport::MapOverlayScene s;
    engine::TextureCache textures { s.headless.files() };
    // Separate from the scene's own cache, and the test loads nothing into it, so the highlight
    // picture cannot be found.
    engine::SpriteFrameCache empty { s.headless.files(), textures };
    art::Frames frames { empty, 1.0f, 1.0f };
    gameui::HexMarkers markers(*s.markers, s.sim.mod, frames, s.sim.entityManager, nullptr);
    // Capturing starts after the markers are built, so the single line expected below has to come
    // from the two showEntities calls.
    testsupport::LogCapture log;
    std::set<uint32_t> all;
    for (const auto& [id, c] : s.sim.entityManager.getComponents(components::ComponentType::Position)) {
        (void)c;
        all.insert(id);
    }
    markers.showEntities(all, false);
    markers.showEntities(all, true);
    EXPECT_TRUE(markers.getMarkers().empty());
    EXPECT_EQ(s.markers->getChildrenCount(), 0u);
    EXPECT_EQ(log.lines().size(), 1u) << "the missing picture is logged once";
}
