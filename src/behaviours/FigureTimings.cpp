/*
 * Works out how long a unit's shooting, melee or other animation lasts and when its shot or blow
 * lands, using figure rules looked up through the entity manager. A lookup starts at the entity's
 * own figure and may go on to the entities its ChildLinksComponent names; figures that aren't
 * whole or lack the action are passed over. Nothing is cached, so an answer follows the entity's
 * links and figures as they are at the call.
 */
#include "behaviours/FigureTimings.h"

#include "behaviours/CloseAttackAction.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/ModelSpec.h"

#include <algorithm>
#include <map>

namespace behaviours
{

namespace
{

constexpr int32_t kShoot = static_cast<int32_t>(staticmodel::ModelAction::Shoot);
constexpr int32_t kMelee = static_cast<int32_t>(staticmodel::ModelAction::Melee);

// The figure when it counts as one and has the action.
const staticmodel::FigureRules* wholeWith(const staticmodel::FigureRules* figure, int32_t action)
{
    return figure && figure->isWhole() && figure->hasAction(action) ? figure : nullptr;
}

// Seconds into the shooting animation at which the shot leaves: the figure's attack
// frame of frame count + 1 steps; other actions have no such moment.
float firingTime(const staticmodel::FigureRules& figure, int32_t action)
{
    // For example, a 2 second animation of 7 frames with attack frame 3 fires at 2 * 3 / 8 = 0.75
    // seconds. The added step also keeps the divisor above zero for a count of 0.
    if (action != kShoot)
        return 0;
    return figure.getActionDuration(action) * static_cast<float>(figure.getShootAttackTime())
        / static_cast<float>(figure.getActionFrames(action) + 1);
}

} // namespace

FigureTimings::FigureTimings(const state::EntityManager& entities)
    : entities_(entities)
{
}

// Unlike the overload with an event time, this one counts links that aren't permanent and looks at
// the children even when the entity has a figure of its own.
float FigureTimings::getAnimationDuration(uint32_t entity, int32_t action) const
{
    float longest = 0;
    if (const auto* own = wholeWith(entities_.getFigure(entity), action))
        longest = own->getActionDuration(action);
    if (const auto* links = entities_.get<components::ChildLinksComponent>(entity))
        for (const components::ChildLink& link : links->links)
            if (const auto* child = wholeWith(entities_.getFigure(link.entity), action))
                longest = std::max(longest, child->getActionDuration(action));
    return longest;
}

float FigureTimings::getAnimationDuration(uint32_t entity, int32_t action, float& eventTime) const
{
    eventTime = 0;
    if (action == kMelee) {
        // The blow falls when the slowest of the unit's and its figures' strikes lands.
        std::map<uint32_t, const staticmodel::FigureRules*> figures;
        collectFigures(entities_, entity, figures);
        float longest = 0;
        for (const auto& [id, figure] : figures) {
            if (!wholeWith(figure, kMelee))
                continue;
            const MeleeAnimation melee { figure->getActionFrames(kMelee),
                figure->getActionDuration(kMelee), figure->getMeleeAttackTime() };
            // The two maxima are taken apart and may come from different figures: durations 2.0
            // and 1.5 with blows at 0.5 and 1.0 give a length of 2.0 and an event time of 1.0.
            longest = std::max(longest, melee.duration);
            eventTime = std::max(eventTime, meleeBlowTime(melee));
        }
        return longest;
    }
    // A whole figure of the entity's own settles the answer: if it lacks the action the result is
    // 0 and the children aren't asked.
    if (const staticmodel::FigureRules* own = entities_.getFigure(entity); own && own->isWhole()) {
        if (!own->hasAction(action))
            return 0;
        eventTime = firingTime(*own, action);
        return own->getActionDuration(action);
    }
    float longest = 0;
    if (const auto* links = entities_.get<components::ChildLinksComponent>(entity))
        for (const components::ChildLink& link : links->links) {
            if (!link.permanent)
                continue;
            const auto* figure = wholeWith(entities_.getFigure(link.entity), action);
            // The event time must belong to the figure whose duration is returned, so both change
            // together; on a tie the first child stays.
            if (!figure || figure->getActionDuration(action) <= longest)
                continue;
            longest = figure->getActionDuration(action);
            eventTime = firingTime(*figure, action);
        }
    return longest;
}

int FigureTimings::getStandingFrameCount(uint32_t entity) const
{
    const staticmodel::FigureRules* figure = entities_.getFigure(entity);
    return figure && figure->isWhole() ? figure->getFacingCount() : 0;
}

} // namespace behaviours
