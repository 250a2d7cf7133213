// Reads and writes Mobility: an object of up to 17 keys ("m", "a", "ma", ...).
// "ma" names the kind of movement rules, and the factory hands out its shared
// ability of that kind; an Air entity without "da" gets the air defaults.
#pragma once

#include "components/MobilityComponent.h"
#include "components/ObjectComponentFactory.h"
#include "gamerules/MovementAbility.h"

namespace components
{

enum class MobilityKey { None, M, Re, A, Sa, Rc, Prc, Al, Fie, Ma, Fm, Fmr, Mr, Rpu, Aac, Da, Aa, Fwom };

class MobilityComponentFactory : public ObjectComponentFactory<MobilityComponent, MobilityKey>
{
public:
    // The Land, Air and Sea abilities, in that order; not owned.
    explicit MobilityComponentFactory(const gamerules::MovementAbilities& abilities);

    void beginValue() override;
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    bool number(double value, const char* token);
    bool text(std::string_view value);

    gamerules::MovementAbilities abilities_;
    bool abilityRead_ = false;
    bool daRead_ = false;
};

} // namespace components
