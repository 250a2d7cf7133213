// Command strings come from window layouts, key bindings and mod data: any text must parse or be
// refused without harm, and whatever parses runs through the command manager. Arguments are whole
// expressions, query calls of every signature included.
#include "FuzzQueries.h"
#include "fuzz/FuzzTarget.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"

#include <string>

TESSEL_FUZZ_TARGET(CommandString)
{
    fuzzsupport::QuietLog quiet;
    scripting::ScriptMethodFactory factory(fuzzsupport::scriptFuzzObjects().queries);
    scripting::CommandManager commands(factory);
    size_t total = 0;
    commands.addCommand("fps", [&] { ++total; });
    commands.addCommand("showWindow", [&](const std::string& s) { total += s.size(); });
    commands.addCommand(
        "set", [&](const std::string& a, const std::string& b) { total += a.size() + b.size(); });
    commands.addCommand("moveCamera", [&](unsigned u, float x, float y) { total += u + (x < y ? 1 : 0); });
    commands.addCommand("pick", [&](int i, const std::string& s, unsigned u, const std::string& t) {
        total += static_cast<size_t>(i) + s.size() + u + t.size();
    });
    commands.addCommand("again", [&](const std::string& text) {
        // Nested command strings run to completion inside the outer call; one level is enough here.
        if (text.size() < 64)
            commands.run(text);
    });
    std::string error;
    commands.run(std::string(reinterpret_cast<const char*>(data), size), &error);
    return 0;
}
