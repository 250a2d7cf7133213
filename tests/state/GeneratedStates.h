// Large states over the crossroads map, made from the sample blueprints, for the
// tests that compare written bytes and for the entity-store benchmarks. Both
// are plain text built from integers only, so every machine makes the same one.
#pragma once

#include <cstdint>
#include <string>

namespace teststate
{

// The path the crossroads state is known by, and its folder below "data/".
inline const std::string kCrossroads = "data/scenarios/crossroads/state.json";
inline const std::string kCrossroadsFolder = "data/scenarios/crossroads/";

// The two sides, the turn counter, the script's UI and then rifle squads and
// trucks (one in five) in turn, entities in all; ids from 10 up.
inline std::string uniformState(int entities)
{
    std::string text
        = R"({"world":"world.json","script":"main.script","aiSides":[1],"entities":[)"
          R"(0,{"Side":{"code":"blue"}},1,{"Side":{"code":"red"}},{"TurnCounter":{"ps":0}},{"ScriptUI":{}})";
    for (int i = 0; i < entities - 4; ++i) {
        const int column = i % 20;
        const int row = (i / 20) % 15;
        const double x = (2 * column - row % 2) * 0.57735026;
        text += "," + std::to_string(10 + i) + R"(,{"blueprint":")" + (i % 5 ? "rifle-squad" : "truck")
            + R"(","Position":[)" + std::to_string(x) + "," + std::to_string(row)
            + R"(,0.0],"Allegiance":{"s":)" + std::to_string(i % 2) + "}}";
    }
    return text + "]}";
}

// A varied state drawn from seed: squads, trucks, tanks (each spawns its
// turret), control points and objectives in random order and places, with
// wounds, buffs, stocks, facings and points that differ from the blueprints',
// some entities under automatic ids, and gaps between the ids.
inline std::string seededState(int entities, uint64_t seed)
{
    uint64_t s = seed;
    // splitmix64: the same sequence everywhere, unlike the library's distributions.
    auto next = [&s](uint32_t below) {
        s += 0x9E3779B97F4A7C15ull;
        uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<uint32_t>(z % below);
    };
    std::string text = R"({"world":"world.json","script":"main.script","aiSides":[1],"entities":[)"
                       R"(0,{"Side":{"code":"blue","al":"allies"}},1,{"Side":{"code":"red","aid":"Hard"}},)"
                       R"({"TurnCounter":{"gt":3,"ps":1,"fs":0}},{"ScriptUI":{"ui":{},"var":{}}})";
    uint32_t id = 10;
    for (int i = 0; i < entities - 4; ++i) {
        id += 1 + next(3);
        const uint32_t kind = next(100);
        const int column = static_cast<int>(next(19));
        const int row = static_cast<int>(next(15));
        const std::string side = std::to_string(next(2));
        // Hundredths of a hex, so the text is exact.
        const int x = (2 * column + 1 - row % 2) * 57735 / 1000;
        std::string position = R"("Position":[)" + std::to_string(x / 100) + "."
            + std::to_string(x % 100 / 10) + std::to_string(x % 10) + "," + std::to_string(row) + ".0,0.0]";
        std::string entity;
        if (kind < 60) {
            entity = R"({"blueprint":"rifle-squad",)" + position + R"(,"Allegiance":{"s":)" + side + "}";
            if (next(6) == 0)
                entity += R"(,"HitPoints":{"c":)" + std::to_string(1 + next(4)) + R"(,"f":4})";
            if (next(8) == 0)
                entity += R"(,"Buff":[{"t":)" + std::to_string(next(5)) + R"(,"v":)" + std::to_string(next(4))
                    + R"(},{"t":)" + std::to_string(next(5)) + R"(,"v":2}])";
            if (next(7) == 0)
                entity += R"(,"Inventory":{"a":{"rifle":)" + std::to_string(next(7)) + "}}";
            if (next(9) == 0)
                entity += R"(,"Facing":[1.0,0.0])";
        } else if (kind < 80) {
            entity = R"({"blueprint":"truck",)" + position + R"(,"Allegiance":{"s":)" + side + "}";
            if (next(5) == 0)
                entity += R"(,"VictoryPoints":{"v":)" + std::to_string(next(4)) + R"(,"ap":15})";
        } else if (kind < 85)
            entity = R"({"blueprint":"medium-tank",)" + position + R"(,"Allegiance":{"s":)" + side + "}";
        else if (kind < 95)
            entity = R"({"blueprint":"control-point",)" + position;
        else
            entity = R"({"blueprint":"objective","Allegiance":{"s":)" + side + R"(},"Objective":{"s":)"
                + std::to_string(next(3)) + R"(,"t":"Hold )" + std::to_string(i) + R"("})";
        // One in fifty takes the next automatic id instead.
        text += "," + (next(50) == 0 ? std::string() : std::to_string(id) + ",") + entity + "}";
    }
    return text + "]}";
}

} // namespace teststate
