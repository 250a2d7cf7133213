#include "net/Client.h"

namespace net
{

Client::Client(scripting::CommandManager& commands, core::Config& settings, ChallengeCache& challenges,
    components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns,
    std::string multiplayerProduct, const t2d::utils::VersionNumber& contentVersion, scripting::Timer& timer,
    PlayerList& players)
    : commands_(commands)
    , settings_(settings)
    , challenges_(challenges)
    , blueprints_(blueprints)
    , campaigns_(campaigns)
    , multiplayerProduct_(std::move(multiplayerProduct))
    , contentVersion_(contentVersion)
    , timer_(timer)
    , players_(players)
{
}

} // namespace net
