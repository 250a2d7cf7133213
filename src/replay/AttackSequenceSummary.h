// Follows one attacker through the attacks and dice rolls of one ranged-attack order and sums
// them up in words, one line per weapon: the game log restarts it for each new attacker, feeds
// it the attacks and roll records it writes, and writes its text when the action is over.
#pragma once

#include "replay/records/GameLogWriter.h"
#include "replay/records/RandomValuesRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace replay
{

class AttackSequenceSummary
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Forgets the weapons and follows a new attacker; the current weapon stays as it was.
    void restart(uint32_t attacker, uint32_t side, uint32_t initialDefender, const float defenderPosition[3]);
    // One attack by the attacker; another entity's attack is refused with a warning.
    void addAttack(const RangedAttackRecord& attack);
    // The sentence for one roll series, added to the current weapon.
    void addRandomValues(const RandomValuesRecord& record);
    // "Attacking with 'NAME': sentence; sentence" per weapon, joined by ".\n", ending in ".".
    std::string getText() const;
    bool isEmpty() const { return weapons_.empty(); }

    uint32_t getAttacker() const { return attacker_; }
    uint32_t getSide() const { return side_; }
    uint32_t getInitialDefender() const { return initialDefender_; }
    const float* getDefenderPosition() const { return defenderPosition_; }

private:
    struct Weapon {
        std::string name;
        std::string displayName;
        std::vector<std::string> texts;
    };
    Weapon* findWeapon(const std::string& name);

    // In the order the weapons first fired, so the text reads as the attack went.
    std::vector<Weapon> weapons_;
    uint32_t attacker_ = kNone;
    std::string currentWeapon_;
    uint32_t side_ = kNone;
    uint32_t initialDefender_ = kNone;
    float defenderPosition_[3] = { 0.0f, 0.0f, 0.0f };
};

} // namespace replay
