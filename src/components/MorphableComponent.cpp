#include "components/MorphableComponent.h"

#include "components/FieldKinds.h"
#include "t2d/utils/EnumNames.h"
#include "t2d/utils/logger.h"

#include <array>

namespace components
{

namespace morphableComponentFields
{
constexpr std::array<const char*, 6> kTypeNames
    = { "Mount", "Dismount", "Formation", "MergeUnmerge", "Move", "Scripting" };
constexpr std::array<const char*, 3> kLockNames = { "Never", "OnTurnEnd", "Locked" };

using C = MorphableComponent;

// No blueprint is written as the empty text; a value without "b" is refused.
void writeBlueprint(const Field<C>&, const C& c, state::JsonWriter& writer)
{
    if (c.blueprint)
        writeName(writer, c.blueprint);
    else
        writer.String("");
}

// The older "m": true for Mount, false for Dismount.
Stored readMounted(const Field<C>&, C& c, const TokenValue& value)
{
    if (value.token != Token::Bool)
        return Stored::NotTaken;
    c.morphType = value.flag ? MorphType::Mount : MorphType::Dismount;
    return Stored::Taken;
}

// Each "mtd" adds a kind to the set.
Stored readDone(const Field<C>&, C& c, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    MorphType done;
    if (!t2d::utils::findEnumValue(kTypeNames, value.text, done))
        return Stored::Invalid;
    c.morphTypesDone.insert(done);
    return Stored::Taken;
}

bool anyDone(const C& c)
{
    return !c.morphTypesDone.empty() && *c.morphTypesDone.begin() < MorphType::COUNT;
}

// One "mtd" key per kind, in ascending order; a kind past the table is logged
// and left out rather than written unreadably.
void writeDone(const Field<C>& field, const C& c, state::JsonWriter& writer)
{
    bool first = true;
    for (MorphType done : c.morphTypesDone) {
        if (done >= MorphType::COUNT) {
            logger_log(3, "Encountered invalid mtd: %d", static_cast<int>(done));
            continue;
        }
        if (!first)
            writer.Key(field.key);
        first = false;
        writeString(writer, morphTypeName(done));
    }
}

constexpr const char* kTypeInvalid = "Unrecognised morph type '{}'";

constexpr Field<C> kFieldList[] = {
    { "b", tokens(Token::String), Written::Always, &fields::readAnyName<&C::blueprint>, &writeBlueprint,
        &fields::sameValue<&C::blueprint>, {}, nullptr, nullptr, nullptr },
    enumField<&C::morphType>("mt", Written::Always, kTypeNames, "MorphType", kTypeInvalid),
    flagField<&C::ps>("ps", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    { "mtd", tokens(Token::String), Written::WhenSet, &readDone, &writeDone,
        &fields::sameValue<&C::morphTypesDone>, {}, nullptr, kTypeInvalid, &anyDone },
    flagField<&C::dv>("dv", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    enumField<&C::morphLock>(
        "ml", Written::UnlessDefault, kLockNames, "MorphLock", "Unrecognised morph lock '{}'"),
    { "m", tokens(Token::Bool), Written::Dropped, &readMounted, nullptr, nullptr, {}, nullptr, nullptr,
        nullptr },
};

// "b" read gives a name, the empty one too; without it there is no morph cycle to follow.
const char* withoutBlueprint(const C& morphable)
{
    return morphable.blueprint ? nullptr : "Missing blueprint";
}

} // namespace morphableComponentFields

// A key not in the table is refused with the reader's own message.
constinit const FieldTable<MorphableComponent> MorphableComponent::kFields {
    .fields = fieldsOf<morphableComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}
                    .with(tokens(Token::Bool), Refusal::say("Did not expect bool"))
                    .with(tokens(Token::String), Refusal::say("Did not expect string")),
    .incomplete = &morphableComponentFields::withoutBlueprint,
};

std::string morphTypeName(MorphType type)
{
    return t2d::utils::enumValueName(
        morphableComponentFields::kTypeNames, static_cast<long long>(type), "MorphType");
}

std::string morphLockName(MorphLock lock)
{
    return t2d::utils::enumValueName(
        morphableComponentFields::kLockNames, static_cast<long long>(lock), "MorphLock");
}

bool MorphableComponent::hasMorphedThisTurn() const
{
    for (MorphType done : morphTypesDone)
        if (done != MorphType::MergeUnmerge && done != MorphType::Scripting)
            return true;
    return false;
}

} // namespace components
