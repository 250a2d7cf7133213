// The readable account of one combat resolution that the combat rules hand to the
// event manager for the event-log view: its text lines and, with some lines, the
// dice rolled and the word each roll produced. Built on the caller's stack for one
// resolution and passed on by constant reference; a listener that keeps it copies it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gamerules
{

struct DiceRoll {
    int32_t value = 0;
    // The caller's word for the roll: "hit", "miss", "glance", "penetrate" ...
    std::string outcome;
    friend bool operator==(const DiceRoll&, const DiceRoll&) = default;
};

// The dice shown with one line of a report.
struct DiceRollGroup {
    explicit DiceRollGroup(int32_t faces_)
        : faces(faces_)
    {
    }
    void addRoll(int32_t value, std::string outcome);

    // 6 for D6, 10 for D10.
    int32_t faces;
    // Added to each roll before it is judged.
    int32_t modifier = 0;
    // In the order rolled.
    std::vector<DiceRoll> rolls;
    friend bool operator==(const DiceRollGroup&, const DiceRollGroup&) = default;
};

struct EventReport {
    void addLine(std::string text);
    // Each stores its group under the index of the last line added (-1 before any
    // line), replacing a group stored there before: a line carries at most one group.
    void attachGroup(const DiceRollGroup& group);
    void attachRoll(int32_t faces, int32_t value, std::string outcome);
    void attachModifiedRoll(int32_t faces, int32_t modifier, int32_t value, std::string outcome);

    // 0 for a combat report.
    int32_t kind = 0;
    std::vector<std::string> lines;
    // Line index -> the dice shown with that line.
    std::map<int32_t, DiceRollGroup> rolls;

private:
    int32_t lastLineIndex() const { return static_cast<int32_t>(lines.size()) - 1; }
};

} // namespace gamerules
