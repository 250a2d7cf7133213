// Whether a name read from army data (a specification code, an era folder, an
// entity-group name) may be joined to its data folder: codes also arrive in saved
// armies that the server syncs and in an opponent's army, so a name must stay
// below the folder.
#pragma once

#include <string>

namespace armies
{

// True for one or more plain file names joined by "/": no empty part, no "." or
// "..", no leading "/", no backslash or NUL ("ww2/blue/rifles" passes, "../x",
// "ww2//a" and "/etc/x" do not).
bool isPlainDataPath(const std::string& path);

} // namespace armies
