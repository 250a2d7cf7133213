// One named modifier of an era's close-combat rules as the combat objects and
// the combat analysis see it. The records live in the mod's tables for the
// whole run and are never deleted through this interface.
#pragma once

#include <string>

namespace gamerules
{

class CloseModifier
{
public:
    virtual int getAmount() const = 0;
    virtual const std::string& getDescription() const = 0;
    // The name of the record's type, "[Unknown ...]" beyond the enumeration.
    virtual std::string getTypeName() const = 0;
    virtual std::string getIcon() const = 0;

protected:
    ~CloseModifier() = default;
};

} // namespace gamerules
