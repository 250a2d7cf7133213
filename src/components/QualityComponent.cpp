#include "components/QualityComponent.h"

#include "components/FieldKinds.h"
#include "t2d/utils/EnumNames.h"

#include <array>

namespace components
{

namespace qualityComponentFields
{

constexpr std::array<const char*, 5> kNames = { "Levy", "Raw", "Average", "Veteran", "Elite" };

using C = QualityComponent;

// A number is kept as its unsigned bits, inside the names or not; a text must name a quality.
Stored readQuality(const Field<C>&, C& c, const TokenValue& value)
{
    if (value.token == Token::Int || value.token == Token::Uint) {
        c.quality = static_cast<TroopQuality>(static_cast<uint32_t>(value.integer));
        return Stored::Taken;
    }
    if (value.token != Token::String)
        return Stored::NotTaken;
    return findTroopQuality(value.text, c.quality) ? Stored::Taken : Stored::Invalid;
}

// Any number, kept as its i32 bits.
Stored readCv(const Field<C>&, C& c, const TokenValue& value)
{
    if (value.token != Token::Int && value.token != Token::Uint)
        return Stored::NotTaken;
    c.cv = static_cast<int32_t>(value.integer);
    return Stored::Taken;
}

constexpr Field<C> kFieldList[] = {
    { "q", tokens(Token::Int, Token::Uint, Token::String), Written::Always, &readQuality,
        &fields::writeEnumNumber<&C::quality>, &fields::sameValue<&C::quality>, {}, nullptr,
        "Invalid value '{}'", nullptr },
    flagField<&C::leader>("l", Written::UnlessDefault, FlagForm::One),
    // Any value but 0, a negative one too, so that it reads back.
    { "cv", tokens(Token::Int, Token::Uint), Written::UnlessDefault, &readCv, &fields::writeSigned<&C::cv>,
        &fields::sameValue<&C::cv>, {}, nullptr, nullptr, nullptr },
};

constexpr const char* kBoolHere = "Did not expect a bool here";

} // namespace qualityComponentFields

// A bare number or name is the quality. A quality name where a key belongs
// sets the quality, and the value after it is passed over: neither the
// component nor the rest of the object is lost.
constinit const FieldTable<QualityComponent> QualityComponent::kFields {
    .fields = fieldsOf<qualityComponentFields::kFieldList>,
    .unknownKey = "Invalid value '{}'",
    .mismatch = TokenRules {}
                    .with(tokens(Token::Bool), Refusal::say(qualityComponentFields::kBoolHere))
                    .with(tokens(Token::String), Refusal::say("Did not expect a string here")),
    .shortForm = 0,
    .withoutKey = TokenRules {}.with(tokens(Token::Bool), Refusal::say(qualityComponentFields::kBoolHere)),
    .unknownKeyValue = tokens(Token::Int, Token::Uint, Token::Bool, Token::String),
    .keyAsValue = 0,
    .bare = TokenRules {}.with(tokens(Token::Bool), Refusal::say(qualityComponentFields::kBoolHere)),
};

std::string troopQualityName(TroopQuality quality)
{
    return t2d::utils::enumValueName(
        qualityComponentFields::kNames, static_cast<long long>(quality), "TroopQuality");
}

bool findTroopQuality(std::string_view name, TroopQuality& out)
{
    return t2d::utils::findEnumValue(qualityComponentFields::kNames, name, out);
}

} // namespace components
