#include "components/BuffComponent.h"

#include "components/EntryListField.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "t2d/utils/EnumNames.h"

#include <algorithm>
#include <array>

namespace components
{

namespace
{
constexpr std::array<const char*, 7> kTypeNames
    = { "Immobilised", "WeaponDestroyed", "CrewStunned", "Cautious", "Suppressed", "Alert", "Encamped" };

// The type is kept as the number's bits, which are written back unsigned. The
// value is written signed, so a negative one is refused: a larger one would
// not read back.
constexpr Field<Buff> kBuffFields[] = {
    bitsField<&Buff::type>("t", Written::Always),
    int32Field<&Buff::value>("v", Written::Always, IntForm::Signed, tokens(Token::Uint)),
};

} // namespace

constinit const FieldTable<Buff> Buff::kFields {
    .fields = fieldsOf<kBuffFields>,
    .unknownKey = "Unrecognised key '{}'",
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::say("Did not expect String here")),
};

constinit const Field<BuffComponent> BuffComponent::kFieldList[1] = {
    entryListField<&BuffComponent::buffs_>("", Written::Always),
};

// A number where an entry belongs is passed over.
constinit const FieldTable<BuffComponent> BuffComponent::kFields {
    .fields = kFieldList,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}.with(tokens(Token::Uint), Refusal::passOver()),
    .shortForm = 0,
    .form = ValueForm::List,
    .arrayRefused = "Did not expect StartArray here",
    // An object is taken only as an entry of the list.
    .objectBeforeValue = "Did not expect StartObject here",
    .objectInValue = "Did not expect StartObject here",
};

std::string buffTypeName(BuffType type)
{
    return t2d::utils::enumValueName(kTypeNames, static_cast<long long>(type), "BuffType");
}

bool BuffComponent::hasBuff(int32_t type) const
{
    return std::any_of(buffs_.begin(), buffs_.end(), [type](const Buff& buff) { return buff.type == type; });
}

bool BuffComponent::addBuff(int32_t type, int32_t value)
{
    if (hasBuff(type))
        return false;
    buffs_.push_back({ type, value });
    return true;
}

bool BuffComponent::removeBuff(int32_t type, uint32_t entity, scripting::EventManager& events)
{
    auto last = std::find_if(
        buffs_.rbegin(), buffs_.rend(), [type](const Buff& buff) { return buff.type == type; });
    if (last == buffs_.rend())
        return false;
    buffs_.erase(std::next(last).base());
    events.raise(
        scripting::EventArgsUU(scripting::EventId::BuffRemoved, entity, static_cast<uint32_t>(type)));
    return true;
}

} // namespace components
