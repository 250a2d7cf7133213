// The factories of the component types that their field tables read and write
// whole, with no collaborator and no rule of their own: each is the table's
// reader (TableComponentFactory) under the name that the list of types
// (ComponentTypeList.h) gives it. Beside each, the form of its value.
#pragma once

#include "components/AIComponent.h"
#include "components/ActionPointsComponent.h"
#include "components/AirSupportComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BridgeComponent.h"
#include "components/BuffComponent.h"
#include "components/CameraComponent.h"
#include "components/ControlPointComponent.h"
#include "components/CoreForceComponent.h"
#include "components/CoverComponent.h"
#include "components/DeploymentComponent.h"
#include "components/ElectronicWarfareComponent.h"
#include "components/EmittersComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RemnantComponent.h"
#include "components/ScenarioPointsComponent.h"
#include "components/ScriptComponent.h"
#include "components/SelectableComponent.h"
#include "components/SightBlockComponent.h"
#include "components/SoundComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TableComponentFactory.h"
#include "components/TankDefenceComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"

namespace components
{

// {"s": stance (name or number), "da": area, "aa": area, "dp": flag}; a component of defaults is written as
// {}.
using AIComponentFactory = TableComponentFactory<AIComponent>;
// An object of the side ("s"), the points now ("p"), per turn ("i"), the deduction ("l"), the scenario
// points ("sp") and "spt", all unsigned numbers.
using ActionPointsComponentFactory = TableComponentFactory<ActionPointsComponent>;
// {"f": availability (name or number), "rc": countdown, "da": 1 when it has attacked}.
using AirSupportComponentFactory = TableComponentFactory<AirSupportComponent>;
// {"tt": troop type, "a": armour, "p": phalanx, "f": fragility (names), "fan": fanaticism 0 to 2, "tr",
// "tc": flank hit and close combat this turn}. Other keys are dropped.
using AncientDefenceComponentFactory = TableComponentFactory<AncientDefenceComponent>;
// One unsigned integer.
using BridgeComponentFactory = TableComponentFactory<BridgeComponent>;
// An array of {"t": buff type, "v": value} objects in list order; an empty list is [].
using BuffComponentFactory = TableComponentFactory<BuffComponent>;
// One number.
using CameraComponentFactory = TableComponentFactory<CameraComponent>;
// An object of the base model and image names ("bmn", "bsdn", "btlsdn") and the capture switches ("nwv",
// "cbt").
using ControlPointComponentFactory = TableComponentFactory<ControlPointComponent>;
// {"p": the force's name}; a unit without a name is written with the empty text, which reads back as no
// name. A bare text is no core force and is passed over.
using CoreForceComponentFactory = TableComponentFactory<CoreForceComponent>;
// {"s": cover, "h": cover, "ch": flag}, a cover by name or number, written as numbers. The reader passes
// over what it does not know instead of refusing it.
using CoverComponentFactory = TableComponentFactory<CoverComponent>;
// An object of the cost ("c"), entry turn ("t"), the may-deploy and deployed flags ("md", "d"), the
// deployment point and army area names ("ap", "aa") and the return chance ("ra").
using DeploymentComponentFactory = TableComponentFactory<DeploymentComponent>;
// {"e": strength}.
using ElectronicWarfareComponentFactory = TableComponentFactory<ElectronicWarfareComponent>;
// [{"f": effect file, "pos": [x, y, z], "act": activation, "s": scale}, ...]; every emitter needs its file.
using EmittersComponentFactory = TableComponentFactory<EmittersComponent>;
// [x, y]; missing elements are 0.
using FacingComponentFactory = TableComponentFactory<FacingComponent>;
// {"c": current, "f": full, "m": held, "zoc": 1}.
using HitPointsComponentFactory = TableComponentFactory<HitPointsComponent>;
// {"a": {ammunition name: count, ...}}; other keys are passed over with their values.
using InventoryComponentFactory = TableComponentFactory<InventoryComponent>;
// An object of the current ("c") and full ("f") morale points and, when set, the flag that blocks the unit's
// orders this turn ("r").
using MoralePointsComponentFactory = TableComponentFactory<MoralePointsComponent>;
// {"b": blueprint, "mt" (or "m"), "ps", "mtd" (repeated, one kind each), "dv", "ml"}; "b" is required.
using MorphableComponentFactory = TableComponentFactory<MorphableComponent>;
// {"tt": troop type, "f": formation, "tr", "tc": flags, "afa": the flank attacks that count}.
using NapoleonicDefenceComponentFactory = TableComponentFactory<NapoleonicDefenceComponent>;
// An object of the state's number ("s") and the text ("t"). Other keys are passed over with their values.
using ObjectiveComponentFactory = TableComponentFactory<ObjectiveComponent>;
// The parent's id as an unsigned number.
using ParentLinkComponentFactory = TableComponentFactory<ParentLinkComponent>;
// {"a": lead, "p": [{"t": turn, "h": hex}, ...]}; both keys are always written.
using PlanComponentFactory = TableComponentFactory<PlanComponent>;
// [x, y, z]; missing elements are 0.
using PositionComponentFactory = TableComponentFactory<PositionComponent>;
// A bare quality number or name, or an object with "q" (number or name), "l" (leader) and "cv".
using QualityComponentFactory = TableComponentFactory<QualityComponent>;
// A bare number (the timer), or {"c": timer, "s": permanent}; the timer is written with a fraction part.
// Other keys and their plain values are passed over.
using RemnantComponentFactory = TableComponentFactory<RemnantComponent>;
// An object whose unsigned number, under whatever key, is the value; written as {"v": value}.
using ScenarioPointsComponentFactory = TableComponentFactory<ScenarioPointsComponent>;
// {"ui": {window: {control: {"text": text, "visible": text}}}, "var": {scope: {name: text}}}; one entity
// of a state holds it.
using ScriptComponentFactory = TableComponentFactory<ScriptComponent>;
// {"name": shown name, "help": help entry}.
using SelectableComponentFactory = TableComponentFactory<SelectableComponent>;
// One unsigned integer.
using SightBlockComponentFactory = TableComponentFactory<SightBlockComponent>;
// {"move", "lturn", "dest", "t-hit": arrays of sound names, "vm", "mt": flags, "msed": move sound end
// delay}.
using SoundComponentFactory = TableComponentFactory<SoundComponent>;
// An object of armour values ("fr", "fl", "re", "frh", "flh", "reh"), the HEAT protection name "ah", the
// values "t" and "is" and the flags "a", "tr", "uhp", "sh", "r", "ot", "d", "oaa".
using SpaceDefenceComponentFactory = TableComponentFactory<SpaceDefenceComponent>;
// {"b", "m", "t": image names, "h": hidden}; other keys and their text values are passed over.
using StaticDrawComponentFactory = TableComponentFactory<StaticDrawComponent>;
// {"s": symbol name}.
using SymbolDrawComponentFactory = TableComponentFactory<SymbolDrawComponent>;
// {"a": armoured, "fr": front, "fl": flank, "tr": flag, "afa": the name of the flank attacks that count}.
using TankDefenceComponentFactory = TableComponentFactory<TankDefenceComponent>;
// A bare number (the value), or an object of the value ("v"), merged value ("mv"), merged count ("mc") and
// army points ("ap"); always written as the object. Unknown keys are passed over with their values.
using VictoryPointsComponentFactory = TableComponentFactory<VictoryPointsComponent>;
// A bare range, or {"r": range, "er": extended range, "o": observer}; always written as the object. Its
// field table says how.
using VisionComponentFactory = TableComponentFactory<VisionComponent>;

} // namespace components
