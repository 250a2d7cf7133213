// One side (faction) that scenarios and armies can field, as its file in
// "data/sides/" describes it.
#pragma once

#include <string>

namespace staticmodel
{

class SideSpec
{
public:
    SideSpec(std::string code, std::string displayName, std::string collective, std::string fallbackCode);

    const std::string& getCode() const { return code_; }
    const std::string& getDisplayName() const { return displayName_; }
    const std::string& getCollective() const { return collective_; }
    const std::string& getFallbackCode() const { return fallbackCode_; }

private:
    std::string code_;
    std::string displayName_;
    std::string collective_;
    std::string fallbackCode_;
};

} // namespace staticmodel
