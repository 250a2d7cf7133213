// The reader of one blueprint file: {"components": <entity object>, "children":
// {"<link index>": "<blueprint name>", ...}, "figure": <object>}. The components
// go through the entity factory into the draft its owner set; the children map
// and the figure's text stay here.
#pragma once

#include "t2d/utils/JsonHandler.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace state
{
class EntityFactory;
}

namespace components
{

class BlueprintFactory : public t2d::utils::JsonHandler
{
public:
    explicit BlueprintFactory(state::EntityFactory& entityFactory);

    // Child-link index -> blueprint name, as read.
    const std::map<int, std::string>& getChildren() const { return children_; }
    // The "figure" value written back as compact JSON; empty when the file has none.
    const std::string& getFigureText() const { return figureText_; }

    std::string name() override;
    bool String(const char* text, size_t length, bool copy) override;
    bool Uint(unsigned value) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool childFinished(t2d::utils::JsonHandler* child) override;

private:
    state::EntityFactory& entityFactory_;
    std::map<int, std::string> children_;
    std::optional<int> awaitingIndex_;
    bool inChildren_ = false;
    std::unique_ptr<t2d::utils::JsonHandler> figureReader_;
    std::string figureText_;
};

} // namespace components
