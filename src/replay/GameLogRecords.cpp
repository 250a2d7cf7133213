// The field groups the game log's records share (positions, entity kinds, blueprint details,
// contents, side visibility). The records themselves are written in GameLogEventRecords,
// GameLogOrderRecords and GameLogScenarioRecords.
#include "replay/GameLog.h"

#include "armies/ArmySpecGroup.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/VictoryPointsComponent.h"
#include "gamerules/MovementAbility.h"
#include "logic/EntityInfo.h"
#include "replay/GameLogHelpers.h"
#include "replay/GameLogOutput.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Hex.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <new>
#include <rapidjson/prettywriter.h>

namespace replay
{

using namespace gamelogparts;

// The length comes from the string and the characters are put into the stream before the call
// returns, so a caller may pass a temporary, as writeHexPositionGroup does. There is no check of
// output_ here; the caller must have made it.
void GameLog::writeKey(const std::string& key)
{
    output_->writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), true);
}

// Writes three keys, the axis letter followed by the suffix, so a suffix of "To" gives "xTo",
// "yTo" and "zTo". A height passed in z wins over the hex's own. When the world has no such hex, x
// and y are -1 and z is the passed height or 0, so the keys are present either way.
void GameLog::writeHexPositionGroup(int32_t hex, const char* suffix, std::optional<float> z)
{
    if (!output_ || !world_)
        return;
    const staticmodel::Hex* found = world_->getHex(hex);
    float values[3] = { -1.0f, -1.0f, z.value_or(0.0f) };
    if (found) {
        const t2d::utils::Vec2 centre = found->getPosition();
        values[0] = centre.x;
        values[1] = centre.y;
        values[2] = z.value_or(found->getHeight());
    }
    const char* axes[] = { "x", "y", "z" };
    for (int i = 0; i < 3; ++i) {
        writeKey(std::string(axes[i]) + suffix);
        writeReal(values[i]);
    }
}

// A symbol on the entity is the whole answer. Otherwise the text is put together from a prefix and
// a way of moving: a drone with an Air ability that cannot make bombing runs becomes
// "drone-rotarwing".
void GameLog::writeEntityType(uint32_t entity)
{
    auto& w = output_->writer;
    w.Key("entityType");
    if (const auto* symbol = c_.entities.peek<components::SymbolDrawComponent>(entity)) {
        w.String(symbol->symbol.c_str());
        return;
    }
    const auto* defence = c_.entities.peek<components::SpaceDefenceComponent>(entity);
    const bool drone = defence && defence->drone;
    const auto* mobility = c_.entities.peek<components::MobilityComponent>(entity);
    // Without entityInfo_ nothing counts as a bomber, so an Air mover is then written as
    // "rotarwing".
    const bool bombs = entityInfo_ && entityInfo_->canMakeBombingRuns(entity);
    std::string text = drone ? "drone-" : "unit-";
    if (mobility && mobility->movementAbility) {
        switch (mobility->movementAbility->getKind()) {
        case components::MovementAbilityType::Sea:
            text += "sea";
            break;
        case components::MovementAbilityType::Air:
            text += bombs ? "fixedwing" : "rotarwing";
            break;
        default:
            text += "ground";
            break;
        }
    } else {
        // The condition groups as (!drone && bombs). With no movement ability, a unit that can
        // make bombing runs is "unit-fixedwing", while a drone is "drone-static" even if it can
        // make them.
        text += !drone && bombs ? "fixedwing" : "static";
    }
    w.String(text.c_str());
}

void GameLog::writeEntityBlueprint(uint32_t entity)
{
    if (const components::Blueprint* blueprint = c_.entities.getBlueprint(entity)) {
        output_->writer.Key("entityBlueprint");
        output_->writer.String(blueprint->getName().c_str());
    }
}

// Adds keys to the JSON object the caller has open. Each group is left out, key included, when the
// entity lacks the component or blueprint behind it, so a reader of the log must treat them all as
// optional.
void GameLog::writeBlueprintDetails(uint32_t entity)
{
    auto& w = output_->writer;
    const components::Blueprint* blueprint = c_.entities.getBlueprint(entity);
    if (blueprint) {
        if (const staticmodel::BlueprintHelpEntry* help
            = c_.blueprintHelp.get(t2d::utils::internString(blueprint->getName()))) {
            const std::pair<const char*, t2d::utils::InternedString> texts[]
                = { { "size", help->size }, { "designation", help->designation },
                      { "coreEquipment", help->coreEquipment } };
            for (const auto& [key, text] : texts) {
                // A null text drops its key too, rather than writing an empty string.
                if (text.isNull())
                    continue;
                w.Key(key);
                w.String(t2d::utils::internedCString(text));
            }
        }
    }
    const auto* quality = c_.entities.peek<components::QualityComponent>(entity);
    if (const auto* points = c_.entities.peek<components::VictoryPointsComponent>(entity)) {
        // Army points are scaled by the troop quality only when the entity has one; otherwise they
        // go to the rounding unscaled.
        const float value
            = quality ? armies::qualityPointsFactor(quality->quality, points->armyPoints) : points->armyPoints;
        w.Key("power");
        w.Int(armies::roundPointsHalfEven(value));
    }
    if (quality) {
        w.Key("quality");
        w.String(components::troopQualityName(quality->quality).c_str());
    }

    // The weapons of the blueprint and its children, then the new ones of the morph cycle.
    std::vector<std::string> weapons;
    // Appends the weapon names of the blueprint itself, then those of its direct children; it does
    // not go down to the children's children. Links without a weapon spec and children the
    // blueprint manager does not find are skipped. Repeated names are kept, so two equal mounts
    // give two entries.
    const auto gather = [this](const components::Blueprint& from, std::vector<std::string>& out) {
        const auto add = [&out](const components::Blueprint& b) {
            const auto* ranged = static_cast<const components::RangedWeaponComponent*>(
                b.getComponent(components::ComponentType::RangedWeapon));
            if (!ranged)
                return;
            for (const components::RangedWeaponLink& link : ranged->links)
                if (link.weaponSpec)
                    out.push_back(link.weaponSpec->getName());
        };
        add(from);
        for (const auto& [slot, name] : from.getChildren())
            if (const components::Blueprint* child = c_.blueprints.get(name, false))
                add(*child);
    };
    if (blueprint)
        gather(*blueprint, weapons);
    // Morph weapons are added only when their name is not in the list yet, whereas repeats within
    // the entity's own blueprint stay. Own weapons A, A and a morph with A, B, B give A, A, B.
    if (entityInfo_) {
        for (const components::Blueprint* morph : entityInfo_->getMorphBlueprints(entity)) {
            if (!morph)
                continue;
            std::vector<std::string> more;
            gather(*morph, more);
            for (std::string& name : more)
                if (std::find(weapons.begin(), weapons.end(), name) == weapons.end())
                    weapons.push_back(std::move(name));
        }
    }
    if (!weapons.empty()) {
        w.Key("weapons");
        w.StartArray();
        for (const std::string& name : weapons)
            w.String(name.c_str());
        w.EndArray();
    }
    writeContents(entity);
}

// Lists the ids of the linked entities, passing over empty links and permanent ones. They are
// collected first so that an entity holding nothing gets no "contents" key at all.
void GameLog::writeContents(uint32_t entity)
{
    const auto* links = c_.entities.peek<components::ChildLinksComponent>(entity);
    if (!links)
        return;
    std::vector<uint32_t> held;
    for (const components::ChildLink& link : links->links)
        if (link.entity != kGameLogNoEntity && !link.permanent)
            held.push_back(link.entity);
    if (held.empty())
        return;
    auto& w = output_->writer;
    w.Key("contents");
    w.StartArray();
    for (uint32_t id : held)
        w.Uint(id);
    w.EndArray();
}

// Packs the side's visibility flags eight to a byte, lowest bit first, and writes them as base64
// text. With flags 0, 3 and 9 set, byte 0 is 0x09 and byte 1 is 0x02. An id without a side
// component writes no key.
void GameLog::writeVisibility(uint32_t side)
{
    const auto* component = c_.entities.peek<components::SideComponent>(side);
    if (!component)
        return;
    // The text is made before its key is written, so a failure leaves a null value, not a
    // key without one.
    std::string text;
    bool made = false;
    try {
        const size_t bits = component->visibility.size();
        // Rounds up to whole bytes and adds one more that stays zero: 10 flags take 2 + 1 = 3
        // bytes, and no flags still take 1. The extra byte is part of the encoded text, so
        // changing the size changes the log's format.
        std::vector<uint8_t> bytes((bits + 7) / 8 + 1, 0);
        for (size_t k = 0; k < bits; ++k)
            if (component->visibility[k])
                bytes[k / 8] = static_cast<uint8_t>(bytes[k / 8] | (1u << (k % 8)));
        // Setting visibilityEncodingFails_ takes the same path as an encoder that returns nothing:
        // a logged message and a null value.
        text = visibilityEncodingFails_ ? std::string() : t2d::utils::encodeBase64(bytes.data(), bytes.size());
        made = !text.empty();
        if (!made)
            logger_log(3, "Failed to base64 encode.");
    } catch (const std::bad_alloc&) {
        logger_log(3, "Cannot malloc when saving side.");
    }
    auto& w = output_->writer;
    w.Key("visibility");
    if (made)
        w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    else
        w.Null();
}

// Writes the id under the key the caller chose, then the position with no suffix and the type. The
// caller must have an object open, and can use this only once in it, since the position and type
// keys would repeat.
void GameLog::writeEntitySummary(const char* idKey, uint32_t entity)
{
    auto& w = output_->writer;
    w.Key(idKey);
    w.Uint(entity);
    writePositionGroup(entity, "");
    writeEntityType(entity);
}

} // namespace replay
