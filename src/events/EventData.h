// The 60 event types by index and the records an event is raised with: a bare EventData for events
// without arguments, otherwise the argument record that the type's signature names.
#pragma once

#include "events/Signature.h"

#include <cstdint>
#include <string>
#include <utility>

namespace scripting
{

// The values run from 0 without gaps and serve directly as array indices, so their order must
// match the names table in EventData.cpp and the signature rows in EventManager.cpp. A type
// inserted in the middle shifts the index of those after it and needs an entry at the same place
// in both tables.
enum class EventId : uint32_t {
    StartGame,
    StartGameTurn,
    StartTurn,
    EndTurn,
    EndGameTurn,
    GameOver,
    ActionStarted,
    ActionCompleted,
    EntityWillBeDestroyed,
    EntityDestroyed,
    EntityRemoved,
    ChangeHexes,
    ControlPointCapture,
    FogOfWarChange,
    Hit,
    EntitySpawned,
    Morph,
    Fire,
    SpawnedOnMorph,
    CloseCombat,
    PreFire,
    StartMuzzleFlash,
    LeadershipTest,
    CollisionWarning,
    AutoRout,
    FormationChanged,
    MountDismount,
    AttackOrdered,
    Miss,
    UnitEnteredArea,
    ChangeSides,
    LoadUnit,
    EntityWillMove,
    BuffAdded,
    Join,
    Unjoin,
    MoraleTest,
    EnterDeployment,
    Deployment,
    ChangeMorale,
    AmmoStatusChange,
    DoorOpenClose,
    AirSupportDeparture,
    EntitySelected,
    Rally,
    MoveCompleted,
    PreGameStart,
    ChangeQuality,
    LeaderSurvived,
    UnloadUnit,
    IterateEntity,
    CheckOverwatch,
    EntityHidden,
    Plan,
    OffMapLayout,
    EnemySpotted,
    BuffRemoved,
    UnitViewWeapons,
    AmmoLevelChange,
    BombingRunCompleted,
    COUNT
};

// Follows from COUNT being the last enumerator, so a type added before COUNT raises it without
// further edits, while one added after COUNT would fall outside the range checks.
constexpr uint32_t kEventTypeCount = static_cast<uint32_t>(EventId::COUNT);

// The names table shared with the script parser and the game log: the 60 names, then "COUNT";
// any other index gives "[Unknown EventId]".
const char* getEventIdName(uint32_t index);
inline const char* getEventIdName(EventId id)
{
    return getEventIdName(static_cast<uint32_t>(id));
}

// An event without arguments. Each argument record below derives from it and notes which record it
// is, so the event manager can refuse a record that does not fit the raised type.
struct EventData {
    // Leaves the record signature at 0. The event manager compares that with makeSignature("") for
    // a type without arguments, so the two must be equal for a bare event to be accepted.
    explicit EventData(EventId type)
        : type(type)
    {
    }
    EventId type;
    Signature recordSignature() const { return recordSignature_; }

protected:
    // Protected, so that a record signature can be set only by a derived record, which passes the
    // letters of its own fields.
    EventData(EventId type, Signature recordSignature)
        : type(type)
        , recordSignature_(recordSignature)
    {
    }

private:
    // Private and without a setter, so it keeps describing the fields the object really has, even
    // if the public type is changed afterwards.
    Signature recordSignature_ = 0;
};

// The letters in a record's name and signature give its fields in order: u is unsigned, i int, s
// std::string, f float. The constructor accepts any type; whether type and record fit is checked
// when the event is raised.
struct EventArgsU : EventData {
    EventArgsU(EventId type, unsigned arg0)
        : EventData(type, makeSignature("u"))
        , arg0(arg0)
    {
    }
    unsigned arg0;
};

struct EventArgsUU : EventData {
    EventArgsUU(EventId type, unsigned arg0, unsigned arg1)
        : EventData(type, makeSignature("uu"))
        , arg0(arg0)
        , arg1(arg1)
    {
    }
    unsigned arg0;
    unsigned arg1;
};

// ChangeHexes uses this form for the entity, its old hex and its new hex. It differs from
// EventArgsUUI only in the sign of arg1, yet the two signatures are distinct and neither record
// can stand in for the other.
struct EventArgsUII : EventData {
    EventArgsUII(EventId type, unsigned arg0, int arg1, int arg2)
        : EventData(type, makeSignature("uii"))
        , arg0(arg0)
        , arg1(arg1)
        , arg2(arg2)
    {
    }
    unsigned arg0;
    int arg1;
    int arg2;
};

struct EventArgsUUI : EventData {
    EventArgsUUI(EventId type, unsigned arg0, unsigned arg1, int arg2)
        : EventData(type, makeSignature("uui"))
        , arg0(arg0)
        , arg1(arg1)
        , arg2(arg2)
    {
    }
    unsigned arg0;
    unsigned arg1;
    int arg2;
};

// The string is taken by value and moved into the record, so the record owns its text while
// receivers read it by reference.
struct EventArgsUUS : EventData {
    EventArgsUUS(EventId type, unsigned arg0, unsigned arg1, std::string arg2)
        : EventData(type, makeSignature("uus"))
        , arg0(arg0)
        , arg1(arg1)
        , arg2(std::move(arg2))
    {
    }
    unsigned arg0;
    unsigned arg1;
    std::string arg2;
};

// One shape can serve several types with different meanings: arg2 is the muzzle index in a Fire
// event but the indirect-fire flag in a Miss event.
struct EventArgsUUUS : EventData {
    EventArgsUUUS(EventId type, unsigned arg0, unsigned arg1, unsigned arg2, std::string arg3)
        : EventData(type, makeSignature("uuus"))
        , arg0(arg0)
        , arg1(arg1)
        , arg2(arg2)
        , arg3(std::move(arg3))
    {
    }
    unsigned arg0;
    unsigned arg1;
    unsigned arg2;
    std::string arg3;
};

struct EventArgsUUSII : EventData {
    EventArgsUUSII(EventId type, unsigned arg0, unsigned arg1, std::string arg2, int arg3, int arg4)
        : EventData(type, makeSignature("uusii"))
        , arg0(arg0)
        , arg1(arg1)
        , arg2(std::move(arg2))
        , arg3(arg3)
        , arg4(arg4)
    {
    }
    unsigned arg0;
    unsigned arg1;
    std::string arg2;
    int arg3;
    int arg4;
};

// One int longer than EventArgsUUSII. StartMuzzleFlash needs this record and PreFire the shorter
// one.
struct EventArgsUUSIII : EventData {
    EventArgsUUSIII(
        EventId type, unsigned arg0, unsigned arg1, std::string arg2, int arg3, int arg4, int arg5)
        : EventData(type, makeSignature("uusiii"))
        , arg0(arg0)
        , arg1(arg1)
        , arg2(std::move(arg2))
        , arg3(arg3)
        , arg4(arg4)
        , arg5(arg5)
    {
    }
    unsigned arg0;
    unsigned arg1;
    std::string arg2;
    int arg3;
    int arg4;
    int arg5;
};

// CloseCombat's record, and the one that begins with a signed value: the hex index, then attacker,
// defender, the hits of each and the retreat value.
struct EventArgsIUUIII : EventData {
    EventArgsIUUIII(EventId type, int arg0, unsigned arg1, unsigned arg2, int arg3, int arg4, int arg5)
        : EventData(type, makeSignature("iuuiii"))
        , arg0(arg0)
        , arg1(arg1)
        , arg2(arg2)
        , arg3(arg3)
        , arg4(arg4)
        , arg5(arg5)
    {
    }
    int arg0;
    unsigned arg1;
    unsigned arg2;
    int arg3;
    int arg4;
    int arg5;
};

// The fields have names here instead of numbers, but their order still has to follow the letters
// "uusiuufffui" and the parameter names in Hit's row.
struct EventArgsHit : EventData {
    EventArgsHit(EventId type, unsigned entityThatCausedHit, unsigned hitEntity, std::string weaponSpec,
        int hitType, unsigned flankAttack, unsigned indirectFire, float hitx, float hity, float hitz,
        unsigned primaryHitEvent, int deltaStrength)
        : EventData(type, makeSignature("uusiuufffui"))
        , entityThatCausedHit(entityThatCausedHit)
        , hitEntity(hitEntity)
        , weaponSpec(std::move(weaponSpec))
        , hitType(hitType)
        , flankAttack(flankAttack)
        , indirectFire(indirectFire)
        , hitx(hitx)
        , hity(hity)
        , hitz(hitz)
        , primaryHitEvent(primaryHitEvent)
        , deltaStrength(deltaStrength)
    {
    }
    unsigned entityThatCausedHit;
    unsigned hitEntity;
    std::string weaponSpec;
    int hitType; // the "type" argument: 0 ranged hit, 1 the defender's blow back, 2 close-combat blow
    unsigned flankAttack; // 0 or 1
    unsigned indirectFire; // 0 or 1
    float hitx;
    float hity;
    float hitz;
    unsigned primaryHitEvent; // 0 or 1
    int deltaStrength;
};

} // namespace scripting
