// Saved armies arrive through the server's sync and an opponent's army as text in
// a force-builder challenge: any bytes as a saved-army file and as the force of a
// challenge must give an army or logged refusals, never a crash. The input is the
// army text, optionally followed by a line "----" and the specification "e/s" it
// is judged against (a small one with a chain and a reserve when missing).
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecList.h"
#include "armies/EntityGroupBuilder.h"
#include "armies/EntityGroupList.h"
#include "armies/ForceBuilderChallenge.h"
#include "components/TableComponentFactories.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"
#include "net/PlayerContent.h"
#include "state/BlueprintManager.h"
#include "state/EntityFactory.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/utils/Files.h"

#include <cstdlib>
#include <rapidjson/document.h>
#include <string>
#include <string_view>

namespace
{

// Holds what does not depend on the input: folders, the side, the blueprint, the entity groups and
// the objects built on them. The constructor body can use root although it is declared further
// down, since all members are initialised before the body runs. The order of declaration counts:
// folder before root, options before config.
struct ArmyChoiceScratch {
    ArmyChoiceScratch()
    {
        fuzzsupport::isolateDataHome();
        const std::string data = root + "data/";
        // Parents come before their children, as in armyspecs and armyspecs/e.
        for (const char* dir : { "sides", "blueprints", "armyspecs", "armyspecs/e", "entitygroups" })
            t2d::utils::makeDirectory(data + dir);
        t2d::utils::writeFileAtomically(data + "sides/blue.json",
            std::string(
                R"({"code": "blue", "displayName": "Blue", "collective": "the Blue", "fallbackCode": ""})"));
        t2d::utils::writeFileAtomically(data + "blueprints/truck.json",
            std::string(R"({"components": {"VictoryPoints": {"ap": 10}, "Quality": {"q": "Raw"}}})"));
        // Makes the groups p5, p7 and p10, each with one truck that states its own ap, so the
        // specification below can combine different sums.
        for (const char* points : { "5", "7", "10" })
            t2d::utils::writeFileAtomically(data + "entitygroups/p" + points + ".json",
                R"({"entities": [{"blueprint": "truck", "VictoryPoints": {"ap": )" + std::string(points)
                    + "}}]}");
        files = std::make_unique<engine::FileUtils>(root);
        sides = std::make_unique<staticmodel::SideSpecList>(*files);
        config = std::make_unique<core::Config>(options);
        playerContent = std::make_unique<net::PlayerContent>(*config);
        t2d::utils::makeDirectory(playerContent->getPlayerDirectory() + "armies");
        factory.registerFactory(quality);
        factory.registerFactory(victoryPoints);
    }
    fuzzsupport::ScratchFolder folder { "armychoice" };
    std::string root = folder.root();
    core::LaunchOptions options;
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<staticmodel::SideSpecList> sides;
    std::unique_ptr<core::Config> config;
    std::unique_ptr<net::PlayerContent> playerContent;
    // Both component factories are declared before the entity factory they are registered with, so
    // they are destroyed after it.
    components::QualityComponentFactory quality;
    components::VictoryPointsComponentFactory victoryPoints;
    state::EntityFactory factory;
};

// P, Q and R form a chain through orNext, S is for the reserve only, and T has orNext set although
// no group follows it, which tries the end of the list.
const char* const kArmyChoiceSpec = R"({"army": {"side": "blue", "groups": [
    {"name": "P", "entities": "p10", "orNext": true, "nonOptional": true},
    {"name": "Q", "entities": "p5", "orNext": true, "nonOptional": true},
    {"name": "R", "entities": "p7", "nonOptional": true},
    {"name": "S", "entities": "p5", "nonOptional": true, "reserveOnly": true},
    {"name": "T", "entities": "p7", "orNext": true}]}})";

// Every toggle keeps the limit unless it lowers the total; the values stay 0..2.
void exerciseChoice(armies::ArmySpecChoice& choice)
{
    // Runs from -1 up to and including the count, so toggle and getState are also called with an
    // index just outside each end and must cope with it.
    for (int32_t i = -1; i <= choice.getStateCount(); ++i) {
        const int32_t before = choice.getTotalPoints();
        choice.toggle(i);
        const int32_t after = choice.getTotalPoints();
        // Being above the limit is allowed as long as the toggle did not raise the total. With a
        // limit of 50, going from 60 to 55 passes, while going from 45 to 52 aborts.
        if (after > before && after > choice.getMaxPointsSize())
            std::abort();
        if (choice.getState(i) < 0 || choice.getState(i) > 2)
            std::abort();
    }
}

} // namespace

TESSEL_FUZZ_TARGET(ArmyChoice)
{
    fuzzsupport::QuietLog quiet;
    // Built on the first input and kept for all later ones; only the two files written below
    // change.
    static ArmyChoiceScratch scratch;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Without a separator find gives npos, and substr(0, npos) is the whole input, so the army
    // needs no special case. With one, the specification starts 6 characters later, the length of
    // the separator with its two newlines.
    const size_t separator = input.find("\n----\n");
    const std::string army(input.substr(0, separator));
    const std::string spec = separator == std::string_view::npos ? std::string(kArmyChoiceSpec)
                                                                 : std::string(input.substr(separator + 6));
    // A failed write says nothing about the code under test, so the input is passed over and not
    // reported.
    if (!t2d::utils::writeFileAtomically(scratch.root + "data/armyspecs/e/s.json", spec)
        || !t2d::utils::writeFileAtomically(
            scratch.playerContent->getPlayerDirectory() + "armies/a.json", army))
        return 0;

    // Built anew for each input, because a list kept from the previous one could answer with a
    // specification it had already read.
    components::BlueprintManager blueprints(scratch.factory, scratch.root);
    armies::EntityGroupBuilder builder(scratch.factory);
    armies::EntityGroupList groups(blueprints, builder, scratch.root);
    armies::ArmySpecList list(groups, *scratch.sides, *scratch.playerContent, scratch.root);

    auto loaded = armies::ArmySpecChoice::load("a", list, *scratch.playerContent);
    int32_t points = 0;
    int32_t limit = 0;
    const armies::ArmySpec* summarised
        = armies::ArmySpecChoice::readSummary("a", points, limit, list, *scratch.playerContent);
    // The list shows the army that deploys.
    if ((loaded != nullptr) != (summarised != nullptr) || (loaded && points != loaded->getTotalPoints()))
        std::abort();
    if (loaded) {
        // There may be fewer states than leaf groups, but never more.
        if (loaded->getStateCount() > loaded->getSpec().getLeafGroupCount())
            std::abort();
        exerciseChoice(*loaded);
    }
    // The same text, parsed from memory, must be accepted or refused exactly as the saved file
    // was. It starts from the text again, so the toggles made on loaded do not affect it.
    auto remote = armies::ArmySpecChoice::parseChoice(army, list);
    if ((remote != nullptr) != (loaded != nullptr))
        std::abort();
    if (remote)
        exerciseChoice(*remote);

    // The army as each slot's force of a challenge over its own era and side.
    rapidjson::Document settings(rapidjson::kObjectType);
    auto& allocator = settings.GetAllocator();
    // A loaded army is judged against its own limit; 50 is used when there is none.
    settings.AddMember("points", loaded ? loaded->getMaxPointsSize() : 50, allocator);
    settings.AddMember("era", "e", allocator);
    // The length is passed along, so zero bytes inside the input do not cut the text short.
    rapidjson::Value text(army.c_str(), static_cast<rapidjson::SizeType>(army.size()), allocator);
    // The copy must be made before the first AddMember, which moves text into the document and
    // leaves it null.
    rapidjson::Value copy(text, allocator);
    settings.AddMember("side0Nation", "blue", allocator);
    settings.AddMember("side0ForceJSON", text, allocator);
    settings.AddMember("side1Nation", "blue", allocator);
    settings.AddMember("side1ForceJSON", copy, allocator);
    std::unique_ptr<ForceBuilderChallenge> held;
    // A refused force must not stop the challenge from being built; it only leaves the participant
    // without a choice.
    if (!ForceBuilderChallenge::refresh(held, settings, list) || !held)
        std::abort();
    for (int32_t slot = 0; slot < 2; ++slot) {
        const ForceBuilderChallenge::Participant* participant = held->getParticipant(slot);
        if (!participant)
            std::abort();
        // Both slots judge the same text alike, and a kept force keeps the rules.
        if ((participant->choice != nullptr) != (held->getParticipant(0)->choice != nullptr))
            std::abort();
        if (participant->choice && !participant->choice->obeysSelectionRules(held->getPoints()))
            std::abort();
    }
    return 0;
}
