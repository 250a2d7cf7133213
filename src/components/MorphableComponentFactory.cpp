#include "components/MorphableComponentFactory.h"

#include "components/ComponentValues.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

namespace
{
// In the order of Key, from B on.
constexpr const char* kKeys[] = { "b", "m", "mt", "ps", "mtd", "dv", "ml" };
} // namespace

void MorphableComponentFactory::beginValue()
{
    current_.reset();
    key_ = Key::None;
    hasBlueprint_ = false;
}

std::unique_ptr<Component> MorphableComponentFactory::component()
{
    return std::move(current_);
}

void MorphableComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& morphable = static_cast<const MorphableComponent&>(component);
    writer.StartObject();
    writer.Key("b");
    if (morphable.blueprint)
        writeName(writer, morphable.blueprint);
    else
        writer.String("");
    writer.Key("mt");
    writeString(writer, morphTypeName(morphable.morphType));
    if (!morphable.ps) {
        writer.Key("ps");
        writer.Bool(false);
    }
    for (MorphType done : morphable.morphTypesDone) {
        if (done >= MorphType::COUNT) {
            logger_log(3, "Encountered invalid mtd: %d", static_cast<int>(done));
            continue;
        }
        writer.Key("mtd");
        writeString(writer, morphTypeName(done));
    }
    if (morphable.dv) {
        writer.Key("dv");
        writer.Bool(true);
    }
    if (morphable.morphLock != MorphLock::Never) {
        writer.Key("ml");
        writeString(writer, morphLockName(morphable.morphLock));
    }
    writer.EndObject();
}

bool MorphableComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    switch (key_) {
    case Key::M:
        current_->morphType = value ? MorphType::Mount : MorphType::Dismount;
        break;
    case Key::Ps:
        current_->ps = value;
        break;
    case Key::Dv:
        current_->dv = value;
        break;
    default:
        return fail("Did not expect bool");
    }
    key_ = Key::None;
    return true;
}

bool MorphableComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    MorphType morphType;
    switch (key_) {
    case Key::None:
        // Otherwise the reader's own termination message says enough.
        return findKey(kKeys, value, key_);
    case Key::B:
        current_->blueprint = internToken(text, length);
        hasBlueprint_ = true;
        break;
    case Key::Mt:
    case Key::Mtd:
        if (!findMorphType(value, morphType))
            return fail(fmt::format("Unrecognised morph type '{}'", value));
        if (key_ == Key::Mt)
            current_->morphType = morphType;
        else
            current_->morphTypesDone.insert(morphType);
        break;
    case Key::Ml:
        if (!findMorphLock(value, current_->morphLock))
            return fail(fmt::format("Unrecognised morph lock '{}'", value));
        break;
    case Key::M:
    case Key::Ps:
    case Key::Dv:
        return fail("Did not expect string");
    }
    key_ = Key::None;
    return true;
}

bool MorphableComponentFactory::StartObject()
{
    if (current_)
        return unexpected("StartObject");
    current_ = std::make_unique<MorphableComponent>();
    key_ = Key::None;
    hasBlueprint_ = false;
    return true;
}

bool MorphableComponentFactory::EndObject(size_t)
{
    if (!hasBlueprint_) {
        fail("Missing blueprint");
        current_.reset();
        finish();
        return false;
    }
    finish();
    return true;
}

} // namespace components
