#include "components/ObstructionComponentFactory.h"

#include "components/ComponentValues.h"
#include "staticmodel/InterpenetrationTypeList.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

namespace
{
constexpr std::array<const char*, 8> kKeyNames = { "it", "fe", "fee", "l", "no", "lt", "em", "ro" };
}

ObstructionComponentFactory::ObstructionComponentFactory(const staticmodel::InterpenetrationTypeList& types)
    : types_(types)
{
}

void ObstructionComponentFactory::beginValue()
{
    current_.reset();
    inObject_ = false;
    key_ = Key::None;
}

std::unique_ptr<Component> ObstructionComponentFactory::component()
{
    return std::move(current_);
}

void ObstructionComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& obstruction = static_cast<const ObstructionComponent&>(component);
    writer.StartObject();
    writeKeyAndString(writer, "it",
        obstruction.interpenetrationType ? types_.getName(*obstruction.interpenetrationType) : std::string());
    if (obstruction.morphTo != MorphTo::Standard)
        writeEnumName(writer, "fe", kMorphToNames, obstruction.morphTo, "MorphTo");
    if (obstruction.morphToAlternative != MorphTo::Standard)
        writeEnumName(writer, "fee", kMorphToNames, obstruction.morphToAlternative, "MorphTo");
    if (obstruction.occupiedNeighbours != 0) {
        writer.Key("no");
        writer.Uint(obstruction.occupiedNeighbours);
    }
    if (obstruction.endsMovement != staticmodel::TerrainEndsMovement::None)
        writeEnumName(writer, "em", staticmodel::kTerrainEndsMovementNames, obstruction.endsMovement,
            "TerrainEndsMovement");
    writeFlag(writer, "lt", obstruction.lt);
    writeFlag(writer, "ro", obstruction.ro);
    writer.EndObject();
}

bool ObstructionComponentFactory::findType(
    std::string_view name, const staticmodel::InterpenetrationType*& out)
{
    if (name.empty()) {
        out = nullptr;
        return true;
    }
    out = types_.get(std::string(name));
    return out != nullptr;
}

bool ObstructionComponentFactory::StartObject()
{
    if (inObject_)
        return fail("Did not expect StartObject; already in object");
    current_ = std::make_unique<ObstructionComponent>();
    inObject_ = true;
    key_ = Key::None;
    return true;
}

bool ObstructionComponentFactory::EndObject(size_t)
{
    if (!inObject_)
        return fail("Did not expect EndObject; not in object");
    inObject_ = false;
    key_ = Key::None;
    finish();
    return true;
}

bool ObstructionComponentFactory::Bool(bool value)
{
    if (!inObject_ || (key_ != Key::L && key_ != Key::Lt && key_ != Key::Ro))
        return fail("Did not expect Bool here");
    if (key_ == Key::L)
        current_->occupiedNeighbours = value ? ObstructionComponent::kAllNeighbours : 0;
    else
        (key_ == Key::Lt ? current_->lt : current_->ro) = value;
    key_ = Key::None;
    return true;
}

bool ObstructionComponentFactory::Uint(unsigned value)
{
    if (!inObject_ || (key_ != Key::L && key_ != Key::No))
        return fail("Did not expect Uint here");
    if (key_ == Key::L)
        current_->occupiedNeighbours = value == 1 ? ObstructionComponent::kAllNeighbours : 0;
    else
        current_->occupiedNeighbours = static_cast<uint8_t>(value & 0xFFu);
    key_ = Key::None;
    return true;
}

bool ObstructionComponentFactory::Int(int value)
{
    if (!inObject_ || (key_ != Key::L && key_ != Key::No))
        return fail("Did not expect Int here");
    // A negative number is never 1: "l" gives none, "no" its low 8 bits.
    current_->occupiedNeighbours
        = key_ == Key::L ? 0 : static_cast<uint8_t>(static_cast<unsigned>(value) & 0xFFu);
    key_ = Key::None;
    return true;
}

bool ObstructionComponentFactory::String(const char* chars, size_t length, bool)
{
    std::string_view value(chars, length);
    if (!inObject_) {
        // The short form: the whole value is the type's name.
        auto made = std::make_unique<ObstructionComponent>();
        if (!findType(value, made->interpenetrationType))
            return fail("Unrecognised InterpenetrationType '" + std::string(value) + "'");
        current_ = std::move(made);
        finish();
        return true;
    }
    return text(value);
}

bool ObstructionComponentFactory::text(std::string_view value)
{
    ObstructionComponent& o = *current_;
    switch (key_) {
    case Key::It:
        if (!findType(value, o.interpenetrationType))
            return fail("Unrecognised InterpenetrationType '" + std::string(value) + "'");
        break;
    case Key::Fe:
    case Key::Fee:
        if (!findEnumValue(kMorphToNames, value, key_ == Key::Fe ? o.morphTo : o.morphToAlternative))
            return fail("Unrecognised MorphTo '" + std::string(value) + "'");
        break;
    case Key::Em:
        if (!findEnumValue(staticmodel::kTerrainEndsMovementNames, value, o.endsMovement))
            return fail("Unrecognised EndsMovement '" + std::string(value) + "'");
        break;
    case Key::None:
        if (!findKey(kKeyNames, value, key_))
            return fail("Unrecognised string '" + std::string(value) + "'");
        return true;
    default:
        // A text where a number or a flag belongs.
        return fail("Unrecognised string '" + std::string(value) + "'");
    }
    key_ = Key::None;
    return true;
}

} // namespace components
