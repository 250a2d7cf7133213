#include "components/TurnCounterComponent.h"

#include "components/ComponentValues.h"
#include "components/FieldKinds.h"
#include "components/SideComponent.h"
#include "t2d/utils/EnumNames.h"

#include <algorithm>
#include <array>

namespace components
{

namespace turnCounterComponentFields
{
constexpr std::array<const char*, 3> kStageNames = { "Pregame", "Playing", "Over" };

using C = TurnCounterComponent;

// A cycle is any i32; a negative one is kept as its bits.
Stored readCycle(const Field<C>&, C& counter, const TokenValue& value)
{
    int32_t cycle = 0;
    if (value.token == Token::Int)
        cycle = static_cast<int32_t>(value.integer);
    else if (!toInt32(static_cast<unsigned>(value.integer), cycle))
        return Stored::OutOfRange;
    counter.dayNightCycle = static_cast<DayNightCycle>(static_cast<uint32_t>(cycle));
    return Stored::Taken;
}

void writeCycle(const Field<C>&, const C& counter, state::JsonWriter& writer)
{
    writer.Int(static_cast<int32_t>(counter.dayNightCycle));
}

// A sight range above the greatest is the greatest; a negative one is kept.
Stored readSightRange(const Field<C>&, C& counter, const TokenValue& value)
{
    if (value.token == Token::Int)
        counter.fogOfWarSightRange = static_cast<int32_t>(value.integer);
    else
        counter.fogOfWarSightRange = static_cast<int32_t>(
            std::min<unsigned>(static_cast<unsigned>(value.integer), C::kMaxSightRange));
    return Stored::Taken;
}

// Until a first side is read, the side that is phasing opens each turn.
Stored readPhasingSide(const Field<C>&, C& counter, const TokenValue& value)
{
    counter.phasingSide = static_cast<uint32_t>(value.integer);
    if (counter.firstSide == kNoSide)
        counter.firstSide = counter.phasingSide;
    return Stored::Taken;
}

// Any percentage but 0 is written, a negative one too: a reload must give it back.
bool reservesSet(const C& counter)
{
    return counter.reservesPercentage != 0;
}

constexpr uint32_t kIntegers = tokens(Token::Int, Token::Uint);

constexpr Field<C> kFieldList[] = {
    int32Field<&C::gameTurn>("gt", Written::Always),
    { "ps", tokens(Token::Uint), Written::Always, &readPhasingSide, &fields::writeUint32<&C::phasingSide>,
        &fields::sameValue<&C::phasingSide>, {}, nullptr, nullptr, nullptr },
    // Read by the factory, which knows the open challenge; written unsigned, so
    // that a stage beyond the names reads back too.
    { "st", tokens(Token::Uint), Written::Always, nullptr, &fields::writeEnumNumber<&C::stage>,
        &fields::sameValue<&C::stage>, {}, nullptr, nullptr, nullptr },
    uint32Field<&C::winner>("wi", Written::Always),
    { "sr", kIntegers, Written::Always, &readSightRange, &fields::writeSigned<&C::fogOfWarSightRange>,
        &fields::sameValue<&C::fogOfWarSightRange>, {}, nullptr, nullptr, nullptr },
    flagField<&C::disableLossSmoothing>(
        "dls", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool, Token::Uint)),
    flagField<&C::ceasefire>("c", Written::UnlessDefault, FlagForm::One, tokens(Token::Uint)),
    { "dnc", kIntegers, Written::Always, &readCycle, &writeCycle, &fields::sameValue<&C::dayNightCycle>, {},
        nullptr, nullptr, nullptr },
    { "rp", tokens(Token::Uint, Token::Double), Written::WhenSet, &fields::readFloat<&C::reservesPercentage>,
        &fields::writeFloat<&C::reservesPercentage>, &fields::sameFloat<&C::reservesPercentage>, {}, nullptr,
        nullptr, &reservesSet },
    int32Field<&C::stepIndex>("si", Written::Always),
    // A negative number clears the switch.
    flagField<&C::deploying>("d", Written::UnlessDefault, FlagForm::One),
    int32Field<&C::deploymentStep>("ds", Written::UnlessDefault),
    uint32Field<&C::firstSide>("fs", Written::Always),
    // Left out at 0, so a state at rest is written as before they were kept.
    int32Field<&C::completionCountdown>("cc", Written::UnlessDefault),
    floatField<&C::actionTime>("at", Written::UnlessDefault),
};

} // namespace turnCounterComponentFields

// A number or flag for a key that takes none is refused without a message of
// its own, a fraction is dropped, and a text is always read as a key.
constinit const FieldTable<TurnCounterComponent> TurnCounterComponent::kFields {
    .fields = fieldsOf<turnCounterComponentFields::kFieldList>,
    .unknownKey = "unrecognised key '{}'",
    .mismatch = TokenRules {}
                    .with(tokens(Token::Int, Token::Bool), Refusal::silent())
                    .with(tokens(Token::Double), Refusal::ignore())
                    .with(tokens(Token::String), Refusal::asKey()),
    .unique = true,
};

std::string turnCounterStageName(TurnCounterStage stage)
{
    return t2d::utils::enumValueName(
        turnCounterComponentFields::kStageNames, static_cast<long long>(stage), "TurnCounterStage");
}

} // namespace components
