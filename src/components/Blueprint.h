// A named entity template: components (inherited ones already copied in), the
// blueprints of the children that fill its child-link slots, and the blueprint
// it derives from. Immutable once built; entities keep a pointer to the nearest
// named one so that the state writer can leave out what it already says.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"
#include "components/DraftEntity.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace staticmodel
{
class FigureRules;
}

namespace components
{

class Blueprint
{
public:
    // Takes the draft's components. named is true for blueprints read from
    // files; spawnable templates and blueprints built around a base are not.
    // inheritedTypes: the component mask of the types a template took from its base.
    Blueprint(std::string name, bool named, const Blueprint* base, DraftEntity components,
        std::map<int, std::string> children, uint64_t inheritedTypes = 0,
        std::shared_ptr<const staticmodel::FigureRules> figure = nullptr);
    Blueprint(const Blueprint&) = delete;
    Blueprint& operator=(const Blueprint&) = delete;

    // Null when the blueprint has no component of the type.
    const Component* getComponent(ComponentType type) const;
    bool hasComponent(ComponentType type) const { return getComponent(type) != nullptr; }
    // Child-link index -> the child's blueprint name. Children are not inherited.
    const std::map<int, std::string>& getChildren() const { return children_; }
    const Blueprint* getBase() const { return base_; }
    // What the rules know of the figure, its own or else its base's; null when
    // neither blueprint file says.
    const staticmodel::FigureRules* getFigure() const;
    const std::string& getName() const { return name_; }
    bool isNamed() const { return named_; }
    uint64_t getInheritedTypes() const { return inheritedTypes_; }
    // This blueprint when named, else the first named one along the base chain, else null.
    const Blueprint* getNamedBlueprint() const;

    // One of the blueprint's components with its type index.
    struct Held {
        size_t typeIndex;
        const Component* component;
    };
    // The components the blueprint has, in ascending type order: every entity
    // made from it walks these instead of every type there is.
    const std::vector<Held>& getHeldComponents() const { return held_; }
    // The mask of the types in getHeldComponents().
    uint64_t getComponentMask() const { return mask_; }

private:
    std::string name_;
    bool named_;
    const Blueprint* base_;
    DraftEntity components_;
    std::map<int, std::string> children_;
    uint64_t inheritedTypes_;
    std::shared_ptr<const staticmodel::FigureRules> figure_;
    std::vector<Held> held_;
    uint64_t mask_ = 0;
};

} // namespace components
