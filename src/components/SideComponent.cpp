#include "components/SideComponent.h"

#include "components/FieldKinds.h"
#include "staticmodel/SideSpec.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/EnumNames.h"

#include <array>
#include <cstdint>
#include <vector>

namespace components
{

namespace sideComponentFields
{
constexpr std::array<const char*, 3> kDifficultyNames = { "Casual", "Standard", "Hard" };
constexpr std::array<const char*, 3> kEdgeNames = { "Unset", "North", "South" };

using C = SideComponent;

void writeCode(const Field<C>&, const C& side, state::JsonWriter& writer)
{
    writeString(writer, side.sideSpec->getCode());
}

bool codeSet(const C& side)
{
    return side.sideSpec != nullptr;
}

// A name that is none of the values leaves the first (or the unset edge) and
// is refused without a message of its own.
Stored readDifficulty(const Field<C>&, C& side, const TokenValue& value)
{
    if (value.token == Token::String
        && t2d::utils::findEnumValue(kDifficultyNames, value.text, side.aiDifficulty))
        return Stored::Taken;
    side.aiDifficulty = AIDifficulty::Casual;
    return Stored::NotTaken;
}

Stored readEdge(const Field<C>&, C& side, const TokenValue& value)
{
    if (value.token == Token::String && t2d::utils::findEnumValue(kEdgeNames, value.text, side.homeEdge))
        return Stored::Taken;
    side.homeEdge = HomeEdge::Unset;
    return Stored::NotTaken;
}

// Any score but 0, however small: a reload must not turn it into 0.
bool scoreSet(const C& side)
{
    return side.score != 0;
}

// Entry 8i + j at bit j of byte i, and always at least one zero byte past the
// entries, so that even an empty list is written as a text.
void writeVisibility(const Field<C>&, const C& side, state::JsonWriter& writer)
{
    const std::vector<bool>& visibility = side.visibility;
    std::vector<uint8_t> bytes((visibility.size() + 7) / 8 + 1, 0);
    for (size_t i = 0; i < visibility.size(); ++i)
        if (visibility[i])
            bytes[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    writeString(writer, t2d::utils::encodeBase64(bytes.data(), bytes.size()));
}

// The display name is read and dropped: the specification has it.
Stored readDisplayName(const Field<C>&, C&, const TokenValue& value)
{
    return value.token == Token::String ? Stored::Taken : Stored::NotTaken;
}

void writeNothing(const Field<C>&, const C&, state::JsonWriter&) { }

bool never(const C&)
{
    return false;
}

bool alwaysSame(const C&, const C&)
{
    return true;
}

constexpr Field<C> kFieldList[] = {
    int32Field<&C::initialUnitCount>("iuc", Written::Always),
    int32Field<&C::initialUnitVictoryPoints>("iuvp", Written::Always),
    int32Field<&C::lossesCount>("lc", Written::Always),
    int32Field<&C::lossesVictoryPoints>("lvp", Written::Always),
    int32Field<&C::spawnedUnitCount>("suc", Written::Always),
    int32Field<&C::spawnedUnitVictoryPoints>("suvp", Written::Always),
    // Below zero as well as above: a reload must give the points back as they
    // were.
    int32Field<&C::exitedUnitVictoryPoints>("euvp", Written::UnlessDefault),
    int32Field<&C::adHocVictoryPoints>("ahvp", Written::UnlessDefault),
    // Read by the factory, which holds the side list.
    { "code", tokens(Token::String), Written::WhenSet, nullptr, &writeCode, &fields::sameValue<&C::sideSpec>,
        {}, nullptr, "Can't load side '{}'", &codeSet },
    { "aid", tokens(Token::String), Written::Always, &readDifficulty, &fields::writeEnum<&C::aiDifficulty>,
        &fields::sameValue<&C::aiDifficulty>, kDifficultyNames, "AIDifficulty", nullptr, nullptr },
    floatField<&C::lossesLimitLine>("lll", Written::Always),
    flagField<&C::surrendered>("s", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    { "sc", tokens(Token::Int, Token::Uint, Token::Double), Written::WhenSet, &fields::readFloat<&C::score>,
        &fields::writeFloat<&C::score>, &fields::sameFloat<&C::score>, {}, nullptr, nullptr, &scoreSet },
    textField<&C::alliance>("al", Written::UnlessDefault),
    { "h", tokens(Token::String), Written::UnlessDefault, &readEdge, &fields::writeEnum<&C::homeEdge>,
        &fields::sameValue<&C::homeEdge>, kEdgeNames, "HomeEdge", nullptr, nullptr },
    // Read by the factory, which knows the world's hex count.
    { "vis", tokens(Token::String), Written::Always, nullptr, &writeVisibility,
        &fields::sameValue<&C::visibility>, {}, nullptr, nullptr, nullptr },
    { "dn", tokens(Token::String), Written::WhenSet, &readDisplayName, &writeNothing, &alwaysSame, {},
        nullptr, nullptr, &never },
};

} // namespace sideComponentFields

// A number for a text or a flag is passed over, the key still awaiting its
// value; a text or a fraction where neither belongs, or a fraction where a
// key belongs, is refused without a message of its own.
constinit const FieldTable<SideComponent> SideComponent::kFields {
    .fields = fieldsOf<sideComponentFields::kFieldList>,
    .unknownKey = "Unrecognised key '{}'",
    .mismatch = TokenRules {}
                    .with(tokens(Token::Int, Token::Uint), Refusal::passOver())
                    .with(tokens(Token::Double, Token::String), Refusal::silent())
                    .with(tokens(Token::Bool), Refusal::say("Unrecognised itemKey on receiving Bool")),
    .withoutKey = TokenRules {}
                      .with(tokens(Token::Double), Refusal::silent())
                      .with(tokens(Token::Bool), Refusal::say("Unrecognised itemKey on receiving Bool")),
};

std::string aiDifficultyName(AIDifficulty difficulty)
{
    return t2d::utils::enumValueName(
        sideComponentFields::kDifficultyNames, static_cast<long long>(difficulty), "AIDifficulty");
}

} // namespace components
