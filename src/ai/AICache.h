// One computer side's view of where the enemy stands: every enemy unit with its
// hex, the hexes holding enemies and the hexes next to them, all ordered by
// entity id and hex index so that every machine makes the same choices from
// them. Rebuilt at the first question after any completed action. Also the best
// ranged attack a unit of the side could make from a hex.
#pragma once

#include "components/DefenceEnums.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace logic
{
class CombatInfo;
class PositionInfo;
} // namespace logic
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Hex;
class Mod;
class RangedWeaponSpec;
class World;
} // namespace staticmodel

namespace ai
{

// Hexes in ascending index order, each once.
class HexSet
{
public:
    const std::vector<const staticmodel::Hex*>& getHexes() const { return hexes_; }
    bool contains(const staticmodel::Hex* hex) const;
    size_t size() const { return hexes_.size(); }
    bool empty() const { return hexes_.empty(); }

    void clear() { hexes_.clear(); }
    void add(const staticmodel::Hex* hex) { hexes_.push_back(hex); }
    // Sorts what was added and drops repeats.
    void seal();
    // Drops every hex of other (both sealed).
    void remove(const HexSet& other);

private:
    std::vector<const staticmodel::Hex*> hexes_;
};

class AICache
{
public:
    // The value of one ranged attack for the computer player: attacker, the
    // formation its weapons are fired in, the enemy, the hex fired from, the
    // weapon and its index among the attacker's weapons.
    using RangedAttackEvaluator
        = std::function<float(uint32_t attacker, components::NapoleonicFormation formation, uint32_t enemy,
            int32_t firingHex, const staticmodel::RangedWeaponSpec& weapon, uint32_t weaponIndex)>;

    AICache(const staticmodel::World& world, state::EntityManager& entities, scripting::EventManager& events,
        uint32_t player, logic::PositionInfo& positions, logic::CombatInfo& combat,
        const staticmodel::Mod& mod);
    ~AICache();
    AICache(const AICache&) = delete;
    AICache& operator=(const AICache&) = delete;

    // Until one is set no attack has a value.
    void setRangedAttackEvaluator(RangedAttackEvaluator evaluator) { evaluator_ = std::move(evaluator); }

    // Forgets the enemies; the next question rebuilds.
    void invalidate();
    // Rebuilds when the enemies were forgotten.
    void update();

    // Every enemy unit and its hex, by entity id.
    const std::vector<std::pair<uint32_t, const staticmodel::Hex*>>& getEnemies();
    const HexSet& getEnemyHexes();
    // The hexes next to an enemy unit that hold none; groundOnly: next to one that is not in the air.
    const HexSet& getHexesNextToEnemies(bool groundOnly);
    // The best value of a ranged attack the unit could make from the hex on any
    // enemy, with the weapons of any blueprint of its morph cycle; 0 when it has
    // none, is not of the side, or nothing can be attacked.
    float getBestAttackValue(uint32_t entity, int32_t hexIndex);

private:
    void rebuild();

    std::vector<std::pair<uint32_t, const staticmodel::Hex*>> enemies_;
    HexSet enemyHexes_;
    HexSet nextToEnemies_;
    HexSet nextToGroundEnemies_;
    state::EntityManager& entities_;
    scripting::EventManager& events_;
    uint32_t player_;
    bool dirty_ = true;
    const staticmodel::World& world_;
    logic::PositionInfo& positions_;
    logic::CombatInfo& combat_;
    const staticmodel::Mod& mod_;
    RangedAttackEvaluator evaluator_;
};

} // namespace ai
