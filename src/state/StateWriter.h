// Writes the running game as a state document (the form "state.json" has):
// local saved games, the autosave and the turn states sent in network games,
// as plain text or packed into the ".bin" container.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace core
{
class PlayerManager;
}
namespace state
{

class EntityManager;
class ReplayRecords;
class SpawnableManager;

class StateWriter
{
public:
    StateWriter(const EntityManager& entities, const SpawnableManager& spawnables,
        const ReplayRecords& replay, const core::PlayerManager& players);
    StateWriter(const StateWriter&) = delete;
    ~StateWriter();
    StateWriter& operator=(const StateWriter&) = delete;

    // The whole document as compact JSON. complete, when given, receives false when a value could not
    // be written (a NaN or an infinity): the text then lacks it and is not valid JSON.
    std::string writeText(const std::string& originalState, const std::string& worldFile,
        const std::string& scriptFile, bool* complete = nullptr) const;
    // The document as every device of a game at one step writes it, byte for byte: the
    // same as writeText but for the cameras' positions, which follow each device's view
    // and are left out. For comparing devices' states; a saved game keeps the cameras.
    std::string writeSharedText(
        const std::string& originalState, const std::string& worldFile, const std::string& scriptFile) const;
    // Writes the document to path, or packed to path's folder + its base name +
    // ".bin", through a temporary file renamed over the old one. False, with a
    // warning, when nothing was written (a value that can't be written, such as
    // a NaN, included); an old file is then left as it was.
    bool write(const std::string& path, const std::string& originalState, const std::string& worldFile,
        const std::string& scriptFile, bool compressed) const;
    // The text of the formations still falling in (the entity-link system's "links"), written
    // with the state; null or empty: none are.
    void setLinksState(std::function<std::string()> state) { linksState_ = std::move(state); }
    // The text of a hidden move's speed-up under way ("speedup"), empty when none runs.
    void setSpeedUpState(std::function<std::string()> state) { speedUpState_ = std::move(state); }
    // The end-of-game summary's counts ("summary"), for a run whose summary must survive a load
    // of another device's state; null or empty: none are written.
    void setSummaryState(std::function<std::string()> state) { summaryState_ = std::move(state); }
    // The file a compressed write of path goes to.
    static std::string compressedPath(const std::string& path);

private:
    const EntityManager& entities_;
    const SpawnableManager& spawnables_;
    const ReplayRecords& replay_;
    const core::PlayerManager& players_;
    std::function<std::string()> linksState_;
    std::function<std::string()> speedUpState_;
    std::function<std::string()> summaryState_;
    // The size of the last text written, so the next write reserves its
    // text once instead of growing it step by step.
    mutable size_t lastBytes_ = 0;

    std::string writeDocument(const std::string& originalState, const std::string& worldFile,
        const std::string& scriptFile, bool* complete, bool leaveOutCameraPlaces) const;
};

} // namespace state
