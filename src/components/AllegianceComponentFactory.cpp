#include "components/AllegianceComponentFactory.h"

#include "components/ComponentValues.h"
#include "components/SideComponent.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/SideSpecList.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = AllegianceKey;

namespace
{
std::string invalidValue(std::string_view text)
{
    return "Invalid value in AllegianceComponent: " + std::string(text);
}
} // namespace

AllegianceComponentFactory::AllegianceComponentFactory(const staticmodel::SideSpecList& sides)
    : sides_(sides)
{
}

void AllegianceComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& allegiance = static_cast<const AllegianceComponent&>(component);
    writer.StartObject();
    writer.Key("s");
    writer.Uint(allegiance.side);
    if (allegiance.nation)
        writeKeyAndString(writer, "n", allegiance.nation->getDisplayName());
    writeFlag(writer, "i", allegiance.uncounted);
    if (allegiance.inInitialCount) {
        writer.Key("iic");
        writer.Uint(1);
    }
    writer.EndObject();
}

bool AllegianceComponentFactory::Uint(unsigned value)
{
    if (!current_) {
        // The short form: the side's number.
        current_ = std::make_unique<AllegianceComponent>();
        current_->side = value;
        finish();
        return true;
    }
    switch (key_) {
    case Key::S:
        current_->side = value;
        break;
    case Key::I:
        current_->uncounted = value == 1;
        break;
    case Key::Iic:
        current_->inInitialCount = value == 1;
        break;
    case Key::C:
        break;
    default:
        return fail("Did not expect Uint here");
    }
    key_ = Key::None;
    return true;
}

bool AllegianceComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    switch (key_) {
    case Key::I:
        current_->uncounted = value;
        break;
    case Key::Iic:
        current_->inInitialCount = value;
        break;
    case Key::C:
        break;
    default:
        return fail("Did not expect Bool here");
    }
    key_ = Key::None;
    return true;
}

bool AllegianceComponentFactory::String(const char* text, size_t length, bool)
{
    std::string_view value(text, length);
    if (!current_) {
        // The short form: "none" for a neutral entity.
        current_ = std::make_unique<AllegianceComponent>();
        bool none = value == "none";
        if (none)
            current_->side = kNoSide;
        else if (reportError)
            (*reportError)(invalidValue(value));
        finish();
        return none;
    }
    switch (key_) {
    case Key::None:
        // An unknown key is passed over without a word.
        if (value == "s")
            key_ = Key::S;
        else if (value == "n")
            key_ = Key::N;
        else if (value == "i")
            key_ = Key::I;
        else if (value == "iic")
            key_ = Key::Iic;
        else if (value == "c")
            key_ = Key::C;
        return true;
    case Key::S:
        if (value != "none")
            return fail(invalidValue(value));
        current_->side = kNoSide;
        break;
    case Key::N:
        current_->nation = sides_.findByDisplayName(std::string(value));
        break;
    default:
        return unexpected("String");
    }
    key_ = Key::None;
    return true;
}

} // namespace components
