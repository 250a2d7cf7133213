/*
 * Decides which armies and nations the next scenario gets, and carries a campaign's surviving
 * units from one scenario to the next. The calls made before a game only park rosters, player
 * choices or a challenge; scenarioStarting() then turns parked rosters, or survivors read from the
 * army history, into the rosters that deployArmies() hands to the deployer. Rosters win over
 * choices, and choices over a challenge. Nations taken from the choices must be assigned before
 * deployArmies(), which clears them. After play, recordSurvivors() adds to the history and writes
 * it under the name of the save it belongs to.
 */
#include "net/ArmySession.h"

#include "armies/AIArmyChooser.h"
#include "armies/ArmyHistory.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecList.h"
#include "armies/Deployer.h"
#include "armies/ForceBuilderChallenge.h"
#include "armies/RecentArmySaves.h"
#include "components/SideComponent.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "core/SavedGamePaths.h"
#include "core/SettingsKeys.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/PlayerContent.h"
#include "state/EntityManager.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/logger.h"

namespace armies
{

ArmySession::ArmySession(const Collaborators& with)
    : with_(with)
{
}

ArmySession::~ArmySession() = default;

void ArmySession::record(std::string call)
{
    // The optional log gets its copy first, because the push into calls_ moves the string away.
    if (log_)
        log_->push_back(call);
    calls_.push_back(std::move(call));
}

const staticmodel::Campaign* ArmySession::campaignOf(const std::string& scenarioPath, size_t& index) const
{
    // Set before any return, so the caller never reads an uninitialised index. The value means
    // something only when a campaign comes back.
    index = 0;
    if (scenarioPath.empty())
        return nullptr;
    return with_.mod.getCampaignList().findCampaignOfScenario(scenarioPath, index);
}

// ---------------------------------------------------------------- before a game

void ArmySession::setNextArmySpecChoice(
    const std::vector<PlayerChoice>& choices, std::shared_ptr<const net::Challenge> challenge)
{
    record("ArmySession::setNextArmySpecChoice " + std::to_string(choices.size()));
    // Nations built from the list but applied slot by slot as for the challenge would
    // give sides the wrong nations: the list is what the player chose here.
    if (!choices.empty() && challenge) {
        logger_log(
            3, "ArmySession: Have both singleplayer and multiplayer information in setNextArmySpecChoice");
        challenge.reset();
    }
    // Both members are replaced on every call, so passing no choices and no challenge forgets what
    // an earlier call left.
    choices_ = choices;
    challenge_ = std::move(challenge);
}

std::string ArmySession::getRecentSaveName(
    const staticmodel::Campaign* campaign, const core::Config& settings) const
{
    if (!campaign || !campaign->hasOptionalForces())
        return std::string();
    const std::vector<RecentArmySaves::Entry> entries
        = RecentArmySaves::decode(settings.getString(core::SETTING_ARMIES_RECENT_SAVES));
    // Searched from the back, so the last entry of a campaign wins: with entries (A, s1), (B, s2),
    // (A, s3) the campaign in folder A gets s3.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (entry->campaignDir == campaign->getFolder())
            return entry->saveName;
    return std::string();
}

void ArmySession::setNextFixedArmies(
    std::unique_ptr<UnitRoster> core, std::unique_ptr<UnitRoster> support, const std::string& saveName)
{
    record(std::string("ArmySession::setNextFixedArmies ") + (core ? "core " : "- ")
        + (support ? "support " : "- ") + saveName);
    // These only wait for scenarioStarting(), which takes them over when a core roster is among
    // them. A support roster or a save name without a core roster has no effect on that start.
    pendingCoreRoster_ = std::move(core);
    pendingSupportRoster_ = std::move(support);
    pendingHistorySaveName_ = saveName;
}

void ArmySession::setHistorySaveName(const std::string& name)
{
    record("ArmySession::setHistorySaveName " + name);
    // Nothing is written here: the mark makes the next saveHistoryIfDirty() write the history
    // under this name. savedGameLoaded() also reads the history by this name, so it has to be set
    // before that call.
    historySaveName_ = name;
    historyDirty_ = true;
}

// ---------------------------------------------------------------- history files

void ArmySession::loadHistory(const std::string& saveName)
{
    const std::string path = ArmyHistory::getPath(saveName);
    // Replaces whatever history was held. A name without a path gives an empty history, so
    // history_ is never null afterwards and scenarioStarting() can search it unchecked.
    history_ = path.empty() ? std::make_unique<ArmyHistory>()
                            : std::make_unique<ArmyHistory>(path, with_.blueprints);
}

bool ArmySession::writeHistory(const std::string& saveName) const
{
    // False covers both having no history and having no path for the name; otherwise the result is
    // that of the save itself.
    if (!history_)
        return false;
    const std::string path = ArmyHistory::getPath(saveName);
    if (path.empty()) {
        logger_log(3, "ArmySession: The army history has no file to go to");
        return false;
    }
    return history_->save(path);
}

// ---------------------------------------------------------------- starting and loading

void ArmySession::scenarioStarting(const std::string& scenarioPath)
{
    record("ArmySession::scenarioStarting " + scenarioPath);
    scenarioPath_ = scenarioPath;
    // The old name is set aside because the lookup of the previous scenario's survivors below
    // still needs it, while the new game stays unnamed until a save names it.
    std::string previous = historySaveName_;
    historySaveName_.clear();

    // A core roster comes alone when a window has no support to add; it still deploys.
    if (pendingCoreRoster_) {
        // Fixed rosters skip the campaign lookup altogether: they are used as given, whatever
        // scenario starts.
        coreRoster_ = std::move(pendingCoreRoster_);
        supportRoster_ = std::move(pendingSupportRoster_);
        const std::string saveName = std::move(pendingHistorySaveName_);
        // A moved-from string has unspecified content, so it is cleared to keep the name from
        // reaching a later start.
        pendingHistorySaveName_.clear();
        // A history already in memory is kept, not read again. The file is read only when none is
        // held and the named campaign save exists.
        if (!history_ && !saveName.empty() && core::campaignSaveExists(saveName))
            loadHistory(saveName);
        return;
    }

    size_t index = 0;
    const staticmodel::Campaign* campaign = campaignOf(scenarioPath, index);
    if (!campaign || index >= campaign->getScenarioCount())
        return;
    // The first scenario has no predecessor to take survivors from, and the unsigned index - 1
    // further down would wrap round at 0.
    if (index == 0) {
        coreRoster_.reset();
        supportRoster_.reset();
        return;
    }
    // The name may be empty or belong to a save that is gone. The autosave name then stands in,
    // the same one recordSurvivors() falls back to for a game that was never saved.
    if (!core::savedGameExists(previous) && !core::campaignSaveExists(previous))
        previous = core::getAutosaveFileName();
    // A campaign that names no core force carries no units over, so its history is not even read.
    if (campaign->getCoreForceName().empty()) {
        coreRoster_.reset();
        supportRoster_.reset();
        return;
    }
    loadHistory(previous);
    // Survivors are filed under the scenario they came out of: starting the scenario at index 2
    // looks up the path at index 1.
    const UnitRoster* survivors = history_->find(campaign->getScenarioPathAt(index - 1));
    // Copied because deployment uses the roster up while the history must keep its entry. When
    // nothing is found the roster stays null, and deployArmies() goes on to the choices or the
    // challenge.
    coreRoster_ = survivors ? std::make_unique<UnitRoster>(*survivors) : nullptr;
    supportRoster_.reset();
}

void ArmySession::savedGameLoaded(bool success, const std::string& scenarioPath)
{
    record(std::string("ArmySession::savedGameLoaded ") + (success ? "1 " : "0 ") + scenarioPath);
    if (!success) {
        // After a failed load the name must not stay, or a later write would put the history under
        // a save that is not being played.
        historySaveName_.clear();
        return;
    }
    size_t index = 0;
    const staticmodel::Campaign* campaign = campaignOf(scenarioPath, index);
    // The first scenario has no earlier survivors to read, so index 0 leaves the held history as
    // it is.
    if (campaign && campaign->hasOptionalForces() && index != 0)
        loadHistory(historySaveName_);
}

void ArmySession::scenarioLoaded(const staticmodel::World& world)
{
    record("ArmySession::scenarioLoaded");
    // Only the address is kept, so unloaded() must run before the world is destroyed.
    world_ = &world;
}

void ArmySession::unloaded()
{
    record("ArmySession::unloaded");
    world_ = nullptr;
}

// ---------------------------------------------------------------- nations

void ArmySession::buildSideSpecs()
{
    // The list has two shapes. Built from the choices it has one entry per side, indexed by side
    // number; built from a challenge it holds just the local player's nation, at index 0. Every
    // early return below leaves it empty.
    sideSpecs_.clear();
    if (!choices_.empty()) {
        for (const PlayerChoice& choice : choices_) {
            const ArmySpec* spec = nullptr;
            if (!choice.choiceName.empty()) {
                // The specification outlives the loaded army: the catalogue keeps it.
                if (std::unique_ptr<ArmySpecChoice> loaded
                    = ArmySpecChoice::load(choice.choiceName, with_.specs, with_.playerContent))
                    spec = &loaded->getSpec();
            } else if (!choice.aiSpec.empty())
                spec = with_.specs.getSpec(choice.aiSpec);
            // Pushed even when null, because the position is the side number. If side 0 has no
            // specification and side 1 has one, the list must be {null, spec}; skipping the null
            // would give side 0 the nation of side 1.
            sideSpecs_.push_back(spec);
        }
        return;
    }
    if (!challenge_)
        return;
    const ForceBuilderChallenge* settings = challenge_->forceBuilderChallenge();
    if (!settings) {
        logger_log(3, "ArmySession: Have Challenge but no ForceBuilderChallenge");
        return;
    }
    const int32_t slot = challenge_->getParticipantIndex(with_.client.getUserName());
    if (slot < 0) {
        logger_log(3, "ArmySession: Local user not a participant");
        return;
    }
    const ForceBuilderChallenge::Participant* participant = settings->getParticipant(slot);
    if (!participant) {
        logger_log(3, "ArmySession: Null local participant");
        return;
    }
    if (!participant->choice) {
        logger_log(3, "ArmySession: Local participant with no army choice");
        return;
    }
    sideSpecs_.push_back(&participant->choice->getSpec());
}

void ArmySession::applyChallengeNations()
{
    // Needs challenge_ set and buildSideSpecs() already run, as assignSideSpecs() arranges.
    const int32_t localSlot = challenge_->getParticipantIndex(with_.client.getUserName());
    const ForceBuilderChallenge* settings = challenge_->forceBuilderChallenge();
    std::vector<uint32_t> sides;
    challenge_->getSideIndices(sides);
    // The slot is the participant's number and sides[slot] the id of the side entity. With sides
    // {1, 0}, the nation of participant 0 goes to side entity 1.
    for (size_t slot = 0; slot < sides.size(); ++slot) {
        auto* side = with_.entities.get<components::SideComponent>(sides[slot]);
        if (!side)
            continue;
        const ArmySpec* spec = nullptr;
        // setNextArmySpecChoice() never keeps choices beside a challenge, so the front entry here
        // can only be the local player's nation.
        if (static_cast<int32_t>(slot) == localSlot)
            spec = sideSpecs_.empty() ? nullptr : sideSpecs_.front();
        else if (settings)
            if (const ForceBuilderChallenge::Participant* participant
                = settings->getParticipant(static_cast<int32_t>(slot));
                participant && participant->choice)
                spec = &participant->choice->getSpec();
        // A slot whose nation could not be found keeps the one its side already has.
        if (spec && spec->getSide())
            side->sideSpec = spec->getSide();
    }
}

void ArmySession::assignSideSpecs()
{
    buildSideSpecs();
    if (challenge_) {
        applyChallengeNations();
        return;
    }
    // Ascending id order; each side entity's id is its side number.
    for (const auto& [id, component] : with_.entities.getComponents(components::ComponentType::Side)) {
        // A side beyond the list, such as id 2 when there are two choices, keeps its nation, and
        // so does one whose entry is null.
        if (id >= sideSpecs_.size() || !sideSpecs_[id] || !sideSpecs_[id]->getSide())
            continue;
        with_.entities.get<components::SideComponent>(id)->sideSpec = sideSpecs_[id]->getSide();
    }
}

// ---------------------------------------------------------------- deployment

bool ArmySession::rosterSide(uint32_t& side) const
{
    // The local player's id serves directly as the side number. The output is written only on the
    // paths that return true.
    const uint32_t local = with_.players.getLocalPlayerId();
    if (local != core::PlayerManager::kNoLocalPlayer) {
        side = local;
        return true;
    }
    // Every side played by the computer: the campaign names the side its forces belong to.
    size_t index = 0;
    if (const staticmodel::Campaign* campaign = campaignOf(scenarioPath_, index))
        if (const staticmodel::CampaignScenario* scenario = campaign->getScenario(index);
            scenario && scenario->humanSide >= 0) {
            // Negative values were turned away above; cast to unsigned, -1 would become side
            // 4294967295.
            side = static_cast<uint32_t>(scenario->humanSide);
            return true;
        }
    return false;
}

bool ArmySession::deployRosters()
{
    // Moved out of the members first, so the rosters are used at most once: they are gone after
    // this call even when no side is found, and a second deployArmies() cannot deploy them again.
    std::unique_ptr<UnitRoster> core = std::move(coreRoster_);
    std::unique_ptr<UnitRoster> support = std::move(supportRoster_);
    uint32_t side = 0;
    if (!rosterSide(side)) {
        logger_log(3,
            "ArmySession: No local player and no campaign side for the campaign forces of '%s': "
            "they are not deployed",
            scenarioPath_.c_str());
        return false;
    }
    // The core roster is used unchecked because deployArmies() comes here only when there is one;
    // the support roster may be null.
    logger_log(2, "Deploying campaign forces, side %u: %d core units, %d support units", side,
        core->getEntryCount(), support ? support->getEntryCount() : 0);
    with_.deployer.deployRosters(core.get(), support.get(), side);
    return true;
}

bool ArmySession::deployChoices()
{
    bool deployed = false;
    for (size_t i = 0; i < choices_.size(); ++i) {
        const PlayerChoice& choice = choices_[i];
        // The position in the list is the side number, as in buildSideSpecs(). A side that fails
        // is logged and passed over without stopping the others, and one deployed army is enough
        // for a true result.
        const auto side = static_cast<uint32_t>(i);
        if (!with_.entities.peek<components::SideComponent>(side)) {
            logger_log(3, "ArmySession: No such side %u", side);
            continue;
        }
        // A named army wins when a choice carries both a name and an AI specification.
        if (!choice.choiceName.empty()) {
            const std::unique_ptr<ArmySpecChoice> army
                = ArmySpecChoice::load(choice.choiceName, with_.specs, with_.playerContent);
            if (!army) {
                logger_log(
                    3, "ArmySession: Can't find human choice '%s', side %u", choice.choiceName.c_str(), side);
                continue;
            }
            logger_log(2, "Deploying human player army \"%s\" (\"%s\"), side %u", army->getName().c_str(),
                army->getSpec().getCode().c_str(), side);
            with_.deployer.deployArmy(*army, side);
            deployed = true;
        } else if (!choice.aiSpec.empty()) {
            const ArmySpec* spec = with_.specs.getSpec(choice.aiSpec);
            if (!spec) {
                logger_log(3, "ArmySession: No AI army spec '%s', side %u", choice.aiSpec.c_str(), side);
                continue;
            }
            const std::unique_ptr<ArmySpecChoice> army
                = with_.aiChooser.makeChoice(*spec, choice.aiPoints, &with_.playerContent);
            logger_log(2, "Deploying AI side army \"%s\" (\"%s\"), side %u", army->getName().c_str(),
                spec->getCode().c_str(), side);
            with_.deployer.deployArmy(*army, side);
            deployed = true;
        } else
            logger_log(3, "ArmySession: No human or AI choice for side %u", side);
    }
    return deployed;
}

bool ArmySession::deployChallenge()
{
    const ForceBuilderChallenge* settings = challenge_->forceBuilderChallenge();
    if (!settings) {
        logger_log(3, "ArmySession: Have a Challenge but no FBChallenge");
        return false;
    }
    const std::string& userName = with_.client.getUserName();
    bool localDeployed = false;
    const int32_t localSlot = challenge_->getParticipantIndex(userName);
    // A missing participant has a negative slot, which must not be used for the lookup. The chain
    // below then logs the first reason that applies.
    const ForceBuilderChallenge::Participant* local
        = localSlot < 0 ? nullptr : settings->getParticipant(localSlot);
    if (localSlot < 0)
        logger_log(3, "ArmySession: Have a Challenge but local player not a participant");
    else if (!local)
        logger_log(3, "ArmySession: Have a Challenge but local player fb participant is null");
    else if (!local->choice)
        logger_log(3, "ArmySession: Have a local player fb participant but its Choice is null");
    else {
        logger_log(2, "Force Builder Multiplayer: Deploying UI side army \"%s\" (\"%s\")",
            local->choice->getName().c_str(), local->choice->getSpec().getCode().c_str());
        // The local army's side comes from the player manager, while the opponent's comes from the
        // challenge.
        with_.deployer.deployArmy(*local->choice, with_.players.getLocalPlayerId());
        localDeployed = true;
    }

    // The opponent is handled whatever happened to the local army, so one side can be deployed
    // without the other, and either one makes the result true.
    const int32_t remoteSlot = challenge_->getParticipantIndex(challenge_->getOpponentUserName(userName));
    const ForceBuilderChallenge::Participant* remote
        = remoteSlot < 0 ? nullptr : settings->getParticipant(remoteSlot);
    const int32_t remoteSide = challenge_->getOpponentSideIndex(userName);
    if (remoteSlot < 0)
        logger_log(3, "ArmySession: Have a Challenge but remote player not a participant");
    else if (!remote)
        logger_log(3, "ArmySession: Have a Challenge but remote player fb participant is null");
    else if (!remote->choice)
        logger_log(3, "ArmySession: Have a remote player fb participant but its Choice is null");
    else if (remoteSide < 0)
        logger_log(3, "ArmySession: Have a Challenge but no side for the remote player");
    else {
        logger_log(2, "Force Builder Multiplayer: Deploying network opponent side army \"%s\" (\"%s\")",
            remote->choice->getName().c_str(), remote->choice->getSpec().getCode().c_str());
        with_.deployer.deployArmy(*remote->choice, static_cast<uint32_t>(remoteSide));
        return true;
    }
    return localDeployed;
}

void ArmySession::deployArmies()
{
    record("ArmySession::deployArmies");
    bool deployed = false;
    // A core roster settles the matter: if it finds no side, neither the choices nor the challenge
    // is tried in its place.
    if (coreRoster_) {
        deployed = deployRosters();
    } else {
        // Remembered because the list is cleared before the challenge is considered. Choices that
        // all failed must not fall through to a challenge.
        const bool hadChoices = !choices_.empty();
        if (hadChoices) {
            deployed = deployChoices();
            // Cleared whether or not anything was deployed, so the choices serve one game. The
            // challenge is left in place.
            choices_.clear();
        }
        if (!deployed && !hadChoices && challenge_)
            deployed = deployChallenge();
    }
    if (!deployed)
        with_.deployer.clearArmiesDeployed();
}

// ---------------------------------------------------------------- after play

void ArmySession::recordSurvivors(UnitRoster roster, const std::string& scenarioPath)
{
    size_t index = 0;
    const staticmodel::Campaign* campaign = campaignOf(scenarioPath, index);
    if (history_) {
        size_t heldIndex = 0;
        // The history is matched to a campaign through its first scenario. One that belongs to a
        // different campaign is dropped, so these survivors are not added to it.
        if (campaignOf(history_->getFirstScenario(), heldIndex) != campaign)
            history_.reset();
    }
    if (!history_)
        history_ = std::make_unique<ArmyHistory>();
    // Filed under the path of the scenario just played, the key by which scenarioStarting() finds
    // the roster when the next one starts.
    history_->set(scenarioPath, std::move(roster));
    // Saves are refused once the game is over, so a game that ended before any save
    // names its history as the next scenario looks for it when nothing else is there.
    const std::string saveName = historySaveName_.empty() ? core::getAutosaveFileName() : historySaveName_;
    writeHistory(saveName);
    // The write above already used the current name, so a rename still waiting for
    // saveHistoryIfDirty() needs no second write.
    historyDirty_ = false;
    size_t heldIndex = 0;
    if (const staticmodel::Campaign* held = campaignOf(history_->getFirstScenario(), heldIndex);
        held && held->hasOptionalForces())
        with_.recentSaves.add(saveName, *held);
}

void ArmySession::gameSaved(const std::string& name, bool isAutosave)
{
    record("ArmySession::gameSaved " + name + (isAutosave ? " 1" : " 0"));
    // An autosave changes the name too, although it returns before writing: the next
    // recordSurvivors() then files the history under the autosave's name.
    historySaveName_ = name;
    if (isAutosave || !history_)
        return;
    writeHistory(name);
    size_t index = 0;
    // The campaign is found from the history's own first scenario, not from the scenario being
    // played, so the recent save is listed under the campaign whose survivors were written.
    if (const staticmodel::Campaign* campaign = campaignOf(history_->getFirstScenario(), index);
        campaign && campaign->hasOptionalForces())
        with_.recentSaves.add(name, *campaign);
}

void ArmySession::saveHistoryIfDirty()
{
    record("ArmySession::saveHistoryIfDirty");
    // The mark comes from setHistorySaveName(), so without a rename since the last write this does
    // nothing. With a mark but no history, the mark is simply dropped.
    if (!historyDirty_)
        return;
    if (history_)
        writeHistory(historySaveName_);
    historyDirty_ = false;
}

} // namespace armies
