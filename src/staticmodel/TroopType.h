// One troop type of an era's close-combat rules: how much it counts against
// every other type of its era. The ancient and Napoleonic troops implement it.
#pragma once

#include <cstdint>
#include <string>

namespace staticmodel
{

class TroopType
{
public:
    // The modifier that means this type may not fight that one ("n" in the file).
    static constexpr float NOT_ALLOWED = 10000.0f;

    virtual ~TroopType() = default;
    // This type's modifier against the type of that index; 0 for an index the era lacks.
    virtual float getModifier(int32_t troopType) const = 0;
    virtual std::string getAbbreviation() const = 0;
    virtual std::string getDescription() const = 0;
    virtual int32_t getIndex() const = 0;
};

} // namespace staticmodel
