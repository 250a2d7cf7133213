// Reads the "replay" object of a saved game and hands each value to the replay
// system: the last morphed entity with its blueprint and components ("lm"),
// the last ranged attack ("lr", "lra", "lrai", "lrd", "lrwg"), the "loa"
// record and the die's state ("ds"). The state builder pushes it when the
// object starts; it reads the object's members and pops itself at its end.
#pragma once

#include "components/DraftEntity.h"
#include "components/ValueSkipper.h"
#include "t2d/utils/JsonHandler.h"

#include <cstdint>
#include <set>

namespace components
{
class Blueprint;
class BlueprintManager;
} // namespace components
namespace state
{

class EntityFactory;
class ReplayRecords;

class ReplayBuilder : public t2d::utils::JsonHandler
{
public:
    ReplayBuilder(
        EntityFactory& entityFactory, ReplayRecords& replay, components::BlueprintManager& blueprints);
    ReplayBuilder(const ReplayBuilder&) = delete;
    ReplayBuilder& operator=(const ReplayBuilder&) = delete;

    // Back to the start of a replay object; the replay system keeps what was read.
    void reset();
    // A load begins: the replay system forgets what the last game left. Not done by
    // reset, which also runs once a load is over and must keep what it read.
    void beginLoad();

    std::string name() override { return "ReplayBuilder"; }
    bool Null() override;
    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Int64(int64_t value) override;
    bool Uint64(uint64_t value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool StartArray() override;
    bool EndArray(size_t elementCount) override;
    bool childFinished(t2d::utils::JsonHandler* child) override;
    void abandon() override;

private:
    // Where the reader is: the replay object's members, inside "lm", inside
    // "loa", or inside the "hi" array of "loa".
    enum class Where { Top, LastMorph, Loa, LoaHexes };
    enum class Key { None, Lm, Lr, Lra, Lrai, Lrd, Lrwg, Loa, Ds, Blueprint, E, C, Mt, Hi };

    // Refuses the token, leaving nothing of the half-read object behind.
    bool refuse(const char* token);
    // A value of a type its key does not take: passed over whole, and the key still awaits.
    bool passOver(const char* token);
    bool number(int64_t value, const char* token);
    void clearMorphRecord();

    EntityFactory& entityFactory_;
    ReplayRecords& replay_;
    components::BlueprintManager& blueprints_;

    Where where_ = Where::Top;
    Key key_ = Key::None;
    components::DraftEntity draft_;
    uint32_t morphEntity_;
    const components::Blueprint* morphBlueprint_ = nullptr;
    std::set<int32_t> hexes_;
    components::ValueSkipper skipper_;
};

} // namespace state
