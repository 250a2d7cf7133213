// The references modcheck follows through a mod's JSON files: "era" is known; the
// terrain sheet exists; every weapon, model, static item and transporter file
// resolves; every weapon, model, transporter, static item and blueprint that a
// blueprint, mod.json or a state names resolves; component keys name component
// types; a state's world and script files exist; and every sound a blueprint's Sound
// component or a weapon names is defined in the art.
#pragma once

#include <set>
#include <string>

namespace engine
{
class FileUtils;
}
namespace staticmodel
{
class ModelSpecManager;
class StaticItemSpecManager;
class TransporterSpecManager;
class WeaponSpecManager;
} // namespace staticmodel

namespace modcheck
{

class ModFiles;

struct ModSpecs {
    engine::FileUtils& files;
    staticmodel::WeaponSpecManager& weapons;
    staticmodel::ModelSpecManager& models;
    staticmodel::StaticItemSpecManager& items;
    const staticmodel::TransporterSpecManager& transporters;
    // The sound names the art defines; none when it defines none (no sounds are checked).
    const std::set<std::string>* sounds = nullptr;
};

// Each miss becomes a fault of the file that names the missing thing.
void checkReferences(ModFiles& files, ModSpecs& specs);

} // namespace modcheck
