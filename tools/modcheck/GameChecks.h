// The checks of modcheck that need the game's own objects: every script read by the
// game's parser with each command it calls known to the game and given its
// arguments, and every scenario state loaded as the game starts it, its units on
// sides the scenario has and on the map unless they are an off-map kind, and its
// reinforcement templates placeable.
#pragma once

#include <string>
#include <vector>

namespace app
{
class HeadlessSimulation;
}

namespace modcheck
{

class ModFiles;

void checkScripts(ModFiles& files, app::HeadlessSimulation& game);
void checkScenarioLoads(ModFiles& files, app::HeadlessSimulation& game);

// Every preview picture a campaign or scenario pack entry of mod.json names is a frame of the art.
void checkPreviews(ModFiles& files, app::HeadlessSimulation& game);
// Warnings, not faults: the scenarios whose scripts (the shared script included) hold no
// command that ends the game.
std::vector<std::string> scenariosWithoutEnd(ModFiles& files, app::HeadlessSimulation& game);

} // namespace modcheck
