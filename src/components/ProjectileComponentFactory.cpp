#include "components/ProjectileComponentFactory.h"

#include "components/ComponentValues.h"
#include "staticmodel/WeaponSpecManager.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = ProjectileKey;

ProjectileComponentFactory::ProjectileComponentFactory(staticmodel::WeaponSpecManager& weapons)
    : weapons_(weapons)
{
}

void ProjectileComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& p = static_cast<const ProjectileComponent&>(component);
    writer.StartObject();
    writer.Key("a");
    writer.Uint(p.attacker);
    writer.Key("ia");
    writer.Uint(p.ia);
    writer.Key("t");
    writer.Uint(p.target);
    if (p.weaponSpec) {
        writer.Key("w");
        writeString(writer, p.weaponSpec->getName());
    }
    if (p.frame && *t2d::utils::internedCString(p.frame) != '\0') {
        writer.Key("f");
        writeString(writer, t2d::utils::internedCString(p.frame));
    }
    writeFlag(writer, "anim", p.animated);
    writeFlag(writer, "s", p.s);
    writer.EndObject();
}

bool ProjectileComponentFactory::flag(bool value)
{
    if (key_ == Key::Anim)
        current_->animated = value;
    else if (key_ == Key::S)
        current_->s = value;
    else
        return false;
    key_ = Key::None;
    return true;
}

bool ProjectileComponentFactory::Bool(bool value)
{
    return current_ ? flag(value) : unexpected("Bool");
}

bool ProjectileComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    switch (key_) {
    case Key::A:
        current_->attacker = value;
        break;
    case Key::Ia:
        current_->ia = value;
        break;
    case Key::T:
        current_->target = value;
        break;
    case Key::Anim:
    case Key::S:
        return flag(value == 1);
    default:
        return false;
    }
    key_ = Key::None;
    return true;
}

bool ProjectileComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    switch (key_) {
    case Key::W:
        // A weapon that cannot be loaded leaves none; the projectile system reports it.
        current_->weaponSpec = weapons_.getRangedWeaponSpec(std::string(value));
        break;
    case Key::F:
        current_->frame = t2d::utils::internString(std::string(value));
        break;
    case Key::None:
        if (value == "a")
            key_ = Key::A;
        else if (value == "ia")
            key_ = Key::Ia;
        else if (value == "t")
            key_ = Key::T;
        else if (value == "w")
            key_ = Key::W;
        else if (value == "anim")
            key_ = Key::Anim;
        else if (value == "f")
            key_ = Key::F;
        else if (value == "s")
            key_ = Key::S;
        else
            return fail("ProjectileComponent unrecognised key " + std::string(value));
        return true;
    default:
        return false;
    }
    key_ = Key::None;
    return true;
}

} // namespace components
