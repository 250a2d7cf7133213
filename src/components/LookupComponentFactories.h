// The factories of the component types whose field tables leave only the fields
// that name something to the factory, which looks the name up through its
// collaborators: each is the table's reader with one read (and, where a name is
// written back, one write) over the collaborators it is built with.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/TableComponentFactory.h"

#include <tuple>
#include <type_traits>

class FormationLayoutManager;

namespace behaviours
{
class BehaviourTreeSource;
}
namespace orders
{
class OrderCodec;
}

namespace staticmodel
{
class InterpenetrationTypeList;
class SideSpecList;
class TransporterSpecManager;
class WeaponSpecManager;
} // namespace staticmodel

namespace components
{

// Read(field, component, token, sources...) reads a field without a reader of its
// own; Write(field, component, writer, sources...) writes one without a writer, or
// is nullptr where the table writes every field.
template <class T, auto Read, auto Write, class... Sources>
class LookupComponentFactory : public TableComponentFactory<T>
{
public:
    explicit LookupComponentFactory(Sources&... sources)
        : sources_(sources...)
    {
    }

protected:
    Stored readField(const Field<T>& field, T& component, const TokenValue& value) override
    {
        return std::apply(
            [&](Sources&... sources) { return Read(field, component, value, sources...); }, sources_);
    }
    void writeField(const Field<T>& field, const T& component, state::JsonWriter& writer) const override
    {
        if constexpr (!std::is_null_pointer_v<decltype(Write)>)
            std::apply([&](Sources&... sources) { Write(field, component, writer, sources...); }, sources_);
    }

    std::tuple<Sources&...> sources_;
};

// The same, with ValidateAll(entities, sources...) run over the whole state after it is read.
template <class T, auto Read, auto Write, auto ValidateAll, class... Sources>
class CheckedLookupComponentFactory : public LookupComponentFactory<T, Read, Write, Sources...>
{
public:
    using LookupComponentFactory<T, Read, Write, Sources...>::LookupComponentFactory;

    bool validateAll(state::EntityManager& entities) override
    {
        return std::apply(
            [&](Sources&... sources) { return ValidateAll(entities, sources...); }, this->sources_);
    }
};

// "n": the nation of that display name; one that no side has leaves none.
Stored readAllegianceNation(const Field<AllegianceComponent>& field, AllegianceComponent& allegiance,
    const TokenValue& value, const staticmodel::SideSpecList& sides);
// "t": the library's tree of that name, which it loads on first use; "o": the order the
// tree has not taken up yet, as base64 of the codec's bytes. A name without a tree, or an
// order that does not decode, is refused.
Stored readBehaviourTreeField(const Field<BehaviourTreeComponent>& field, BehaviourTreeComponent& behaviour,
    const TokenValue& value, behaviours::BehaviourTreeSource& trees, const orders::OrderCodec& orders);
// "o" written back the same way.
void writeBehaviourTreeOrder(const Field<BehaviourTreeComponent>& field,
    const BehaviourTreeComponent& behaviour, state::JsonWriter& writer,
    behaviours::BehaviourTreeSource& trees, const orders::OrderCodec& orders);
// "fl" and "trs", the formation layout and the transporter of that name; a name that
// nothing has leaves none.
Stored readChildLinksName(const Field<ChildLinksComponent>& field, ChildLinksComponent& links,
    const TokenValue& value, FormationLayoutManager& layouts,
    const staticmodel::TransporterSpecManager& specs);
// "w": the close weapon of that name; refused when there is none.
Stored readCloseWeapon(const Field<CloseWeaponComponent>& field, CloseWeaponComponent& close,
    const TokenValue& value, staticmodel::WeaponSpecManager& weapons);
// "it": the interpenetration type of that name, written back by name; the empty text is none.
Stored readObstructionType(const Field<ObstructionComponent>& field, ObstructionComponent& obstruction,
    const TokenValue& value, const staticmodel::InterpenetrationTypeList& types);
void writeObstructionType(const Field<ObstructionComponent>& field, const ObstructionComponent& obstruction,
    state::JsonWriter& writer, const staticmodel::InterpenetrationTypeList& types);
// "w": the ranged weapon of that name; one that cannot be loaded leaves none, which
// the projectile system reports.
Stored readProjectileWeapon(const Field<ProjectileComponent>& field, ProjectileComponent& projectile,
    const TokenValue& value, staticmodel::WeaponSpecManager& weapons);

// A bare side number, the bare text "none", or {"s": side, "n": nation's display
// name, "i", "iic": counting flags}; always written as the object.
using AllegianceComponentFactory = LookupComponentFactory<AllegianceComponent, &readAllegianceNation, nullptr,
    const staticmodel::SideSpecList>;
// {"t": tree name, "po": orders disabled, "o": order}; a value without a tree is refused.
using BehaviourTreeComponentFactory = LookupComponentFactory<BehaviourTreeComponent, &readBehaviourTreeField,
    &writeBehaviourTreeOrder, behaviours::BehaviourTreeSource, const orders::OrderCodec>;
// {"l": [{"e", "p", "a", "f"}, ...], "fl", "tr", "lmou", "lc", "cv", "trs", "do", "leader"},
// with the older rules its table keeps.
using ChildLinksComponentFactory = LookupComponentFactory<ChildLinksComponent, &readChildLinksName, nullptr,
    FormationLayoutManager, const staticmodel::TransporterSpecManager>;
// {"w": weapon name, "a": attacked, "ws", "st": strength, "at"}.
using CloseWeaponComponentFactory
    = LookupComponentFactory<CloseWeaponComponent, &readCloseWeapon, nullptr, staticmodel::WeaponSpecManager>;
// A bare interpenetration type name, or an object with "it", "fe", "fee", "no" (or the
// older "l"), "em", "lt" and "ro"; always written as the object.
using ObstructionComponentFactory = LookupComponentFactory<ObstructionComponent, &readObstructionType,
    &writeObstructionType, const staticmodel::InterpenetrationTypeList>;
// {"a": attacker, "ia": inner attacker, "t": target, "w": weapon name, "f": frame, "anim",
// "s", "wi": weapon index, "na": no ammunition, "aa": alternate ammunition}.
using ProjectileComponentFactory = LookupComponentFactory<ProjectileComponent, &readProjectileWeapon, nullptr,
    staticmodel::WeaponSpecManager>;

} // namespace components
