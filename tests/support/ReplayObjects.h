// The replay system with its collaborators and the replay data reader over the
// sample mod's factories, and a read of one "replay" object as the state
// builder hands it over, for the tests and the fuzz target of the replay data.
#pragma once

#include "gamerules/Die.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "replay/RemoteStepQueue.h"
#include "state/EntityManager.h"
#include "state/ReplayBuilder.h"
#include "support/SampleModFactories.h"
#include "systems/ReplaySystem.h"
#include "systems/SystemManager.h"
#include "t2d/utils/NestedJsonReader.h"

#include <rapidjson/stringbuffer.h>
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
        rapidjson::StringBuffer buffer;
        state::JsonWriter writer(buffer);
        writer.StartObject();
        replay.writeState(writer);
        writer.EndObject();
        return buffer.GetString();
    }

    SampleModFactories sample;
    systems::SystemManager systems;
    state::EntityManager entities { systems, sample.entityFactory };
    logic::PositionInfo positions { entities, sample.mod };
    logic::CombatInfo combat { entities, sample.blueprints, sample.mod, positions };
    gamerules::Die die;
    replay::RemoteStepQueue remoteSteps { sample.weapons };
    systems::ReplaySystem replay { entities, sample.entityFactory, sample.events, sample.weapons, combat,
        sample.timer, die, sample.client, remoteSteps, sample.commands };
    state::ReplayBuilder builder { sample.entityFactory, replay, sample.blueprints };
};

} // namespace testsupport
