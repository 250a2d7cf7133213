// Reads, writes and checks RangedWeapon. The value is one object: either one
// weapon's keys at the top (the single-weapon form) or "l", an array of weapon
// objects, plus the component's own keys, as the link's and the component's
// field tables say. Weapons are resolved by name through the weapon
// specifications; the check after a load needs the mod's era.
#pragma once

#include "components/ComponentFactory.h"
#include "components/FieldTable.h"
#include "components/RangedWeaponComponent.h"

#include <memory>
#include <string_view>

namespace staticmodel
{
class Mod;
class WeaponSpecManager;
} // namespace staticmodel

namespace components
{

class RangedWeaponComponentFactory : public ComponentFactory
{
public:
    RangedWeaponComponentFactory(staticmodel::WeaponSpecManager& weapons, const staticmodel::Mod& mod);

    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return RangedWeaponComponent::kType; }
    bool validateAll(state::EntityManager& entities) override;
    bool validate(const Component& component, const DraftEntity& draft, const std::string& context) override;
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool StartArray() override;
    bool EndArray(size_t elementCount) override;

private:
    // Where the reader stands: the component's object, the "l" array, a link's
    // "m" array, or the array of a field at the top ("at", or "m" for the
    // single-weapon form).
    enum class Nesting { Top, Links, LinkArray, TopArray };

    bool value(const TokenValue& token);
    // A text where a key is awaited: a key of the link's table or the component's.
    bool key(std::string_view text);
    // Reads the token into the field (the link's, when link), refusing what it does not take.
    bool store(const TokenValue& token, bool link, int index);
    bool refuse(const Refusal& refusal, const TokenValue& token);
    void awaitKey();
    // A warning about a post-move rate of fire that is not whole, for a Modern-era mod.
    void checkPostMoveRateOfFire(const std::string& entityName, const RangedWeaponLink& link) const;

    staticmodel::WeaponSpecManager& weapons_;
    const staticmodel::Mod& mod_;
    std::unique_ptr<RangedWeaponComponent> current_;
    // Takes the weapon keys; appended at the end of a link object, or at the
    // component's end when no link was appended (the single-weapon form).
    RangedWeaponLink scratch_;
    // The field whose value (or array) comes next, in the link's table when
    // link_, else in the component's; -1 while a key is awaited.
    int field_ = -1;
    bool link_ = false;
    // The array field being read (TopArray, LinkArray), in the link's table when arrayOfLink_.
    int arrayField_ = -1;
    bool arrayOfLink_ = false;
    Nesting nesting_ = Nesting::Top;
    bool inLink_ = false;
};

} // namespace components
