#include "components/AIComponentFactory.h"

#include "components/ComponentValues.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = AIKey;

namespace
{
void writeArea(state::JsonWriter& writer, const char* key, t2d::utils::InternedString area)
{
    if (area && !area.cell()->text->empty()) {
        writer.Key(key);
        writeName(writer, area);
    }
}
} // namespace

void AIComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& ai = static_cast<const AIComponent&>(component);
    writer.StartObject();
    if (ai.stance != AIStance::Default)
        writeEnumName(writer, "s", kAIStanceNames, ai.stance, "AIStance");
    writeArea(writer, "da", ai.destinationArea);
    writeArea(writer, "aa", ai.avoidArea);
    writeFlag(writer, "dp", ai.destinationPriority);
    writer.EndObject();
}

void AIComponentFactory::setWorld(const staticmodel::World& world)
{
    world_ = &world;
}

void AIComponentFactory::clearWorld()
{
    world_ = nullptr;
}

bool AIComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    if (key_ != Key::S)
        return fail("Did not expect a Uint here");
    if (value >= kAIStanceNames.size())
        return fail("Invalid Uint value for stance");
    current_->stance = static_cast<AIStance>(value);
    key_ = Key::None;
    return true;
}

bool AIComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (key_ != Key::Dp)
        return fail("Did not expect a bool here");
    current_->destinationPriority = value;
    key_ = Key::None;
    return true;
}

bool AIComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    switch (key_) {
    case Key::S:
        if (!findEnumValue(kAIStanceNames, value, current_->stance))
            return fail("Invalid string value for stance: '" + std::string(value) + "'");
        break;
    case Key::Da:
    case Key::Aa:
        // An empty name is none, as the writer leaves it out.
        (key_ == Key::Da ? current_->destinationArea : current_->avoidArea)
            = value.empty() ? t2d::utils::InternedString() : internToken(text, length);
        break;
    case Key::Dp:
        return fail("Did not expect a string here");
    case Key::None:
        if (value == "s")
            key_ = Key::S;
        else if (value == "da")
            key_ = Key::Da;
        else if (value == "aa")
            key_ = Key::Aa;
        else if (value == "dp")
            key_ = Key::Dp;
        else
            return fail("Unrecognised key '" + std::string(value) + "'");
        return true;
    }
    key_ = Key::None;
    return true;
}

} // namespace components
