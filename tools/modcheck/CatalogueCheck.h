// modcheck's check of the lists that offer scenarios to the player: mod.json's
// campaigns and scenario packs, and the data packs with their scenario types. Each
// entry must name a scenario whose state exists and has the human side it gives; a
// campaign's core and optional forces must be fixed armies of data/fixedarmies/ whose
// units are placed at deployment points of the campaign's worlds; the windows a campaign
// opens must be layouts beside data/ when the mod carries its layouts there.
#pragma once

namespace modcheck
{

class ModFiles;

void checkCatalogues(ModFiles& files);

} // namespace modcheck
