/*
 * Keeps a scenario's records in two maps keyed by side, one for games against the computer and one
 * for the others. The reading constructor fills them from JSON through readSection, which drops
 * faulty entries one by one and notes that in skippedAny_. Later results come in through add,
 * which merges them with what is stored, and write produces the same layout that the constructor
 * reads.
 */
#include "scores/ScenarioScoreCollection.h"

#include "t2d/utils/logger.h"

#include <climits>
#include <rapidjson/document.h>
#include <utility>

namespace scores
{

namespace
{

// A side key as the file writes it: decimal digits, no sign, no leading zero, at
// most INT_MAX. Anything else would be a side no game has.
bool parseScoreSideKey(const std::string& key, unsigned& side)
{
    // INT_MAX has ten digits, so longer keys are refused before the loop and value cannot
    // overflow. "0" passes, "07" does not.
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0'))
        return false;
    long long value = 0;
    for (char c : key) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // Ten digits can still be too large: "3000000000" gets through the loop and is refused here.
    // This also keeps the later cast of the side to int in range.
    if (value > INT_MAX)
        return false;
    side = static_cast<unsigned>(value);
    return true;
}

// The order is fixed: readSection stores the values under the same index and passes them to
// ScenarioScore by position.
const char* const kScoreRecordMembers[] = { "score", "maxScore", "medalCount", "greatestDifficulty" };

} // namespace

ScenarioScoreCollection::ScenarioScoreCollection(std::string path)
    : path_(std::move(path))
{
}

ScenarioScoreCollection::ScenarioScoreCollection(
    std::string path, const rapidjson::Value& value, const std::string& fileName)
    : path_(std::move(path))
{
    // FindMember may only be called on an object, so this check has to come before readSection.
    if (!value.IsObject()) {
        logger_log(3, "LocalPlayer: '%s': scenario '%s' is not an object (skipped)", fileName.c_str(),
            path_.c_str());
        skippedAny_ = true;
        return;
    }
    readSection(value, "nonai", false, fileName);
    readSection(value, "ai", true, fileName);
}

void ScenarioScoreCollection::readSection(
    const rapidjson::Value& value, const char* section, bool aiGame, const std::string& fileName)
{
    auto found = value.FindMember(section);
    // A section that is absent counts as empty: no warning, and skippedAny_ stays as it is.
    if (found == value.MemberEnd())
        return;
    if (!found->value.IsObject()) {
        logger_log(3, "LocalPlayer: '%s': scenario '%s': \"%s\" is not an object (skipped)", fileName.c_str(),
            path_.c_str(), section);
        skippedAny_ = true;
        return;
    }
    SideScores& scores = aiGame ? ai_ : nonAI_;
    for (const auto& member : found->value.GetObject()) {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        unsigned side = 0;
        if (!parseScoreSideKey(key, side)) {
            logger_log(3, "LocalPlayer: '%s': scenario '%s': \"%s\" side '%s' is not a side number (skipped)",
                fileName.c_str(), path_.c_str(), section, key.c_str());
            skippedAny_ = true;
            continue;
        }
        int fields[4] = {};
        // Names the first thing wrong with the record and ends the loop. A record is taken whole
        // or not at all, so no default of 0 stands in for a missing member.
        const char* bad = nullptr;
        if (!member.value.IsObject())
            bad = "the record";
        for (size_t i = 0; !bad && i < 4; ++i) {
            auto field = member.value.FindMember(kScoreRecordMembers[i]);
            if (field == member.value.MemberEnd() || !field->value.IsInt())
                bad = kScoreRecordMembers[i];
            else
                fields[i] = field->value.GetInt();
        }
        if (bad) {
            logger_log(3,
                "LocalPlayer: '%s': scenario '%s': \"%s\" side %u: %s is missing or not an integer (skipped)",
                fileName.c_str(), path_.c_str(), section, side, bad);
            skippedAny_ = true;
            continue;
        }
        // Checked after the members, so a faulty record does not keep out a later good one for the
        // same side.
        if (scores.count(side)) {
            logger_log(3, "LocalPlayer: '%s': scenario '%s': \"%s\" side %u is listed twice (the first kept)",
                fileName.c_str(), path_.c_str(), section, side);
            skippedAny_ = true;
            continue;
        }
        scores[side] = std::make_unique<ScenarioScore>(
            path_, static_cast<int>(side), fields[0], fields[1], fields[2], aiGame, fields[3]);
    }
}

// The record stays owned by the collection. An add for the same side and game kind replaces it, so
// the pointer should not be kept across one.
const ScenarioScore* ScenarioScoreCollection::get(unsigned side, bool aiGame) const
{
    const SideScores& scores = aiGame ? ai_ : nonAI_;
    auto found = scores.find(side);
    return found == scores.end() ? nullptr : found->second.get();
}

bool ScenarioScoreCollection::add(std::unique_ptr<ScenarioScore> score)
{
    if (!score)
        return false;
    // Cast to unsigned, side -1 would become 4294967295, a key that parseScoreSideKey refuses when
    // the file is read back.
    if (score->getSide() < 0) {
        logger_log(
            3, "ScenarioScoreCollection: '%s': refused a record of side %d", path_.c_str(), score->getSide());
        return false;
    }
    SideScores& scores = score->isAIGame() ? ai_ : nonAI_;
    // For a new side this creates a null slot, which the next statement fills; the negative side
    // is refused earlier so that no empty slot is left behind.
    std::unique_ptr<ScenarioScore>& stored = scores[static_cast<unsigned>(score->getSide())];
    // merge builds a new record from both before the assignment frees the stored one.
    stored = stored ? ScenarioScore::merge(*score, *stored) : std::move(score);
    return true;
}

int ScenarioScoreCollection::countAIScoresAtDifficulty(int difficulty) const
{
    int count = 0;
    // Each side counts once: greatest difficulties of 1, 3 and 3 give 2 for a difficulty of 2.
    for (const auto& [side, score] : ai_)
        if (score->getGreatestDifficulty() >= difficulty)
            ++count;
    return count;
}

void ScenarioScoreCollection::write(CompactJsonWriter& writer) const
{
    writer.StartObject();
    // Both keys are written even when a section has no records.
    for (bool aiGame : { true, false }) {
        writer.Key(aiGame ? "ai" : "nonai");
        writer.StartObject();
        // The map is keyed by number, not text, so side 2 comes before side 10.
        for (const auto& [side, score] : getScores(aiGame)) {
            const std::string key = std::to_string(side);
            writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
            score->write(writer);
        }
        writer.EndObject();
    }
    writer.EndObject();
}

} // namespace scores
