/*
 * Writes a deployment as a JSON object of short keys and takes the tokens of such an object back
 * in. While reading, String serves for keys and values alike: with no key pending it looks the
 * text up and leaves the result in key_. The next value token is stored under that key and sets
 * key_ back to None, so keys and values must alternate. Tokens that arrive while current_ is null
 * are handed to unexpected().
 */
#include "components/DeploymentComponentFactory.h"

#include "components/ComponentValues.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = DeploymentKey;

namespace
{

// In the order of DeploymentKey, from C on.
constexpr const char* kKeys[] = { "c", "t", "md", "d", "ap", "aa", "ra" };

// Leaves the key out for a null handle and for an empty text. The handle is tested first because
// cell() is dereferenced right after.
void writeNameIfSet(state::JsonWriter& writer, const char* key, t2d::utils::InternedString name)
{
    if (!name || *name.cell()->text == "")
        return;
    writer.Key(key);
    writeName(writer, name);
}

} // namespace

void DeploymentComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& deployment = static_cast<const DeploymentComponent&>(component);
    writer.StartObject();
    writer.Key("c");
    writer.Uint(deployment.cost);
    writer.Key("t");
    // A negative turn goes out as its bits: -1 is written as 4294967295, which Uint turns back
    // into -1.
    writer.Uint(static_cast<uint32_t>(deployment.turn));
    writer.Key("md");
    writer.Bool(deployment.mayDeploy);
    writer.Key("d");
    writer.Bool(deployment.deployed);
    writeNameIfSet(writer, "ap", deployment.deploymentPointName);
    writeNameIfSet(writer, "aa", deployment.armyArea);
    // Every chance but the default "none", a negative one too, so that it reads back.
    if (deployment.returnChance != -1) {
        writer.Key("ra");
        writer.Int(deployment.returnChance);
    }
    writer.EndObject();
}

bool DeploymentComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (key_ == Key::Md)
        current_->mayDeploy = value;
    else if (key_ == Key::D)
        current_->deployed = value;
    else
        return fail("Did not expect a bool here");
    key_ = Key::None;
    return true;
}

bool DeploymentComponentFactory::Int(int value)
{
    // The parser sends negative numbers here and the others to Uint, so a chance of -1 comes this
    // way and one of 25 does not.
    if (!current_ || key_ != Key::Ra)
        return unexpected("Int");
    current_->returnChance = value;
    key_ = Key::None;
    return true;
}

bool DeploymentComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    switch (key_) {
    case Key::C:
        current_->cost = value;
        break;
    case Key::T:
        // Kept as the number's bits, which the writer gives back unsigned.
        current_->turn = static_cast<int32_t>(value);
        break;
    case Key::Md:
        // Just the number 1 sets the flag; 0 and 2 both clear it.
        current_->mayDeploy = value == 1;
        break;
    case Key::D:
        current_->deployed = value == 1;
        break;
    case Key::Ra:
        // The field is signed, so 2147483648 is refused here, while the turn above would accept
        // it.
        if (!toInt32(value, current_->returnChance))
            return fail(outOfRangeMessage("ra", value));
        break;
    default:
        return fail("Did not expect Uint here");
    }
    key_ = Key::None;
    return true;
}

bool DeploymentComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    // The writer leaves an empty name out: read it as no name, as it reads back.
    t2d::utils::InternedString name
        = value.empty() ? t2d::utils::InternedString() : internToken(text, length);
    switch (key_) {
    // The text is a key: findKey sets key_, and returning here skips the reset below, which would
    // lose it before its value arrives.
    case Key::None:
        if (!findKey(kKeys, value, key_))
            return fail(fmt::format("Unrecognised String '{}'", value));
        return true;
    case Key::Ap:
        current_->deploymentPointName = name;
        break;
    case Key::Aa:
        current_->armyArea = name;
        break;
    default:
        return fail("Did not expect String here");
    }
    key_ = Key::None;
    return true;
}

} // namespace components
