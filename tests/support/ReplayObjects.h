// The replay system and the replay data reader of the simulation's graph over
// the sample mod, and a read of one "replay" object as the state
// builder hands it over, for the tests and the fuzz target of the replay data.
#pragma once

#include "components/TextBuffer.h"
#include "support/SampleModFactories.h"
#include "t2d/utils/NestedJsonReader.h"

#include <rapidjson/writer.h>
#include <string>

namespace testsupport
{

// Pushes the replay reader at the start of the "replay" object, as the state
// builder does; the reader then reads the object to its end.
class ReplayObjectReader : public t2d::utils::JsonHandler
{
public:
    explicit ReplayObjectReader(state::ReplayBuilder& builder)
        : builder_(builder)
    {
    }
    std::string name() override { return "ReplayObjectReader"; }
    bool StartObject() override
    {
        (*pushHandler)(&builder_);
        return true;
    }
    bool childFinished(t2d::utils::JsonHandler*) override
    {
        (*popHandler)();
        return true;
    }

private:
    state::ReplayBuilder& builder_;
};

struct ReplayObjects {
    // root ends with "/" and holds "data/".
    explicit ReplayObjects(const std::string& root)
        : sample(root)
    {
    }

    // Reads json as the value of a saved game's "replay" key.
    bool read(const std::string& json)
    {
        ReplayObjectReader root(builder);
        t2d::utils::NestedJsonReader reader;
        return reader.read(t2d::utils::DataSource(json.c_str(), "saved.json"), &root);
    }
    // The "replay" object the replay system writes now.
    std::string saved() const
    {
        state::TextBuffer buffer;
        state::JsonWriter writer(buffer);
        writer.StartObject();
        replay.writeState(writer);
        writer.EndObject();
        return buffer.GetString();
    }

    SampleModFactories sample;
    state::EntityManager& entities = sample.entities;
    gamerules::Die& die = sample.graph.die;
    systems::ReplaySystem& replay = sample.graph.replaySystem;
    state::ReplayBuilder& builder = sample.graph.replayBuilder;
};

} // namespace testsupport
