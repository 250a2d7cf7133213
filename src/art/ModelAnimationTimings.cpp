/*
 * Answers how long an action lasts for an entity and when its shot or blow lands, from the
 * catalogue timings of its own model and of its linked children. actionOf turns each draw
 * component into an action entry or null. The two-argument duration takes the maximum over all of
 * them, while the overload with an event time treats melee, an own model and attached children as
 * separate cases. Results are not cached, so each call reads the current components.
 */
#include "art/ModelAnimationTimings.h"

#include "art/ModelActionAnimation.h"
#include "art/ModelResources.h"
#include "behaviours/CloseAttackAction.h"
#include "components/ChildLinksComponent.h"
#include "components/ModelDrawComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/ModelSpec.h"

#include <algorithm>
#include <map>

namespace art
{

namespace
{

constexpr int32_t kShoot = static_cast<int32_t>(staticmodel::ModelAction::Shoot);
constexpr int32_t kMelee = static_cast<int32_t>(staticmodel::ModelAction::Melee);

// The models are shared and create an action's entry from the catalogue when it is
// first asked for, so the components hold them const.
ModelActionAnimation* actionOf(const components::ModelDrawComponent* model, int32_t action)
{
    // Either the component or its model may be null; both count as having no action, so callers
    // test only the result.
    if (!model || !model->model)
        return nullptr;
    return const_cast<ModelResources*>(model->model)->getActionAnimation(action);
}

// Seconds into the shooting animation at which the shot leaves: the model's attack
// frame of frame count + 1 steps; other actions have no such moment.
float firingTime(const ModelActionAnimation& animation, const staticmodel::ModelSpec& spec, int32_t action)
{
    if (action != kShoot)
        return 0;
    // A one-second animation of 9 frames with attack frame 4 fires at 1 x 4 / 10 = 0.4 seconds.
    // The added 1 also keeps the divisor above zero when the count is 0.
    return animation.getDuration() * static_cast<float>(spec.getShootAttackTime())
        / static_cast<float>(animation.getFrameCount() + 1);
}

} // namespace

ModelAnimationTimings::ModelAnimationTimings(const state::EntityManager& entities)
    : entities_(entities)
{
}

float ModelAnimationTimings::getAnimationDuration(uint32_t entity, int32_t action) const
{
    float longest = 0;
    if (const ModelActionAnimation* own
        = actionOf(entities_.get<components::ModelDrawComponent>(entity), action))
        longest = own->getDuration();
    if (const auto* links = entities_.get<components::ChildLinksComponent>(entity))
        for (const components::ChildLink& link : links->links)
            if (const ModelActionAnimation* child
                = actionOf(entities_.get<components::ModelDrawComponent>(link.entity), action))
                longest = std::max(longest, child->getDuration());
    return longest;
}

float ModelAnimationTimings::getAnimationDuration(uint32_t entity, int32_t action, float& eventTime) const
{
    // Set first so that the caller reads 0 on the paths that find no animation.
    eventTime = 0;
    if (action == kMelee) {
        // The blow falls when the slowest of the unit's and its figures' strikes lands.
        std::map<uint32_t, const components::ModelDrawComponent*> draws;
        behaviours::collectModelDraws(entities_, entity, draws);
        float longest = 0;
        for (const auto& [id, draw] : draws) {
            const ModelActionAnimation* animation = actionOf(draw, kMelee);
            if (!animation)
                continue;
            const behaviours::MeleeAnimation melee { animation->getFrameCount(), animation->getDuration(),
                draw->model->getModelSpec().getMeleeAttackTime() };
            // The two maxima may come from different models: durations 1.0 and 0.8 with blows at
            // 0.3 and 0.6 give 1.0 and 0.6.
            longest = std::max(longest, melee.duration);
            eventTime = std::max(eventTime, behaviours::meleeBlowTime(melee));
        }
        return longest;
    }
    // An own model decides alone: if it lacks the action the result is 0, and the children are not
    // asked.
    if (const auto* model = entities_.get<components::ModelDrawComponent>(entity)) {
        const ModelActionAnimation* animation = actionOf(model, action);
        if (!animation)
            return 0;
        eventTime = firingTime(*animation, model->model->getModelSpec(), action);
        return animation->getDuration();
    }
    float longest = 0;
    if (const auto* links = entities_.get<components::ChildLinksComponent>(entity))
        for (const components::ChildLink& link : links->links) {
            // Links that are not permanent are skipped here, though the two-argument overload
            // counts them.
            if (!link.permanent)
                continue;
            const auto* model = entities_.get<components::ModelDrawComponent>(link.entity);
            const ModelActionAnimation* animation = actionOf(model, action);
            if (!animation || animation->getDuration() <= longest)
                continue;
            // Duration and event time are replaced together, so both describe the same child; of
            // equal durations the first stays.
            longest = animation->getDuration();
            eventTime = firingTime(*animation, model->model->getModelSpec(), action);
        }
    return longest;
}

int ModelAnimationTimings::getStandingFrameCount(uint32_t entity) const
{
    const auto* model = entities_.get<components::ModelDrawComponent>(entity);
    return model && model->model ? model->model->getStandingFrameCount() : 0;
}

} // namespace art
