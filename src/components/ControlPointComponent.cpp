#include "components/ControlPointComponent.h"

#include "components/FieldKinds.h"
#include "staticmodel/SideSpec.h"

namespace components
{

namespace controlPointComponentFields
{
std::string holderName(
    t2d::utils::InternedString base, const staticmodel::SideSpec* holder, const char* suffix)
{
    if (!base)
        return {};
    std::string name = t2d::utils::internedCString(base);
    if (holder)
        name += "-" + holder->getCode();
    return name + suffix;
}

using C = ControlPointComponent;

// A name read is kept even when empty, and written back whenever it is set.
template <auto M> Stored readAnyName(const Field<C>&, C& point, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    point.*M = internToken(value.text.data(), value.text.size());
    return Stored::Taken;
}

template <auto M> bool nameHeld(const C& point)
{
    return static_cast<bool>(point.*M);
}

template <auto M> constexpr Field<C> baseNameField(const char* key)
{
    return { key, tokens(Token::String), Written::WhenSet, &readAnyName<M>, &fields::writeNameValue<M>,
        &fields::sameValue<M>, {}, nullptr, nullptr, &nameHeld<M> };
}

constexpr Field<C> kFieldList[] = {
    baseNameField<&C::baseModelName>("bmn"),
    baseNameField<&C::baseImageName>("bsdn"),
    baseNameField<&C::topLayerImageName>("btlsdn"),
    flagField<&C::neutralWhenVacated>("nwv", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
    flagField<&C::cannotBeTaken>("cbt", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
};

} // namespace controlPointComponentFields

// A switch given anything but a flag, or a name anything but a text, is
// refused without a message of its own, and so is an unknown key.
constinit const FieldTable<ControlPointComponent> ControlPointComponent::kFields {
    .fields = fieldsOf<controlPointComponentFields::kFieldList>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {}.with(tokens(Token::Bool, Token::String), Refusal::silent()),
};

std::string ControlPointComponent::getModelName(const staticmodel::SideSpec* holder) const
{
    return controlPointComponentFields::holderName(baseModelName, holder, "");
}

std::string ControlPointComponent::getImageName(const staticmodel::SideSpec* holder) const
{
    return controlPointComponentFields::holderName(baseImageName, holder, ".png");
}

std::string ControlPointComponent::getTopLayerImageName(const staticmodel::SideSpec* holder) const
{
    return controlPointComponentFields::holderName(topLayerImageName, holder, ".png");
}

} // namespace components
