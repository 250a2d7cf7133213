/*
 * Computes a 64-bit digest of the game state by streaming its JSON text into XXH64, so the full
 * text is never held in memory. Each unit's part is kept between calls: hash walks the entities by
 * ascending id beside the sorted units_, moves each surviving entry into next_, and rewrites its
 * text only when a compared value differs. Kept or rewritten, that text is spliced into the
 * stream, and the two vectors are swapped at the end for the next call.
 */
#include "state/StateHasher.h"

#include "gamerules/tables/Die.h"
#include "state/DirectJsonWriter.h"
#include "state/StateHashText.h"
#include "t2d/utils/TextUtils.h"

#include <bit>
#include <xxhash.h>

namespace state
{

namespace
{

// Appends each buffer of text to the string it points at.
class AppendDrain
{
public:
    // Holds the address of the caller's pointer, not the string's, so one writer can be aimed at
    // another unit's text after it is built.
    explicit AppendDrain(std::string*& target)
        : target_(&target)
    {
    }
    void operator()(const char* data, size_t size) const { (*target_)->append(data, size); }

private:
    std::string** target_;
};

} // namespace

void StateHasher::FreeState::operator()(XXH64_state_s* state) const
{
    XXH64_freeState(state);
}

StateHasher::StateHasher()
    : state_(XXH64_createState())
{
}

StateHasher::~StateHasher() = default;

// The next hash finds no entry to move and writes each unit afresh.
void StateHasher::clear()
{
    units_.clear();
    next_.clear();
}

uint64_t StateHasher::hash(
    const EntityManager& entities, const staticmodel::HexGrid& grid, const gamerules::Die& die)
{
    using namespace hashtext;
    // The same XXH64 state serves each call; without the reset, the previous digest's input would
    // count too.
    XXH64_reset(state_.get(), 0);
    DirectJsonWriter<HashDrain> writer { HashDrain(*state_) };
    // Writes the units whose text is out of date, each as a whole top-level array.
    std::string* target = nullptr;
    DirectJsonWriter<AppendDrain> unitWriter { AppendDrain(target) };

    next_.clear();
    size_t kept = 0;
    writer.StartObject();
    writer.Key("e");
    writer.StartArray();
    writeTurnCounter(writer, entities);
    UnitTables tables(entities);
    entities.getComponents(components::ComponentType::Allegiance)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto* allegiance = static_cast<const components::AllegianceComponent*>(&component);
            const auto* hitPoints
                = static_cast<const components::HitPointsComponent*>(tables.hitPoints.seek(id));
            if (const auto* objective
                = static_cast<const components::ObjectiveComponent*>(tables.objectives.seek(id))) {
                writeObjective(writer, id, allegiance->side, static_cast<int32_t>(objective->state));
                return;
            }
            if (!hitPoints)
                return;
            const UnitFields fields = gatherUnit(grid, id, allegiance->side, *hitPoints, tables);
            // With 3, 5 and 9 kept, visiting 9 right after 3 steps over 5, whose entry stays
            // behind; visiting 7 stops at 9, finds no match and starts an empty entry.
            while (kept < units_.size() && units_[kept].id < id)
                ++kept;
            KeptUnit& unit = next_.emplace_back();
            if (kept < units_.size() && units_[kept].id == id)
                unit = std::move(units_[kept]);
            unit.id = id;
            const components::VictoryPointsComponent* points = fields.points;
            // Compared as bits because 0.0 == -0.0 though their text may differ, and a NaN never
            // equals itself.
            const uint32_t pointBits[4] = { points ? std::bit_cast<uint32_t>(points->value) : 0u,
                points ? std::bit_cast<uint32_t>(points->mergedValue) : 0u, points ? points->mergedCount : 0u,
                points ? std::bit_cast<uint32_t>(points->armyPoints) : 0u };
            // Empty text marks a new entry, whose zero defaults could otherwise match a real unit.
            // A value added to writeUnit must also be compared here and stored below, or an
            // outdated text would be reused.
            const bool same = !unit.text.empty() && unit.side == fields.side
                && unit.hitPoints[0] == hitPoints->current && unit.hitPoints[1] == hitPoints->full
                && unit.hitPoints[2] == hitPoints->held && unit.hex == fields.hex
                && unit.hasPoints == (points != nullptr) && std::equal(pointBits, pointBits + 4, unit.points)
                && unit.blueprintName == *fields.blueprintName && unit.buffs == *fields.buffs
                && unit.hasInventory == (fields.inventory != nullptr)
                && (!fields.inventory || unit.ammunition == fields.inventory->ammunition);
            if (!same) {
                unit.side = fields.side;
                unit.hitPoints[0] = hitPoints->current;
                unit.hitPoints[1] = hitPoints->full;
                unit.hitPoints[2] = hitPoints->held;
                unit.blueprintName = *fields.blueprintName;
                unit.hex = fields.hex;
                unit.hasPoints = points != nullptr;
                std::copy(pointBits, pointBits + 4, unit.points);
                // A copy, since fields.buffs points at the vector the next gatherUnit refills.
                unit.buffs = *fields.buffs;
                unit.hasInventory = fields.inventory != nullptr;
                if (fields.inventory)
                    unit.ammunition = fields.inventory->ammunition;
                else
                    unit.ammunition.clear();
                // The drain appends, so the old text must go first.
                unit.text.clear();
                target = &unit.text;
                unitWriter.StartArray();
                writeUnit(unitWriter, fields);
                // Closing the outermost array hands the text over.
                unitWriter.EndArray();
                target = nullptr;
            }
            writer.Uint(id);
            writer.RawValue(unit.text.data(), unit.text.size());
        });
    // The die's state ends the "e" array, so equal boards with different die states give different
    // texts.
    writeString(writer, t2d::utils::intToString(static_cast<int>(die.getState())));
    writer.EndArray();
    writeRemnants(writer, entities);
    writeRuleState(writer, entities);
    writer.EndObject();
    // Text still in the writer's buffer must reach XXH64 before the digest is taken.
    writer.Flush();
    std::swap(units_, next_);
    return XXH64_digest(state_.get());
}

} // namespace state
