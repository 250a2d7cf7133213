/*
 * Builds, edits, checks and stores one army as a row of values, state_, in which position i
 * belongs to leaf group i of the specification. Both constructors find the chains first; then
 * either the default selection or a saved array fills the row. Files and received text both go
 * through readChoiceDocument and then the array constructor, so they meet the same checks. A
 * loaded row may be shorter than the leaf list, so indexes are bounded by the row's length or read
 * through getState. The specification is held by reference and has to outlive the choice.
 */
#include "armies/ArmySpecChoice.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecGroup.h"
#include "armies/ArmySpecList.h"
#include "armies/PlayerDirectory.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <climits>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace armies
{

namespace
{

const char* const kChoiceOwner = "ArmySpecChoice";
const char* const kRemoteChoiceName = "Remote Choice";

// Sums are kept in 64 bits because a single group may already cost up to INT32_MAX; the public
// getters clamp here, so a huge total stays huge instead of wrapping to a negative one.
int32_t saturatePoints(int64_t points)
{
    return static_cast<int32_t>(std::clamp<int64_t>(points, INT32_MIN, INT32_MAX));
}

int64_t leafPoints(const ArmySpec& spec, int32_t index)
{
    const ArmySpecGroup* group = spec.getLeafGroup(index);
    return group ? group->getPoints() : 0;
}

// The values of a "state" array by position: entries that are no objects, have no
// "value" or a value outside 0..2 are dropped. A "value" that is no integer makes the
// array malformed: badMember names it (the first one).
void collectChoiceValues(const rapidjson::Value& state, std::vector<int32_t>& values, std::string& badMember)
{
    if (!state.IsArray()) {
        badMember = "state";
        return;
    }
    rapidjson::SizeType position = 0;
    for (const rapidjson::Value& element : state.GetArray()) {
        const rapidjson::SizeType at = position++;
        if (!element.IsObject())
            continue;
        // Dropped entries leave no gap: the values 1, 5, 2 give the row 1, 2, so the last one then
        // belongs to leaf 1.
        auto value = element.FindMember("value");
        if (value == element.MemberEnd())
            continue;
        if (value->value.IsInt()) {
            const int v = value->value.GetInt();
            if (v >= 0 && v <= 2)
                values.push_back(v);
        } else if (!value->value.IsInt64() && !value->value.IsUint64() && badMember.empty()) {
            // Integers too wide for int do not get here: 3000000000 is dropped just as 7 is, while
            // 1.5 or a string makes the array malformed.
            badMember = "state[" + std::to_string(at) + "].value";
        }
    }
}

// What a saved army's document says, checked in the order the messages come in.
struct ChoiceDocument {
    const ArmySpec* spec = nullptr;
    // Tells a file without a limit from one that states the default of 50 itself; readSummary
    // shows the two differently.
    bool hasMaxPointsSize = false;
    int32_t maxPointsSize = ArmySpecChoice::kDefaultMaxPointsSize;
    // Points into the parsed document, which therefore has to stay alive until the choice has been
    // constructed.
    const rapidjson::Value* state = nullptr;
};

void warnMalformedChoice(const std::string& where, const std::string& member)
{
    logger_log(3, "ArmySpecChoice: %s: the member '%s' has the wrong type; the army is not used",
        where.c_str(), member.c_str());
}

// where is what the messages name: "'<path>'" for a file, "Remote Choice" for text.
bool readChoiceDocument(
    const rapidjson::Value& root, const std::string& where, ArmySpecList& specs, ChoiceDocument& out)
{
    if (!root.IsObject()) {
        logger_log(3, "ArmySpecChoice: %s holds no JSON object; the army is not used", where.c_str());
        return false;
    }
    auto spec = root.FindMember("spec");
    if (spec == root.MemberEnd()) {
        logger_log(3, "Missing 'spec' key in %s", where.c_str());
        return false;
    }
    if (!spec->value.IsString()) {
        warnMalformedChoice(where, "spec");
        return false;
    }
    if (auto limit = root.FindMember("maxPointsSize"); limit != root.MemberEnd()) {
        if (!limit->value.IsInt()) {
            warnMalformedChoice(where, "maxPointsSize");
            return false;
        }
        out.hasMaxPointsSize = true;
        out.maxPointsSize = limit->value.GetInt();
    }
    const std::string code(spec->value.GetString(), spec->value.GetStringLength());
    out.spec = specs.getSpec(code);
    if (!out.spec) {
        logger_log(3, "No such spec '%s'", code.c_str());
        return false;
    }
    auto state = root.FindMember("state");
    if (state == root.MemberEnd()) {
        logger_log(3, "Missing 'state' key in %s", where.c_str());
        return false;
    }
    // These values serve the check alone and are then discarded; the constructor collects them
    // again and ignores badMember, so a malformed array has to be turned away here.
    std::vector<int32_t> values;
    std::string badMember;
    collectChoiceValues(state->value, values, badMember);
    if (!badMember.empty()) {
        warnMalformedChoice(where, badMember);
        return false;
    }
    out.state = &state->value;
    return true;
}

// The folder name is joined without a separator, so the player directory has to end in one itself.
std::string savedArmyPath(const PlayerDirectory& playerContent, const std::string& name)
{
    return playerContent.getPlayerDirectory() + "armies/" + name + ".json";
}

// The saved army and whether its file named a limit; null when it cannot be used.
std::unique_ptr<ArmySpecChoice> loadSavedChoice(const std::string& name, ArmySpecList& specs,
    PlayerDirectory& playerContent, bool& hasMaxPointsSize, int32_t& fileMaxPointsSize)
{
    // Reset before anything can fail, so that each failing return leaves false and 0 behind.
    hasMaxPointsSize = false;
    fileMaxPointsSize = 0;
    // The name becomes part of a path, so it is checked before the path is built.
    if (!t2d::utils::checkPlainFileName(kChoiceOwner, name))
        return nullptr;
    const std::string path = savedArmyPath(playerContent, name);
    rapidjson::Document doc;
    if (!t2d::utils::parseJsonFile(doc, path, kChoiceOwner))
        return nullptr;
    ChoiceDocument read;
    if (!readChoiceDocument(doc, "'" + path + "'", specs, read))
        return nullptr;
    hasMaxPointsSize = read.hasMaxPointsSize;
    fileMaxPointsSize = read.maxPointsSize;
    // The constructor copies the numbers out of the array, so the document may go away when this
    // function returns; the specification is still referred to afterwards.
    return std::make_unique<ArmySpecChoice>(
        *read.spec, name, *read.state, read.maxPointsSize, &playerContent);
}

} // namespace

ArmySpecChoice::ArmySpecChoice(
    const ArmySpec& spec, std::string name, int32_t maxPointsSize, PlayerDirectory* playerContent)
    : name_(std::move(name))
    , spec_(spec)
    , maxPointsSize_(maxPointsSize)
    , playerContent_(playerContent)
{
    // The order matters: selectDefault walks chains_ and would treat each member of a chain as a
    // group of its own if they were not found yet.
    findChains();
    selectDefault();
}

ArmySpecChoice::ArmySpecChoice(const ArmySpec& spec, std::string name, const rapidjson::Value& state,
    int32_t maxPointsSize, PlayerDirectory* playerContent)
    : name_(std::move(name))
    , spec_(spec)
    , maxPointsSize_(maxPointsSize)
    , playerContent_(playerContent)
{
    // Loading does not consult the chains, but toggle and obeysSelectionRules do. The values are
    // taken as they come: a saved row with two members of one chain taken keeps both until toggle
    // settles it.
    findChains();
    std::string badMember;
    collectChoiceValues(state, state_, badMember);
    const size_t leaves = static_cast<size_t>(spec_.getLeafGroupCount());
    // A longer row is cut to the leaf count; a shorter one is not filled up, and getState answers
    // 0 for the leaves it lacks.
    if (state_.size() > leaves) {
        logger_log(3, "Loaded state '%s': state length exceeded army spec length.", name_.c_str());
        state_.resize(leaves);
    }
}

ArmySpecChoice::~ArmySpecChoice() = default;

// One pass over the leaves, in which a leaf belongs to a chain when it or the leaf before it is
// marked. Marks of yes, yes, no, no, yes, no give the chains 0 to 2 and 4 to 5, stored with ends 3
// and 6; leaf 3 stays outside. A marked last leaf with no mark before it forms a chain of one.
void ArmySpecChoice::findChains()
{
    const int32_t leaves = spec_.getLeafGroupCount();
    bool previousOrNext = false;
    for (int32_t i = 0; i < leaves; ++i) {
        const ArmySpecGroup& group = *spec_.getLeafGroup(i);
        if (previousOrNext) {
            Chain& chain = chains_.back();
            chain.end = i + 1;
            // Ties keep the earlier member.
            if (group.getPoints() < spec_.getLeafGroup(chain.cheapest)->getPoints())
                chain.cheapest = i;
        } else if (group.isOrNext()) {
            chains_.push_back(Chain { i, i + 1, i });
        }
        previousOrNext = group.isOrNext();
    }
}

// Takes the non-optional groups and, if they exceed the limit, saves points in two rounds: first
// by moving chains to their cheapest member, then by dropping chains altogether. Both rounds go in
// file order and stop as soon as the army fits, so later chains keep their better choice.
void ArmySpecChoice::selectDefault()
{
    const int32_t leaves = spec_.getLeafGroupCount();
    state_.assign(static_cast<size_t>(leaves), 0);
    for (int32_t i = 0; i < leaves; ++i) {
        const ArmySpecGroup& group = *spec_.getLeafGroup(i);
        if (group.isNonOptional())
            state_[i] = group.isReserveOnly() ? 2 : 1;
    }
    // Only a chain's first member may be taken by default.
    for (const Chain& chain : chains_)
        for (int32_t i = chain.first + 1; i < chain.end; ++i)
            state_[i] = 0;

    // How far the army is above the limit; both rounds below keep it up to date instead of adding
    // up all groups again.
    int64_t excess = total() - maxPointsSize_;
    if (excess <= 0)
        return;
    // First the cheapest member of each chain in place of its first one...
    for (const Chain& chain : chains_) {
        // Nothing can be saved on a chain that is not taken or whose first member is already the
        // cheapest.
        if (state_[chain.first] == 0 || chain.cheapest == chain.first)
            continue;
        const ArmySpecGroup& cheapest = *spec_.getLeafGroup(chain.cheapest);
        // The value moves, but 2 stays on reserve-only non-optional groups.
        const bool reserve = cheapest.isNonOptional() && cheapest.isReserveOnly();
        // A 2 moved to an ordinary group becomes 1, since 2 is allowed on non-optional
        // reserve-only groups alone. A 1 stays 1 wherever it moves.
        state_[chain.cheapest] = state_[chain.first] == 2 && !reserve ? 1 : state_[chain.first];
        state_[chain.first] = 0;
        // With a limit of 50 and a total of 60 the excess is 10; replacing a first member of 20
        // points by one of 12 leaves 2, so the next chain is tried.
        excess += leafPoints(spec_, chain.cheapest) - leafPoints(spec_, chain.first);
        if (excess <= 0)
            return;
    }
    // ...then whole chains; groups outside chains are kept, so the army may stay above.
    cheapestOverLimit_ = true;
    // The flag stays set even when dropping chains below brings the total under the limit.
    logger_log(2,
        "ArmySpecChoice: Note: maxPointsSize of %d is exceeded with even the cheapest valid selection for "
        "spec "
        "'%s'.",
        maxPointsSize_, spec_.getCode().c_str());
    for (const Chain& chain : chains_) {
        // After the first round a chain that is still taken has its value on the cheapest member,
        // so looking at that one is enough.
        if (state_[chain.cheapest] == 0)
            continue;
        state_[chain.cheapest] = 0;
        excess -= leafPoints(spec_, chain.cheapest);
        if (excess <= 0)
            return;
    }
}

int32_t ArmySpecChoice::getState(int32_t index) const
{
    if (index < 0 || index >= getStateCount())
        return 0;
    return state_[index];
}

const ArmySpecChoice::Chain* ArmySpecChoice::chainOf(int32_t index) const
{
    // Chains do not overlap, so the first match is the only one.
    for (const Chain& chain : chains_)
        if (index >= chain.first && index < chain.end)
            return &chain;
    return nullptr;
}

// Changes the value, settles the chains and only then compares the totals, because taking one
// member of a chain also gives back the points of the member it replaces. A refusal restores the
// copy made at the start.
bool ArmySpecChoice::toggle(int32_t index)
{
    if (index < 0 || index >= getStateCount())
        return false;
    const std::vector<int32_t> before = state_;
    const int64_t pointsBefore = total();
    const ArmySpecGroup* group = spec_.getLeafGroup(index);
    if (state_[index] != 0) {
        // A non-optional group keeps its value, be it 1 or 2, and the result is then false.
        if (!group || !group->isNonOptional())
            state_[index] = 0;
    } else {
        state_[index] = 1;
    }
    const int32_t count = getStateCount();
    // All chains are settled, not just the one holding index, so a loaded army that breaks the
    // rule of one member is put right by the first toggle that is accepted.
    for (const Chain& chain : chains_) {
        // The row may end inside a chain when the saved army held fewer values than the
        // specification has leaves.
        const int32_t end = std::min(chain.end, count);
        int32_t kept = -1;
        // The group just taken wins over the other members; in all other cases the first taken
        // member stays.
        if (index >= chain.first && index < end && state_[index] != 0)
            kept = index;
        for (int32_t i = chain.first; kept < 0 && i < end; ++i)
            if (state_[i] != 0)
                kept = i;
        if (kept < 0)
            continue;
        for (int32_t i = chain.first; i < end; ++i)
            if (i != kept)
                state_[i] = 0;
    }
    const int64_t after = total();
    // An army already above its limit can still be changed as long as it does not grow: with a
    // limit of 50 and a total of 60, a swap that gives 58 passes and one that gives 62 is refused.
    if (after > maxPointsSize_ && after > pointsBefore) {
        state_ = before;
        return false;
    }
    return state_[index] != before[index];
}

// Groups taken as reserve count here as well, so the reserve points are a part of the total and
// not an addition to it.
int64_t ArmySpecChoice::total() const
{
    int64_t points = 0;
    for (int32_t i = 0; i < getStateCount(); ++i)
        if (state_[i] != 0)
            points += leafPoints(spec_, i);
    return points;
}

int32_t ArmySpecChoice::getTotalPoints() const
{
    return saturatePoints(total());
}

int32_t ArmySpecChoice::getReservePoints() const
{
    int64_t points = 0;
    for (int32_t i = 0; i < getStateCount(); ++i)
        if (state_[i] == 2)
            points += leafPoints(spec_, i);
    return saturatePoints(points);
}

bool ArmySpecChoice::obeysSelectionRules(int32_t limit) const
{
    const int64_t points = total();
    if (points > limit)
        return false;
    // Runs over the leaves of the specification and not over the stored values: a leaf the row
    // lacks reads as 0, so a short row fails if that leaf is non-optional and outside a chain.
    for (int32_t i = 0; i < spec_.getLeafGroupCount(); ++i) {
        const ArmySpecGroup& group = *spec_.getLeafGroup(i);
        const int32_t value = getState(i);
        if (value < 0 || value > 2)
            return false;
        if (value == 2 && !(group.isNonOptional() && group.isReserveOnly()))
            return false;
        // A non-optional chain member may be 0 because another member can stand in for it; the
        // loop over the chains judges those.
        if (value == 0 && group.isNonOptional() && !chainOf(i))
            return false;
    }
    // An untaken chain led by a non-optional group is refused if its cheapest member would still
    // fit. With a limit of 50 and 45 points taken, a cheapest member of 4 makes 49 and the army is
    // refused; one of 6 makes 51 and leaving the chain out is accepted.
    for (const Chain& chain : chains_) {
        int32_t taken = 0;
        for (int32_t i = chain.first; i < chain.end; ++i)
            taken += getState(i) != 0;
        if (taken > 1)
            return false;
        // The default selection drops such a chain only when even its cheapest member does not fit.
        if (taken == 0 && spec_.getLeafGroup(chain.first)->isNonOptional()
            && points + leafPoints(spec_, chain.cheapest) <= limit)
            return false;
    }
    return true;
}

std::string ArmySpecChoice::toJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    writer.Key("spec");
    writer.String(spec_.getCode().c_str(), static_cast<rapidjson::SizeType>(spec_.getCode().size()));
    writer.Key("maxPointsSize");
    writer.Int(maxPointsSize_);
    writer.Key("state");
    writer.StartArray();
    for (int32_t i = 0; i < getStateCount(); ++i) {
        const ArmySpecGroup* group = spec_.getLeafGroup(i);
        if (!group)
            continue;
        writer.StartObject();
        // Reading looks at "value" alone and goes by position, so the name does not tie an entry
        // to its group and the order of the entries has to stay that of the leaves.
        writer.Key("name");
        writer.String(group->getName().c_str(), static_cast<rapidjson::SizeType>(group->getName().size()));
        writer.Key("value");
        writer.Int(state_[i]);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool ArmySpecChoice::save()
{
    if (!playerContent_) {
        logger_log(3, "ArmySpecChoice::save do not have playerContent");
        return false;
    }
    std::string name = name_;
    // Done before the check, so "North/South" is tested and saved as "North South".
    std::replace(name.begin(), name.end(), '/', ' ');
    if (!t2d::utils::checkPlainFileName(kChoiceOwner, name))
        return false;
    // Set before the write, so the choice keeps the changed name even if writing fails.
    name_ = name;
    const std::string folder = playerContent_->getPlayerDirectory() + "armies";
    if (!t2d::utils::isDirectory(folder))
        t2d::utils::makeDirectory(folder);
    return t2d::utils::writeFileAtomically(savedArmyPath(*playerContent_, name_), toJson());
}

std::unique_ptr<ArmySpecChoice> ArmySpecChoice::load(
    const std::string& name, ArmySpecList& specs, PlayerDirectory& playerContent)
{
    bool hasMaxPointsSize = false;
    int32_t fileMaxPointsSize = 0;
    return loadSavedChoice(name, specs, playerContent, hasMaxPointsSize, fileMaxPointsSize);
}

std::unique_ptr<ArmySpecChoice> ArmySpecChoice::parseChoice(const std::string& text, ArmySpecList& specs)
{
    if (text.empty())
        return nullptr;
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deeply nested text cannot exhaust the
    // call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        logger_log(3, "ArmySpecChoice::parseChoice: Invalid choice.");
        return nullptr;
    }
    ChoiceDocument read;
    if (!readChoiceDocument(doc, kRemoteChoiceName, specs, read))
        return nullptr;
    // Without player content, save refuses such an army.
    return std::make_unique<ArmySpecChoice>(
        *read.spec, kRemoteChoiceName, *read.state, read.maxPointsSize, nullptr);
}

const ArmySpec* ArmySpecChoice::readSummary(const std::string& name, int32_t& points, int32_t& maxPointsSize,
    ArmySpecList& specs, PlayerDirectory& playerContent)
{
    points = 0;
    maxPointsSize = 0;
    bool hasMaxPointsSize = false;
    int32_t fileMaxPointsSize = 0;
    // The values load gives, so that the list shows the army that would deploy.
    std::unique_ptr<ArmySpecChoice> choice
        = loadSavedChoice(name, specs, playerContent, hasMaxPointsSize, fileMaxPointsSize);
    if (!choice)
        return nullptr;
    points = choice->getTotalPoints();
    // The choice itself carries the default of 50 when the file names no limit, so the flag
    // decides whether 0 is shown instead.
    maxPointsSize = hasMaxPointsSize ? fileMaxPointsSize : 0;
    // The specification belongs to neither the choice nor its document, so the pointer outlives
    // the choice destroyed on return.
    return &choice->getSpec();
}

bool ArmySpecChoice::remove(const std::string& name, PlayerDirectory& playerContent)
{
    if (!t2d::utils::checkPlainFileName(kChoiceOwner, name))
        return false;
    const std::string path = savedArmyPath(playerContent, name);
    if (!t2d::utils::removeFile(path)) {
        logger_log(3, "ArmySpecChoice: could not delete '%s'", path.c_str());
        return false;
    }
    return true;
}

} // namespace armies
