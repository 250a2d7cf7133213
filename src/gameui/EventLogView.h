// The HUD's scrolling log of what happened. Until the HUD draws it, it keeps the lines
// it was given, so the notifications that reach it can be followed.
#pragma once

#include "engine/Math.h"

#include <string>
#include <vector>

namespace core
{
class Config;
}
namespace engine
{
class Node;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace systems
{
class ReplaySystem;
}

namespace gameui
{

class SpaceCloseAnalysis;
class SpaceRangedAnalysis;

class EventLogView
{
public:
    EventLogView(core::Config&, SpaceRangedAnalysis&, SpaceCloseAnalysis&, state::EntityManager&,
        const staticmodel::Mod&, logic::CombatInfo&, logic::PositionInfo&, logic::EntityInfo&,
        systems::ReplaySystem&, scripting::EventManager&)
    {
    }
    EventLogView(const EventLogView&) = delete;
    EventLogView& operator=(const EventLogView&) = delete;

    // A notification: "clearLog" adds nothing; any other text adds one bold line per
    // piece between line feeds.
    void logNotification(const std::string& text)
    {
        if (text == "clearLog")
            return;
        size_t start = 0;
        for (;;) {
            const size_t end = text.find('\n', start);
            lines_.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    void unload() { }
    void setup(engine::Node*, const staticmodel::World*) { }
    // True when the wheel scrolled the log; the log is not drawn yet.
    bool handleMouseScroll(const engine::Vec2&, const engine::Vec2&) { return false; }
    const std::vector<std::string>& getLines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

} // namespace gameui
