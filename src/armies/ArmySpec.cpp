/*
 * Turns the parsed JSON of one army specification into a tree of groups and a flat list of its
 * leaves. Reading fills the plain members, builds the tree, resolves the side and gathers the
 * leaves last, so a read that stops early gathers none. The tree owns the groups; the leaf list
 * and the pointers handed out borrow from it and are good only as long as the specification lives.
 */
#include "armies/ArmySpec.h"

#include "staticmodel/SideSpecList.h"

#include <rapidjson/document.h>

namespace armies
{

ArmySpec::ArmySpec(std::string code)
    : code_(std::move(code))
{
}

ArmySpec::~ArmySpec() = default;

bool ArmySpec::read(const rapidjson::Value& root, staticmodel::SideSpecList& sides, ArmySpecReading& reading)
{
    if (!root.IsObject())
        return false;
    auto armyMember = root.FindMember("army");
    if (armyMember == root.MemberEnd() || !armyMember->value.IsObject())
        return false;
    const rapidjson::Value& army = armyMember->value;

    const auto text = [&](const char* key) -> std::string {
        auto member = army.FindMember(key);
        if (member == army.MemberEnd())
            return {};
        if (!member->value.IsString()) {
            reading.malformed(std::string("army.") + key);
            return {};
        }
        return std::string(member->value.GetString(), member->value.GetStringLength());
    };
    title_ = text("title");
    desc_ = text("desc");
    if (auto maxap = army.FindMember("maxap"); maxap != army.MemberEnd()) {
        if (maxap->value.IsInt())
            maxap_ = maxap->value.GetInt();
        else
            reading.malformed("army.maxap");
    }
    if (auto groups = army.FindMember("groups"); groups != army.MemberEnd() && groups->value.IsArray()) {
        rapidjson::SizeType index = 0;
        for (const rapidjson::Value& element : groups->value.GetArray()) {
            // The index also counts elements that are skipped as no objects, so the place named in
            // a message matches the position in the file.
            const std::string place = "army.groups[" + std::to_string(index++) + "]";
            if (!element.IsObject())
                continue;
            auto group = std::make_unique<ArmySpecGroup>(nullptr);
            const bool deepEnough = group->read(element, reading, place, 1);
            groups_.push_back(std::move(group));
            if (!deepEnough)
                return false;
        }
    }

    const std::string sideCode = text("side");
    side_ = sideCode.empty() ? nullptr : sides.get(sideCode);
    if (!side_)
        return false;

    leafGroups_.clear();
    // A bad group does not end the loop: the leaves of the later groups are still gathered, and
    // only the result turns false.
    bool valid = true;
    for (const auto& group : groups_)
        if (!group->collectLeafGroups(leafGroups_))
            valid = false;
    return valid;
}

std::string ArmySpec::getEra() const
{
    // "a/b/c" gives "a"; a code that starts with "/" gives an empty era too.
    const size_t slash = code_.find('/');
    return slash == std::string::npos ? std::string() : code_.substr(0, slash);
}

const ArmySpecGroup* ArmySpec::getGroup(int32_t index) const
{
    return index < 0 || index >= getGroupCount() ? nullptr : groups_[static_cast<size_t>(index)].get();
}

const ArmySpecGroup* ArmySpec::getLeafGroup(int32_t index) const
{
    return index < 0 || index >= getLeafGroupCount() ? nullptr : leafGroups_[static_cast<size_t>(index)];
}

} // namespace armies
