// One named modifier of an era's close-combat rules as the combat objects and
// the combat analysis see it. The records live in the mod's tables for the
// whole run and are never deleted through this interface.
#pragma once

#include <string>
#include <utility>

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

// The record of one era's modifiers: its type of that era's enumeration, the
// amount, the text and the icon. Each era's class names its types.
template <typename Type> class TypedCloseModifier : public CloseModifier
{
public:
    TypedCloseModifier(Type type, int amount, std::string description, std::string icon)
        : type_(type)
        , amount_(amount)
        , description_(std::move(description))
        , icon_(std::move(icon))
    {
    }

    int getAmount() const override { return amount_; }
    const std::string& getDescription() const override { return description_; }
    std::string getIcon() const override { return icon_; }
    Type getType() const { return type_; }

protected:
    ~TypedCloseModifier() = default;

private:
    Type type_;
    int amount_;
    std::string description_;
    std::string icon_;
};

} // namespace gamerules
