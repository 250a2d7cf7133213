/*
 * Builds a ModelDraw from parser events, writes it back and checks that a model is present.
 * StartObject makes the component in current_, and String takes both keys and text values, with
 * key_ telling which is due. Bool fills the flag, and component() hands the result over.
 */
#include "components/ModelDrawComponentFactory.h"

#include "art/ModelResourceManager.h"
#include "components/ComponentValues.h"
#include "state/EntityManager.h"
#include "staticmodel/ModelSpecManager.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

namespace
{
// In the order of Key, from S on.
constexpr const char* kKeys[] = { "s", "vfow" };
} // namespace

// Both managers are held by reference and must outlive the factory.
ModelDrawComponentFactory::ModelDrawComponentFactory(
    staticmodel::ModelSpecManager& models, art::ModelResourceManager& resources)
    : models_(models)
    , resources_(resources)
{
}

void ModelDrawComponentFactory::beginValue()
{
    // A component left over from a broken-off value would make the next StartObject refuse its
    // object.
    current_.reset();
    key_ = Key::None;
}

std::unique_ptr<Component> ModelDrawComponentFactory::component()
{
    return std::move(current_);
}

void ModelDrawComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& draw = static_cast<const ModelDrawComponent&>(component);
    writer.StartObject();
    writer.Key("s");
    if (draw.model)
        writeString(writer, draw.model->getName());
    else
        writer.String("");
    // Left out when false, since a new component already starts with false.
    if (draw.visibleInFog) {
        writer.Key("vfow");
        writer.Bool(true);
    }
    writer.EndObject();
}

bool ModelDrawComponentFactory::validateAll(state::EntityManager& entities)
{
    bool valid = true;
    // Goes on after a miss, so that one run logs each entity without a model.
    for (const auto& [id, component] : entities.getComponents(ModelDrawComponent::kType)) {
        if (static_cast<const ModelDrawComponent&>(*component).model)
            continue;
        logger_log(3, "No model resource for entity %u", id);
        valid = false;
    }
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

bool ModelDrawComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    // A flag after "s" is dropped but still clears key_, so the next text is read as a key.
    if (key_ == Key::Vfow)
        current_->visibleInFog = value;
    key_ = Key::None;
    return true;
}

bool ModelDrawComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    switch (key_) {
    case Key::None:
        // On a match the key stays in key_ until its value arrives, hence the return ahead of the
        // reset below.
        if (!findKey(kKeys, value, key_))
            return fail(fmt::format("ModelDrawComponent: Unrecognised key '{}'", value));
        return true;
    case Key::S:
        // What a ModelDraw without a model is written as: read back as no model,
        // which the checks after loading report.
        if (value.empty()) {
            current_->model = nullptr;
        } else {
            // The name leads to a specification and that to the art; a miss at either step refuses
            // the value and leaves the component's model as it was.
            const staticmodel::ModelSpec* spec = models_.get(std::string(value));
            const art::ModelResources* model = spec ? resources_.getModelResources(*spec) : nullptr;
            if (!model)
                return fail(fmt::format("Could not get model resource for {}", value));
            current_->model = model;
        }
        break;
    case Key::Vfow:
        // Vfow is the third enumerator counting from 0, so the message ends in "key 2"; reordering
        // Key would change the text.
        return fail(
            fmt::format("ModelDrawComponent: Did not expect a string after key {}", static_cast<int>(key_)));
    }
    key_ = Key::None;
    return true;
}

bool ModelDrawComponentFactory::StartObject()
{
    // An object inside a ModelDraw is refused, as no key takes one.
    if (current_)
        return unexpected("StartObject");
    current_ = std::make_unique<ModelDrawComponent>();
    key_ = Key::None;
    return true;
}

bool ModelDrawComponentFactory::EndObject(size_t)
{
    finish();
    return true;
}

} // namespace components
