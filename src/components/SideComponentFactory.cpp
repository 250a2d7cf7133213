/*
 * Turns a side into a JSON object and rebuilds it from parser events, one token per call. A text
 * that arrives while no key awaits a value is looked up as a key and kept in key_; the next
 * fitting value goes to that key's field and sets key_ back to None. EndObject then settles the
 * visibility list and hands the side over if its specification was found. The world pointer sizes
 * that list, so it has to be set before a side is read and stay set until EndObject. A separate
 * pass, validateAll, carries resignations from the network challenge into loaded sides.
 */
#include "components/SideComponentFactory.h"

#include "components/ComponentValues.h"
#include "state/ChallengeStatus.h"
#include "state/EntityManager.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/World.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <vector>

namespace components
{

using Key = SideKey;

namespace
{

// In the order of SideKey, from Iuc on.
constexpr const char* kKeys[] = { "iuc", "iuvp", "lc", "lvp", "suc", "suvp", "euvp", "ahvp", "lll", "sc", "s",
    "code", "vis", "aid", "h", "al", "dn" };

// Picks the member that a whole-number key fills, or null for None and for keys of other kinds,
// which number() then handles separately. The pointer reaches into the side being read, so it is
// good only while that side lives.
int32_t* integerField(SideComponent& side, Key key)
{
    switch (key) {
    case Key::Iuc:
        return &side.initialUnitCount;
    case Key::Iuvp:
        return &side.initialUnitVictoryPoints;
    case Key::Lc:
        return &side.lossesCount;
    case Key::Lvp:
        return &side.lossesVictoryPoints;
    case Key::Suc:
        return &side.spawnedUnitCount;
    case Key::Suvp:
        return &side.spawnedUnitVictoryPoints;
    case Key::Euvp:
        return &side.exitedUnitVictoryPoints;
    case Key::Ahvp:
        return &side.adHocVictoryPoints;
    default:
        return nullptr;
    }
}

float* floatField(SideComponent& side, Key key)
{
    if (key == Key::Lll)
        return &side.lossesLimitLine;
    if (key == Key::Sc)
        return &side.score;
    return nullptr;
}

void writeInt(state::JsonWriter& writer, const char* key, int32_t value)
{
    writer.Key(key);
    writer.Int(value);
}

// Entry 8i + j at bit j of byte i, and always at least one zero byte past the
// entries, so that even an empty list is written as a text.
std::string encodeVisibility(const std::vector<bool>& visibility)
{
    // Rounding up gives the bytes for the entries and the + 1 adds the zero byte: 10 entries make
    // 17 / 8 + 1 = 3 bytes, and no entries make 1. Entry 9 is then bit 1 of byte 1.
    std::vector<uint8_t> bytes((visibility.size() + 7) / 8 + 1, 0);
    for (size_t i = 0; i < visibility.size(); ++i)
        if (visibility[i])
            bytes[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    return t2d::utils::encodeBase64(bytes.data(), bytes.size());
}

} // namespace

SideComponentFactory::SideComponentFactory(
    staticmodel::SideSpecList& sides, state::ChallengeStatus& challenge)
    : sides_(sides)
    , challenge_(challenge)
{
}

void SideComponentFactory::setWorld(const staticmodel::World& world)
{
    // Keeps the address alone, so the world must outlive its use here or be taken back with
    // clearWorld.
    world_ = &world;
}

void SideComponentFactory::clearWorld()
{
    world_ = nullptr;
}

void SideComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& side = static_cast<const SideComponent&>(component);
    writer.StartObject();
    writeInt(writer, "iuc", side.initialUnitCount);
    writeInt(writer, "iuvp", side.initialUnitVictoryPoints);
    writeInt(writer, "lc", side.lossesCount);
    writeInt(writer, "lvp", side.lossesVictoryPoints);
    writeInt(writer, "suc", side.spawnedUnitCount);
    writeInt(writer, "suvp", side.spawnedUnitVictoryPoints);
    // Below zero as well as above: a reload must give the points back as they were.
    if (side.exitedUnitVictoryPoints != 0)
        writeInt(writer, "euvp", side.exitedUnitVictoryPoints);
    if (side.adHocVictoryPoints != 0)
        writeInt(writer, "ahvp", side.adHocVictoryPoints);
    if (side.sideSpec)
        writeKeyAndString(writer, "code", side.sideSpec->getCode());
    writeKeyAndString(writer, "aid", aiDifficultyName(side.aiDifficulty));
    writer.Key("lll");
    writer.Double(side.lossesLimitLine);
    writeFlag(writer, "s", side.surrendered);
    // Any score but 0, however small: a reload must not turn it into 0.
    if (side.score != 0) {
        writer.Key("sc");
        writer.Double(side.score);
    }
    if (!side.alliance.empty())
        writeKeyAndString(writer, "al", side.alliance);
    if (side.homeEdge != HomeEdge::Unset)
        writeKeyAndString(writer, "h", homeEdgeName(side.homeEdge));
    writeKeyAndString(writer, "vis", encodeVisibility(side.visibility));
    writer.EndObject();
}

// Works one way: a resignation in the challenge sets the flag, but a side already surrendered
// stays so whatever the challenge says. The entity id serves as the side's id in the challenge.
bool SideComponentFactory::validateAll(state::EntityManager& entities)
{
    for (const auto& [id, component] : entities.getComponents(SideComponent::kType)) {
        auto& side = static_cast<SideComponent&>(*component);
        if (side.surrendered || !challenge_.hasSideResigned(id))
            continue;
        logger_log(2,
            "Side %u had not resigned in state, but has resigned according to the network challenge. "
            "Overriding state.",
            id);
        side.surrendered = true;
    }
    return true;
}

bool SideComponentFactory::number(int64_t value)
{
    // RapidJSON reports negative whole numbers as Int and the others as Uint, so the sign is
    // enough to name the token.
    if (!current_)
        return unexpected(value < 0 ? "Int" : "Uint");
    // The lower bound needs no test, as Int passes an int and Uint nothing below 0. 2147483647 is
    // stored, 3000000000 is refused.
    if (int32_t* field = integerField(*current_, key_)) {
        if (value > INT32_MAX)
            return fail(outOfRangeMessage(kKeys[static_cast<int>(key_) - 1], static_cast<double>(value)));
        *field = static_cast<int32_t>(value);
        key_ = Key::None;
        return true;
    }
    // A whole number is accepted for a float key too, rounded to the nearest float: 16777217
    // becomes 16777216.
    if (float* field = floatField(*current_, key_)) {
        *field = static_cast<float>(value);
        key_ = Key::None;
        return true;
    }
    if (key_ == Key::None)
        return unexpected(value < 0 ? "Int" : "Uint");
    // A number for a text or flag key is passed over; the key still awaits its value.
    return true;
}

bool SideComponentFactory::Int(int value)
{
    return number(value);
}

bool SideComponentFactory::Uint(unsigned value)
{
    return number(value);
}

bool SideComponentFactory::Double(double value)
{
    if (!current_)
        return unexpected("Double");
    // Null for a whole-number key as well, so 1.5 for "lc" ends the read without a message rather
    // than being cut to 1.
    float* field = floatField(*current_, key_);
    if (!field)
        return false;
    // None takes 0 in SideKey, hence the - 1: Lll is 9 and its name is kKeys[8], "lll". Inserting
    // a key in one list and not in the other would shift the names.
    if (!toFloat32(value, *field))
        return fail(outOfRangeMessage(kKeys[static_cast<int>(key_) - 1], value));
    key_ = Key::None;
    return true;
}

bool SideComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (key_ != Key::S)
        return fail("Unrecognised itemKey on receiving Bool");
    current_->surrendered = value;
    key_ = Key::None;
    return true;
}

void SideComponentFactory::readVisibility(const std::string& text)
{
    // Without a world there is no hex count to fill; the text is passed over.
    if (!world_)
        return;
    std::vector<uint8_t> bytes;
    t2d::utils::decodeBase64Prefix(text, bytes);
    // A negative count is raised to 0 first; cast directly to size_t it would become a huge limit.
    const size_t hexes = static_cast<size_t>(std::max(world_->getHexCount(), 0));
    std::vector<bool>& visibility = current_->visibility;
    // The hex count ends the loop because the text carries padding bits: 10 hexes are written as 3
    // bytes, and the last 14 of the 24 bits are dropped. A text that is too short leaves fewer
    // entries, which EndObject deals with.
    for (size_t bit = 0; bit < 8 * bytes.size() && visibility.size() < hexes; ++bit)
        visibility.push_back(((bytes[bit / 8] >> (bit % 8)) & 1) != 0);
}

bool SideComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string value(text, length);
    switch (key_) {
    // With no key awaited, the text is itself a key. key_ stays set on return, so the next token
    // is taken as its value.
    case Key::None:
        if (!findKey(kKeys, value, key_))
            return fail(fmt::format("Unrecognised key '{}'", value));
        return true;
    case Key::Code:
        current_->sideSpec = sides_.get(value);
        if (!current_->sideSpec)
            return fail(fmt::format("Can't load side '{}'", value));
        break;
    case Key::Vis:
        readVisibility(value);
        break;
    case Key::Aid:
        // An unknown name ends the read without a message, and the field is left at a defined
        // value.
        if (!findAIDifficulty(value, current_->aiDifficulty)) {
            current_->aiDifficulty = AIDifficulty::Casual;
            return false;
        }
        break;
    case Key::H:
        if (!findHomeEdge(value, current_->homeEdge)) {
            current_->homeEdge = HomeEdge::Unset;
            return false;
        }
        break;
    case Key::Al:
        current_->alliance = value;
        break;
    // The key is accepted so that an object holding it still loads, but its text is dropped and
    // write() never emits it.
    case Key::Dn:
        break;
    default:
        // A text for a number or a flag.
        return false;
    }
    key_ = Key::None;
    return true;
}

bool SideComponentFactory::EndObject(size_t)
{
    if (!current_)
        return unexpected("EndObject");
    // The list must have one entry per hex. A missing or short one is replaced whole, not topped
    // up: 40 entries for 100 hexes become 100 times false.
    if (world_) {
        const size_t hexes = static_cast<size_t>(std::max(world_->getHexCount(), 0));
        if (current_->visibility.size() != hexes)
            current_->visibility.assign(hexes, false);
    }
    key_ = Key::None;
    // A side is nothing without its specification: it is refused, and not
    // handed over, so that no reader keeps a side it could not write back.
    if (!current_->sideSpec) {
        current_.reset();
        return fail("Missing key 'code'");
    }
    finish();
    return true;
}

} // namespace components
