#include "components/CoreForceComponentFactory.h"

#include "components/ComponentValues.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

void CoreForceComponentFactory::beginValue()
{
    current_.reset();
    inObject_ = false;
    nameAwaited_ = false;
}

std::unique_ptr<Component> CoreForceComponentFactory::component()
{
    return std::move(current_);
}

void CoreForceComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& force = static_cast<const CoreForceComponent&>(component);
    writer.StartObject();
    writer.Key("p");
    if (force.name)
        writeName(writer, force.name);
    else
        writeString(writer, "");
    writer.EndObject();
}

bool CoreForceComponentFactory::String(const char* text, size_t length, bool)
{
    std::string_view value(text, length);
    if (!inObject_) {
        // A bare text is no core force: it is passed over, and the entity's
        // other keys are read as usual.
        finish();
        return true;
    }
    if (nameAwaited_) {
        // The writer gives no name as the empty text: read it back as no name.
        current_->name = value.empty() ? t2d::utils::InternedString() : internToken(text, length);
        nameAwaited_ = false;
        return true;
    }
    if (value != "p") {
        inObject_ = false;
        return fail(fmt::format("Unrecognised string '{}'", value));
    }
    nameAwaited_ = true;
    return true;
}

bool CoreForceComponentFactory::StartObject()
{
    if (inObject_)
        return fail("Did not expect StartObject; already in object");
    current_ = std::make_unique<CoreForceComponent>();
    inObject_ = true;
    nameAwaited_ = false;
    return true;
}

bool CoreForceComponentFactory::EndObject(size_t)
{
    if (!inObject_)
        return fail("Did not expect EndObject; not in object");
    inObject_ = false;
    nameAwaited_ = false;
    finish();
    return true;
}

} // namespace components
