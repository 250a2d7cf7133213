/*
 * Fills replay_ from the events of a JSON parser. Two variables carry the progress: where_ tells
 * which object or array is being read, and key_ which key's value is due, Key::None meaning that
 * the next string is a key name. Plain values of the top object go to replay_ at once, while the
 * parts of the last morph and the hex indexes are gathered here and handed over together. The
 * components under "c" are read by the entity factory, pushed as the current handler, which comes
 * back through childFinished; values of unknown keys go to the skipper.
 */
#include "state/ReplayBuilder.h"

#include "state/BlueprintManager.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "t2d/utils/logger.h"

#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace state
{

ReplayBuilder::ReplayBuilder(
    EntityFactory& entityFactory, ReplayRecords& replay, components::BlueprintManager& blueprints)
    : entityFactory_(entityFactory)
    , replay_(replay)
    , blueprints_(blueprints)
    , morphEntity_(kNoEntity)
{
}

void ReplayBuilder::clearMorphRecord()
{
    // Detaches the factory only from this builder's own draft; a draft that someone else has set
    // stays in place.
    if (entityFactory_.getDraftEntity() == &draft_)
        entityFactory_.setDraftEntity(nullptr);
    draft_.clear();
    morphEntity_ = kNoEntity;
    morphBlueprint_ = nullptr;
}

void ReplayBuilder::reset()
{
    where_ = Where::Top;
    key_ = Key::None;
    clearMorphRecord();
    hexes_.clear();
}

void ReplayBuilder::beginLoad()
{
    reset();
    replay_.resetForLoad();
}

void ReplayBuilder::abandon()
{
    where_ = Where::Top;
    key_ = Key::None;
    clearMorphRecord();
    hexes_.clear();
}

bool ReplayBuilder::refuse(const char* token)
{
    // The reader does not tell its current handler of the failed read: start afresh now.
    abandon();
    return unexpected(token);
}

bool ReplayBuilder::passOver(const char* token)
{
    // Other elements of the index array are passed over.
    if (where_ == Where::LoaHexes)
        return true;
    if (key_ == Key::None)
        return refuse(token);
    return true;
}

bool ReplayBuilder::number(int64_t value, const char* token)
{
    // An entity id may be 0 to 4294967295, so the top value, kNoEntity, is accepted as well, while
    // -1 is not.
    const bool isEntity = value >= 0 && value <= std::numeric_limits<uint32_t>::max();
    const bool isInt
        = value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    if (where_ == Where::LoaHexes) {
        // An index outside the signed 32-bit range, such as 3000000000, is left out and the array
        // reads on.
        if (isInt)
            hexes_.insert(static_cast<int32_t>(value));
        return true;
    }
    if (key_ == Key::None)
        return refuse(token);
    // Converted before the range check, which is harmless: a negative value is either turned away
    // below or, for Lrwg, taken from value itself.
    const auto entity = static_cast<uint32_t>(value);
    switch (key_) {
    case Key::Lr:
    case Key::Lra:
    case Key::Lrai:
    case Key::Lrd:
    case Key::Loa:
    case Key::E:
    case Key::Mt:
        if (!isEntity)
            return passOver(token);
        break;
    case Key::Lrwg:
        if (!isInt)
            return passOver(token);
        break;
    default:
        return passOver(token);
    }
    switch (key_) {
    case Key::Lr:
        replay_.setLastRotatedEntity(entity);
        break;
    case Key::Lra:
        replay_.setLastRangedAttacker(entity);
        break;
    case Key::Lrai:
        replay_.setLastRangedAttackerInner(entity);
        break;
    case Key::Lrd:
        replay_.setLastRangedDefender(entity);
        break;
    case Key::Lrwg:
        replay_.setLastRangedWeaponGroup(static_cast<int32_t>(value));
        break;
    case Key::Loa:
        // A bare number sets only the record's entity.
        replay_.setLoaEntity(entity);
        break;
    case Key::E:
        // Both nested objects have an "e". The morph's is kept until its components have been
        // read; the other goes straight to the replay records.
        if (where_ == Where::LastMorph)
            morphEntity_ = entity;
        else
            replay_.setLoaEntity(entity);
        break;
    default:
        break;
    }
    // The value is used up, so the next string counts as a key name again.
    key_ = Key::None;
    return true;
}

bool ReplayBuilder::Null()
{
    return passOver("Null");
}

bool ReplayBuilder::Bool(bool)
{
    return passOver("Bool");
}

bool ReplayBuilder::Double(double)
{
    return passOver("Double");
}

bool ReplayBuilder::Int(int value)
{
    return number(value, "Int");
}

bool ReplayBuilder::Uint(unsigned value)
{
    return number(value, "Uint");
}

bool ReplayBuilder::Int64(int64_t value)
{
    return number(value, "Int64");
}

bool ReplayBuilder::Uint64(uint64_t value)
{
    // Values above the signed 64-bit maximum would turn negative in the cast. They are too large
    // for an entity id or an index anyway.
    return value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
        ? passOver("Uint64")
        : number(static_cast<int64_t>(value), "Uint64");
}

bool ReplayBuilder::String(const char* text, size_t length, bool)
{
    std::string_view value(text, length);
    if (where_ == Where::LoaHexes)
        return true;
    if (key_ == Key::None) {
        struct Name {
            const char* text;
            Key key;
        };
        static constexpr Name kTop[]
            = { { "lm", Key::Lm }, { "lr", Key::Lr }, { "lra", Key::Lra }, { "lrai", Key::Lrai },
                  { "lrd", Key::Lrd }, { "loa", Key::Loa }, { "lrwg", Key::Lrwg }, { "ds", Key::Ds } };
        static constexpr Name kLastMorph[]
            = { { "blueprint", Key::Blueprint }, { "e", Key::E }, { "c", Key::C }, { "mt", Key::Mt } };
        static constexpr Name kLoa[] = { { "e", Key::E }, { "hi", Key::Hi } };
        // A name counts only in its own object: "e" directly at the top is unknown and is skipped
        // with its value.
        std::span<const Name> names = where_ == Where::Top ? std::span<const Name>(kTop)
            : where_ == Where::LastMorph                   ? std::span<const Name>(kLastMorph)
                                                           : std::span<const Name>(kLoa);
        for (const Name& name : names)
            if (value == name.text) {
                key_ = name.key;
                return true;
            }
        // Unknown keys are skipped with their values.
        skipper_.skipNextValue(*this);
        return true;
    }
    if (key_ == Key::Ds) {
        // A state outside the die's range would freeze or break every later roll.
        if (!replay_.setDieState(value)) {
            // The gathered state is dropped before the error is reported, and returning false
            // fails the read.
            abandon();
            (*reportError)("Invalid die state '" + std::string(value) + "'");
            return false;
        }
    } else if (key_ == Key::Blueprint) {
        // An unknown name is reported by the blueprint manager; the record goes on without it.
        morphBlueprint_ = blueprints_.get(std::string(value), true);
    } else
        return passOver("String");
    key_ = Key::None;
    return true;
}

bool ReplayBuilder::StartObject()
{
    if (where_ == Where::Top && key_ == Key::Lm) {
        // Drops what an earlier morph record left, so a record without "e" or "blueprint" does not
        // inherit them.
        clearMorphRecord();
        where_ = Where::LastMorph;
        key_ = Key::None;
        return true;
    }
    if (where_ == Where::Top && key_ == Key::Loa) {
        where_ = Where::Loa;
        key_ = Key::None;
        return true;
    }
    if (where_ == Where::LastMorph && key_ == Key::C) {
        key_ = Key::None;
        // The draft must be set before the factory gets its first event. That event, the opening
        // brace, has already arrived here, so it is passed on by hand.
        entityFactory_.setDraftEntity(&draft_);
        (*pushHandler)(&entityFactory_);
        return entityFactory_.StartObject();
    }
    // The brace that opens the replay object itself must not be sent here: with no key pending it
    // would be refused. Objects inside the index array have no key and go to the skipper.
    if (where_ != Where::LoaHexes && key_ == Key::None)
        return refuse("StartObject");
    skipper_.skipNextValue(*this);
    return skipper_.StartObject();
}

bool ReplayBuilder::EndObject(size_t)
{
    switch (where_) {
    // The end of the replay object gives control back to the handler below.
    case Where::Top:
        (*popHandler)();
        return true;
    case Where::LastMorph:
    case Where::Loa:
        where_ = Where::Top;
        key_ = Key::None;
        return true;
    case Where::LoaHexes:
        break;
    }
    return refuse("EndObject");
}

bool ReplayBuilder::StartArray()
{
    if (where_ == Where::Loa && key_ == Key::Hi) {
        where_ = Where::LoaHexes;
        key_ = Key::None;
        hexes_.clear();
        return true;
    }
    // A nested array goes to the skipper, brackets included; otherwise its end would be taken for
    // the end of the index list.
    if (where_ == Where::LoaHexes) {
        skipper_.skipNextValue(*this);
        return skipper_.StartArray();
    }
    // Accepted anywhere else, without effect.
    return true;
}

bool ReplayBuilder::EndArray(size_t)
{
    if (where_ == Where::LoaHexes) {
        // The indexes of this document replace those of any earlier one.
        replay_.setLoaHexes(std::move(hexes_));
        // A moved-from container has no guaranteed content, so it is emptied explicitly before it
        // is used again.
        hexes_.clear();
        where_ = Where::Loa;
    }
    return true;
}

bool ReplayBuilder::childFinished(t2d::utils::JsonHandler* child)
{
    if (child == &skipper_)
        return true;
    if (where_ == Where::LastMorph && child == &entityFactory_) {
        entityFactory_.setDraftEntity(nullptr);
        // The record is handed over when "c" ends, not when the morph object ends. So "e" and
        // "blueprint" must stand before "c" to be part of it, and without a "c" object nothing is
        // restored.
        replay_.restoreLastMorph(morphEntity_, draft_, morphBlueprint_);
        draft_.clear();
        return true;
    }
    // Any other child, or the entity factory finishing outside a morph record, fails the read.
    logger_log(3, "ReplayBuilder: Unexpected subHandlerFinished");
    abandon();
    return false;
}

} // namespace state
