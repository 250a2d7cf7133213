#include "components/ModelDrawComponent.h"

#include "art/ModelResources.h"
#include "components/FieldKinds.h"

namespace components
{

namespace modelDrawComponentFields
{

using C = ModelDrawComponent;

// No model is written as the empty text, which reads back as no model.
void writeModel(const Field<C>&, const C& c, state::JsonWriter& writer)
{
    if (c.model)
        writeString(writer, c.model->getName());
    else
        writer.String("");
}

bool sameDrawFlag(const C& a, const C& b)
{
    return a.drawState.flag == b.drawState.flag;
}

constexpr Field<C> kFieldList[] = {
    // Read by the factory, which holds the models.
    { "s", tokens(Token::String), Written::Always, nullptr, &writeModel, &fields::sameValue<&C::model>, {},
        nullptr, "Could not get model resource for {}", nullptr },
    flagField<&C::visibleInFog>("vfow", Written::UnlessDefault, FlagForm::Bool, tokens(Token::Bool)),
};

constexpr Comparison<C> kAlsoCompared[] = { &fields::sameValue<&C::modelChanged>, &sameDrawFlag };

} // namespace modelDrawComponentFields

const staticmodel::ModelSpec* ModelDrawComponent::getModelSpec() const
{
    return model ? &model->getModelSpec() : nullptr;
}

// A flag is taken where a key or the model's name belongs, and dropped. The
// refusal of a text after "vfow" names the reader's state, 2.
constinit const FieldTable<ModelDrawComponent> ModelDrawComponent::kFields {
    .fields = fieldsOf<modelDrawComponentFields::kFieldList>,
    .unknownKey = "ModelDrawComponent: Unrecognised key '{}'",
    .mismatch = TokenRules {}
                    .with(tokens(Token::Bool), Refusal::ignore())
                    .with(tokens(Token::String),
                        Refusal::say("ModelDrawComponent: Did not expect a string after key 2")),
    .alsoCompared = modelDrawComponentFields::kAlsoCompared,
    .withoutKey = TokenRules {}.with(tokens(Token::Bool), Refusal::passOver()),
};

} // namespace components
