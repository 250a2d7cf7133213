// Which details of other sides' units the local player may be shown: the mod's
// switches hide their quality, their ammunition and their cautious or
// suppressed state. The stats drawing and the weapons panels ask it. Without a
// local player (a game watched, or computer against computer) nothing is hidden.
#pragma once

#include <cstdint>

namespace core
{
class PlayerManager;
}
namespace scripting
{
class EventManager;
}
namespace staticmodel
{
class Mod;
}
namespace state
{
class EntityManager;
}

namespace gamerules
{

class LimitedInformation
{
public:
    static constexpr uint32_t kNoSide = 0xFFFFFFFFu;

    LimitedInformation(state::EntityManager& entities, scripting::EventManager& events,
        core::PlayerManager& players, const staticmodel::Mod& mod);
    LimitedInformation(const LimitedInformation&) = delete;
    LimitedInformation& operator=(const LimitedInformation&) = delete;
    ~LimitedInformation();

    // Takes the viewing side anew: after a scenario load, at the start of the game and of every turn.
    void refresh();

    bool canSeeQuality(uint32_t entity) const { return canSee(hideQuality_, entity); }
    bool canSeeAmmo(uint32_t entity) const { return canSee(hideAmmo_, entity); }
    bool canSeeCautiousSuppressed(uint32_t entity) const { return canSee(hideCautiousSuppressed_, entity); }

    uint32_t getViewingSide() const { return viewingSide_; }
    bool isAllVisible() const { return allVisible_; }

private:
    bool canSee(bool hidden, uint32_t entity) const;

    state::EntityManager& entities_;
    scripting::EventManager& events_;
    core::PlayerManager& players_;
    uint32_t viewingSide_ = kNoSide;
    bool allVisible_ = false;
    const bool hideQuality_;
    const bool hideAmmo_;
    const bool hideCautiousSuppressed_;
};

} // namespace gamerules
