#include "components/DeploymentComponent.h"

#include "components/FieldKinds.h"

namespace components
{

namespace deploymentComponentFields
{

using C = DeploymentComponent;

constexpr uint32_t kFlagTokens = tokens(Token::Bool, Token::Uint);

constexpr Field<C> kFieldList[] = {
    uint32Field<&C::cost>("c", Written::Always),
    // Kept as the number's bits, which the writer gives back unsigned.
    bitsField<&C::turn>("t", Written::Always),
    flagField<&C::mayDeploy>("md", Written::Always, FlagForm::Bool, kFlagTokens),
    flagField<&C::deployed>("d", Written::Always, FlagForm::Bool, kFlagTokens),
    nameField<&C::deploymentPointName>("ap"),
    nameField<&C::armyArea>("aa"),
    // Every chance but the default "none", a negative one too, so that it reads back.
    int32Field<&C::returnChance>("ra", Written::UnlessDefault),
};

} // namespace deploymentComponentFields

constinit const FieldTable<DeploymentComponent> DeploymentComponent::kFields {
    .fields = fieldsOf<deploymentComponentFields::kFieldList>,
    .unknownKey = "Unrecognised String '{}'",
    .mismatch = TokenRules {}
                    .with(tokens(Token::Bool), Refusal::say("Did not expect a bool here"))
                    .with(tokens(Token::Uint, Token::String), Refusal::say("Did not expect {} here")),
};

} // namespace components
