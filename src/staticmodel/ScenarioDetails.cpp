/*
 * Gathers what can be told about a scenario without playing it: title, descriptions, sides, AI
 * settings, first turn and map. There are two ways in: readTitle scans a state file only as far as
 * its title, while the constructor loads the whole state and then looks up the campaign. The world
 * file is left alone until the hex count or the genre is asked for, and a successful count is
 * kept. Problems in the state file are tolerated, so an object may hold only part of its data.
 */
#include "staticmodel/ScenarioDetails.h"

#include "engine/FileUtils.h"
#include "staticmodel/CampaignList.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <array>
#include <climits>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <string_view>

namespace staticmodel
{

namespace
{

const char* const SCENARIO_DETAILS_OWNER = "ScenarioDetails";
// An entity object that follows another object has no id of its own.
constexpr uint32_t NO_ID = UINT32_MAX;

// The folder of a path, up to and including its last "/"; empty for a bare name.
std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows the tokens of a state file until the root object's "title" has been read,
// then stops the parse.
class StateTitleHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, StateTitleHandler>
{
public:
    // The base class sends the events that have no handler of their own here, such as numbers,
    // booleans and null. A title of such a type is passed over and the scan goes on.
    bool Default()
    {
        titleNext_ = false;
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        if (!titleNext_)
            return true;
        title.assign(text, length);
        found = true;
        // Returning false makes the reader stop, so the rest of the file is not parsed.
        return false;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        // Depth 1 is the inside of the root object, so a "title" in a nested object is ignored.
        // The flag is set anew at each key and thus covers just the value that follows.
        titleNext_ = depth_ == 1 && std::string_view(text, length) == "title";
        return true;
    }
    bool StartObject() { return open(); }
    bool StartArray() { return open(); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    std::string title;
    bool found = false;

private:
    bool open()
    {
        // Without this, a string inside {"title": ["x"]} would be taken for the title.
        titleNext_ = false;
        ++depth_;
        return true;
    }
    bool close()
    {
        --depth_;
        return true;
    }

    int depth_ = 0;
    bool titleNext_ = false;
};

} // namespace

// Gives an empty string when the file is not found, has no title text at its root, or breaks off
// before one.
std::string ScenarioDetails::readTitle(const engine::FileUtils& files, const std::string& stateFilePath)
{
    const std::string fullPath = files.fullPathForFilename(stateFilePath);
    if (fullPath.empty()) {
        logger_log(3, "%s: cannot find '%s' (no full path)", SCENARIO_DETAILS_OWNER, stateFilePath.c_str());
        return {};
    }
    const std::string text = t2d::utils::readTextFile(fullPath);
    // The stream reads from text without copying it, so text must stay alive and unchanged during
    // the parse.
    rapidjson::StringStream stream(text.c_str());
    StateTitleHandler handler;
    rapidjson::Reader reader;
    // Iterative parsing keeps deeply nested input from using up the call stack.
    const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
    // Must come before the error test: stopping from the handler is itself reported as a parse
    // error, so the other order would log one for each title found. Errors behind the title go
    // unnoticed.
    if (handler.found)
        return handler.title;
    if (result.IsError())
        logger_log(3, "%s: Error parsing '%s': %s at offset %d", SCENARIO_DETAILS_OWNER,
            stateFilePath.c_str(), rapidjson::GetParseError_En(result.Code()),
            static_cast<int>(result.Offset()));
    return {};
}

// Only the address of files is kept, and getHexCount uses it later, so it must outlive this
// object.
ScenarioDetails::ScenarioDetails(
    const engine::FileUtils& files, const std::string& stateFilePath, const CampaignList& campaigns)
    : files_(&files)
{
    rapidjson::Document state;
    // A mistyped value stops the reading; what came before it is kept.
    if (t2d::utils::loadJsonFile(files, state, stateFilePath, SCENARIO_DETAILS_OWNER))
        tryReadModData(stateFilePath, [&] { read(state, stateFilePath); });
    std::sort(sides_.begin(), sides_.end());
    size_t index = 0;
    campaign_ = campaigns.findCampaignOfScenario(stateFilePath, index);
    // Runs even if the state could not be read, so there is at least one entry for getDescription
    // to return.
    if (descriptions_.empty()) {
        descriptions_[0] = "";
        lowestDescribedSide_ = 0;
    }
}

// A throw keeps what was read before it, so the order decides what survives: a bad "aiSides" loses
// the entities but not the title, the descriptions or the world path.
void ScenarioDetails::read(const rapidjson::Value& state, const std::string& stateFilePath)
{
    requireObject(state, "");
    title_ = optionalString(state, "title", "", title_);
    if (const rapidjson::Value* desc = findMember(state, "desc"))
        readDescriptions(*desc);
    originalState_ = optionalString(state, "originalstate", "", originalState_);
    if (findMember(state, "world")) {
        // The world lies beside the state; a name that leaves its folder is not read.
        std::string name = optionalString(state, "world", "", "");
        // For "scenarios/a/state.json" and the name "world.json" the path becomes
        // "scenarios/a/world.json".
        if (t2d::utils::checkPlainFileName(SCENARIO_DETAILS_OWNER, name))
            worldPath_ = folderOf(stateFilePath) + name;
    }
    // Has to be read before the entities, because readEntity asks aiSides_ whether a side's
    // difficulty counts.
    if (const rapidjson::Value* ai = findMember(state, "aiSides")) {
        requireArray(*ai, "aiSides");
        for (rapidjson::SizeType i = 0; i < ai->Size(); ++i) {
            if (!(*ai)[i].IsUint())
                failModData(elementPath("aiSides", i), "must be a non-negative integer");
            aiSides_.insert((*ai)[i].GetUint());
        }
    }
    readEntities(requireArray(requireMember(state, "entities", ""), "entities"));
    // Both the side codes and the phasing side come from the entities, so this can only follow
    // them.
    if (initialPhasingSide_ < sideCodes_.size())
        phasingSideCode_ = sideCodes_[initialPhasingSide_];
}

// A plain string becomes the text of side 0; an array gives texts by side. Any other type is
// ignored without an error.
void ScenarioDetails::readDescriptions(const rapidjson::Value& desc)
{
    if (desc.IsString()) {
        descriptions_[0] = desc.GetString();
        lowestDescribedSide_ = 0;
        return;
    }
    if (!desc.IsArray())
        return;
    for (rapidjson::SizeType i = 0; i < desc.Size(); ++i) {
        const std::string where = elementPath("desc", i);
        const rapidjson::Value& entry = requireObject(desc[i], where);
        const rapidjson::Value& side = requireMember(entry, "for", where);
        if (!side.IsInt() && !side.IsUint())
            failModData(where, "'for' must be an integer");
        std::string text = requireString(entry, "text", where);
        // Compared as unsigned numbers: a negative side sorts last.
        uint32_t index = side.IsUint() ? side.GetUint() : static_cast<uint32_t>(side.GetInt());
        // The first entry sets the lowest side whatever the field held before. This side later
        // stands in for sides without a text. If a side appears twice, its later text wins.
        if (descriptions_.empty() || index < lowestDescribedSide_)
            lowestDescribedSide_ = index;
        descriptions_[index] = std::move(text);
    }
}

// The array mixes ids with objects, and an object takes the id directly before it. In [4, {...},
// {...}] the first object is entity 4 and the second gets NO_ID; of two ids in a row, the second
// counts.
void ScenarioDetails::readEntities(const rapidjson::Value& entities)
{
    uint32_t lastId = NO_ID;
    for (rapidjson::SizeType i = 0; i < entities.Size(); ++i) {
        const rapidjson::Value& element = entities[i];
        if (element.IsUint()) {
            lastId = element.GetUint();
        } else if (element.IsObject()) {
            readEntity(lastId, element, elementPath("entities", i));
            lastId = NO_ID;
        } else {
            failModData(elementPath("entities", i), "must be an id or an object");
        }
    }
}

// Looks only at the "Side" and "TurnCounter" parts of an entity; others are skipped. One entity
// may hold both.
void ScenarioDetails::readEntity(uint32_t id, const rapidjson::Value& entity, const std::string& where)
{
    if (const rapidjson::Value* side = findMember(entity, "Side")) {
        const std::string sideWhere = memberPath(where, "Side");
        requireObject(*side, sideWhere);
        // Only a side with a code enters the list of sides; one without may still set the
        // difficulty below.
        if (findMember(*side, "code")) {
            sideCodes_[id] = requireString(*side, "code", sideWhere);
            sides_.push_back(id);
        }
        if (findMember(*side, "aid")) {
            std::string difficulty = requireString(*side, "aid", sideWhere);
            // "COUNT" ends the name table but is no difficulty: like any other
            // unknown name it changes nothing.
            static constexpr std::array<const char*, 3> kNames = { "Casual", "Standard", "Hard" };
            auto it = std::find(kNames.begin(), kNames.end(), difficulty);
            // The position in kNames is the stored difficulty, so "Hard" gives 2. Only sides
            // listed as AI count, and if several name a difficulty, the last in the file wins.
            if (aiSides_.count(id) && it != kNames.end())
                aiDifficulty_ = static_cast<int32_t>(it - kNames.begin());
        }
    }
    if (const rapidjson::Value* turn = findMember(entity, "TurnCounter")) {
        const std::string turnWhere = memberPath(where, "TurnCounter");
        requireObject(*turn, turnWhere);
        gameTurn_ = optionalInt(*turn, "gt", turnWhere, gameTurn_);
        if (const rapidjson::Value* ps = findMember(*turn, "ps")) {
            if (!ps->IsUint())
                failModData(turnWhere, "'ps' must be a non-negative integer");
            initialPhasingSide_ = ps->GetUint();
        }
    }
}

const std::string& ScenarioDetails::getDescription() const
{
    return getDescriptionForSide(lowestDescribedSide_);
}

const std::string& ScenarioDetails::getDescriptionForSide(uint32_t side) const
{
    // Static because the method returns a reference, which must not point to a local that is gone
    // after the call.
    static const std::string none;
    auto it = descriptions_.find(side);
    // With texts for sides 1 and 2, asking for side 5 gives the text of side 1.
    if (it == descriptions_.end())
        it = descriptions_.find(lowestDescribedSide_);
    return it == descriptions_.end() ? none : it->second;
}

int32_t ScenarioDetails::getHexCount() const
{
    // -1 means not counted yet. A count, even 0, is returned without loading again, while a failed
    // load leaves -1, so the next call tries once more.
    if (hexCount_ != -1 || !files_ || worldPath_.empty())
        return hexCount_;
    rapidjson::Document world;
    if (!t2d::utils::loadJsonFile(*files_, world, worldPath_, SCENARIO_DETAILS_OWNER))
        return hexCount_;
    if (const rapidjson::Value* map = findMember(world, "map"))
        if (const rapidjson::Value* hexes = findMember(*map, "hexes"); hexes && hexes->IsArray())
            hexCount_ = static_cast<int32_t>(std::min<rapidjson::SizeType>(hexes->Size(), INT32_MAX));
    // The genre is taken from the same load, so that getGenre need not open the world file a
    // second time after a successful count.
    const rapidjson::Value* genre = findMember(world, "genre");
    genre_ = genre && genre->IsString() ? genre->GetString() : "";
    return hexCount_;
}

const std::string& ScenarioDetails::getGenre() const
{
    // Loads the world on demand through getHexCount, whose returned count is not needed here.
    if (hexCount_ == -1)
        getHexCount();
    return genre_;
}

std::string ScenarioDetails::getMapName() const
{
    std::string folder = folderOf(worldPath_);
    // Returns an empty folder or a lone "/" as it is, and keeps size() - 2 below from wrapping
    // around.
    if (folder.size() < 2)
        return folder;
    // The search starts before the trailing slash and so finds the one in front of the last
    // folder. For "maps/alps/" it finds position 4, and the 4 characters from position 5 give
    // "alps".
    size_t slash = folder.rfind('/', folder.size() - 2);
    if (slash == std::string::npos)
        return folder;
    return folder.substr(slash + 1, folder.size() - slash - 2);
}

} // namespace staticmodel
