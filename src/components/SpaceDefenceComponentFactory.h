// Reads and writes SpaceDefence: an object of armour values ("fr", "fl", "re",
// "frh", "flh", "reh"), the HEAT protection name "ah", the values "t" and "is"
// and the flags "a", "tr", "uhp", "sh", "r", "ot", "d", "oaa".
#pragma once

#include "components/ObjectComponentFactory.h"
#include "components/SpaceDefenceComponent.h"

#include <string_view>

namespace components
{

enum class SpaceDefenceKey { None, A, Tr, Uhp, Sh, R, Ot, D, Oaa, Fr, Fl, Re, Frh, Flh, Reh, T, Is, Ah };

class SpaceDefenceComponentFactory : public ObjectComponentFactory<SpaceDefenceComponent, SpaceDefenceKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    // The awaited flag's field, or null when the awaited key is no flag.
    bool* flag();
    float* armour();
    int32_t* integer();
    std::string_view keyName() const;
};

} // namespace components
