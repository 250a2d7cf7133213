#include "state/StateWriter.h"

#include "components/ComponentValues.h"
#include "components/TextBuffer.h"
#include "core/PlayerManager.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "state/SavedGameContainer.h"
#include "state/SpawnableManager.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <rapidjson/writer.h>
#include <vector>

namespace state
{

namespace
{
// More than an entity written from a blueprint with a few changes takes.
constexpr size_t kBytesPerEntityGuess = 160;
constexpr size_t kLeastReserve = 4096;
} // namespace

StateWriter::StateWriter(const EntityManager& entities, const SpawnableManager& spawnables,
    const ReplayRecords& replay, const core::PlayerManager& players)
    : entities_(entities)
    , spawnables_(spawnables)
    , replay_(replay)
    , players_(players)
{
}

StateWriter::~StateWriter() = default;

std::string StateWriter::writeText(const std::string& originalState, const std::string& worldFile,
    const std::string& scriptFile, bool* complete) const
{
    return writeDocument(originalState, worldFile, scriptFile, complete, false);
}

std::string StateWriter::writeSharedText(
    const std::string& originalState, const std::string& worldFile, const std::string& scriptFile) const
{
    return writeDocument(originalState, worldFile, scriptFile, nullptr, true);
}

std::string StateWriter::writeDocument(const std::string& originalState, const std::string& worldFile,
    const std::string& scriptFile, bool* complete, bool leaveOutCameraPlaces) const
{
    // Reserved once: the last text's size with some room, or a guess from the
    // number of entities. Pages reserved but never written cost no memory.
    TextBuffer buffer;
    buffer.reserve(
        std::max({ lastBytes_ + lastBytes_ / 8, kBytesPerEntityGuess * entities_.size(), kLeastReserve }));
    JsonWriter writer(buffer);
    writer.StartObject();
    components::writeKeyAndString(writer, "originalstate", originalState);
    components::writeKeyAndString(writer, "world", worldFile);
    components::writeKeyAndString(writer, "script", scriptFile);

    std::vector<uint32_t> sides;
    writer.Key("aiSides");
    writer.StartArray();
    for (const auto& [id, side] : entities_.getComponents(components::ComponentType::Side)) {
        sides.push_back(id);
        if (players_.isAIPlayer(id))
            writer.Uint(id);
    }
    writer.EndArray();
    std::sort(sides.begin(), sides.end());
    writer.Key("netSides");
    writer.StartObject();
    for (uint32_t id : sides) {
        const std::string userName = players_.getPlayerUserName(id);
        if (userName.empty())
            continue;
        const std::string key = std::to_string(id);
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.String(userName.c_str(), static_cast<rapidjson::SizeType>(userName.size()));
    }
    writer.EndObject();
    if (!players_.getNetInstanceID().empty())
        components::writeKeyAndString(writer, "netInstanceID", players_.getNetInstanceID());
    // What each computer player carries between its decisions: without it a game
    // resumed from the file would plan its side's turn afresh.
    const std::map<uint32_t, std::string> aiStates = players_.getAIStates();
    if (!aiStates.empty()) {
        writer.Key("aiPlayers");
        writer.StartObject();
        for (const auto& [side, text] : aiStates) {
            const std::string key = std::to_string(side);
            writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
            writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        }
        writer.EndObject();
    }

    // Formations that are still falling in after a move: without them a resumed game
    // would leave its figures where they stood, or line up ones the game never saved had left.
    if (linksState_) {
        const std::string links = linksState_();
        if (!links.empty())
            components::writeKeyAndString(writer, "links", links);
    }
    // A hidden move's speed-up under way: how many steps a frame runs decides where
    // the game stands at each later frame.
    if (speedUpState_) {
        const std::string speedUp = speedUpState_();
        if (!speedUp.empty())
            components::writeKeyAndString(writer, "speedup", speedUp);
    }
    if (summaryState_) {
        const std::string summary = summaryState_();
        if (!summary.empty())
            components::writeKeyAndString(writer, "summary", summary);
    }

    // Ids of removed entities are not handed out again: without the counters a resumed
    // game would give its next new entities other ids than the game never saved.
    const std::string idCounters = entities_.writeIdCounters();
    if (!idCounters.empty())
        components::writeKeyAndString(writer, "ids", idCounters);

    writer.Key("entities");
    writer.StartArray();
    entities_.writeEntities(writer, leaveOutCameraPlaces);
    writer.EndArray();
    writer.Key("spawnable");
    writer.StartObject();
    spawnables_.write(writer);
    writer.EndObject();
    writer.Key("replay");
    writer.StartObject();
    replay_.writeState(writer);
    writer.EndObject();
    writer.EndObject();
    lastBytes_ = buffer.GetSize();
    if (complete)
        *complete = !buffer.hasUnwritableValue();
    return buffer.take();
}

std::string StateWriter::compressedPath(const std::string& path)
{
    const std::string directory
        = path.find('/') == std::string::npos ? std::string() : t2d::utils::getDirectory(path);
    return directory + t2d::utils::getBaseName(path) + ".bin";
}

bool StateWriter::write(const std::string& path, const std::string& originalState,
    const std::string& worldFile, const std::string& scriptFile, bool compressed) const
{
    bool complete = true;
    const std::string text = writeText(originalState, worldFile, scriptFile, &complete);
    if (!complete) {
        logger_log(3,
            "Can't save: the game holds a number that is not finite (infinite or not a number); '%s' is left "
            "as it was",
            t2d::utils::stripLibraryDirectory(path).c_str());
        return false;
    }
    if (!compressed)
        return t2d::utils::writeFileAtomically(path, text);
    std::vector<uint8_t> packed;
    if (!packSavedGame(text, packed))
        return false;
    return t2d::utils::writeFileAtomically(compressedPath(path), packed.data(), packed.size());
}

} // namespace state
