/*
 * Maps a side's action points to short keys for saving and comparing. All six fields are always
 * written, zeros included, and negative values pass through as unsigned numbers with the same
 * bits.
 */
#include "components/ActionPointsComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace actionPointsComponentFields
{

using C = ActionPointsComponent;

// All ones in "p" stands for no points.
constexpr uint32_t kNoPoints = 0xFFFFFFFFu;

// Only all ones is turned into 0; other large numbers keep their bits, so 4294967294 is read as
// -2.
Stored readPoints(const Field<C>&, C& points, const TokenValue& value)
{
    if (value.token != Token::Uint)
        return Stored::NotTaken;
    auto number = static_cast<uint32_t>(value.integer);
    points.points = number == kNoPoints ? 0 : static_cast<int32_t>(number);
    return Stored::Taken;
}

// The mirror of readPoints: -1 has the bits of the no-points mark and is written as 0, while -2 is
// written as 4294967294.
void writePoints(const Field<C>&, const C& points, state::JsonWriter& writer)
{
    writer.Uint(static_cast<uint32_t>(points.points) == kNoPoints ? 0 : static_cast<uint32_t>(points.points));
}

// The fields keep the number's bits, which the writer gives back unsigned.
constexpr Field<C> kFieldList[] = {
    bitsField<&C::side>("s", Written::Always),
    { "p", tokens(Token::Uint), Written::Always, &readPoints, &writePoints, &fields::sameValue<&C::points>,
        {}, nullptr, nullptr, nullptr },
    bitsField<&C::basePoints>("i", Written::Always),
    bitsField<&C::basePointsDeduction>("l", Written::Always),
    bitsField<&C::scenarioPoints>("sp", Written::Always),
    bitsField<&C::spt>("spt", Written::Always),
};

} // namespace actionPointsComponentFields

// Only a misplaced string has its own message here.
constinit const FieldTable<ActionPointsComponent> ActionPointsComponent::kFields {
    .fields = fieldsOf<actionPointsComponentFields::kFieldList>,
    .unknownKey = "Unrecognised String '{}'",
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::say("Did not expect String here")),
};

} // namespace components
