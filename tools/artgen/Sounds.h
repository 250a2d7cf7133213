// The sample mod's sounds and music, synthesized: "sounds/sounds.json" with one ".pcm"
// (WAV) file per sound, and "music/ingame.json" with its ".mp3" tracks plus "defeat.mp3"
// and "victory.mp3". Written below the art folder; the same bytes on every run.
#pragma once

#include <string>
#include <vector>

namespace artgen
{

// The names of the sounds writeSounds defines, in the definitions' order.
std::vector<std::string> sampleSoundNames();

// "<art>/sounds/": the definitions and the sample files.
bool writeSounds(const std::string& artFolder);
// "<art>/music/": the in-game playlist, its tracks and the two end-of-game tracks.
bool writeMusic(const std::string& artFolder);

} // namespace artgen
