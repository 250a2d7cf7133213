/*
 * Places a marker at the position of each given entity, coloured as an attack target or as
 * selectable. showEntities refills the markers of earlier calls from the front, makes more when
 * they run out and hides the rest, while hideAll hides them all for later reuse. The markers share
 * the program state given to the constructor.
 */
#include "gameui/HexMarkers.h"

#include "art/Frames.h"
#include "components/PositionComponent.h"
#include "engine/Node.h"
#include "gameui/HexHighlightLayer.h"
#include "state/EntityManager.h"
#include "staticmodel/HexHighlightColours.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/logger.h"

#include <cmath>

namespace gameui
{

HexMarkers::HexMarkers(engine::Node& node, const staticmodel::Mod& mod, art::Frames& mapFrames,
    state::EntityManager& entities, engine::ProgramState* sharedState)
    : mod_(mod)
    , node_(node)
    , mapFrames_(mapFrames)
    , entities_(entities)
    , sharedState_(sharedState)
{
}

void HexMarkers::showEntities(const std::set<uint32_t>& entities, bool targets)
{
    const engine::Color3B colour = mod_.getHexHighlightColours().getColour(
        static_cast<int32_t>(targets ? staticmodel::HexHighlightColour::HexHighlightAttack
                                     : staticmodel::HexHighlightColour::HexHighlightSelectable));
    const engine::Vec2 spacing = mod_.getHexSpacing();
    size_t used = 0;
    for (uint32_t entity : entities) {
        const auto* position = entities_.peek<components::PositionComponent>(entity);
        // An entity without a position uses up no marker.
        if (!position)
            continue;
        // With five markers and seven positioned entities, two are made here.
        if (used == markers_.size()) {
            engine::RefPtr<engine::Sprite> marker
                = mapFrames_.createSpriteIfExists(HexHighlightLayer::kPlainFrame);
            if (!marker) {
                // Logged once per object, though each later call that needs a new marker tries
                // again. Markers already placed stay visible.
                if (!missingLogged_)
                    logger_log(3, "HexMarkers: missing frame %s, no markers are drawn",
                        HexHighlightLayer::kPlainFrame);
                missingLogged_ = true;
                break;
            }
            marker->setProgramState(sharedState_.get());
            node_.addChild(marker.get());
            markers_.push_back(std::move(marker));
        }
        engine::Sprite& marker = *markers_[used++];
        marker.setColor(colour);
        marker.setVisible(true);
        const float x = std::nearbyint(spacing.x * position->x);
        // Being whole, y gives a definite draw order below: 40 becomes 39, while -40 stays -40, as
        // the cast cuts towards zero.
        const float y = std::nearbyint(spacing.y * position->y);
        marker.setPosition(x, y);
        // Ordered by its art y among what stands in the layer.
        marker.setLocalZOrder(static_cast<int>(y - 0.1f));
    }
    shown_ = used;
    // These still show entities of an earlier, larger set.
    for (size_t i = used; i < markers_.size(); ++i)
        markers_[i]->setVisible(false);
}

void HexMarkers::hideAll()
{
    for (auto& marker : markers_)
        marker->setVisible(false);
    shown_ = 0;
}

} // namespace gameui
