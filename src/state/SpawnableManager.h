// The named entity templates of a state's "spawnable" object, from which
// script commands spawn units during play; written back into saved games.
#pragma once

#include "components/JsonWriter.h"

#include <map>
#include <memory>
#include <string>

namespace components
{
class Blueprint;
}

namespace state
{

class EntityFactory;

class SpawnableManager
{
public:
    explicit SpawnableManager(EntityFactory& entityFactory);
    SpawnableManager(const SpawnableManager&) = delete;
    SpawnableManager& operator=(const SpawnableManager&) = delete;
    ~SpawnableManager();

    // A name given twice keeps the first template.
    void add(const std::string& name, std::unique_ptr<components::Blueprint> blueprint);
    const components::Blueprint* get(const std::string& name) const;
    // Members of the "spawnable" object: each template with its base's name and
    // the components it did not inherit. The caller opens and closes the object.
    void write(JsonWriter& writer) const;
    void clear();
    size_t size() const { return templates_.size(); }

private:
    void writeOne(JsonWriter& writer, const std::string& name, const components::Blueprint& blueprint) const;

    EntityFactory& entityFactory_;
    std::map<std::string, std::unique_ptr<components::Blueprint>> templates_;
};

} // namespace state
