// The one list of component types. Each entry gives the type's name (the
// enumerator, and its key in entity JSON and in messages), the prefix of its
// factory class (<Factory>ComponentFactory) and the factory's member in
// state::ComponentFactoryList (<member>_). The enumeration, the names, the
// factory members and their registrations all follow from it.
//
// The order is part of the saved-game format and of the state hash: never
// reorder; a new type goes at the end.
#pragma once

// X(Type, Factory, member)
#define TESSEL_COMPONENT_TYPES(X)                                                                            \
    X(Position, Position, position)                                                                          \
    X(Facing, Facing, facing)                                                                                \
    X(ModelDraw, ModelDraw, modelDraw)                                                                       \
    X(Move, Move, move)                                                                                      \
    X(Side, Side, side)                                                                                      \
    X(Allegiance, Allegiance, allegiance)                                                                    \
    X(BehaviourTree, BehaviourTree, behaviourTree)                                                           \
    X(Mobility, Mobility, mobility)                                                                          \
    X(Obstruction, Obstruction, obstruction)                                                                 \
    X(TurnCounter, TurnCounter, turnCounter)                                                                 \
    X(RangedWeapon, RangedWeapon, rangedWeapon)                                                              \
    X(CloseWeapon, CloseWeapon, closeWeapon)                                                                 \
    X(HitPoints, HitPoints, hitPoints)                                                                       \
    X(Projectile, Projectile, projectile)                                                                    \
    X(SightBlock, SightBlock, sightBlock)                                                                    \
    X(ScriptUI, Script, script)                                                                              \
    X(Camera, Camera, camera)                                                                                \
    X(Objective, Objective, objective)                                                                       \
    X(VictoryPoints, VictoryPoints, victoryPoints)                                                           \
    X(Selectable, Selectable, selectable)                                                                    \
    X(ControlPoint, ControlPoint, controlPoint)                                                              \
    X(Vision, Vision, vision)                                                                                \
    X(TankDefence, TankDefence, tankDefence)                                                                 \
    X(Quality, Quality, quality)                                                                             \
    X(StaticDraw, StaticDraw, staticDraw)                                                                    \
    X(Cover, Cover, cover)                                                                                   \
    X(ChildLinks, ChildLinks, childLinks)                                                                    \
    X(ParentLink, ParentLink, parentLink)                                                                    \
    X(Morphable, Morphable, morphable)                                                                       \
    X(Bridge, Bridge, bridge)                                                                                \
    X(Emitters, Emitters, emitters)                                                                          \
    X(Sound, Sound, sound)                                                                                   \
    X(Remnant, Remnant, remnant)                                                                             \
    X(NapoleonicDefence, NapoleonicDefence, napoleonicDefence)                                               \
    X(SpaceDefence, SpaceDefence, spaceDefence)                                                              \
    X(Buff, Buff, buff)                                                                                      \
    X(AI, AI, ai)                                                                                            \
    X(CoreForce, CoreForce, coreForce)                                                                       \
    X(ActionPoints, ActionPoints, actionPoints)                                                              \
    X(MoralePoints, MoralePoints, moralePoints)                                                              \
    X(ScenarioPoints, ScenarioPoints, scenarioPoints)                                                        \
    X(Deployment, Deployment, deployment)                                                                    \
    X(Inventory, Inventory, inventory)                                                                       \
    X(AncientDefence, AncientDefence, ancientDefence)                                                        \
    X(AirSupport, AirSupport, airSupport)                                                                    \
    X(SymbolDraw, SymbolDraw, symbolDraw)                                                                    \
    X(ElectronicWarfare, ElectronicWarfare, electronicWarfare)                                               \
    X(Plan, Plan, plan)
