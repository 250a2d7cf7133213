#include "state/SideComponentFactory.h"

#include "components/ChallengeStatus.h"
#include "state/EntityManager.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/World.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <string>
#include <vector>

namespace components
{

SideComponentFactory::SideComponentFactory(
    staticmodel::SideSpecList& sides, state::ChallengeStatus& challenge)
    : sides_(sides)
    , challenge_(challenge)
{
}

void SideComponentFactory::setWorld(const staticmodel::World& world)
{
    world_ = &world;
}

void SideComponentFactory::clearWorld()
{
    world_ = nullptr;
}

bool SideComponentFactory::validateAll(state::EntityManager& entities)
{
    for (const auto& [id, component] : entities.getComponents(SideComponent::kType)) {
        auto& side = static_cast<SideComponent&>(*component);
        if (side.surrendered || !challenge_.hasSideResigned(id))
            continue;
        logger_log(2,
            "Side %u had not resigned in state, but has resigned according "
            "to the network challenge. "
            "Overriding state.",
            id);
        side.surrendered = true;
    }
    return true;
}

Stored SideComponentFactory::readField(
    const Field<SideComponent>& field, SideComponent& side, const TokenValue& value)
{
    // The code ("code") and the fog-of-war memory ("vis"), both texts.
    if (std::string_view(field.key) == "vis") {
        readVisibility(side, value.text);
        return Stored::Taken;
    }
    side.sideSpec = sides_.get(std::string(value.text));
    return side.sideSpec ? Stored::Taken : Stored::Invalid;
}

void SideComponentFactory::readVisibility(SideComponent& side, std::string_view text)
{
    // Without a world there is no hex count to fill; the text is passed over.
    if (!world_)
        return;
    std::vector<uint8_t> bytes;
    t2d::utils::decodeBase64Prefix(std::string(text), bytes);
    const size_t hexes = static_cast<size_t>(std::max(world_->getHexCount(), 0));
    std::vector<bool>& visibility = side.visibility;
    for (size_t bit = 0; bit < 8 * bytes.size() && visibility.size() < hexes; ++bit)
        visibility.push_back(((bytes[bit / 8] >> (bit % 8)) & 1) != 0);
}

bool SideComponentFactory::completes(SideComponent& side)
{
    if (world_) {
        const size_t hexes = static_cast<size_t>(std::max(world_->getHexCount(), 0));
        if (side.visibility.size() != hexes)
            side.visibility.assign(hexes, false);
    }
    // A side is nothing without its specification: it is refused, and not
    // handed over, so that no reader keeps a side it could not write back.
    if (!side.sideSpec)
        return fail("Missing key 'code'");
    return true;
}

} // namespace components
