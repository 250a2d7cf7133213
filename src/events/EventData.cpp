/*
 * Turns an event type's index into the name that stands at the same position in a fixed table. The
 * header's enum and this table share one order, and the lookup checks the index before it reads
 * the table.
 */
#include "events/EventData.h"

namespace scripting
{

namespace
{
// A name belongs to its type by position alone: Hit has index 14, so "Hit" is the fifteenth entry.
// The compiler doesn't notice two swapped names.
const char* const kEventIdNames[kEventTypeCount + 1] = {
    "StartGame",
    "StartGameTurn",
    "StartTurn",
    "EndTurn",
    "EndGameTurn",
    "GameOver",
    "ActionStarted",
    "ActionCompleted",
    "EntityWillBeDestroyed",
    "EntityDestroyed",
    "EntityRemoved",
    "ChangeHexes",
    "ControlPointCapture",
    "FogOfWarChange",
    "Hit",
    "EntitySpawned",
    "Morph",
    "Fire",
    "SpawnedOnMorph",
    "CloseCombat",
    "PreFire",
    "StartMuzzleFlash",
    "LeadershipTest",
    "CollisionWarning",
    "AutoRout",
    "FormationChanged",
    "MountDismount",
    "AttackOrdered",
    "Miss",
    "UnitEnteredArea",
    "ChangeSides",
    "LoadUnit",
    "EntityWillMove",
    "BuffAdded",
    "Join",
    "Unjoin",
    "MoraleTest",
    "EnterDeployment",
    "Deployment",
    "ChangeMorale",
    "AmmoStatusChange",
    "DoorOpenClose",
    "AirSupportDeparture",
    "EntitySelected",
    "Rally",
    "MoveCompleted",
    "PreGameStart",
    "ChangeQuality",
    "LeaderSurvived",
    "UnloadUnit",
    "IterateEntity",
    "CheckOverwatch",
    "EntityHidden",
    "Plan",
    "OffMapLayout",
    "EnemySpotted",
    "BuffRemoved",
    "UnitViewWeapons",
    "AmmoLevelChange",
    "BombingRunCompleted",
    "COUNT",
};
} // namespace

const char* getEventIdName(uint32_t index)
{
    // The test is <= because the table has one entry more than there are types: 60 gives "COUNT",
    // 61 the fallback text.
    return index <= kEventTypeCount ? kEventIdNames[index] : "[Unknown EventId]";
}

} // namespace scripting
