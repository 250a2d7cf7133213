// What the scenario, campaign, briefing, difficulty, map and load windows show of a
// scenario without loading it: title, descriptions per side, sides and their codes,
// computer sides and difficulty, starting turn, campaign, and the map's size and
// genre (read from the world file only when asked). One per scenario shown.
#pragma once

#include <cstdint>
#include <map>
#include <rapidjson/fwd.h>
#include <set>
#include <string>
#include <vector>

namespace engine
{
class FileUtils;
}

namespace staticmodel
{

class Campaign;
class CampaignList;

class ScenarioDetails
{
public:
    enum AIDifficulty : int32_t { Casual = 0, Standard = 1, Hard = 2 };

    // Empty details: no sides, the map's size unknown.
    ScenarioDetails() = default;
    // Reads the state file (a name found through files, such as
    // "data/scenarios/x/state.json"); a file that cannot be read or holds a
    // mistyped value leaves the details with what was read before it.
    ScenarioDetails(
        const engine::FileUtils& files, const std::string& stateFilePath, const CampaignList& campaigns);

    // Only the state's title, the same as a full read's: the file is streamed and the rest
    // after the title is not read (lists of many scenarios need no more). Empty, with a
    // warning, when the file cannot be read or does not parse up to the title.
    static std::string readTitle(const engine::FileUtils& files, const std::string& stateFilePath);

    // The description of the lowest described side.
    const std::string& getDescription() const;
    // That side's description, else the lowest described side's.
    const std::string& getDescriptionForSide(uint32_t side) const;

    const std::string& getTitle() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    const std::string& getOriginalState() const { return originalState_; }
    void setOriginalState(const std::string& path) { originalState_ = path; }
    // The state file's folder and the "world" name; empty without a usable "world".
    const std::string& getWorldPath() const { return worldPath_; }
    // Sorted ascending: the sides that have a code.
    const std::vector<uint32_t>& getSides() const { return sides_; }
    const std::map<uint32_t, std::string>& getSideCodes() const { return sideCodes_; }
    const std::set<uint32_t>& getAISides() const { return aiSides_; }
    const Campaign* getCampaign() const { return campaign_; }
    void setCampaign(const Campaign* campaign) { campaign_ = campaign; }
    const std::string& getPhasingSideCode() const { return phasingSideCode_; }
    // 0 and side 0, as a new turn counter starts, when the state has none.
    int32_t getGameTurn() const { return gameTurn_; }
    uint32_t getInitialPhasingSide() const { return initialPhasingSide_; }
    int32_t getAIDifficulty() const { return aiDifficulty_; }

    // The number of hexes of the map, read from the world file on first use; -1
    // while it cannot be read (the next call tries again).
    int32_t getHexCount() const;
    // The world's "genre"; reads the world file first when the hex count is unknown.
    const std::string& getGenre() const;
    // The name of the folder that holds the world file ("forest" for data/maps/forest/world.json).
    std::string getMapName() const;

private:
    // Each throws ModDataError at a value of the wrong type.
    void read(const rapidjson::Value& state, const std::string& stateFilePath);
    void readDescriptions(const rapidjson::Value& desc);
    void readEntities(const rapidjson::Value& entities);
    void readEntity(uint32_t id, const rapidjson::Value& entity, const std::string& where);

    const engine::FileUtils* files_ = nullptr;
    std::string title_;
    std::map<uint32_t, std::string> descriptions_;
    uint32_t lowestDescribedSide_ = 0;
    std::string originalState_;
    std::string worldPath_;
    std::vector<uint32_t> sides_;
    std::map<uint32_t, std::string> sideCodes_;
    std::set<uint32_t> aiSides_;
    const Campaign* campaign_ = nullptr;
    uint32_t initialPhasingSide_ = 0;
    int32_t gameTurn_ = 0;
    std::string phasingSideCode_;
    int32_t aiDifficulty_ = Standard;
    mutable std::string genre_;
    mutable int32_t hexCount_ = -1;
};

} // namespace staticmodel
