// The catalogue of army specifications: the eras and the specifications each era
// lists by side ("data/armyspecs/index.json" and one "index.json" per era folder),
// the specifications themselves, read on first request and kept for the whole
// run, and two services over the player's saved armies. Built by the composition
// root with the entity groups, the side specifications and the player's folder.
#pragma once

#include "armies/ArmySpec.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace staticmodel
{
class SideSpec;
class SideSpecList;
} // namespace staticmodel

namespace armies
{

class EntityGroupList;
class PlayerDirectory;

class ArmySpecList
{
public:
    // rootDirectory holds "data/" and ends with "/": the executable's directory in the game.
    ArmySpecList(EntityGroupList& entityGroups, staticmodel::SideSpecList& sides,
        PlayerDirectory& playerContent, std::string rootDirectory);
    ArmySpecList(const ArmySpecList&) = delete;
    ArmySpecList& operator=(const ArmySpecList&) = delete;
    ~ArmySpecList();

    // The specification of the code ("<era folder>/<file name>"), or null. Valid ones
    // are kept; invalid ones (and codes that are no plain relative path) are reported
    // once and refused afterwards; a file that cannot be read is tried again next time.
    const ArmySpec* getSpec(const std::string& code);
    // Whether the code was found invalid.
    bool isInvalid(const std::string& code) const { return invalid_.count(code) != 0; }

    // Appends the era's specifications that the index lists under the side and whose
    // file names the same side, in index order.
    void getSpecs(
        std::vector<const ArmySpec*>& out, const staticmodel::SideSpec& side, const std::string& era);
    // Appends the era folder names in index order.
    void getEras(std::vector<std::string>& out);
    // Empty when the era has no title.
    std::string getEraTitle(const std::string& era);
    // Appends every side the indexes name, by display name.
    void getSides(std::vector<const staticmodel::SideSpec*>& out);
    // For each era, the sides its index names (by display name); empty for an era
    // without specifications.
    void getSidesByEra(std::map<std::string, std::vector<const staticmodel::SideSpec*>>& out);
    // Appends every specification code of the indexes, era by era, in index order.
    void getCodes(std::vector<std::string>& out);

    // The saved armies of the player's "armies/" folder, without ".json", sorted.
    void listSavedArmies(std::vector<std::string>& out) const;
    // The specification's title, a blank and one more than the largest number that
    // ends a saved army named after that title ("Army 1" when there is none).
    std::string nextArmyName(const ArmySpec& spec) const;

private:
    void readIndex();
    void readEraIndex(const std::string& era);
    // The member of a wrong type is named in a warning; the file counts as unreadable.
    void warnMalformed(const std::string& file, const std::string& member) const;

    EntityGroupList& entityGroups_;
    staticmodel::SideSpecList& sides_;
    PlayerDirectory& playerContent_;
    std::string root_;

    std::map<std::string, std::unique_ptr<ArmySpec>, std::less<>> cache_;
    std::set<std::string, std::less<>> invalid_;

    bool indexRead_ = false;
    std::vector<std::string> codes_;
    std::vector<std::string> eras_;
    std::map<std::string, std::string> eraTitles_;
    std::map<std::string, std::set<std::string>> eraSides_;
    std::map<std::string, std::string> specSides_;
    std::vector<const staticmodel::SideSpec*> sideList_;
};

} // namespace armies
