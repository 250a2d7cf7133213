#include "components/CloseWeaponComponentFactory.h"

#include "components/ComponentValues.h"
#include "staticmodel/WeaponSpecManager.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = CloseWeaponKey;

CloseWeaponComponentFactory::CloseWeaponComponentFactory(staticmodel::WeaponSpecManager& weapons)
    : weapons_(weapons)
{
}

void CloseWeaponComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& close = static_cast<const CloseWeaponComponent&>(component);
    writer.StartObject();
    // Without a weapon there is no name that reads back as none; "w" is left out.
    if (close.weaponSpec) {
        writer.Key("w");
        writeString(writer, close.weaponSpec->getName());
    }
    writeFlag(writer, "a", close.attacked);
    if (close.strength != 1) {
        writer.Key("st");
        writer.Int(close.strength);
    }
    if (close.at != 1) {
        writer.Key("at");
        writer.Int(close.at);
    }
    // Written when set, so that a reload gives it back.
    if (close.ws != 0) {
        writer.Key("ws");
        writer.Int(close.ws);
    }
    writer.EndObject();
}

int32_t* CloseWeaponComponentFactory::number()
{
    switch (key_) {
    case Key::Ws:
        return &current_->ws;
    case Key::St:
        return &current_->strength;
    case Key::At:
        return &current_->at;
    default:
        return nullptr;
    }
}

bool CloseWeaponComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    int32_t* field = number();
    if (!field)
        return fail("Did not expect Uint here");
    if (!toInt32(value, *field))
        return fail(outOfRangeMessage(key_ == Key::Ws ? "ws" : key_ == Key::St ? "st" : "at", value));
    key_ = Key::None;
    return true;
}

bool CloseWeaponComponentFactory::Int(int value)
{
    // Negative values are what the writer gives for a strength or "at" below zero.
    int32_t* field = current_ ? number() : nullptr;
    if (!field)
        return unexpected("Int");
    *field = value;
    key_ = Key::None;
    return true;
}

bool CloseWeaponComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (key_ != Key::A)
        return fail("Did not expect bool here");
    current_->attacked = value;
    key_ = Key::None;
    return true;
}

bool CloseWeaponComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    if (key_ == Key::W) {
        current_->weaponSpec = weapons_.getCloseWeaponSpec(std::string(value));
        if (!current_->weaponSpec)
            return fail("CloseWeaponComponent missing weapon " + std::string(value));
        key_ = Key::None;
        return true;
    }
    // A text where a number or flag belongs is passed over; the key still awaits its value.
    if (key_ != Key::None)
        return true;
    if (value == "w")
        key_ = Key::W;
    else if (value == "a")
        key_ = Key::A;
    else if (value == "ws")
        key_ = Key::Ws;
    else if (value == "st")
        key_ = Key::St;
    else if (value == "at")
        key_ = Key::At;
    else
        return fail("CloseWeaponComponent unrecognised key " + std::string(value));
    return true;
}

} // namespace components
