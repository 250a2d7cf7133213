/*
 * Loads records and statistics in the constructor, holds the records in a map by scenario path and
 * writes everything back through writeText and save. What load finds governs later saves: a
 * damaged file is first copied aside, and if it can't be read or copied, saveRefused_ blocks
 * rewriting for the rest of the run. Only a missing file leads to the import of older scores. New
 * records pass through mergeScenarioScore; addScenarioScore then saves at once, while the import
 * saves once after its last record.
 */
#include "scores/LocalPlayer.h"

#include "events/EventManager.h"
#include "scores/LocalScores.h"
#include "staticmodel/ScenarioDetails.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/WholeFile.h"
#include "t2d/utils/logger.h"

#include <filesystem>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <system_error>
#include <utility>

namespace scores
{

namespace
{

// Far above what years of play write; a larger file is not the player's scores.
constexpr size_t kMaxLocalScoresBytes = 16u * 1024u * 1024u;

// Only a plain relative path below "data/" is read: an imported file names any path.
bool isLegacyScenarioPathReadable(const std::string& path)
{
    if (path.rfind("data/", 0) != 0)
        return false;
    size_t start = 0;
    // The bound includes the size itself, so a path ending in '/' yields an empty last part that
    // is checked too. After the last part, start is one past the size and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "." || !t2d::utils::isPlainFileName(part))
            return false;
        start = end + 1;
    }
    return true;
}

// Lets the JSON writer quote and escape the key, so a quote or backslash in a path can't break the
// hand-built text in writeText.
std::string compactScoreKey(const std::string& key)
{
    rapidjson::StringBuffer buffer;
    CompactJsonWriter writer(buffer);
    writer.String(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

LocalPlayer::LocalPlayer(const staticmodel::AchievementDefinitions& definitions,
    state::EntityManager& entities, core::PlayerManager& players, scripting::EventManager& events,
    AchievementManager& achievements, components::BlueprintManager& blueprints,
    const staticmodel::CampaignList& campaigns, const engine::FileUtils& files,
    const std::string& legacyKeyText)
    : events_(events)
    , path_(t2d::utils::getLibraryDirectory() + "local-scores.json")
    , shownPath_(t2d::utils::stripLibraryDirectory(path_))
{
    // Both must live until PlayerStats is built, because saved points into doc.
    rapidjson::Document doc;
    std::string text;
    const rapidjson::Value* saved = load(doc, text);
    stats_ = std::make_unique<PlayerStats>(
        definitions, entities, players, events, saved, achievements, shownPath_);
    // load may have copied the same text aside already; keptAside_ prevents a second copy.
    if (stats_->skippedAny() && !keptAside_)
        keepAside(text);
    // This has to follow the making of stats_: the import saves, and writeText writes the
    // statistics too.
    if (!existed_)
        importLegacyScores(blueprints, campaigns, files, legacyKeyText);
    // Statistics change in games that record no result (every loss): they are
    // written when the game ends.
    events_.subscribe(scripting::EventId::GameOver, this, [this]() { saveIfChanged(); });
}

LocalPlayer::~LocalPlayer()
{
    // The handler captures this, so it must be gone before the object is.
    events_.unsubscribe(scripting::EventId::GameOver, this);
    saveIfChanged();
}

const rapidjson::Value* LocalPlayer::load(rapidjson::Document& doc, std::string& text)
{
    std::error_code error;
    // An error while checking counts as existing: the file is then tried, and not taken for
    // missing, which would start the import.
    existed_ = std::filesystem::exists(path_, error) || error;
    if (!existed_)
        return nullptr;
    const t2d::utils::FileRead read = t2d::utils::readWholeFile(path_, kMaxLocalScoresBytes, text);
    if (read != t2d::utils::FileRead::Read) {
        // Nothing of it is known, so nothing may replace it.
        logger_log(3,
            "LocalPlayer: can't read '%s'; its scores are not shown and it is not rewritten this run",
            path_.c_str());
        saveRefused_ = true;
        return nullptr;
    }
    // Iterative: a file nested deep cannot run the stack out.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        logger_log(
            3, "LocalPlayer: Error parsing '%s': %d", path_.c_str(), static_cast<int>(doc.GetParseError()));
        logger_log(3, "LocalPlayer: '%s' at offset %zu: %s", shownPath_.c_str(), doc.GetErrorOffset(),
            rapidjson::GetParseError_En(doc.GetParseError()));
        // The run goes on with no records and fresh statistics, and the next save replaces the
        // file, so its text is copied first.
        keepAside(text);
        return nullptr;
    }
    if (!doc.IsObject()) {
        logger_log(3, "LocalPlayer: '%s' is not a JSON object", shownPath_.c_str());
        keepAside(text);
        return nullptr;
    }
    bool skipped = false;
    auto collection = doc.FindMember("collection");
    if (collection == doc.MemberEnd() || !collection->value.IsObject()) {
        logger_log(
            3, "LocalPlayer: '%s' has no \"collection\" object; no scores are read", shownPath_.c_str());
        // A missing collection doesn't end the load: the statistics below are still looked up.
        skipped = true;
    } else {
        for (const auto& member : collection->value.GetObject()) {
            std::string path(member.name.GetString(), member.name.GetStringLength());
            if (scenarios_.count(path)) {
                logger_log(3, "LocalPlayer: '%s': scenario '%s' is listed twice (the first kept)",
                    shownPath_.c_str(), path.c_str());
                // A dropped duplicate counts as a loss, like an entry the collection itself
                // skipped, and causes the copy below.
                skipped = true;
                continue;
            }
            auto scores = std::make_unique<ScenarioScoreCollection>(path, member.value, shownPath_);
            skipped = skipped || scores->skippedAny();
            scenarios_[std::move(path)] = std::move(scores);
        }
    }
    // One copy is made after the loop, however many entries were dropped.
    if (skipped)
        keepAside(text);
    auto stats = doc.FindMember("stats");
    return stats == doc.MemberEnd() ? nullptr : &stats->value;
}

void LocalPlayer::keepAside(const std::string& text)
{
    // Set even if the copy fails, so the constructor doesn't try again; saveRefused_ carries the
    // failure.
    keptAside_ = true;
    const std::string kept = path_ + ".bad";
    if (t2d::utils::writeFileAtomically(kept, text)) {
        logger_log(3, "LocalPlayer: what could not be read is kept as '%s'",
            t2d::utils::stripLibraryDirectory(kept).c_str());
        return;
    }
    logger_log(3, "LocalPlayer: can't keep '%s' aside; it is not rewritten this run", shownPath_.c_str());
    saveRefused_ = true;
}

std::string LocalPlayer::rewriteLegacyPath(const std::string& path)
{
    // "Winter/scenario03" is cut at the first marker into "Winter" and "03" and becomes
    // "data/scenarios/Winter/03/state.json".
    const std::string marker = "/scenario";
    const size_t at = path.find(marker);
    if (at == std::string::npos)
        return path;
    return "data/scenarios/" + path.substr(0, at) + "/" + path.substr(at + marker.size()) + "/state.json";
}

void LocalPlayer::importLegacyScores(components::BlueprintManager&,
    const staticmodel::CampaignList& campaigns, const engine::FileUtils& files,
    const std::string& legacyKeyText)
{
    const std::string path = t2d::utils::getLibraryDirectory() + "local-scores.xml";
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return;
    const LocalScores legacy(path, legacyKeyText);
    // Several old records name one scenario: its side codes are read once.
    std::map<std::string, std::map<uint32_t, std::string>> sideCodesByPath;
    bool added = false;
    for (const ImportedScenarioScore& old : legacy.getScores()) {
        const std::string newPath = rewriteLegacyPath(old.getScenarioPath());
        auto known = sideCodesByPath.find(newPath);
        if (known == sideCodesByPath.end()) {
            std::map<uint32_t, std::string> codes;
            if (isLegacyScenarioPathReadable(newPath))
                codes = staticmodel::ScenarioDetails(files, newPath, campaigns).getSideCodes();
            else
                logger_log(3,
                    "LocalPlayer: the imported scenario path '%s' is not a plain path below data/; "
                    "it is not read and side 0 is kept",
                    newPath.c_str());
            // An unreadable path is remembered too, with no codes, so its warning is logged once
            // and not for every record naming it.
            known = sideCodesByPath.emplace(newPath, std::move(codes)).first;
        }
        // Side 0 stands when no code matches the old record's.
        int side = 0;
        for (const auto& [index, code] : known->second) {
            if (code == old.getSideCode()) {
                side = static_cast<int>(index);
                break;
            }
        }
        // Values outside 0 to 2 become 1, so both -1 and 3 are imported as 1.
        const int difficulty = old.getGreatestDifficulty() >= 0 && old.getGreatestDifficulty() <= 2
            ? old.getGreatestDifficulty()
            : 1;
        // The merge stands left of the || so that it runs for every record; with added first, the
        // merges would stop after the first success.
        added = mergeScenarioScore(std::make_unique<ScenarioScore>(
                    newPath, side, old.getScore(), old.getMaxScore(), old.getMedalCount(), true, difficulty))
            || added;
    }
    // Written once, with every record: the import runs again at the next start until it is.
    if (added && save())
        logger_log(2, "LocalPlayer: %zu records of 'local-scores.xml' imported", legacy.getScores().size());
}

const ScenarioScoreCollection* LocalPlayer::getScenarioScores(const std::string& path) const
{
    auto found = scenarios_.find(path);
    return found == scenarios_.end() ? nullptr : found->second.get();
}

bool LocalPlayer::mergeScenarioScore(std::unique_ptr<ScenarioScore> score)
{
    // Null is a normal input here: BattleReport::createScenarioScore returns it when no side is
    // the local user's.
    if (!score)
        return false;
    auto found = scenarios_.find(score->getPath());
    if (found != scenarios_.end())
        return found->second->add(std::move(score));
    // A scenario gets a collection only with a record it took.
    std::string path = score->getPath();
    // The path was copied beforehand because add takes the score over, and the map still needs the
    // key afterwards.
    auto scores = std::make_unique<ScenarioScoreCollection>(path);
    if (!scores->add(std::move(score)))
        return false;
    scenarios_.emplace(std::move(path), std::move(scores));
    return true;
}

void LocalPlayer::addScenarioScore(std::unique_ptr<ScenarioScore> score)
{
    // A refused record changes nothing in memory, so the file is not written for it.
    if (mergeScenarioScore(std::move(score)))
        save();
}

int LocalPlayer::countAIScoresAtDifficulty(int difficulty) const
{
    int count = 0;
    for (const auto& [path, scores] : scenarios_)
        count += scores->countAIScoresAtDifficulty(difficulty);
    return count;
}

std::string LocalPlayer::writeText() const
{
    // One scenario a line, so a player can read the file; the rest compact.
    std::string text = "{\n    \"collection\": {";
    bool first = true;
    for (const auto& [path, scores] : scenarios_) {
        rapidjson::StringBuffer buffer;
        CompactJsonWriter writer(buffer);
        scores->write(writer);
        text += first ? "\n        " : ",\n        ";
        text += compactScoreKey(path);
        text += ':';
        text.append(buffer.GetString(), buffer.GetSize());
        first = false;
    }
    // Skipped when there are no scenarios, which leaves an empty "collection": {} on one line.
    if (!first)
        text += "\n    ";
    text += "},\n    \"stats\":";
    rapidjson::StringBuffer buffer;
    CompactJsonWriter writer(buffer);
    stats_->write(writer);
    text.append(buffer.GetString(), buffer.GetSize());
    text += "\n}\n";
    return text;
}

bool LocalPlayer::save()
{
    // Covers every way to a save, including the game-over event and the destructor, so a file that
    // couldn't be read or copied stays untouched.
    if (saveRefused_) {
        logger_log(3,
            "LocalPlayer: '%s' was not read, so it is not rewritten; the scores are kept for this run",
            shownPath_.c_str());
        return false;
    }
    std::error_code error;
    // The error is not looked at here; if the directory can't be made, the write below fails and
    // is logged.
    std::filesystem::create_directories(t2d::utils::getLibraryDirectory(), error);
    if (!t2d::utils::writeFileAtomically(path_, writeText())) {
        logger_log(
            3, "LocalPlayer: can't save the scores to '%s'; they are kept for this run", path_.c_str());
        return false;
    }
    existed_ = true;
    // Marked only after a successful write: after a failed one the statistics still count as
    // changed, and the next game over or the destructor tries again.
    stats_->markSaved();
    return true;
}

bool LocalPlayer::saveIfChanged()
{
    // Nothing to write counts as success.
    return stats_->hasUnsavedChanges() ? save() : true;
}

} // namespace scores
