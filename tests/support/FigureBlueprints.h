// Blueprints that carry nothing but what the rules know of a figure, for tests
// that give an entity a figure without reading a mod.
#pragma once

#include "components/Blueprint.h"
#include "state/EntityManager.h"
#include "staticmodel/FigureRules.h"

#include <memory>
#include <rapidjson/document.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport
{

class FigureBlueprints
{
public:
    // The entity is made from a blueprint whose "figure" is the JSON text given.
    const staticmodel::FigureRules& give(
        state::EntityManager& entities, uint32_t entity, const std::string& figure)
    {
        rapidjson::Document document;
        document.Parse(figure.c_str());
        if (document.HasParseError())
            throw std::runtime_error("a test's figure does not parse: " + figure);
        const std::string name = "figure-" + std::to_string(blueprints_.size());
        blueprints_.push_back(std::make_unique<components::Blueprint>(name, true, nullptr,
            components::DraftEntity {}, std::map<int, std::string> {}, 0,
            std::make_shared<const staticmodel::FigureRules>(document, name)));
        entities.setBlueprint(entity, blueprints_.back().get());
        return *blueprints_.back()->getFigure();
    }

private:
    std::vector<std::unique_ptr<components::Blueprint>> blueprints_;
};

} // namespace testsupport
