/*
 * Serves army specifications and their listings from JSON files below one data folder. The first
 * listing call loads the index files into the era, code and side lists, and later listings answer
 * from memory. A specification's own file is parsed when its code is first asked for; a good one
 * goes to the cache and a bad one to the set of refused codes. Listing a side's specifications
 * uses both halves: the index picks the candidates, then each candidate's file must agree. The
 * saved-army functions stand apart and read the player's folder on each call.
 */
#include "armies/ArmySpecList.h"

#include "armies/ArmyDataPaths.h"
#include "armies/PlayerDirectory.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <optional>
#include <rapidjson/document.h>

namespace armies
{

namespace
{

const char* const kSpecFolder = "data/armyspecs/";

// The string member, or "" when absent; false when it is there with another type.
bool indexString(const rapidjson::Value& object, const char* key, std::string& out, bool& present)
{
    // FindMember needs an object, so the caller must have tested that first, as readIndexEntries
    // does.
    auto member = object.FindMember(key);
    present = member != object.MemberEnd();
    // Cleared before the early return, because the caller reuses one string for both keys and must
    // not see the first key's text again.
    out.clear();
    if (!present)
        return true;
    // A JSON null counts as present with the wrong type, so it fails rather than reading as
    // absent.
    if (!member->value.IsString())
        return false;
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

// The entries of an index's array member; false (with the bad member named) when an
// entry is no object or one of keys is no string.
bool readIndexEntries(const rapidjson::Document& doc, const char* arrayKey, const char* firstKey,
    const char* secondKey,
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>& out,
    std::string& badMember)
{
    // A root that is no object, or an array that is absent or of another type, gives no entries
    // and still succeeds; only a bad entry is an error.
    if (!doc.IsObject())
        return true;
    auto array = doc.FindMember(arrayKey);
    if (array == doc.MemberEnd() || !array->value.IsArray())
        return true;
    size_t index = 0;
    for (const rapidjson::Value& element : array->value.GetArray()) {
        // Zero-based, so the third era with a numeric "dir" is reported as "eras[2].dir".
        const std::string place = std::string(arrayKey) + "[" + std::to_string(index++) + "]";
        if (!element.IsObject()) {
            // Entries read before the bad one stay in out; the caller has to drop them.
            badMember = place;
            return false;
        }
        std::pair<std::optional<std::string>, std::optional<std::string>> entry;
        std::string text;
        bool present = false;
        if (!indexString(element, firstKey, text, present)) {
            badMember = place + "." + firstKey;
            return false;
        }
        if (present)
            entry.first = text;
        if (!indexString(element, secondKey, text, present)) {
            badMember = place + "." + secondKey;
            return false;
        }
        if (present)
            entry.second = text;
        // An absent member stays empty as an optional, which differs from a member holding "".
        out.push_back(std::move(entry));
    }
    return true;
}

// The number ending a saved army's name ("Army 12" -> 12), decimal with an optional
// sign, read up to the first non-digit. Numbers from 2147483647 on fail too, so one
// more is always an int.
bool parseArmyNumber(const std::string& text, int32_t& number, std::string& error)
{
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const size_t digitsStart = at;
    int64_t value = 0;
    bool tooLarge = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Once the flag is set the value stops growing, so no run of digits, however long, can
        // overflow the 64-bit value.
        if (!tooLarge)
            value = value * 10 + (text[at] - '0');
        // The limit is tested before the sign is applied, so "-2147483647" fails as well.
        if (value > 2147483646)
            tooLarge = true;
    }
    // Reached by "", by a lone sign and by text that starts with a letter; "12a" has digits and
    // gives 12.
    if (at == digitsStart) {
        error = "no number in '" + text + "'";
        return false;
    }
    if (tooLarge) {
        error = "'" + text + "' is out of range";
        return false;
    }
    number = static_cast<int32_t>(negative ? -value : value);
    return true;
}

// Parses a file of the catalogue; a missing one is named as such (or, when quiet, not at all).
bool readCatalogueFile(rapidjson::Document& doc, const std::string& root, const std::string& file, bool quiet)
{
    // The root is used for access only; messages name the file relative to it.
    if (!t2d::utils::isRegularFile(root + file)) {
        if (!quiet)
            logger_log(3, "ArmySpecList: cannot find '%s'", file.c_str());
        return false;
    }
    return t2d::utils::parseJsonFile(doc, root + file, "ArmySpecList");
}

} // namespace

// Reads no file. The three references are kept, so their objects must outlive this one.
ArmySpecList::ArmySpecList(EntityGroupList& entityGroups, staticmodel::SideSpecList& sides,
    PlayerDirectory& playerContent, std::string rootDirectory)
    : entityGroups_(entityGroups)
    , sides_(sides)
    , playerContent_(playerContent)
    , root_(std::move(rootDirectory))
{
}

ArmySpecList::~ArmySpecList() = default;

// Only logs; the caller must itself discard what it read, as the message promises.
void ArmySpecList::warnMalformed(const std::string& file, const std::string& member) const
{
    logger_log(3, "ArmySpecList: '%s': the member '%s' has the wrong type; the file is not used",
        file.c_str(), member.c_str());
}

// The result stays owned by the cache, which never drops an entry while this object lives, so
// callers may keep the pointer.
const ArmySpec* ArmySpecList::getSpec(const std::string& code)
{
    if (invalid_.count(code))
        return nullptr;
    if (auto found = cache_.find(code); found != cache_.end())
        return found->second.get();
    // Codes also come from synced saved armies and an opponent's army: only files below the folder.
    if (!isPlainDataPath(code)) {
        logger_log(
            3, "ArmySpecList: refused the specification code '%s': not a plain relative path", code.c_str());
        // Remembered so that the next request returns at the top without a second warning.
        invalid_.insert(code);
        return nullptr;
    }

    // The code "early/north" becomes "data/armyspecs/early/north.json".
    const std::string file = kSpecFolder + code + ".json";
    rapidjson::Document doc;
    if (!readCatalogueFile(doc, root_, file, false))
        return nullptr;
    auto spec = std::make_unique<ArmySpec>(code);
    ArmySpecReading reading { entityGroups_, file, {} };
    // Reading can succeed and still have noted a member of the wrong type, so both results are
    // tested below.
    const bool valid = spec->read(doc, sides_, reading);
    if (!reading.malformedMember.empty())
        warnMalformed(file, reading.malformedMember);
    if (!valid || !reading.malformedMember.empty()) {
        logger_log(3, "ArmySpec '%s' was not valid.", code.c_str());
        invalid_.insert(code);
        return nullptr;
    }
    // Taken before the move, which leaves spec null.
    const ArmySpec* result = spec.get();
    cache_.emplace(code, std::move(spec));
    return result;
}

void ArmySpecList::readIndex()
{
    if (indexRead_)
        return;
    // Set before reading, so a missing or bad index is not tried again by later listings.
    indexRead_ = true;

    const std::string file = std::string(kSpecFolder) + "index.json";
    rapidjson::Document doc;
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> entries;
    std::string badMember;
    // A mod without army specifications has no index: nothing to say.
    if (readCatalogueFile(doc, root_, file, true)) {
        if (!readIndexEntries(doc, "eras", "dir", "title", entries, badMember)) {
            warnMalformed(file, badMember);
            // One bad entry rejects the whole index, including the good entries before it.
            entries.clear();
        }
    }
    for (const auto& [dir, title] : entries) {
        if (!dir)
            continue;
        if (!isPlainDataPath(*dir)) {
            logger_log(
                3, "ArmySpecList: refused the era folder '%s': not a plain relative path", dir->c_str());
            continue;
        }
        eras_.push_back(*dir);
        if (title)
            eraTitles_[*dir] = *title;
    }

    // A set lists a side named by several eras once, and gives the code order that the stable sort
    // falls back on.
    std::set<std::string> allSides;
    for (const std::string& era : eras_) {
        readEraIndex(era);
        allSides.insert(eraSides_[era].begin(), eraSides_[era].end());
    }
    // A code without a side specification is left out of the list without a message.
    for (const std::string& code : allSides)
        if (const staticmodel::SideSpec* side = sides_.get(code))
            sideList_.push_back(side);
    // Ties keep the codes' order, so the list is the same on every run.
    std::stable_sort(sideList_.begin(), sideList_.end(),
        [](const staticmodel::SideSpec* a, const staticmodel::SideSpec* b) {
            return a->getDisplayName() < b->getDisplayName();
        });
}

void ArmySpecList::readEraIndex(const std::string& era)
{
    // Creates the era's set even when its index cannot be read, so the era simply has no sides.
    std::set<std::string>& eraSides = eraSides_[era];
    const std::string file = std::string(kSpecFolder) + era + "/index.json";
    rapidjson::Document doc;
    if (!readCatalogueFile(doc, root_, file, false))
        return;
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> entries;
    std::string badMember;
    if (!readIndexEntries(doc, "armyspecs", "name", "side", entries, badMember)) {
        warnMalformed(file, badMember);
        return;
    }
    for (const auto& [name, side] : entries) {
        std::string code;
        if (name) {
            // The joined path is checked, not the name alone, since this is what getSpec will
            // open.
            code = era + "/" + *name;
            if (!isPlainDataPath(code)) {
                logger_log(3,
                    "ArmySpecList: refused the specification code '%s' of '%s': not a plain relative path",
                    code.c_str(), file.c_str());
                // Makes isInvalid true for the code and spares getSpec a second warning. The
                // entry's side is skipped too.
                invalid_.insert(code);
                continue;
            }
            codes_.push_back(code);
        }
        // An entry without a name still adds its side to the era, but lists no specification.
        if (side) {
            eraSides.insert(*side);
            if (name)
                specSides_[code] = *side;
        }
    }
}

void ArmySpecList::getSpecs(
    std::vector<const ArmySpec*>& out, const staticmodel::SideSpec& side, const std::string& era)
{
    readIndex();
    const std::string prefix = era + "/";
    for (const std::string& code : codes_) {
        // The slash in the prefix keeps the era "early" from matching "earlylate/x".
        if (!code.starts_with(prefix))
            continue;
        auto listed = specSides_.find(code);
        // Filtering by the index first means that only files listed for this side are parsed.
        if (listed == specSides_.end() || listed->second != side.getCode())
            continue;
        const ArmySpec* spec = getSpec(code);
        // Compared by address, so the caller must pass the same object that the specification
        // refers to.
        if (spec && spec->getSide() == &side)
            out.push_back(spec);
    }
}

void ArmySpecList::getEras(std::vector<std::string>& out)
{
    readIndex();
    out.insert(out.end(), eras_.begin(), eras_.end());
}

std::string ArmySpecList::getEraTitle(const std::string& era)
{
    readIndex();
    auto found = eraTitles_.find(era);
    return found == eraTitles_.end() ? std::string() : found->second;
}

void ArmySpecList::getSides(std::vector<const staticmodel::SideSpec*>& out)
{
    readIndex();
    out.insert(out.end(), sideList_.begin(), sideList_.end());
}

void ArmySpecList::getSidesByEra(std::map<std::string, std::vector<const staticmodel::SideSpec*>>& out)
{
    readIndex();
    for (const std::string& era : eras_) {
        const std::string prefix = era + "/";
        const bool hasSpecs = std::any_of(
            codes_.begin(), codes_.end(), [&](const std::string& code) { return code.starts_with(prefix); });
        std::vector<const staticmodel::SideSpec*> list;
        // An era whose index lists no usable code gets an empty list, even if its entries name
        // sides.
        if (hasSpecs) {
            const std::set<std::string>& eraSides = eraSides_[era];
            // Walking the sorted list, rather than the era's set of codes, keeps the display-name
            // order.
            for (const staticmodel::SideSpec* side : sideList_)
                if (eraSides.count(side->getCode()))
                    list.push_back(side);
        }
        // Replaces what the map held for the era, while the other listings append.
        out[era] = std::move(list);
    }
}

void ArmySpecList::getCodes(std::vector<std::string>& out)
{
    readIndex();
    out.insert(out.end(), codes_.begin(), codes_.end());
}

void ArmySpecList::listSavedArmies(std::vector<std::string>& out) const
{
    std::vector<std::string> names
        = t2d::utils::listJsonFileNames(playerContent_.getPlayerDirectory() + "armies/");
    std::sort(names.begin(), names.end());
    out.insert(out.end(), names.begin(), names.end());
}

std::string ArmySpecList::nextArmyName(const ArmySpec& spec) const
{
    const std::string& base = spec.getTitle();
    int32_t next = 0;
    std::vector<std::string> names
        = t2d::utils::listJsonFileNames(playerContent_.getPlayerDirectory() + "armies/");
    // Sorted, so the warnings come in the same order everywhere.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Split at the last blank, so "Late Army 4" gives the title "Late Army" and the number 4.
        const size_t space = name.rfind(' ');
        if (space == std::string::npos)
            continue;
        int32_t number = 0;
        std::string error;
        if (!parseArmyNumber(name.substr(space + 1), number, error)) {
            logger_log(3, "Can't parse choice name: %s", error.c_str());
            // A name without a usable number counts as 0, which leaves next as it is. The warning
            // can concern an army of any title.
            number = 0;
        }
        // With "Levy 3", "Levy 7" and "Guard 9" saved, the title "Levy" ends at 7 and the result
        // is "Levy 8". Negative numbers never pass, as next starts at 0.
        if (name.substr(0, space) == base && number >= next)
            next = number;
    }
    return base + " " + std::to_string(next + 1);
}

} // namespace armies
