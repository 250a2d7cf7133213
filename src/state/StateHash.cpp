/*
 * Walks the entity store in a fixed order and emits the play state as compact JSON, either into a
 * string or straight into an XXH64 digest. Both entry points run the same template and differ only
 * in the writer they pass, so the readable text shows what the digest covers. Reordering or adding
 * a write changes the digest, and peers must agree on it.
 */
#include "state/StateHash.h"

#include "components/TextBuffer.h"
#include "gamerules/tables/Die.h"
#include "state/DirectJsonWriter.h"
#include "state/StateHashText.h"
#include "t2d/utils/TextUtils.h"

#include <memory>
#include <rapidjson/writer.h>
#include <xxhash.h>

namespace state
{

namespace
{

using components::ComponentType;

// The "e" array comes first: turn counter, then objectives and units mixed in id order, then the
// die. Remnants and rule state follow it inside the outer object.
template <class Writer>
void writeHashText(Writer& writer, const EntityManager& entities, const staticmodel::HexGrid& grid,
    const gamerules::Die& die)
{
    using namespace hashtext;
    writer.StartObject();
    writer.Key("e");
    writer.StartArray();
    writeTurnCounter(writer, entities);
    // The store walks each type in ascending id order, the order the text needs.
    UnitTables tables(entities);
    entities.getComponents(ComponentType::Allegiance)
        .visit([&](uint32_t id, const components::Component& component) {
            const auto* allegiance = static_cast<const components::AllegianceComponent*>(&component);
            const auto* hitPoints
                = static_cast<const components::HitPointsComponent*>(tables.hitPoints.seek(id));
            // An objective is written as one even if it has hit points; an entity with an
            // allegiance but neither component adds nothing.
            if (const auto* objective
                = static_cast<const components::ObjectiveComponent*>(tables.objectives.seek(id))) {
                writeObjective(writer, id, allegiance->side, static_cast<int32_t>(objective->state));
            } else if (hitPoints) {
                // A unit takes two elements of the array, its id and then an array of its values.
                writer.Uint(id);
                writer.StartArray();
                writeUnit(writer, gatherUnit(grid, id, allegiance->side, *hitPoints, tables));
                writer.EndArray();
            }
        });
    writeString(writer, t2d::utils::intToString(static_cast<int>(die.getState())));
    writer.EndArray();
    writeRemnants(writer, entities);
    writeRuleState(writer, entities);
    writer.EndObject();
}

} // namespace

std::string writeStateHashText(
    const EntityManager& entities, const staticmodel::HexGrid& grid, const gamerules::Die& die)
{
    TextBuffer buffer;
    JsonWriter writer(buffer);
    writeHashText(writer, entities, grid, die);
    return buffer.take();
}

uint64_t computeStateHash(
    const EntityManager& entities, const staticmodel::HexGrid& grid, const gamerules::Die& die)
{
    // The deleter frees the hash state on every way out, exceptions included.
    std::unique_ptr<XXH64_state_t, decltype(&XXH64_freeState)> state(XXH64_createState(), &XXH64_freeState);
    XXH64_reset(state.get(), 0);
    DirectJsonWriter<hashtext::HashDrain> writer { hashtext::HashDrain(*state) };
    writeHashText(writer, entities, grid, die);
    // Must come before the digest is taken, so that text the writer still holds is counted.
    writer.Flush();
    return XXH64_digest(state.get());
}

} // namespace state
