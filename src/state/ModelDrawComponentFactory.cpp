#include "state/ModelDrawComponentFactory.h"

#include "art/ModelResourceManager.h"
#include "state/EntityManager.h"
#include "staticmodel/ModelSpecManager.h"
#include "t2d/utils/logger.h"

#include <string>

namespace components
{

ModelDrawComponentFactory::ModelDrawComponentFactory(
    staticmodel::ModelSpecManager& models, art::ModelResourceManager& resources)
    : models_(models)
    , resources_(resources)
{
}

bool ModelDrawComponentFactory::validateAll(state::EntityManager& entities)
{
    bool valid = true;
    // Read where they lie: a model shared with the blueprint is not copied to be checked.
    entities.getComponents(ModelDrawComponent::kType)
        .visit([&valid](uint32_t id, const Component& component) {
            if (static_cast<const ModelDrawComponent&>(component).model)
                return;
            logger_log(3, "No model resource for entity %u", id);
            valid = false;
        });
    return valid;
}

bool ModelDrawComponentFactory::validate(
    const Component& component, const DraftEntity&, const std::string& context)
{
    if (static_cast<const ModelDrawComponent&>(component).model)
        return true;
    logger_log(3, "No model resource %s", context.c_str());
    return false;
}

// "s": what a ModelDraw without a model is written as, the empty text, reads
// back as no model, which the checks after loading report.
Stored ModelDrawComponentFactory::readField(
    const Field<ModelDrawComponent>&, ModelDrawComponent& draw, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    if (value.text.empty()) {
        draw.model = nullptr;
        return Stored::Taken;
    }
    const staticmodel::ModelSpec* spec = models_.get(std::string(value.text));
    const art::ModelResources* model = spec ? resources_.getModelResources(*spec) : nullptr;
    if (!model)
        return Stored::Invalid;
    draw.model = model;
    return Stored::Taken;
}

} // namespace components
