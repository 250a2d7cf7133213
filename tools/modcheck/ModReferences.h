// The references modcheck follows through a mod: every JSON file parses; "era" is
// known; the terrain sheet exists; every weapon, model, static item and
// transporter file resolves; and every weapon, model, transporter, static item
// and blueprint that a blueprint, mod.json or a state names resolves. Each miss
// is one line naming the file and the key.
#pragma once

#include <string>
#include <vector>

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

struct ModSpecs {
    engine::FileUtils& files;
    staticmodel::WeaponSpecManager& weapons;
    staticmodel::ModelSpecManager& models;
    staticmodel::StaticItemSpecManager& items;
    const staticmodel::TransporterSpecManager& transporters;
};

// root holds data/ and ends with "/". Lines read "data/<file>: <key>: <what is wrong>".
std::vector<std::string> findMisses(const std::string& root, ModSpecs& specs);

} // namespace modcheck
