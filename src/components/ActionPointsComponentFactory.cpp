/*
 * Writes a side's action points as one flat object and reads them back token by token. In reading,
 * String picks the field and Uint fills it, with key_ carrying the choice from one call to the
 * next.
 */
#include "components/ActionPointsComponentFactory.h"

#include "components/ComponentValues.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = ActionPointsKey;

namespace
{

// In the order of ActionPointsKey, from S on.
constexpr const char* kKeys[] = { "s", "p", "i", "l", "sp", "spt" };

// All ones in "p" stands for no points.
constexpr uint32_t kNoPoints = 0xFFFFFFFFu;

// A negative value goes out as the unsigned number with the same bits: -1 becomes 4294967295.
void writeUnsigned(state::JsonWriter& writer, const char* key, int32_t value)
{
    writer.Key(key);
    writer.Uint(static_cast<uint32_t>(value));
}

} // namespace

void ActionPointsComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& points = static_cast<const ActionPointsComponent&>(component);
    writer.StartObject();
    writeUnsigned(writer, "s", points.side);
    // Points of -1 would be written as the no-points mark, so they go out as 0.
    writeUnsigned(writer, "p", static_cast<uint32_t>(points.points) == kNoPoints ? 0 : points.points);
    writeUnsigned(writer, "i", points.basePoints);
    writeUnsigned(writer, "l", points.basePointsDeduction);
    writeUnsigned(writer, "sp", points.scenarioPoints);
    writeUnsigned(writer, "spt", points.spt);
    writer.EndObject();
}

// Needs a component under construction and a key chosen by String before it; a number without a
// key is refused.
bool ActionPointsComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    // The fields keep the number's bits, which the writer gives back unsigned.
    auto number = static_cast<int32_t>(value);
    switch (key_) {
    case Key::None:
        return fail("Did not expect Uint here");
    case Key::S:
        current_->side = number;
        break;
    case Key::P:
        // Compared before the sign conversion, so the mark is stored as 0 and not as -1.
        current_->points = value == kNoPoints ? 0 : number;
        break;
    case Key::I:
        current_->basePoints = number;
        break;
    case Key::L:
        current_->basePointsDeduction = number;
        break;
    case Key::Sp:
        current_->scenarioPoints = number;
        break;
    case Key::Spt:
        current_->spt = number;
        break;
    }
    // Back to None, so that the next string is taken as a key again.
    key_ = Key::None;
    return true;
}

// Strings serve only as keys here, so one that arrives while a key still waits for its number is
// refused.
bool ActionPointsComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    if (key_ != Key::None)
        return fail("Did not expect String here");
    // The view takes the given length, so the text need not end in a null.
    std::string_view key(text, length);
    if (!findKey(kKeys, key, key_))
        return fail(fmt::format("Unrecognised String '{}'", key));
    return true;
}

} // namespace components
