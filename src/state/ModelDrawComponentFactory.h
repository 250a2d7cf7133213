// Reads and writes ModelDraw: {"s": model name, "vfow": visible in fog}, as its
// field table says, resolving the name to the model's art; checks that every
// ModelDraw has a model.
#pragma once

#include "components/ModelDrawComponent.h"
#include "components/TableComponentFactory.h"

namespace art
{
class ModelResourceManager;
}

namespace staticmodel
{
class ModelSpecManager;
}

namespace components
{

class ModelDrawComponentFactory : public TableComponentFactory<ModelDrawComponent>
{
public:
    ModelDrawComponentFactory(staticmodel::ModelSpecManager& models, art::ModelResourceManager& resources);

    bool validateAll(state::EntityManager& entities) override;
    bool validate(const Component& component, const DraftEntity& draft, const std::string& context) override;

protected:
    Stored readField(
        const Field<ModelDrawComponent>& field, ModelDrawComponent& draw, const TokenValue& value) override;

private:
    staticmodel::ModelSpecManager& models_;
    art::ModelResourceManager& resources_;
};

} // namespace components
