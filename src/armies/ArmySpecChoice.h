// One concrete army built from an army specification: for every leaf group whether
// it is taken, under a points limit. The force-builder windows create, edit, save,
// list and delete these; the army session loads them when a game starts; a
// force-builder challenge carries each participant's as JSON text.
//
// Values: 0 not taken, 1 taken, 2 taken as reserve (only the default selection
// gives it, and only to groups that are both non-optional and reserve-only). A run
// of leaves marked "orNext" and the leaf after them form a chain of which at most
// one member is taken.
#pragma once

#include <cstdint>
#include <memory>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace armies
{

class ArmySpec;
class ArmySpecList;
class PlayerDirectory;

class ArmySpecChoice
{
public:
    // The limit a saved army without "maxPointsSize" loads with.
    static constexpr int32_t kDefaultMaxPointsSize = 50;

    // A new army with the default selection. playerContent may be null (then it cannot be saved).
    ArmySpecChoice(
        const ArmySpec& spec, std::string name, int32_t maxPointsSize, PlayerDirectory* playerContent);
    // An army with the values of a saved "state" array (see load for what is dropped).
    ArmySpecChoice(const ArmySpec& spec, std::string name, const rapidjson::Value& state,
        int32_t maxPointsSize, PlayerDirectory* playerContent);
    ArmySpecChoice(const ArmySpecChoice&) = delete;
    ArmySpecChoice& operator=(const ArmySpecChoice&) = delete;
    ~ArmySpecChoice();

    // The value of leaf group index; 0 out of range.
    int32_t getState(int32_t index) const;
    // How many values the choice holds (at most the specification's leaf count).
    int32_t getStateCount() const { return static_cast<int32_t>(state_.size()); }
    // Takes or drops leaf group index (a non-optional one stays taken; taking one
    // drops the other members of its chain). Refused, with nothing changed, when it
    // would raise the total above the limit. True when that group's value changed.
    bool toggle(int32_t index);
    int32_t getTotalPoints() const;
    // The points of the groups taken as reserve (value 2).
    int32_t getReservePoints() const;
    // Whether the default selection found even its cheapest valid selection above the limit.
    bool isCheapestOverLimit() const { return cheapestOverLimit_; }

    // Whether the values are ones this system's editing can give within limit: values
    // 0..2, 2 only on non-optional reserve-only groups, non-optional groups outside
    // chains taken, at most one member per chain, a chain led by a non-optional group
    // taken unless even its cheapest member does not fit, the total at most limit.
    bool obeysSelectionRules(int32_t limit) const;

    // The saved-army file's text: "spec", "maxPointsSize" and one "state" entry per
    // value, indented by four blanks.
    std::string toJson() const;
    // Writes "armies/" + name + ".json" in the player's folder, each "/" of the name
    // first replaced by a blank (the choice keeps that name). False, with the old
    // file left as it was, when there is no player content, the name is no plain file
    // name or the write fails.
    bool save();

    // The saved army of that name, or null (logged) when it is missing, unreadable,
    // names no known specification or has no "state".
    static std::unique_ptr<ArmySpecChoice> load(
        const std::string& name, ArmySpecList& specs, PlayerDirectory& playerContent);
    // An army received as text, named "Remote Choice" without player content; null for
    // empty text (silently) or text that is no valid army (logged).
    static std::unique_ptr<ArmySpecChoice> parseChoice(const std::string& text, ArmySpecList& specs);
    // The specification of a saved army, with its total points as load gives them and
    // its "maxPointsSize" (0 when absent); null, both outputs 0, when load would fail.
    static const ArmySpec* readSummary(const std::string& name, int32_t& points, int32_t& maxPointsSize,
        ArmySpecList& specs, PlayerDirectory& playerContent);
    // Deletes the saved army; false when the name is refused or nothing was deleted.
    static bool remove(const std::string& name, PlayerDirectory& playerContent);

    const std::string& getName() const { return name_; }
    const ArmySpec& getSpec() const { return spec_; }
    int32_t getMaxPointsSize() const { return maxPointsSize_; }

private:
    struct Chain {
        int32_t first = 0;
        // One past the last member.
        int32_t end = 0;
        int32_t cheapest = 0;
    };

    void findChains();
    void selectDefault();
    int64_t total() const;
    // The chain holding leaf index, or null.
    const Chain* chainOf(int32_t index) const;

    std::string name_;
    std::vector<int32_t> state_;
    const ArmySpec& spec_;
    int32_t maxPointsSize_;
    PlayerDirectory* playerContent_;
    // In ascending order of their first leaf.
    std::vector<Chain> chains_;
    bool cheapestOverLimit_ = false;
};

} // namespace armies
