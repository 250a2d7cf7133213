// The unit pictures that unit widgets and help pages show; not built yet.
#pragma once

namespace state
{
class EntityManager;
}

namespace gameui
{

class HelpUnitImages
{
public:
    explicit HelpUnitImages(state::EntityManager&) { }
    HelpUnitImages(const HelpUnitImages&) = delete;
    HelpUnitImages& operator=(const HelpUnitImages&) = delete;
};

} // namespace gameui
