// modcheck's check of world files: the map's size against its hexes, and each hex's
// terrain, secondary terrain and side-terrain codes, each bad hex named by its column
// and row as well as its place in the file.
#pragma once

namespace modcheck
{

class ModFiles;

// Every world a state names, and every "world.json" below data/.
void checkWorlds(ModFiles& files);

} // namespace modcheck
