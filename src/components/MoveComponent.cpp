#include "components/MoveComponent.h"

#include "components/ComponentValues.h"
#include "components/FieldKinds.h"

#include <bit>

namespace components
{

namespace moveComponentFields
{

using C = MoveComponent;

float& part(t2d::utils::Vec3& vector, int element)
{
    return element == 0 ? vector.x : element == 1 ? vector.y : vector.z;
}

// One number of the vector's array; a number outside the array would be lost.
template <t2d::utils::Vec3 C::*M> Stored readPart(const Field<C>&, C& c, const TokenValue& value)
{
    if (value.element < 0)
        return Stored::NotTaken;
    double number = value.token == Token::Double ? value.number : static_cast<double>(value.integer);
    return toFloat32(number, part(c.*M, value.element)) ? Stored::Taken : Stored::OutOfRange;
}

// The elements that an array leaves out are 0, not what an earlier array left behind.
template <t2d::utils::Vec3 C::*M> void clearVector(C& c)
{
    c.*M = t2d::utils::Vec3();
}

template <t2d::utils::Vec3 C::*M> void writeVector(const Field<C>&, const C& c, state::JsonWriter& writer)
{
    writer.StartArray();
    writer.Double((c.*M).x);
    writer.Double((c.*M).y);
    writer.Double((c.*M).z);
    writer.EndArray();
}

template <t2d::utils::Vec3 C::*M> bool sameVector(const C& a, const C& b)
{
    const t2d::utils::Vec3& u = a.*M;
    const t2d::utils::Vec3& v = b.*M;
    return std::bit_cast<uint32_t>(u.x) == std::bit_cast<uint32_t>(v.x)
        && std::bit_cast<uint32_t>(u.y) == std::bit_cast<uint32_t>(v.y)
        && std::bit_cast<uint32_t>(u.z) == std::bit_cast<uint32_t>(v.z);
}

template <t2d::utils::Vec3 C::*M> constexpr Field<C> vectorField(const char* key)
{
    return { key, tokens(Token::Int, Token::Uint, Token::Double), Written::Always, &readPart<M>,
        &writeVector<M>, &sameVector<M>, {}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 3,
        &clearVector<M> };
}

// In ground units: read and written by the factory, which holds the mod's scale.
template <float C::*M> constexpr Field<C> groundField(const char* key)
{
    return { key, tokens(Token::Int, Token::Uint, Token::Double), Written::Always, nullptr, nullptr,
        &fields::sameFloat<M>, {}, nullptr, nullptr, nullptr };
}

constexpr Field<C> kFieldList[] = {
    vectorField<&C::acceleration>("a"),
    vectorField<&C::velocity>("v"),
    groundField<&C::maxSpeed>("ms"),
    groundField<&C::maxAcceleration>("ma"),
};

} // namespace moveComponentFields

// A text where a value belongs is taken as the next key.
constinit const FieldTable<MoveComponent> MoveComponent::kFields {
    .fields = fieldsOf<moveComponentFields::kFieldList>,
    .unknownKey = "MoveComponent unrecognised key {}",
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::asKey()),
};

MoveComponent::MoveComponent(float groundScale)
    // The default top speed is divided in double precision, the acceleration in float.
    : maxSpeed(static_cast<float>(1.66666666666667 / static_cast<double>(groundScale)))
    , maxAcceleration(4.0f / groundScale)
{
}

} // namespace components
