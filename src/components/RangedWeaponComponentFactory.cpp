#include "components/RangedWeaponComponentFactory.h"

#include "components/Blueprint.h"
#include "components/ComponentValues.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/utils/logger.h"

#include <array>
#include <cmath>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <utility>

namespace components
{

using Key = RangedWeaponComponentFactory::Key;

namespace
{
// The link that weapon keys fill: its "m" starts empty, so that the values read
// replace the single 0 that a link without "m" gets at the component's end.
RangedWeaponLink freshLink()
{
    RangedWeaponLink link;
    link.m.clear();
    return link;
}

constexpr std::array<std::pair<const char*, Key>, 23> kKeys = { {
    { "w", Key::W },
    { "f", Key::F },
    { "masm", Key::Masm },
    { "sfo", Key::Sfo },
    { "as", Key::As },
    { "rd", Key::Rd },
    { "swf", Key::Swf },
    { "g", Key::G },
    { "rf", Key::Rf },
    { "s", Key::S },
    { "o", Key::O },
    { "li", Key::Li },
    { "m", Key::M },
    { "l", Key::L },
    { "bs", Key::Bs },
    { "has", Key::Has },
    { "gc", Key::Gc },
    { "ta", Key::Ta },
    { "tg", Key::Tg },
    { "ogpt", Key::Ogpt },
    { "fawog", Key::Fawog },
    { "flt", Key::Flt },
    { "at", Key::At },
} };

const char* keyName(Key key)
{
    for (const auto& [name, k] : kKeys)
        if (k == key)
            return name;
    return "";
}

// Flags and values that are left out at their defaults.

void writeInt(state::JsonWriter& writer, const char* key, int32_t value, int32_t byDefault)
{
    if (value != byDefault) {
        writer.Key(key);
        writer.Int(value);
    }
}

void writeFloat(state::JsonWriter& writer, const char* key, float value, float byDefault)
{
    if (value != byDefault) {
        writer.Key(key);
        writer.Double(value);
    }
}

void writeLink(state::JsonWriter& writer, const RangedWeaponLink& link)
{
    // A link without a weapon is written without "w" and reads back the same;
    // the check after a load reports it.
    if (link.weaponSpec) {
        writer.Key("w");
        writeString(writer, link.weaponSpec->getName());
    }
    writer.Key("f");
    writer.Bool(link.fired);
    writer.Key("masm");
    writer.Double(link.masm);
    writeFloat(writer, "rd", link.rd, 0.0f);
    writeFloat(writer, "sfo", link.sfo, 0.0f);
    writeFloat(writer, "as", link.arc, kFullArc);
    if (link.m != std::vector<int32_t> { 0 }) {
        writer.Key("m");
        writer.StartArray();
        for (int32_t value : link.m)
            writer.Int(value);
        writer.EndArray();
    }
    writeFlag(writer, "swf", link.swf);
    writer.Key("g");
    writer.Int(link.group);
    writeInt(writer, "rf", link.rf, 0);
    writeInt(writer, "s", link.s, 0);
    writeFlag(writer, "o", link.o);
    writeInt(writer, "li", link.li, 0);
}
} // namespace

RangedWeaponComponentFactory::RangedWeaponComponentFactory(
    staticmodel::WeaponSpecManager& weapons, const staticmodel::Mod& mod)
    : weapons_(weapons)
    , mod_(mod)
{
}

void RangedWeaponComponentFactory::beginValue()
{
    current_.reset();
    scratch_ = freshLink();
    key_ = Key::None;
    nesting_ = Nesting::Top;
    inLink_ = false;
}

std::unique_ptr<Component> RangedWeaponComponentFactory::component()
{
    return std::move(current_);
}

void RangedWeaponComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& ranged = static_cast<const RangedWeaponComponent&>(component);
    writer.StartObject();
    if (ranged.links.size() == 1)
        writeLink(writer, ranged.links.front());
    else {
        writer.Key("l");
        writer.StartArray();
        for (const RangedWeaponLink& link : ranged.links) {
            writer.StartObject();
            writeLink(writer, link);
            writer.EndObject();
        }
        writer.EndArray();
    }
    writeInt(writer, "bs", ranged.bs, 0);
    writeFloat(writer, "has", ranged.hullArc, kFullArc);
    writeInt(writer, "gc", ranged.gc, 1);
    writeFlag(writer, "ogpt", ranged.ogpt);
    if (!ranged.at.empty()) {
        writer.Key("at");
        writer.StartArray();
        for (int32_t value : ranged.at)
            writer.Int(value);
        writer.EndArray();
    }
    writeFlag(writer, "fawog", ranged.fawog);
    writeInt(writer, "ta", ranged.ta, -1);
    writeFlag(writer, "flt", ranged.targetableOffMap);
    writer.EndObject();
}

bool RangedWeaponComponentFactory::inNumberArray() const
{
    return nesting_ == Nesting::LinkM || nesting_ == Nesting::TopM || nesting_ == Nesting::At;
}

bool RangedWeaponComponentFactory::StartObject()
{
    if (!current_ && nesting_ == Nesting::Top) {
        current_ = std::make_unique<RangedWeaponComponent>();
        scratch_ = freshLink();
        key_ = Key::None;
        return true;
    }
    // A link object begins; the scratch link keeps what top-level weapon keys
    // before "l" gave it, so they become part of the first link.
    if (nesting_ == Nesting::Links && !inLink_) {
        inLink_ = true;
        key_ = Key::None;
        return true;
    }
    return unexpected("StartObject");
}

bool RangedWeaponComponentFactory::EndObject(size_t)
{
    if (nesting_ == Nesting::Links && inLink_) {
        current_->links.push_back(std::move(scratch_));
        scratch_ = freshLink();
        inLink_ = false;
        key_ = Key::None;
        return true;
    }
    if (!current_ || nesting_ != Nesting::Top)
        return unexpected("EndObject");
    if (current_->links.empty())
        current_->links.push_back(std::move(scratch_));
    for (RangedWeaponLink& link : current_->links)
        if (link.m.empty())
            link.m = { 0 };
    scratch_ = freshLink();
    key_ = Key::None;
    finish();
    return true;
}

bool RangedWeaponComponentFactory::StartArray()
{
    if (!current_)
        return unexpected("StartArray");
    if (nesting_ == Nesting::Top && key_ == Key::L)
        nesting_ = Nesting::Links;
    else if (nesting_ == Nesting::Top && key_ == Key::M)
        nesting_ = Nesting::TopM;
    else if (nesting_ == Nesting::Top && key_ == Key::At)
        nesting_ = Nesting::At;
    else if (nesting_ == Nesting::Links && inLink_ && key_ == Key::M)
        nesting_ = Nesting::LinkM;
    else
        return false;
    key_ = Key::None;
    return true;
}

bool RangedWeaponComponentFactory::EndArray(size_t)
{
    switch (nesting_) {
    case Nesting::Links:
        if (inLink_)
            break;
        nesting_ = Nesting::Top;
        return true;
    case Nesting::LinkM:
        nesting_ = Nesting::Links;
        return true;
    case Nesting::At:
    case Nesting::TopM:
        nesting_ = Nesting::Top;
        return true;
    case Nesting::Top:
        break;
    }
    return unexpected("EndArray");
}

bool RangedWeaponComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    // Inside a number array, or an element of "l" that is not a link object.
    if (inNumberArray() || (nesting_ == Nesting::Links && !inLink_))
        return fail("Did not expect string at this point " + std::string(value));
    if (key_ == Key::W) {
        scratch_.weaponSpec = weapons_.getRangedWeaponSpec(std::string(value));
        if (!scratch_.weaponSpec)
            return fail("Could not load ranged weapon spec: " + std::string(value));
        key_ = Key::None;
        return true;
    }
    if (key_ != Key::None)
        return fail("Did not expect string at this point " + std::string(value));
    for (const auto& [name, key] : kKeys)
        if (value == name) {
            key_ = key;
            return true;
        }
    return fail("Unrecognised key " + std::string(value));
}

bool RangedWeaponComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (inNumberArray() || (nesting_ == Nesting::Links && !inLink_))
        return false;
    switch (key_) {
    case Key::F:
        scratch_.fired = value;
        break;
    case Key::Swf:
        scratch_.swf = value;
        break;
    case Key::O:
        scratch_.o = value;
        break;
    case Key::S:
        scratch_.s = value ? 1 : 0;
        break;
    case Key::Tg:
        // Either value: the entity has two weapon groups.
        current_->gc = 2;
        break;
    case Key::Ogpt:
        current_->ogpt = value;
        break;
    case Key::Fawog:
        current_->fawog = value;
        break;
    case Key::Flt:
        current_->targetableOffMap = value;
        break;
    default:
        return false;
    }
    key_ = Key::None;
    return true;
}

bool RangedWeaponComponentFactory::Int(int value)
{
    return current_ ? number(value) : unexpected("Int");
}

bool RangedWeaponComponentFactory::Uint(unsigned value)
{
    return current_ ? number(value) : unexpected("Uint");
}

bool RangedWeaponComponentFactory::Double(double value)
{
    return current_ ? number(value) : unexpected("Double");
}

bool RangedWeaponComponentFactory::number(double value)
{
    if (inNumberArray()) {
        const char* key = nesting_ == Nesting::At ? "at" : "m";
        int32_t rounded = 0;
        if (!roundToInt32(value, rounded))
            return fail(outOfRangeMessage(key, value));
        if (nesting_ == Nesting::At)
            current_->at.insert(rounded);
        else
            scratch_.m.push_back(rounded);
        return true;
    }
    if (nesting_ == Nesting::Links && !inLink_)
        return false;
    if (!storeNumber(value))
        return false;
    key_ = Key::None;
    return true;
}

bool RangedWeaponComponentFactory::storeNumber(double value)
{
    float* floatField = nullptr;
    int32_t* roundedField = nullptr;
    switch (key_) {
    case Key::Masm:
        floatField = &scratch_.masm;
        break;
    case Key::Sfo:
        floatField = &scratch_.sfo;
        break;
    case Key::As:
        floatField = &scratch_.arc;
        break;
    case Key::Rd:
        floatField = &scratch_.rd;
        break;
    case Key::Has:
        floatField = &current_->hullArc;
        break;
    case Key::Rf:
        roundedField = &scratch_.rf;
        break;
    case Key::Li:
        roundedField = &scratch_.li;
        break;
    case Key::S:
        roundedField = &scratch_.s;
        break;
    case Key::Gc:
        roundedField = &current_->gc;
        break;
    case Key::Ta:
        roundedField = &current_->ta;
        break;
    case Key::G:
        if (!truncateToInt32(value, scratch_.group))
            return fail(outOfRangeMessage("g", value));
        return true;
    case Key::O:
        scratch_.o = std::nearbyint(value) == 1.0;
        return true;
    case Key::Bs: {
        // Rounded in single precision.
        float narrowed = 0.0f;
        if (!toFloat32(value, narrowed) || !roundToInt32(std::nearbyint(narrowed), current_->bs))
            return fail(outOfRangeMessage("bs", value));
        return true;
    }
    default:
        return false;
    }
    if (floatField && !toFloat32(value, *floatField))
        return fail(outOfRangeMessage(keyName(key_), value));
    if (roundedField && !roundToInt32(value, *roundedField))
        return fail(outOfRangeMessage(keyName(key_), value));
    return true;
}

bool RangedWeaponComponentFactory::validateAll(state::EntityManager& entities)
{
    bool valid = true;
    // Read where they lie: a weapon shared with the blueprint is not copied to be checked.
    entities.getComponents(type()).visit([&](uint32_t id, const Component& component) {
        const auto& ranged = static_cast<const RangedWeaponComponent&>(component);
        if (ranged.links.empty()) {
            logger_log(3, "ranged weapon component with no links for entity %u", id);
            valid = false;
        }
        // Named only for the rate-of-fire check, which only the modern era makes.
        std::string entityName;
        if (mod_.getEra() == staticmodel::Era::Modern) {
            const Blueprint* blueprint = entities.getBlueprint(id);
            entityName = blueprint ? blueprint->getName() : std::to_string(id);
        }
        for (const RangedWeaponLink& link : ranged.links) {
            if (!link.weaponSpec) {
                logger_log(3, "ranged weapon component with missing weapon for entity %u", id);
                valid = false;
            } else if (mod_.getEra() == staticmodel::Era::Modern)
                checkPostMoveRateOfFire(entityName, link);
        }
    });
    return valid;
}

void RangedWeaponComponentFactory::checkPostMoveRateOfFire(
    const std::string& entityName, const RangedWeaponLink& link) const
{
    int32_t rate = link.weaponSpec->getRateOfFire();
    float postMove = static_cast<float>(rate) * link.masm;
    if (std::fabs(postMove - std::nearbyint(postMove)) > 1.1920929e-7f)
        logger_log(3,
            "Post-move rate of fire (%d * %f = %f) is not a round number for entity '%s', weapon '%s'. (Will "
            "be "
            "rounded up.)",
            rate, static_cast<double>(link.masm), static_cast<double>(postMove), entityName.c_str(),
            link.weaponSpec->getName().c_str());
}

bool RangedWeaponComponentFactory::validate(
    const Component& component, const DraftEntity&, const std::string& context)
{
    const auto& ranged = static_cast<const RangedWeaponComponent&>(component);
    bool valid = true;
    if (ranged.links.empty()) {
        logger_log(3, "ranged weapon component with no links %s", context.c_str());
        valid = false;
    }
    for (const RangedWeaponLink& link : ranged.links)
        if (!link.weaponSpec) {
            logger_log(3, "ranged weapon component with missing weapon %s", context.c_str());
            valid = false;
        }
    return valid;
}

} // namespace components
