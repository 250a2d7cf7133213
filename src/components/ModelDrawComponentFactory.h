// Reads and writes ModelDraw: {"s": model name, "vfow": visible in fog},
// resolving the name to the model's art; checks that every ModelDraw has a model.
#pragma once

#include "components/ComponentFactory.h"
#include "components/ModelDrawComponent.h"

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

class ModelDrawComponentFactory : public ComponentFactory
{
public:
    ModelDrawComponentFactory(staticmodel::ModelSpecManager& models, art::ModelResourceManager& resources);

    void beginValue() override;
    std::unique_ptr<Component> component() override;
    ComponentType type() const override { return ModelDrawComponent::kType; }
    void write(const Component& component, state::JsonWriter& writer) override;
    bool validateAll(state::EntityManager& entities) override;
    bool validate(const Component& component, const DraftEntity& draft, const std::string& context) override;

    bool Bool(bool value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;

private:
    // The numbers appear in the messages.
    enum class Key { None, S, Vfow };

    staticmodel::ModelSpecManager& models_;
    art::ModelResourceManager& resources_;
    std::unique_ptr<ModelDrawComponent> current_;
    Key key_ = Key::None;
};

} // namespace components
