#include "systems/RemnantSystem.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "components/SymbolDrawComponent.h"
#include "events/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace systems
{

using components::ComponentType;

namespace
{

constexpr uint32_t kNoId = 0xFFFFFFFFu;
// The fade lasts this long in seconds of animation time.
constexpr float kFadeLength = 16.66667f;
// The destruction time assumed without a model.
constexpr float kSymbolDestructionTime = 4.4f;

} // namespace

RemnantSystem::RemnantSystem(
    state::EntityManager& entities, scripting::EventManager& events, const staticmodel::Mod& mod)
    : entities_(entities)
    , events_(events)
    , mod_(mod)
{
    events_.subscribe(scripting::EventId::StartTurn, this, [this]() { onStartTurn(); });
}

RemnantSystem::~RemnantSystem()
{
    events_.unsubscribe(scripting::EventId::StartTurn, this);
}

bool RemnantSystem::hasHexAt(uint32_t id) const
{
    const auto* position = entities_.get<components::PositionComponent>(id);
    return position && world_ && world_->getHexAt(t2d::utils::Vec2(position->x, position->y));
}

void RemnantSystem::entityWillBeRemoved(uint32_t id, state::RemovalReason reason)
{
    if (reason != state::RemovalReason::Destroyed || !world_
        || !entities_.hasComponents(id, components::componentMask(ComponentType::Position))
        || !entities_.lacksComponents(id, components::componentMask(ComponentType::Remnant)))
        return;
    if (entities_.get<components::SymbolDrawComponent>(id)) {
        // The figures of a unit leave none of their own: the unit leaves one.
        if (const auto* parent = entities_.get<components::ParentLinkComponent>(id); parent
            && parent->parent != kNoId && entities_.get<components::ChildLinksComponent>(parent->parent))
            return;
        createSymbolRemnant(id);
    } else if (!mod_.supportsSymbolView() && entities_.get<components::ModelDrawComponent>(id)) {
        createModelRemnant(id);
    }
}

void RemnantSystem::createSymbolRemnant(uint32_t id)
{
    if (!hasHexAt(id))
        return;
    const uint32_t remnant = entities_.allocateEntityId(true);
    if (remnant == kNoId)
        return;
    entities_.addComponent(entities_.get<components::PositionComponent>(id)->clone(), remnant);
    if (const auto* facing = entities_.get<components::FacingComponent>(id))
        entities_.addComponent(facing->clone(), remnant);
    entities_.addComponent(entities_.get<components::SymbolDrawComponent>(id)->clone(), remnant);
    entities_.get<components::SymbolDrawComponent>(remnant)->changed = true;
    auto timer = std::make_unique<components::RemnantComponent>();
    timer->timer = 1.0f;
    if (const auto* allegiance = entities_.get<components::AllegianceComponent>(id))
        timer->side = static_cast<int32_t>(allegiance->side);
    entities_.addComponent(std::move(timer), remnant);
}

float RemnantSystem::remnantAngle(uint32_t destroyedId)
{
    // A fixed integer hash (the finaliser of a well-known 32-bit mixer), spread over
    // the range of the C library's rand, which the angle was once drawn from.
    uint32_t h = destroyedId;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    const auto r = static_cast<float>(h & 0x7FFFFFFFu);
    return r * (2.0f * 3.14159265358979323846f) / 2147483647.0f;
}

void RemnantSystem::createModelRemnant(uint32_t id)
{
    if (!hasHexAt(id))
        return;
    const uint32_t remnant = entities_.allocateEntityId(true);
    if (remnant == kNoId)
        return;
    entities_.addComponent(entities_.get<components::PositionComponent>(id)->clone(), remnant);
    const auto* model = entities_.get<components::ModelDrawComponent>(id);
    const staticmodel::ModelSpec* spec = model->getModelSpec();
    if (const auto* facing = entities_.get<components::FacingComponent>(id)) {
        auto copy = facing->clone();
        const auto* parent = entities_.get<components::ParentLinkComponent>(id);
        const auto* siblings
            = parent ? entities_.get<components::ChildLinksComponent>(parent->parent) : nullptr;
        // The figures of a large unit fall every which way. The facing is saved, so
        // the direction is the id's, not a random one.
        if (siblings && siblings->links.size() > 2 && !(spec && spec->isLockedToParent())) {
            const float angle = remnantAngle(id);
            auto& turned = static_cast<components::FacingComponent&>(*copy);
            turned.x = t2d::utils::detCos(angle);
            turned.y = t2d::utils::detSin(angle);
        }
        entities_.addComponent(std::move(copy), remnant);
    }
    entities_.addComponent(model->clone(), remnant);
    entities_.get<components::ModelDrawComponent>(remnant)->modelChanged = true;
    auto timer = std::make_unique<components::RemnantComponent>();
    if (spec) {
        timer->timer = spec->getDestructionTime();
    } else {
        timer->timer = kWaiting;
        logger_log(3, "No modelResource when creating remnant for %u", id);
    }
    entities_.addComponent(std::move(timer), remnant);
}

void RemnantSystem::update(bool, float dt)
{
    const float step = dt / 10.0f;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Remnant)) {
        auto& remnant = static_cast<components::RemnantComponent&>(*component);
        if (remnant.permanent)
            continue;
        if (remnant.clockFrom != remnant.timer) {
            remnant.clock = remnant.timer;
            remnant.clockFrom = remnant.timer;
        }
        if (remnant.clock >= 0.0f) {
            remnant.clock -= step;
            if (remnant.clock <= 0.0f)
                remnant.clock = remnant.timer <= kFadeStart ? kFadeStart : kWaiting;
        } else if (remnant.clock <= kFadeStart) {
            // Faded out, the remnant stays unseen until the turn start removes it.
            remnant.clock = std::max(remnant.clock - step, kFadeEnd);
        }
    }
}

void RemnantSystem::onStartTurn()
{
    std::vector<uint32_t> faded;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Remnant)) {
        auto& remnant = static_cast<components::RemnantComponent&>(*component);
        if (remnant.permanent)
            continue;
        if (remnant.timer <= kFadeStart) {
            faded.push_back(id);
            continue;
        }
        // A destruction still playing is played out before the fade.
        const bool playing = remnant.clockFrom == remnant.timer && remnant.clock >= 0.0f;
        remnant.timer = kFadeStart;
        if (playing)
            remnant.clockFrom = kFadeStart;
    }
    // The walk is in ascending id order, so the list is too.
    for (uint32_t id : faded) {
        entities_.destroyEntity(id, state::RemovalReason::RuleRemoved);
        events_.raise(scripting::EventArgsU(scripting::EventId::EntityRemoved, id));
    }
}

float RemnantSystem::remnantOpacity(
    const components::RemnantComponent* remnant, const components::ModelDrawComponent* model, int kind)
{
    if (!remnant)
        return 0.5f;
    const staticmodel::ModelSpec* spec = model ? model->getModelSpec() : nullptr;
    const float t = remnant->shownTimer();
    // Without a model the symbol's stand-in time. A destruction time of 0 is an
    // instant destruction: the remnant shows as it will once the destruction is over.
    const float length = model ? (spec ? spec->getDestructionTime() : 0.0f) : kSymbolDestructionTime;
    const float played = length > 0.0f ? t / length : 0.0f;
    const bool withModel = model != nullptr;
    auto settled = [&]() {
        if (t > kFadeStart)
            return withModel ? 1.0f : 0.333333f;
        // At the fade's end the sum may round below 0, which no opacity is.
        const float v = std::max((t - kFadeStart) / kFadeLength + 1.0f, 0.0f);
        return withModel ? v : v * 0.333333f;
    };
    switch (kind) {
    case 0:
        return t >= 0.0f ? 1.0f : settled();
    case 1:
        return t >= 0.0f ? played : 0.0f;
    case 2:
        if (t >= 0.0f)
            return withModel ? 1.0f - played : t * 0.666667f + 0.333333f;
        return settled();
    default:
        return t >= 0.0f ? 0.5f : settled();
    }
}

} // namespace systems
